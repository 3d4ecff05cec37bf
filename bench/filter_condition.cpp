// The fixed-field media condition over 100,000 media: bare masks of a compact group under
// odds and votes, media records with a name pattern, and a long number list.
#include "BenchIssue.h"
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "filter/ValueSets.h"
#include "filter/cFilter.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"

namespace {

constexpr int kMedia = 100000;

void setUpIssue() {
    bench::SetUpBenchIssue();
}

groups::cMediaGroupA randomGroup() {
    // The fixed seed gives the same group in every run, so figures can be compared.
    std::mt19937 gen(3);
    // Masks start at 1, so each match has at least one result.
    std::uniform_int_distribution<int> mask(1, 7);
    groups::cMediaGroupA g;
    g.setAllocationSize(kMedia);
    for (int i = 0; i < kMedia; ++i) {
        model::MaskItems m{};
        for (auto& b : m) b = static_cast<uint8_t>(mask(gen));
        // Author numbers repeat after 97, so many media share an author while every name is
        // unique.
        g.AddItems(m, 1, QStringLiteral("媒体%1").arg(i), QStringLiteral("作者%1").arg(i % 97));
    }
    return g;
}

filter::cFilter someConditions() {
    // Only these five bounds are set; the other fields keep the defaults of cFilter.
    filter::cFilter f;
    f.t3_min = 4;
    f.slc_max = 12;
    f.Stakes_Max = 1000000;
    f.Degree_Min = 60;
    f.ExpectVote_Max = 9;
    return f;
}

void BM_FilterBatGroupMasks(benchmark::State& state) {
    setUpIssue();
    const groups::cMediaGroupA g = randomGroup();
    const filter::cFilter f = someConditions();
    for (auto _ : state) {
        int32_t kept = 0;
        // masks() counts from 0, while Media() in the next benchmark counts from 1. Mixing them up
        // skips one media and reads past the other end.
        for (int32_t i = 0; i < g.Count(); ++i) kept += f.FilterBat(g.masks(i)) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_FilterBatGroupMasks)->Unit(benchmark::kMillisecond);

void BM_EvalWithNamePattern(benchmark::State& state) {
    setUpIssue();
    const groups::cMediaGroupA g = randomGroup();
    std::vector<model::cQuarnelby> media;
    media.reserve(kMedia);
    // The full records are built before timing, so the figure holds the evaluation and not the
    // conversion from the compact group.
    for (int32_t i = 1; i <= g.Count(); ++i) media.push_back(g.Media(i));
    filter::cFilter f = someConditions();
    // The name pattern asks for a number ending in 7: 媒体17 fits, 媒体70 does not. That is 10,000 of
    // the 100,000 names.
    f.MediaPtrn = QStringLiteral("媒体\\d*7$");
    f.AuthorPtrn = QStringLiteral("作者[1-5]");
    for (auto _ : state) {
        int32_t kept = 0;
        for (const model::cQuarnelby& m : media) kept += f.Eval(m) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_EvalWithNamePattern)->Unit(benchmark::kMillisecond);

void BM_Str2SetLongRange(benchmark::State& state) {
    // The parts overlap on purpose: 5 lies in the first range, and 999999 and 1000000 lie in both.
    // They list 2,000,003 numbers, of which 2,000,000 are distinct.
    const QString text = QStringLiteral("1-1000000,5,999999-2000000");
    for (auto _ : state) {
        std::vector<int32_t> v = filter::Str2Set(text);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_Str2SetLongRange)->Unit(benchmark::kMillisecond);

}  // namespace
