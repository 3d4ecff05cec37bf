/*
 * Runs the average matching and lets the user work on its rows, on top of the common behaviour of
 * OddsMatchFrame. A run checks the folders, puts them into stats::AveMatchOptions, calls
 * MediaMatchAve and carries the typed ranges over from the rows before it. The calculation turns
 * the limit boxes into ranges, the clear command empties groups of columns, and the prize check
 * compares the rows with the current results. Each of these changes rows_ first and then has the
 * display show it again. State that must outlast the window sits in AveMatchSessionState.
 */
#include "tools/oddsmatch/frmOddsMatchAve.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/vb/VbError.h"
#include "stats/MatchRuns.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/AveMatchDisplay.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/AveMatchRows.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"

namespace oddsmatch {

using stats::AveMatchRow;

// The one instance is built at the first call and lives until the program ends. Pointers to its
// members therefore stay valid after a window closes, and the next window finds the same state.
AveMatchSession& AveMatchSessionState() {
    static AveMatchSession s;
    return s;
}

namespace frmOddsMatchAve_detail {

// What the frame does this window's way: its section "StatusA", the .match dialogs of the
// program run, and a cancelled dialog or a gone output folder forgotten.
OddsMatchFrameSetup Setup() {
    // Setup hands out addresses of session members, not copies, so whatever is written through
    // them is there for the next window. It runs as a constructor argument, before the window
    // exists, and so may use only static members of frmOddsMatchAve.
    AveMatchSession& s = AveMatchSessionState();
    return {.objectName = QStringLiteral("frmOddsMatchAve"),
            .caption = QStringLiteral("足彩媒体平均匹配"),
            .settingsSection = frmOddsMatchAve::SettingsSection(),
            .busyText = QStringLiteral("平均匹配正在进行，请稍候。"),
            .sideFile = &frmOddsMatchAve::SideFile,
            .sortRows = SortAveMatchTable,
            .saveMatch = &s.SaveMatch,
            .openMatch = &s.OpenMatch,
            .superSaved = &s.SuperSaved,
            .superEmpty = &s.SuperEmpty,
            .forgetCancelledName = true,
            .forgetMissingFolder = true,
            .rememberFolderAnswer = true,
            .openYields = 1};
}

// A panel of a row of the parameter frame.
QWidget* panel(QWidget* parent, const char* name, QHBoxLayout*& layout) {
    // The new layout comes back through the reference. buildUi reuses one variable for several
    // panels, so a panel has to be filled before the next call replaces the pointer.
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    layout = new QHBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    return p;
}

}  // namespace frmOddsMatchAve_detail

frmOddsMatchAve::frmOddsMatchAve(MainServices* main, QWidget* parent)
    : OddsMatchFrame(main, stats::AveMatchTable(), frmOddsMatchAve_detail::Setup(), parent) {
    // Creates display_, which the next lines dereference.
    buildUi();
    // CurrentRow counts from 1, while ShowAveMatchRow is called with CurrentRow - 1: row 3 is
    // index 2. The value 0 thus means that no row is current.
    display_->CurrentRow = 0;
    display_->setGridReady(false);
    display_->LimitSort = &AveMatchSessionState().LimitSort;
    // The current issue's folder unless a source folder was stored.
    if (model::CurrentRecord())
        txtSource->setText(
            QDir::toNativeSeparators(app::IssueFolder(model::IssueNumberAt(model::CurrentIssueIndex()))));
    // Bound only after the default folder is in the box, so that a stored source folder can
    // replace it and not the other way round.
    bindSettings();
    openFrame();
}

// unload has to run here and not in the base destructor, where the members of this class are
// already gone and virtual calls no longer reach its overrides.
frmOddsMatchAve::~frmOddsMatchAve() { unload(); }

QString frmOddsMatchAve::SideFile() { return app::SideFile(QStringLiteral("av.match")); }

int32_t frmOddsMatchAve::CurrentRow() const { return display_->CurrentRow; }

void frmOddsMatchAve::buildUi() {
    using namespace frmOddsMatchAve_detail;
    auto* root = new QVBoxLayout(this);

    // The parameters, in three rows.
    fraSetting = new QGroupBox(QStringLiteral(" 参 数 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    auto* rowsLayout = new QVBoxLayout(fraSetting);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(folderPanel(fraSetting, "picBackSource", QStringLiteral("原始媒体："), "txtSource",
                                txtSource, "cmdBrowseSource", cmdBrowseSource),
                    1);
    row1->addSpacing(12);
    QHBoxLayout* l = nullptr;
    QWidget* picBackAveRange = panel(fraSetting, "picBackAveRange", l);
    txtAveAdjust = addRangeBox(picBackAveRange, l, QStringLiteral("平均差值加减："), "txtAveAdjust",
                               QStringLiteral("-1.3,+0.9"), 84);
    txtAveLimitA = addRangeBox(picBackAveRange, l, QStringLiteral("不超过："), "txtAveLimitA",
                               QStringLiteral("1.5,12.8"), 72);
    row1->addWidget(picBackAveRange);
    rowsLayout->addLayout(row1);
    rowsLayout->addLayout(makeFolderRow(fraSetting));
    QWidget* picBackMinus = panel(fraSetting, "picBackMinus", l);
    addLimitRow(picBackMinus, l);
    rowsLayout->addWidget(picBackMinus);
    root->addWidget(fraSetting);

    // The rows.
    auto* fraShow = new QGroupBox(this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    auto* show = new QVBoxLayout(fraShow);
    display_ = new AveMatchDisplay(rows_, fraShow);
    show->addWidget(display_);
    setView(display_, display_->lvwMedia, display_->grdMatchExt, display_->grdMatchSingle);
    lvwAveLimit = display_->lvwAveLimit;
    // Follows setView, which is handed the grid whose editor is taken here.
    txtInputSingle = grdMatchSingle->editor();
    root->addWidget(fraShow, 1);

    addButtonStrip(root, 13.8);
    finishFrame();
    connectBrowse(cmdBrowseSource, txtSource, QStringLiteral("请选择原始媒体存放的文件夹："));
    resize(1180, 680);
}

void frmOddsMatchAve::bindSettings() {
    binder_.text(txtSource, QStringLiteral("OM_TextSource"));
    bindSharedSettings();
    binder_.text(txtAveAdjust, QStringLiteral("OM_TextAveAdjust"));
    binder_.text(txtAveLimitA, QStringLiteral("OM_TextAveLimitA"));
    binder_.position(this, QStringLiteral("OddsMatchAvePos"));
}

// ---- the run, the prize checks and the calculation ---------------------------------------------

void frmOddsMatchAve::cmdMatchPro_MouseUp(int shift) {
    if (!commandsFree()) return;
    // Only Shift alone starts the prize check. Any other mask, such as 3 for Shift and Ctrl, runs
    // the matching like a plain click.
    if (shift != ui::kShiftMask) {
        runMatch();
        return;
    }
    const model::IssueRecord* issue = model::CurrentRecord();
    // The null test comes first, so Results is read only from an existing record. Anything but
    // exactly 14 results is refused before the rows are touched.
    if (!issue || issue->Results.size() != 14) {
        status(QStringLiteral("当期没有完整的彩果，无法对奖。"));
        return;
    }
    MediaPrizeCheck(issue->Results);
    showRows(false);
}

// Each folder goes into the options as soon as it passes its check, so a run refused for its
// library folder has already replaced SourceFolder. Rows change only after all checks have passed.
void frmOddsMatchAve::runMatch() {
    stats::MatchToolOptions& o = stats::AveMatchOptions();
    const QString source = existingFolder(txtSource);
    if (source.isEmpty()) {
        warn(QStringLiteral("尚未指定原始媒体存放文件夹，或指定的文件夹不存在。"));
        return;
    }
    o.SourceFolder = util::WithSeparator(source);
    const QString library = existingFolder(txtZsmFolder);
    if (library.isEmpty()) {
        warn(QStringLiteral("尚未指定媒体库文件夹，或指定的文件夹不存在。"));
        return;
    }
    o.LibraryFolder = util::WithSeparator(library);
    if (!takeMatchFolders(o)) return;

    // A real copy, because the run rewrites the table and CarryOverConditions needs the old rows
    // to compare with and to take the typed ranges from.
    const std::vector<AveMatchRow> kept = rows_;
    {
        // The braces end the run scope before the ranges are carried over and shown. If the scope
        // can't be entered, the method returns with the rows as they were.
        kit::RunScope run(*this, statusReporter());
        if (!run) return;
        run.exec([this] {
            if (main_) main_->MediaMatchAve();
        });
    }
    // The typed ranges go over by position when the shape stayed.
    CarryOverConditions(rows_, kept, true);
    // The earlier row number need not exist in the new table, so the display starts without a
    // current row.
    display_->CurrentRow = 0;
    showRows(false);
}

void frmOddsMatchAve::MediaPrizeCheck(const std::vector<int32_t>& results) {
    CheckRowHits(rows_, results, main_);
}

void frmOddsMatchAve::cmdCalc_MouseUp(int shift) {
    if (!commandsFree()) return;
    // Starts as true so that an empty table, for which nothing is calculated, still reports
    // completion.
    bool done = true;
    if (!rows_.empty()) {
        // Edits in the shown row must reach rows_ before the calculation reads it; otherwise it
        // would work on the old values and the redisplay below would replace what was typed.
        storeShownRow();
        AveLimitBoxes boxes;
        boxes.HitMinus = txtHitMinus->text();
        boxes.HitLimit = txtHitLimit->text();
        boxes.AveMinus = txtAveMinus->text();
        boxes.AveLimit = txtAveLimit->text();
        boxes.AveAdjust = txtAveAdjust->text();
        boxes.AveLimitA = txtAveLimitA->text();
        done = CalcAveRanges(rows_, boxes, shift, model::MatchPrecision);
    }
    // Also runs when an overflow ended the calculation, so the display follows whatever rows_
    // holds by then.
    display_->ShowAveMatchRow(display_->CurrentRow - 1);
    // A step ended by an overflow is not reported as done.
    status(done ? QStringLiteral("匹配统计结果计算完毕。") : vb::standardDescription(6));
}

void frmOddsMatchAve::cmdClear_MouseUp(int shift) {
    if (!commandsFree() || rows_.empty()) return;
    QString question;
    // Question and action are picked together in one case, so the text the user confirms belongs
    // to the function that runs. Combined modifiers reach the default and do nothing, which also
    // means clear is set whenever the call below is reached.
    void (*clear)(std::vector<AveMatchRow>&) = nullptr;
    switch (shift) {
        case 0:
            question = QStringLiteral("确实要将ABCD等列的内容全部清空吗？");
            clear = ClearAveMatchInputs;
            break;
        case ui::kShiftMask:
            question = QStringLiteral("确实要将原始值和差值全部清空吗？");
            clear = ClearAveMatchRanges;
            break;
        case ui::kCtrlMask:
            question = QStringLiteral("确实要将“平均加减”以外的内容全部清空吗？");
            clear = ClearAveMatchKeepAdj;
            break;
        default:
            return;
    }
    if (ui::dialogs().messageBox(this, question, ui::kYesNo, QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    clear(rows_);
    display_->ShowAveMatchRow(display_->CurrentRow - 1);
    status(QStringLiteral("批量清空完毕。"));
}

void RegisterOddsMatchAveWindow(MainServices& services) {
    // The lambda copies this pointer and uses it each time a window is opened, so the services
    // object must outlive the registration.
    MainServices* s = &services;
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmOddsMatchAve"),
                                           [s](QWidget* owner) -> QWidget* {
                                               auto* w = new frmOddsMatchAve(s, owner);
                                               // Closing deletes the window, which runs unload
                                               // through the destructor. Whoever gets the pointer
                                               // must not use it after the close; a later opening
                                               // builds a new window on the same session state.
                                               w->setAttribute(Qt::WA_DeleteOnClose);
                                               return w;
                                           });
}

}  // namespace oddsmatch
