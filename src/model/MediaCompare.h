#pragma once
// Range tables behind cQuarnelby::XClass. Both start empty; the match-range statistics window
// fills them from its class lists before it asks media for their class codes. Rows are
// (lower bound, upper bound), both inclusive.
#include <cstdint>
#include <utility>
#include <vector>

#include "model/cQuarnelby.h"

namespace model {

// Bet-count classes.
extern std::vector<std::pair<int32_t, int32_t>> AmountClassTable;
// Expectation classes.
extern std::vector<std::pair<float, float>> ExpectClassTable;

}  // namespace model
