// The plain media group's hit distribution of one bet over 50,000 records: the
// average-hits path (per-match counts) against the table path (one pattern and one table
// look-up per record), with a table of our own.
#include <benchmark/benchmark.h>

#include <vector>

#include "groups/cMediaGroup.h"

namespace {

const groups::cMediaGroup& bigGroup() {
    static const groups::cMediaGroup g = [] {
        groups::cMediaGroup x;
        x.setAllocationSize(50000);
        uint32_t s = 12345;
        std::vector<uint8_t> m(14);
        for (int i = 0; i < 50000; ++i) {
            for (auto& b : m) {
                s = s * 1103515245u + 12345u;
                b = uint8_t(((s >> 16) & 7) | 1);
            }
            x.AddItems(m);
        }
        return x;
    }();
    return g;
}

void installTable() {
    std::vector<uint8_t> t(groups::kDistTableBytes);
    for (int n = 1; n <= 14; ++n)
        for (uint32_t p = 0; p < (1u << n); ++p)
            for (int m = 0; m < 6; ++m)
                t[size_t(m) + 6 * (size_t(p) + 16384 * size_t(n - 1))] = uint8_t(__builtin_popcount(p));
    groups::SetDistTable(std::move(t));
}

const std::vector<int32_t> kStake{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
const std::vector<int32_t> kGames{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

void BM_DistributeAverageHits(benchmark::State& state) {
    const auto& g = bigGroup();
    for (auto _ : state) benchmark::DoNotOptimize(g.Distribute(0, 3, kStake, kGames));
}
BENCHMARK(BM_DistributeAverageHits);

void BM_DistributeTable(benchmark::State& state) {
    const auto& g = bigGroup();
    installTable();
    for (auto _ : state) benchmark::DoNotOptimize(g.Distribute(3, 2, kStake, kGames));
    state.SetItemsProcessed(state.iterations() * g.Count());
}
BENCHMARK(BM_DistributeTable)->Unit(benchmark::kMicrosecond);

}  // namespace
