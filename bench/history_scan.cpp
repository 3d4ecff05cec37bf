// The hit-history scan of 100 issue folders of 10 files of 1,000 media lines each (1,000,000
// lines, 50 authors), beside the parsing of the same lines alone: the scan should cost little
// more than the parsing.
#include <benchmark/benchmark.h>

#include "BenchMediaHistory.h"
#include "formats/MediaLineParser.h"
#include "tools/hithistory/vostrid/HistoryScan.h"

namespace {

// The scan's result is checked against these counts, so they size both the data and the check: 100
// issues of 10 files must give 1,000 file records.
constexpr int kHistIssues = 100;
constexpr int kHistFiles = 10;
constexpr int kHistLines = 1000;

// Made on the first call and kept until the process ends. Both benchmarks ask for it ahead of
// their loops, so making the files and texts is not timed.
bench::MediaHistoryData& historyData() {
    static bench::MediaHistoryData d(bench::MediaHistoryShape{31, kHistIssues, kHistFiles, kHistLines, 50});
    return d;
}

void BM_HistoryParseOnly(benchmark::State& state) {
    bench::MediaHistoryData& d = historyData();
    if (!d.ok) {
        state.SkipWithError("no data");
        return;
    }
    for (auto _ : state) {
        int64_t games = 0;
        // The split keeps empty parts, so a text that ends in a line break also hands the parser
        // an empty line. Summing the games uses every parse result.
        for (const QString& t : d.texts)
            for (const QStringView line : QStringView(t).split(QStringLiteral("\r\n")))
                games += formats::ParseMediaTextLine(line.toString()).Games();
        benchmark::DoNotOptimize(games);
    }
}
BENCHMARK(BM_HistoryParseOnly)->Unit(benchmark::kMillisecond);

void BM_HistoryScan(benchmark::State& state) {
    bench::MediaHistoryData& d = historyData();
    if (!d.ok) {
        state.SkipWithError("no data");
        return;
    }
    hithistory::ScanSettings s;
    s.mediaRoot = d.root;
    s.games = 14;
    s.method = hithistory::kLowest;
    for (auto _ : state) {
        // A new state for each pass, so the number of file records checked below comes from this
        // pass alone.
        hithistory::HistoryState st;
        const hithistory::AuthorHitTable t = hithistory::ScanIssueMedia(s, d.issues, {}, st, {});
        if (t.size() != 50 || st.MediaFileStats.size() != kHistIssues * kHistFiles)
            state.SkipWithError("records missing");
    }
}
BENCHMARK(BM_HistoryScan)->Unit(benchmark::kMillisecond);

}  // namespace
