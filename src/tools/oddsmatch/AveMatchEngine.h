#pragma once
// The average matching window's calculations over its rows (stats::AveMatchTable(), one
// stats::AveMatchRow per media of the run): the three reducers over a row's per-file
// numbers, the calculation of the 计 算 button (CalcAveRanges), which derives the ranges
// 超媒, 平均 and 平均加减 of every row under the window's six limit boxes, the averages'
// number form and the tab-separated line of a row that the text exports write. No widgets.
//
// Shape of a row (taken from the row's own arrays; see MatchRowText.h):
//   S  single lines of the first extended table: SingleMatch().size()
//   N  bet files: TableCount (SetHits()[0] and [1]); file j has SetHits()[0][j]..[1][j] and
//      the four averages SetAve()[0..3][j]
//   G  groups of five bet files: N / 5 (the files after the last whole group join no group)
//
// Averages are shown and written with `precision` decimals (model::MatchPrecision).
#include <QString>
#include <cstdint>
#include <vector>

#include "stats/MatchKernel.h"

namespace oddsmatch {

// F(x): the average with `precision` decimals, a leading zero and digit groups (1.95, 8.40).
QString AveText(float x, int32_t precision);

// The lowest SetHits()[0] (from 14) and the highest SetHits()[1] (from 0) over all files.
// False without files.
bool MinMaxHits(const stats::AveMatchRow& r, int32_t& lMin, int32_t& lMax);
// Over the whole groups: the sum of each group's lowest SetHits()[0] and the sum of each
// group's highest SetHits()[1]. False without a whole group, or when a sum does not fit a
// Long (numbers of a foreign file); the outputs are then unchanged.
bool GroupSumHits(const stats::AveMatchRow& r, int32_t& lMin, int32_t& lMax);
// The lowest of all SetAve()[0] and [2] and the highest of all SetAve()[1] and [3]. False
// without files or when the lowest comes out above the highest.
bool MinMaxAve(const stats::AveMatchRow& r, float& sngMin, float& sngMax);

// The texts of the six limit boxes (design texts as defaults).
struct AveLimitBoxes {
    QString HitMinus = QStringLiteral("-1,+2");       // 匹配范围加减
    QString HitLimit = QStringLiteral("1,14");        // its 不超过
    QString AveMinus = QStringLiteral("-1.3,+0.9");   // 平均命中加减
    QString AveLimit = QStringLiteral("1.5,12.8");    // its 不超过
    QString AveAdjust = QStringLiteral("-1.3,+0.9");  // 平均差值加减
    QString AveLimitA = QStringLiteral("1.5,12.8");   // its 不超过
};

// The calculation of every row (the caller stores the grid's edits of the shown row first).
// Each box is read with util::GetDecimalRange; a box that is no range takes its default: the
// margins 0,0, the limits 0,14. Per row:
//   AllMin..AllMax from MinMaxHits, GroupMin..GroupMax from GroupSumHits (0 when not valid);
//   with GroupSumHits valid, from the base (GroupMin, GroupMax) without a modifier or
//   (AllMin, AllMax) with any (`shift` != 0):
//     SuperRange  base + 匹配范围加减, each end rounded to a Long (halves to even), then held
//                 within its 不超过 (the limit rounded the same way): "lo-hi";
//     AveRange    base + 平均命中加减 as Singles, held within its 不超过, shortest decimals;
//   else both empty;
//   with MinMaxAve valid: AveMin, AveMax its bounds and AveAdjRange = F(AveMin + 平均差值加减
//   low) "-" F(AveMax + its high), held within its 不超过; else those three keep their values.
// An overflow (a box number beyond a Single, or an end of 超媒 beyond a Long) ends the step
// where it occurs: the rows before it keep their new values, the failing row what its earlier
// sub-steps gave it, the rows after it their old values; the result is then false.
bool CalcAveRanges(std::vector<stats::AveMatchRow>& rows, const AveLimitBoxes& boxes, int shift,
                   int32_t precision);

// The line of row `index` (no line end; empty outside the rows): RowTextHead (author unless
// noAuthor, hits, choice counts, single lines, 差值1, 最小值, 差值2 and an empty field), then
// per group g its five files as "lo-hi" TAB F(low average at lo)-F(high average at lo) TAB
// F(low at hi)-F(high at hi) TAB, then GroupRange(g), a TAB between groups and none at the
// end. Values the row's arrays lack are written as empty texts.
QString AveMatchRowText(const std::vector<stats::AveMatchRow>& rows, int32_t index, bool noAuthor,
                        int32_t precision);

// "lo-hi" of bet file j's SetHits (empty outside the row's files).
QString SetHitsText(const stats::AveMatchRow& r, int32_t j);
// F(SetAve()[k][j]) "-" F(SetAve()[k + 1][j]) for k 0 (the averages at the lowest hit count)
// or 2 (at the highest); empty when the row has no such value.
QString SetAveText(const stats::AveMatchRow& r, int32_t j, int k, int32_t precision);

}  // namespace oddsmatch
