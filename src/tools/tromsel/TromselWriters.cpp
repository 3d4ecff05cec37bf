/*
 * Turns candidate positions into plan records and hands them to the file writers of the groups
 * namespace. The three Write functions share one pattern: an empty candidate list returns a
 * default result without calling a writer, otherwise PlanMediaOf builds the records and the result
 * of the shared writer is passed back. WriteTromselZsm alone also works out the line form and the
 * head lines from its parameters.
 */
#include "tools/tromsel/TromselWriters.h"

#include "model/cQuarnelby.h"
#include "workset/MediaWorkingSet.h"

namespace tromsel {

std::vector<groups::PlanMedia> PlanMediaOf(const MediaWorkingSet& ws, const TromselCandidates& candidates) {
    std::vector<groups::PlanMedia> out;
    out.reserve(candidates.size());
    // The positions must still fit this working set, since each one is looked up only now; the
    // output keeps their order and any repeats.
    for (int32_t pos : candidates) {
        const model::cQuarnelby& m = ws.Item(pos);
        groups::PlanMedia p;
        p.author = m.Author();
        p.compact = m.GetString(1);
        p.source = m.Source();
        p.combo = m.Combo();
        p.expect = m.Expect();
        out.push_back(std::move(p));
    }
    return out;
}

groups::PlanWrite WriteTromselZsm(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                                  const QString& path, bool plainMode, const ZsmParams& params) {
    if (candidates.empty()) return {};
    const QString r0 = params.para[0].trimmed(), r1 = params.para[1].trimmed();
    // With " 8-10 " and "7-10" the range text becomes "8-10|7-10". A blank in either box turns
    // super lines off and also empties both heads.
    const bool super = params.on && !r0.isEmpty() && !r1.isEmpty();
    const QString headE = super ? params.para[2].trimmed() : QString();
    const QString headS = super ? params.para[3].trimmed() : QString();
    // plainMode changes only the form of the media lines; headE and headS are still passed on when
    // super is true.
    const groups::ZsmLines lines = plainMode || !super ? groups::ZsmLines::Source : groups::ZsmLines::Super;
    return groups::WriteSuperMediaFile(path, PlanMediaOf(ws, candidates), lines, r0 + QChar('|') + r1, headE,
                                       headS);
}

groups::PlanWrite WriteTromselZcp(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                                  const QString& tolerance, const QString& base, const QString& super,
                                  const QString& path, const std::function<void()>& yield) {
    if (candidates.empty()) return {};
    return groups::WriteComparisonPlanFile(path, PlanMediaOf(ws, candidates), tolerance, base, super, yield);
}

groups::PlanWrite WriteAveZcp(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                              const groups::AveRange& range, int decimals, const QString& path,
                              const std::function<void()>& yield) {
    if (candidates.empty()) return {};
    return groups::WriteAverageHitPlanFile(path, PlanMediaOf(ws, candidates), range, decimals, yield);
}

}  // namespace tromsel
