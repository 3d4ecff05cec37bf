#pragma once
// An issue's results as outcomes or choice ranks (GetIssueArraysA) and back
// (GetIssueArraysB), for an issue given by its number. The issue's record is loaded when it
// was never loaded; the current issue is the same after the call as before it.
#include <cstdint>
#include <vector>

namespace formats {

// IssueResultArray (model/IssueChoiceArrays.h) of the listed issue's record in mode 0..3.
// Empty for an issue that is not listed, a record without 14 results, or another mode.
std::vector<int32_t> GetIssueArraysA(int32_t issue, int32_t mode);

// IssueItemsToResults of the listed issue's record: 14 items back to results in mode 0..3.
// Empty when the items are not 14 (nothing is loaded then), for an issue that is not listed,
// or another mode.
std::vector<int32_t> GetIssueArraysB(const std::vector<int32_t>& items, int32_t issue, int32_t mode);

}  // namespace formats
