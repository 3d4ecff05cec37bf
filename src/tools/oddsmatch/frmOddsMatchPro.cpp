/*
 * Builds the comprehensive matching window on top of OddsMatchFrame, runs the match and maintains
 * the condition values of its rows. The commands share rows_, which the run refills and the
 * display reads; after changing it they must refresh the display, or the grids show old values.
 * SelectedRow counts from 1 with 0 for none, while ShowMatchDetail takes a zero-based index, hence
 * the repeated subtraction. Commands test commandsFree() first, because the run lets events
 * through. Values typed into the grid count only after storeShownRow, so the calculation calls it
 * before reading the rows.
 */
#include "tools/oddsmatch/frmOddsMatchPro.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/ui/DialogMemory.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/vb/VbError.h"
#include "stats/MatchRuns.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/ProMatchDisplay.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"

namespace oddsmatch {

using stats::MatchRecord;

// Created at the first call and kept until the program ends, so references and pointers into it
// outlive any window.
ProMatchSession& ProMatchSessionState() {
    static ProMatchSession s;
    return s;
}

namespace frmOddsMatchPro_detail {

// What the frame does this window's way: the section "status", the .match dialogs of the
// program run; a cancelled dialog and a gone output folder stay remembered.
OddsMatchFrameSetup Setup() {
    // The addresses of the dialog memories handed to the frame stay valid because the session is a
    // static object, not a part of the window.
    ProMatchSession& s = ProMatchSessionState();
    return {.objectName = QStringLiteral("frmOddsMatchPro"),
            .caption = QStringLiteral("足彩媒体综合匹配"),
            .settingsSection = QStringLiteral("status"),
            .busyText = QStringLiteral("综合匹配正在进行，请稍候。"),
            .sideFile = &frmOddsMatchPro::SideFile,
            .sortRows = SortMatchRows,
            .saveMatch = &s.saveMatch(),
            .openMatch = &s.openMatch(),
            .superSaved = &s.superSaved(),
            .superEmpty = &s.superEmpty(),
            .forgetCancelledName = false,
            .forgetMissingFolder = false,
            .openYields = 2};
}

}  // namespace frmOddsMatchPro_detail

// The order matters: display_ is null until buildUi has run, and openFrame comes last, when the
// controls, the display and the bound settings are in place.
frmOddsMatchPro::frmOddsMatchPro(MainServices* main, QWidget* parent)
    : OddsMatchFrame(main, stats::ProMatchTable(), frmOddsMatchPro_detail::Setup(), parent) {
    buildUi();
    display_->SelectedRow = 0;
    display_->setGridEditOn(false);
    bindSharedSettings();
    binder_.position(this, QStringLiteral("OddsMatchProPos"));
    openFrame();
}

// unload() runs in this body while display_ still exists; the members are destroyed only
// afterwards. The destructor has to be defined here, where ProMatchDisplay is a complete type,
// because the header only declares it.
frmOddsMatchPro::~frmOddsMatchPro() { unload(); }

// The file name is appended directly, so AppFolder() has to end with a separator.
QString frmOddsMatchPro::SideFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.pr.match"); }

int32_t frmOddsMatchPro::SelectedRow() const { return display_->SelectedRow; }

void frmOddsMatchPro::buildUi() {
    auto* root = new QVBoxLayout(this);

    // Parameters and the media library.
    fraSetting = new QGroupBox(QStringLiteral(" 参 数 "), this);
    fraSetting->setObjectName(QStringLiteral("fraSetting"));
    addLimitRow(fraSetting, new QHBoxLayout(fraSetting));
    root->addWidget(fraSetting);

    // The two match folders.
    root->addLayout(makeFolderRow(this));

    // The rows: the list beside the two grids.
    auto* fraShow = new QGroupBox(this);
    fraShow->setObjectName(QStringLiteral("fraShow"));
    auto* show = new QHBoxLayout(fraShow);
    display_ = std::make_unique<ProMatchDisplay>(fraShow, rows_);
    // The frame receives the display and its three views here, before the layout code below works
    // with them.
    setView(display_.get(), display_->lvwMedia, display_->grdMatchExt, display_->grdMatchSingle);
    // Integer division with a lower bound: a TableWidth of 3000 gives 200 pixels, while 1500 gives
    // 100 and is raised to 120.
    lvwMedia->setFixedWidth(std::max(120, int(model::TableWidth) / 15));
    show->addWidget(lvwMedia);
    auto* grids = new QVBoxLayout;
    const int rowHeight = grdMatchExt->verticalHeader()->defaultSectionSize();
    // Room for two default rows, both frame edges, the horizontal scroll bar and 2 spare pixels.
    // With rows of 30, a frame of 1 and a bar of 17 this is 60 + 2 + 17 + 2 = 81.
    grdMatchExt->setFixedHeight(2 * rowHeight + 2 * grdMatchExt->frameWidth() +
                                grdMatchExt->horizontalScrollBar()->sizeHint().height() + 2);
    grids->addWidget(grdMatchExt);
    grids->addWidget(grdMatchSingle, 1);
    show->addLayout(grids, 1);
    root->addWidget(fraShow, 1);

    // A font size of zero or less falls back to 9.
    addButtonStrip(root, model::TableFontSize > 0 ? double(model::TableFontSize) : 9.0);
    finishFrame();
    resize(1100, 640);
}

// ---- the run, the re-check and the calculations -------------------------------------------

void frmOddsMatchPro::cmdMatchPro_MouseUp(int shift) {
    if (!commandsFree()) return;
    // Shift alone asks for the re-check; any other mask, including Shift+Ctrl, starts a full run.
    if (shift == ui::kShiftMask)
        recheckHits();
    else
        runMatch();
}

void frmOddsMatchPro::runMatch() {
    if (!takeMatchFolders(stats::ProMatchOptions())) return;

    // A full copy, needed because the run replaces the rows and the user's conditions would be
    // lost with them.
    const std::vector<MatchRecord> kept = rows_;
    {
        // The inner braces end the scope before the conditions are carried over and the rows are
        // shown, so that part no longer counts as running.
        kit::RunScope run(*this, statusReporter());
        if (!run) return;
        run.exec([this] {
            if (main_) main_->MediaMatchPro();
        });
    }
    // The conditions go over by position when the shape stayed.
    CarryOverConditions(rows_, kept, false);
    // The old selection may point past the end of the new rows, so it is dropped before they are
    // shown.
    display_->SelectedRow = 0;
    showRows(false);
}

void frmOddsMatchPro::recheckHits() {
    const model::IssueRecord* issue = model::CurrentRecord();
    // The check needs all 14 outcomes; with no current issue or a partial result the rows keep
    // their present hits.
    if (!issue || issue->Results.size() != 14) {
        status(QStringLiteral("当期没有完整的彩果，无法对奖。"));
        return;
    }
    CheckRowHits(rows_, issue->Results, main_);
    showRows(false);
}

void frmOddsMatchPro::cmdCalc_MouseUp(int shift) {
    if (!commandsFree()) return;
    // Stays true for an empty table, which is therefore reported as calculated.
    bool done = true;
    if (!rows_.empty()) {
        storeShownRow();
        ConditionBoxes boxes;
        boxes.HitMinus = txtHitMinus->text();
        boxes.HitLimit = txtHitLimit->text();
        boxes.AveMinus = txtAveMinus->text();
        boxes.AveLimit = txtAveLimit->text();
        // The boxes are passed as raw text, and any modifier selects the variant.
        done = CalcConditionRanges(rows_, boxes, shift != 0);
    }
    display_->ShowMatchDetail(display_->SelectedRow - 1);
    // A calculation ended by an overflow is not reported as done.
    status(done ? QStringLiteral("匹配统计结果计算完毕。") : vb::standardDescription(6));
}

void frmOddsMatchPro::cmdClear_MouseUp(int shift) {
    if (!commandsFree()) return;
    // Alt or a combination of modifiers matches neither branch and does nothing.
    if (shift == 0)
        ClearConditionColumns();
    else if (shift == ui::kShiftMask || shift == ui::kCtrlMask)
        ClearRawDiffValues();
}

void frmOddsMatchPro::ClearConditionColumns() {
    if (rows_.empty()) return;
    if (ui::dialogs().messageBox(this, QStringLiteral("确实要将ABCD等列的内容全部清空吗？"), ui::kYesNo,
                                 QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    for (MatchRecord& r : rows_) {
        // The texts are emptied but the list keeps its length, so the row keeps its number of
        // stake groups.
        for (QString& t : r.StakeGroupTexts) t.clear();
        r.RawMin = r.RawMax = r.DiffMin = r.DiffMax = 0;
        r.SuperCond.clear();
        r.AveCond.clear();
    }
    display_->ShowMatchDetail(display_->SelectedRow - 1);
    status(QStringLiteral("批量清空完毕。"));
}

void frmOddsMatchPro::ClearRawDiffValues() {
    if (rows_.empty()) return;
    if (ui::dialogs().messageBox(this, QStringLiteral("确实要将原始值和差值全部清空吗？"), ui::kYesNo,
                                 QStringLiteral("批量清空提示")) != ui::kYes)
        return;
    // Resets just these four numbers; the group texts and the super and average conditions stay.
    for (MatchRecord& r : rows_) r.RawMin = r.RawMax = r.DiffMin = r.DiffMax = 0;
    display_->ShowMatchDetail(display_->SelectedRow - 1);
    status(QStringLiteral("批量清空完毕。"));
}

void RegisterOddsMatchProWindow(MainServices& services) {
    // The factory keeps this pointer and uses it whenever the window is opened, so the services
    // must outlive the registry entry.
    MainServices* s = &services;
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmOddsMatchPro"),
                                           [s](QWidget* owner) -> QWidget* {
                                               auto* w = new frmOddsMatchPro(s, owner);
                                               // Closing deletes the window and thereby runs its
                                               // destructor, so a caller must not use the returned
                                               // pointer after that.
                                               w->setAttribute(Qt::WA_DeleteOnClose);
                                               return w;
                                           });
}

}  // namespace oddsmatch
