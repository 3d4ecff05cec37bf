// The Wenlorn media processing window's "组合" order of 10,000 rows: the exchange sort by the
// combination texts (ranked once), ascending from random order and descending from ascending.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <random>

#include "tools/supercompare/blockeditor/WenlornRows.h"

namespace {

constexpr int kRows = 10000;

// The fixed seed gives the same rows on every run. Each text joins 14 random picks with '-', such
// as "3-10-310-...", and Author keeps the row's starting index, so row 7 is "A7".
supercompare::WenlornRows makeRows(unsigned seed) {
    static const char* const texts[] = {"3", "1", "0", "31", "30", "10", "310"};
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(0, 6);
    supercompare::WenlornRows rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        QStringList parts;
        for (int m = 0; m < 14; ++m) parts << QString::fromLatin1(texts[pick(gen)]);
        rows[size_t(i)].Combination = parts.join(u'-');
        rows[size_t(i)].Author = QStringLiteral("A%1").arg(i);
    }
    return rows;
}

void BM_SortByComboAscending(benchmark::State& state) {
    const supercompare::WenlornRows rows = makeRows(5);
    for (auto _ : state) {
        // SortByCombo reorders its argument in place, so each pass sorts a fresh copy; otherwise
        // the second pass would start from sorted rows. The copying is part of the measured time.
        supercompare::WenlornRows r = rows;
        supercompare::SortByCombo(r, 1);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_SortByComboAscending)->Unit(benchmark::kMillisecond);

void BM_SortByComboDescendingFromAscending(benchmark::State& state) {
    supercompare::WenlornRows rows = makeRows(9);
    // This sort runs once before the timed loop, so that each pass measures only the turn from
    // ascending to descending.
    supercompare::SortByCombo(rows, 1);
    for (auto _ : state) {
        supercompare::WenlornRows r = rows;
        supercompare::SortByCombo(r, -1);
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_SortByComboDescendingFromAscending)->Unit(benchmark::kMillisecond);

}  // namespace
