#pragma once
// The two grouping steps of the Tromsel pipeline and what they use.
//
// Tromsel processing (TromselStep) keeps the single largest group of candidates with the
// same picks on the Tromsel matches. Special processing (SpecialStep) groups the candidates
// by their picks on the special matches and keeps, in each group, the media that agree
// pairwise on enough of the other matches. Both read the media of the working set by
// position, change nothing there, and return a new candidate list.
//
// Grouping pass (both steps): candidates in list order; a media's group is the text
// cQuarnelby::TromselNewKey(matches) (equal picks on the listed matches); groups keep the
// order in which their keys were first met. Whenever a group grows strictly past the
// largest-group record, the record becomes (its size, its key), so of equal groups the one
// that reached the size first stays. Progress: one unit per candidate, a turn of the
// message loop at candidates 2, 34, 66 ... (i mod 32 = 1, 0-based).
#include <array>
#include <cstdint>

#include "tools/tromsel/TromselCandidates.h"

class MediaWorkingSet;

namespace tromsel {

// The numbers 0..13 that do not occur in `list`, ascending; entries outside 0..13 and
// repeats are ignored; empty when the list covers all 14 matches.
MatchList ComplementMatches(const MatchList& list);

// The checked boxes (0..13) of 14 switches, ascending; empty when none is checked.
MatchList CheckedMatches(const std::array<bool, 14>& boxes);

// Tromsel processing: the largest group of the grouping pass over `matches`, in candidate
// order, cut to its first `maximum` positions when 0 < maximum < its size; empty when the
// candidates are empty or the group is smaller than `minimum`.
TromselCandidates TromselStep(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                              const MatchList& matches, int32_t minimum, int32_t maximum,
                              LargestGroup& record, const StepContext& ctx);

// Special processing: n = same - (number of special matches); for each group of the grouping
// pass over `matches` (first-met order) the agreeing media of SelectAgreeingMedia over the
// other matches; a pick of at least `minimum` media adds its first min(size, maximum)
// positions (a maximum of 0 or less adds nothing). Progress of the second pass: one unit and
// one turn of the message loop per group, caption "特殊处理".
TromselCandidates SpecialStep(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                              const MatchList& matches, int32_t same, int32_t minimum, int32_t maximum,
                              LargestGroup& record, const StepContext& ctx);

// The agreeing media of one group over `matches`: the modal pick of each listed match (the
// mask value that first reached the top count), each member's score (listed matches on its
// modal pick), the members by descending score (the ascending index order of a cArraySort
// read backwards, so equal scores come in reverse of that order), then a greedy pick: a
// member is picked when it agrees with every media picked before on at least n listed
// matches. Empty for an empty group or match list.
TromselCandidates SelectAgreeingMedia(const MediaWorkingSet& ws, const TromselCandidates& group,
                                      const MatchList& matches, int32_t n);

}  // namespace tromsel
