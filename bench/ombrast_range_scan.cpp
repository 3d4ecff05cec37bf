// The match-range statistics of the media hit statistics window over 100 chosen issues with
// 1,000,000 media lines in all (10,000 a issue, of which the 500 authors of the current
// issue's media write one each), against the parsing of the same
// lines alone: the run should cost little more than the parse. The batch statistics judge
// the most recent chosen issues one after another, each with all chosen issues before it as
// history.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "tools/hithistory/ombrast/BatchStatistics.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/hithistory/ombrast/RangeScan.h"

namespace {

// Builds a media store in a temporary folder and times three runs over it: reading and parsing the
// history lines, the range statistics and the batch statistics. The RangeScanBench constructor
// writes the files and also sets process-wide state, namely the folders, the issue table and the
// current issue, which the statistics runs rely on. setup() hands the same object to each
// benchmark before its timed loop, so the build is not part of the figures.
constexpr int kHistory = 100;
constexpr int kLinesPerIssue = 10000;
constexpr int kAuthors = 500;
constexpr int32_t kFirst = 2010001;

struct RangeScanBench {
    QTemporaryDir home;
    QString root;
    std::vector<int32_t> chosen;
    QStringList files;

    // The generator comes by reference and moves on with each line, so lines differ from one
    // another while the fixed seed repeats the same store on the next run.
    static QString mediaLine(std::mt19937& gen, int author) {
        static const char* const picks[] = {"3", "1", "0", "31", "30", "10", "310"};
        std::uniform_int_distribution<int> pick(0, 6), single(0, 2);
        QString items;
        for (int m = 0; m < 14; ++m) {
            if (m) items += QLatin1Char('-');
            // The first three matches draw from all seven picks, the other eleven from the first
            // three, which are single results. A line therefore covers at most 3 x 3 x 3 = 27
            // single bets.
            items += QString::fromLatin1(m < 3 ? picks[pick(gen)] : picks[single(gen)]);
        }
        // Authors share seven media names but keep their own number: author 10 is 作者10 in 媒体3.
        return QStringLiteral("媒体%1\t作者%2\t").arg(author % 7).arg(author) + items +
               QStringLiteral("\r\n");
    }

    RangeScanBench() {
        app::SetAppFolder(home.path() + QLatin1Char('/'));
        root = home.path() + QStringLiteral("/Media/");
        app::SetStoreRoot(root);
        std::mt19937 gen(11);
        std::vector<int32_t> issues;
        // The bound is inclusive and gives 101 issues, 2010001 to 2010101; the last is the current
        // one and gets no result file.
        for (int i = 0; i <= kHistory; ++i) issues.push_back(kFirst + i);
        model::ResetIssueTable();
        model::SetIssueList(issues);
        for (const int32_t issue : issues) {
            QDir().mkpath(app::IssueFolder(issue));
            model::SingleTable odds(14);
            for (int m = 0; m < 14; ++m) {
                // The favourite moves on by one result with each match and issue. For issue
                // 2010001 and m = 0 it is 1, so row 1 gets 1.5, row 2 gets 3.3 and row 0 gets 5.1.
                const int fav = (m + issue) % 3;
                odds(fav, m) = 1.5f + 0.1f * float(m % 4);
                odds((fav + 1) % 3, m) = 3.3f;
                odds((fav + 2) % 3, m) = 5.1f;
            }
            formats::SaveOddsFile(issue, odds);
            const bool current = issue == issues.back();
            if (!current) {
                text::writeTextAtomic(
                    formats::IssueResultFile(issue),
                    QStringLiteral(
                        "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n30000000,5,1000000,60,20000,3000,4000\r\n"));
                chosen.push_back(issue);
            }
            QString text;
            const int n = current ? kAuthors : kLinesPerIssue;
            // k doubles as the author number and restarts at 0 for each issue, which is what makes
            // the current issue's authors reappear in every history file.
            for (int k = 0; k < n; ++k) text += mediaLine(gen, k);  // authors below kAuthors are studied
            const QString path = app::IssueFolder(issue) + QStringLiteral("media.txt");
            text::writeTextAtomic(path, text);
            if (!current) files << path;
        }
        // Position 100 of the list, counted from 0, holds the newest issue, so kHistory serves as
        // its index here while the next call names it by number.
        formats::SelectIssue(kHistory);
        model::setCurrentIssue(issues.back());
        ombrast::LoadClassTables(false, false);
    }
};

RangeScanBench& setup() {
    // Built on the first call and kept until the process ends, so the temporary folder outlives
    // all three benchmarks.
    static RangeScanBench b;
    return b;
}

void BM_ParseHistoryLines(benchmark::State& state) {
    RangeScanBench& b = setup();
    int64_t lines = 0;
    for (auto _ : state) {
        // Restarted on each pass, because the total below multiplies one pass's count by the
        // iterations.
        lines = 0;
        for (const QString& f : b.files) {
            const QString content = text::readText(f);
            // The text ends in a line break, so the split gives an empty last piece that is parsed
            // and counted as well.
            for (const QString& line : content.split(QStringLiteral("\r\n"))) {
                const model::cQuarnelby m = formats::ParseMediaTextLine(line);
                benchmark::DoNotOptimize(m.Amount());
                ++lines;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

// The settings both statistics run with: every issue counts, hits 8-11 in the window.
ombrast::RangeSettings benchSettings(const RangeScanBench& b) {
    ombrast::RangeSettings s;
    s.MediaRoot = b.root;
    s.MinIssues = 1;
    s.MinLevel = 0;
    s.SinglePercent = 20;
    s.HitsWindowOn = true;
    s.HitsMin = 8;
    s.HitsMax = 11;
    return s;
}

void BM_RangeStatistics(benchmark::State& state) {
    RangeScanBench& b = setup();
    size_t rows = 0;
    for (auto _ : state) {
        ombrast::RangeRunInput in;
        in.settings = benchSettings(b);
        in.chosen = b.chosen;
        // 2010001 + 100 = 2010101, the same issue the constructor made current.
        in.currentIssue = kFirst + kHistory;
        const ombrast::RangeRunOutput out = ombrast::RunRangeStatistics(in, {});
        rows = out.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    // Counts the history lines alone; the 500 lines of the current issue are left out.
    state.SetItemsProcessed(state.iterations() * int64_t(kHistory) * kLinesPerIssue);
}

// The batch statistics over the last state.range(0) chosen issues as targets.
void BM_BatchStatistics(benchmark::State& state) {
    RangeScanBench& b = setup();
    const QString recent = QString::number(state.range(0));
    int64_t judged = 0;
    for (auto _ : state) {
        ombrast::BatchInput in;
        in.settings = benchSettings(b);
        in.chosen = b.chosen;
        in.plan = ombrast::PlanBatchStatistics(in.settings, int32_t(b.chosen.size()), recent);
        in.summaryPath = b.home.path() + QStringLiteral("/batch.txt");
        ombrast::RunBatchStatistics(in, {});
        judged = 0;
        // Target t has t chosen issues before it. If the plan takes the last 5 of 100, t runs from
        // 95 to 99 and the sum is 485 issues, or 4,850,000 lines.
        for (int32_t t = in.plan.first; t < in.plan.count; ++t) judged += t;  // history issues read
    }
    state.counters["history_issues"] = double(judged);
    state.SetItemsProcessed(state.iterations() * judged * kLinesPerIssue);
}

BENCHMARK(BM_ParseHistoryLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RangeStatistics)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BatchStatistics)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
