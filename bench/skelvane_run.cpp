// The single-bet intelligent run of frmSkelvane: K = 100 repetitions of N = 40,000 single bets
// drawn from an odds-like draw table, ranked by expectation, the 50 lowest written as lines;
// with the run's unique table (no bet twice in the run) and without it.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "BenchData.h"
#include "BenchIssue.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbRnd.h"
#include "tools/customgen/SkelvaneRun.h"

namespace {

void skelvaneRepetitions(benchmark::State& state, bool unique) {
    const model::IssueRecord& issue = bench::SetUpBenchIssue();
    const model::DrawTable table = bench::oddsLikeTable();
    constexpr int32_t kRepetitions = 100, kDraws = 40000, kKept = 50;
    int64_t empty = 0;
    for (auto _ : state) {
        vb::RndGenerator rnd;
        rnd.setSeed(777);
        customgen::SkelvaneDrawer drawer(table, issue.Probs, false, rnd);
        if (unique) drawer.enableUnique();
        QByteArray lines;
        for (int32_t r = 0; r < kRepetitions; ++r) {
            lines.clear();
            empty += drawer.Repetition(kDraws, 1, kKept, unique, lines, {});
            benchmark::DoNotOptimize(lines.data());
        }
    }
    state.counters["empty"] = double(empty);
    state.SetItemsProcessed(state.iterations() * int64_t(kRepetitions) * kDraws);
}

void BM_Skelvane_Unique_100x40000(benchmark::State& state) { skelvaneRepetitions(state, true); }
void BM_Skelvane_Plain_100x40000(benchmark::State& state) { skelvaneRepetitions(state, false); }

BENCHMARK(BM_Skelvane_Unique_100x40000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skelvane_Plain_100x40000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
