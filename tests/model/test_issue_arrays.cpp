// Odds conversions, derived issue arrays and the issue table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/OddsConvert.h"
#include "platform/vb/VbError.h"

namespace test_issue_arrays {

using namespace model;

namespace {

// A record whose first matches have the given odds rows; the other matches get a home
// favourite (2.70 .. 2.96, above every favourite the tests give) with draw 3.30, away 4.00.
IssueRecord withOdds(std::initializer_list<std::array<float, 3>> rows) {
    IssueRecord r;
    r.Odds.dim(14);
    int m = 0;
    for (const auto& row : rows) {
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = row[k];
        ++m;
    }
    for (; m < 14; ++m) {
        r.Odds(0, m) = 2.7f + 0.02f * m;
        r.Odds(1, m) = 3.3f;
        r.Odds(2, m) = 4.0f;
    }
    return r;
}

}  // namespace

TEST(IssueOddsConvert, TripleToProbabilities) {
    auto p = OddsTriple2Prob(2.00f, 3.20f, 3.50f);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR((*p)[0], 0.4553, 5e-5);
    EXPECT_NEAR((*p)[1], 0.2846, 5e-5);
    EXPECT_NEAR((*p)[2], 0.2602, 5e-5);
    EXPECT_FLOAT_EQ((*p)[1], 1.0f - (*p)[0] - (*p)[2]);  // the draw takes the rest

    // Not decimal odds: vote-like numbers, zeros, a ratio just outside 0.5..1.5.
    EXPECT_FALSE(OddsTriple2Prob(45.0f, 30.0f, 25.0f));
    EXPECT_FALSE(OddsTriple2Prob(0.0f, 0.0f, 5.0f));
    EXPECT_FALSE(OddsTriple2Prob(0.6f, 0.1f, 0.4f));
    EXPECT_TRUE(OddsTriple2Prob(1.5f, 1.5f, 1.5f));  // r = 0.5 exactly is accepted
    EXPECT_TRUE(OddsTriple2Prob(4.5f, 4.5f, 4.5f));  // r = 1.5 exactly is accepted
}

TEST(IssueOddsConvert, OddsOrderAndTies) {
    struct Case {
        float a, b, c;
        std::array<int32_t, 6> want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {2.0f, 2.0f, 3.5f, {0, 1, 2, 0, 1, 2}},  // equal "3" and "1": "3" first
        {3.5f, 2.0f, 2.0f, {2, 0, 1, 1, 2, 0}},  // choices 1, 2, 0
        {2.0f, 3.5f, 2.0f, {0, 2, 1, 0, 2, 1}},  // choices 0, 2, 1
        {1.5f, 1.5f, 5.0f, {0, 1, 2, 0, 1, 2}}, {4.0f, 3.2f, 1.8f, {2, 1, 0, 2, 1, 0}},
        {1.2f, 3.0f, 2.0f, {0, 2, 1, 0, 2, 1}}, {2.0f, 1.2f, 3.0f, {1, 0, 2, 1, 0, 2}},
        {2.0f, 3.0f, 1.2f, {1, 2, 0, 2, 0, 1}}, {3.0f, 1.2f, 2.0f, {2, 0, 1, 1, 2, 0}},
        {2.0f, 2.0f, 2.0f, {0, 1, 2, 0, 1, 2}}, {0.0f, 0.0f, 0.0f, {0, 1, 2, 0, 1, 2}},
        {nan, 2.0f, 3.0f, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OddsOrder(c.a, c.b, c.c), c.want) << c.a << " " << c.b << " " << c.c;
    }
}

TEST(IssueOddsConvert, RankTripleSharesTiedRanks) {
    EXPECT_EQ(RankTriple(1.0f, 2.0f, 3.0f), (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(RankTriple(3.0f, 1.0f, 2.0f), (std::array<int32_t, 3>{2, 0, 1}));
    EXPECT_EQ(RankTriple(2.0f, 2.0f, 3.0f), (std::array<int32_t, 3>{0, 0, 2}));
    EXPECT_EQ(RankTriple(1.0f, 2.0f, 2.0f), (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(RankTriple(2.0f, 2.0f, 2.0f), (std::array<int32_t, 3>{0, 0, 0}));
}

TEST(IssueOddsConvert, TableToProbabilities) {
    SingleTable odds(2);
    odds(0, 0) = 2.0f, odds(1, 0) = 3.2f, odds(2, 0) = 3.5f;
    odds(0, 1) = 45.0f, odds(1, 1) = 30.0f, odds(2, 1) = 25.0f;
    const SingleTable p = OddsTable2Prob(odds);
    ASSERT_EQ(p.UBound(), 1);
    EXPECT_NEAR(p(0, 0), 0.4553, 5e-5);
    EXPECT_EQ(p(0, 1), 0.0f);
    EXPECT_EQ(p(1, 1), 0.0f);
    EXPECT_EQ(p(2, 1), 0.0f);
    EXPECT_EQ(OddsTable2Prob(SingleTable()).UBound(), -1);
}

TEST(IssueArrays, PerMatchRanksChoicesAndSides) {
    IssueRecord r = withOdds({{1.50f, 1.50f, 5.00f},
                              {4.00f, 3.20f, 1.80f},
                              {45.0f, 30.0f, 25.0f},
                              {2.50f, 3.10f, 2.50f},
                              {2.00f, 3.20f, 3.50f}});
    CalcIssueArrays(r);
    auto col = [](const LongTable& t, int m) { return std::array<int32_t, 3>{t(0, m), t(1, m), t(2, m)}; };
    using A = std::array<int32_t, 3>;
    EXPECT_EQ(col(r.OddsRanks, 0), (A{0, 1, 2}));
    EXPECT_EQ(col(r.OddsChoices, 0), (A{0, 1, 2}));
    EXPECT_EQ(col(r.TiedRanks, 0), (A{0, 0, 2}));
    EXPECT_EQ(col(r.FavOrder, 0), (A{0, 1, 2}));
    EXPECT_EQ(col(r.OddsRanks, 1), (A{2, 1, 0}));
    EXPECT_EQ(col(r.OddsChoices, 1), (A{2, 1, 0}));
    EXPECT_EQ(col(r.FavOrder, 1), (A{2, 1, 0}));
    // Vote-like numbers as odds: no probabilities, but ranks from the raw values.
    EXPECT_EQ(r.Probs(0, 2), 0.0f);
    EXPECT_EQ(r.Probs(1, 2), 0.0f);
    EXPECT_EQ(r.Probs(2, 2), 0.0f);
    EXPECT_EQ(col(r.OddsChoices, 2), (A{2, 1, 0}));
    // Equal home and away odds: home counts as the favourite side.
    EXPECT_EQ(col(r.FavOrder, 3), (A{0, 1, 2}));
    EXPECT_NEAR(r.Probs(1, 4), 0.2846, 5e-5);
    EXPECT_EQ(r.AuxTable.UBound(), 13);
    for (int m = 0; m < 14; ++m) {
        for (int o = 0; o < 3; ++o) {
            EXPECT_EQ(r.OddsChoices(r.OddsRanks(o, m), m), o);
            EXPECT_EQ(r.AuxTable(o, m), 0);
        }
    }
}

TEST(IssueArrays, HitCountsAndFirstPrize) {
    IssueRecord r = withOdds({{1.50f, 3.80f, 6.00f}, {4.00f, 3.20f, 1.80f}, {2.20f, 3.00f, 3.10f}});
    r.Results.assign(14, 0);  // "3" everywhere
    r.Results[1] = 0;         // third choice of match 1
    r.Results[2] = 1;         // second choice of match 2
    r.Results[3] = 3;         // "*": postponed, counted nowhere
    r.Results[4] = 4;         // "?"
    r.Prizes = {25000000, 3, 0, 120, 15000, 900, 8000, 12000000};
    CalcIssueArrays(r);
    EXPECT_EQ(r.SecondHits, 1);
    EXPECT_EQ(r.ThirdHits, 1);
    EXPECT_EQ(r.FirstHits + r.SecondHits + r.ThirdHits, 12);
    EXPECT_EQ(r.FirstPrize, 501.0f);  // no first prize paid

    r.Prizes = {25000000, 3, 5000000, 120, 15000, 900, 8000};
    CalcIssueArrays(r);
    EXPECT_EQ(r.FirstPrize, 500.0f);

    r.Prizes.clear();
    CalcIssueArrays(r);
    EXPECT_EQ(r.FirstPrize, -1.0f);

    // Odds but no result: no hits, orders still filled.
    r.Results.clear();
    r.Prizes = {1, 1, 1000000, 1, 1, 1, 1};
    CalcIssueArrays(r);
    EXPECT_EQ(r.FirstHits + r.SecondHits + r.ThirdHits, 0);
    EXPECT_EQ(r.ChoiceOrder.front(), 0);  // 1.50 is the lowest favourite
    EXPECT_FLOAT_EQ(r.FirstPrize, 100.0f);
}

TEST(IssueArrays, RecordWithoutOddsIsClearedAndIdentity) {
    IssueRecord r = withOdds({{1.5f, 3.8f, 6.0f}});
    r.Results.assign(14, 0);
    r.Prizes = {1, 1, 0, 1, 1, 1, 1};
    CalcIssueArrays(r);
    r.Odds.clear();
    CalcIssueArrays(r);
    EXPECT_EQ(r.Probs.UBound(), -1);
    EXPECT_EQ(r.OddsRanks.UBound(), 13);
    EXPECT_EQ(r.FirstHits, 0);
    EXPECT_EQ(r.FirstPrize, -1.0f);  // prizes but no odds
    for (int m = 0; m < 14; ++m) {
        for (int o = 0; o < 3; ++o) EXPECT_EQ(r.OddsRanks(o, m), 0);
        EXPECT_EQ(r.ChoiceOrder[m], m);
        EXPECT_EQ(r.ChoiceOrderPos[m], m);
        EXPECT_EQ(r.HomeOrder[m], m);
        EXPECT_EQ(r.HomeOrderPos[m], m);
    }
}

TEST(IssueArrays, OrderTiesFollowTheExchangeSort) {
    // Two equal lowest favourites come first in match order; of the two equal favourites
    // 2.6 behind them, match 2 comes before match 0 (match 0 is exchanged past it).
    IssueRecord a =
        withOdds({{2.6f, 3.0f, 2.9f}, {1.7f, 3.5f, 4.5f}, {2.8f, 3.1f, 2.6f}, {4.5f, 3.5f, 1.7f}});
    CalcIssueArrays(a);
    EXPECT_EQ(a.ChoiceOrder[0], 1);
    EXPECT_EQ(a.ChoiceOrder[1], 3);
    EXPECT_EQ(a.ChoiceOrder[2], 2);
    EXPECT_EQ(a.ChoiceOrder[3], 0);
    EXPECT_EQ(a.HomeOrder[0], 1);
    EXPECT_EQ(a.HomeOrder[1], 0);

    // Favourite odds 2.0, 2.0, 1.5: the exchange of positions 0 and 2 puts match 1 before
    // match 0, which is not match order.
    IssueRecord b = withOdds({{2.0f, 3.2f, 3.6f}, {3.6f, 3.2f, 2.0f}, {1.5f, 3.8f, 6.0f}});
    CalcIssueArrays(b);
    EXPECT_EQ((std::vector<int32_t>(b.ChoiceOrder.begin(), b.ChoiceOrder.begin() + 4)),
              (std::vector<int32_t>{2, 1, 0, 3}));
    for (int p = 0; p < 14; ++p) {
        EXPECT_EQ(b.ChoiceOrderPos[b.ChoiceOrder[p]], p);
        EXPECT_EQ(b.HomeOrderPos[b.HomeOrder[p]], p);
    }
}

TEST(IssueArrays, ByPositionInTheTable) {
    ResetIssueTable();
    SetIssueList({2026001, 2026002});
    IssueTable()[1] = withOdds({{1.5f, 3.8f, 6.0f}});
    CalcIssueArrays(1);
    EXPECT_EQ(IssueTable()[1].ChoiceOrder.size(), 14u);
    EXPECT_TRUE(IssueTable()[0].ChoiceOrder.empty());
    CalcIssueArrays(7);  // outside the table: nothing happens
    CalcIssueArrays(-1);
    ResetIssueTable();
}

TEST(IssueTableList, RebuildKeepsRecordsByIssue) {
    ResetIssueTable();
    EXPECT_EQ(CurrentIssueIndex(), -1);
    EXPECT_EQ(CurrentRecord(), nullptr);
    SetIssueList({2026001, 2026003, 2026003});
    ASSERT_EQ(IssueTable().size(), 2u);  // the repeated number keeps its first position
    IssueTable()[1].Title = QStringLiteral("第三期");
    setCurrentIssueIndex(1);
    setCurrentIssue(2026003);

    // A new folder sorts between them: the record and the current issue follow their number.
    SetIssueList({2026001, 2026002, 2026003});
    ASSERT_EQ(IssueTable().size(), 3u);
    EXPECT_EQ(IssuePosition(2026003), 2);
    EXPECT_EQ(IssueNumberAt(2), 2026003);
    EXPECT_EQ(IssueTable()[2].Title, QStringLiteral("第三期"));
    EXPECT_TRUE(IssueTable()[1].Title.isEmpty());
    EXPECT_EQ(CurrentIssueIndex(), 2);
    EXPECT_EQ(CurrentRecord(), &IssueTable()[2]);
    EXPECT_EQ(IssuePosition(2099999), -1);
    EXPECT_EQ(IssueNumberAt(3), 0);
    ResetIssueTable();
}

TEST(IssueTableList, CheckedTableAccessRaisesNine) {
    SingleTable t(14);
    EXPECT_NO_THROW(t.at(2, 13));
    try {
        t.at(0, 14);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 9);
    }
    EXPECT_THROW(SingleTable().at(0, 0), vb::Error);
}

}  // namespace test_issue_arrays
