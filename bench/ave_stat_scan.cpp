// The average-hit scan of 100 issue folders holding 1,000,000 media lines in all, beside the
// parsing of the same lines alone: the scan should cost little more than the parsing.
#include <benchmark/benchmark.h>

#include "BenchMediaHistory.h"
#include "formats/MediaLineParser.h"
#include "tools/stattools/AveStatEngine.h"

namespace {

constexpr int kAveIssues = 100;
constexpr int kAveLinesPerIssue = 10000;

bench::MediaHistoryData& aveData() {
    static bench::MediaHistoryData d(bench::MediaHistoryShape{23, kAveIssues, 1, kAveLinesPerIssue, 0});
    return d;
}

void BM_AveStatParseOnly(benchmark::State& state) {
    bench::MediaHistoryData& d = aveData();
    if (!d.ok) {
        state.SkipWithError("no data");
        return;
    }
    for (auto _ : state) {
        int64_t games = 0;
        for (const QString& t : d.texts)
            for (const QStringView line : QStringView(t).split(QStringLiteral("\r\n")))
                games += formats::ParseMediaTextLine(line.toString()).Games();
        benchmark::DoNotOptimize(games);
    }
}
BENCHMARK(BM_AveStatParseOnly)->Unit(benchmark::kMillisecond);

void BM_AveStatScan(benchmark::State& state) {
    bench::MediaHistoryData& d = aveData();
    if (!d.ok) {
        state.SkipWithError("no data");
        return;
    }
    stattools::AveStatFilter filter;
    for (auto _ : state) {
        const stattools::IssueHitTable t = stattools::ScanIssueHits(d.root, 14, d.issues, false, filter);
        if (stattools::IssueRowCount(t) != kAveIssues) state.SkipWithError("issues missing");
    }
}
BENCHMARK(BM_AveStatScan)->Unit(benchmark::kMillisecond);

}  // namespace
