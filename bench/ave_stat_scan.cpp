// The average-hit scan of 100 issue folders holding 1,000,000 media lines in all, beside the
// parsing of the same lines alone: the scan should cost little more than the parsing.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "formats/IssueFiles.h"
#include "formats/MediaLineParser.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "tools/stattools/AveStatEngine.h"

namespace {

constexpr int kAveIssues = 100;
constexpr int kAveLinesPerIssue = 10000;

struct AveStatBenchData {
    QTemporaryDir dir;
    QString root;
    std::vector<int32_t> issues;
    QStringList texts;  // one file's text per issue
    bool ok = false;

    AveStatBenchData() {
        root = dir.path() + QLatin1Char('/');
        app::SetStoreRoot(root);
        std::mt19937 gen(23);
        std::uniform_int_distribution<int> pick(1, 7), result(0, 2);
        for (int i = 0; i < kAveIssues; ++i) issues.push_back(2009001 + i);
        model::ResetIssueTable();
        model::SetIssueList(issues);
        for (const int32_t issue : issues) {
            QDir().mkpath(app::IssueFolder(issue));
            std::vector<int32_t> res;
            for (int m = 0; m < 14; ++m) res.push_back(result(gen));
            if (formats::SaveResultFile(issue, res, {1000000, 1, 5000000, 10, 80000, 30, 20000}) != 0) return;
            QString text;
            for (int n = 0; n < kAveLinesPerIssue; ++n) {
                QStringList parts;
                for (int m = 0; m < 14; ++m) {
                    const int b = pick(gen) % 4 == 0 ? pick(gen) : 1 << result(gen);
                    QString t;
                    if (b & 1) t += QLatin1Char('3');
                    if (b & 2) t += QLatin1Char('1');
                    if (b & 4) t += QLatin1Char('0');
                    parts << t;
                }
                text += QStringLiteral("媒体%1\t作者\t").arg(n) + parts.join(QLatin1Char('-')) +
                        QStringLiteral("\r\n");
            }
            if (!text::writeTextAtomic(app::IssueFolder(issue) + "m.txt", text)) return;
            texts << text;
        }
        model::setCurrentIssueIndex(0);
        ok = true;
    }
};

AveStatBenchData& aveData() {
    static AveStatBenchData d;
    return d;
}

void BM_AveStatParseOnly(benchmark::State& state) {
    AveStatBenchData& d = aveData();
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
    AveStatBenchData& d = aveData();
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
