#pragma once
// The fixed single-bet tables of the covering tools, as constant data: the three reduction
// tables of the N-to-5 window (5转2, 5转3, 5转4: each bet fixes k of five matches) and the two
// nine-to-five tables (27 and 61 rows, each row fixing all five matches).
//
// A table row has one cell per match of a five-match group (A to E, ascending by match
// number): the outcome index 0 "3", 1 "1", 2 "0" it fixes, or kOpenCell.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace cover {

inline constexpr int kGroupSize = 5;
inline constexpr int8_t kOpenCell = -1;
using TableRow = std::array<int8_t, kGroupSize>;

// One reduction table: the conversion's k, its file-name prefix, its status text and its bets.
struct ReductionTable {
    int k = 0;
    QString prefix;  // "5转2_"
    QString status;  // "5场转换为2场并N-1 ..."
    std::vector<TableRow> rows;
};

// The table of conversion k (2, 3 or 4); any other k gives the empty table (no rows).
const ReductionTable& ReductionTableOf(int k);

// Rows written as five characters "3", "1", "0" or "#" (not fixed), A first ("00###").
std::vector<TableRow> ParseCellRows(const std::vector<const char*>& rows);

// The two nine-to-five tables as the program stores them: one whole number 0..242 per row.
QString NineToFiveText(int rows);  // 27 or 61; empty for any other count
// Each item v of the comma-separated text as the digits d0..d4 of v = 81·d0 + 27·d1 + 9·d2 +
// 3·d3 + d4 (cell A = d0), taken from d4 upwards as v mod 3, then v div 3, in list order; an
// item that is not a number gives the row 0 0 0 0 0.
std::vector<TableRow> ParseBase3Rows(const QString& text);

// The five cells of a row as text ("33013", "#0##0"), for messages and tests.
QString RowText(const TableRow& row);

}  // namespace cover
