// The range readers of the matching window's texts, the raw and difference ranges, the
// range calculation and the row order.
#include <gtest/gtest.h>

#include "MatchRowsFixture.h"
#include "platform/vb/VbError.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "util/RangeTexts.h"

namespace test_match_ranges {

using match_rows_fixture::MakeRow;
using match_rows_fixture::MakeRows;
using match_rows_fixture::SetGroup;
using stats::MatchRecord;

TEST(MatchRangeReaders, HitAndDecimalRanges) {
    struct HitCase {
        const char* text;
        bool ok;
        int lo, hi;
    };
    const HitCase hits[] = {{"7", true, 7, 7},   {"9-5", true, 5, 9},       {"3--7", true, 3, 7},
                            {"3-7", true, 3, 7}, {"30%-50%", true, 30, 50}, {"2.5-7.5", true, 2, 8},
                            {"-3", false, 0, 0}, {"", false, 0, 0},         {"1,2,3", false, 0, 0},
                            {"a-b", false, 0, 0}};
    for (const HitCase& c : hits) {
        int32_t lo = -7, hi = -7;
        EXPECT_EQ(util::GetHitsRange(QString::fromLatin1(c.text), lo, hi), c.ok) << c.text;
        EXPECT_EQ(lo, c.ok ? c.lo : -7) << c.text;
        EXPECT_EQ(hi, c.ok ? c.hi : -7) << c.text;
    }
    struct DecimalCase {
        const char* text;
        bool ok;
        float lo, hi;
    };
    const DecimalCase decimals[] = {{"-1,+2", true, -1, 2},        {"3-5", true, 3, 5},
                                    {"-2", false, 0, 0},           {"12.8,1.5", true, 1.5f, 12.8f},
                                    {"1-2,3", false, 0, 0},        {"-1.3,+0.9", true, -1.3f, 0.9f},
                                    {"3.5-7.2", true, 3.5f, 7.2f}, {"", false, 0, 0}};
    for (const DecimalCase& c : decimals) {
        float lo = -7, hi = -7;
        EXPECT_EQ(util::GetDecimalRange(QString::fromLatin1(c.text), lo, hi), c.ok) << c.text;
        EXPECT_FLOAT_EQ(lo, c.ok ? c.lo : -7) << c.text;
        EXPECT_FLOAT_EQ(hi, c.ok ? c.hi : -7) << c.text;
    }
    // A bound beyond a Long reaches the caller.
    int32_t lo = 0, hi = 0;
    EXPECT_THROW(util::GetHitsRange(QStringLiteral("1-99999999999"), lo, hi), vb::Error);
}

TEST(MatchRanges, RawAndDifferenceRanges) {
    MatchRecord r = MakeRow(1, 20);
    SetGroup(r, 0, 2, 6);
    SetGroup(r, 1, 1, 4);
    SetGroup(r, 2, 3, 5);
    SetGroup(r, 3, 2, 7);
    r.StakeHitRanges[0][11] = 1;  // one table of group C lower
    int32_t lo = -1, hi = -1;
    ASSERT_TRUE(oddsmatch::RawHitsRange(r, lo, hi));
    EXPECT_EQ(lo, 1 + 2);
    EXPECT_EQ(hi, 5 + 7);
    ASSERT_TRUE(oddsmatch::DiffHitsRange(r, lo, hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 6);

    // Ten to fourteen tables: a difference range only; fewer: neither.
    for (int tables : {10, 14}) {
        MatchRecord t = MakeRow(1, tables);
        lo = hi = -1;
        EXPECT_FALSE(oddsmatch::RawHitsRange(t, lo, hi)) << tables;
        EXPECT_EQ(lo, -1);
        EXPECT_TRUE(oddsmatch::DiffHitsRange(t, lo, hi)) << tables;
    }
    MatchRecord nine = MakeRow(1, 9);
    EXPECT_FALSE(oddsmatch::DiffHitsRange(nine, lo, hi));
}

// The difference range spans exactly tables 0 to 9 (groups A and B): an extreme in the last
// of them decides, one in table 10 does not.
TEST(MatchRanges, DifferenceRangeEndsWithTheTenthTable) {
    struct Case {
        int table, lo, hi;  // the one table's range
        int wantLo, wantHi;
    };
    const Case cases[] = {{9, 1, 12, 1, 12}, {9, 3, 13, 3, 13}, {10, 0, 14, 3, 6}, {0, 2, 6, 2, 6}};
    for (const Case& c : cases) {
        MatchRecord r = MakeRow(1, 15);
        SetGroup(r, 0, 3, 6);
        SetGroup(r, 1, 3, 6);
        SetGroup(r, 2, 3, 6);
        r.StakeHitRanges[0][size_t(c.table)] = c.lo;
        r.StakeHitRanges[1][size_t(c.table)] = c.hi;
        int32_t lo = -1, hi = -1;
        ASSERT_TRUE(oddsmatch::DiffHitsRange(r, lo, hi)) << c.table;
        EXPECT_EQ(lo, c.wantLo) << c.table;
        EXPECT_EQ(hi, c.wantHi) << c.table;
    }
}

TEST(MatchRanges, ConditionsFromTheBoxes) {
    std::vector<MatchRecord> rows = {MakeRow(1, 15), MakeRow(2, 20), MakeRow(3, 10)};
    SetGroup(rows[0], 2, 5, 9);  // raw 5-9
    SetGroup(rows[1], 2, 0, 10);
    SetGroup(rows[1], 3, 0, 10);  // raw 0-20
    rows[2].SuperCond = QStringLiteral("old");
    oddsmatch::CalcConditionRanges(rows, {}, false);
    EXPECT_EQ(rows[0].RawMin, 5);
    EXPECT_EQ(rows[0].RawMax, 9);
    EXPECT_EQ(rows[0].SuperCond, QStringLiteral("4-11"));
    EXPECT_EQ(rows[0].AveCond, QStringLiteral("3.7-9.9"));
    EXPECT_EQ(rows[1].SuperCond, QStringLiteral("1-14"));
    EXPECT_EQ(rows[1].AveCond, QStringLiteral("1.5-12.8"));
    // Ten tables: a difference range, no conditions.
    EXPECT_EQ(rows[2].DiffMin, 0);
    EXPECT_EQ(rows[2].DiffMax, 8);
    EXPECT_EQ(rows[2].RawMin + rows[2].RawMax, 0);
    EXPECT_EQ(rows[2].SuperCond, QString());

    oddsmatch::ConditionBoxes boxes;
    boxes.HitLimit = QStringLiteral("3,8");
    oddsmatch::CalcConditionRanges(rows, boxes, false);
    EXPECT_EQ(rows[1].SuperCond, QStringLiteral("3-8"));

    // From the difference range (0-8 for every row here); unreadable boxes take their fallbacks.
    boxes = {};
    boxes.HitMinus = QStringLiteral("x");
    boxes.AveLimit = QString();
    oddsmatch::CalcConditionRanges(rows, boxes, true);
    EXPECT_EQ(rows[0].SuperCond, QStringLiteral("1-8"));  // 0-8, limits 1,14
    EXPECT_EQ(rows[0].AveCond, QStringLiteral("0-8.9"));  // -1.3 cut at 0, 8.9 under 14
}

TEST(MatchRanges, SortKeys) {
    std::vector<MatchRecord> rows = MakeRows(4, 15);
    rows[0].FirstChoiceCount = 8;
    rows[1].FirstChoiceCount = 10;
    rows[2].SecondChoiceCount = 6;     // 9, 6: above row 3 (9, 4)
    rows[3].ConditionCounts[10] = 13;  // 9, 4 and a larger last head-line value: above row 1 (8 ...)
    QStringList said;
    ASSERT_TRUE(oddsmatch::SortMatchRows(rows, false, 0, [&said](const QString& t) { said << t; }));
    EXPECT_EQ(said, QStringList({QStringLiteral("匹配结果排序 ..."), QStringLiteral("匹配结果排序完毕。")}));
    QList<int> order;
    for (const MatchRecord& r : rows) order << r.Index;
    EXPECT_EQ(order, QList<int>({1, 4, 3, 2}));

    // Key 1 descending reverses the reading order.
    ASSERT_TRUE(oddsmatch::SortMatchRows(rows, true, 1));
    order.clear();
    for (const MatchRecord& r : rows) order << r.Index;
    EXPECT_EQ(order, QList<int>({4, 3, 2, 1}));

    // Key 2 computes and keeps the raw ranges it needs.
    SetGroup(rows[0], 2, 2, 9);  // row 4: width 7
    SetGroup(rows[3], 2, 4, 5);  // row 1: width 1
    ASSERT_TRUE(oddsmatch::SortMatchRows(rows, false, 2));
    EXPECT_EQ(rows[0].Index, 1);
    EXPECT_EQ(rows[0].RawMin, 4);
    EXPECT_EQ(rows[0].RawMax, 5);
    EXPECT_EQ(rows[1].Index, 4);
    EXPECT_EQ(rows[3].Index, 2);  // rows 3 and 2 (width 8) keep their order
}

TEST(MatchRanges, SortGuards) {
    std::vector<MatchRecord> rows = MakeRows(3);
    for (MatchRecord& r : rows) r.ConditionCounts.resize(6);
    QStringList said;
    EXPECT_FALSE(oddsmatch::SortMatchRows(rows, true, 1, [&said](const QString& t) { said << t; }));
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(rows[0].Index, 1);
    std::vector<MatchRecord> none;
    EXPECT_FALSE(oddsmatch::SortMatchRows(none, false, 0));

    // Seven to ten head-line values: the missing ones count 0 (no reading past them).
    for (MatchRecord& r : rows) {
        r.FirstChoiceCount = r.SecondChoiceCount = r.ThirdChoiceCount = 0;
        r.ConditionCounts = {0, 0, 0, 0, 0, 0, 0};
    }
    rows[2].ConditionCounts.push_back(5);                      // entry 7 takes no part in the key
    rows[1].ConditionCounts = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2};  // 225 + 30
    EXPECT_TRUE(oddsmatch::SortMatchRows(rows, true, 0));
    // Ascending 1, 3 (equal keys in their order), 2; descending reverses that ranking.
    EXPECT_EQ(rows[0].Index, 2);
    EXPECT_EQ(rows[1].Index, 3);
    EXPECT_EQ(rows[2].Index, 1);
    EXPECT_FALSE(oddsmatch::SortMatchRows(rows, false, 4));
}

}  // namespace test_match_ranges
