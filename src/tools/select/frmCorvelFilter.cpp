/*
 * Builds a window around a file list, a bet pattern with a hit range and an output folder, and
 * runs RunCorvelFilter over the listed files. The constructor lays out the controls, wires the
 * buttons, binds the controls to stored settings and loads them; unload saves them again.
 * cmdFilter reads the controls once and passes them on with hooks that report progress and turn
 * the message loop, so the window still answers during a run and a requested close can end it.
 */
#include "tools/select/frmCorvelFilter.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "tools/select/CorvelFilterEngine.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace selecttool {

namespace frmCorvelFilter_detail {

// The buttons act on the mouseUp signal; autoDefault is off so that Enter in a dialog's text box
// does not press one.
ui::MouseUpButton* upButton(const QString& caption, const char* name, QWidget* parent) {
    auto* b = ui::Named(new ui::MouseUpButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace frmCorvelFilter_detail

using namespace frmCorvelFilter_detail;

frmCorvelFilter::frmCorvelFilter(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelFilter"));
    setWindowTitle(QStringLiteral("单注集批量过滤(Corvel定制)"));

    auto* fraFiles = ui::Named(new QGroupBox(QStringLiteral(" 单注集合 "), this), "fraFiles");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelFilter")), main_, fraFiles);
    (new QVBoxLayout(fraFiles))->addWidget(list_);
    fraFiles->setMinimumSize(560, 240);

    auto* fraFilter = ui::Named(new QGroupBox(QStringLiteral(" 过滤设置 "), this), "fraFilter");
    // The starting texts are set before binder_.load() below, so stored settings can replace them.
    txtCombo_ = ui::Named(
        new QLineEdit(QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310"), fraFilter),
        "txtCombo");
    txtRange_ = ui::Named(new QLineEdit(QStringLiteral("8,11"), fraFilter), "txtRange");
    txtRange_->setFixedWidth(90);
    ui::filterKeys(txtCombo_, QStringLiteral("130#,-?*"));
    ui::filterKeys(txtRange_, ui::kDigitKeys + QStringLiteral(",-"));
    optType0_ = ui::Named(new QRadioButton(QStringLiteral("保留"), fraFilter), "optType_0");
    optType1_ = ui::Named(new QRadioButton(QStringLiteral("滤除"), fraFilter), "optType_1");
    // Both buttons share one parent, so Qt lets only one be checked; that is why cmdFilter looks
    // at optType1_ alone.
    optType0_->setChecked(true);
    {
        auto* g = new QGridLayout(fraFilter);
        g->addWidget(new QLabel(QStringLiteral("单注/复式："), fraFilter), 0, 0);
        g->addWidget(txtCombo_, 0, 1, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("命中范围："), fraFilter), 1, 0);
        g->addWidget(txtRange_, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("过滤类型："), fraFilter), 1, 2, Qt::AlignRight);
        g->addWidget(optType0_, 1, 3);
        g->addWidget(optType1_, 1, 4);
        g->setColumnStretch(2, 1);
    }

    auto* fraOutput = ui::Named(new QGroupBox(QStringLiteral(" 输出目录 "), this), "fraOutput");
    txtOutput_ = ui::Named(new QLineEdit(fraOutput), "txtOutput");
    auto* cmdBrowseB = upButton(QStringLiteral("..."), "cmdBrowse", fraOutput);
    cmdBrowseB->setFixedWidth(32);
    {
        auto* h = new QHBoxLayout(fraOutput);
        h->addWidget(new QLabel(QStringLiteral("文件夹："), fraOutput));
        h->addWidget(txtOutput_, 1);
        h->addWidget(cmdBrowseB);
    }

    auto* cmdFilterB = upButton(QStringLiteral("过 滤"), "cmdFilter", this);
    auto* cmdCancel = upButton(QStringLiteral("取 消"), "cmdCancel", this);
    cmdFilterB->setMinimumWidth(84);
    cmdCancel->setMinimumWidth(84);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdFilterB);
    bottom->addWidget(cmdCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFiles, 1);
    lay->addWidget(fraFilter);
    lay->addWidget(fraOutput);
    lay->addLayout(bottom);

    connect(cmdFilterB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdFilter(); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    // The controls are bound before load, which works on what is bound by then. The names are the
    // keys of the stored values: a renamed key no longer finds what was saved under the old one.
    ui::SettingsBinder& b = binder_;
    b.text(txtCombo_, QStringLiteral("Corvel_Filter_txtCombo"));
    b.text(txtRange_, QStringLiteral("Corvel_Filter_txtRange"));
    b.text(txtOutput_, QStringLiteral("Corvel_Filter_txtOutput"));
    b.exactOptions({optType0_, optType1_}, QStringLiteral("Corvel_Filter_optType"));
    b.position(this, QStringLiteral("Corvel_Filter_Position1"));
    binder_.load();
    titleBar_.Attach(this);
}

void frmCorvelFilter::cmdFilter() {
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    // The list is taken before the run starts, so changes made to it during a yield do not reach
    // the run.
    const QStringList files = list_->GetListFiles();
    run.exec([&] {
        // The hooks hold references to run, so they must not outlive this call.
        CorvelRunHooks hooks;
        hooks.start = [&](int32_t n) { run.startProgress(n, true, QStringLiteral("单注集批量过滤")); };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        hooks.yield = [] { ui::yield(); };
        // No stop key: only a close asked for during the run ends it early.
        hooks.stopped = [this] { return closePending(); };
        // The texts are read as the arguments are built, so typing during a yield does not change
        // the running filter. The returned text becomes the status.
        run.setStatus(RunCorvelFilter(files, txtCombo_->text(), txtRange_->text(), optType1_->isChecked(),
                                      txtOutput_->text(), hooks));
    });
}

void frmCorvelFilter::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体分类结果存放目录："));
}

void frmCorvelFilter::unload() {
    // A failure in the list's own unload is swallowed so that the settings are still saved and the
    // title bar is still detached.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
    titleBar_.Detach();
}

void frmCorvelFilter::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange comes both when the window gains and when it loses activation; only the
    // gain is passed on. The type test also guards list_: setWindowTitle in the constructor sends
    // a change event while list_ is still null.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

// The name is the same text the constructor uses as object name and list preset.
void RegisterCorvelFilterWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelFilter>(QStringLiteral("frmCorvelFilter"), services);
}

}  // namespace selecttool
