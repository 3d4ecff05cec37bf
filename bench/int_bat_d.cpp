// One group of 1,000 any-9 media of 72 bets, every two of them 3 or more places apart
// ("N-3"), drawn new to the run and written as one file.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "BenchIssue.h"
#include "generate/IntBatDRun.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/vb/VbRnd.h"

namespace {

void BM_IntBatD_Group1000_N3(benchmark::State& state) {
    QTemporaryDir home, out;
    app::SetAppFolder(home.path() + QLatin1Char('/'));
    model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat"));
    model::LoadGlobalData();
    bench::SetUpBenchIssue().Issue = 2009069;
    generate::IntBatDControls c;
    c.output = out.path();
    c.gamesText = QStringLiteral("9");
    c.issueSet = [] { return std::vector<int32_t>{2009069}; };
    c.groupText = QStringLiteral("1");
    c.countText = QStringLiteral("1000");
    c.mediaText = QStringLiteral("72[4,3,2]");
    c.disperse = true;
    c.disperseIndex = 2;
    int64_t media = 0;
    for (auto _ : state) {
        vb::RndGenerator rnd;
        rnd.setSeed(72);
        generate::IntBatDHooks h;
        h.rnd = &rnd;
        const generate::IntBatDResult r = generate::RunIntBatD(c, h);
        media += r.media;
        benchmark::DoNotOptimize(r.files);
    }
    state.SetItemsProcessed(media);
}
BENCHMARK(BM_IntBatD_Group1000_N3)->Unit(benchmark::kMillisecond);

}  // namespace
