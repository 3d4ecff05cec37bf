// The Tromsel window's comparison plan over a large result set: every pair of candidates on
// one line, streamed through the plan builder into the file. Reports the file size, the pair
// items and how far the process's peak resident memory rose (it stays near the working set
// and a one-megabyte piece, not the plan's size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

#include "BenchIssue.h"
#include "tools/tromsel/TromselWriters.h"
#include "workset/MediaWorkingSet.h"

namespace {

long tromselPeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_TromselComparisonPlan(benchmark::State& state) {
    bench::SetUpBenchIssue();
    const int n = int(state.range(0));
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    std::mt19937 gen(17);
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
    tromsel::TromselCandidates c;
    for (int i = 1; i <= n; ++i) c.push_back(i);
    const QString path = QDir::tempPath() + QStringLiteral("/bench_tromsel_plan.zcp");
    const long before = tromselPeakRssKb();
    int64_t pairs = 0;
    for (auto _ : state) {
        const groups::PlanWrite w = tromsel::WriteTromselZcp(
            ws, c, QStringLiteral("-2~2|-4~4"), QStringLiteral("0-22"), QStringLiteral("0-10"), path);
        if (!w.written) state.SkipWithError("writing failed");
        pairs = w.count;
    }
    const qint64 bytes = QFileInfo(path).size();
    state.counters["file_MB"] = double(bytes) / (1 << 20);
    state.counters["peak_rss_rise_MB"] = double(tromselPeakRssKb() - before) / 1024;
    state.counters["pairs"] = double(pairs);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    QFile::remove(path);
}
BENCHMARK(BM_TromselComparisonPlan)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
