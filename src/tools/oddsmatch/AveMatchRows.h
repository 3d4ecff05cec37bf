#pragma once
// What the average matching window does to its rows besides the calculation: the three
// batch clears of 清 空 and the sort of 升序↑ / 降序↓. No widgets.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "stats/MatchKernel.h"

namespace oddsmatch {

// 清 空: every GroupRange element, SuperRange, AveRange and AveAdjRange empty, GroupMin ..
// AveMax 0.
void ClearAveMatchInputs(std::vector<stats::AveMatchRow>& rows);
// Shift+清 空: GroupMin, GroupMax, AllMin, AllMax, AveMin, AveMax 0.
void ClearAveMatchRanges(std::vector<stats::AveMatchRow>& rows);
// Ctrl+清 空: as ClearAveMatchInputs, AveAdjRange kept.
void ClearAveMatchKeepAdj(std::vector<stats::AveMatchRow>& rows);

// The sort key of type 0: FirstChoices·15^11 + SecondChoices·15^10 + LastChoices·15^9 and
// SingleMatch 0, 1, 2, 4, 5, 6, 8, 9, 10 weighted 15^8 down to 1, computed exactly (a single
// line the row lacks counts 0).
__int128 AveSortKey(const stats::AveMatchRow& r);

// Reorders the rows ascending (or descending) by key type 0 (AveSortKey), 1 (RowNo), 2
// (GroupMax - GroupMin; a row with GroupMin + GroupMax = 0 first gets both from GroupSumHits
// when that is valid) or 3 (AllMax - AllMin, likewise from MinMaxHits). Rows of equal keys
// keep their ascending ranking. Nothing (false) with no rows, a first row with fewer than 7
// single lines, or another type; else `status` gets "匹配结果排序 ..." before and
// "匹配结果排序完毕。" after.
bool SortAveMatchTable(std::vector<stats::AveMatchRow>& rows, bool descending, int keyType,
                       const std::function<void(const QString&)>& status = {});

}  // namespace oddsmatch
