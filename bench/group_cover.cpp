// Cover maps over the whole single-bet space (3^14 = 4,782,969 cells): MediaCover of large
// media into one map, in increments (single bets added) per second, against plain loops that
// add 1 to every cell of the same table in order (the memory-bandwidth limit).
//
//   bench_group_cover --benchmark_filter=.        every figure
//   BM_MediaCover/1000/100000/threads:1            1,000 media of about 100,000 bets, one thread
//   BM_MediaCover/1000/100000/threads:0            the same on the worker threads (0 = machine)
//   BM_MediaCover/100000/1000/...                  100,000 media of about 1,000 bets
//   BM_MediaCover/100000/100000/threads:0          10^10 increments (one run)
//   BM_TableSweep/threads:N                        the limit: every cell + 1, N threads
#include <benchmark/benchmark.h>

#include <QString>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "groups/GroupCover.h"
#include "groups/cMediaGroupA.h"
#include "model/BetCodes.h"

namespace {

// A group of `media` random media over 14 matches whose bet counts lie between half and one and
// a half times `bets` (about `bets` on average): single picks, widened one match at a time.
const groups::cMediaGroupA& group(int media, int bets) {
    static std::map<std::pair<int, int>, groups::cMediaGroupA> cache;
    auto [it, fresh] = cache.try_emplace({media, bets});
    if (!fresh) return it->second;
    groups::cMediaGroupA& g = it->second;
    g.setAllocationSize(media);
    std::mt19937 gen(static_cast<unsigned>(media * 31 + bets));
    std::uniform_int_distribution<int> match(0, 13), result(0, 2);
    std::uniform_int_distribution<int> target(bets / 2, bets + bets / 2);
    for (int n = 0; n < media; ++n) {
        model::MaskItems m;
        for (auto& b : m) b = static_cast<uint8_t>(1 << result(gen));
        int64_t amount = 1;
        const int64_t want = target(gen);
        while (amount < want) {
            uint8_t& b = m[match(gen)];
            if (b == 7) continue;
            const int before = model::MaskCount[b];
            b = static_cast<uint8_t>(b | (1 << result(gen)));
            amount = amount / before * model::MaskCount[b];
        }
        g.AddItems(m, static_cast<int32_t>(amount), QStringLiteral("m"), QStringLiteral("a"));
    }
    return g;
}

int64_t totalBets(const groups::cMediaGroupA& g) {
    int64_t t = 0;
    for (int32_t i = 0; i < g.Count(); ++i) {
        int64_t p = 1;
        for (uint8_t b : g.masks(i)) p *= model::MaskCount[b];
        t += p;
    }
    return t;
}

void BM_MediaCover(benchmark::State& state) {
    const groups::cMediaGroupA& g = group(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int threads = static_cast<int>(state.range(2));
    const groups::CoverTuning saved = groups::coverTuning();
    groups::coverTuning().threads = threads;
    std::vector<int32_t> games(14);
    for (int j = 0; j < 14; ++j) games[j] = j;
    std::vector<int32_t> map(model::kStakeCount, 0);
    const int64_t bets = totalBets(g);
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(map.begin(), map.end(), 0);
        int32_t coverMax = 0, progress = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(g.MediaCover(games, map, coverMax, progress, 1000));
        benchmark::DoNotOptimize(coverMax);
    }
    groups::coverTuning() = saved;
    state.counters["bets"] = static_cast<double>(bets);
    state.counters["incr/s"] = benchmark::Counter(
        static_cast<double>(bets) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MediaCover)
    ->ArgNames({"media", "bets", "threads"})
    ->Args({1000, 100000, 1})
    ->Args({1000, 100000, 0})
    ->Args({100000, 1000, 1})
    ->Args({100000, 1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MediaCover)
    ->Name("BM_MediaCover_1e10")
    ->ArgNames({"media", "bets", "threads"})
    ->Args({100000, 100000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Every cell of the table + 1, in order, split into contiguous parts over N threads.
void BM_TableSweep(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::vector<int32_t> map(model::kStakeCount, 0);
    const size_t n = map.size();
    for (auto _ : state) {
        if (threads == 1) {
            for (size_t i = 0; i < n; ++i) map[i] += 1;
        } else {
            std::vector<std::thread> pool;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    const size_t from = n * t / threads, to = n * (t + 1) / threads;
                    for (size_t i = from; i < to; ++i) map[i] += 1;
                });
            for (auto& th : pool) th.join();
        }
        benchmark::DoNotOptimize(map.data());
        benchmark::ClobberMemory();
    }
    state.counters["incr/s"] = benchmark::Counter(
        static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableSweep)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
