// The single-bet filter at 20,000 media against 1,000 bets (a narrow range, so the time is
// the hit counting and not the writing), and the dispersion of 20,000 media at N-4.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <random>
#include <vector>

#include "tools/batchfilter/SingleBetFilterEngine.h"

namespace {

std::vector<batchfilter::MediaTextEntry> makeEntries(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> pick(0, 99), single(0, 2);
    std::vector<batchfilter::MediaTextEntry> out(static_cast<size_t>(n));
    for (auto& e : out) {
        for (auto& m : e.Items) {
            const int r = pick(gen);
            // r is uniform over 0-99, so about 80% of the masks hold one result (1, 2 or 4), 15%
            // hold the pair 3 and 5% are the full 7. No mask is 0, and the second draw is taken
            // just for the singles.
            m = static_cast<uint8_t>(r < 80 ? 1 << single(gen) : r < 95 ? 3 : 7);
        }
        // Packed from Items, so it has to come after the loop that fills them; a later change to
        // Items would need packing again.
        e.packed = batchfilter::PackMediaMasks(e.Items);
        // The text is the same for every entry and does not follow its masks; the hit counting has
        // to come from the masks.
        e.Line = QStringLiteral("媒体\t作者\t3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    }
    return out;
}

void BM_FilterTwentyThousandByThousandBets(benchmark::State& state) {
    const auto entries = makeEntries(20000, 1);
    std::mt19937 gen(2);
    std::uniform_int_distribution<int> outcome(0, 2);
    std::vector<model::Stake> bets(1000);
    for (auto& b : bets)
        for (auto& o : b) o = outcome(gen);
    QTemporaryDir dir;
    const QString out = dir.path() + "/o.txt";
    for (auto _ : state) {
        int64_t kept = 0;
        // All 1,000 calls name the same output path, so kept adds up the results over the bets.
        for (const auto& b : bets) kept += batchfilter::FilterMediaEntriesByStake(entries, b, 14, 14, 0, out);
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * 20000 * 1000);
}
BENCHMARK(BM_FilterTwentyThousandByThousandBets)->Unit(benchmark::kMillisecond);

void BM_DisperseTwentyThousand(benchmark::State& state) {
    const auto base = makeEntries(20000, 3);
    QTemporaryDir dir;
    for (auto _ : state) {
        // A fresh copy for each iteration, so that each starts from the same media even if the
        // call alters its entries; the copying is part of the measured time.
        auto entries = base;
        benchmark::DoNotOptimize(batchfilter::DisperseMediaEntries(entries, 4, dir.path() + "/d.txt"));
    }
}
BENCHMARK(BM_DisperseTwentyThousand)->Unit(benchmark::kMillisecond);

}  // namespace
