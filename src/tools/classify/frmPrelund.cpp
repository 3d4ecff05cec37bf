/*
 * Lets the user choose a single-bet set file and an output folder and hands both to
 * PrelundClassify. The constructor builds the widgets, fills them from the stored settings through
 * binder_ and then refreshes the bet count; unload() saves the settings again. The count follows
 * the file-name box through its textChanged signal, so typing, browsing and loading all refresh it
 * the same way. cmdMerge reads the boxes when the button is released and forwards status and
 * progress from the engine to main_.
 */
#include "tools/classify/frmPrelund.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "tools/classify/PrelundEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace classify {

frmPrelund::frmPrelund(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmPrelund"));
    setWindowTitle(QStringLiteral("Prelund定制分类"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    // Loading comes after build(), which creates the boxes and registers the bindings that load()
    // fills.
    binder_.load();
    // QLineEdit emits textChanged only when the text really changes. With an empty stored name no
    // signal comes, and without this call the caption would stand there with no number.
    showCount();
}

void frmPrelund::build() {
    auto* fra = ui::Named(new QGroupBox(this), "fraSetting");
    txtFileName_ = ui::Named(new QLineEdit(fra), "txtFileName");
    txtFolder_ = ui::Named(new QLineEdit(fra), "txtFolder");
    auto* browseFile = ui::Named(new ui::MouseUpButton(QStringLiteral("..."), fra), "cmdBrowseFileName");
    auto* browseFolder = ui::Named(new ui::MouseUpButton(QStringLiteral("..."), fra), "cmdBrowseFolder");
    // Qt gives push buttons in a dialog the auto-default property, so Enter in a text box could
    // press one of them; it is switched off here and for the lower buttons.
    for (QPushButton* b : {static_cast<QPushButton*>(browseFile), static_cast<QPushButton*>(browseFolder)}) {
        b->setAutoDefault(false);
        b->setFixedWidth(32);
    }
    lblPrelund_ = ui::Named(new QLabel(QStringLiteral("注数："), fra), "lblPrelund");
    lblCount_ = ui::Named(new QLabel(fra), "lblCount");
    {
        auto* g = new QGridLayout(fra);
        g->addWidget(ui::Named(new QLabel(QStringLiteral("单注集文件："), fra), "lblMerge_0"), 0, 0);
        g->addWidget(txtFileName_, 0, 1);
        g->addWidget(browseFile, 0, 2);
        g->addWidget(ui::Named(new QLabel(QStringLiteral("输出文件夹："), fra), "lblMerge_1"), 1, 0);
        g->addWidget(txtFolder_, 1, 1);
        g->addWidget(browseFolder, 1, 2);
        auto* count = new QHBoxLayout;
        count->addWidget(lblPrelund_);
        count->addWidget(lblCount_);
        count->addStretch();
        g->addLayout(count, 2, 1);
        g->setColumnStretch(1, 1);
    }
    fra->setMinimumWidth(480);
    auto* merge = ui::Named(new ui::MouseUpButton(QStringLiteral("分 类"), this), "cmdMerge");
    auto* cancel = ui::Named(new QPushButton(QStringLiteral("取 消"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The cast gives the braced list a single element type: merge is a ui::MouseUpButton* and
    // cancel a QPushButton*, and the loop would not compile over the mixed pointers.
    for (QPushButton* b : {static_cast<QPushButton*>(merge), cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fra);
    lay->addLayout(buttons);

    connect(merge, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMerge(); });
    // The this-> is needed: inside build() the bare name cancel means the local button, not the
    // window's method.
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    connect(browseFile, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowseFileName(); });
    connect(browseFolder, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowseFolder(); });
    connect(txtFileName_, &QLineEdit::textChanged, this, [this] { showCount(); });

    ui::SettingsBinder& b = binder_;
    // Both boxes are stored as typed. The methods that test a path trim their own copy and leave
    // the box alone.
    b.custom(
        QStringLiteral("Prelund_txtFileName"), [this](const QString& t) { txtFileName_->setText(t); },
        [this] { return txtFileName_->text(); });
    b.custom(
        QStringLiteral("Prelund_txtFolder"), [this](const QString& t) { txtFolder_->setText(t); },
        [this] { return txtFolder_->text(); });
    b.position(this, QStringLiteral("Prelund_Position2"));
}

// Asks PrelundCountOfSize about the trimmed name. No value hides caption and number together; a
// count of 0 is still a value and is shown as "0", because the test is on the optional and not on
// the number.
void frmPrelund::showCount() {
    const std::optional<int32_t> n = PrelundCountOfSize(util::TrimBlanks(txtFileName_->text()));
    lblPrelund_->setVisible(n.has_value());
    lblCount_->setVisible(n.has_value());
    lblCount_->setText(n ? QString::number(*n) : QString());
}

void frmPrelund::cmdMerge() {
    // The loader hands the message loop turns on long sets; the ratings after it read the
    // current issue and its records, so both stay held for the whole run.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    // When the scope tests false nothing has been read or started yet. Otherwise run has to live
    // to the end of the method, since it is what holds the shared state during the call below.
    if (!run) return;
    PrelundHooks h;
    // The hooks capture a copy of the pointer instead of this, and each one does nothing when it
    // is null.
    MainServices* m = main_;
    h.status = [m](const QString& t) {
        if (m) m->SetPanelText(t);
    };
    h.startProgress = [m](int32_t n, const QString& caption) {
        if (m) m->StartProgress(n, true, caption);
    };
    h.setProgress = [m](int32_t i) {
        if (m) m->SetProgress(i);
    };
    h.stopProgress = [m] {
        if (m) m->StopProgress();
    };
    PrelundClassify(txtFileName_->text(), txtFolder_->text(), h);
}

void frmPrelund::cmdBrowseFileName() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("选择单注集合文件");
    r.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.defaultExt = QStringLiteral("txt");
    r.mustExist = true;
    const QString now = util::TrimBlanks(txtFileName_->text());
    // Only a file that exists is offered as the start selection; a stale or half-typed name opens
    // the dialog without one.
    if (!now.isEmpty() && QFileInfo(now).isFile()) r.fileName = now;
    const ui::FileDialogResult got = ui::dialogs().getOpenFileName(r);
    // A cancelled dialog or an empty name leaves the box as it was. Setting a new name also
    // refreshes the count through textChanged.
    if (got.accepted && !got.files.isEmpty() && !got.files.first().isEmpty())
        txtFileName_->setText(got.files.first());
}

void frmPrelund::cmdBrowseFolder() {
    // Without a folder in the box the dialog starts beside the single-bet file.
    const QString file = util::TrimBlanks(txtFileName_->text());
    // With an existing file "D:/sets/a.txt" this gives "D:/sets"; an empty box or a name that is
    // no file gives an empty string.
    const QString besideFile =
        !file.isEmpty() && QFileInfo(file).isFile() ? QFileInfo(file).absolutePath() : QString();
    kit::BrowseGenOutputFolder(this, txtFolder_, QStringLiteral("请选择分类结果存放文件夹："), false,
                               besideFile);
}

void frmPrelund::unload() { binder_.save(); }

void RegisterPrelundWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmPrelund>(QStringLiteral("frmPrelund"), services);
}

}  // namespace classify
