// The Scenery window's three-step selection of one media set of 5,000 media: the ranking of
// step 1, the exchange sort by combo text, the runs and windows of step 2 and step 3, as one
// call over summaries already loaded (the file's reading is measured elsewhere).
#include <benchmark/benchmark.h>

#include <QStringList>
#include <random>

#include "tools/tromsel/scenery/ScenerySelection.h"

namespace {

scenery::SummaryList scenerySet(int n) {
    std::mt19937 gen(29);
    std::uniform_int_distribution<int> mask(1, 7), amount(1, 400), sl(0, 14);
    std::uniform_real_distribution<float> expect(3.0f, 11.0f);
    scenery::SummaryList list;
    list.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        formats::MediaSummaryD r;
        QStringList combo;
        for (auto& m : r.Items) {
            m = uint8_t(mask(gen));
            combo << QString::number(m);
        }
        r.Combination = combo.join(QChar('-'));
        r.Author = QStringLiteral("作者%1").arg(i);
        r.Amount = amount(gen);
        r.Expectation = expect(gen);
        r.FirstChoices = sl(gen);
        r.SecondChoices = sl(gen);
        list.push_back(std::move(r));
    }
    return list;
}

void BM_ScenerySelectSet(benchmark::State& state) {
    const scenery::SummaryList list = scenerySet(int(state.range(0)));
    double sum = 0;
    for (const auto& r : list) sum += r.Amount;
    const float average = float(sum / double(list.size()));
    scenery::SelectionSettings s;  // the window's design values
    size_t selected = 0;
    for (auto _ : state) {
        const scenery::SummaryList sel = scenery::SelectFromSummaries(list, average, s);
        selected = sel.size();
        benchmark::DoNotOptimize(selected);
    }
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_ScenerySelectSet)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SceneryComboSort(benchmark::State& state) {
    const scenery::SummaryList list = scenerySet(int(state.range(0)));
    for (auto _ : state) {
        scenery::SummaryList copy = list;
        scenery::SortByComboText(copy);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_SceneryComboSort)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
