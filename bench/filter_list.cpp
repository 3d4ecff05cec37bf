// Condition lists over 10,000 media: 20 conditions, half fixed measures and half script
// expressions, all passing (the worst case: nothing stops early). The list through
// cFilterList::Filter over ready media, through FilterMediaGroup over a compact group with a
// sort and a selection, and the parse of the 20 lines.
#include "BenchIssue.h"
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "filter/FilterList.h"
#include "filter/cFilterList.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "script/cMediaScript.h"

namespace {

constexpr int kMedia = 10000;

// The order counts: the ten fixed measures come first and the ten script expressions last, because
// BM_ListFilterFixedOnly drops the last ten. Each line must also pass for every media of
// randomGroup, or BM_ListFilter reports an error. The upper bound of [注数] is 3^14 = 4,782,969, the
// bets of a media with all three results on each of 14 matches.
const QStringList kLines = {
    // fixed measures
    QStringLiteral("[注数]=1,4782969"),
    QStringLiteral("[胜][1-9]=0,14"),
    QStringLiteral("[平负][相似]=0,14"),
    QStringLiteral("[冷热]=-1,1000"),
    QStringLiteral("[期望][1-10]=0,14"),
    QStringLiteral("[投票期望积]=0,2"),
    QStringLiteral("[首][1-14]=0,14"),
    QStringLiteral("[映射][次末][1-5]=0,5"),
    QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3,0,14"),
    QStringLiteral("[名称]=媒体"),
    // script expressions
    QStringLiteral("Amount > 0"),
    QStringLiteral("[Games]=0,14"),
    QStringLiteral("t3() >= 0"),
    QStringLiteral("[Amount * 2]=0,10000000"),
    QStringLiteral("Games = 14 Or Amount > 0"),
    QStringLiteral("[Length]=0,42"),
    QStringLiteral("Len(Name) > 0"),
    QStringLiteral("[sla(\"1-7\")]=0,14"),
    QStringLiteral("Amount < 5000000 And Length >= 14"),
    QStringLiteral("[t1(1, 2, 3) + t0()]=0,28"),
};

void setUpIssue() {
    bench::SetUpBenchIssue();
}

groups::cMediaGroupA randomGroup() {
    std::mt19937 gen(3);
    // No mask is 0: an empty match would make the bet count 0 and fail the lower bound of 1 in the
    // first condition.
    std::uniform_int_distribution<int> mask(1, 7);
    groups::cMediaGroupA g;
    g.setAllocationSize(kMedia);
    for (int i = 0; i < kMedia; ++i) {
        model::MaskItems m{};
        for (auto& b : m) b = static_cast<uint8_t>(mask(gen));
        // Every name begins with 媒体, which the [名称] condition looks for.
        g.AddItems(m, 1, QStringLiteral("媒体%1").arg(i), QStringLiteral("作者%1").arg(i % 97));
    }
    return g;
}

filter::cFilterList makeList() {
    filter::cFilterList list;
    for (const QString& line : kLines) {
        auto f = std::make_shared<filter::cFilterA>();
        f->setSource(line);
        // A line that can't be used gives 0 for either value. The process stops at once, because a
        // list with a dead condition would still run but measure less work than its label says.
        if (f->Style() == 0 || f->FilterType() == 0) {
            fprintf(stderr, "unusable condition: %s\n", qPrintable(line));
            std::abort();
        }
        // The list takes over the pointer. BM_ListFilterFixedOnly needs the conditions to stand in
        // the order of kLines.
        list.Add(std::move(f), -1);
    }
    return list;
}

void BM_ListFilter(benchmark::State& state) {
    setUpIssue();
    const groups::cMediaGroupA g = randomGroup();
    std::vector<model::cQuarnelby> media;
    // Media() counts from 1, so the loop includes Count(). The records are ready before timing
    // starts.
    for (int32_t i = 1; i <= g.Count(); ++i) media.push_back(g.Media(i));
    const filter::cFilterList list = makeList();
    for (auto _ : state) {
        int passed = 0;
        for (const model::cQuarnelby& m : media) passed += list.Filter(m) ? 1 : 0;
        // One failing condition would end the check of that media early and make the time look
        // better than the worst case, so anything short of all 10,000 is an error.
        if (passed != kMedia) state.SkipWithError("a condition failed");
        benchmark::DoNotOptimize(passed);
    }
    // An item is one condition on one media: 10,000 x 20 = 200,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kMedia * kLines.size());
    state.SetLabel("10,000 media x 20 conditions");
}
BENCHMARK(BM_ListFilter)->Unit(benchmark::kMillisecond);

void BM_ListFilterFixedOnly(benchmark::State& state) {
    setUpIssue();
    const groups::cMediaGroupA g = randomGroup();
    std::vector<model::cQuarnelby> media;
    for (int32_t i = 1; i <= g.Count(); ++i) media.push_back(g.Media(i));
    filter::cFilterList list = makeList();
    // Positions count from 1, so Remove(Count()) takes the last condition. Ten calls bring the
    // list from 20 to 10 and leave the fixed measures.
    for (int k = 0; k < 10; ++k) list.Remove(list.Count());
    for (auto _ : state) {
        int passed = 0;
        for (const model::cQuarnelby& m : media) passed += list.Filter(m) ? 1 : 0;
        benchmark::DoNotOptimize(passed);
    }
    // Ten conditions remain, so 100,000 items per iteration; the rate compares directly with that
    // of BM_ListFilter.
    state.SetItemsProcessed(state.iterations() * kMedia * 10);
}
BENCHMARK(BM_ListFilterFixedOnly)->Unit(benchmark::kMillisecond);

void BM_FilterMediaGroup(benchmark::State& state) {
    setUpIssue();
    const groups::cMediaGroupA g = randomGroup();
    filter::cFilterList list = makeList();
    // Sorting and selection come on top of the same 20 conditions. As all 10,000 media pass, the
    // selection has to cut the sorted result to 5,000.
    list.setSortExpesss(QStringLiteral("[冷热]"));
    list.setDirect(1);
    list.setSelectFrom(0);
    list.setSelectSize(5000);
    for (auto _ : state) {
        vb::Error error;
        const groups::cMediaGroupA r = filter::FilterMediaGroup(g, list, &error);
        // Catches a selection that is ignored as well as conditions that leave fewer than 5,000
        // media.
        if (r.Count() != 5000) state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(r.Count());
    }
    // Items are media here, not media times conditions, so this rate is not comparable with the
    // list benchmarks above.
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_FilterMediaGroup)->Unit(benchmark::kMillisecond);

void BM_ParseLines(benchmark::State& state) {
    for (auto _ : state) {
        for (const QString& line : kLines) {
            // A new object for each line, so nothing parsed for one line can be reused by the
            // next.
            filter::cFilterA f;
            f.setSource(line);
            benchmark::DoNotOptimize(f.FilterType());
        }
    }
    // An item is one parsed line, 20 per iteration.
    state.SetItemsProcessed(state.iterations() * kLines.size());
}
BENCHMARK(BM_ParseLines);

}  // namespace
