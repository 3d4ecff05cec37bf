// The long runs of the media hit statistics window: the match-range statistics, the batch
// statistics of recent issues and the three condition exports.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTreeView>

#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "tools/hithistory/ombrast/BatchStatistics.h"
#include "tools/hithistory/ombrast/OmbrastMediaList.h"
#include "tools/hithistory/ombrast/RangeExports.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "tools/kit/RunScope.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/export/BatchConvert.h"

namespace ombrast {

namespace frmOmbrastRuns_detail {

// The scans report their progress to the main window but get no status callback: the status text
// of a run is set by the caller through its RunScope. The yield hook lets the scans hand turns to
// the event loop, so whatever a caller reads after a scan must allow for changes made meanwhile.
ScanHooks hooksOf(MainServices* services) {
    ScanHooks h;
    h.progress = kit::Reporter::Main(services);
    h.progress.status = nullptr;
    h.yield = [] { ui::yield(); };
    return h;
}

// What the match-range statistics hold (with the main window's working set).
constexpr kit::Shared kRangeRunUses =
    kit::Shared::WorkingSet | kit::Shared::CurrentIssue | kit::Shared::IssueTable | kit::Shared::ClassTables;

struct ExportChoice {
    QString title, filterText, filterPattern, ext, done;
};

}  // namespace frmOmbrastRuns_detail

namespace frd = frmOmbrastRuns_detail;

// Number boxes are handed over as raw text; ReadRangeSettings turns them into settings. The batch
// run calls this again while it is working, so it must stay a plain read of the controls without
// side effects.
RangeControlTexts frmOmbrast::ControlTexts() const {
    RangeControlTexts t;
    t.mediaRoot = txtMediaRoot->text();
    t.pattern = cboMedia->currentText();
    t.issueLimit = txtIssueLimit->text();
    t.levelLimit = txtLevelLimit->text();
    t.single = txtSingle->text();
    t.total = txtTotal->text();
    t.hits = txtHits->text();
    t.offset = txtOffset->text();
    // True whenever the first option is not set, so it also holds when neither button is checked.
    t.anyNine = !opt14R9[0]->isChecked();
    t.hitsOn = chkHits->isChecked();
    t.offsetOn = chkOffset->isChecked();
    // The caption of the button is the state of the switch. Whoever changes the caption text must
    // change this comparison too, or the filter reads as off.
    t.filterOn = cmdFilter->text() == QStringLiteral("过滤√");
    return t;
}

void frmOmbrast::cmdRangeStat_MouseUp(int shift) {
    if (busy()) return;
    if (shift != 0)
        RunBatchStatistics();
    else
        RunRangeStatistics();
}

// Runs in three stages: the controls are read into the input, the passes run under the hold, and
// only then are the list and its labels rebuilt from the output. The old rows therefore stay in
// place while the passes work.
void frmOmbrast::RunRangeStatistics() {
    if (busy()) return;
    ReadRangeSettings(ControlTexts(), settings_);
    RangeRunInput in;
    in.settings = settings_;
    in.chosen = StatIssueList();
    in.result = model::DashStr2Stake(services_ ? services_->ResultBoxText() : QString());
    in.currentIssue = model::CurrentIssue();
    // The passes give turns to the event loop, in which the window can be destroyed. This guarded
    // pointer is what tells the code after the run whether the members may still be touched.
    QPointer<frmOmbrast> self(this);
    // The first pass keeps pointers into the working set across its turns, the history pass
    // makes past issues current (keeping their records) and both classify by the class tables:
    // all are held until the run ends.
    MediaWorkingSet* ws = services_ ? services_->WorkingSet() : nullptr;
    kit::RunScope run(*this, kit::Reporter::Main(services_), kit::Uses{frd::kRangeRunUses, ws});
    if (!run) return;
    // The pointers are collected only once the hold is granted. Item() counts from 1 while the
    // vector counts from 0: with three media, Item(1) to Item(3) land at positions 0 to 2.
    if (ws) {
        in.workingSet.reserve(size_t(ws->Count()));
        for (int32_t i = 1; i <= ws->Count(); ++i) in.workingSet.push_back(&ws->Item(i));
    }
    RangeRunOutput out;
    run.exec([&] {
        // The class tables follow the switches and the class files at every run.
        in.beforePasses = [this] { LoadClassTables(); };
        // The namespace must be written out: inside the class the bare name finds the member
        // function, which takes no arguments.
        out = ombrast::RunRangeStatistics(in, frd::hooksOf(services_));
        run.setStatus(out.message);
    });
    if (!self) return;
    // The heading is set before the check for rows, so a run that lists nothing can still change
    // it.
    if (out.header9) {
        QStringList headers = mediaModel_->headers();
        headers[ColInWindow] = *out.header9;
        mediaModel_->setHeaders(headers);
    }
    // Without a list to show, the former rows and the four labels stay as they were.
    if (!out.listed) return;
    {
        ui::RedrawLock lock(lvwMedia);
        mediaModel_->clear();
        mediaModel_->beginBatch();
        for (const RangeListRow& r : out.rows) media_->appendRow(r.cells, r.tag);
        mediaModel_->endBatch();
        ui::AutoSizeColumns(lvwMedia);
    }
    // The count is taken from the refilled list and serves both as the total and as the base of
    // the fault share.
    const int32_t n = media_->count();
    media_->labels.total = QString::number(n);
    media_->labels.fault = ShareText(out.faults, n);
    media_->labels.total1 = QString::number(out.advancedCount);
    // With no advanced ranges there is no base for a share, so the plain number is shown instead.
    media_->labels.fault1 = out.advancedCount ? ShareText(out.advancedFaults, out.advancedCount)
                                              : QString::number(out.advancedFaults);
    showLabels();
}

// The plan is made before the file dialog, so settings that cannot be run end with a message and
// no file is asked for. The chosen issues and the plan are fixed here and copied into the input
// later, whatever is clicked in between.
void frmOmbrast::RunBatchStatistics() {
    if (busy()) return;
    ReadRangeSettings(ControlTexts(), settings_);
    const std::vector<int32_t> chosen = StatIssueList();
    const BatchPlan plan = PlanBatchStatistics(settings_, int32_t(chosen.size()), txtRecent->text());
    if (!plan.message.isEmpty()) {
        status(plan.message);
        return;
    }
    LoadClassTables();
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = QStringLiteral("批量统计结果保存为");
    req.fileName = batchPath_;
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    // A cancelled dialog leaves batchPath_ alone, so the next one starts from the path accepted
    // last.
    if (!r.accepted || r.files.isEmpty() || r.files[0].isEmpty()) return;
    batchPath_ = r.files[0];
    QPointer<frmOmbrast> self(this);
    // Every target is judged under its own issue over the records of the issues before it, by
    // the class tables.
    kit::RunScope run(
        *this, kit::Reporter::Main(services_),
        kit::Uses{kit::Shared::CurrentIssue | kit::Shared::IssueTable | kit::Shared::ClassTables});
    if (!run) return;
    run.exec([&] {
        ui::yield();
        ui::yield();
        // The window can be closed during the two turns above; nothing of it may be read after
        // that.
        if (!self) return;
        BatchInput in;
        in.settings = settings_;
        in.chosen = chosen;
        in.plan = plan;
        in.faultOn = chkFault->isChecked();
        in.faultText = txtFault->text();
        in.summaryPath = batchPath_;
        // The filter switch and the offset are read for every target.
        in.reread = [self](RangeSettings& s) {
            // When the window is gone the settings passed in are left unchanged, so the values
            // read last stay in force.
            if (!self) return;
            const RangeControlTexts t = self->ControlTexts();
            s.FilterSwitchOn = t.filterOn;
            s.OffsetOn = t.offsetOn;
            s.OffsetText = t.offset;
        };
        ombrast::RunBatchStatistics(in, frd::hooksOf(services_));
        run.setStatus(QStringLiteral("批量统计完毕。"));
    });
}

void frmOmbrast::cmdExportExp_MouseUp() { exportConditions(ExportKind::Kelvara); }
void frmOmbrast::cmdExportZsm_MouseUp() { exportConditions(ExportKind::SuperMedia); }
void frmOmbrast::cmdExportFlt_MouseUp() { exportConditions(ExportKind::HitMatch); }

// The shared body of the three exports. It writes one file for the normal ranges and, when some
// row carries an advanced range, a second one beside it whose name is derived from the chosen
// path.
void frmOmbrast::exportConditions(ExportKind kind) {
    if (busy()) return;
    if (media_->count() == 0) {
        status(QStringLiteral("媒体列表中没有媒体，无法导出。"));
        return;
    }
    // The kind is used as an index into both the choices below and exportPath_, so the order of
    // ExportKind, of the table and of the path slots must stay the same.
    const int k = int(kind);
    static const frd::ExportChoice choices[3] = {
        {QStringLiteral("导出为Kelvara过滤条件"), QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt"),
         QStringLiteral("txt"), QStringLiteral("Kelvara过滤条件导出完毕。")},
        {QStringLiteral("导出为超级媒体过滤条件"), QStringLiteral("超级媒体(*.zsm)"), QStringLiteral("*.zsm"),
         QStringLiteral("zsm"), QStringLiteral("超级媒体过滤条件导出完毕。")},
        {QStringLiteral("导出为命中场次过滤条件"), QStringLiteral("超级媒体(*.flt)"), QStringLiteral("*.flt"),
         QStringLiteral("flt"), QStringLiteral("命中场次过滤条件导出完毕。")}};
    const frd::ExportChoice& setup = choices[k];
    ui::FileDialogRequest req;
    req.owner = this;
    req.title = setup.title;
    req.filters = {{setup.filterText, setup.filterPattern},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.filterIndex = 0;  // the export's own file type first, every time
    req.fileName = exportPath_[k];
    req.defaultExt = setup.ext;
    req.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
    if (!r.accepted || r.files.isEmpty() || r.files[0].isEmpty()) return;
    const QString path = r.files[0];
    exportPath_[k] = path;
    QPointer<frmOmbrast> self(this);
    ui::yield();
    ui::yield();
    // Another run may have started during the two turns, so the check from the top is repeated.
    if (!self || busy()) return;
    // Both counts are taken after the turns, because the list may have changed since the first
    // check. They are the bases from which the tolerances of the two files are worked out.
    const int32_t n = media_->count();
    const int32_t advanced = AdvancedCount();
    const bool kelvara = kind == ExportKind::Kelvara;
    // Writes one file from one range column of the list. The rows are collected anew at each call,
    // since the two files differ in column and in tolerance line.
    auto write = [&](const QString& file, const QString& tolerance, int column) {
        const std::vector<ConditionRow> rows = ConditionRows(*mediaModel_, column);
        const kit::Reporter progress = kit::Reporter::Main(services_);
        switch (kind) {
            case ExportKind::Kelvara:
                return ExportItemRangeConditions(file, tolerance, rows, progress);
            case ExportKind::SuperMedia:
                return ExportSuperMediaConditions(file, tolerance, rows, progress);
            case ExportKind::HitMatch:
                // Leaves the switch for the return below it, so the lambda ends in a return for
                // every kind.
                break;
        }
        return ExportHitMatchPlan(file, tolerance, rows, progress);
    };
    // No shared data is named here, because the export reads only the window's own list.
    kit::RunScope run(*this, kit::Reporter::Main(services_));
    if (!run) return;
    run.exec([&] {
        // A tolerance beyond a Long ends the export before anything is written.
        for (const int32_t base : {n, advanced}) {
            bool beyondLong = false;
            // Both bases are tested before the first write, so an overflow that only the advanced
            // count causes cannot leave the first file written alone. With the fault switch off
            // the flag stays false and nothing is raised.
            if (chkFault->isChecked()) wsexport::ToleranceValues(txtFault->text(), base, &beyondLong, true);
            if (beyondLong) vb::raise(6);
        }
        // A failed first file does not stop the second. Each failure is added here, and the
        // closing status names them together; the success text appears only when this list is
        // empty.
        QStringList failed;
        const ExportResult first =
            write(path, FaultLine(chkFault->isChecked(), txtFault->text(), n, kelvara), ColRange);
        if (!first.ok) failed << text::fileAndReason(path, first.error);
        if (advanced != 0) {
            const QString adv = AdvancedFileName(path);
            const ExportResult second = write(
                adv, FaultLine(chkFault->isChecked(), txtFault->text(), advanced, kelvara), ColAdvRange);
            if (!second.ok) failed << text::fileAndReason(adv, second.error);
        }
        run.setStatus(failed.isEmpty()
                          ? setup.done
                          : QStringLiteral("文件写入失败：") + failed.join(QStringLiteral("，")));
    });
}

}  // namespace ombrast
