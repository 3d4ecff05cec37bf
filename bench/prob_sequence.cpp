// Ranking all 3^14 single bets of an issue by probability: the merge of the per-match
// orders against a plain sort of every bet's product, and the object form's sequence.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "model/BetCodes.h"
#include "model/IssueArrays.h"
#include "model/IssueProbSequence.h"
#include "model/ProbSequence.h"
#include "model/cTotoSequ.h"

using namespace model;

namespace {

IssueRecord benchRecord() {
    static const float odds[14][3] = {
        {2.73f, 1.82f, 4.77f}, {3.56f, 1.63f, 4.35f}, {1.55f, 3.06f, 6.69f}, {1.99f, 2.74f, 3.91f},
        {2.43f, 2.56f, 3.11f}, {2.00f, 2.83f, 3.71f}, {2.05f, 2.35f, 4.76f}, {2.70f, 2.12f, 3.56f},
        {2.63f, 2.36f, 3.13f}, {1.54f, 2.98f, 7.15f}, {1.36f, 3.91f, 7.42f}, {2.22f, 2.21f, 4.54f},
        {1.83f, 2.45f, 5.89f}, {1.38f, 3.76f, 7.42f},
    };
    IssueRecord r;
    r.Odds.dim(14);
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = odds[m][k];
    CalcIssueArrays(r);
    return r;
}

// The merge kernel into a reused array (the main window's case); argument: worker threads
// (0 one per processor).
void BM_KernelMerge(benchmark::State& state) {
    const SingleTable t = ChoiceProbTable(benchRecord());
    const auto threads = static_cast<unsigned>(state.range(0));
    std::vector<ProbEntry> seq;
    for (auto _ : state) {
        ProbSequenceKernel(t, seq, threads);
        benchmark::DoNotOptimize(seq.data());
    }
    state.SetItemsProcessed(state.iterations() * kStakeCount);
}
BENCHMARK(BM_KernelMerge)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Kernel and rank array: a whole CalcProbSequence without the record lookup.
void BM_KernelMergeWithRank(benchmark::State& state) {
    const SingleTable t = ChoiceProbTable(benchRecord());
    std::vector<ProbEntry> seq;
    std::vector<int32_t> rank;
    for (auto _ : state) {
        ProbSequenceKernel(t, seq);
        FillSequenceRank(seq, rank);
        benchmark::DoNotOptimize(rank.data());
    }
    state.SetItemsProcessed(state.iterations() * kStakeCount);
}
BENCHMARK(BM_KernelMergeWithRank)->Unit(benchmark::kMillisecond);

// Baseline: every bet's product computed, then one full sort (probability, then code).
void BM_FullSortBaseline(benchmark::State& state) {
    const SingleTable t = ChoiceProbTable(benchRecord());
    std::vector<ProbEntry> seq(kStakeCount);
    for (auto _ : state) {
        for (int32_t c = 0; c < kStakeCount; ++c) {
            int32_t code = c;
            float p = t(code % 3, 13);
            code /= 3;
            for (int i = 12; i >= 0; --i) {
                p *= t(code % 3, i);
                code /= 3;
            }
            seq[c] = {p, c};
        }
        std::sort(seq.begin(), seq.end(), [](const ProbEntry& a, const ProbEntry& b) {
            return a.Prob != b.Prob ? a.Prob > b.Prob : a.Code < b.Code;
        });
        benchmark::DoNotOptimize(seq.data());
    }
    state.SetItemsProcessed(state.iterations() * kStakeCount);
}
BENCHMARK(BM_FullSortBaseline)->Unit(benchmark::kMillisecond);

// The object form: new probabilities and the sort they trigger.
void BM_TotoSequSort(benchmark::State& state) {
    const IssueRecord r = benchRecord();
    SingleTable a = r.Probs, b = r.Probs;
    b(0, 0) *= 0.999f;  // alternate tables so every round re-sorts
    cTotoSequ s;
    bool flip = false;
    for (auto _ : state) {
        s.setProb(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(s.Sequ2Value(1));
    }
    state.SetItemsProcessed(state.iterations() * kStakeCount);
}
BENCHMARK(BM_TotoSequSort)->Unit(benchmark::kMillisecond);

// The whole sequence as stake codes, and the sequence number of every stake code.
void BM_TotoSequStakeAndIndex(benchmark::State& state) {
    cTotoSequ s;
    s.setProb(benchRecord().Probs);
    s.Sort();
    for (auto _ : state) {
        auto stakes = s.TotoSequStake();
        auto index = s.TotoSequIndex();
        benchmark::DoNotOptimize(stakes.data());
        benchmark::DoNotOptimize(index.data());
    }
    state.SetItemsProcessed(state.iterations() * kStakeCount);
}
BENCHMARK(BM_TotoSequStakeAndIndex)->Unit(benchmark::kMillisecond);

}  // namespace
