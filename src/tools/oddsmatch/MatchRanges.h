#pragma once
// The condition ranges of the combined matching window and the order of its rows.
//
// From a row's single-bet table ranges (groups of five tables; groups A and B feed the
// difference range, groups C and up the raw range) the calculation derives the raw (原始)
// and difference (差值) hit ranges, and from one of them, widened by the user's margins and
// cut by the user's limits, the super-media (超媒) hit condition and the average (平均)
// condition. The four boxes are read with util::GetDecimalRange; hit-range texts with
// util::GetHitsRange.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "stats/MatchKernel.h"

namespace oddsmatch {

// The raw range: with three groups or more, the sums over the groups from the third on of
// each group's lowest and highest table value. False (outputs unchanged) with fewer groups.
bool RawHitsRange(const stats::MatchRecord& r, int32_t& min, int32_t& max);
// The difference range: with ten tables or more, the lowest (from 14) and the highest (from
// 0) value of the first ten tables. False (outputs unchanged) with fewer.
bool DiffHitsRange(const stats::MatchRecord& r, int32_t& min, int32_t& max);

// The texts of the window's four range boxes.
struct ConditionBoxes {
    QString HitMinus = QStringLiteral("-1,+2");
    QString HitLimit = QStringLiteral("1,14");
    QString AveMinus = QStringLiteral("-1.3,+0.9");
    QString AveLimit = QStringLiteral("1.5,12.8");
};

// A Single in its shortest decimal form (up to 7 significant digits, no trailing zeros).
QString ShortDecimal(float v);

// Recomputes RawMin, RawMax, DiffMin, DiffMax, SuperCond and AveCond of every row. A box that
// cannot be read takes its fallback (margins 0,0; limits 0,14). A row without a raw range
// keeps empty conditions. Based on the difference range when fromDifference is set, else on
// the raw range. A failure (a value beyond a Long) ends the calculation; rows not yet
// reached keep their values, and the result is false.
bool CalcConditionRanges(std::vector<stats::MatchRecord>& rows, const ConditionBoxes& boxes,
                         bool fromDifference);

// Puts the rows in ascending order by `less` over their positions (rows keep their order
// among equals), or, with descending, in the reverse of that ranking. The records move whole.
void OrderMatchRows(std::vector<stats::MatchRecord>& rows, const std::function<bool(size_t, size_t)>& less,
                    bool descending);

// The conditions typed for the rows of the last table go over to a new run's rows of the
// same shape: when both tables hold the same number of rows (at least one) and their first
// rows the same number of group conditions, every row position takes from the old row at
// that position each group condition present in both, SuperCond, AveCond and, with
// withAveExtra (the average window), AveExtraCond. Otherwise nothing changes. Returns
// whether the conditions went over.
bool CarryOverConditions(std::vector<stats::MatchRecord>& now, const std::vector<stats::MatchRecord>& kept,
                         bool withAveExtra);

// The sort keys: 0 the composite odds-choice key (first, second, third choice counts, then
// head-line values 0, 1, 2, 4, 5, 6, 8, 9, 10, weights 15^11 down to 1, held as a Single;
// entries a row lacks count 0), 1 SerialNo, 2 width of the raw range, 3 width of the
// difference range (keys 2 and 3 first compute and store a missing range).
// Reorders the rows ascending by key (descending: the ascending ranking reversed); equal keys
// keep their order in the ascending ranking. Nothing (and false) with no rows, when the first
// row has fewer than 7 head-line values, or for another key. `status` gets
// "匹配结果排序 ..." before and "匹配结果排序完毕。" after.
bool SortMatchRows(std::vector<stats::MatchRecord>& rows, bool descending, int key,
                   const std::function<void(const QString&)>& status = {});

}  // namespace oddsmatch
