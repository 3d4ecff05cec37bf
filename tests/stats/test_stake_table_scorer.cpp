// The prepared single-bet table scorer against a brute-force reference: hits by 14
// comparisons, the library average by cMediaGroup::Ave, on random small tables and media.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "groups/cMediaGroup.h"
#include "model/cStakeSet.h"
#include "platform/vb/VbError.h"
#include "stats/StakeTableScorer.h"

namespace test_stake_table_scorer {

using model::cStakeSet;
using stats::StakeTableScorer;

// Scores random bet tables twice, once with StakeTableScorer and once by walking through each bet,
// and demands equal hit ranges, average ranges and averages per hit count. The random makers feed
// both sides the same tables, masks and media group, so a difference can only come from the
// scoring. Hand-made tables then pin repeated bets, open matches and zero averages. The last two
// tests hold the batch call to the results of single calls, also with bad masks and when no thread
// can start.
struct Reference {
    std::vector<std::array<int32_t, 2>> HitRange;
    std::vector<std::array<float, 4>> AveRange;
    model::HitAverageTable HitAve{};
};

// Bit r of a mask admits result r, so mask 5 admits 0 and 2. The guard keeps an open match (3)
// from hitting even where a mask has bit 3 set, as 9 has.
int refHits(const model::Stake& s, const std::vector<uint8_t>& masks) {
    int h = 0;
    for (int m = 0; m < 14; ++m)
        if (s[m] <= 2 && ((masks[m] >> s[m]) & 1)) ++h;
    return h;
}

Reference reference(const std::vector<cStakeSet>& tables, const std::vector<uint8_t>& masks,
                    const groups::cMediaGroup& group) {
    Reference r;
    // Lives across all tables, because HitAve is one pair of rows for the whole library, while the
    // two ranges are per table.
    std::array<bool, 15> seen{};
    for (const cStakeSet& t : tables) {
        // Starts inverted so that the first bet sets both ends. A table without bets keeps 14 and
        // 0.
        int lo = 14, hi = 0;
        std::vector<std::pair<int, float>> scored;
        for (int i = 1; i <= t.TotalCount(); ++i) {
            const model::Stake s = t.Stake(i);
            const int h = refHits(s, masks);
            const float a = group.Ave(std::span<const int32_t>(s.data(), 14));
            scored.emplace_back(h, a);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        std::array<float, 4> ave{14, 0, 14, 0};
        // A second pass is needed: which bets sit at the lowest and highest hit count is known
        // only after all are counted.
        for (auto [h, a] : scored) {
            // When every bet has the same hit count, both conditions hold and the two pairs come
            // out equal.
            if (h == lo) ave[0] = std::min(ave[0], a), ave[1] = std::max(ave[1], a);
            if (h == hi) ave[2] = std::min(ave[2], a), ave[3] = std::max(ave[3], a);
            // HitAve starts at 0, so a plain minimum would never leave 0. The first average for a
            // hit count is therefore taken as it is: 3.5 and then 2.0 give 3.5, then 2.0. The high
            // row needs no such flag, since 0 is below or equal to any average.
            float& low = r.HitAve[0][size_t(h)];
            low = seen[size_t(h)] ? std::min(low, a) : a;
            r.HitAve[1][size_t(h)] = std::max(r.HitAve[1][size_t(h)], a);
            seen[size_t(h)] = true;
        }
        r.HitRange.push_back({lo, hi});
        r.AveRange.push_back(ave);
    }
    return r;
}

std::vector<uint8_t> randomMasks(std::mt19937& rng, bool allowEmpty) {
    std::vector<uint8_t> m(14);
    // Gives 0..7 with empty matches allowed, else 1..7: a draw of 15 becomes 7 in the first case
    // and 15 % 7 + 1 = 2 in the second.
    for (auto& x : m) x = static_cast<uint8_t>(rng() % (allowEmpty ? 8 : 7) + (allowEmpty ? 0 : 1));
    return m;
}

cStakeSet randomTable(std::mt19937& rng, int bets, bool withOpen) {
    cStakeSet t;
    std::vector<model::Stake> made;
    for (int i = 0; i < bets; ++i) {
        model::Stake s{};
        // Every third bet repeats an earlier one.
        if (!made.empty() && i % 3 == 2) {
            s = made[rng() % made.size()];
        } else {
            // The fourth value, 3, is an open match.
            for (auto& o : s) o = static_cast<int32_t>(rng() % (withOpen ? 4 : 3));
        }
        made.push_back(s);
        t.AddStake(s);
    }
    return t;
}

// Media of a narrow group, so that small hit counts and zero averages occur.
TEST(StakeTableScorer, EqualsBruteForceOnRandomTablesAndMedia) {
    // The fixed seed and plain remainders, instead of library distributions, repeat the same
    // rounds on every run, so the traced round number is enough to find a failure again.
    std::mt19937 rng(20261217);
    for (int round = 0; round < 200; ++round) {
        const int tableCount = 1 + int(rng() % 6);
        std::vector<cStakeSet> tables;
        for (int k = 0; k < tableCount; ++k) {
            const int shape = int(rng() % 5);  // 0: empty table, 1: one bet, else small
            tables.push_back(randomTable(rng,
                                         shape == 0   ? 0
                                         : shape == 1 ? 1
                                                      : 1 + int(rng() % 40),
                                         round % 2 == 0));
        }
        groups::cMediaGroup group;
        const int groupSize = round % 7 == 0 ? 0 : int(rng() % 6);  // empty groups too
        for (int g = 0; g < groupSize; ++g) group.AddItems(randomMasks(rng, round % 3 == 0));
        // Odd rounds may have empty matches in the scored media, even rounds have open matches in
        // the bets.
        const std::vector<uint8_t> masks = randomMasks(rng, round % 2 == 1);

        const StakeTableScorer scorer(tables);
        const stats::AverageScore got = scorer.MatchAve(masks, stats::AdmitCountsOf(group));
        const Reference want = reference(tables, masks, group);
        SCOPED_TRACE(round);
        ASSERT_EQ(got.HitRange.size(), want.HitRange.size());
        for (size_t t = 0; t < tables.size(); ++t) {
            EXPECT_EQ(got.HitRange[t], want.HitRange[t]) << "table " << t;
            // Bit for bit: compared as floats with ==.
            for (int k = 0; k < 4; ++k) EXPECT_EQ(got.AveRange[t][k], want.AveRange[t][k]) << t << "/" << k;
            const int32_t range = scorer.MatchRange(int32_t(t), masks);
            // Both ends fit in four bits: 3 to 11 hits pack to 3 * 16 + 11 = 59, and an empty
            // table gives 14 * 16 + 0 = 224.
            EXPECT_EQ(range, want.HitRange[t][0] * 16 + want.HitRange[t][1]);
            EXPECT_EQ(range, tables[t].MatchRange(masks));
        }
        // Hit counts that no bet reached are compared too; both rows must stay 0 there.
        for (int r = 0; r < 2; ++r)
            for (int h = 0; h <= 14; ++h) EXPECT_EQ(got.HitAve[r][h], want.HitAve[r][h]) << r << "/" << h;
    }
}

TEST(StakeTableScorer, RepeatedBetsAreKeptOnceAndOpenMatchesNeverHit) {
    cStakeSet t;
    model::Stake open{};
    open.fill(3);
    // Value-initialised, so each match holds 0, which mask 7 admits: 14 hits against none for the
    // open bet.
    model::Stake threes{};
    t.AddStake(open);
    t.AddStake(threes);
    t.AddStake(threes);
    t.AddStake(open);
    const std::vector<cStakeSet> tables{t};
    const StakeTableScorer scorer(tables);
    EXPECT_EQ(scorer.DistinctCount(0), 2);
    const std::vector<uint8_t> all(14, 7);
    EXPECT_EQ(scorer.MatchRange(0, all), 0 * 16 + 14);
    const std::vector<uint8_t> none(14, 0);  // masks with empty matches
    EXPECT_EQ(scorer.MatchRange(0, none), 0);
}

TEST(StakeTableScorer, ZeroAverageCountsAsTheLowEnd) {
    // Two bets with 14 hits: one the group never admits (average 0), one it always does.
    // The zero-average bet comes first among the kept bets, so a rule that took a 0 low end
    // for "no bet yet" would end with 14.
    groups::cMediaGroup group;
    group.AddItems(std::vector<uint8_t>(14, 2));  // "1" everywhere
    cStakeSet t;
    model::Stake ones{};
    ones.fill(1);
    model::Stake threes{};
    t.AddStake(ones);
    t.AddStake(threes);
    const std::vector<cStakeSet> tables{t};
    const StakeTableScorer scorer(tables);
    // Mask 7 admits both bets in full, so 14 is the lowest and the highest hit count at once and
    // both average pairs are 0 and 14.
    const stats::AverageScore s = scorer.MatchAve(std::vector<uint8_t>(14, 7), stats::AdmitCountsOf(group));
    EXPECT_EQ(s.HitAve[0][14], 0.0f);
    EXPECT_EQ(s.HitAve[1][14], 14.0f);
    EXPECT_EQ(s.AveRange[0], (std::array<float, 4>{0, 14, 0, 14}));
}

TEST(StakeTableScorer, BatchOnWorkersEqualsOneByOneAndBadMasksGiveEmptyScores) {
    std::mt19937 rng(7);
    std::vector<cStakeSet> tables;
    for (int k = 0; k < 5; ++k) tables.push_back(randomTable(rng, 300, true));
    const StakeTableScorer scorer(tables);
    std::vector<std::vector<uint8_t>> masks;
    std::vector<stats::GroupAdmitCounts> groupsOf;
    for (int i = 0; i < 40; ++i) {
        masks.push_back(randomMasks(rng, true));
        groups::cMediaGroup g;
        for (int j = 0; j < i % 5; ++j) g.AddItems(randomMasks(rng, false));
        groupsOf.push_back(stats::AdmitCountsOf(g));
    }
    // Two kinds of bad mask: one match too few, and a value with bit 3 set, beyond the results
    // 0..2.
    masks[3] = std::vector<uint8_t>(13, 1);
    masks[4][2] = 9;
    std::vector<StakeTableScorer::AverageJob> jobs;
    // Each job points into groupsOf, so that vector must be complete before this loop; growing it
    // later could move its elements.
    for (size_t i = 0; i < masks.size(); ++i) jobs.push_back({masks[i], &groupsOf[i]});
    const auto batch = scorer.MatchAveBatch(jobs, 4);
    ASSERT_EQ(batch.size(), masks.size());
    for (size_t i = 0; i < masks.size(); ++i) {
        // A bad job leaves an empty score at its own index and the others are still scored,
        // whereas the single call throws.
        if (i == 3 || i == 4) {
            EXPECT_TRUE(batch[i].HitRange.empty());
            EXPECT_THROW(scorer.MatchAve(masks[i], groupsOf[i]), vb::Error);
            continue;
        }
        const stats::AverageScore one = scorer.MatchAve(masks[i], groupsOf[i]);
        EXPECT_EQ(batch[i].HitRange, one.HitRange);
        EXPECT_EQ(batch[i].AveRange, one.AveRange);
        EXPECT_EQ(batch[i].HitAve, one.HitAve);
    }
}

// Leaves the process about 1 MB of address space beyond what it uses now: no room for the
// stack of a new thread.
void leaveNoRoomForThreads() {
    // The first number in statm is the total program size in pages, the quantity RLIMIT_AS
    // restricts.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    rlimit r{};
    // Read first so that the hard limit is passed back unchanged. The lowered soft limit is not
    // restored, so call this only in a process about to end.
    getrlimit(RLIMIT_AS, &r);
    r.rlim_cur = used + (1u << 20);
    setrlimit(RLIMIT_AS, &r);
}

TEST(StakeTableScorer, BatchGoesOnWhenWorkersCannotStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process without cached thread stacks
    std::mt19937 rng(11);
    std::vector<cStakeSet> tables;
    for (int k = 0; k < 5; ++k) tables.push_back(randomTable(rng, 60, true));
    const StakeTableScorer scorer(tables);
    std::vector<std::vector<uint8_t>> masks;
    for (int i = 0; i < 12; ++i) masks.push_back(randomMasks(rng, true));
    const stats::GroupAdmitCounts none;
    std::vector<StakeTableScorer::AverageJob> jobs;
    std::vector<stats::AverageScore> want;
    for (const auto& m : masks) {
        jobs.push_back({m, &none});
        // Expected scores are computed one by one before the limit drops, so they need no memory
        // under it.
        want.push_back(scorer.MatchAve(m, none));
    }
    // The limit applies to the child process only. Its verdict comes back as the exit code, 0 only
    // when the size and all three parts of each score agree, and _Exit skips the clean-up of a
    // process short of memory.
    EXPECT_EXIT(
        {
            leaveNoRoomForThreads();
            const std::vector<stats::AverageScore> got = scorer.MatchAveBatch(jobs, 4);
            bool same = got.size() == want.size();
            for (size_t i = 0; same && i < got.size(); ++i)
                same = got[i].HitRange == want[i].HitRange && got[i].AveRange == want[i].AveRange &&
                       got[i].HitAve == want[i].HitAve;
            std::_Exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace test_stake_table_scorer
