// The batch sort of the sort-and-statistics window: one file of 10,000 media ranked under 100
// issues by all 14 keys, the slices written per issue (read, rank 1,400 times, write 100 files).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "BenchIssue.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "tools/stattools/SortStatBatchSort.h"

namespace {

constexpr int kSortStatMedia = 10000;
constexpr int kSortStatIssues = 100;

// Each match draws a mask from 1 to 7, never 0, so no group between the dashes is empty. Bit 1
// gives "3", bit 2 gives "1" and bit 4 gives "0", appended in that order: 5 becomes "30", 6
// becomes "10" and 7 becomes "310".
QString randomItems(std::mt19937& gen) {
    std::uniform_int_distribution<int> pick(1, 7);
    QStringList parts;
    for (int m = 0; m < 14; ++m) {
        const int b = pick(gen);
        QString t;
        if (b & 1) t += QLatin1Char('3');
        if (b & 2) t += QLatin1Char('1');
        if (b & 4) t += QLatin1Char('0');
        parts << t;
    }
    return parts.join(QLatin1Char('-'));
}

// 100 listed issues whose records are loaded and derived, each with its own probabilities.
std::vector<int32_t> setUpIssues() {
    bench::SetUpBenchIssue();
    std::vector<int32_t> issues;
    for (int i = 0; i < kSortStatIssues; ++i) issues.push_back(2009001 + i);
    model::SetIssueList(issues);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> share(0.1f, 0.6f);
    for (int i = 0; i < kSortStatIssues; ++i) {
        // Records are reached by position in the list set above, so the list has to be set before
        // this loop.
        model::IssueRecord& r = *model::RecordAt(i);
        r.Issue = issues[size_t(i)];
        r.Probs.dim(14);
        r.OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            // a is drawn first, and b takes a share of what a leaves, so the three values stay
            // positive and add up to 1 apart from rounding. With a = 0.5 and a second draw of 0.4,
            // b is 0.2 and the third is 0.3.
            const float a = share(gen), b = share(gen) * (1 - a);
            r.Probs(0, m) = a;
            r.Probs(1, m) = b;
            r.Probs(2, m) = 1 - a - b;
            // Each match gets 0, 1 and 2 once each, rotated by issue and match: for i = 1 and m =
            // 1 the values are 2, 0, 1.
            for (int k = 0; k < 3; ++k) r.OddsChoices(k, m) = (k + i + m) % 3;
        }
    }
    model::setCurrentIssueIndex(0);
    return issues;
}

void BM_SortStatBatchSort(benchmark::State& state) {
    QTemporaryDir dir;
    std::mt19937 gen(17);
    QString text;
    for (int n = 0; n < kSortStatMedia; ++n)
        text += QStringLiteral("媒体%1\t作者\t").arg(n) + randomItems(gen) + QStringLiteral("\r\n");
    const QString path = dir.path() + "/m.txt";
    // Without the input file there is nothing to time, so the benchmark ends here, before the
    // issues are set up.
    if (!text::writeTextAtomic(path, text)) {
        state.SkipWithError("cannot write the input");
        return;
    }
    stattools::SortStatSortJob job;
    job.outFolder = dir.path() + "/out/";
    QDir().mkpath(job.outFolder);
    job.issues = setUpIssues();
    // The low 14 bits set, one for each of the 14 keys.
    job.keyMask = 0x3FFF;
    job.from = 1;
    job.size = 0.5f;
    job.share = true;
    job.unique = true;
    for (auto _ : state) {
        const auto r = stattools::RunSortStatSort({path}, job, {});
        if (!r.failedFiles.isEmpty()) state.SkipWithError("a file failed");
    }
}
BENCHMARK(BM_SortStatBatchSort)->Unit(benchmark::kMillisecond);

}  // namespace
