#pragma once
// Pieces of work timed in turns in one process: every round runs each side once, the order
// turned round from one round to the next (A B C, C B A, A B C ...), so that a change in the
// machine's load falls on every side alike. The counters give each side's least and median
// time in milliseconds and the ratio of its median to the first side's (the floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Side {
    std::string name;
    std::function<void()> run;
};

inline void RunSideBySide(benchmark::State& state, int rounds, const std::vector<Side>& sides) {
    for (auto _ : state) {
        std::vector<std::vector<double>> ms(sides.size());
        for (int r = 0; r < rounds; ++r)
            for (size_t k = 0; k < sides.size(); ++k) {
                const size_t s = r % 2 == 0 ? k : sides.size() - 1 - k;
                const auto t0 = std::chrono::steady_clock::now();
                sides[s].run();
                const auto t1 = std::chrono::steady_clock::now();
                ms[s].push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        double floorMedian = 0;
        for (size_t s = 0; s < sides.size(); ++s) {
            std::vector<double>& t = ms[s];
            std::sort(t.begin(), t.end());
            const double median =
                t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
            if (s == 0) floorMedian = median;
            state.counters[sides[s].name + "_min_ms"] = t.front();
            state.counters[sides[s].name + "_med_ms"] = median;
            if (s > 0 && floorMedian > 0) state.counters[sides[s].name + "_x_floor"] = median / floorMedian;
        }
    }
}

}  // namespace bench
