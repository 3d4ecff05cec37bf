// Sorting speed of the number lists: equal keys, random keys, sorted keys, and the
// append-then-ItemIdx pattern of the callers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "util/cArraySort.h"

namespace {

// Two benchmarks time how the lists order their items. BM_SortIdx has fill load a new list while
// the clock is stopped and then asks for one index, whereas BM_AppendAndRank keeps the appends
// inside the timing and reads every index. The generator starts from the same seed on each call,
// so repeated iterations work on the same keys.
void fill(cArraySortLng& l, int n, int kind) {
    std::mt19937 rng(12345);
    for (int i = 0; i < n; ++i) {
        switch (kind) {
            case 0:
                l.Add(7);
                break;  // all equal
            case 1:
                l.Add(static_cast<int32_t>(rng()));
                break;  // random
            case 2:
                l.Add(i);
                break;  // ascending
            default:
                l.Add(static_cast<int32_t>(rng() % 3));
                break;  // three values
        }
    }
}

void BM_SortIdx(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        cArraySortLng l;
        fill(l, n, kind);
        // The list goes out of scope with the clock running, so its release is timed too.
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.ItemIdx(1));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortIdx)
    ->ArgNames({"n", "kind"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Args({100000, 3})
    ->Args({4782969, 1})
    ->Unit(benchmark::kMillisecond);

void BM_AppendAndRank(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        cArraySort l;
        // 7919 and 1000 share no factor, so the keys run 0, 919, 838 and so on through all 1,000
        // values before repeating.
        for (int i = 0; i < n; ++i) l.Add(static_cast<float>((i * 7919) % 1000));
        int64_t sum = 0;
        for (int i = 1; i <= l.Count(); ++i) sum += l.ItemIdx(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AppendAndRank)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
