// The hits check, the stake distribution and the texts of the hit-distribution dialog.
#include <gtest/gtest.h>

#include "model/cQuarnelby.h"
#include "stats/HitsCheck.h"

namespace test_hitscheck {

model::cQuarnelby mediaOf(const QString& items, const QString& name = QStringLiteral("m")) {
    model::cQuarnelby m;
    m.Init(name, QStringLiteral("a"), items);
    return m;
}

// The pointers refer to the elements of list, in the same order, so list has to stay alive and
// unchanged while the refs are used.
stats::MediaRefs refsOf(const std::vector<model::cQuarnelby>& list) {
    stats::MediaRefs r;
    for (const auto& m : list) r.push_back(&m);
    return r;
}

const QString kAll3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
// 3 in match 1, 31 in match 2, 310 in match 3, one result elsewhere: six bets.
const QString kSixBets = QStringLiteral("3-31-310-1-1-1-1-0-0-0-0-3-3-3");

// One code for all 14 matches: 0 stands for "3", 1 for "1" and 2 for "0". Codes 3 and 4 are the
// open and undecided results.
std::vector<int32_t> allResult(int32_t code) { return std::vector<int32_t>(14, code); }

TEST(HitsCheck, OpenAndUndecidedResults) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3),
                                           mediaOf(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"))};
    std::vector<int32_t> result = allResult(0);
    result[0] = 3;  // "*": a hit for every media
    result[1] = 4;  // "?": a miss for every media
    // With 12 matches at "3", the all-"3" media hits those and the open match, 13 in all. The
    // all-"0" media hits the open match only.
    const std::vector<int16_t> hits = stats::RunHitsCheck(refsOf(list), result, 2.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], 13);
    EXPECT_EQ(hits[1], 1);
    // The distribution is indexed by misses: a media with h hits is counted at 14 - h.
    EXPECT_EQ(stats::HitCountDist[1], 1.0f);   // 13 hits
    EXPECT_EQ(stats::HitCountDist[13], 1.0f);  // 1 hit
    EXPECT_EQ(stats::HitCheckStakeTotal, 2);
}

// Every media's hits, 0 hits included (on the last line of the distribution); a media
// without items has none.
TEST(HitsCheck, EveryMediaIsCheckedAndZeroHitsCount) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3),
                                           mediaOf(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0")),
                                           mediaOf(kSixBets), model::cQuarnelby(), mediaOf(kAll3)};
    // All "0": all-"3" media hit nothing; "310" in match 3 and "0" in matches 8 to 11 hit.
    const std::vector<int16_t> hits = stats::RunHitsCheck(refsOf(list), allResult(2), 9.0f);
    // The media without items gets -1 and is left out of the distribution, so the counts below add
    // up to 4 for 5 media.
    EXPECT_EQ(hits, (std::vector<int16_t>{0, 14, 5, -1, 0}));
    std::array<float, 15> want{};
    want[14] = 2.0f;  // 0 hits
    want[0] = 1.0f;   // 14
    want[9] = 1.0f;   // 5
    EXPECT_EQ(stats::HitCountDist, want);
}

TEST(HitsCheck, FourteenHitsCountOnTheFirstLineAndStakesAddUp) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3), mediaOf(kSixBets)};
    ASSERT_EQ(list[1].Amount(), 6);
    // The total of 7.4 is kept as the whole number 7, which is also the sum of the bets, 1 + 6.
    const std::vector<int16_t> hits = stats::RunHitsCheck(refsOf(list), allResult(0), 7.4f);
    EXPECT_EQ(hits[0], 14);
    EXPECT_EQ(stats::HitCountDist[0], 1.0f);
    EXPECT_EQ(stats::HitCheckStakeTotal, 7);
    // Indexed by result (0 is "3", 1 is "1", 2 is "0") and by match from 0. A media's bets are
    // split evenly over its picks in a match, so six bets give 6 / 2 = 3 on each of two picks and
    // 6 / 3 = 2 on each of three.
    const model::OutcomeShares& t = stats::HitCheckStakes;
    // Match 1: 1 from the first media and 6 from the second, all on "3".
    EXPECT_EQ(t(0, 0), 7.0f);
    EXPECT_EQ(t(1, 0), 0.0f);
    // Match 2: 3 on each of "3" and "1" from the six-bet media.
    EXPECT_EQ(t(0, 1), 1.0f + 3.0f);
    EXPECT_EQ(t(1, 1), 3.0f);
    // Match 3: 2 on every result.
    EXPECT_EQ(t(0, 2), 1.0f + 2.0f);
    EXPECT_EQ(t(1, 2), 2.0f);
    EXPECT_EQ(t(2, 2), 2.0f);
}

TEST(HitsCheck, WithoutAFullResultNothingChanges) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3)};
    stats::RunHitsCheck(refsOf(list), allResult(0), 1.0f);
    // This has to be a copy. A reference would follow the shared array, and the comparison at the
    // end would always hold.
    const std::array<float, 15> before = stats::HitCountDist;
    // Three refusals: 13 results instead of 14, a code beyond 4, and no media. Each returns an
    // empty vector and leaves the distribution of the earlier run in place.
    EXPECT_TRUE(stats::RunHitsCheck(refsOf(list), std::vector<int32_t>(13, 0), 1.0f).empty());
    EXPECT_TRUE(stats::RunHitsCheck(refsOf(list), allResult(5), 1.0f).empty());
    EXPECT_TRUE(stats::RunHitsCheck({}, allResult(0), 1.0f).empty());
    EXPECT_EQ(stats::HitCountDist, before);
}

TEST(HitsCheck, ProgressAndTurnsOfTheMessageLoop) {
    // The second callback runs at the first media and then after every hundred, so 201 is the
    // smallest list that gives three turns.
    std::vector<model::cQuarnelby> list(201, mediaOf(kAll3));
    std::vector<int32_t> seen;
    int turns = 0;
    // The first callback gets the number of the media, counted from 1, and is called for each one.
    // Both lambdas capture locals by reference, so run must not outlive them.
    stats::RunProgress run{[&](int32_t i) { seen.push_back(i); }, [&] { ++turns; }};
    stats::RunHitsCheck(refsOf(list), allResult(0), 201.0f, run);
    EXPECT_EQ(seen.size(), 201u);
    EXPECT_EQ(seen.back(), 201);
    EXPECT_EQ(turns, 3);  // media 1, 101 and 201
}

TEST(MediaDistribute, SelectionChoosesTheMedia) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3),
                                           mediaOf(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1")),
                                           mediaOf(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"))};
    struct Case {
        std::vector<int32_t> rows;
        float three, one, zero;
    };
    // Rows count from 1 and their order doesn't matter. In the last case row 9 is dropped, which
    // leaves media 3 and 1 with half of the stakes each.
    const Case cases[] = {
        {{}, 1.0f / 3, 1.0f / 3, 1.0f / 3},   // no selection: all
        {{2}, 1.0f / 3, 1.0f / 3, 1.0f / 3},  // one selected row counts as none
        {{2, 3}, 0.0f, 0.5f, 0.5f},           // two: only those
        {{3, 1, 9}, 0.5f, 0.0f, 0.5f},        // rows outside the list are not counted
    };
    for (const Case& c : cases) {
        const model::OutcomeShares s = stats::MediaDistribute(refsOf(list), c.rows);
        ASSERT_EQ(s.Matches(), 14);
        // Each media has the same pick in all its matches, so looking at one match, here the
        // sixth, is enough.
        EXPECT_FLOAT_EQ(s(0, 5), c.three);
        EXPECT_FLOAT_EQ(s(1, 5), c.one);
        EXPECT_FLOAT_EQ(s(2, 5), c.zero);
    }
}

TEST(MediaDistribute, UnpickedMatchesAndTheEmptyMarker) {
    std::vector<model::cQuarnelby> list = {mediaOf(QStringLiteral("3-31-310-1-1-1-1-0-0-0-0-3-3-#"))};
    // "#" leaves an empty mask in match 14. It doesn't cancel the media's bets: the other matches
    // still carry 1 x 2 x 3 = 6.
    ASSERT_EQ(list[0].masks()[13], 0);
    const model::OutcomeShares s = stats::MediaDistribute(refsOf(list), {});
    ASSERT_EQ(s.Matches(), 14);
    EXPECT_EQ(stats::MatchStakeTotals[0], 6);
    EXPECT_EQ(stats::MatchStakeTotals[1], 6);
    EXPECT_EQ(stats::MatchStakeTotals[13], 0);
    // Half of the 6 bets, 3 of them, are on "3" in match 2. Match 14 has a total of 0 and its
    // shares are plain zeros, not the outcome of a division by zero.
    EXPECT_FLOAT_EQ(s(0, 1), 0.5f);
    EXPECT_EQ(s(0, 13), 0.0f);
    EXPECT_EQ(s(1, 13), 0.0f);
    // No media, or no bets: the empty marker, and the totals stay.
    EXPECT_TRUE(stats::MediaDistribute({}, {}).isEmpty());
    // A media without items has no bets, so it ends like an empty list. MatchStakeTotals still
    // holds the 6 of the earlier call, so callers must check isEmpty() before they use the totals.
    std::vector<model::cQuarnelby> none = {model::cQuarnelby()};
    EXPECT_TRUE(stats::MediaDistribute(refsOf(none), {}).isEmpty());
    EXPECT_EQ(stats::MatchStakeTotals[0], 6);
}

TEST(MediaDistribute, IssueListCells) {
    model::OutcomeShares t(14);
    t(0, 0) = 0.5f;
    t(1, 0) = 0.25f;
    t(2, 0) = 0.25f;
    std::array<int32_t, 14> totals{};
    totals[0] = 12;
    // One row per match: cells 0 to 2 are the shares of "3", "1" and "0", and cell 3 is the total.
    // A zero share is written as "0%" without a decimal.
    const auto cells = stats::MatchDistributionTexts(t, totals);
    EXPECT_EQ(cells[0][0], QStringLiteral("50.0%"));
    EXPECT_EQ(cells[0][1], QStringLiteral("25.0%"));
    EXPECT_EQ(cells[0][3], QStringLiteral("12"));
    EXPECT_EQ(cells[1][0], QStringLiteral("0%"));
    EXPECT_EQ(cells[1][3], QStringLiteral("0"));
    // With empty shares the total's cell stays empty too, although totals[0] is 12.
    const auto empty = stats::MatchDistributionTexts(model::OutcomeShares(), totals);
    EXPECT_TRUE(empty[0][0].isEmpty());
    EXPECT_TRUE(empty[0][3].isEmpty());
}

// The report of a dialog whose boxes hold texts of their own position.
TEST(DistDialogTexts, ReportByteForByte) {
    stats::DistTexts t;
    // There are 42 odds boxes, three for each of 14 matches. Giving every box its own number makes
    // a swapped or shifted box show up in the report.
    for (int i = 0; i < 42; ++i) t.odds[size_t(i)] = QStringLiteral("o%1").arg(i);
    for (int k = 0; k < 15; ++k) {
        t.list[size_t(k)] = QStringLiteral("l%1").arg(k);
        t.percent[size_t(k)] = QStringLiteral("p%1").arg(k);
    }
    t.average = QStringLiteral("9.50");
    QString want = QStringLiteral("注码分布：\r\n\r\n");
    // Match i uses boxes 3i - 3 to 3i - 1: match 1 has o0 to o2 and match 14 has o39 to o41.
    for (int i = 1; i <= 14; ++i)
        want +=
            QStringLiteral("第%1场\to%2\to%3\to%4\r\n").arg(i).arg(3 * i - 3).arg(3 * i - 2).arg(3 * i - 1);
    want += QStringLiteral("\r\n命中分布：\r\n\r\n");
    // One arg(k) fills both places marked %2. Line k is for 14 - k hits, so the block runs from 14
    // down to 0.
    for (int k = 0; k < 15; ++k) want += QStringLiteral("中%1场\tl%2\tp%2\r\n").arg(14 - k).arg(k);
    // The report ends with the average, with no line break after it.
    want += QStringLiteral("\r\n平均：\t9.50");
    EXPECT_EQ(stats::DistReportText(t), want);
}

TEST(DistDialogTexts, StakeViewsAndKeptBoxes) {
    model::OutcomeShares s(14);
    s(0, 0) = 6;
    s(1, 0) = 2;
    s(2, 0) = 0;
    // The same texts go through all three calls below, so what one call leaves untouched is still
    // there in the next.
    stats::DistTexts t;
    stats::ShowStakeDist(s, false, t);
    // The stakes on match 1 add up to 8, so 6 gives 75% and 2 gives 25%.
    EXPECT_EQ(t.odds[0], QStringLiteral("75.0%"));
    EXPECT_EQ(t.odds[1], QStringLiteral("25.0%"));
    EXPECT_EQ(t.odds[2], QStringLiteral("0%"));
    EXPECT_TRUE(t.odds[3].isEmpty());  // match 2 has no stakes: its boxes keep their (empty) text
    stats::ShowStakeDist(s, true, t);
    EXPECT_EQ(t.odds[0], QStringLiteral("6"));
    // The view of sums writes every match, zeros included, so match 2 now gets a "0" that the
    // share view won't replace.
    EXPECT_EQ(t.odds[3], QStringLiteral("0"));
    stats::ShowStakeDist(s, false, t);
    EXPECT_EQ(t.odds[0], QStringLiteral("75.0%"));
    EXPECT_EQ(t.odds[3], QStringLiteral("0"));  // the sums stay after switching back
}

TEST(DistDialogTexts, HitBlockAndSummaryLine) {
    std::array<float, 15> dist{};
    dist[0] = 1;  // one media with 14 hits
    dist[4] = 3;  // three with 10
    stats::DistTexts t;
    stats::ShowHitDist(dist, t);
    EXPECT_EQ(t.list[0], QStringLiteral("1"));
    EXPECT_EQ(t.list[4], QStringLiteral("3"));
    EXPECT_EQ(t.percent[0], QStringLiteral("25.000%"));
    EXPECT_EQ(t.percent[4], QStringLiteral("75.000%"));
    EXPECT_EQ(t.percent[5], QStringLiteral("0%"));
    // (1 x 14 + 3 x 10) / 4 = 11.
    EXPECT_EQ(t.average, QStringLiteral("11.00"));
    std::vector<int32_t> prizes = {100, 1, 2, 3, 4, 5, 678};
    // No media with 9 hits: "/".
    EXPECT_EQ(stats::DistSummaryLine(QStringLiteral("2024001"), dist, t, 50, prizes).value(),
              QStringLiteral("2024001\t4\t0\t0%\t/\t678"));
    dist[5] = 4;
    // The boxes are filled again after dist changes, because DistSummaryLine is given both and
    // they have to describe the same distribution.
    stats::ShowHitDist(dist, t);
    // 50 x 1.3 / 4 = 16.25, rounded down.
    EXPECT_EQ(stats::DistSummaryLine(QStringLiteral("2024001"), dist, t, 50, prizes).value(),
              QStringLiteral("2024001\t8\t4\t50.000%\t16\t678"));
    // Without prizes there is no line at all, so a caller has to test the optional before it takes
    // the value.
    EXPECT_FALSE(stats::DistSummaryLine(QStringLiteral("2024001"), dist, t, 50, {}).has_value());
}

TEST(DistDialogTexts, NoMediaCountedLeavesSharesEmpty) {
    stats::DistTexts t;
    // With no media counted the total is 0, so no share or average can be worked out. The counts
    // still show "0", while those boxes stay empty.
    stats::ShowHitDist(std::array<float, 15>{}, t);
    EXPECT_EQ(t.list[3], QStringLiteral("0"));
    EXPECT_TRUE(t.percent[3].isEmpty());
    EXPECT_TRUE(t.average.isEmpty());
}

TEST(DistDialogTexts, NumberTexts) {
    EXPECT_EQ(stats::DistNumberText(12.0f), QStringLiteral("12"));
    EXPECT_EQ(stats::DistNumberText(0.0f), QStringLiteral("0"));
    // A float of this size can only hold multiples of 8, so 123456789 is already stored as
    // 123456792. The text shows all digits of the stored value, without an exponent.
    EXPECT_EQ(stats::DistNumberText(123456789.0f), QStringLiteral("123456792"));
    EXPECT_EQ(stats::DistNumberText(2.5f), QStringLiteral("2.5"));
}

}  // namespace test_hitscheck
