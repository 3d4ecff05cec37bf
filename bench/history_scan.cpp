// The hit-history scan of 100 issue folders of 10 files of 1,000 media lines each (1,000,000
// lines, 50 authors), beside the parsing of the same lines alone: the scan should cost little
// more than the parsing.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "formats/IssueFiles.h"
#include "formats/MediaLineParser.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "tools/hithistory/vostrid/HistoryScan.h"

namespace {

constexpr int kHistIssues = 100;
constexpr int kHistFiles = 10;
constexpr int kHistLines = 1000;

struct HistoryBenchData {
    QTemporaryDir dir;
    QString root;
    std::vector<int32_t> issues;
    QStringList texts;  // every file's text
    bool ok = false;

    HistoryBenchData() {
        root = dir.path() + QLatin1Char('/');
        app::SetStoreRoot(root);
        std::mt19937 gen(31);
        std::uniform_int_distribution<int> pick(1, 7), result(0, 2), author(0, 49);
        for (int i = 0; i < kHistIssues; ++i) issues.push_back(2009001 + i);
        model::ResetIssueTable();
        model::SetIssueList(issues);
        for (const int32_t issue : issues) {
            QDir().mkpath(app::IssueFolder(issue));
            std::vector<int32_t> res;
            for (int m = 0; m < 14; ++m) res.push_back(result(gen));
            if (formats::SaveResultFile(issue, res, {1000000, 1, 5000000, 10, 80000, 30, 20000}) != 0) return;
            for (int f = 0; f < kHistFiles; ++f) {
                QString text;
                for (int n = 0; n < kHistLines; ++n) {
                    QStringList parts;
                    for (int m = 0; m < 14; ++m) {
                        const int b = pick(gen) % 4 == 0 ? pick(gen) : 1 << result(gen);
                        QString t;
                        if (b & 1) t += QLatin1Char('3');
                        if (b & 2) t += QLatin1Char('1');
                        if (b & 4) t += QLatin1Char('0');
                        parts << t;
                    }
                    text += QStringLiteral("媒体%1\t作者%2\t").arg(n).arg(author(gen)) +
                            parts.join(QLatin1Char('-')) + QStringLiteral("\r\n");
                }
                if (!text::writeTextAtomic(app::IssueFolder(issue) + QStringLiteral("m%1.txt").arg(f), text))
                    return;
                texts << text;
            }
        }
        model::setCurrentIssueIndex(0);
        ok = true;
    }
};

HistoryBenchData& historyData() {
    static HistoryBenchData d;
    return d;
}

void BM_HistoryParseOnly(benchmark::State& state) {
    HistoryBenchData& d = historyData();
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
BENCHMARK(BM_HistoryParseOnly)->Unit(benchmark::kMillisecond);

void BM_HistoryScan(benchmark::State& state) {
    HistoryBenchData& d = historyData();
    if (!d.ok) {
        state.SkipWithError("no data");
        return;
    }
    hithistory::ScanSettings s;
    s.mediaRoot = d.root;
    s.games = 14;
    s.method = hithistory::kLowest;
    for (auto _ : state) {
        hithistory::HistoryState st;
        const hithistory::AuthorHitTable t = hithistory::ScanIssueMedia(s, d.issues, {}, st, {});
        if (t.size() != 50 || st.MediaFileStats.size() != kHistIssues * kHistFiles)
            state.SkipWithError("records missing");
    }
}
BENCHMARK(BM_HistoryScan)->Unit(benchmark::kMillisecond);

}  // namespace
