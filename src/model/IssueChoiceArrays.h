#pragma once
// An issue's results as outcomes or as choice ranks, in match order or in the issue's
// choice order; comparing two result arrays match by match; a media from a result array.
//
// Result arrays hold 14 entries; 0, 1, 2 are the outcomes "3", "1", "0" (or choice ranks),
// 3 marks an open match. An empty vector is the empty result.
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"

namespace model {

// The record's results converted by mode (the record must be derived, see IssueArrays.h):
//   0 the results as they are;
//   1 the choice rank of each match's result (3 for an open match);
//   2 the results in the order of ChoiceOrder: entry i is the result of match ChoiceOrder[i];
//   3 as 2, as choice ranks of those matches (3 for an open match).
// Empty for another mode, for a record without 14 results, or when the mode needs choice
// ranks or the choice order and the record lacks them.
std::vector<int32_t> IssueResultArray(const IssueRecord& record, int32_t mode);

// The inverse of IssueResultArray for the same record and mode: 14 items back to results.
//   0 a copy; 1 item i is a choice rank of match i; 2 item i belongs to match ChoiceOrder[i];
//   3 as 2, items being choice ranks. A rank outside 0..2 gives 3 (open).
// Empty when the items are not 14, for another mode, or when the record lacks what the
// mode needs.
std::vector<int32_t> IssueItemsToResults(const IssueRecord& record, const std::vector<int32_t>& items,
                                         int32_t mode);

// Compares two 14-entry result arrays. Where a and b agree: same = the result, differing 3,
// mixed = the result. Where they differ: same 3, differing = 3 - a - b (the third result)
// or 3 when that lies outside 0..3, mixed = differing. False, outputs untouched, when
// either array does not hold 14 entries.
bool SplitSameDiff(const std::vector<int32_t>& a, const std::vector<int32_t>& b,
                   std::vector<int32_t>& differing, std::vector<int32_t>& same, std::vector<int32_t>& mixed);

// A new media whose 14 items admit the one result of each entry (mask 1, 2, 4 for 0, 1, 2;
// mask 0 for any other value). A media with its default (no) items when the array does not
// hold 14 entries.
cQuarnelby MediaFromItems(const std::vector<int32_t>& items);

}  // namespace model
