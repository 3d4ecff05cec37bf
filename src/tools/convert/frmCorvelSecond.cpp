/*
 * Builds a window that expands each listed file through ExpandSecondPrizeFile, and shows the run
 * on two progress bars. Two check boxes are packed into a mode number that tells the engine which
 * outputs to write. The main window's bar follows the list while callbacks drive the window's own
 * bar within a file, so the reporter is altered to stop both. Counts of failures and renames are
 * added up over the list and shown in one closing text. Settings are loaded after the controls are
 * bound and saved in unload().
 */
#include "tools/convert/frmCorvelSecond.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/SecondPrizeEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

frmCorvelSecond::frmCorvelSecond(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelSecond"));
    setWindowTitle(QStringLiteral("批量二等单注输出(Corvel定制)"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    binder_.load();
}

void frmCorvelSecond::build() {
    auto* fraOutput = Named(new QGroupBox(QStringLiteral(" 输出选项 "), this), "fraOutput");
    chkOutput0_ = Named(new QCheckBox(QStringLiteral("合并输出"), fraOutput), "chkOutput_0");
    chkOutput1_ = Named(new QCheckBox(QStringLiteral("分别输出"), fraOutput), "chkOutput_1");
    // Both boxes are ticked before the constructor loads the settings, so this is only a starting
    // state and cannot overwrite a loaded choice.
    chkOutput0_->setChecked(true);
    chkOutput1_->setChecked(true);
    txtOutput_ = Named(new QLineEdit(fraOutput), "txtOutput");
    auto* cmdBrowse = Named(new ui::MouseUpButton(QStringLiteral("..."), fraOutput), "cmdBrowse");
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setFixedWidth(32);
    auto* outLay = new QHBoxLayout(fraOutput);
    outLay->addWidget(chkOutput0_);
    outLay->addWidget(chkOutput1_);
    outLay->addSpacing(16);
    outLay->addWidget(Named(new QLabel(QStringLiteral("文件夹："), fraOutput), "lblSetting_0"));
    outLay->addWidget(txtOutput_, 1);
    outLay->addWidget(cmdBrowse);

    auto* fraFiles = Named(new QGroupBox(QStringLiteral(" 单注集合 "), this), "fraFiles");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelSecond")), main_, fraFiles);
    auto* fileLay = new QVBoxLayout(fraFiles);
    fileLay->addWidget(list_);
    fraFiles->setMinimumSize(560, 240);

    auto* cmdSecondB = Named(new ui::MouseUpButton(QStringLiteral("批量输出"), this), "cmdSecond");
    auto* cmdCancel = Named(new ui::MouseUpButton(QStringLiteral("取 消"), this), "cmdCancel");
    for (ui::MouseUpButton* b : {cmdSecondB, cmdCancel}) {
        // In a dialog, Qt may let Enter press an auto-default button; turning that off keeps Enter
        // in the folder box from starting a run or cancelling.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cmdSecondB);
    row->addWidget(cmdCancel);
    // The window's own bar: shown over the button row while a file is expanded. The window
    // has no status line of its own (its texts go to the main window).
    bar_ = new ui::OwnStatus(this, cmdSecondB);
    bar_->statusLine()->hide();

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraOutput);
    lay->addWidget(fraFiles, 1);
    lay->addLayout(row);

    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { browse(); });
    connect(cmdSecondB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdSecond(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    ui::SettingsBinder& b = binder_;
    b.check(chkOutput0_, QStringLiteral("Corvel_chkOutput0"));
    b.check(chkOutput1_, QStringLiteral("Corvel_chkOutput1"));
    b.text(txtOutput_, QStringLiteral("Corvel_Second_txtOutput"));
    b.position(this, QStringLiteral("Corvel_Second_Position2"));
}

void frmCorvelSecond::cmdSecond() {
    if (busy()) return;
    // An output folder that cannot be made: the outputs go beside their inputs.
    const QString folder = util::PrepareOutputFolder(txtOutput_->text());
    // The two boxes act as bits: merged output alone gives 1, separate output alone gives 2, and
    // both give 3. Neither gives 0, which is refused below because the run would have nothing to
    // write.
    const int32_t mode = (chkOutput0_->isChecked() ? 1 : 0) + (chkOutput1_->isChecked() ? 2 : 0);
    if (mode == 0) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未勾选输出项目，无法输出二等奖单注。"));
        return;
    }
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("单注集合列表为空，无法输出二等奖单注。"));
        return;
    }
    // The main window's bar for the list, the window's own for the file in hand.
    kit::Reporter reporter = kit::Reporter::Main(main_);
    // The callbacks below hold this guarded pointer instead of the window. It turns null if the
    // bar is destroyed, so a late call does nothing instead of reaching a deleted object.
    QPointer<ui::OwnStatus> own(bar_);
    // Replaced before the reporter goes to RunScope, so that ending a run also takes down the
    // window's own bar, even when a file fails halfway and hooks.stop is not reached.
    reporter.stop = [main = main_, own] {
        if (own) own->stopProgress();
        if (main) main->StopProgress();
    };
    kit::RunScope run(*this, reporter);
    if (!run) return;
    run.exec([&] {
        const int32_t n = int32_t(files.size());
        run.startProgress(n, true, QStringLiteral("输出二等奖单注"));
        SecondPrizeHooks hooks;
        hooks.start = [own](int32_t max) {
            if (own) own->startProgress(max);
        };
        hooks.progress = [own](int32_t v) {
            if (own) own->setProgress(v);
        };
        hooks.stop = [own] {
            if (own) own->stopProgress();
        };
        hooks.yield = [] { ui::yield(); };
        // One state serves the whole run: it is filled with the full list here and passed to each
        // file's expansion, so it must not move into the loop.
        SecondPrizeRun state;
        state.listed = util::ListedInputs(files);
        int32_t failed = 0, renamed = 0, renamedListed = 0;
        // Created before the first file and read after the last, so its text can cover a write
        // failure in any file of the run.
        const text::FirstWriteFailure firstFailure;
        for (int32_t i = 0; i < n; ++i) {
            // Set before the expansion, so the bar shows the file in hand: with three files it
            // stands at 1 while the first is being worked on.
            run.setProgress(i + 1);
            const SecondPrizeFileResult r = ExpandSecondPrizeFile(files[i], folder, mode, hooks, &state);
            // This adds the entries of the result's failure list, so one input file can raise the
            // count by more than one.
            failed += int32_t(r.failed.size());
            // A rename counts only when the result also names a merged file.
            if (r.mergedRenamed && !r.merged.isEmpty()) ++renamed;
            renamedListed += r.listedRenamed;
            ui::yield();
        }
        run.setStatus(
            util::ListedInputs::WithRenamedNote(SecondPrizeDoneText(failed, renamed), renamedListed) +
            firstFailure.text());
    });
}

void frmCorvelSecond::browse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体分类结果存放目录："), true);
}

void frmCorvelSecond::unload() {
    try {
        // A failure in the list must not keep the settings below from being saved.
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmCorvelSecond::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterCorvelSecondWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelSecond>(QStringLiteral("frmCorvelSecond"), services);
}

}  // namespace convert
