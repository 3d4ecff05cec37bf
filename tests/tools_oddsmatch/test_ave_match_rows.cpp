// The average matching window's row commands without the window: the three clears, the four
// sort keys (the exact type-0 key, missing single lines, ranges computed for the sort) and
// the carrying over of typed ranges to a new run.
#include <gtest/gtest.h>

#include "AveRowsFixture.h"
#include "tools/oddsmatch/AveMatchRows.h"
#include "tools/oddsmatch/MatchRanges.h"

namespace test_ave_match_rows {

using ave_rows_fixture::MakeAveRow;
using ave_rows_fixture::MakeAveRows;
using ave_rows_fixture::SetAveGroup;
using stats::AveMatchRow;

// A row with every typed and computed field set.
AveMatchRow filledRow(int rowNo) {
    AveMatchRow r = MakeAveRow(rowNo, 10);
    r.GroupRange() = {QStringLiteral("3-5"), QStringLiteral("2.5-3.5")};
    r.SuperRange() = QStringLiteral("5-14");
    r.AveRange() = QStringLiteral("4.7-12.8");
    r.AveAdjRange() = QStringLiteral("1.95-8.40");
    r.GroupMin() = 6;
    r.GroupMax() = 19;
    r.AllMin() = 2;
    r.AllMax() = 10;
    r.AveMin = 3.25f;
    r.AveMax = 7.5f;
    return r;
}

std::vector<int> rowNos(const std::vector<AveMatchRow>& rows) {
    std::vector<int> v;
    for (const AveMatchRow& r : rows) v.push_back(r.RowNo());
    return v;
}

TEST(AveMatchRows, ThreeClears) {
    std::vector<AveMatchRow> rows = {filledRow(1), filledRow(2)};
    oddsmatch::ClearAveMatchRanges(rows);
    for (const AveMatchRow& r : rows) {
        EXPECT_EQ(r.GroupMin() + r.GroupMax() + r.AllMin() + r.AllMax(), 0);
        EXPECT_EQ(r.AveMin + r.AveMax, 0.0f);
        EXPECT_EQ(r.SuperRange(), QStringLiteral("5-14"));
        EXPECT_EQ(r.GroupRange()[1], QStringLiteral("2.5-3.5"));
        EXPECT_EQ(r.AveAdjRange(), QStringLiteral("1.95-8.40"));
    }

    rows = {filledRow(1), filledRow(2)};
    oddsmatch::ClearAveMatchKeepAdj(rows);
    for (const AveMatchRow& r : rows) {
        EXPECT_EQ(r.GroupRange(), QStringList({QString(), QString()}));
        EXPECT_TRUE(r.SuperRange().isEmpty());
        EXPECT_TRUE(r.AveRange().isEmpty());
        EXPECT_EQ(r.AveAdjRange(), QStringLiteral("1.95-8.40"));
        EXPECT_EQ(r.GroupMax() + r.AllMax(), 0);
        EXPECT_EQ(r.AveMax, 0.0f);
    }

    rows = {filledRow(1), filledRow(2)};
    oddsmatch::ClearAveMatchInputs(rows);
    for (const AveMatchRow& r : rows) {
        EXPECT_EQ(r.GroupRange(), QStringList({QString(), QString()}));
        EXPECT_TRUE(r.SuperRange().isEmpty());
        EXPECT_TRUE(r.AveAdjRange().isEmpty());
        EXPECT_EQ(r.GroupMin() + r.AllMin(), 0);
        EXPECT_EQ(r.AveMin, 0.0f);
        EXPECT_EQ(r.SetHits()[1][0], 5);  // the run's values stay
    }
}

TEST(AveMatchRows, TypeZeroKeyIsExact) {
    // Two rows that differ only in SingleMatch(10): ordered by it.
    std::vector<AveMatchRow> rows = MakeAveRows(3);
    rows[0].SingleMatch()[10] = 9;
    rows[1].SingleMatch()[10] = 8;
    rows[2].SingleMatch()[10] = 10;
    QStringList said;
    ASSERT_TRUE(oddsmatch::SortAveMatchTable(rows, false, 0, [&](const QString& t) { said << t; }));
    EXPECT_EQ(rowNos(rows), std::vector<int>({2, 1, 3}));
    EXPECT_EQ(said, QStringList({QStringLiteral("匹配结果排序 ..."), QStringLiteral("匹配结果排序完毕。")}));
    ASSERT_TRUE(oddsmatch::SortAveMatchTable(rows, true, 0));
    EXPECT_EQ(rowNos(rows), std::vector<int>({3, 1, 2}));

    // The weights: one more first choice outweighs 14 of every lower digit.
    AveMatchRow a = MakeAveRow(1), b = MakeAveRow(2);
    a.FirstChoices() = 10;
    b.FirstChoices() = 9;
    b.SecondChoices() = 14;
    b.LastChoices() = 14;
    for (int& v : b.SingleMatch()) v = 14;
    EXPECT_GT(oddsmatch::AveSortKey(a), oddsmatch::AveSortKey(b));
    // 15^11 exactly: beyond a Single's 24 bits.
    AveMatchRow unit = MakeAveRow(1);
    unit.FirstChoices() = 1;
    unit.SecondChoices() = unit.LastChoices() = 0;
    for (int& v : unit.SingleMatch()) v = 0;
    EXPECT_EQ(int64_t(oddsmatch::AveSortKey(unit)), int64_t(8649755859375));
    unit.SingleMatch()[10] = 1;
    unit.SingleMatch()[3] = 14;  // lines 3 and 7 take no part
    unit.SingleMatch()[7] = 14;
    EXPECT_EQ(int64_t(oddsmatch::AveSortKey(unit)), int64_t(8649755859376));
}

TEST(AveMatchRows, MissingSingleLinesCountZero) {
    // Rows of eight single lines: lines 8 to 10 count 0, nothing is read past the array.
    std::vector<AveMatchRow> rows = MakeAveRows(3);
    for (AveMatchRow& r : rows) r.SingleMatch().resize(8);
    rows[0].SingleMatch()[6] = 5;
    rows[1].SingleMatch()[6] = 1;
    rows[2].SingleMatch()[6] = 3;
    ASSERT_TRUE(oddsmatch::SortAveMatchTable(rows, false, 0));
    EXPECT_EQ(rowNos(rows), std::vector<int>({2, 3, 1}));

    // Fewer than seven in the first row: nothing, no status.
    std::vector<AveMatchRow> six = MakeAveRows(2);
    six[0].SingleMatch().resize(6);
    six[1].RowNo() = 0;
    bool said = false;
    EXPECT_FALSE(oddsmatch::SortAveMatchTable(six, false, 1, [&](const QString&) { said = true; }));
    EXPECT_EQ(rowNos(six), std::vector<int>({1, 0}));
    EXPECT_FALSE(said);
    std::vector<AveMatchRow> none;
    EXPECT_FALSE(oddsmatch::SortAveMatchTable(none, false, 0));
    std::vector<AveMatchRow> two = MakeAveRows(2);
    EXPECT_FALSE(oddsmatch::SortAveMatchTable(two, false, 4));
}

TEST(AveMatchRows, RangeKeysComputeMissingRanges) {
    std::vector<AveMatchRow> rows = MakeAveRows(3, 10);
    for (int i = 0; i < 3; ++i) rows[size_t(i)].RowNo() = 3 - i;
    SetAveGroup(rows[0], 0, 1, 9);  // with the second group 0..8: 1..17, width 16
    SetAveGroup(rows[1], 0, 4, 5);  // two groups 4..5: 8..10, width 2
    SetAveGroup(rows[1], 1, 4, 5);
    rows[2].GroupMin() = 3;  // stored: kept
    rows[2].GroupMax() = 9;  // width 6
    ASSERT_TRUE(oddsmatch::SortAveMatchTable(rows, false, 2));
    EXPECT_EQ(rowNos(rows), std::vector<int>({2, 1, 3}));
    EXPECT_EQ(rows[0].GroupMin(), 8);  // computed and stored
    EXPECT_EQ(rows[0].GroupMax(), 10);
    EXPECT_EQ(rows[1].GroupMin(), 3);  // kept as it was

    ASSERT_TRUE(oddsmatch::SortAveMatchTable(rows, false, 1));
    EXPECT_EQ(rowNos(rows), std::vector<int>({1, 2, 3}));

    // Type 3 by AllMax - AllMin; a row without files keeps 0 and sorts first.
    std::vector<AveMatchRow> all = {MakeAveRow(1, 10), MakeAveRow(2, 0), MakeAveRow(3, 5)};
    SetAveGroup(all[2], 0, 6, 7);
    ASSERT_TRUE(oddsmatch::SortAveMatchTable(all, true, 3));
    EXPECT_EQ(rowNos(all), std::vector<int>({1, 3, 2}));
    EXPECT_EQ(all[0].AllMin(), 0);
    EXPECT_EQ(all[0].AllMax(), 8);
    EXPECT_EQ(all[1].AllMax(), 7);
    EXPECT_EQ(all[2].AllMax(), 0);
}

TEST(AveMatchRows, TypedRangesGoOverToARunOfTheSameShape) {
    std::vector<AveMatchRow> kept = {filledRow(1), filledRow(2)};
    std::vector<AveMatchRow> now = MakeAveRows(2);
    ASSERT_TRUE(oddsmatch::CarryOverConditions(now, kept, true));
    for (const AveMatchRow& r : now) {
        EXPECT_EQ(r.GroupRange(), kept[0].GroupRange());
        EXPECT_EQ(r.SuperRange(), QStringLiteral("5-14"));
        EXPECT_EQ(r.AveRange(), QStringLiteral("4.7-12.8"));
        EXPECT_EQ(r.AveAdjRange(), QStringLiteral("1.95-8.40"));
        EXPECT_EQ(r.GroupMin(), 0);  // computed values are not carried
    }
    // Another row count or group count: nothing.
    std::vector<AveMatchRow> three = MakeAveRows(3);
    EXPECT_FALSE(oddsmatch::CarryOverConditions(three, kept, true));
    EXPECT_TRUE(three[0].SuperRange().isEmpty());
    std::vector<AveMatchRow> fifteen = MakeAveRows(2, 15);
    EXPECT_FALSE(oddsmatch::CarryOverConditions(fifteen, kept, true));
    std::vector<AveMatchRow> empty;
    EXPECT_FALSE(oddsmatch::CarryOverConditions(empty, {}, true));
    // The combined window keeps its third condition out.
    std::vector<AveMatchRow> pro = MakeAveRows(2);
    ASSERT_TRUE(oddsmatch::CarryOverConditions(pro, kept, false));
    EXPECT_TRUE(pro[0].AveAdjRange().isEmpty());
}

}  // namespace test_ave_match_rows
