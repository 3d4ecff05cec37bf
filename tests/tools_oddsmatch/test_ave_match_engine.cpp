// The average matching window's calculations: the three reducers, the ranges of 计 算 under
// the limit boxes (modifier, rounding, one-number and reversed boxes, boxes whose numbers do
// not fit), rows with fewer files, and the row text of the exports.
#include <gtest/gtest.h>

#include "AveRowsFixture.h"
#include "tools/oddsmatch/AveMatchEngine.h"

namespace test_ave_match_engine {

using ave_rows_fixture::MakeAveRow;
using ave_rows_fixture::MakeAveRows;
using ave_rows_fixture::SetAveGroup;
using oddsmatch::AveLimitBoxes;
using oddsmatch::CalcAveRanges;
using stats::AveMatchRow;

// The row of the worked example: groups 2..9 and 4..10 (GroupMin 6, GroupMax 19, AllMin 2,
// AllMax 10), averages from 3.25 to 7.5.
AveMatchRow exampleRow() {
    AveMatchRow r = MakeAveRow(1, 10);
    SetAveGroup(r, 0, 2, 9);
    SetAveGroup(r, 1, 4, 10);
    for (size_t j = 0; j < 10; ++j) {
        r.SetAve()[0][j] = 3.5f;
        r.SetAve()[1][j] = 5.0f;
        r.SetAve()[2][j] = 4.0f;
        r.SetAve()[3][j] = 6.25f;
    }
    r.SetAve()[0][7] = 3.25f;
    r.SetAve()[3][2] = 7.5f;
    return r;
}

TEST(AveMatchEngine, Reducers) {
    AveMatchRow r = exampleRow();
    int32_t lo = -5, hi = -5;
    ASSERT_TRUE(oddsmatch::MinMaxHits(r, lo, hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2, 10));
    ASSERT_TRUE(oddsmatch::GroupSumHits(r, lo, hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(6, 19));
    float a = 0, b = 0;
    ASSERT_TRUE(oddsmatch::MinMaxAve(r, a, b));
    EXPECT_EQ(a, 3.25f);
    EXPECT_EQ(b, 7.5f);

    // Four files: no group, but the file reducers work.
    AveMatchRow four = MakeAveRow(1, 4);
    lo = hi = -5;
    EXPECT_TRUE(oddsmatch::MinMaxHits(four, lo, hi));
    EXPECT_FALSE(oddsmatch::GroupSumHits(four, lo, hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(0, 8));  // untouched by the failed sum
    AveMatchRow none = MakeAveRow(1, 0);
    EXPECT_FALSE(oddsmatch::MinMaxHits(none, lo, hi));
    EXPECT_FALSE(oddsmatch::MinMaxAve(none, a, b));

    // Sums of a foreign file's numbers that leave the Long range are not valid.
    AveMatchRow huge = MakeAveRow(1, 10);
    SetAveGroup(huge, 0, 2000000000, 2100000000);
    SetAveGroup(huge, 1, 2000000000, 2100000000);
    lo = hi = -5;
    EXPECT_FALSE(oddsmatch::GroupSumHits(huge, lo, hi));
    EXPECT_EQ(lo, -5);
    // Lowest above highest: not valid.
    AveMatchRow odd = MakeAveRow(1, 5);
    for (auto& v : odd.SetAve()) std::fill(v.begin(), v.end(), 0.0f);
    odd.SetAve()[0][0] = 9.0f;
    odd.SetAve()[2].assign(5, 9.0f);
    odd.SetAve()[0].assign(5, 9.0f);
    EXPECT_FALSE(oddsmatch::MinMaxAve(odd, a, b));
}

TEST(AveMatchEngine, WorkedExampleAndTheModifier) {
    std::vector<AveMatchRow> rows = {exampleRow()};
    CalcAveRanges(rows, AveLimitBoxes{}, 0, 2);
    const AveMatchRow& r = rows[0];
    EXPECT_EQ(r.GroupMin(), 6);
    EXPECT_EQ(r.GroupMax(), 19);
    EXPECT_EQ(r.AllMin(), 2);
    EXPECT_EQ(r.AllMax(), 10);
    EXPECT_EQ(r.AveMin, 3.25f);
    EXPECT_EQ(r.AveMax, 7.5f);
    EXPECT_EQ(r.SuperRange(), QStringLiteral("5-14"));  // 5 to 21, hi lowered to 14
    EXPECT_EQ(r.AveRange(), QStringLiteral("4.7-12.8"));
    EXPECT_EQ(r.AveAdjRange(), QStringLiteral("1.95-8.40"));

    // Any modifier takes the base from AllMin/AllMax; 平均加减 stays.
    for (int shift : {1, 2, 4, 3}) {
        std::vector<AveMatchRow> s = {exampleRow()};
        CalcAveRanges(s, AveLimitBoxes{}, shift, 2);
        EXPECT_EQ(s[0].SuperRange(), QStringLiteral("1-12")) << shift;
        EXPECT_EQ(s[0].AveRange(), QStringLiteral("1.5-10.9")) << shift;  // 0.7 raised to 1.5
        EXPECT_EQ(s[0].AveAdjRange(), QStringLiteral("1.95-8.40")) << shift;
        EXPECT_EQ(s[0].GroupMin(), 6) << shift;
    }
    // Three decimals.
    std::vector<AveMatchRow> three = {exampleRow()};
    CalcAveRanges(three, AveLimitBoxes{}, 0, 3);
    EXPECT_EQ(three[0].AveAdjRange(), QStringLiteral("1.950-8.400"));
}

TEST(AveMatchEngine, LimitBoxTexts) {
    // A row of base 5..9 (one group).
    AveMatchRow base = MakeAveRow(1, 5);
    SetAveGroup(base, 0, 5, 9);
    // An overflow ends the step where it occurs: at a box number beyond a Single before any
    // row, at an end of 超媒 beyond a Long in the first row (cleared), the rows after it keep
    // their old values.
    struct Case {
        const char* hitMinus;
        const char* hitLimit;
        const char* superRange;  // of the first row
        const char* rest;        // of the two rows after it
        bool done;
    } cases[] = {
        {"-1.5,+2.5", "1,14", "4-12", "4-12", true},  // 3.5 and 11.5 round to even
        {"2", "1,14", "7-11", "7-11", true},          // one number adds to both ends
        {"2,-1", "1,14", "4-11", "4-11", true},       // read as -1..2
        {"", "1,14", "5-9", "5-9", true},             // no range: 0,0
        {"abc", "1,14", "5-9", "5-9", true},          //
        {"-1,+2", "6,8", "6-8", "6-8", true},         // held within the limits
        {"-1,+2", "7.5", "8-8", "8-8", true},         // one-number limit, 7.5 rounds to 8
        {"-1,+2", "", "4-11", "4-11", true},          // no limit: 0,14
        {"-1,+2", "-1e12,1e12", "4-11", "4-11", true},  // a limit beyond a Long, not applied
        {"1e20", "1,14", "", "old", false},             // an end beyond a Long
        {"2147483640", "1,14", "", "old", false},       // fits alone, not with the base
        {"-1,+3000000000", "1,99999999999", "", "old", false},
        {"-1,+2", "99999999999", "", "old", false},  // a limit beyond a Long that applies
        {"1e39,2", "1,14", "old", "old", false},  // beyond a Single: no row is touched
        {"-1,+2", "1e39", "old", "old", false},
    };
    for (const Case& c : cases) {
        std::vector<AveMatchRow> rows = {base, base, base};
        for (AveMatchRow& r : rows) r.SuperRange() = QStringLiteral("old");
        AveLimitBoxes boxes;
        boxes.HitMinus = QString::fromLatin1(c.hitMinus);
        boxes.HitLimit = QString::fromLatin1(c.hitLimit);
        EXPECT_EQ(CalcAveRanges(rows, boxes, 0, 2), c.done) << c.hitMinus << " " << c.hitLimit;
        EXPECT_EQ(rows[0].SuperRange(), QString::fromLatin1(c.superRange)) << c.hitMinus << " " << c.hitLimit;
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].SuperRange(), QString::fromLatin1(c.rest)) << c.hitMinus << " " << c.hitLimit;
    }

    // The average boxes: margins and limits with their defaults.
    std::vector<AveMatchRow> rows = {base};
    AveLimitBoxes boxes;
    boxes.AveMinus = QStringLiteral("x");
    boxes.AveLimit = QStringLiteral("2,7.25");
    boxes.AveAdjust = QStringLiteral("0.5");
    boxes.AveLimitA = QStringLiteral("3,6");
    CalcAveRanges(rows, boxes, 0, 2);
    EXPECT_EQ(rows[0].AveRange(), QStringLiteral("5-7.25"));
    EXPECT_EQ(rows[0].AveAdjRange(), QStringLiteral("3.00-6.00"));  // 3..6.75 held within 3,6
}

TEST(AveMatchEngine, NineFilesOneGroupAndRowsWithoutFiles) {
    // Ten files of which one held no bet: nine, one group; the last four reach only the
    // file reducers.
    AveMatchRow r = MakeAveRow(1, 9);
    SetAveGroup(r, 0, 4, 7);
    r.SetHits()[0][8] = 1;
    r.SetHits()[1][8] = 13;
    r.SetAve()[0][6] = 0.5f;
    r.SetAve()[3][8] = 9.75f;
    EXPECT_EQ(r.GroupRange().size(), 1);
    std::vector<AveMatchRow> rows = {r};
    CalcAveRanges(rows, AveLimitBoxes{}, 0, 2);
    EXPECT_EQ(rows[0].GroupMin(), 4);
    EXPECT_EQ(rows[0].GroupMax(), 7);
    EXPECT_EQ(rows[0].AllMin(), 1);
    EXPECT_EQ(rows[0].AllMax(), 13);
    EXPECT_EQ(rows[0].AveMin, 0.5f);
    EXPECT_EQ(rows[0].AveMax, 9.75f);
    EXPECT_EQ(rows[0].AveAdjRange(), QStringLiteral("1.50-10.65"));

    // No files: the hit numbers 0, both ranges empty, the averages and 平均加减 kept.
    AveMatchRow none = MakeAveRow(2, 0);
    none.GroupMin() = 3;
    none.AllMax() = 8;
    none.SuperRange() = QStringLiteral("1-2");
    none.AveRange() = QStringLiteral("1-2");
    none.AveMin = 1.0f;
    none.AveMax = 2.0f;
    none.AveAdjRange() = QStringLiteral("kept");
    rows = {none};
    CalcAveRanges(rows, AveLimitBoxes{}, 0, 2);
    EXPECT_EQ(rows[0].GroupMin(), 0);
    EXPECT_EQ(rows[0].AllMax(), 0);
    EXPECT_TRUE(rows[0].SuperRange().isEmpty());
    EXPECT_TRUE(rows[0].AveRange().isEmpty());
    EXPECT_EQ(rows[0].AveMin, 1.0f);
    EXPECT_EQ(rows[0].AveAdjRange(), QStringLiteral("kept"));

    // All files 0 hits: 0-0.
    AveMatchRow zero = MakeAveRow(3, 5);
    SetAveGroup(zero, 0, 0, 0);
    rows = {zero};
    CalcAveRanges(rows, AveLimitBoxes{}, 0, 2);
    EXPECT_EQ(rows[0].AllMin() + rows[0].AllMax(), 0);
    EXPECT_EQ(rows[0].SuperRange(), QStringLiteral("1-2"));  // -1 raised to 1

    // Nothing for an empty table.
    std::vector<AveMatchRow> empty;
    CalcAveRanges(empty, AveLimitBoxes{}, 0, 2);
    EXPECT_TRUE(empty.empty());
}

TEST(AveMatchEngine, RowText) {
    std::vector<AveMatchRow> rows = MakeAveRows(2, 10);
    rows[0].GroupRange()[0] = QStringLiteral("3-5");
    rows[0].GroupRange()[1] = QStringLiteral("2.5-3.5");
    rows[0].Hits = 11;
    const QString line = oddsmatch::AveMatchRowText(rows, 0, false, 2);
    const QStringList f = line.split(u'\t');
    ASSERT_EQ(f.size(), 5 + 14 + 4 + 2 * (5 * 3 + 1));
    EXPECT_EQ(f.mid(0, 5), QStringList({QStringLiteral("老周"), "11", "9", "4", "2"}));
    EXPECT_EQ(f[8], QString());  // single line 4 without a value
    EXPECT_EQ(f.mid(19, 4), QStringList({"3-9", "5", "2-6", ""}));
    EXPECT_EQ(f.mid(23, 3), QStringList({"0-5", "2.50-3.00", "4.00-6.25"}));
    EXPECT_EQ(f[23 + 15], QStringLiteral("3-5"));
    EXPECT_EQ(f[23 + 16], QStringLiteral("1-6"));  // file 5 of the second group
    EXPECT_EQ(f.last(), QStringLiteral("2.5-3.5"));
    EXPECT_FALSE(line.endsWith(u'\t'));

    EXPECT_EQ(oddsmatch::AveMatchRowText(rows, 0, true, 2).split(u'\t').size(), f.size() - 1);
    EXPECT_TRUE(oddsmatch::AveMatchRowText(rows, 2, false, 2).isEmpty());
    EXPECT_TRUE(oddsmatch::AveMatchRowText(rows, -1, false, 2).isEmpty());

    // Arrays shorter than the files: empty fields, nothing read past them.
    rows[1].SetAve()[3].resize(6);
    const QStringList g = oddsmatch::AveMatchRowText(rows, 1, false, 2).split(u'\t');
    ASSERT_EQ(g.size(), f.size());
    EXPECT_EQ(g[23 + 16 + 2], QStringLiteral("4.00-6.25"));  // file 5
    EXPECT_EQ(g[23 + 16 + 5], QString());                    // file 6 has no fourth average
    EXPECT_EQ(oddsmatch::AveText(8.4f, 2), QStringLiteral("8.40"));
    EXPECT_EQ(oddsmatch::AveText(1234.5f, 1), QStringLiteral("1,234.5"));
}

}  // namespace test_ave_match_engine
