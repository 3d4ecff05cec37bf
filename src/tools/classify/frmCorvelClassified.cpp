/*
 * Builds the batch classification window and turns a press of either run button into one engine
 * call. build() creates the controls and ties them to the settings binder, whose load() fills them
 * and whose save() stores them when the window unloads. Both run buttons go through run(), which
 * takes a run scope, copies the control texts and the file list, and hands them to the engine with
 * hooks that lead status and progress back to the scope. Making sense of the range and the numbers
 * is left to the engine.
 */
#include "tools/classify/frmCorvelClassified.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"

namespace classify {

// build() has to come before load(): it registers the controls with binder_, and load() can fill
// only what is registered. The starting texts set in build() are in place first, and a loaded
// value may then replace them.
frmCorvelClassified::frmCorvelClassified(MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelClassified"));
    setWindowTitle(QStringLiteral("媒体批量分类(Corvel定制)"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    build();
    binder_.load();
}

void frmCorvelClassified::build() {
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), "fraFile");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelClassified")), main_, fraFile);
    (new QVBoxLayout(fraFile))->addWidget(list_);
    fraFile->setMinimumSize(560, 240);

    auto* fra = ui::Named(new QGroupBox(QStringLiteral(" 参数设置 "), this), "fraSetting");
    auto* g = new QGridLayout(fra);
    txtSlaRange_ = ui::Named(new QLineEdit(QStringLiteral("9-14"), fra), "txtSlaRange");
    txtSlaRange_->setFixedWidth(80);
    // The filter looks at characters, not at form: it admits a span such as 9-14 or a list with
    // commas, but a text like "14-," can be typed as well and reaches inputs() unchanged.
    ui::filterKeys(txtSlaRange_, ui::kDigitKeys + QStringLiteral(",-"));
    optSort0_ = ui::Named(new QRadioButton(QStringLiteral("末赔升序"), fra), "optSort_0");
    optSort1_ = ui::Named(new QRadioButton(QStringLiteral("末赔降序"), fra), "optSort_1");
    optSort0_->setChecked(true);
    txtFrom_ = ui::Named(new QLineEdit(QStringLiteral("1"), fra), "txtFrom");
    txtSize_ = ui::Named(new QLineEdit(QStringLiteral("100"), fra), "txtSize");
    for (QLineEdit* b : {txtFrom_, txtSize_}) {
        b->setFixedWidth(56);
        ui::filterKeys(b, ui::kDigitKeys);
    }
    txtOutput_ = ui::Named(new QLineEdit(fra), "txtOutput");
    auto* browse = ui::Named(new ui::MouseUpButton(QStringLiteral("..."), fra), "cmdBrowse");
    // Keeps Enter in a text field from pressing the button where the window is a dialog. The three
    // buttons at the bottom are set the same way.
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("首赔范围："), fra));
        h->addWidget(txtSlaRange_);
        h->addSpacing(16);
        h->addWidget(optSort0_);
        h->addWidget(optSort1_);
        h->addStretch();
        g->addLayout(h, 0, 0, 1, 3);
        auto* s = new QHBoxLayout;
        s->addWidget(new QLabel(QStringLiteral("从第"), fra));
        s->addWidget(txtFrom_);
        s->addWidget(new QLabel(QStringLiteral("条开始，连续选取"), fra));
        s->addWidget(txtSize_);
        s->addWidget(new QLabel(QStringLiteral("条。"), fra));
        s->addStretch();
        g->addLayout(s, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("输出目录："), fra), 2, 0);
        g->addWidget(txtOutput_, 2, 1);
        g->addWidget(browse, 2, 2);
        g->setColumnStretch(1, 1);
    }

    auto* cls = ui::Named(new ui::MouseUpButton(QStringLiteral("分 类"), this), "cmdClass");
    auto* games = ui::Named(new ui::MouseUpButton(QStringLiteral("按场次分类"), this), "cmdClassByGames");
    auto* cancel = ui::Named(new ui::MouseUpButton(QStringLiteral("取 消"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (ui::MouseUpButton* b : {cls, games, cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile, 1);
    lay->addWidget(fra);
    lay->addLayout(buttons);

    connect(cls, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClass(); });
    connect(games, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClassByGames(); });
    // The this-> is needed: inside build() the local button variable cancel hides the inherited
    // cancel().
    connect(cancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { this->cancel(); });
    connect(browse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });

    // Each control is tied to its key in the settings store, the two sort buttons sharing one.
    // Renaming a key cuts the window off from the value saved under the old name.
    ui::SettingsBinder& b = binder_;
    b.text(txtSlaRange_, QStringLiteral("Corvel_Class_txtSlaRange"));
    b.number(txtFrom_, QStringLiteral("Corvel_Class_txtFrom"));
    b.number(txtSize_, QStringLiteral("Corvel_Class_txtSize"));
    b.text(txtOutput_, QStringLiteral("Corvel_Class_txtOutput"));
    b.exactOptions({optSort0_, optSort1_}, QStringLiteral("Corvel_Class_optSort"));
    b.position(this, QStringLiteral("Corvel_ClassPosition1"));
}

// Texts go over as typed, without trimming or a range check. The sort order follows optSort1_
// alone, so a run is ascending whenever that button is off.
CorvelClassInputs frmCorvelClassified::inputs() const {
    CorvelClassInputs in;
    in.range = txtSlaRange_->text();
    in.descending = optSort1_->isChecked();
    in.from = txtFrom_->text();
    in.size = txtSize_->text();
    in.output = txtOutput_->text();
    return in;
}

// A scope that is refused ends the press before anything is read. Settings and file list are
// copied once ahead of exec(), so what the user edits while ui::yield() handles events does not
// reach the run in progress.
void frmCorvelClassified::run(bool byMatches) {
    // The choice counts of the media follow the odds order of the file's or the current issue.
    kit::RunScope scope(*this, kit::Reporter::Main(main_),
                        kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!scope) return;
    const CorvelClassInputs in = inputs();
    const QStringList files = list_->GetListFiles();
    scope.exec([&] {
        // The hooks hold scope by reference and must not outlive this run; h is local to the
        // lambda, so it is gone before scope is.
        CorvelClassHooks h;
        h.status = [&scope](const QString& t) { scope.setStatus(t); };
        h.startProgress = [&scope](int32_t n, const QString& caption) {
            scope.startProgress(n, true, caption);
        };
        h.setProgress = [&scope](int32_t i) { scope.setProgress(i); };
        h.yield = [] { ui::yield(); };
        if (byMatches)
            RunClassifyByMatches(files, in, h);
        else
            RunClassifyByRange(files, in, h);
    });
}

void frmCorvelClassified::cmdClass() { run(false); }
void frmCorvelClassified::cmdClassByGames() { run(true); }

void frmCorvelClassified::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体分类结果存放目录："), true);
}

// A failure while the list unloads is swallowed so that save() still runs; otherwise the settings
// of this session would not be stored.
void frmCorvelClassified::unload() {
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

// Qt sends ActivationChange when the window gains the activation and when it loses it; the
// isActiveWindow() test passes only the gain on to the list.
void frmCorvelClassified::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterCorvelClassifiedWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelClassified>(QStringLiteral("frmCorvelClassified"), services);
}

}  // namespace classify
