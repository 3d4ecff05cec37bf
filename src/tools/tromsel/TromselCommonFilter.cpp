/*
 * Turns the values of the filter page into a condition and applies it, either media by media for
 * the pipeline or to the working set at once. MakeCommonFilterState fixes the settings for a run,
 * EvalCommonFilter judges one media by them, CommonFilterPass collects the positions that pass,
 * and SortSelectCandidates may reorder and cut those. Candidates are positions, so they hold only
 * while the working set keeps its media and their order.
 */
#include "tools/tromsel/TromselCommonFilter.h"

#include "groups/SortAndTake.h"
#include "model/cQuarnelby.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace tromsel {

filter::cFilter BuildTromselFilter(const CommonFilterValues& v, bool raiseOverflow) {
    return batchfilter::BuildConditions(batchfilter::TromselSchema(), mediafilter::ToConditionRows(v),
                                        raiseOverflow, true);
}

CommonFilterState MakeCommonFilterState(bool chkFilterNormal, bool chkFilterTromsel,
                                        const CommonFilterValues& v, const TromselTypeTable& types) {
    CommonFilterState s;
    if (chkFilterNormal) {
        s.filter = BuildTromselFilter(v);
        // With the box ticked but no usable condition normalOn stays false, and the condition then
        // rejects nothing.
        s.normalOn = s.filter.FilterOK();
    }
    s.tromselOn = chkFilterTromsel;
    s.types = types;
    return s;
}

bool EvalCommonFilter(const model::cQuarnelby& media, const CommonFilterState& s) {
    // Killed media drop out first, even with both switches off.
    if (media.Killed()) return false;
    if (s.normalOn && !s.filter.Eval(media)) return false;
    if (s.tromselOn && !TromselTypeAdmits(s.types, media)) return false;
    return true;
}

TromselCandidates CommonFilterPass(const MediaWorkingSet& ws, const CommonFilterState& s,
                                   const StepContext& ctx) {
    const int32_t n = ws.Count();
    TromselCandidates out;
    ctx.start(n, QStringLiteral("Tromsel排序/过滤"));
    for (int32_t i = 1; i <= n; ++i) {
        if (EvalCommonFilter(ws.Item(i), s)) out.push_back(i);
        ctx.progress(i);
        if (i % 32 == 1) ctx.turn();
    }
    ctx.stop();
    return out;
}

TromselCandidates SortSelectCandidates(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                                       int32_t key, bool descending, int32_t from, int32_t to) {
    if (candidates.empty()) return candidates;
    std::vector<groups::SortMeasure> measures;
    measures.reserve(candidates.size());
    // Measures run parallel to the candidates, so the order that comes back indexes the candidate
    // list and not the working set. Candidates {4, 9, 12} with order {2, 0} give {12, 4}.
    for (int32_t pos : candidates) measures.push_back(groups::MeasureForSort(ws.Item(pos)));
    const std::vector<int32_t> order = groups::SortAndTakeOrder(measures, key, descending, from, to);
    TromselCandidates out;
    out.reserve(order.size());
    for (int32_t k : order) out.push_back(candidates[size_t(k)]);
    return out;
}

mediafilter::FilterRunResult RunTromselFilter(MediaWorkingSet& ws, MainServices& services,
                                              const filter::cFilter& condition, bool& busy,
                                              const QString& holder, const std::function<void()>& yield) {
    return mediafilter::RunWorkingSetFilter(ws, services, condition, {}, busy, holder, yield, QString());
}

void RunKilledCommand(MainServices& services, KilledCommand command) {
    MediaWorkingSet* ws = services.WorkingSet();
    switch (command) {
        case KilledCommand::Delete:
            // Both removals need a set and do nothing without one; Restore goes through the
            // services and does not use ws.
            if (ws) ws->MediaClearKilled();
            break;
        case KilledCommand::DelRev:
            if (ws) ws->MediaClearUnKilled();
            break;
        case KilledCommand::Restore:
            services.MediaRestore();
            break;
    }
}

}  // namespace tromsel
