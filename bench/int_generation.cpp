// A million intelligent media through the unique draw: GenIntMedia(4, 5, 14) and
// GenIntMedia(2, 3, 9) on an odds-like draw table, every media keyed into the run's set.
#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "generate/UniqueDraw.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbRnd.h"

using bench::oddsLikeTable;

namespace {

void uniqueDraws(benchmark::State& state, int32_t triples, int32_t doubles, int32_t games,
                 int32_t tries = 100) {
    const model::DrawTable table = oddsLikeTable();
    constexpr int kMedia = 1'000'000;
    for (auto _ : state) {
        vb::RndGenerator rnd;
        rnd.setSeed(12345);
        generate::DrawnKeySet keys;
        model::IntMasks m;
        int64_t made = 0;
        for (int i = 0; i < kMedia; ++i)
            made += generate::GenUniqueBets(table, triples, doubles, games, tries, keys, m, rnd) ? 1 : 0;
        benchmark::DoNotOptimize(made);
        state.counters["distinct"] = double(keys.size());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}

void BM_UniqueDraw_4_5_14(benchmark::State& state) { uniqueDraws(state, 4, 5, 14); }
void BM_UniqueDraw_2_3_9(benchmark::State& state) { uniqueDraws(state, 2, 3, 9); }
// One try per media: the kernel and the key set alone.
void BM_OneTry_4_5_14(benchmark::State& state) { uniqueDraws(state, 4, 5, 14, 1); }
void BM_OneTry_2_3_9(benchmark::State& state) { uniqueDraws(state, 2, 3, 9, 1); }

BENCHMARK(BM_UniqueDraw_4_5_14)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UniqueDraw_2_3_9)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneTry_4_5_14)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneTry_2_3_9)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
