// 10,000 intelligent media of 2048 bets (11 doubles) through a three-condition media filter:
// each media drawn again until it passes, then kept only when new to the run.
#include <benchmark/benchmark.h>

#include "BenchData.h"
#include "filter/cFilter.h"
#include "generate/IntMediaBuilder.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbRnd.h"

using bench::oddsLikeTable;

namespace {

void BM_FilteredMedia_2048(benchmark::State& state) {
    const model::DrawTable table = oddsLikeTable();
    filter::cFilter f;
    f.t3_min = 11;
    f.t3_max = 13;
    f.t1_min = 8;
    f.t1_max = 12;
    f.t0_min = 6;
    f.t0_max = 11;
    constexpr int kMedia = 10'000;
    for (auto _ : state) {
        vb::RndGenerator rnd;
        rnd.setSeed(2048);
        generate::IntBuildRun run;
        run.filter = &f;
        model::IntMasks m{};
        int64_t made = 0;
        for (int i = 0; i < kMedia; ++i)
            made +=
                generate::HasMedia(generate::BuildIntMedia(table, 0, 11, 14, {}, 100, run, m, rnd)) ? 1 : 0;
        benchmark::DoNotOptimize(made);
        state.counters["draws"] = double(run.draws);
        state.counters["distinct"] = double(run.keys.size());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}

BENCHMARK(BM_FilteredMedia_2048)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
