// The runs of "媒体定制统计": the statistics run and its displays, the comparison, the set-range
// reset, the condition exports and the table files of the four tabs.
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/hithistory/vostrid/HistoryTables.h"
#include "tools/hithistory/vostrid/HitRangeExports.h"
#include "tools/hithistory/vostrid/frmVostridDC.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/RunScope.h"
#include "uikit/FlexGrid.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace hithistory {

namespace frmVostridDCRuns_detail {

QList<ui::FileFilter> vostridTableFilters() {
    return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
            {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
}

// Asks where to write a table file (overwrite asked); empty when the dialog was cancelled.
// The dialog starts from the last file while it exists, or with `keepGone` also when it is
// gone.
QString vostridSaveFile(QWidget* owner, ui::DialogMemory& memory, const QString& title,
                        bool keepGone = false) {
    ui::FileDialogRequest req;
    req.owner = owner;
    req.title = title;
    if (keepGone) req.fileName = memory.lastFile();
    req.filters = vostridTableFilters();
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = memory.save(req);
    if (!r.accepted || r.files.isEmpty()) return {};
    return r.files.front();
}

void vostridTwoTurns() {
    ui::yield();
    ui::yield();
}

}  // namespace frmVostridDCRuns_detail

using namespace frmVostridDCRuns_detail;

// ---- grids and plain cells -----------------------------------------------------------------

GridCells frmVostridDC::CellsOf(const uikit::FlexGrid* grid) {
    GridCells g;
    g.resize(grid->rows(), grid->cols());
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            g.setText(r, c, grid->text(r, c));
            g.setFore(r, c, grid->cellForeColor(r, c));
            g.setBack(r, c, grid->cellBackColor(r, c));
        }
    return g;
}

void frmVostridDC::ShowCells(uikit::FlexGrid* grid, const GridCells& cells) {
    const ui::RedrawLock redraw(grid);
    grid->clear();
    grid->setRows(cells.rows);
    grid->setCols(cells.cols);
    for (int r = 0; r < cells.rows; ++r)
        for (int c = 0; c < cells.cols; ++c) {
            grid->setText(r, c, cells.text(r, c));
            if (cells.foreColor(r, c).isValid()) grid->setCellForeColor(r, c, cells.foreColor(r, c));
            if (cells.backColor(r, c).isValid()) grid->setCellBackColor(r, c, cells.backColor(r, c));
        }
    grid->AutoFitGridColumns(0);
}

uikit::FlexGrid* frmVostridDC::gridOf(int which) const {
    return which == 0 ? grdHits : which == 1 ? grdDist : grdDiff;
}

// ---- the statistics run ----------------------------------------------------------------------

void frmVostridDC::cmdStat_MouseUp() {
    if (busy()) return;
    HistoryRunSettings s;
    s.mediaRootText = txtMediaRoot->text();
    kit::IssueRangePanel* panel = fraIssue;
    s.issues = [panel] { return panel->GetIssueSet(); };
    s.games = opt14R9[1]->isChecked() ? 9 : 14;
    s.method = optMethod[1]->isChecked() ? kLowest : optMethod[2]->isChecked() ? kHighest : kDiscard;
    // Both minimums are read with the run's other settings, after the issue check: a number
    // beyond a Long ends the run there, before the scan. So does, with 过滤 ticked, a condition
    // file whose reading such a number cut short: the run never filters with part of it.
    int32_t mediaMin = 0;
    s.issueMinimum = [this, &mediaMin] {
        const int32_t issues = issueMinimum();
        mediaMin = mediaMinimum();
        // The reading's own text names the file, the line and the reason.
        if (chkFilter->isChecked() && !filter_.error.isEmpty())
            throw vb::Error(6, QStringLiteral("QuarnelbyCenter.frmVostridDC"), filter_.error);
        return issues;
    };
    s.filterOn = chkFilter->isChecked() && filter_.condition.FilterCount() > 0;
    s.filter = &filter_;

    // The walk makes each chosen issue current across its turns, keeping its record.
    kit::RunScope run(*this, kit::Reporter::Main(main_),
                      kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable});
    if (!run) return;
    run.exec([&] {
        ScanHooks hooks;
        hooks.main = main_;
        hooks.stop = &stopFlag();
        hooks.yield = [this] { runTurn(); };
        RunOutcome outcome;
        {
            const ui::RedrawLock redraw(lvwAuthor);
            outcome = RunHistoryStat(s, state_, authors_, hooks);
        }
        if (outcome != RunOutcome::Scanned) return;
        showAuthorCount();
        showSummaries(mediaMin);
        run.setStatus(QStringLiteral("媒体命中统计完毕。"));
    });
}

void frmVostridDC::runTurn() {
    ui::yield();
    if (onRunYield) onRunYield();
}

void frmVostridDC::showSummaries(int32_t mediaMinimum) {
    try {
        const AuthorSummary a = SummariseAuthors(state_, InfoBackColor(), main_, [this] { runTurn(); });
        ShowCells(grdHits, a.hits);
        ShowCells(grdDist, a.dist);
        if (SSTab->currentIndex() == 2) SSTab->setCurrentIndex(0);
        hitsGridReady_ = true;
    } catch (...) {
        // The author summary ends where it failed; the media summary still runs.
    }
    showMediaSummary(mediaMinimum);
}

void frmVostridDC::showMediaSummary(int32_t mediaMinimum) {
    distModel_->clear();
    if (state_.MediaFileStats.isEmpty()) return;
    const MediaSummary m = SummariseMedia(state_.MediaFileStats, mediaMinimum);
    bounds_ = m.bounds;
    const ui::RedrawLock redraw(lvwDist);
    distModel_->beginBatch();
    for (size_t i = 0; i < m.rows.size(); ++i) {
        ui::KeyedListModel::Row row;
        row.texts = m.rows[i];
        row.icon = 10;  // every row of the summary, the empty and the bound rows too
        distModel_->addRow(std::move(row));
    }
    distModel_->endBatch();
    fitDistColumns();
}

void frmVostridDC::fitDistColumns() {
    ui::AutoSizeColumns(lvwDist);
    QHeaderView* h = lvwDist->header();
    const int n = h->count();
    if (n >= 2 && h->sectionSize(n - 1) > h->sectionSize(n - 2))
        h->resizeSection(n - 1, h->sectionSize(n - 2));
}

// ---- comparison ------------------------------------------------------------------------------

void frmVostridDC::cmdDiff_MouseUp() {
    if (busy()) return;
    if (state_.AuthorHits.isEmpty() || state_.CheckedAuthors.isEmpty()) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    if (comparedAuthor_.isEmpty()) {
        status(QStringLiteral("请在媒体作者列表中点击媒体名称，以便与其他媒体进行命中对比统计。"));
        return;
    }
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        const DiffTable t = CompareAuthorHits(state_.AuthorHits, state_.ChosenIssues, comparedAuthor_, main_,
                                              [this] { runTurn(); });
        if (t.isEmpty()) return;
        const int32_t m = int32_t(t.names.size());
        if (main_) main_->StartProgress(m, true, QStringLiteral("对比统计，显示结果"));
        const GridCells cells = DiffCells(t);
        {
            // Column by column, the bar following, with a turn after the 2nd, 12th, ... column.
            const ui::RedrawLock redraw(grdDiff);
            grdDiff->clear();
            grdDiff->setRows(cells.rows);
            grdDiff->setCols(cells.cols);
            for (int c = 0; c <= m; ++c) {
                for (int r = 0; r < cells.rows; ++r) grdDiff->setText(r, c, cells.text(r, c));
                if (c == 0) continue;
                if (main_) main_->SetProgress(c);
                if ((c - 1) % 10 == 1) runTurn();
            }
            grdDiff->AutoFitGridColumns(0);
        }
        SSTab->setCurrentIndex(2);
        SSTab->setTabText(2, QStringLiteral("各媒体命中-") + comparedAuthor_ + QStringLiteral("命中"));
        if (main_) main_->StopProgress();
        run.setStatus(QStringLiteral("媒体命中对比统计完毕。"));
    });
}

// ---- set ranges and condition exports ----------------------------------------------------------

void frmVostridDC::cmdHit2Set_MouseUp() {
    if (busy()) return;
    const ui::RedrawLock redraw(grdHits);
    GridCells cells = CellsOf(grdHits);
    if (!HitsGridFilled(cells)) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    // The copy hands the message loop a turn after columns 1, 11, 21, ...: the window is busy
    // meanwhile, so no run of its own refills the grid under the copy.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        const int cols = grdHits->cols();
        run.startProgress(cols - 1, true, QStringLiteral("命中范围→设置范围"));
        const int last = grdHits->rows() - 1;
        for (int c = 1; c < cols; ++c) {
            grdHits->setText(last, c, grdHits->text(last - 1, c));
            run.setProgress(c);
            if (c % 10 == 1) runTurn();
        }
        run.setStatus(QStringLiteral("媒体设置范围已重置为历史命中范围。"));
    });
}

void frmVostridDC::cmdFactory_MouseUp(int shift) {
    if (busy()) return;
    MediaWorkingSet* set = main_ ? main_->WorkingSet() : nullptr;
    if (!set || set->isEmpty()) {
        status(QStringLiteral("请将当期媒体数据导入到主窗口的媒体列表。"));
        return;
    }
    const GridCells cells = CellsOf(grdHits);
    if (!HitsGridFilled(cells)) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    const QString file = vostridSaveFile(this, hitsFileMem_, QStringLiteral("导出Kelvara媒体命中过滤条件"));
    if (file.isEmpty()) return;
    // The window is busy from the two turns after the dialog on; the list may change in
    // those turns (the export has not begun), and the writer holds it across its own.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    set = main_->WorkingSet();
    const kit::Hold held(kit::Uses{kit::Shared::WorkingSet, set}, windowTitle());
    if (!held) {
        status(held.refusal());
        return;
    }
    if (!set || set->isEmpty()) {
        status(QStringLiteral("请将当期媒体数据导入到主窗口的媒体列表。"));
        return;
    }
    run.exec([&] {
        QString error;
        const int32_t n = WriteKelvaraHitConditions(file, *set, RangeByAuthor(cells, (shift & 7) != 0), main_,
                                                    &error, [this] { runTurn(); });
        run.setStatus(
            n >= 0 ? QStringLiteral("导出Kelvara媒体命中过滤条件：%1条。").arg(n)
                   : text::failedWriteText(QStringLiteral("导出Kelvara媒体命中过滤条件失败"), file, error));
    });
}

void frmVostridDC::cmdYmt_MouseUp(int shift) {
    if (busy()) return;
    MediaWorkingSet* set = main_ ? main_->WorkingSet() : nullptr;
    if (!set || set->isEmpty()) {
        status(QStringLiteral("请从主窗口媒体列表导入当期媒体数据。"));
        return;
    }
    const GridCells cells = CellsOf(grdHits);
    if (!HitsGridFilled(cells)) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("导出500wan超媒过滤条件");
    req.filters = {{QStringLiteral("500wan超媒(*.ymt)"), QStringLiteral("*.ymt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("ymt");
    req.overwritePrompt = true;
    req.fileName = ymtMem_.lastFile();  // also when no file of that name exists
    const ui::FileDialogResult r = ymtMem_.save(req);
    if (!r.accepted || r.files.isEmpty() || r.files.front().isEmpty()) return;
    // The window is busy from the two turns after the dialog on; the list may change in
    // those turns (the export has not begun), and the writer holds it across its own.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    set = main_->WorkingSet();
    const kit::Hold held(kit::Uses{kit::Shared::WorkingSet, set}, windowTitle());
    if (!held) {
        status(held.refusal());
        return;
    }
    if (!set || set->isEmpty()) {
        status(QStringLiteral("请从主窗口媒体列表导入当期媒体数据。"));
        return;
    }
    run.exec([&] {
        QString error;
        const int32_t n = WriteYmtFile(r.files.front(), *set, RangeByAuthor(cells, (shift & 7) != 0), main_,
                                       &error, [this] { runTurn(); });
        run.setStatus(n >= 0 ? QStringLiteral("导出500wan超媒过滤条件：%1条。").arg(n)
                             : text::failedWriteText(QStringLiteral("导出500wan超媒过滤条件失败"),
                                                     r.files.front(), error));
    });
}

void frmVostridDC::cmdDistFilter_MouseUp() {
    if (busy()) return;
    if (distModel_->count() == 0) {
        status(QStringLiteral("尚未进行命中分布统计。"));
        return;
    }
    if (bounds_.isEmpty) {
        // The list came from a file: the bounds the conditions need come only from a run.
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    const QString file = vostridSaveFile(this, distFilterMem_, QStringLiteral("导出Kelvara命中分布过滤条件"));
    if (file.isEmpty()) return;
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    run.exec([&] {
        QString error;
        const int32_t n = WriteDistConditions(file, bounds_, &error);
        run.setStatus(
            n >= 0 ? QStringLiteral("导出Kelvara命中分布过滤条件：%1条。").arg(n)
                   : text::failedWriteText(QStringLiteral("导出Kelvara命中分布过滤条件失败"), file, error));
    });
}

// ---- table files ------------------------------------------------------------------------------

void frmVostridDC::exportGrid(int which) {
    if (busy()) return;
    uikit::FlexGrid* grid = gridOf(which);
    if (which < 2 && state_.AuthorHits.isEmpty()) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    if (which == 2 && grid->rows() != 18) {
        status(QStringLiteral("尚未进行媒体命中分布对比统计。"));
        return;
    }
    static const QString titles[3] = {QStringLiteral("导出历史命中表格"), QStringLiteral("导出分布比例表格"),
                                      QStringLiteral("导出命中分布对比表格")};
    static const QString done[3] = {QStringLiteral("媒体历史命中表格导出完毕。"),
                                    QStringLiteral("媒体命中分布比例表格导出完毕。"),
                                    QStringLiteral("媒体命中分布对比表格导出完毕。")};
    const QString file = vostridSaveFile(this, gridMem_[size_t(which)], titles[which], true);
    if (file.isEmpty()) return;
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    run.exec([&] {
        const QString t = GridToText(CellsOf(grid), main_, [] { ui::yield(); });
        QString error;
        run.setStatus(text::writeTextAtomic(file, t, &error)
                          ? done[which]
                          : text::failedWriteText(QStringLiteral("表格导出失败"), file, error));
    });
}

void frmVostridDC::importGrid(int which) {
    if (busy()) return;
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开表格文本");
    req.filters = vostridTableFilters();
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    const ui::FileDialogResult r = gridMem_[size_t(3 + which)].open(req);
    if (!r.accepted || r.files.isEmpty()) return;
    const QString path = text::normalizeSeparators(r.files.front());
    if (!QFileInfo(path).isFile()) return;
    // The reading hands the message loop turns: the window is busy meanwhile (no second load
    // or run comes in between to be overwritten by this one).
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    uikit::FlexGrid* grid = gridOf(which);
    const std::optional<GridCells> cells = TextToGrid(
        text::readText(path), main_, [] { ui::yield(); }, [&](const GridCells& g) { ShowCells(grid, g); });
    if (!cells) return;
    if (which == 0)
        for (int c = 1; c < grid->cols(); ++c) grid->setCellBackColor(grid->rows() - 1, c, InfoBackColor());
    status(QStringLiteral("统计表格导入完毕。"));
}

void frmVostridDC::cmdExportDist_MouseUp() {
    if (busy()) return;
    if (distModel_->count() == 0) {
        status(QStringLiteral("尚未进行媒体命中统计。"));
        return;
    }
    const QString file = vostridSaveFile(this, distFileMem_, QStringLiteral("导出命中分布统计结果"));
    if (file.isEmpty()) return;
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    run.exec([&] {
        QString error;
        run.setStatus(SaveListViewFile(*distModel_, file, &error, [] { ui::yield(); }) >= 0
                          ? QStringLiteral("媒体命中分布数据保存完毕。")
                          : text::failedWriteText(QStringLiteral("媒体命中分布数据保存失败"), file, error));
    });
}

void frmVostridDC::cmdImportDist_MouseUp() {
    if (busy()) return;
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("打开媒体命中分布统计结果文件");
    req.filters = vostridTableFilters();
    req.defaultExt = QStringLiteral("txt");
    req.mustExist = true;
    const QString last = distFileMem_.lastFile();
    if (!last.isEmpty() && QFileInfo::exists(text::normalizeSeparators(last))) req.fileName = last;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(req);  // reading leaves DC_DistFile alone
    if (!r.accepted || r.files.isEmpty()) return;
    const QString path = text::normalizeSeparators(r.files.front());
    if (!QFileInfo(path).isFile()) return;
    // The reading hands the message loop turns: the window is busy meanwhile, so that no run
    // or second load fills the list in between.
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    vostridTwoTurns();
    {
        const ui::RedrawLock redraw(lvwDist);
        LoadListViewFile(*distModel_, path, 10, [] { ui::yield(); });
    }
    fitDistColumns();
    status(QStringLiteral("媒体命中分布统计结果导入完毕。"));
}

}  // namespace hithistory
