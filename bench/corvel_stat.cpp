// The comparison kernel of the batch media statistics window: DistCompare of kind 0 (every
// pair) over the hits of 10,000 media, about 5 x 10^7 pairs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "tools/classify/CorvelStatEngine.h"

namespace {

void BM_DistCompareAllPairs10000(benchmark::State& state) {
    std::mt19937 gen(17);
    std::binomial_distribution<int> hits(14, 0.45);
    std::vector<int32_t> h(10000);
    for (auto& x : h) x = hits(gen);
    std::vector<int32_t> chosen(15, 0);
    chosen[0] = chosen[1] = 1;
    for (auto _ : state) benchmark::DoNotOptimize(classify::DistCompare(h, chosen, 0));
}
BENCHMARK(BM_DistCompareAllPairs10000)->Unit(benchmark::kMillisecond);

void BM_DistCompareValAllPairs10000(benchmark::State& state) {
    std::mt19937 gen(19);
    std::binomial_distribution<int> hits(14, 0.45);
    std::vector<int32_t> h(10000);
    for (auto& x : h) x = hits(gen);
    const std::vector<int32_t> diffs{-1, 0, 1};
    for (auto _ : state) benchmark::DoNotOptimize(classify::DistCompareVal(h, diffs, 0));
}
BENCHMARK(BM_DistCompareValAllPairs10000)->Unit(benchmark::kMillisecond);

}  // namespace
