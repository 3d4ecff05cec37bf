// Discretization and comparison plans of the compact media group at 10,000 media: the greedy
// Disperse at several distances, the comparison marking DisperseComp, DisperseCompare against
// a second group of 10,000, the exclusion of repeats, the index sort, and the plan text
// streamed to a sink that only counts the characters or written as a file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <vector>

#include "BenchData.h"
#include "groups/GroupOrder.h"
#include "groups/cMediaGroupA.h"

namespace {

constexpr int kMedia = 10000;

// Media of a usual shape, drawn around a few hundred base media so that near pairs occur.
groups::cMediaGroupA makeGroup(unsigned seed) {
    const std::vector<model::MaskItems> masks = bench::nearMasks(kMedia, seed);
    groups::cMediaGroupA g;
    g.setAllocationSize(kMedia);
    for (int n = 0; n < kMedia; ++n)
        g.AddItems(masks[static_cast<size_t>(n)], 1, QStringLiteral("媒体%1").arg(n),
                   QStringLiteral("作者%1").arg(n));
    return g;
}

const groups::cMediaGroupA& source() {
    static const groups::cMediaGroupA g = makeGroup(7);
    return g;
}

void BM_Disperse(benchmark::State& state) {
    const int32_t lDisp = static_cast<int32_t>(state.range(0));
    int32_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        groups::cMediaGroupA g = source();
        state.ResumeTiming();
        g.Disperse(lDisp);
        kept = g.Count();
    }
    state.counters["kept"] = kept;
}
BENCHMARK(BM_Disperse)->Arg(1)->Arg(3)->Arg(6)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_DisperseComp(benchmark::State& state) {
    const int32_t lDisp = static_cast<int32_t>(state.range(0));
    groups::cMediaGroupA g = source();
    const model::MaskItems ref = g.masks(0);
    for (auto _ : state) {
        g.DisperseComp(ref, lDisp);
        benchmark::DoNotOptimize(g.AfterCompare());
    }
    state.counters["unmarked"] = g.AfterCompare();
}
BENCHMARK(BM_DisperseComp)->Arg(1)->Arg(4)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_DisperseCompare(benchmark::State& state) {
    const groups::ComboTable refs = makeGroup(11).Combo();
    int32_t kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        groups::cMediaGroupA g = source();
        state.ResumeTiming();
        g.DisperseCompare(refs, static_cast<int32_t>(state.range(0)));
        kept = g.Count();
    }
    state.counters["kept"] = kept;
}
BENCHMARK(BM_DisperseCompare)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_ExcludeAndSort(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        groups::cMediaGroupA g = source();
        state.ResumeTiming();
        g.Exclude();
        g.MediaSort(groups::SortByT310, 1);
        benchmark::DoNotOptimize(g.Count());
    }
}
BENCHMARK(BM_ExcludeAndSort)->Unit(benchmark::kMillisecond);

// The plan of the media left by DisperseComp at the given distance, streamed to a counter.
void BM_ZcpStream(benchmark::State& state) {
    groups::cMediaGroupA g = source();
    g.DisperseComp(g.masks(0), static_cast<int32_t>(state.range(0)));
    int64_t chars = 0;
    for (auto _ : state) {
        chars = 0;
        g.MediaZcpStream(
            [&chars](QStringView piece) {
                chars += piece.size();
                return true;
            },
            QStringLiteral("参考|3333333333333(31)"), QStringLiteral("-2~2|-4~4"), QStringLiteral("0-22"),
            QStringLiteral("0-10"));
    }
    state.counters["rows"] = g.AfterCompare();
    state.counters["chars"] = static_cast<double>(chars);
    state.SetBytesProcessed(state.iterations() * chars * 2);
}
BENCHMARK(BM_ZcpStream)->Arg(6)->Arg(5)->Unit(benchmark::kMillisecond);

// The same plan written as a GBK file (through a temporary file).
void BM_ZcpFile(benchmark::State& state) {
    groups::cMediaGroupA g = source();
    g.DisperseComp(g.masks(0), static_cast<int32_t>(state.range(0)));
    const QString path = QDir::tempPath() + QStringLiteral("/bench_group_plan.zcp");
    for (auto _ : state) {
        if (!g.SaveZcpFile(path, QStringLiteral("参考|3333333333333(31)"), QStringLiteral("-2~2|-4~4"),
                           QStringLiteral("0-22"), QStringLiteral("0-10")))
            state.SkipWithError("writing failed");
    }
    const qint64 bytes = QFileInfo(path).size();
    state.counters["rows"] = g.AfterCompare();
    state.counters["file_MB"] = double(bytes) / (1 << 20);
    state.SetBytesProcessed(state.iterations() * bytes);
    QFile::remove(path);
}
BENCHMARK(BM_ZcpFile)->Arg(6)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
