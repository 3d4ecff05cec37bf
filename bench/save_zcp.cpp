// The comparison plan of a large working set: every pair of media on one line, written in
// pieces. Reports the file size and how far the process's peak resident memory rose during
// the run (ru_maxrss), which stays near the working set's own size and a one-megabyte piece
// rather than the plan's size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

#include "BenchIssue.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/SuperMedia.h"

namespace {

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void fillSet(MediaWorkingSet& ws, int n) {
    ws.Yield = nullptr;
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> mask(1, 7);
    ws.BeginBatch();
    for (int i = 0; i < n; ++i) {
        model::MaskItems m{};
        for (auto& x : m) x = uint8_t(mask(gen));
        model::cQuarnelby q;
        q.setName(QStringLiteral("媒体%1").arg(i));
        q.setAuthor(QStringLiteral("作者%1").arg(i));
        q.setMasks(m);
        ws.AddMedia(q);
    }
    ws.EndBatch();
}

void BM_ComparisonPlan(benchmark::State& state) {
    bench::SetUpBenchIssue();
    const int n = int(state.range(0));
    MediaWorkingSet ws;
    fillSet(ws, n);
    const QString path = QDir::tempPath() + QStringLiteral("/bench_save_zcp.zcp");
    const long before = peakRssKb();
    qint64 bytes = 0;
    for (auto _ : state) {
        const bool ok = wssave::ExportSuperCompare(ws, path, QStringLiteral("-2~2|-4~4"),
                                                   QStringLiteral("0-22"), QStringLiteral("0-10"), nullptr);
        if (!ok) state.SkipWithError("writing failed");
        bytes = QFileInfo(path).size();
    }
    state.counters["file_MB"] = double(bytes) / (1 << 20);
    state.counters["peak_rss_rise_MB"] = double(peakRssKb() - before) / 1024;
    state.counters["pairs"] = double(int64_t(n) * (n - 1) / 2);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    QFile::remove(path);
}
BENCHMARK(BM_ComparisonPlan)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
