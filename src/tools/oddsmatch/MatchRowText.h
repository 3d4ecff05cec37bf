#pragma once
// The texts of the combined matching window's rows (stats::MatchRecord, the rows of
// stats::ProMatchTable()): the cells of the media list and of the extended grid, the colour
// rule of that grid, the group letters and the tab-separated row line of the text exports.
// No widgets: the window's display (ProMatchDisplay) puts these texts on screen.
//
// Shape of a row (always taken from the row's own arrays):
//   n  head lines of the first extended table: ConditionCounts.size()
//   C  single-bet tables: StakeHitRanges[0].size() (0 after a run with four tables or fewer)
//   G  groups of five tables: C / 5; a remainder of fewer than five tables is not shown
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "stats/MatchKernel.h"

namespace oddsmatch {

int32_t HeadLineCount(const stats::MatchRecord& r);
int32_t TableCount(const stats::MatchRecord& r);
int32_t GroupCount(const stats::MatchRecord& r);

// The letter of group g (from 0): A to Z, then AA, AB, ... AZ, BA, ... as spreadsheet columns
// are named, so every group has a name of letters alone and no two groups share one. Empty
// for a negative g.
QString GroupLetter(int32_t g);
// The header cell of a group in the single-bet grid: four blanks, the letter, four blanks.
QString GroupHeaderText(int32_t g);

// A hit count or match value as shown: the number, empty when negative.
QString CountText(int32_t v);
// "lo-hi" of the extended range of table t (0 or 1): RangeCounts[0][t] "-" RangeCounts[1][t].
QString ExtRangeText(const stats::MatchRecord& r, int t);
// The 最小值 value: the sum of the two tables' lowest values.
QString ExtMinSumText(const stats::MatchRecord& r);
// "lo-hi" of single-bet table c; empty outside the row's tables.
QString TableRangeText(const stats::MatchRecord& r, int32_t c);
// "min-max" of a computed range, empty when min + max is 0 (not computed).
QString ComputedRangeText(int32_t min, int32_t max);

// The 23 columns of the media list for a row: 序号, 媒体, 彩果 (only with showHits and a hit
// count of 0 or more), 1赔, 2赔, 3赔; the head-line values, 差值1, 最小值 and 差值2 only when
// the first row has exactly 14 head lines (firstHeadLines), else those columns stay empty.
QStringList MatchListTexts(const stats::MatchRecord& r, int32_t firstHeadLines, bool showHits);
// The 23 headings of the media list.
QStringList MatchListHeaders();

// Row 0 of the extended grid for the shape of `first`: 彩果, 1赔, 2赔, 3赔, the numbered head
// lines (a running number restarting at 1 after each line of the first row without a value,
// whose header stays empty; the last three numbered lines have a leading blank), 1胆, 2胆,
// 3胆, 差值1, 最小值, 差值2. n + 7 texts.
QStringList ExtGridHeaders(const stats::MatchRecord& first);
// Row 1 of the extended grid for a row: n + 7 texts.
QStringList ExtGridValues(const stats::MatchRecord& r);

// The text colour rule of the extended grid (n head lines of the first row).
enum class ExtColour { Unchanged, Red, Blue };
ExtColour ExtColumnColour(int32_t n, int32_t column);

// The statistics of row `index` as one tab-separated line (no line end): author (unless
// noAuthor), hits, the three choice counts, the head-line values, 差值1, 最小值, 差值2 and one
// empty field, then per group its five table ranges and its condition text. Empty for an
// index outside the rows.
QString GetMatchRowText(const std::vector<stats::MatchRecord>& rows, int32_t index, bool noAuthor);

// The largest FileNumber of the rows; -1 when no row has one.
int32_t MaxFileNumber(const std::vector<stats::MatchRecord>& rows);

}  // namespace oddsmatch
