#pragma once
// The matches of an issue ordered by their longest odds.
#include <cstdint>
#include <vector>

namespace wssave {

// Element j is the match number (1..14) with the (j+1)-th smallest largest odds of the three
// results; equal values keep the index sort's order. Empty (the unusable result) when the
// position lies outside the issue table or its odds table does not cover 14 matches.
std::vector<int32_t> MatchesByMaxOdds(int32_t issueIndex);

}  // namespace wssave
