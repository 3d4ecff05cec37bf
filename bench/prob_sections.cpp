// The probability-section runs: 10 groups of 10,000 bets from sections 1 to 5, separately
// and as a union, on an issue whose order is already built (the ordering has its own
// benchmark).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "tools/batchgen/ProbSectionRun.h"

namespace {

void setUpIssue() {
    static const float odds[14][3] = {
        {2.73f, 1.82f, 4.77f}, {3.56f, 1.63f, 4.35f}, {1.55f, 3.06f, 6.69f}, {1.99f, 2.74f, 3.91f},
        {2.43f, 2.56f, 3.11f}, {2.00f, 2.83f, 3.71f}, {2.05f, 2.35f, 4.76f}, {2.70f, 2.12f, 3.56f},
        {2.63f, 2.36f, 3.13f}, {1.54f, 2.98f, 7.15f}, {1.36f, 3.91f, 7.42f}, {2.22f, 2.21f, 4.54f},
        {1.83f, 2.45f, 5.89f}, {1.38f, 3.76f, 7.42f},
    };
    model::ResetIssueTable();
    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    model::IssueRecord& r = *model::CurrentRecord();
    r.Odds.dim(14);
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = odds[m][k];
    model::CalcIssueArrays(r);
}

// Argument: 0 the separate run, 1 the union run.
void BM_ProbSections(benchmark::State& state) {
    setUpIssue();
    QTemporaryDir dir;
    batchgen::ProbSectionControls c;
    c.output = dir.path();
    for (int s = 0; s < 5; ++s) c.sections[size_t(s)] = true;
    c.groupText = QStringLiteral("10");
    c.sizeText = QStringLiteral("10000");
    batchgen::RunProbSections(false, c, {});  // orders the issue once
    int64_t files = 0;
    for (auto _ : state) {
        const batchgen::ProbSectionResult r = batchgen::RunProbSections(state.range(0) != 0, c, {});
        files += r.files;
        benchmark::DoNotOptimize(r.files);
    }
    state.counters["files"] = benchmark::Counter(double(files), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProbSections)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
