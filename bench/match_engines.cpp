// The single-bet table scorer of the combined and average matching engines against the
// brute-force way (14 comparisons per bet for the hits, the group's Ave for the average):
// ten tables of 200,000 random single bets, media with one to three results per match and a
// library group of 20 media. One iteration scores one media against all ten tables
// (2,000,000 bet scores); the full pass scores 500 media (10^9 bet scores) on one core.
#include <benchmark/benchmark.h>

#include <random>

#include "groups/cMediaGroup.h"
#include "model/BetCodes.h"
#include "model/cStakeSet.h"
#include "stats/StakeTableScorer.h"

namespace {

constexpr int kTables = 10;
constexpr int kBets = 200000;
constexpr int kMedia = 500;

// Each mask lies between 1 and 7, so every match admits at least one result. Bit r stands for
// result r: a mask of 5 admits 0 and 2.
std::vector<uint8_t> randomMasks(std::mt19937& rng) {
    std::vector<uint8_t> m(14);
    for (auto& x : m) x = static_cast<uint8_t>(1 + rng() % 7);
    return m;
}

// One generator with a fixed seed fills the tables, then the media, then the group, so each run
// gets the same data. Changing a count or the order of these steps changes everything drawn after
// it. The admit counts are taken last because they are computed from the filled group.
struct Fixture {
    std::vector<model::cStakeSet> tables;
    std::vector<std::vector<uint8_t>> media;
    groups::cMediaGroup group;
    stats::GroupAdmitCounts counts;
    Fixture() {
        std::mt19937 rng(42);
        tables.resize(kTables);
        for (auto& t : tables)
            for (int i = 0; i < kBets; ++i) t.AddLong(static_cast<int32_t>(rng() % model::kStakeCount));
        for (int i = 0; i < kMedia; ++i) media.push_back(randomMasks(rng));
        for (int i = 0; i < 20; ++i) group.AddItems(randomMasks(rng));
        counts = stats::AdmitCountsOf(group);
    }
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

// Built from the shared tables on the first call. The benchmarks fetch it before their loops, so
// the cost of building it stays out of their times.
const stats::StakeTableScorer& scorer() {
    static const stats::StakeTableScorer s(fixture().tables);
    return s;
}

// Counts the matches whose result bit is set in the mask. With mask 5, result 2 is a hit (5 >> 2 =
// 1) and result 1 is not (5 >> 1 = 2, lowest bit 0). A value above 2 is never a hit and is tested
// before the shift.
int bruteHits(const model::Stake& s, const std::vector<uint8_t>& masks) {
    int h = 0;
    for (int m = 0; m < 14; ++m)
        if (s[size_t(m)] <= 2 && ((masks[size_t(m)] >> s[size_t(m)]) & 1)) ++h;
    return h;
}

void BM_BruteMatchRange(benchmark::State& state) {
    const Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        // Each iteration takes the next media and wraps round after the last, so the time is an
        // average over media of different widths.
        const auto& masks = f.media[i++ % f.media.size()];
        for (const auto& t : f.tables) {
            // The bounds start at the opposite ends of the possible 0 to 14 hits, so the first bet
            // brings both to its own count. Records are numbered from 1.
            int lo = 14, hi = 0;
            for (int b = 1; b <= t.TotalCount(); ++b) {
                const int h = bruteHits(model::cStakeSet::unpack(t.record(b)), masks);
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
            // Both bounds are below 16, so one value carries them without overlap: 3 and 11 give
            // 59. Using both keeps the whole loop from being optimized away.
            benchmark::DoNotOptimize(lo * 16 + hi);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTables * kBets);
}
BENCHMARK(BM_BruteMatchRange)->Unit(benchmark::kMillisecond);

void BM_ScorerMatchRange(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto& s = scorer();
    size_t i = 0;
    for (auto _ : state) {
        const auto& masks = f.media[i++ % f.media.size()];
        for (int t = 0; t < kTables; ++t) benchmark::DoNotOptimize(s.MatchRange(t, masks));
    }
    state.SetItemsProcessed(state.iterations() * kTables * kBets);
}
BENCHMARK(BM_ScorerMatchRange)->Unit(benchmark::kMillisecond);

void BM_BruteMatchAve(benchmark::State& state) {
    const Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) {
        const auto& masks = f.media[i++ % f.media.size()];
        model::HitAverageTable table{};
        for (const auto& t : f.tables) {
            int lo = 14, hi = 0;
            // The first pair holds the smallest and largest average among the bets with the fewest
            // hits so far, the second pair the same for the most hits.
            float lo1 = 14, hi1 = 0, lo2 = 14, hi2 = 0;
            for (int b = 1; b <= t.TotalCount(); ++b) {
                const model::Stake s = model::cStakeSet::unpack(t.record(b));
                const int h = bruteHits(s, masks);
                const float a = f.group.Ave(std::span<const int32_t>(s.data(), 14));
                // A new extreme discards the averages of the old one, and the equality tests must
                // follow so that this bet starts the new range. After 6 hits at 5.0, a bet of 4
                // hits at 7.5 makes the low range 7.5 to 7.5 and leaves the high range at 5.0.
                if (h < lo) lo = h, lo1 = 14, hi1 = 0;
                if (h > hi) hi = h, lo2 = 14, hi2 = 0;
                if (h == lo) lo1 = std::min(lo1, a), hi1 = std::max(hi1, a);
                if (h == hi) lo2 = std::min(lo2, a), hi2 = std::max(hi2, a);
                table[0][size_t(h)] = std::min(table[0][size_t(h)], a);
                table[1][size_t(h)] = std::max(table[1][size_t(h)], a);
            }
            benchmark::DoNotOptimize(lo1 + hi1 + lo2 + hi2);
        }
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * kTables * kBets);
}
BENCHMARK(BM_BruteMatchAve)->Unit(benchmark::kMillisecond);

void BM_ScorerMatchAve(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto& s = scorer();
    size_t i = 0;
    // One call covers all ten tables, so the item count matches the brute-force loop. The group
    // enters only through its admit counts, made once in the fixture.
    for (auto _ : state) benchmark::DoNotOptimize(s.MatchAve(f.media[i++ % f.media.size()], f.counts));
    state.SetItemsProcessed(state.iterations() * kTables * kBets);
}
BENCHMARK(BM_ScorerMatchAve)->Unit(benchmark::kMillisecond);

// The whole average pass: 500 media against the ten tables, one thread.
void BM_ScorerAveragePassOneCore(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto& s = scorer();
    // The jobs point to the fixture's counts, which outlive them. The list is filled before timing
    // starts, and the 1 passed with it is the number of threads.
    std::vector<stats::StakeTableScorer::AverageJob> jobs;
    for (const auto& m : f.media) jobs.push_back({m, &f.counts});
    for (auto _ : state) benchmark::DoNotOptimize(s.MatchAveBatch(jobs, 1));
    state.SetItemsProcessed(state.iterations() * kMedia * kTables * kBets);
}
BENCHMARK(BM_ScorerAveragePassOneCore)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
