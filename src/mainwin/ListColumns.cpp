/*
 * Describes the columns of the three lists as plain data, with widths already multiplied by the
 * scale factor f, and makes the text and key of the basic list's rows. The functions keep no state
 * and touch no widget, so a caller may take f from ColumnScale or choose its own. A column's place
 * in the returned vector is its place in the list.
 */
#include "mainwin/ListColumns.h"

namespace mainwin {

// The limit itself still counts as small: 120 gives 1, 144 gives 2. There is no step between, so
// scaled widths either stay or double.
int32_t ColumnScale(double logicalDpiX) {
    // 1440 twips per inch: fewer than 12 twips per pixel is more than 120 dots per inch.
    return logicalDpiX > 120.0 ? 2 : 1;
}

std::vector<ColumnSpec> BasicColumns(int32_t f) {
    using A = ColumnAlign;
    // These entries stop at the alignment, so numeric keeps its default of false, for the odds and
    // vote columns too.
    return {
        {QStringLiteral("Index"), QStringLiteral("序号"), 52 * f, A::Centre},
        {QStringLiteral("Home"), QStringLiteral("主 队"), 96 * f, A::Right},
        {QStringLiteral("Away"), QStringLiteral("客 队"), 96 * f, A::Right},
        {QStringLiteral("Result"), QStringLiteral("彩果"), 48 * f, A::Right},
        {QStringLiteral("Odds3"), QStringLiteral("赔率3"), 64 * f, A::Right},
        {QStringLiteral("Odds1"), QStringLiteral("赔率1"), 66 * f, A::Right},
        {QStringLiteral("Odds0"), QStringLiteral("赔率0"), 64 * f, A::Right},
        {QStringLiteral("blank2"), QString(), 8, A::Right},
        {QStringLiteral("Vote3"), QStringLiteral("投票3"), 68 * f, A::Right},
        {QStringLiteral("Vote1"), QStringLiteral("投票1"), 68 * f, A::Right},
        {QStringLiteral("Vote0"), QStringLiteral("投票0"), 68 * f, A::Right},
        {QStringLiteral("blank1"), QString(), 8, A::Right},
        {QStringLiteral("Prob3"), QStringLiteral("分布3"), 68 * f, A::Centre},
        {QStringLiteral("Prob1"), QStringLiteral("分布1"), 68 * f, A::Centre},
        {QStringLiteral("Prob0"), QStringLiteral("分布0"), 68 * f, A::Centre},
        {QStringLiteral("StakeCount"), QStringLiteral("总注数"), 80 * f, A::Centre},
    };
}

std::vector<ColumnSpec> JobColumns(int32_t f) {
    using A = ColumnAlign;
    // Columns marked true hold numbers; compared as text, page 10 would come before page 9.
    return {
        {QStringLiteral("Status"), QStringLiteral("状态"), 80 * f, A::Left, false},
        {QStringLiteral("Task"), QStringLiteral("任务"), 172 * f, A::Left, false},
        {QStringLiteral("Page"), QStringLiteral("页码"), 42 * f, A::Centre, true},
        {QStringLiteral("Size"), QStringLiteral("大小(字节)"), 90 * f, A::Centre, true},
        {QStringLiteral("Percentage"), QStringLiteral("进度(%)"), 72 * f, A::Centre, true},
        {QStringLiteral("Speed"), QStringLiteral("速度(KB/S)"), 90 * f, A::Centre, true},
        {QStringLiteral("Retry"), QStringLiteral("重试"), 42 * f, A::Centre, true},
        {QStringLiteral("MediaCount"), QStringLiteral("媒体"), 60 * f, A::Centre, true},
        {QStringLiteral("StakeCount"), QStringLiteral("注数"), 60 * f, A::Centre, true},
        {QStringLiteral("Comments"), QStringLiteral("注释"), 100 * f, A::Left, false},
    };
}

std::vector<ColumnSpec> StakeColumns(int32_t f) {
    return {{QString(), QStringLiteral("数据概览"), 480 * f, ColumnAlign::Left, false}};
}

// Padding to two digits makes text order match number order: 2 gives "02", which sorts before
// "10".
QString BasicRowText(int32_t i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }
QString BasicRowKey(int32_t i) { return QStringLiteral("Game") + BasicRowText(i); }

}  // namespace mainwin
