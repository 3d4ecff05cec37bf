// One media file through the default plan: 100 single bets and 1,000 media of 14 doubles
// drawn from its stake distribution and written with their collection files.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "generate/IntTessupRun.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace {

void BM_IntTessup_DefaultPlan_OneFile(benchmark::State& state) {
    // Both folders live as long as this function. The application folder is set first because the
    // path of the data file is built from it, and that file is written before the tables are
    // loaded.
    QTemporaryDir home, src;
    app::SetAppFolder(home.path() + QLatin1Char('/'));
    model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat"));
    model::LoadGlobalData();
    groups::cMediaGroupA g;
    for (int i = 0; i < 50; ++i) {
        model::MaskItems m{};
        // The remainder plus one lies between 1 and 7, so no match is left with an empty mask: k =
        // 0, 1, 2, 3 gives 1, 4, 7, 3.
        for (int k = 0; k < 14; ++k) m[size_t(k)] = uint8_t(1 + (i * 7 + k * 3) % 7);
        g.AddItems(m, 1 + i, QStringLiteral("m"), QStringLiteral("a"));
    }
    const QString file = src.path() + QStringLiteral("/1src.txt");
    text::writeTextAtomic(file, g.MediaText(3));
    generate::IntTessupOptions o;
    o.settleMs = 0;
    o.mode = 2;
    o.same = true;
    for (auto _ : state) {
        const auto r = generate::RunIntTessup({file}, QStringLiteral("1.4"), home.path() + QStringLiteral("/none.txt"),
                                              false, QString(), o, {});
        benchmark::DoNotOptimize(r.files);
    }
    // 100 single bets plus 1,000 media count as 1,100 items per pass; the number is fixed here and
    // does not follow the run's result.
    state.SetItemsProcessed(state.iterations() * 1100);
}
BENCHMARK(BM_IntTessup_DefaultPlan_OneFile)->Unit(benchmark::kMillisecond);

}  // namespace
