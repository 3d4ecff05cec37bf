// The summaries of a hit-history run: the hit and share grids, the red threshold, the per-file
// rows with their bounds, and the comparison with a reference author.
#include <gtest/gtest.h>

#include "tools/hithistory/vostrid/HistorySummary.h"

namespace test_history_summary {

using namespace hithistory;

// Builds hit histories by hand and checks the display texts and colours made from them. State
// fills an AuthorHitTable and lets Complete add the derived fields; SummariseAuthors then turns
// that state into a hit grid and a share grid, and CompareAuthorHits reads the same records for
// the difference table. The per-file tests take a separate path: Files builds a MediaFileTable,
// and SummariseMedia turns it into rows and bounds. Records must be completed before they are
// summarised, because the counts, the range and the participation come from the fields behind the
// hit values.
const QColor kInfo(255, 255, 225);

// A record of `issues` chosen issues with the given hit values, completed as the author pass
// completes it.
void Complete(std::span<int32_t> r, int32_t n1) {
    // n is the last issue index, and the derived fields are addressed from it. With three issues n
    // is 2: hits sit at 0-2, level counts at 3-17, then minimum 18, maximum 19, sum 20 and number
    // of issues 21.
    const int32_t n = n1 - 1;
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t h = r[size_t(i)];
        // Negative values mean the issue has no hit figure. Without the skip, -1 would give offset
        // n + 16 in the next step and so bump the minimum instead of a level count.
        if (h < 0) continue;
        // Levels are stored from 14 down to 0, so 14 hits count at n + 1 and 0 hits at n + 15.
        r[size_t(n + 1 + (14 - h))] += 1;
        r[size_t(n + 16)] = std::min(r[size_t(n + 16)], h);
        r[size_t(n + 17)] = std::max(r[size_t(n + 17)], h);
        r[size_t(n + 18)] += h;
        r[size_t(n + 19)] += 1;
    }
}

HistoryState State(const std::vector<int32_t>& issues,
                   const std::vector<std::pair<QString, std::vector<int32_t>>>& authors) {
    HistoryState s;
    s.ChosenIssues = issues;
    // The record length depends on the number of issues, so the table is created from the same
    // list that goes into ChosenIssues.
    s.AuthorHits = AuthorHitTable(int32_t(issues.size()));
    for (const auto& [name, hits] : authors) {
        const int32_t k = s.AuthorHits.add(name);
        auto r = s.AuthorHits.record(k);
        // The list needs one value per issue at most: a longer one would run into the level counts
        // behind the hits.
        for (size_t i = 0; i < hits.size(); ++i) r[i] = hits[i];
        Complete(r, int32_t(issues.size()));
        s.AuthorOrder << name;
    }
    return s;
}

TEST(HistorySummary, HitGridLayoutWithDashesAndNoGaps) {
    HistoryState s = State({2009001, 2009002, 2009003},
                           {{QStringLiteral("甲"), {9, -1, 12}}, {QStringLiteral("乙"), {-2, 5, 7}}});
    s.AuthorOrder.prepend(QStringLiteral("已删"));  // removed by the issue minimum
    const AuthorSummary a = SummariseAuthors(s, kInfo);
    const GridCells& g = a.hits;
    ASSERT_EQ(g.rows, 7);
    // One label column and two author columns. The prepended name has no record in AuthorHits, so
    // it gets no column and leaves no gap.
    ASSERT_EQ(g.cols, 3);
    EXPECT_EQ(g.text(0, 1), QStringLiteral("甲"));
    EXPECT_EQ(g.text(0, 2), QStringLiteral("乙"));
    EXPECT_EQ(g.text(1, 0), QStringLiteral("2009001"));
    // Both negative markers, -1 here and -2 in the next check, are shown as the same dash.
    EXPECT_EQ(g.text(2, 1), QStringLiteral("-"));
    EXPECT_EQ(g.text(1, 2), QStringLiteral("-"));
    EXPECT_EQ(g.text(4, 0), QStringLiteral("参与期数"));
    // Only 9 and 12 count for the first author; the -1 issue is not a participation and does not
    // lower the range either.
    EXPECT_EQ(g.text(4, 1), QStringLiteral("2"));
    EXPECT_EQ(g.text(5, 0), QStringLiteral("命中范围"));
    EXPECT_EQ(g.text(5, 1), QStringLiteral("9-12"));
    EXPECT_EQ(g.text(6, 0), QStringLiteral("设置范围"));
    EXPECT_EQ(g.text(6, 1), QString());
    // The set-range cells start empty but painted. The paint marks them as input cells, while the
    // label in column 0 keeps no colour of its own.
    EXPECT_EQ(g.backColor(6, 1), kInfo);
    EXPECT_EQ(g.backColor(6, 2), kInfo);
    EXPECT_FALSE(g.backColor(6, 0).isValid());
}

TEST(HistorySummary, ShareGridAndRedThreshold) {
    // Only 10-hit issues: 100% in 中10, red; "-" elsewhere.
    const AuthorSummary a = SummariseAuthors(State({1, 2, 3}, {{QStringLiteral("甲"), {10, 10, -1}}}), kInfo);
    // A header row and the fifteen levels 0 to 14 in rising order, so level h stands in row h + 1.
    ASSERT_EQ(a.dist.rows, 16);
    EXPECT_EQ(a.dist.text(11, 0), QStringLiteral("中10"));
    // The share is taken over the two issues with a hit value, not over all three. A full share
    // has no decimals, unlike the 30.0% further down.
    EXPECT_EQ(a.dist.text(11, 1), QStringLiteral("100%"));
    EXPECT_EQ(a.dist.foreColor(11, 1), kRedFore);
    for (int h = 0; h <= 14; ++h)
        if (h != 10) EXPECT_EQ(a.dist.text(h + 1, 1), QStringLiteral("-")) << h;

    // Counts 3, 3, 2, 1, 1 over five levels: threshold 1, every non-zero cell red.
    const HistoryState s =
        State({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {{QStringLiteral("乙"), {8, 8, 8, 9, 9, 9, 10, 10, 11, 12}}});
    // Equal counts take one place together: the three largest different values of 3, 3, 2, 1, 1
    // are 3, 2 and 1. Ranking each cell by itself would give 2.
    EXPECT_EQ(TopCountThreshold(s.AuthorHits.record(0), 3), 1);
    const AuthorSummary b = SummariseAuthors(s, kInfo);
    EXPECT_EQ(b.dist.text(9, 1), QStringLiteral("30.0%"));
    for (int h : {8, 9, 10, 11, 12}) EXPECT_EQ(b.dist.foreColor(h + 1, 1), kRedFore) << h;
    // Counts 4, 3, 2, 1: only the three largest are red.
    const HistoryState c =
        State({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {{QStringLiteral("丙"), {8, 8, 8, 8, 9, 9, 9, 10, 10, 11}}});
    EXPECT_EQ(TopCountThreshold(c.AuthorHits.record(0), 3), 2);
    const AuthorSummary d = SummariseAuthors(c, kInfo);
    EXPECT_EQ(d.dist.foreColor(10, 1), kRedFore);
    // Row 12 is the level 11 with a count of 1, below the threshold 2, so it keeps no colour at
    // all.
    EXPECT_FALSE(d.dist.foreColor(12, 1).isValid());
}

// Without authors not even the header or label rows are made, whether or not issues are chosen.
TEST(HistorySummary, EmptyInputsLeaveTheGridsEmpty) {
    EXPECT_EQ(SummariseAuthors(State({}, {}), kInfo).hits.rows, 0);
    EXPECT_EQ(SummariseAuthors(State({1}, {}), kInfo).dist.rows, 0);
}

MediaFileTable Files() {
    MediaFileTable t;
    // Slots 0-14 count media by hits, 15 holds the number of media and 16 the sum of hits, here 9
    // + 10 + 10 + 12 = 41. Slots 17 and 18 are totals that are subtracted from that sum for the
    // last two columns.
    MediaFileRecord a{};  // 4 media: hits 9, 10, 10, 12
    a[9] = 1, a[10] = 2, a[12] = 1, a[15] = 4, a[16] = 41, a[17] = 36, a[18] = 37;
    MediaFileRecord b{};  // only media of the wrong game
    MediaFileRecord c{};  // 2 media: hits 14, 8
    c[14] = 1, c[8] = 1, c[15] = 2, c[16] = 22, c[17] = 20, c[18] = 21;
    t.addIfNew(QStringLiteral("/d/toto-2009001/甲报.txt"), a);
    t.addIfNew(QStringLiteral("/d/toto-2009001/wrong.zsm"), b);
    t.addIfNew(QStringLiteral("/d/toto-2009002/丙.txt"), c);
    return t;
}

TEST(HistorySummary, MediaRowsAndSummaryRows) {
    const MediaSummary m = SummariseMedia(Files(), 0);
    ASSERT_EQ(m.files, 3);
    // Three file rows, one empty row, then minimum, maximum and average.
    ASSERT_EQ(m.rows.size(), 7u);
    const QStringList& a = m.rows[0];
    EXPECT_EQ(a[0], QStringLiteral("甲报"));
    EXPECT_EQ(a[1], QStringLiteral("4"));
    // Level h stands in column 16 - h, so 14 hits come first, in column 2, and 0 hits last, in
    // column 16.
    EXPECT_EQ(a[16 - 10], QStringLiteral("2"));
    EXPECT_EQ(a[16 - 14], QStringLiteral("0"));
    // 41 / 4. The next two columns are (41 - 36) / 4 and (41 - 37) / 4.
    EXPECT_EQ(a[17], QStringLiteral("10.250"));
    EXPECT_EQ(a[18], QStringLiteral("1.250"));
    EXPECT_EQ(a[19], QStringLiteral("1.000"));
    const QStringList& b = m.rows[1];  // wrong pick count: zeros, empty averages
    EXPECT_EQ(b[1], QStringLiteral("0"));
    EXPECT_EQ(b[5], QStringLiteral("0"));
    EXPECT_EQ(b[17], QString());
    EXPECT_TRUE(m.rows[3].join(QString()).isEmpty());
    EXPECT_EQ(m.rows[4][0], QStringLiteral("最小值"));
    EXPECT_EQ(m.rows[4][1], QStringLiteral("0"));
    EXPECT_EQ(m.rows[5][1], QStringLiteral("4"));
    EXPECT_EQ(m.rows[6][1], QStringLiteral("2.00"));    // 6 / 3 files
    EXPECT_EQ(m.rows[6][17], QStringLiteral("7.083"));  // (10.25 + 11) / 3
    // The file without media has no average and is left out of this bound, although it does pull
    // the media minimum to 0 and counts in the divisor of the average row.
    EXPECT_EQ(m.rows[4][17], QStringLiteral("10.250"));
    EXPECT_EQ(m.rows[5][17], QStringLiteral("11.000"));
}

TEST(HistorySummary, MediaMinimumListsButLeavesBoundsAlone) {
    const MediaSummary m = SummariseMedia(Files(), 3);
    EXPECT_EQ(m.rows[2][1], QStringLiteral("2"));  // still listed with its figures
    EXPECT_EQ(m.rows[2][17], QStringLiteral("11.000"));
    EXPECT_EQ(m.rows[4][1], QStringLiteral("4"));  // min and max over the first file alone
    EXPECT_EQ(m.rows[5][1], QStringLiteral("4"));
    EXPECT_EQ(m.rows[4][17], QStringLiteral("10.250"));
    // The third file's 2 media are left out of the sum as well, otherwise this would be 6 / 3.
    EXPECT_EQ(m.rows[6][1], QStringLiteral("1.33"));  // 4 / 3: the divisor counts every file
    EXPECT_TRUE(m.bounds.complete());

    // No file reaches the minimum: the bound rows stay empty instead of showing the start values.
    const MediaSummary none = SummariseMedia(Files(), 100);
    for (int c = 1; c < 20; ++c) {
        EXPECT_EQ(none.rows[4][c], QString()) << c;
        EXPECT_EQ(none.rows[5][c], QString()) << c;
    }
    EXPECT_EQ(none.rows[6][1], QStringLiteral("0.00"));
    EXPECT_FALSE(none.bounds.complete());
}

TEST(HistoryCompare, DifferencesAgainstTheReference) {
    const HistoryState s = State({1, 2, 3, 4, 5}, {{QStringLiteral("乙"), {13, 0, 14, -1, 5}},
                                                   {QStringLiteral("甲"), {10, 10, 5, 7, -2}},
                                                   {QStringLiteral("丙"), {-1, -2, -1, -1, 9}}});
    // Each difference is the author's hits minus the reference's, kept in 17 counters at index
    // difference + 8. Both ends collect what lies beyond them.
    const DiffTable t = CompareAuthorHits(s.AuthorHits, s.ChosenIssues, QStringLiteral("甲"));
    ASSERT_EQ(t.names, QStringList({QStringLiteral("乙"), QStringLiteral("丙")}));  // first-recorded order
    EXPECT_EQ(t.counts[0][3 + 8], 1);                                               // 13 against 10
    EXPECT_EQ(t.counts[0][0], 1);                                                   // -10 under -8
    EXPECT_EQ(t.counts[0][16], 1);                                                  // +9 under 8
    int total = 0;
    for (int v : t.counts[0]) total += v;
    EXPECT_EQ(total, 3);  // -1 and -2 issues skipped
    const GridCells g = DiffCells(t);
    ASSERT_EQ(g.rows, 18);
    EXPECT_EQ(g.text(1, 0), QStringLiteral("-8"));
    EXPECT_EQ(g.text(17, 0), QStringLiteral("8"));
    // The header shifts the counters by one row, so +3 stands in row 3 + 8 + 1 = 12, with one of
    // three common issues.
    EXPECT_EQ(g.text(12, 1), QStringLiteral("33.3%"));
    for (int r = 1; r < 18; ++r) EXPECT_EQ(g.text(r, 2), QStringLiteral("-")) << r;  // no common issue
    // A reference without a record, or no name at all, gives an empty table instead of differences
    // against nothing.
    EXPECT_TRUE(CompareAuthorHits(s.AuthorHits, s.ChosenIssues, QStringLiteral("无")).isEmpty());
    EXPECT_TRUE(CompareAuthorHits(s.AuthorHits, s.ChosenIssues, QString()).isEmpty());
}

}  // namespace test_history_summary
