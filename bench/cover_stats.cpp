// Cover statistics of the main window over all 3^14 single bets, against the plain pass that
// lists every media's bets with cQuarnelby::Stakes and counts them one by one.
//
//   bench_cover_stats --benchmark_filter=.   every figure
//   BM_CoverStat/5000        5,000 media of 96 to 20,736 bets (both passes)
//   BM_CoverStatPlain/5000   the same through the plain pass (the fast one must be 3x faster)
//   BM_CoverStatLarge/1000   1,000 media of 3^12 bets or more (both passes, within 1 s)
//   BM_CoverSetHits          the cover-set check over all 4,782,969 bets (under 0.1 s)
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/BetCodes.h"
#include "model/ResultMasks.h"
#include "stats/CoverSetHits.h"
#include "stats/CoverStats.h"
#include "stats/CoverStatsReference.h"

namespace {

// Media with bet counts 2^d x 3^t between lo and hi, the doubles and triples on random matches.
std::vector<stats::CoverMediaItem> makeMedia(int count, int64_t lo, int64_t hi, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> result(0, 2), layout(0, 14);
    std::vector<stats::CoverMediaItem> out;
    out.reserve(size_t(count));
    while (int(out.size()) < count) {
        const int t = layout(gen), d = layout(gen);
        if (t + d > 14) continue;
        int64_t bets = 1;
        for (int i = 0; i < t; ++i) bets *= 3;
        for (int i = 0; i < d; ++i) bets *= 2;
        if (bets < lo || bets > hi) continue;
        std::vector<int> order(14);
        for (int i = 0; i < 14; ++i) order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), gen);
        stats::CoverMediaItem m;
        m.hasItems = true;
        for (int i = 0; i < 14; ++i) {
            const int match = order[size_t(i)];
            if (i < t)
                m.masks[size_t(match)] = 7;
            else if (i < t + d)
                m.masks[size_t(match)] = uint8_t(7 & ~(1 << result(gen)));
            else
                m.masks[size_t(match)] = uint8_t(1 << result(gen));
        }
        out.push_back(m);
    }
    return out;
}

void BM_CoverStat(benchmark::State& state) {
    const auto media = makeMedia(int(state.range(0)), 96, 20736, 7);
    for (auto _ : state) benchmark::DoNotOptimize(stats::MediaCoverStat(media, true).Covered);
}
BENCHMARK(BM_CoverStat)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CoverStatPlain(benchmark::State& state) {
    const auto media = makeMedia(int(state.range(0)), 96, 20736, 7);
    for (auto _ : state) benchmark::DoNotOptimize(stats::MediaCoverStatReference(media, true).Covered);
}
BENCHMARK(BM_CoverStatPlain)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_CoverStatLarge(benchmark::State& state) {
    const auto media = makeMedia(int(state.range(0)), 531441, 4782969, 11);
    int64_t bets = 0;
    for (auto _ : state) {
        const auto r = stats::MediaCoverStat(media, true);
        bets = r.CoverBetTotal;
        benchmark::DoNotOptimize(r.Covered);
    }
    state.counters["bets"] = double(bets);
}
BENCHMARK(BM_CoverStatLarge)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CoverSetHits(benchmark::State& state) {
    std::vector<std::vector<model::StakeCode>> lists(256);
    for (model::StakeCode c = 0; c < model::kStakeCount; ++c) lists[size_t(1 + c % 255)].push_back(c);
    const auto sets = stats::CoverSetTable::FromLists(lists);
    const model::MaskItems masks = *model::ResultText2Masks(u"3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    stats::CoverHitsHeader header;
    header.mediaStakes = 100000;
    for (auto _ : state) benchmark::DoNotOptimize(stats::CoverSetHitsText(sets, masks, header).size());
}
BENCHMARK(BM_CoverSetHits)->Unit(benchmark::kMillisecond);

}  // namespace
