// Expansion of a full media into its 4,782,969 single bets, and counts and measures of
// 10,000 media.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"

namespace {

model::cQuarnelby fullMedia() {
    model::cQuarnelby q;
    q.setItems(std::vector<uint8_t>(14, 7));
    return q;
}

std::vector<model::cQuarnelby> randomMedia(int count) {
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> mask(0, 7);
    std::vector<model::cQuarnelby> media(count);
    for (auto& q : media) {
        std::vector<uint8_t> items(14);
        for (auto& m : items) m = static_cast<uint8_t>(mask(gen));
        q.setItems(items);
    }
    return media;
}

// Visiting every stake code of a full media (no table built).
void BM_VisitFullMediaCodes(benchmark::State& state) {
    const model::cQuarnelby q = fullMedia();
    for (auto _ : state) {
        int64_t sum = 0;
        const int64_t n = q.forEachStakeCode([&sum](int32_t c) { sum += c; });
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 4782969);
}
BENCHMARK(BM_VisitFullMediaCodes)->Unit(benchmark::kMillisecond);

// Stakes(): the 4,782,969 codes as one array.
void BM_StakesOfFullMedia(benchmark::State& state) {
    const model::cQuarnelby q = fullMedia();
    for (auto _ : state) {
        std::vector<int32_t> codes = q.Stakes();
        benchmark::DoNotOptimize(codes.data());
    }
    state.SetItemsProcessed(state.iterations() * 4782969);
}
BENCHMARK(BM_StakesOfFullMedia)->Unit(benchmark::kMillisecond);

// GetStakes(): the outcome table of every bet, one byte per match.
void BM_GetStakesOfFullMedia(benchmark::State& state) {
    const model::cQuarnelby q = fullMedia();
    for (auto _ : state) {
        model::StakeTable t = q.GetStakes();
        benchmark::DoNotOptimize(t.bet(0));
    }
    state.SetItemsProcessed(state.iterations() * 4782969);
}
BENCHMARK(BM_GetStakesOfFullMedia)->Unit(benchmark::kMillisecond);

// Hits of 10,000 media against one single bet.
void BM_HitsOf10000Media(benchmark::State& state) {
    const auto media = randomMedia(10000);
    const std::vector<int32_t> bet = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& q : media) sum += q.hits(bet);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_HitsOf10000Media)->Unit(benchmark::kMicrosecond);

// The counters and measures of 10,000 media (no current issue: fixed order, even shares).
void BM_MeasuresOf10000Media(benchmark::State& state) {
    const auto media = randomMedia(10000);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& q : media)
            sum += q.t3() + q.sla() + q.sl_ab() + q.Expect() + q.Degree() + q.MathExp();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MeasuresOf10000Media)->Unit(benchmark::kMicrosecond);

}  // namespace
