// Compact media group hit lists and bet distributions: HitsList, Distribute, Distribute1,
// Distribute2 against single bets enumerated one by one, the progress counter, errors, and
// the stake distribution getters (Dist, DistX, DistA, DistZ, Dist1).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "groups/GroupDistribution.h"
#include "groups/cMediaGroupA.h"
#include "model/BetCodes.h"
#include "test_mediagroupa_data.h"

namespace test_groupdist {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

std::vector<int32_t> stake(std::initializer_list<std::pair<int, int32_t>> set, int32_t rest = 0) {
    std::vector<int32_t> s(14, rest);
    for (auto [match, outcome] : set) s[match] = outcome;
    return s;
}

MaskItems masks(std::initializer_list<std::pair<int, uint8_t>> set, uint8_t rest = 1) {
    MaskItems m = fill(rest);
    for (auto [match, mask] : set) m[match] = mask;
    return m;
}

cMediaGroupA randomGroup(std::mt19937& gen, int records) {
    cMediaGroupA g;
    std::uniform_int_distribution<int> mask(0, 7), amount(-2, 500);
    for (int r = 0; r < records; ++r) {
        MaskItems m;
        for (auto& b : m) b = static_cast<uint8_t>(mask(gen) == 0 ? 0 : mask(gen) | (gen() % 3 ? 0 : 1));
        g.AddItems(m, amount(gen), QStringLiteral("n"), QStringLiteral("a"));
    }
    return g;
}

// Outcome 0..2 hits mask m; 3 and 4 never hit.
bool hits(int32_t outcome, uint8_t m) { return outcome < 3 && ((m >> outcome) & 1); }

// Every single bet of a record over the chosen matches, enumerated one by one: how many hit
// every chosen match and how many miss exactly one.
struct BetCounts {
    int64_t all = 0, full = 0, oneMiss = 0;
};
BetCounts enumerate(const MaskItems& m, const std::vector<int32_t>& st, const std::vector<int32_t>& games) {
    BetCounts c;
    std::vector<int> digit(games.size(), 0);
    std::function<void(size_t, int)> walk = [&](size_t p, int misses) {
        if (p == games.size()) {
            ++c.all;
            if (misses == 0) ++c.full;
            if (misses == 1) ++c.oneMiss;
            return;
        }
        const uint8_t mask = m[games[p]];
        for (int o = 0; o < 3; ++o)
            if ((mask >> o) & 1) walk(p + 1, misses + (o == st[games[p]] ? 0 : 1));
    };
    walk(0, 0);
    return c;
}

}  // namespace

TEST(GroupDist, EmptyGroup) {
    cMediaGroupA g;
    int events = 0;
    g.setProgressHandler([&](int32_t&) { ++events; });
    int32_t progress = 0;
    const auto st = stake({});
    EXPECT_TRUE(g.HitsList(st).empty());
    std::vector<int32_t> expect(19, 0);
    expect[15] = 14;
    EXPECT_EQ(g.Distribute(st), expect);
    EXPECT_EQ(g.Distribute1(st, std::vector<int32_t>{0, 1}, progress, 1), expect);
    EXPECT_EQ(g.Distribute2(st, std::vector<int32_t>{0, 1}, progress, 1), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(progress, 0);

    EXPECT_EQ(g.Dist().UBound(), -1);
    EXPECT_EQ(g.Dist1().UBound(), -1);
    EXPECT_TRUE(g.DistX().empty());
    for (const model::OutcomeShares& t : {g.DistA(), g.DistZ()}) {
        ASSERT_EQ(t.Matches(), 14);
        for (int j = 0; j < 14; ++j)
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(t(k, j), 1.0f / 3);
    }
}

TEST(GroupDist, HitsAndDistributionsAgainstOneBet) {
    cMediaGroupA g;
    g.AddItems(masks({}), 1, "n", "a");                   // all "3": 14 hits against all-3
    g.AddItems(masks({{0, 6}, {1, 2}}), 2, "n", "a");     // misses matches 1 and 2
    g.AddItems(masks({{5, 7}, {6, 4}}, 4), 3, "n", "a");  // "0" everywhere but match 6
    const auto st = stake({{13, 3}});                     // match 14 open: nobody hits it
    EXPECT_EQ(g.HitsList(st), (std::vector<int32_t>{13, 11, 1}));
    const auto d = g.Distribute(st);
    std::vector<int32_t> expect(19, 0);
    expect[13] = expect[11] = expect[1] = 1;
    expect[15] = 1;
    expect[16] = 13;
    expect[17] = 25;
    expect[18] = 3;
    EXPECT_EQ(d, expect);

    // Over matches 1, 2 and 6 (read at the chosen match, not at the position).
    int32_t progress = 0;
    const auto d1 = g.Distribute1(stake({{5, 2}}), std::vector<int32_t>{5, 0, 1}, progress, 100);
    std::vector<int32_t> expect1(19, 0);
    expect1[2] = 1;  // record 1: matches 1, 2 hit, 6 missed
    expect1[0] = 1;  // record 2: all three missed
    expect1[1] = 1;  // record 3: only match 6
    expect1[15] = 0;
    expect1[16] = 2;
    expect1[17] = 3;
    expect1[18] = 3;
    EXPECT_EQ(d1, expect1);
    EXPECT_EQ(progress, 3);

    // No chosen match: every record counts 0 hits; Distribute2 counts each record once.
    const auto d0 = g.Distribute1(st, {}, progress, 100);
    EXPECT_EQ(d0[0], 3);
    EXPECT_EQ(d0[15], 0);
    EXPECT_EQ(d0[16], 0);
    EXPECT_EQ(d0[17], 0);
    EXPECT_EQ(g.Distribute2(st, {}, progress, 100), (std::vector<int32_t>{3, 0, 3, 3}));
}

TEST(GroupDist, Distribute2WorkedExamples) {
    // "3" at matches 1..13, "31" at match 14.
    cMediaGroupA g;
    g.AddItems(masks({{13, 3}}), 2, "n", "a");
    std::vector<int32_t> all(14);
    for (int j = 0; j < 14; ++j) all[j] = j;
    int32_t progress = 0;
    EXPECT_EQ(g.Distribute2(stake({{13, 1}}), all, progress, 1), (std::vector<int32_t>{1, 1, 2, 1}));
    EXPECT_EQ(g.Distribute2(stake({{13, 2}}), all, progress, 1), (std::vector<int32_t>{0, 2, 2, 1}));
    // Two misses: only the bet count.
    EXPECT_EQ(g.Distribute2(stake({{13, 2}, {0, 1}}), all, progress, 1), (std::vector<int32_t>{0, 0, 2, 1}));
    // An empty mask at a chosen match adds nothing at all, yet steps the counter.
    g.AddItems(masks({{4, 0}}), 1, "n", "a");
    progress = 0;
    EXPECT_EQ(g.Distribute2(stake({{13, 1}}), all, progress, 1), (std::vector<int32_t>{1, 1, 2, 2}));
    EXPECT_EQ(progress, 2);
}

TEST(GroupDist, RandomGroupsEqualBetByBetCounting) {
    std::mt19937 gen(31);
    std::uniform_int_distribution<int> outcome(0, 4), size(0, 14);
    for (int round = 0; round < 30; ++round) {
        const cMediaGroupA g = randomGroup(gen, 1 + static_cast<int>(gen() % 200));
        std::vector<int32_t> st(14);
        for (auto& o : st) o = outcome(gen) < 4 ? static_cast<int32_t>(gen() % 3) : outcome(gen);
        std::vector<int32_t> games(14);
        for (int j = 0; j < 14; ++j) games[j] = j;
        std::shuffle(games.begin(), games.end(), gen);
        games.resize(static_cast<size_t>(size(gen)));

        std::vector<int32_t> list, d(19, 0), d1(19, 0), d2(4, 0);
        d[15] = d1[15] = 14;
        d[18] = d1[18] = d2[3] = g.Count();
        for (int32_t i = 1; i <= g.Count(); ++i) {
            const MaskItems m = g.masks(i - 1);
            int h = 0, h1 = 0;
            for (int j = 0; j < 14; ++j) h += hits(st[j], m[j]);
            for (int32_t j : games) h1 += hits(st[j], m[j]);
            list.push_back(h);
            for (auto [dist, x] : {std::pair{&d, h}, std::pair{&d1, h1}}) {
                ++(*dist)[x];
                (*dist)[15] = std::min((*dist)[15], x);
                (*dist)[16] = std::max((*dist)[16], x);
                (*dist)[17] += x;
            }
            const BetCounts c = enumerate(m, st, games);
            d2[0] += static_cast<int32_t>(c.full);
            d2[1] += static_cast<int32_t>(c.oneMiss);
            d2[2] += static_cast<int32_t>(c.all);
        }
        int32_t progress = 0;
        EXPECT_EQ(g.HitsList(st), list) << round;
        EXPECT_EQ(g.Distribute(st), d) << round;
        EXPECT_EQ(g.Distribute1(st, games, progress, 7), d1) << round;
        EXPECT_EQ(g.Distribute2(st, games, progress, 7), d2) << round;
        EXPECT_EQ(progress, 2 * g.Count());
    }
}

TEST(GroupDist, ProgressStepsCarryOverGroups) {
    cMediaGroupA g1, g2;
    for (int i = 0; i < 7; ++i) g1.AddItems(fill(1), 1, "n", "a");
    for (int i = 0; i < 5; ++i) g2.AddItems(fill(2), 1, "n", "a");
    std::vector<int32_t> events;
    const auto handler = [&](int32_t& p) { events.push_back(p); };
    g1.setProgressHandler(handler);
    g2.setProgressHandler(handler);
    const auto st = stake({});
    const std::vector<int32_t> games{0, 1};
    int32_t progress = 0;
    g1.Distribute1(st, games, progress, 3);
    EXPECT_EQ(events, (std::vector<int32_t>{3, 6}));
    EXPECT_EQ(progress, 7);
    g2.Distribute2(st, games, progress, 3);
    EXPECT_EQ(events, (std::vector<int32_t>{3, 6, 9, 12}));
    EXPECT_EQ(progress, 12);
}

TEST(GroupDist, BadStakesGamesAndMasksRaiseSubscriptError) {
    cMediaGroupA g;
    g.AddItems(fill(1), 1, "n", "a");
    int32_t progress = 0;
    EXPECT_EQ(errorOf([&] { g.HitsList(stake({{3, 5}})); }), 9);
    EXPECT_EQ(errorOf([&] { g.Distribute(stake({{3, -1}})); }), 9);
    EXPECT_EQ(errorOf([&] { g.Distribute(std::vector<int32_t>(13, 0)); }), 9);
    EXPECT_EQ(errorOf([&] { g.Distribute1(stake({}), std::vector<int32_t>{14}, progress, 1); }), 9);
    EXPECT_EQ(errorOf([&] { g.Distribute2(stake({}), std::vector<int32_t>{-1}, progress, 1); }), 9);
    // lStake is read at the chosen matches only.
    EXPECT_EQ(g.Distribute1(std::vector<int32_t>{0, 0, 0}, std::vector<int32_t>{2, 0}, progress, 1)[2], 1);
    EXPECT_EQ(errorOf([&] {
                  g.Distribute1(std::vector<int32_t>{0, 0, 0}, std::vector<int32_t>{3}, progress, 1);
              }),
              9);
    EXPECT_EQ(progress, 1);

    // A byte that is no mask: an error where its match is read.
    g.setItems(1, std::vector<uint8_t>{1, 1, 1, 1, 1, 9, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(errorOf([&] { g.HitsList(stake({})); }), 9);
    EXPECT_EQ(errorOf([&] { g.Distribute2(stake({}), std::vector<int32_t>{5}, progress, 1); }), 9);
    EXPECT_EQ(errorOf([&] { g.Dist(); }), 9);
    EXPECT_EQ(g.Distribute2(stake({}), std::vector<int32_t>{4}, progress, 1),
              (std::vector<int32_t>{1, 0, 1, 1}));
}

TEST(GroupDist, StakeDistributionSpreadsBetCounts) {
    cMediaGroupA g;
    g.AddItems(masks({{0, 7}}, 0), 5, "n", "a");  // 5 / 3 = 1 on each result of match 1
    g.AddItems(masks({{0, 3}}, 0), 1, "n", "a");  // 1 / 2 = 0: nothing
    g.AddItems(masks({{1, 5}}, 0), 8, "n", "a");  // 4 on "3" and "0" of match 2
    g.AddItems(masks({{1, 1}}, 0), 2, "n", "a");  // 2 more on "3" of match 2
    const model::OutcomeShares d = g.Dist();
    ASSERT_EQ(d.Matches(), 14);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(d(k, 0), 1.0f / 3);
    EXPECT_FLOAT_EQ(d(0, 1), 0.6f);
    EXPECT_FLOAT_EQ(d(1, 1), 0.0f);
    EXPECT_FLOAT_EQ(d(2, 1), 0.4f);
    for (int j = 2; j < 14; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(d(k, j), 0.0f);  // no bets: stays 0

    // Dist1 splits a match without bets evenly.
    const model::OutcomeShares d1 = g.Dist1();
    EXPECT_FLOAT_EQ(d1(0, 1), 0.6f);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(d1(k, 5), 1.0f / 3);

    // DistX: percentages with the match first; a match with bets adds up to 100.
    const auto x = g.DistX();
    ASSERT_EQ(x.size(), 14u);
    EXPECT_FLOAT_EQ(x[1][0], 60.0f);
    EXPECT_FLOAT_EQ(x[1][2], 40.0f);
    EXPECT_NEAR(x[0][0] + x[0][1] + x[0][2], 100.0f, 1e-4);
    EXPECT_EQ(x[7][0] + x[7][1] + x[7][2], 0.0f);

    // DistA: any zero cell adds 1 to all 42 before dividing: match 2 is (6+1, 0+1, 4+1) / 13.
    const model::OutcomeShares a = g.DistA();
    EXPECT_FLOAT_EQ(a(0, 1), 7.0f / 13);
    EXPECT_FLOAT_EQ(a(1, 1), 1.0f / 13);
    EXPECT_FLOAT_EQ(a(2, 1), 5.0f / 13);
    EXPECT_FLOAT_EQ(a(1, 9), 1.0f / 3);
    for (int j = 0; j < 14; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_GT(a(k, j), 0.0f);

    // With no zero cell DistA equals Dist.
    cMediaGroupA full;
    full.AddItems(fill(7), 30, "n", "a");
    full.AddItems(fill(1), 10, "n", "a");
    const model::OutcomeShares fa = full.DistA(), fd = full.Dist();
    for (int j = 0; j < 14; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(fa(k, j), fd(k, j));
}

TEST(GroupDist, DistZFloorsSharesAndLetsTheLargestMakeUpTheRest) {
    struct Restore {
        float saved = groups::DistZFloor;
        ~Restore() { groups::DistZFloor = saved; }
    } restore;
    groups::DistZFloor = 0.014f;

    cMediaGroupA g;
    g.AddItems(masks({{0, 1}, {1, 1}}, 0), 99, "n", "a");  // match 1: 99 on "3"; match 2: 99 on "3"
    g.AddItems(masks({{0, 2}, {1, 2}}, 0), 1, "n", "a");   // match 1: 1 on "1"; match 2: 99 on "1"
    g.AddItems(masks({{1, 2}}, 0), 98, "n", "a");
    const model::OutcomeShares z = g.DistZ();
    // 0.99, 0.01, 0 become 0.972, 0.014, 0.014.
    EXPECT_FLOAT_EQ(z(0, 0), 0.972f);
    EXPECT_FLOAT_EQ(z(1, 0), 0.014f);
    EXPECT_FLOAT_EQ(z(2, 0), 0.014f);
    // Two equal largest shares (0.5, 0.5, 0): the lower result is recomputed.
    EXPECT_FLOAT_EQ(z(0, 1), 1.0f - 0.5f - 0.014f);
    EXPECT_FLOAT_EQ(z(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(z(2, 1), 0.014f);
    // A match without bets: 1/3 each.
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(z(k, 5), 1.0f / 3);

    // With the floor at its start value 0 the shares are Dist's, the largest recomputed.
    groups::DistZFloor = 0.0f;
    const model::OutcomeShares z0 = g.DistZ(), d = g.Dist();
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(z0(k, 0), d(k, 0));
}

// The share that makes up the rest of a match (Dist1's "1" for a match without bets, DistZ's
// largest share) is 1 less the other two worked out before it is rounded to a 32-bit float, so
// the three shares add up to 1; worked out in 32-bit floats it falls a step short.
TEST(GroupDist, TheShareThatMakesUpTheRestLeavesTheMatchAddingUpToOne) {
    struct Restore {
        float saved = groups::DistZFloor;
        ~Restore() { groups::DistZFloor = saved; }
    } restore;
    const float third = 1.0f / 3.0f;
    const auto rest = [](float a, float b) { return static_cast<float>(1.0 - double(a) - double(b)); };
    const auto sum = [](const model::OutcomeShares& t, int j) {
        return double(t(0, j)) + double(t(1, j)) + double(t(2, j));
    };

    cMediaGroupA g;
    g.AddItems(masks({{0, 1}}, 0), 9, "n", "a");  // match 1: every bet on "3"; the rest: no bets
    const model::OutcomeShares d1 = g.Dist1();
    EXPECT_EQ(d1(0, 5), third);
    EXPECT_EQ(d1(2, 5), third);
    EXPECT_EQ(d1(1, 5), rest(third, third));
    EXPECT_EQ(sum(d1, 5), 1.0);

    // A floor of a third lifts "1" and "0" of match 1; "3" is what is left.
    groups::DistZFloor = third;
    const model::OutcomeShares z = g.DistZ();
    EXPECT_EQ(z(1, 0), third);
    EXPECT_EQ(z(2, 0), third);
    EXPECT_EQ(z(0, 0), rest(third, third));
    EXPECT_EQ(sum(z, 0), 1.0);
}

// The percentages of the ratio workbook with large bet counts: the cells gather as 32-bit
// floats, but the sum of a match's three cells and each cell x 100 / sum are worked out exactly
// before the share is stored as a 32-bit float, so no bits of a large cell are lost in between.
TEST(GroupDist, PercentSharesOfLargeCellsAreWorkedOutExactly) {
    const auto expected = [](const cMediaGroupA& g) {
        std::vector<std::array<float, 3>> want(14, std::array<float, 3>{});
        for (int j = 0; j < 14; ++j) {
            std::array<float, 3> s{};
            for (int32_t i = 0; i < g.Count(); ++i) {
                const uint8_t m = g.masks(i)[size_t(j)];
                const int32_t c = model::MaskCount[m];
                if (c == 0) continue;
                for (int k = 0; k < 3; ++k)
                    if ((m >> k) & 1) s[size_t(k)] = float(double(s[size_t(k)]) + g.amountData()[i] / c);
            }
            const long double total = (long double)s[0] + s[1] + s[2];
            const long double t = std::nearbyint(total);  // halves to even
            if (t == 0) continue;
            for (int k = 0; k < 3; ++k)
                want[size_t(j)][size_t(k)] = float((long double)s[size_t(k)] * 100 / t);
        }
        return want;
    };
    // Single choices of "3", "1" and "0" in match 1 whose cells reach beyond 2^24 together, and
    // beyond 2^26 / 100 each; then random groups of large bet counts.
    std::vector<cMediaGroupA> groupsToCheck;
    {
        cMediaGroupA g;
        g.AddItems(masks({{0, 1}}, 7), 9565939, "n", "a");
        g.AddItems(masks({{0, 2}}, 7), 7971616, "n", "a");
        g.AddItems(masks({{0, 4}}, 7), 1594323, "n", "a");
        groupsToCheck.push_back(std::move(g));
    }
    std::mt19937 gen(20261219);
    std::uniform_int_distribution<int> mask(1, 7);
    std::uniform_int_distribution<int32_t> amount(600000, 4782969);
    for (int n = 0; n < 40; ++n) {
        cMediaGroupA g;
        for (int r = 0; r < 8; ++r) {
            MaskItems m;
            for (auto& b : m) b = static_cast<uint8_t>(mask(gen));
            g.AddItems(m, amount(gen), "n", "a");
        }
        groupsToCheck.push_back(std::move(g));
    }
    int differing = 0;
    for (const cMediaGroupA& g : groupsToCheck) {
        const auto got = g.DistX();
        const auto want = expected(g);
        ASSERT_EQ(got.size(), 14u);
        for (int j = 0; j < 14; ++j)
            for (int k = 0; k < 3; ++k)
                if (got[size_t(j)][size_t(k)] != want[size_t(j)][size_t(k)]) ++differing;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace test_groupdist
