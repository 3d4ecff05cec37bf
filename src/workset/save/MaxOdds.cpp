/*
 * Ranks the matches of one issue by the largest of their three odds, letting an index sorter do
 * the ordering and reading the match numbers back from it.
 */
#include "workset/save/MaxOdds.h"

#include <algorithm>

#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "util/cArraySort.h"

namespace wssave {

std::vector<int32_t> MatchesByMaxOdds(int32_t issueIndex) {
    const model::IssueRecord* rec = model::RecordAt(issueIndex);
    if (!rec || rec->Odds.Matches() < model::kMatches) return {};
    const model::SingleTable& o = rec->Odds;
    cArraySort sorter;
    // Each match by its largest odds.
    for (int g = 0; g < model::kMatches; ++g) sorter.Add(std::max({o(0, g), o(1, g), o(2, g)}));
    std::vector<int32_t> out(static_cast<size_t>(model::kMatches));
    // The sorter counts positions from 1, the vector from 0.
    for (int j = 0; j < model::kMatches; ++j) out[size_t(j)] = sorter.ItemIdx(j + 1);
    return out;
}

}  // namespace wssave
