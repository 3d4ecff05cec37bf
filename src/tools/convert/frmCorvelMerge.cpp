/*
 * Joins listed single-bet sets in several ways: a plain or sequential merge into a folder, the
 * combination of exactly two sets, and a joint of the sets into one file. Each command checks the
 * list first and reports a refusal in the main window, then works inside a RunScope and turns the
 * engine's result into the final status. Combine and joint ask for a save path between the checks
 * and the run, each remembering its own. Of the boxes, only the output folder is kept by the
 * binder, next to the window position.
 */
#include "tools/convert/frmCorvelMerge.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "model/BetCodes.h"
#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/CorvelMergeEngine.h"
#include "tools/convert/StakeJoin.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

namespace frmCorvelMerge_detail {

const QString kNoSetsText = QStringLiteral("尚未添加单注集文件，无法拼接。");

// The overwrite prompt covers existing files in general. Whether the chosen path is one of the
// listed inputs is settled later by the callers, through avoid().
ui::FileDialogRequest cmSaveRequest(QWidget* owner, const QString& title) {
    ui::FileDialogRequest req;
    req.owner = owner;
    req.title = title;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    return req;
}

// The save dialog of combine or join: it starts from the path its last dialog gave while that
// file exists, always with the first filter; its result (empty after a cancel) is the path
// the next dialog starts from.
QString cmAskSavePath(QWidget* owner, const QString& title, QString& remembered) {
    ui::FileDialogRequest req = cmSaveRequest(owner, title);
    if (!remembered.isEmpty() && QFileInfo(text::normalizeSeparators(remembered)).isFile()) {
        req.fileName = remembered;
        req.initialDir = QFileInfo(text::normalizeSeparators(remembered)).path();
    }
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    remembered = r.accepted && !r.files.isEmpty() ? r.files.front() : QString();
    return remembered;
}

// Progress takes 32-bit values while the counts have 64 bits. Negative values become 0 and
// 3000000000 becomes 2147483647, where a bare cast would not keep the value.
int32_t cmClamp(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max())); }

}  // namespace frmCorvelMerge_detail

using namespace frmCorvelMerge_detail;

frmCorvelMerge::frmCorvelMerge(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvelMerge"));
    setWindowTitle(QStringLiteral("单注集批量合并(Corvel)"));

    auto* fraFiles = Named(new QGroupBox(QStringLiteral(" 单注集合 "), this), "fraFiles");
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvelMerge")), main_, fraFiles);
    (new QVBoxLayout(fraFiles))->addWidget(list_);
    fraFiles->setMinimumSize(560, 260);

    auto* fraOutput = Named(new QGroupBox(QStringLiteral(" 输出目录 "), this), "fraOutput");
    txtOutput_ = Named(new QLineEdit(fraOutput), "txtOutput");
    auto* cmdBrowseB = NamedButton(QStringLiteral("..."), "cmdBrowse", fraOutput);
    cmdBrowseB->setFixedWidth(32);
    {
        auto* h = new QHBoxLayout(fraOutput);
        h->addWidget(Named(new QLabel(QStringLiteral("文件夹："), fraOutput), "lblSetting"));
        h->addWidget(txtOutput_, 1);
        h->addWidget(cmdBrowseB);
    }

    auto* cmdMergeB = NamedButton(QStringLiteral("合 并"), "cmdMerge", this);
    auto* cmdMergeSequB = NamedButton(QStringLiteral("顺序合并"), "cmdMergeSequ", this);
    auto* cmdCombineB = NamedButton(QStringLiteral("组 合"), "cmdCombine", this);
    auto* cmdJointB = NamedButton(QStringLiteral("拼 接"), "cmdJoint", this);
    auto* cmdCancel = NamedButton(QStringLiteral("取 消"), "cmdCancel", this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {static_cast<QPushButton*>(cmdMergeB), static_cast<QPushButton*>(cmdMergeSequB),
                           static_cast<QPushButton*>(cmdCombineB), static_cast<QPushButton*>(cmdJointB),
                           static_cast<QPushButton*>(cmdCancel)}) {
        b->setMinimumWidth(80);
        bottom->addWidget(b);
    }
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFiles, 1);
    lay->addWidget(fraOutput);
    lay->addLayout(bottom);

    connect(cmdMergeB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMerge(false); });
    connect(cmdMergeSequB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdMerge(true); });
    connect(cmdCombineB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCombine(); });
    // Joint is the only button here whose modifier mask is passed on; cmdJoint picks the form of
    // the output by it.
    connect(cmdJointB, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdJoint(shift); });
    connect(cmdBrowseB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    binder_.text(txtOutput_, QStringLiteral("Corvel_Merge_txtOutput"));
    binder_.position(this, QStringLiteral("Corvel_Merge_Position1"));
    binder_.load();
}

// Serves both merge buttons. The flag chooses the progress title, goes to the engine and decides
// the wording of the final status.
void frmCorvelMerge::cmdMerge(bool sequential) {
    const QString folder = util::PrepareOutputFolder(txtOutput_->text());
    const QStringList files = list_->GetListFiles();
    kit::Reporter report = kit::Reporter::Main(main_);
    if (files.isEmpty()) {
        if (report.status) report.status(QStringLiteral("单注集合列表为空，无法合并。"));
        return;
    }
    // The reporter is moved into the scope, so messages through report have to come before this
    // line; from here on run does the reporting.
    kit::RunScope run(*this, std::move(report));
    if (!run) return;
    run.exec([&] {
        MergeRunHooks hooks;
        hooks.start = [&](int32_t n) {
            run.startProgress(
                n, true,
                sequential ? QStringLiteral("单注集批量顺序合并") : QStringLiteral("单注集批量合并"));
        };
        hooks.progress = [&](int32_t i) { run.setProgress(i); };
        hooks.yield = [] { ui::yield(); };
        // No stop key: only a close asked for during the run ends it early.
        hooks.stopped = [this] { return closePending(); };
        // The entire merge runs as the inner argument, and its result is then turned into text. A
        // run ended early takes the same way and also leaves a status.
        run.setStatus(MergeRunStatus(RunSetMerge(files, folder, sequential, hooks), sequential));
    });
}

// The checks run from cheap to costly, so the user is not asked for a file name when the list
// could not be combined anyway.
void frmCorvelMerge::cmdCombine() {
    kit::Reporter report = kit::Reporter::Main(main_);
    // Rows alone are not enough: a list whose total is 0 is refused as well.
    if (list_->rowCount() == 0 || list_->total() == 0) {
        if (report.status) report.status(kNoSetsText);
        return;
    }
    // The run below indexes files[0] and files[1], which holds only because of this test.
    if (list_->rowCount() != 2) {
        if (report.status) report.status(QStringLiteral("组合功能只能处理两个单注集合。"));
        return;
    }
    // Tested before the dialog, so that a second start during a run does not even ask for a name.
    if (busy()) return;
    const QString chosen = cmAskSavePath(this, QStringLiteral("单注集组合结果保存为"), combinePath_);
    // An empty path means the dialog was cancelled; nothing has been started yet.
    if (chosen.isEmpty()) return;
    const QStringList files = list_->GetListFiles();
    // A listed set file chosen as the output stays: the output takes a numbered name.
    bool renamed = false;
    const QString outPath = list_->listedInputs().avoid(chosen, &renamed);
    kit::RunScope run(*this, std::move(report));
    if (!run) return;
    run.exec([&] {
        // The engine gets a yield callback but no stop callback and no progress, so a close asked
        // for meanwhile does not cut the combination short.
        const CombineResult c = CombineSetFiles(files[0], files[1], outPath, [] { ui::yield(); });
        // The note about a renamed output goes with a success only; a failure shows the engine's
        // error text alone.
        run.setStatus(c.ok ? util::ListedInputs::WithRenamedNote(
                                 QStringLiteral("足彩单注集组合完毕。生成并保存投注数据：") +
                                     QString::number(c.count) + QStringLiteral("注。"),
                                 renamed ? 1 : 0)
                           : QStringLiteral("单注集组合出错：") + c.error);
    });
}

// Works in two stages with one bar each: the input lines are read first, then the bets are
// written. The modifier mask of the mouse release decides the form of the output.
void frmCorvelMerge::cmdJoint(int shift) {
    kit::Reporter report = kit::Reporter::Main(main_);
    if (list_->rowCount() == 0 || list_->total() == 0) {
        if (report.status) report.status(kNoSetsText);
        return;
    }
    if (busy()) return;
    const QStringList files = list_->GetListFiles();
    // If none of the files exists there is nothing to join, so this is found out before a save
    // path is asked for.
    if (!AnyJoinFileExists(files)) {
        if (report.status) report.status(QStringLiteral("列表中的单注集文件都不存在，无法拼接。"));
        return;
    }
    const QString chosen = cmAskSavePath(this, QStringLiteral("场次拼接单注保存为"), joinPath_);
    if (chosen.isEmpty()) return;
    // A listed set file chosen as the output stays: the output takes a numbered name.
    bool renamed = false;
    const QString outPath = list_->listedInputs().avoid(chosen, &renamed);
    // The list's own total is the range of the reading bar, cut to what the bar can take.
    const int32_t total = cmClamp(list_->total());
    kit::RunScope run(*this, std::move(report));
    if (!run) return;
    run.exec([&] {
        run.startProgress(total, true, QStringLiteral("场次拼接"));
        JoinHooks hooks;
        // Asks for a report about once per percent: a total of 5000 gives a step of 50. Below 100
        // the integer division would give 0, so the step is 1 there.
        hooks.lineStep = total >= 100 ? total / 100 : 1;
        hooks.lineRead = [&](int64_t lines) { run.setProgress(cmClamp(lines)); };
        // Called between the stages. The reading bar is ended first, then a new one starts with
        // kStakeCount as its range, because codesDone counts bet codes and no longer lines.
        hooks.writing = [&] {
            if (main_) main_->StopProgress();
            run.startProgress(model::kStakeCount, true, QStringLiteral("输出单注"));
        };
        hooks.codesDone = [&](int32_t codes) { run.setProgress(codes); };
        hooks.yield = [] { ui::yield(); };
        // Only the lowest bit of the mask counts: masks 1 and 3 select Full, 0 and 2 select Hash.
        const JoinResult j =
            JoinStakeFiles(files, outPath, shift & 1 ? JoinOutput::Full : JoinOutput::Hash, hooks);
        // The second argument is the same sentence as in the check above, because the files can
        // vanish while the save dialog is open.
        run.setStatus(util::ListedInputs::WithRenamedNote(
            JoinStatusText(j, QStringLiteral("列表中的单注集文件都不存在，无法拼接。")), renamed ? 1 : 0));
    });
}

void frmCorvelMerge::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择媒体分类结果存放目录："), true);
}

void frmCorvelMerge::unload() {
    // An exception from the list must not keep the output folder and the window position from
    // being saved.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmCorvelMerge::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // The event also arrives when the window loses the activation; the list is told only when the
    // window has become active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterCorvelMergeWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvelMerge>(QStringLiteral("frmCorvelMerge"), services);
}

}  // namespace convert
