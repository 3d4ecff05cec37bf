// The working set over 100,000 media: loading into the list model in one batch, a header
// sort by every column, the criterion sort with range selection, uniquifying; and the
// quadratic discretization over 10,000 media.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>
#include <vector>

#include "BenchApp.h"
#include "BenchIssue.h"
#include "filter/cFilterA.h"
#include "filter/cFilterList.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "workset/MediaListModel.h"
#include "workset/MediaWorkingSet.h"

namespace {

constexpr int kMedia = 100000;

// Each benchmark here calls this first, before it sets up the issue or builds a working set.
QApplication& app() { return bench::BenchApp("bench_workset", false); }

// The results become 14 zeros, one per match, written through the reference into the shared issue
// record.
void setUpIssue() {
    model::IssueRecord& r = bench::SetUpBenchIssue();
    r.Results.assign(14, 0);
}

// The cache holds one size at a time: a call with another n, such as 10,000 after 100,000,
// rebuilds the vector and invalidates references into it. The fixed seed gives the same media for
// the same n. Masks run from 1 to 7, so no match is left without a pick, and authors repeat every
// 97 media: numbers 0 and 97 share one.
const std::vector<model::cQuarnelby>& randomMedia(int n) {
    static std::vector<model::cQuarnelby> media;
    if (int(media.size()) == n) return media;
    media.clear();
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> mask(1, 7);
    for (int i = 0; i < n; ++i) {
        model::MaskItems m{};
        for (auto& b : m) b = static_cast<uint8_t>(mask(gen));
        model::cQuarnelby q;
        q.setMasks(m);
        q.setName(QStringLiteral("媒体%1").arg(i));
        q.setAuthor(QStringLiteral("作者%1").arg(i % 97));
        media.push_back(std::move(q));
    }
    return media;
}

// Every AddMedia call has to fall between BeginBatch and EndBatch for the load to count as one
// batch.
void load(MediaWorkingSet& ws, int n) {
    ws.BeginBatch();
    for (const model::cQuarnelby& m : randomMedia(n)) ws.AddMedia(m);
    ws.EndBatch();
}

void BM_LoadIntoModel(benchmark::State& state) {
    app();
    setUpIssue();
    for (auto _ : state) {
        MediaWorkingSet ws;
        // The model is attached to the empty set before the load, so the time includes whatever
        // the model does to follow it. Being declared after the set it refers to, it is also
        // destroyed before it.
        MediaListModel model(ws);
        load(ws, kMedia);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_LoadIntoModel)->Unit(benchmark::kMillisecond);

void BM_HeaderSort(benchmark::State& state) {
    app();
    setUpIssue();
    MediaWorkingSet ws;
    MediaListModel model(ws);
    load(ws, kMedia);
    const int column = int(state.range(0));
    // The direction flips after each pass, so from the second pass on the sort starts from the
    // same column in the opposite order, not from rows already in place.
    bool desc = false;
    for (auto _ : state) {
        ws.SortRowsByColumn(column, desc);
        desc = !desc;
    }
}
// DenseRange includes its upper end, hence ColumnCount - 1 for the last column.
BENCHMARK(BM_HeaderSort)->DenseRange(0, MediaWorkingSet::ColumnCount - 1)->Unit(benchmark::kMillisecond);

void BM_CriterionRange(benchmark::State& state) {
    app();
    setUpIssue();
    for (auto _ : state) {
        // The selection works on a newly filled set in every pass; building and loading it is kept
        // out of the time.
        state.PauseTiming();
        MediaWorkingSet ws;
        MediaListModel model(ws);
        ws.Yield = nullptr;
        load(ws, kMedia);
        state.ResumeTiming();
        ws.MediaRange(int32_t(state.range(0)), 1, 1, kMedia / 2);
    }
}
BENCHMARK(BM_CriterionRange)->Arg(1)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_Uniquify(benchmark::State& state) {
    app();
    setUpIssue();
    MediaWorkingSet ws;
    load(ws, kMedia);
    for (auto _ : state) {
        // The set is loaded only once, so it is restored before each pass; otherwise later passes
        // would work on what the first one left. The restore is timed too.
        ws.MediaRestore();
        benchmark::DoNotOptimize(ws.ExcludeDuplicates(int32_t(state.range(0))));
    }
}
BENCHMARK(BM_Uniquify)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 20-line condition list of fixed-field conditions, sorted by expected hits and cut to a
// centred run.
void BM_Filter20(benchmark::State& state) {
    app();
    setUpIssue();
    // The first and last lines test the same field and differ only in the lower bound, 1 against
    // 2. The others use wide bounds, such as 0 to 14.
    const char* lines[20] = {"[注数]=1,5000000",
                             "[胜]=0,14",
                             "[平]=0,14",
                             "[负]=0,14",
                             "[胜平]=0,14",
                             "[胜负]=0,14",
                             "[平负]=0,14",
                             "[胜平负]=0,14",
                             "[首]=0,14",
                             "[次]=0,14",
                             "[末]=0,14",
                             "[首次]=0,14",
                             "[首末]=0,14",
                             "[次末]=0,14",
                             "[首次末]=0,14",
                             "[冷热]=-1000,1000",
                             "[期望]=0,14",
                             "[期望和]=0,14",
                             "[冷热指数]=-1000,1000",
                             "[注数]=2,5000000"};
    filter::cFilterList list;
    for (const char* l : lines) {
        auto c = std::make_shared<filter::cFilterA>();
        c->setSource(QString::fromUtf8(l));
        list.Add(c);
    }
    // The sort expression and the selection belong to the list, not to a condition. The size is
    // half the media, 50,000 of 100,000.
    list.setSortExpesss(QStringLiteral("[期望]=0,14"));
    list.setSelectFrom(0);
    list.setSelectSize(kMedia / 2);
    for (auto _ : state) {
        state.PauseTiming();
        MediaWorkingSet ws;
        MediaListModel model(ws);
        ws.Yield = nullptr;
        load(ws, kMedia);
        state.ResumeTiming();
        // A false return marks the run as failed, so that no time is reported for a list that did
        // not work.
        if (!ws.MediaFilterA(list)) state.SkipWithError("the condition list failed");
        state.counters["kept"] = ws.Count();
    }
}
BENCHMARK(BM_Filter20)->Unit(benchmark::kMillisecond);

void BM_Disperse10k(benchmark::State& state) {
    app();
    setUpIssue();
    MediaWorkingSet ws;
    // Quadratic work is the reason for 10,000 media here: the 100,000 of the other benchmarks
    // would take about a hundred times as long.
    load(ws, 10000);
    for (auto _ : state) {
        ws.MediaRestore();
        benchmark::DoNotOptimize(ws.MediaDisperse(int32_t(state.range(0))));
    }
}
BENCHMARK(BM_Disperse10k)->Arg(1)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace
