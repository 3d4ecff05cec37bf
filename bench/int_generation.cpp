// A million intelligent media through the unique draw: GenIntMedia(4, 5, 14) and
// GenIntMedia(2, 3, 9) on an odds-like draw table, every media keyed into the run's set.
#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "BenchSideBySide.h"
#include "generate/UniqueDraw.h"
#include "model/GenIntMedia.h"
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

// The one-try run beside its floor, the bare draw: the same draws from the same random start
// with nothing remembered and no key kept; and the draw with the run's key set alone between
// them. A million media take the random sequence round (after some 272,000 tries of 4-5-14,
// 180,000 of 2-3-9): from then on the run walks remembered tries instead of drawing them
// ("one_try_drawn" counts the tries drawn). At 150,000 media it does not come round: every
// try is drawn, and the difference is the bookkeeping alone.
void oneTryBesideBareDraw(benchmark::State& state, int32_t triples, int32_t doubles, int32_t games) {
    const model::DrawTable table = oddsLikeTable();
    const int media = int(state.range(0));
    int64_t made = 0;
    size_t drawn = 0;
    const auto bare = [&] {
        vb::RndGenerator rnd;
        rnd.setSeed(12345);
        model::IntMasks m;
        for (int i = 0; i < media; ++i)
            made += model::GenIntMediaInto(table, triples, doubles, games, m, rnd);
    };
    const auto withKeys = [&] {
        vb::RndGenerator rnd;
        rnd.setSeed(12345);
        generate::DrawnKeySet keys;
        model::IntMasks m;
        for (int i = 0; i < media; ++i)
            if (model::GenIntMediaInto(table, triples, doubles, games, m, rnd))
                made += keys.insert(generate::MediaKey(m));
    };
    const auto oneTry = [&] {
        vb::RndGenerator rnd;
        rnd.setSeed(12345);
        generate::DrawnKeySet keys;
        model::IntMasks m;
        for (int i = 0; i < media; ++i)
            made += generate::GenUniqueBets(table, triples, doubles, games, 1, keys, m, rnd);
        drawn = keys.memo().size();
    };
    bench::RunSideBySide(state, 5, {{"bare_draw", bare}, {"draw_keys", withKeys}, {"one_try", oneTry}});
    benchmark::DoNotOptimize(made);
    state.counters["one_try_drawn"] = double(drawn);
}
void BM_OneTryBesideBareDraw_4_5_14(benchmark::State& state) { oneTryBesideBareDraw(state, 4, 5, 14); }
void BM_OneTryBesideBareDraw_2_3_9(benchmark::State& state) { oneTryBesideBareDraw(state, 2, 3, 9); }

BENCHMARK(BM_UniqueDraw_4_5_14)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UniqueDraw_2_3_9)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneTry_4_5_14)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneTry_2_3_9)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneTryBesideBareDraw_4_5_14)
    ->Arg(1'000'000)
    ->Arg(150'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_OneTryBesideBareDraw_2_3_9)
    ->Arg(1'000'000)
    ->Arg(150'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
