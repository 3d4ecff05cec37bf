// The largest cold/warm/hot class file: the 252,252 media of layout 4-5-5 listed from an
// issue's odds order and written as one super-media file, and each half alone.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "generate/ColdHotClasses.h"
#include "model/GlobalTables.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"

namespace {

// Prepares the global state that the generators read. Global data is written and loaded first,
// then the issue table gets its single issue, and the arrays are calculated last because they are
// derived from the odds filled in just before.
struct ColdHotBenchSetup {
    QTemporaryDir home;
    QString out;
    ColdHotBenchSetup() {
        app::SetAppFolder(home.path() + QLatin1Char('/'));
        model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat"));
        model::LoadGlobalData();
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::IssueRecord& r = model::IssueTable()[0];
        r.Issue = 2009069;
        r.Odds.dim(14);
        for (int m = 0; m < 14; ++m) {
            // Moves the favourite between the results from match to match. Since 3 and 14 share no
            // factor, the 14 favourites get 14 different odds from 1.30 to 2.21, all below 3.35.
            // Match 1 has result 2 at 1.51, result 0 at 3.35 and result 1 at 5.20.
            const int fav = (m * 5) % 3;
            r.Odds(fav, m) = 1.30f + 0.07f * float((m * 3) % 14);
            r.Odds((fav + 1) % 3, m) = 3.35f;
            r.Odds((fav + 2) % 3, m) = 5.20f;
        }
        model::CalcIssueArrays(0);
        out = home.path() + QStringLiteral("/out/");
    }
};

// Built on first use and shared by the three benchmarks, which all call it before their timed
// loops.
ColdHotBenchSetup& setup() {
    static ColdHotBenchSetup s;
    return s;
}

// Times listing and writing together. The 252,252 lines are 14! / (4! 5! 5!), the ways to split 14
// matches into groups of 4, 5 and 5.
void BM_ColdHotClassFile_4_5_5(benchmark::State& state) {
    ColdHotBenchSetup& s = setup();
    int32_t lines = 0;
    for (auto _ : state) {
        const std::vector<generate::ColdHotRecord> recs = generate::ColdHotClasses(0, 0, 4, 5);
        lines = generate::ColdHotMediaExport(recs, s.out, 2009069, 0, 7776, false);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    // Multiplies the last pass's line count by the passes, which holds because every pass has the
    // same input.
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_ColdHotClassesOnly_4_5_5(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        const std::vector<generate::ColdHotRecord> recs = generate::ColdHotClasses(0, 0, 4, 5);
        benchmark::DoNotOptimize(recs.data());
    }
}

// The records are listed once outside the loop, so only the export is timed.
void BM_ColdHotExportOnly_4_5_5(benchmark::State& state) {
    ColdHotBenchSetup& s = setup();
    const std::vector<generate::ColdHotRecord> recs = generate::ColdHotClasses(0, 0, 4, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(generate::ColdHotMediaExport(recs, s.out, 2009069, 0, 7776, true));
}

BENCHMARK(BM_ColdHotClassFile_4_5_5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdHotClassesOnly_4_5_5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdHotExportOnly_4_5_5)->Unit(benchmark::kMillisecond);

}  // namespace
