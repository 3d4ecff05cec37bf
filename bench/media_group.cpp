// The compact media group at 100,000 media: building it, writing it in the output codes,
// mapping it to odds-choice form and back, and expanding every record into single-bet lines.
#include <benchmark/benchmark.h>

#include <QString>
#include <random>
#include <vector>

#include "groups/cMediaGroupA.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"

namespace {

constexpr int kMedia = 100000;

// Random media of a usual size: mostly single picks, a few doubles and triples.
struct Source {
    // The four vectors run in parallel: index n in each belongs to the same media.
    std::vector<model::MaskItems> masks;
    std::vector<int32_t> amounts;
    std::vector<QString> names, authors;
    Source() {
        // The fixed seed gives the same media in every run, so timings can be compared.
        std::mt19937 gen(7);
        std::uniform_int_distribution<int> pick(0, 99);
        std::uniform_int_distribution<int> single(0, 2);
        for (int n = 0; n < kMedia; ++n) {
            model::MaskItems m;
            int32_t amount = 1;
            for (auto& b : m) {
                const int r = pick(gen);
                // Out of 100 values, 80 give a single pick (1, 2 or 4), 15 the double 3, 4 the
                // double 6 and one the triple 7. No mask is 0. single is drawn only for r below
                // 80, so changing these shares shifts the random sequence for all media that
                // follow.
                b = r < 80 ? static_cast<uint8_t>(1 << single(gen)) : r < 95 ? 3 : r < 99 ? 6 : 7;
                // The bet count is the product over the matches. Even fourteen triples make 3^14 =
                // 4,782,969, which fits an int32_t.
                amount *= model::MaskCount[b];
            }
            masks.push_back(m);
            amounts.push_back(amount);
            names.push_back(QStringLiteral("媒体%1").arg(n));
            authors.push_back(QStringLiteral("作者%1").arg(n % 500));
        }
    }
};

// Built on the first call and then shared. A benchmark that times building calls this before its
// loop, so that making the random media is not measured.
const Source& source() {
    static const Source s;
    return s;
}

// The allocation step is set before the first record goes in, since it governs how the group grows
// while the loop adds.
void fill(groups::cMediaGroupA& g, int32_t allocation) {
    const Source& s = source();
    g.setAllocationSize(allocation);
    for (int n = 0; n < kMedia; ++n) g.AddItems(s.masks[n], s.amounts[n], s.names[n], s.authors[n]);
}

// One full group shared by the benchmarks that only read it; one that changes records works on its
// own copy.
const groups::cMediaGroupA& group() {
    static const groups::cMediaGroupA g = [] {
        groups::cMediaGroupA x;
        fill(x, kMedia);
        return x;
    }();
    return g;
}

// A current issue with odds for all 14 matches.
void setUpIssue() {
    // Several benchmarks call this, but the issue is set up only once per process.
    static bool done = false;
    if (done) return;
    done = true;
    model::SetIssueList({2026001});
    model::IssueRecord& r = model::IssueTable()[0];
    r.Odds.dim(14);
    for (int m = 0; m < 14; ++m) {
        // The lowest odds move from row to row with the match: match 4 gets 1.70 in row 1, 3.3 in
        // row 2 and 5.2 in row 0. The first value peaks at 2.15, so the order of the three stays
        // clear in every match.
        r.Odds(m % 3, m) = 1.5f + 0.05f * m;
        r.Odds((m + 1) % 3, m) = 3.3f;
        r.Odds((m + 2) % 3, m) = 5.2f;
    }
    model::CalcIssueArrays(0);
    model::setCurrentIssueIndex(0);
}

// Arg: the growth step (the whole size at once, or one record at a time).
void BM_BuildAddItems(benchmark::State& state) {
    source();
    for (auto _ : state) {
        groups::cMediaGroupA g;
        fill(g, static_cast<int32_t>(state.range(0)));
        benchmark::DoNotOptimize(g.Count());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_BuildAddItems)->Arg(kMedia)->Arg(1)->Unit(benchmark::kMillisecond);

// The loaders' road: every media arrives as a media object.
void BM_BuildAddMedia(benchmark::State& state) {
    const Source& s = source();
    // The objects are prepared outside the timed loop, so only adding them to the group is
    // measured.
    std::vector<model::cQuarnelby> media(kMedia);
    for (int n = 0; n < kMedia; ++n) {
        media[n].setName(s.names[n]);
        media[n].setAuthor(s.authors[n]);
        media[n].setMasks(s.masks[n]);
    }
    for (auto _ : state) {
        groups::cMediaGroupA g;
        g.setAllocationSize(kMedia);
        for (const auto& q : media) g.AddMedia(q);
        benchmark::DoNotOptimize(g.Count());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_BuildAddMedia)->Unit(benchmark::kMillisecond);

// Arg: the output code.
void BM_MediaText(benchmark::State& state) {
    const groups::cMediaGroupA& g = group();
    for (auto _ : state) {
        const QString text = g.MediaText(static_cast<int32_t>(state.range(0)));
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_MediaText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_MediaTextMiss(benchmark::State& state) {
    const groups::cMediaGroupA& g = group();
    for (auto _ : state) {
        const QString text = g.MediaText(0, QStringLiteral("#"));
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_MediaTextMiss)->Unit(benchmark::kMillisecond);

void BM_MediaTextX(benchmark::State& state) {
    setUpIssue();
    const groups::cMediaGroupA& g = group();
    for (auto _ : state) {
        const QString text = g.MediaTextX(3);
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_MediaTextX)->Unit(benchmark::kMillisecond);

void BM_Map2XThenMap2G(benchmark::State& state) {
    setUpIssue();
    // Both mappings change the group in place, so they run on a copy of the shared one. The copy
    // is made once; each iteration goes on with what the previous pair left.
    groups::cMediaGroupA g = group();
    for (auto _ : state) {
        g.Map2X();
        g.Map2G();
        benchmark::DoNotOptimize(g.masks(0));
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_Map2XThenMap2G)->Unit(benchmark::kMillisecond);

// Every record expanded into its single-bet lines.
void BM_GetStakesAll(benchmark::State& state) {
    const groups::cMediaGroupA& g = group();
    int64_t lines = 0;
    for (auto _ : state) {
        int64_t bytes = 0;
        // Records are numbered from 1 here, so the loop includes Count().
        for (int32_t i = 1; i <= g.Count(); ++i) bytes += static_cast<int64_t>(g.GetStakes(i).size());
        lines += bytes / 16;
        benchmark::DoNotOptimize(bytes);
    }
    // lines adds up over all iterations because a rate counter divides the total by the elapsed
    // time.
    state.counters["bets"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_GetStakesAll)->Unit(benchmark::kMillisecond);

// A generator's road: candidates join only when they differ enough from every member.
// Arg: the number of candidates offered.
void BM_AddItemsDisp(benchmark::State& state) {
    const Source& s = source();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        groups::cMediaGroupA g;
        g.setAllocationSize(n);
        int kept = 0;
        // The first n media of the source are offered in order, so n must not exceed kMedia. The
        // work per candidate grows with the members already kept.
        for (int k = 0; k < n; ++k)
            kept += g.AddItemsDisp(s.masks[k], s.amounts[k], s.names[k], s.authors[k], 6);
        benchmark::DoNotOptimize(kept);
    }
    // Counts the candidates offered, not those kept, so the rate does not depend on how many were
    // accepted.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddItemsDisp)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
