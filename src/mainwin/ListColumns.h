#pragma once
// The columns of the basic-information, job and stake lists: keys, headers, widths in pixels
// at a scale factor, alignment and sort kind; and the fixed rows of the basic list.
#include <QString>
#include <cstdint>
#include <vector>

namespace mainwin {

enum class ColumnAlign { Left, Centre, Right };

struct ColumnSpec {
    QString key;
    QString header;
    int32_t width = 0;  // pixels
    ColumnAlign align = ColumnAlign::Left;
    bool numeric = false;  // sorted as numbers
};

// 2 on a screen of more than 120 dots per inch (fewer than 12 twips per pixel), else 1.
int32_t ColumnScale(double logicalDpiX);

// The 16 columns of the basic list; the two spacer columns stay 8 pixels at any scale.
std::vector<ColumnSpec> BasicColumns(int32_t f);
// The 10 columns of the job list.
std::vector<ColumnSpec> JobColumns(int32_t f);
// The one column of the stake list.
std::vector<ColumnSpec> StakeColumns(int32_t f);

// Row i (1..14) of the basic list: key "Game01".."Game14", text "01".."14".
QString BasicRowKey(int32_t i);
QString BasicRowText(int32_t i);
inline constexpr int32_t kBasicRows = 14;

}  // namespace mainwin
