// The working-set statistics runs over the working set and their operations.
#include "tools/hitstats/HitStatsOps.h"

#include <QFileInfo>

#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "stats/HitsCheck.h"
#include "stats/HitsPatternMatch.h"
#include "stats/HitsSameMatch.h"
#include "tools/hitstats/frmDist.h"
#include "tools/hitstats/frmMediaMatch.h"
#include "tools/hitstats/frmSimuHits.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"

namespace hitstats {

namespace hitstatsops_detail {

// Progress and message-loop turns of one run through the services and the working set.
stats::RunProgress runProgress(MediaWorkingSet& ws, MainServices* services) {
    // Both callbacks are optional: without services no progress goes out, and without ws.Yield the
    // run has no yield set. The progress callback captures the raw services pointer, so services
    // must outlive the returned object.
    stats::RunProgress run;
    if (services) run.progress = [services](int32_t i) { services->SetProgress(i); };
    if (ws.Yield) run.yield = ws.Yield;
    return run;
}

void panel(MainServices* services, const QString& text) {
    if (services) services->SetPanelText(text);
}

// Holds what one run uses across its turns (always the working set), named by the run's
// command; says why not when another run or an import holds some of it.
class RunHold {
public:
    // Construction is the attempt to take the hold. The working set is added to whatever `more`
    // names, so callers pass just their extra tables. A refusal puts its text on the panel at
    // once, which is why callers simply return when the guard tests false.
    RunHold(MediaWorkingSet& ws, MainServices* services, const QString& holder,
            kit::Shared more = kit::Shared::None)
        : hold_(kit::Uses{kit::Shared::WorkingSet | more, &ws}, holder) {
        if (!hold_) panel(services, hold_.refusal());
    }
    explicit operator bool() const { return bool(hold_); }

private:
    kit::Hold hold_;
};

// The file the export proposes while the program runs.
QString& lastExportFile() {
    // One string for the whole process, handed out by reference: MediaPatternExport assigns
    // through it and ResetPatternExportMemory clears it.
    static QString f;
    return f;
}

}  // namespace hitstatsops_detail

using hitstatsops_detail::panel;
using hitstatsops_detail::runProgress;

HitStatsHooks ModalHitStatsDialogs(const HitStatsHooks& given) {
    // Works on a copy, so dialog members that the caller set stay as given. The other two hooks,
    // showBasicDistribution and autoSizeColumns, get no default and may stay empty; their callers
    // test them first.
    HitStatsHooks h = given;
    if (!h.showDist)
        h.showDist = [](QWidget* owner, MainServices* services) {
            frmDist d(services, owner);
            d.exec();
        };
    if (!h.showSimuHits)
        h.showSimuHits = [](QWidget* owner, const QString& resultText) {
            frmSimuHits d(resultText, owner);
            d.exec();
        };
    if (!h.showMediaMatch)
        h.showMediaMatch = [](QWidget* owner, const QString& selectedCombo) {
            // exec() returns once the dialog is closed, and MediaPatternMatch depends on that: it
            // reads the chosen pattern from stats right after this hook. The combo is captured by
            // value, so the dialog's "√" button gives the text as it was on opening.
            frmMediaMatch d([selectedCombo] { return selectedCombo; }, owner);
            d.exec();
        };
    return h;
}

bool MediaHitsCheck(MediaWorkingSet& ws, MainServices* services, QWidget* owner, const HitStatsHooks& hooks) {
    // An empty set counts as success, but no dialog opens and the panel text stays as it is.
    if (ws.isEmpty()) return true;
    const model::IssueRecord* r = model::CurrentRecord();
    if (!r || !stats::IsFullResult(r->Results)) {
        panel(services, QStringLiteral("尚未更新或输入开奖号码。"));
        return false;
    }
    {
        // The result is the current issue's: the issue stays the user's until the cells show.
        const hitstatsops_detail::RunHold guard(ws, services, QStringLiteral("媒体对奖"),
                                                kit::Shared::CurrentIssue);
        if (!guard) return false;
        // The result is copied out of the record, and the run works on that copy.
        const std::vector<int32_t> result = r->Results;
        if (services) services->StartProgress(ws.Count(), true, QStringLiteral("媒体对奖"));
        const std::vector<int16_t> hits =
            stats::RunHitsCheck(ws.MediaRefs(), result, ws.MediaStakes(), runProgress(ws, services));
        ws.SetHitsCells(hits);
        if (services) services->StopProgress();
    }
    panel(services, QStringLiteral("媒体对奖完毕。"));
    // The block above has ended the guard's life by now, so the working set and the current issue
    // are not held while a modal dialog waits for the user.
    if (hooks.showDist) hooks.showDist(owner, services);
    return true;
}

bool StoreMediaDistribution(MediaWorkingSet& ws, MainServices* services,
                            const std::vector<int32_t>& selectedRows) {
    if (ws.isEmpty()) {
        // An empty set also clears the stored shares, so those of an earlier set do not linger. A
        // refused hold below returns without touching them.
        model::StakeDistribution = model::OutcomeShares();
        return false;
    }
    // The distribution is the table of the third expectation basis: no run that measures under
    // the current issue starts in one of its turns.
    const hitstatsops_detail::RunHold guard(ws, services, QStringLiteral("注码分布"), kit::Shared::CurrentIssue);
    if (!guard) return false;
    if (services) services->StartProgress(ws.Count(), true, QStringLiteral("注码分布统计"));
    // The assignment happens when the whole run has returned; during its turns
    // model::StakeDistribution still shows the earlier value.
    model::StakeDistribution =
        stats::MediaDistribute(ws.MediaRefs(), selectedRows, runProgress(ws, services));
    if (services) services->StopProgress();
    return !model::StakeDistribution.isEmpty();
}

int32_t MediaSameMatches(MediaWorkingSet& ws, MainServices* services, const HitStatsHooks& hooks) {
    // A comparison needs two media. With fewer, the function returns before the column is added,
    // so the list keeps its layout.
    if (ws.Count() < 2) return 0;
    {
        // Held before anything changes: a set that another run holds keeps its columns.
        const hitstatsops_detail::RunHold guard(ws, services, QStringLiteral("媒体相同场次"));
        if (!guard) return 0;
        ws.AddSameColumn();
        if (services) services->StartProgress(ws.Count(), true, QStringLiteral("媒体相同场次"));
        ws.SetSameCells(stats::SameMatchCounts(ws.MediaRefs(), runProgress(ws, services)));
    }
    // Runs after the cells are written because the widths are fitted to their contents. The guard
    // is gone by then, but the progress display stays on until the columns are done.
    if (hooks.autoSizeColumns) hooks.autoSizeColumns();
    if (services) services->StopProgress();
    panel(services, QStringLiteral("媒体相同场次计算并显示完毕。"));
    return ws.Count();
}

int32_t MediaSimuHits(MediaWorkingSet& ws, MainServices* services, QWidget* owner,
                      const std::vector<int32_t>& selectedRows, const HitStatsHooks& hooks) {
    if (ws.Count() < 2) {
        panel(services, QStringLiteral("尚未采集或导入媒体数据，或媒体数据不足2条。"));
        return -1;
    }
    // Unlike MediaHitsCheck, this takes the result from the result box and not from the current
    // record. It is parsed into a local before the run, so the hold below needs the working set
    // alone.
    const QString resultText = services ? services->ResultBoxText() : QString();
    const std::optional<model::Stake> stake = model::Str2Stake(resultText);
    if (!stake) {
        panel(services, QStringLiteral("尚未更新或输入开奖号码。"));
        return -1;
    }
    int32_t found = -1;
    {
        const hitstatsops_detail::RunHold guard(ws, services, QStringLiteral("同对同错"));
        if (!guard) return -1;
        int32_t sel = 0;
        // Counts just the rows inside 1..Count(), for the length of the progress display; the run
        // itself gets selectedRows unfiltered. With 10 media, rows {0, 3, 5} give sel = 2 and a
        // length of 2, while rows {3} give sel = 1 and the length falls back to all 10.
        for (int32_t row : selectedRows)
            if (row >= 1 && row <= ws.Count()) ++sel;
        if (services) services->StartProgress(sel > 1 ? sel : ws.Count(), true, QStringLiteral("媒体对奖"));
        found =
            stats::RunSimuHits(ws.MediaRefs(), selectedRows,
                               std::vector<int32_t>(stake->begin(), stake->end()), runProgress(ws, services));
        if (services) services->StopProgress();
    }
    // The dialog opens for a positive count alone and after the hold has ended. A count of 0 is
    // still a completed run, distinct from the -1 of the early returns.
    if (found > 0) {
        panel(services, QStringLiteral("媒体同对同错统计完毕。"));
        if (hooks.showSimuHits) hooks.showSimuHits(owner, resultText);
    } else {
        panel(services, QStringLiteral("统计完毕，未找到同对/同错场次。"));
    }
    return found;
}

int32_t MediaPatternMatch(MediaWorkingSet& ws, MainServices* services, QWidget* owner,
                          const HitStatsHooks& hooks) {
    if (ws.isEmpty()) return 0;
    // The dialog hands its choice over through stats::MatchPattern, MatchPatternType and
    // MatchPatternCtn, and it runs before the hold is taken. Without this hook the run uses the
    // pattern already stored there.
    if (hooks.showMediaMatch) hooks.showMediaMatch(owner, ws.CurrentMediaCombo());
    // A cancelled frmMediaMatch resets the pattern, so this test is also what ends the command
    // after a cancel.
    if (!stats::HasUsablePattern()) return 0;
    const std::vector<uint8_t> items = stats::MatchPattern->Items();
    int32_t written = 0;
    {
        const hitstatsops_detail::RunHold guard(ws, services, QStringLiteral("媒体复式匹配"),
                                                kit::Shared::MatchTables);
        if (!guard) return 0;
        if (services) services->StartProgress(ws.Count(), true, QStringLiteral("媒体匹配"));
        const std::vector<int32_t> results =
            stats::PatternMatchResults(ws.MediaRefs(), items, stats::MatchPatternType, stats::MatchPatternCtn,
                                       runProgress(ws, services));
        ws.SetHitsCells(results);
        // Negative results are passed to SetHitsCells like the others but are not counted: {3, -1,
        // 0} gives 2.
        for (int32_t r : results)
            if (r >= 0) ++written;
        if (services) services->StopProgress();
    }
    panel(services, QStringLiteral("媒体匹配完毕，匹配结果显示在实中栏内。"));
    return written;
}

int32_t MediaPatternExport(MediaWorkingSet& ws, MainServices* services, QWidget* owner) {
    if (ws.isEmpty()) return 0;
    if (!stats::HasUsablePattern()) {
        panel(services, QStringLiteral("尚未进行媒体复式匹配，没有可导出的匹配结果。"));
        return 0;
    }
    ui::FileDialogRequest req;
    req.owner = owner;
    req.title = QStringLiteral("导出媒体匹配结果");
    req.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                   {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    req.filterIndex = 0;
    req.defaultExt = QStringLiteral("txt");
    req.overwritePrompt = true;
    QString& last = hitstatsops_detail::lastExportFile();
    // The remembered path is proposed just while a file still exists there; after a deletion or a
    // move the dialog opens without a proposed name.
    if (!last.isEmpty() && QFileInfo(last).isFile()) req.fileName = last;
    const ui::FileDialogResult picked = ui::dialogs().getSaveFileName(req);
    if (!picked.accepted || picked.files.isEmpty() || picked.files.first().isEmpty()) return 0;
    const QString path = picked.files.first();
    // Remembered as soon as it is picked, so a refused hold or a failed write below does not lose
    // the user's choice.
    last = path;

    // The export reads the pattern across its turns.
    const hitstatsops_detail::RunHold guard(ws, services, QStringLiteral("媒体复式匹配"),
                                            kit::Shared::MatchTables);
    if (!guard) return 0;
    if (services) services->StartProgress(ws.Count(), true, QStringLiteral("导出媒体匹配结果"));
    const stats::MediaRefs media = ws.MediaRefs();
    const QString text = stats::PatternExportText(media, *stats::MatchPattern, stats::MatchPatternType,
                                                  stats::MatchPatternCtn, runProgress(ws, services));
    QString why;
    // The guard has no inner block here and lasts to the end of the function, covering the write
    // as well as the building of the text.
    const bool ok = text::writeTextAtomic(path, text, &why);
    if (services) services->StopProgress();
    if (!ok) {
        panel(services, text::failedWriteText(QStringLiteral("媒体匹配结果导出失败。"), path, why));
        return -1;
    }
    panel(services, QStringLiteral("媒体匹配结果导出完毕。"));
    // Three of the text's line ends do not belong to media lines, so a text with 13 of them gives
    // 10.
    return int32_t(text.count(QStringLiteral("\r\n"))) - 3;
}

void ResetPatternExportMemory() { hitstatsops_detail::lastExportFile().clear(); }

std::vector<HitStatsOperation> HitStatsOperations(const workset::WorksetContext& context,
                                                  const HitStatsHooks& hooks) {
    using Result = std::pair<int32_t, bool>;
    using Body = std::function<Result(MediaWorkingSet&, MainServices*, QWidget*)>;
    std::vector<HitStatsOperation> ops;
    auto add = [&](const char* name, Body body) {
        // The stored function holds copies of context and body, because it runs long after this
        // function has returned. `add` itself may capture by reference, as it is used in this
        // function alone. The two integer arguments of the dispatch are ignored.
        ops.push_back({QString::fromLatin1(name), [context, body](int32_t, int32_t) -> Result {
                           // The working set, services and owner are looked up anew at each run,
                           // not when the list is built. Without a working set no body runs, not
                           // even that of "ShowDistributionInBasic", which does not use it.
                           MediaWorkingSet* ws = context.workingSet ? context.workingSet() : nullptr;
                           if (!ws) return {0, false};
                           MainServices* services = context.services ? context.services() : nullptr;
                           QWidget* owner = context.owner ? context.owner() : nullptr;
                           return body(*ws, services, owner);
                       }});
    };
    // Reads the selection when an operation runs; no selectedRows callback means an empty
    // selection.
    auto selected = [context] {
        return context.selectedRows ? context.selectedRows() : std::vector<int32_t>{};
    };
    add("MediaHitsCheck", [hooks](MediaWorkingSet& ws, MainServices* s, QWidget* owner) -> Result {
        const bool ok = MediaHitsCheck(ws, s, owner, hooks);
        return {ok ? ws.Count() : 0, ok};
    });
    add("MediaDistribute", [selected](MediaWorkingSet& ws, MainServices* s, QWidget*) -> Result {
        const bool ok = StoreMediaDistribution(ws, s, selected());
        return {ok ? 1 : 0, ok};
    });
    add("ShowDistributionInBasic", [hooks](MediaWorkingSet&, MainServices*, QWidget*) -> Result {
        if (hooks.showBasicDistribution) hooks.showBasicDistribution();
        return {0, true};
    });
    add("ShowSameMatches", [hooks](MediaWorkingSet& ws, MainServices* s, QWidget*) -> Result {
        return {MediaSameMatches(ws, s, hooks), true};
    });
    add("SameRightWrongStat",
        [hooks, selected](MediaWorkingSet& ws, MainServices* s, QWidget* owner) -> Result {
            const int32_t n = MediaSimuHits(ws, s, owner, selected(), hooks);
            // Splits the -1 of a run that could not start into a count of 0 and false; a run that
            // found nothing gives 0 and true.
            return {std::max(n, 0), n >= 0};
        });
    add("RunMediaMatch", [hooks](MediaWorkingSet& ws, MainServices* s, QWidget* owner) -> Result {
        return {MediaPatternMatch(ws, s, owner, hooks), true};
    });
    add("ExportMediaMatch", [](MediaWorkingSet& ws, MainServices* s, QWidget* owner) -> Result {
        const int32_t n = MediaPatternExport(ws, s, owner);
        return {std::max(n, 0), n >= 0};
    });
    return ops;
}

}  // namespace hitstats
