#pragma once
// Conversions of one match's three odds (results "3", "1", "0"): probabilities,
// choice order and tied ranks; and a whole odds table to probabilities.
#include <array>
#include <cstdint>
#include <optional>

#include "model/IssueRecord.h"

namespace model {

// Probabilities of "3", "1", "0" from three decimal odds a, b, c: with s = ab + ac + bc
// and r = abc / s (the payout ratio), (r/a, 1 - r/a - r/c, r/c). Nothing when s is 0 or r
// lies outside 0.5..1.5 (the three numbers are not decimal odds). Single precision.
std::optional<std::array<float, 3>> OddsTriple2Prob(float a, float b, float c);

// Entries 0..2: the rank (0 lowest) of a, b and c; entries 3..5: the indices 0..2 of the
// values in ascending order (first choice first). Equal values keep argument order
// ("3" before "1" before "0"). All six entries are 0 when a value is not a number.
std::array<int32_t, 6> OddsOrder(float a, float b, float c);

// For each value, how many of the other two are strictly lower (equal values share a rank).
std::array<int32_t, 3> RankTriple(float a, float b, float c);

// Probabilities of a whole odds table; a match whose odds are not decimal odds gets 0, 0, 0.
// The empty table for an empty odds table.
SingleTable OddsTable2Prob(const SingleTable& odds);

}  // namespace model
