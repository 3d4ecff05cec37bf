// The grouped generation of frmCorvelInt: one group of 1,000 screened media of 2048 bets
// (11 doubles) with its super-media file and its distinct single bets, and one media of the
// 3^14 layout, whose single-bet file holds every bet (76.5 MB) and is streamed through the
// atomic writer in blocks, so memory stays bounded by the mark table and the write buffer.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BenchIssue.h"
#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/vb/VbRnd.h"
#include "tools/customgen/CorvelIntGen.h"

namespace {

customgen::CorvelGenInput corvelInput(const QString& folder, const char* betCount, int count) {
    customgen::CorvelGenInput in;
    in.folderText = folder;
    in.layoutRow = generate::BetCountRow(QString::fromLatin1(betCount));
    in.countText = QString::number(count);
    in.groupText = QStringLiteral("1");
    in.issueText = QStringLiteral("2009069");
    return in;
}

void corvelSetUp(QTemporaryDir& home) {
    app::SetAppFolder(home.path() + QLatin1Char('/'));
    model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat"));
    model::LoadGlobalData();
    bench::SetUpBenchIssue();
}

void BM_CorvelInt_Group1000x2048(benchmark::State& state) {
    QTemporaryDir home, out;
    corvelSetUp(home);
    // The default screening with wide ranges, so the screen is tested on every draw.
    customgen::CorvelGenInput in = corvelInput(out.path(), "2048", 1000);
    for (customgen::ScreenRowText& r : in.screen) r.range = QStringLiteral("0,14");
    int64_t bytes = 0;
    for (auto _ : state) {
        vb::RndGenerator rnd;
        rnd.setSeed(2048);
        customgen::CorvelGenHooks h;
        h.rnd = &rnd;
        const customgen::CorvelGenResult r = customgen::RunCorvelIntGen(in, h);
        for (const QString& f : r.files) bytes = QFileInfo(f).size();
        benchmark::DoNotOptimize(r.groups);
    }
    state.counters["singles_bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * 1000 * 2048);
}
BENCHMARK(BM_CorvelInt_Group1000x2048)->Unit(benchmark::kMillisecond);

void BM_CorvelInt_AllBetsOneMedia(benchmark::State& state) {
    QTemporaryDir home, out;
    corvelSetUp(home);
    customgen::CorvelGenInput in = corvelInput(out.path(), "4782969", 1);
    for (customgen::ScreenRowText& r : in.screen) r.checked = false;
    int64_t bytes = 0;
    for (auto _ : state) {
        const customgen::CorvelGenResult r = customgen::RunCorvelIntGen(in, {});
        if (r.files.size() == 2) bytes = QFileInfo(r.files[1]).size();
        benchmark::DoNotOptimize(r.groups);
    }
    state.counters["singles_bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * int64_t(model::kStakeCount));
}
BENCHMARK(BM_CorvelInt_AllBetsOneMedia)->Unit(benchmark::kMillisecond);

}  // namespace
