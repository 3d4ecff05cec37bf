// Reading and writing media texts: 100,000 media parsed from their pick texts and printed in
// the item layouts.
#include <benchmark/benchmark.h>

#include <QString>
#include <random>
#include <vector>

#include "model/cQuarnelby.h"

namespace {

// Sizes the shared data set and is also the item count reported per iteration, so rates stay per
// media if it changes.
constexpr int kMedia = 100000;

// 100,000 random media, written once in the plain and in the compact layout.
struct Texts {
    // Both vectors share one index: plain[n] and compact[n] are the same media, so the two Init
    // benchmarks parse the same picks.
    std::vector<QString> plain, compact;
    Texts() {
        // The fixed seed repeats the same sequence of masks on every run, which keeps timings
        // comparable.
        std::mt19937 gen(1);
        // Starting at 1 leaves no match with an empty mask; the draw is int because the standard
        // distribution does not accept uint8_t.
        std::uniform_int_distribution<int> mask(1, 7);
        model::cQuarnelby q;
        plain.reserve(kMedia);
        compact.reserve(kMedia);
        for (int n = 0; n < kMedia; ++n) {
            std::vector<uint8_t> items(14);
            for (auto& m : items) m = static_cast<uint8_t>(mask(gen));
            q.setItems(items);
            plain.push_back(q.GetString(0));
            compact.push_back(q.GetString(1));
        }
    }
};

const Texts& texts() {
    // Built on the first call and then shared read-only. Each benchmark calls this before its
    // timing loop, so generating the texts is not measured.
    static const Texts t;
    return t;
}

void BM_InitPlain(benchmark::State& state) {
    const Texts& t = texts();
    const QString name = QStringLiteral("媒体"), author = QStringLiteral("作者");
    for (auto _ : state) {
        int64_t sum = 0;
        for (const QString& s : t.plain) {
            // A fresh object per text puts its construction and destruction inside the measured
            // time.
            model::cQuarnelby q;
            q.Init(name, author, s);
            sum += q.Amount();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_InitPlain)->Unit(benchmark::kMillisecond);

void BM_InitCompact(benchmark::State& state) {
    const Texts& t = texts();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const QString& s : t.compact) {
            model::cQuarnelby q;
            q.Init(QString(), QString(), s);
            sum += q.Amount();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_InitCompact)->Unit(benchmark::kMillisecond);

void BM_ComboZsm(benchmark::State& state) {
    const Texts& t = texts();
    // One object is reused for every text, so unlike the Init benchmarks this loop times no
    // construction, and each call overwrites the previous media.
    model::cQuarnelby q;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const QString& s : t.compact) {
            q.setComboZsm(s);
            sum += q.Amount();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_ComboZsm)->Unit(benchmark::kMillisecond);

// Parse and print: every media read from its plain text and written in layouts 0 and 1.
void BM_ParseAndPrint(benchmark::State& state) {
    const Texts& t = texts();
    for (auto _ : state) {
        int64_t chars = 0;
        for (const QString& s : t.plain) {
            model::cQuarnelby q;
            q.Init(QString(), QString(), s);
            chars += q.GetString(0).size() + q.GetString(1).size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_ParseAndPrint)->Unit(benchmark::kMillisecond);

void BM_PrintLayouts(benchmark::State& state) {
    const Texts& t = texts();
    std::vector<model::cQuarnelby> media(kMedia);
    // Parsing happens before the timing loop, leaving only the printing measured.
    for (int n = 0; n < kMedia; ++n) media[n].setSuggestion(t.plain[n]);
    for (auto _ : state) {
        int64_t chars = 0;
        for (const auto& q : media)
            for (int layout = 0; layout <= 5; ++layout) chars += q.GetString(layout).size();
        benchmark::DoNotOptimize(chars);
    }
    // An item is one media, not one string: six layouts make 600,000 GetString calls per iteration
    // but count as 100,000 items.
    state.SetItemsProcessed(state.iterations() * kMedia);
}
BENCHMARK(BM_PrintLayouts)->Unit(benchmark::kMillisecond);

}  // namespace
