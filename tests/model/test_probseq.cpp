// Ranking single bets by probability: the merge kernel, the issue sequence and the
// probability-sequence object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/BetCodes.h"
#include "model/IssueArrays.h"
#include "model/IssueProbSequence.h"
#include "model/IssueTable.h"
#include "model/ProbSequence.h"
#include "model/cTotoSequ.h"
#include "platform/vb/VbError.h"

namespace test_probseq {

using namespace model;

namespace {

// The odds of the bundled example issue 2026001 (rows "3", "1", "0").
constexpr float kExampleOdds[14][3] = {
    {2.73f, 1.82f, 4.77f}, {3.56f, 1.63f, 4.35f}, {1.55f, 3.06f, 6.69f}, {1.99f, 2.74f, 3.91f},
    {2.43f, 2.56f, 3.11f}, {2.00f, 2.83f, 3.71f}, {2.05f, 2.35f, 4.76f}, {2.70f, 2.12f, 3.56f},
    {2.63f, 2.36f, 3.13f}, {1.54f, 2.98f, 7.15f}, {1.36f, 3.91f, 7.42f}, {2.22f, 2.21f, 4.54f},
    {1.83f, 2.45f, 5.89f}, {1.38f, 3.76f, 7.42f},
};

IssueRecord exampleRecord() {
    IssueRecord r;
    r.Odds.dim(14);
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = kExampleOdds[m][k];
    CalcIssueArrays(r);
    return r;
}

SingleTable sameColumns(int matches, float a, float b, float c) {
    SingleTable t(matches);
    for (int m = 0; m < matches; ++m) {
        t(0, m) = a;
        t(1, m) = b;
        t(2, m) = c;
    }
    return t;
}

// The probability of a choice code, multiplied as the ranking does: last match first.
float codeProb(const SingleTable& t, int32_t code) {
    const int n = t.UBound();
    float p = t(code % 3, n);
    code /= 3;
    for (int i = n - 1; i >= 0; --i) {
        p *= t(code % 3, i);
        code /= 3;
    }
    return p;
}

// The first position where two sequences differ in code or probability; their common
// length when they agree that far.
size_t firstDifference(const std::vector<ProbEntry>& a, const std::vector<ProbEntry>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t j = 0; j < n; ++j)
        if (a[j].Code != b[j].Code || a[j].Prob != b[j].Prob) return j;
    return n;
}

void expectPermutationWithRank(const std::vector<ProbEntry>& seq, const std::vector<int32_t>& rank) {
    ASSERT_EQ(rank.size(), seq.size());
    for (size_t j = 0; j < seq.size(); ++j) {
        const int32_t c = seq[j].Code;
        if (c < 0 || static_cast<size_t>(c) >= seq.size() || rank[c] != static_cast<int32_t>(j))
            FAIL() << "position " << j << " code " << c;
    }
}

}  // namespace

// ---- kernel -----------------------------------------------------------------------------

TEST(ProbSequenceKernel, EqualMatchesRankOneDeviationAtATime) {
    const SingleTable t = sameColumns(14, 0.5f, 0.3f, 0.2f);
    std::vector<ProbEntry> seq = ProbSequenceKernel(t);
    ASSERT_EQ(seq.size(), static_cast<size_t>(kStakeCount));
    EXPECT_EQ(seq[0].Code, 0);
    EXPECT_FLOAT_EQ(seq[0].Prob, std::pow(0.5f, 14));
    // One second choice each, the one in match 14 first; then one third choice each.
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(seq[1 + k].Code, Pow3[k]) << k;
        EXPECT_EQ(seq[15 + k].Code, 2 * Pow3[k]) << k;
    }
    // Every third choice is less likely than every second: all thirds come last.
    EXPECT_EQ(seq.back().Code, kStakeCount - 1);

    std::vector<int32_t> rank;
    FillSequenceRank(seq, rank);
    EXPECT_EQ(rank[0], 0);
    EXPECT_EQ(rank[3], 2);
    expectPermutationWithRank(seq, rank);
}

TEST(ProbSequenceKernel, HeadMatchesBruteForceOnIssueOdds) {
    const IssueRecord r = exampleRecord();
    const SingleTable t = ChoiceProbTable(r);
    for (int m = 0; m < 14; ++m) {
        EXPECT_GE(t(0, m), t(1, m));
        EXPECT_GE(t(1, m), t(2, m));
    }
    const std::vector<ProbEntry> seq = ProbSequenceKernel(t);
    ASSERT_EQ(seq.size(), static_cast<size_t>(kStakeCount));

    // Brute force: every code's product, sorted by descending probability.
    std::vector<ProbEntry> brute(kStakeCount);
    for (int32_t c = 0; c < kStakeCount; ++c) brute[c] = {codeProb(t, c), c};
    auto byProbThenCode = [](const ProbEntry& a, const ProbEntry& b) {
        return a.Prob != b.Prob ? a.Prob > b.Prob : a.Code < b.Code;
    };
    std::sort(brute.begin(), brute.end(), byProbThenCode);

    // The head: same codes where probabilities are distinct (these odds give no ties there).
    constexpr int kHead = 5000;
    for (int j = 0; j < kHead; ++j) {
        ASSERT_EQ(seq[j].Code, brute[j].Code) << "position " << j;
        ASSERT_EQ(seq[j].Prob, brute[j].Prob) << "position " << j;
    }
    // The whole sequence: non-increasing, every code once, each with its own product.
    const auto rise = std::adjacent_find(
        seq.begin(), seq.end(), [](const ProbEntry& a, const ProbEntry& b) { return a.Prob < b.Prob; });
    EXPECT_EQ(rise, seq.end()) << "rises after position " << (rise - seq.begin());
    std::vector<ProbEntry> sorted = seq;
    std::sort(sorted.begin(), sorted.end(), byProbThenCode);
    EXPECT_EQ(firstDifference(sorted, brute), brute.size());
    std::vector<int32_t> rank;
    FillSequenceRank(seq, rank);
    expectPermutationWithRank(seq, rank);
}

// Tied odds (2.00, 2.00, x) give the two tied choices probabilities that differ in the last
// bit, the second choice's sometimes the larger. The ranking starts from the last match's
// choices as they stand and takes a later list's head only while that list is behind, so
// the tied choices stay in choice order: the bet of all first choices comes first.
TEST(ProbSequenceKernel, TiedOddsKeepTheChoiceOrder) {
    IssueRecord r = exampleRecord();
    const float tied[2][3] = {{2.00f, 2.00f, 3.80f}, {2.00f, 2.00f, 3.30f}};  // matches 6 and 14
    for (int k = 0; k < 3; ++k) {
        r.Odds(k, 5) = tied[0][k];
        r.Odds(k, 13) = tied[1][k];
    }
    CalcIssueArrays(r);
    const SingleTable t = ChoiceProbTable(r);
    for (int m : {5, 13}) ASSERT_GT(t(1, m), t(0, m)) << "no rounding rise at match " << m + 1;

    for (unsigned threads : {1u, 0u}) {
        std::vector<ProbEntry> seq;
        ProbSequenceKernel(t, seq, threads);
        ASSERT_EQ(seq.size(), static_cast<size_t>(kStakeCount));
        std::vector<int32_t> rank;
        FillSequenceRank(seq, rank);
        expectPermutationWithRank(seq, rank);
        EXPECT_EQ(seq[0].Code, 0) << threads;
        EXPECT_EQ(seq[0].Prob, codeProb(t, 0));
        // One second choice in a tied match: right behind the first choice it ties with.
        EXPECT_LT(rank[0], rank[1]);
        EXPECT_LT(rank[0], rank[Pow3[8]]);
        EXPECT_LT(rank[Pow3[8]], rank[Pow3[8] + 1]);
    }

    // The probability-sequence object ranks the same way: the first choices are number 1.
    SingleTable probs(14);
    for (int m = 0; m < 14; ++m)
        for (int o = 0; o < 3; ++o) probs(o, m) = r.Probs(o, m);
    cTotoSequ s;
    s.setProb(probs);
    std::vector<int32_t> favourites(14);
    for (int m = 0; m < 14; ++m) favourites[m] = r.OddsChoices(0, m);
    EXPECT_EQ(s.Stake2Sequ(favourites), 1);
}

TEST(ProbSequenceKernel, WorkerThreadsGiveTheSameSequence) {
    // Real odds, heavy ties, and zeros (many equal products at the cuts).
    SingleTable zeros = sameColumns(14, 0.5f, 0.5f, 0.0f);
    zeros(2, 3) = 0.25f;
    for (const SingleTable& t : {ChoiceProbTable(exampleRecord()), sameColumns(14, 0.5f, 0.3f, 0.2f), zeros,
                                 sameColumns(12, 0.4f, 0.4f, 0.2f)}) {
        std::vector<ProbEntry> one, many, odd;
        ProbSequenceKernel(t, one, 1);
        ProbSequenceKernel(t, many, 8);
        ProbSequenceKernel(t, odd, 3);
        ASSERT_EQ(one.size(), many.size());
        ASSERT_EQ(one.size(), odd.size());
        EXPECT_EQ(firstDifference(one, many), one.size());
        EXPECT_EQ(firstDifference(one, odd), one.size());
    }
}

TEST(ProbSequenceKernel, SmallTablesAndBadInput) {
    EXPECT_TRUE(ProbSequenceKernel(SingleTable()).empty());
    EXPECT_THROW(ProbSequenceKernel(SingleTable(15)), vb::Error);

    // One match: its three choices as given.
    SingleTable one(1);
    one(0, 0) = 0.5f;
    one(1, 0) = 0.3f;
    one(2, 0) = 0.2f;
    const auto s1 = ProbSequenceKernel(one);
    ASSERT_EQ(s1.size(), 3u);
    EXPECT_EQ(s1[0].Code, 0);
    EXPECT_EQ(s1[1].Code, 1);
    EXPECT_EQ(s1[2].Code, 2);

    // Ties everywhere: choice-code order.
    const auto zeros = ProbSequenceKernel(SingleTable(4));
    for (size_t j = 0; j < zeros.size(); ++j) ASSERT_EQ(zeros[j].Code, static_cast<int32_t>(j));

    // A last column that is not in descending order is taken as it stands, and a higher
    // copy's head is taken only while that copy is behind: 0.05 (code 2) comes before 0.14
    // (code 7), which was not behind when 2 was taken.
    SingleTable rising(2);
    const float two[2][3] = {{0.5f, 0.3f, 0.2f}, {0.2f, 0.7f, 0.1f}};
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 3; ++k) rising(k, m) = two[m][k];
    std::vector<int32_t> codes;
    for (const ProbEntry& e : ProbSequenceKernel(rising)) codes.push_back(e.Code);
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1, 3, 4, 2, 6, 7, 5, 8}));

    // Columns that are not in descending order and values that are not numbers (read as 0):
    // still every bet once.
    SingleTable odd(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cols[5][3] = {
        {0.1f, 0.7f, 0.2f}, {0.2f, 0.3f, 0.5f}, {nan, 0.6f, 0.4f}, {0.3f, 0.3f, 0.4f}, {0.9f, 0.0f, 0.1f}};
    for (int m = 0; m < 5; ++m)
        for (int k = 0; k < 3; ++k) odd(k, m) = cols[m][k];
    const auto so = ProbSequenceKernel(odd);
    ASSERT_EQ(so.size(), 243u);
    std::vector<int32_t> rank;
    FillSequenceRank(so, rank);
    expectPermutationWithRank(so, rank);
    for (const ProbEntry& e : so)
        if (e.Code / Pow3[2] % 3 == 0) EXPECT_EQ(e.Prob, 0.0f) << e.Code;  // match 3's NaN
}

// ---- the issue sequence -------------------------------------------------------------------

TEST(IssueProbSequence, BuildsForAnIssueAndFindsTheResult) {
    ResetIssueTable();
    SetIssueList({2026001, 2026002});
    IssueTable()[0] = exampleRecord();
    IssueTable()[0].Issue = 2026001;
    // The drawn result of the example issue: 0-3-3-1-1-1-1-3-0-3-1-0-3-0.
    IssueTable()[0].Results = {2, 0, 0, 1, 1, 1, 1, 0, 2, 0, 1, 2, 0, 2};
    const IssueRecord& r = IssueTable()[0];

    CalcProbSequence(0, ProbSequence(), ProbSequenceRank());
    EXPECT_EQ(ProbSequenceIssue(), 0);
    ASSERT_EQ(ProbSequence().size(), static_cast<size_t>(kStakeCount));
    expectPermutationWithRank(ProbSequence(), ProbSequenceRank());

    int32_t code = 0;
    float p = 1.0f;
    for (int m = 13; m >= 0; --m) p *= r.Probs(r.Results[m], m);
    for (int m = 0; m < 14; ++m) code = code * 3 + r.OddsRanks(r.Results[m], m);
    const int32_t pos = ProbSequenceRank()[code];
    EXPECT_EQ(ProbSequence()[pos].Code, code);
    EXPECT_EQ(ProbSequence()[pos].Prob, p);
    EXPECT_GT(pos, 0);

    // A record without odds, and a position outside the table: every bet at probability 0,
    // in choice-code order.
    CalcProbSequence(1, ProbSequence(), ProbSequenceRank());
    EXPECT_EQ(ProbSequenceIssue(), 1);
    EXPECT_EQ(ProbSequence()[12345].Code, 12345);
    EXPECT_EQ(ProbSequence()[12345].Prob, 0.0f);
    CalcProbSequence(7, ProbSequence(), ProbSequenceRank());
    EXPECT_EQ(ProbSequenceIssue(), 7);
    EXPECT_EQ(ProbSequenceRank()[kStakeCount - 1], kStakeCount - 1);

    ResetIssueTable();
    setProbSequenceIssue(-1);
}

// ---- the probability-sequence object ------------------------------------------------------

namespace {
SingleTable twoGames() {
    SingleTable t(2);
    const float g[2][3] = {{0.6f, 0.3f, 0.1f}, {0.2f, 0.5f, 0.3f}};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) t(k, i) = g[i][k];
    return t;
}
}  // namespace

TEST(TotoSequ, TwoGamesSequenceAndConversions) {
    cTotoSequ s;
    EXPECT_EQ(s.GamesCount(), 0);
    EXPECT_EQ(s.StakeCount(), 0);
    EXPECT_TRUE(s.TotoSequValue().empty());
    EXPECT_EQ(s.Sequ2Long(1), -1);

    s.setProb(twoGames());
    EXPECT_EQ(s.GamesCount(), 2);
    EXPECT_EQ(s.StakeCount(), 9);
    const SingleTable& ps = s.ProbSorted();
    EXPECT_FLOAT_EQ(ps(0, 0), 0.6f);
    EXPECT_FLOAT_EQ(ps(1, 0), 0.3f);
    EXPECT_FLOAT_EQ(ps(2, 0), 0.1f);
    EXPECT_FLOAT_EQ(ps(0, 1), 0.5f);
    EXPECT_FLOAT_EQ(ps(1, 1), 0.3f);
    EXPECT_FLOAT_EQ(ps(2, 1), 0.2f);

    const std::vector<float> v = s.TotoSequValue();
    ASSERT_EQ(v.size(), 9u);
    EXPECT_FLOAT_EQ(v[0], 0.30f);
    EXPECT_FLOAT_EQ(v[1], 0.18f);
    EXPECT_FLOAT_EQ(v[2], 0.15f);
    EXPECT_FLOAT_EQ(v[8], 0.02f);

    EXPECT_EQ(s.Sequ2Long(1), 1);  // "3" then "1"
    EXPECT_EQ(s.Sequ2Long(2), 2);  // "3" then "0"
    EXPECT_EQ(s.Sequ2Long(3), 4);  // "1" then "1"
    EXPECT_EQ(s.Sequ2Stake(1), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(s.Sequ2Stake(3), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(s.Stake2Sequ({0, 1}), 1);
    EXPECT_EQ(s.Stake2Sequ({0, 0}), 4);  // 0.6 x 0.2 = 0.12
    EXPECT_FLOAT_EQ(s.Stake2Value({1, 1}), 0.15f);
    EXPECT_EQ(s.Stake2Money({0, 1}), 4);  // 1.3 / 0.3
    EXPECT_EQ(s.Sequ2Money(1), 4);

    const std::vector<int32_t> stakes = s.TotoSequStake();
    const std::vector<int32_t> index = s.TotoSequIndex();
    ASSERT_EQ(stakes.size(), 9u);
    ASSERT_EQ(index.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(stakes[k], s.Sequ2Long(k + 1));
        EXPECT_EQ(index[stakes[k]], k + 1);
    }
    EXPECT_EQ(s.Sequ2TotoSet(2, 3), (std::vector<int32_t>{2, 4, stakes[3]}));
}

TEST(TotoSequ, OutOfRangeAndWrongBetsAreNeutral) {
    cTotoSequ s;
    s.setProb(twoGames());
    EXPECT_EQ(s.Sequ2Long(0), -1);
    EXPECT_EQ(s.Sequ2Long(10), -1);
    EXPECT_EQ(s.Sequ2Value(0), 0.0f);
    EXPECT_EQ(s.Sequ2Money(10), 0);
    EXPECT_TRUE(s.Sequ2Stake(-3).empty());
    EXPECT_EQ(s.Sequ2TotoSet(9, 5).size(), 1u);
    EXPECT_TRUE(s.Sequ2TotoSet(0, 5).empty());
    EXPECT_TRUE(s.Sequ2TotoSet(1, 0).empty());
    EXPECT_EQ(s.Sequ2TotoSet(1, 100).size(), 9u);

    EXPECT_EQ(s.Stake2Sequ({0, 1, 2}), 0);  // neither 2 nor 14 values
    EXPECT_EQ(s.Stake2Sequ({0, 3}), 0);     // not an outcome
    EXPECT_EQ(s.Stake2Value({-1, 0}), 0.0f);
    EXPECT_EQ(s.Stake2Money({}), 0);

    // 14-value bets read the matches named by Games; without them nothing is found.
    std::vector<int32_t> bet14(14, 2);
    bet14[3] = 0;
    bet14[7] = 1;
    EXPECT_EQ(s.Stake2Sequ(bet14), 0);
    s.setGames({3, 7});
    EXPECT_EQ(s.Stake2Sequ(bet14), 1);
    s.setGames({3, 21});
    EXPECT_EQ(s.Stake2Sequ(bet14), 0);
}

TEST(TotoSequ, MoneyFigures) {
    cTotoSequ s;
    SingleTable half(1);
    half(0, 0) = 0.5f;
    half(1, 0) = 0.3f;
    half(2, 0) = 1e-10f;
    s.setProb(half);
    EXPECT_EQ(s.Sequ2Money(1), 2);
    EXPECT_EQ(s.Sequ2Money(3), 0);  // 1.3e10 does not fit a Long
    EXPECT_THROW(s.Stake2Money({2}), vb::Error);
    half(2, 0) = 0.0f;
    s.setProb(half);
    EXPECT_EQ(s.Sequ2Money(3), 0);
    EXPECT_EQ(s.Stake2Money({2}), 0);
}

TEST(TotoSequ, NewProbabilitiesResortOnlyWhenChanged) {
    cTotoSequ s;
    s.setProb(twoGames());
    const std::vector<float> first = s.TotoSequValue();
    s.setProb(twoGames());  // the same table: nothing changes
    EXPECT_EQ(s.TotoSequValue(), first);

    SingleTable t = twoGames();
    t(2, 0) = 0.9f;  // game 0: "0" becomes the first choice
    s.setProb(t);
    EXPECT_FLOAT_EQ(s.ProbSorted()(0, 0), 0.9f);
    EXPECT_FLOAT_EQ(s.Sequ2Value(1), 0.45f);
    EXPECT_EQ(s.Sequ2Long(1), 2 * 3 + 1);

    // Equal probabilities keep outcome order.
    SingleTable eq(1);
    eq(0, 0) = 0.25f;
    eq(1, 0) = 0.5f;
    eq(2, 0) = 0.25f;
    s.setProb(eq);
    EXPECT_EQ(s.TotoSequStake(), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(s.TotoSequIndex(), (std::vector<int32_t>{2, 1, 3}));

    // No games: nothing of the previous sequence is handed out.
    s.setProb(SingleTable());
    EXPECT_EQ(s.GamesCount(), 0);
    EXPECT_TRUE(s.TotoSequStake().empty());
    EXPECT_EQ(s.Sequ2Long(1), -1);
    EXPECT_EQ(s.Stake2Sequ({}), 0);

    EXPECT_THROW(s.setProb(SingleTable(15)), vb::Error);
}

TEST(TotoSequ, GamesForms) {
    cTotoSequ s;
    s.setGamesString(QStringLiteral("3_1-14,x,15"));
    EXPECT_EQ(s.Games(), (std::vector<int32_t>{0, 2, 13}));
    EXPECT_EQ(s.GamesString(), QStringLiteral("1,3,14"));
    s.setGamesString(QStringLiteral("2.5,1.5,0.4"));  // 1.5 -> 2, 0.5 -> 0, -0.6 -> -1
    EXPECT_EQ(s.Games(), (std::vector<int32_t>{0, 2}));
    s.setGamesString(QString());
    EXPECT_TRUE(s.Games().empty());
    EXPECT_EQ(s.GamesString(), QString());

    s.setGamesList({13, -1, 5, 5, 14, 0});
    EXPECT_EQ(s.GamesList(), (std::vector<int32_t>{0, 5, 13}));
    s.setGamesList({20});
    EXPECT_TRUE(s.GamesList().empty());
    s.setGames({9, 2, 9});
    EXPECT_EQ(s.Games(), (std::vector<int32_t>{9, 2, 9}));
}

TEST(TotoSequ, FourteenGamesAgreeWithTheIssueRanking) {
    // Probabilities given per outcome; the object's sequence in rank codes is the kernel's
    // on the choice table, and its outcome codes are stake codes.
    const IssueRecord r = exampleRecord();
    cTotoSequ s;
    s.setProb(r.Probs);
    const std::vector<int32_t> stakes = s.TotoSequStake();
    const std::vector<int32_t> index = s.TotoSequIndex();
    const std::vector<ProbEntry> seq = ProbSequenceKernel(ChoiceProbTable(r));
    ASSERT_EQ(stakes.size(), static_cast<size_t>(kStakeCount));
    for (int32_t k = 0; k < kStakeCount; k += 997) {
        ASSERT_EQ(stakes[k], s.Sequ2Long(k + 1));
        ASSERT_EQ(s.Stake2Sequ(s.Sequ2Stake(k + 1)), k + 1);
        ASSERT_EQ(index[stakes[k]], k + 1);
        ASSERT_EQ(s.Sequ2Value(k + 1), seq[k].Prob);
    }
    for (int32_t c = 0; c < kStakeCount; ++c)
        if (index[c] < 1 || index[c] > kStakeCount || stakes[index[c] - 1] != c) FAIL() << "stake code " << c;
    // The first bets: outcome of each match's lowest odds.
    const std::vector<int32_t> best = s.Sequ2Stake(1);
    for (int m = 0; m < 14; ++m) EXPECT_EQ(best[m], r.OddsChoices(0, m)) << m;
    EXPECT_EQ(s.Stake2Sequ(best), 1);

    // An odd number of games: the whole sequence both ways.
    SingleTable five(5);
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k) five(k, i) = r.Probs(k, 2 * i + 1);
    s.setProb(five);
    const std::vector<int32_t> st5 = s.TotoSequStake();
    const std::vector<int32_t> ix5 = s.TotoSequIndex();
    ASSERT_EQ(st5.size(), 243u);
    for (int32_t k = 0; k < 243; ++k) {
        EXPECT_EQ(st5[k], s.Sequ2Long(k + 1)) << k;
        EXPECT_EQ(ix5[st5[k]], k + 1) << k;
    }
}

}  // namespace test_probseq
