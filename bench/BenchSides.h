#pragma once
// Two or more ways of doing the same work measured side by side in one process: the sides run
// in turn, round after round (a, b, c, a, b, c, ...), so that a busy spell of the machine
// falls on all of them alike. Each side's minimum and median go to the benchmark's counters
// (<side>_min_ms, <side>_med_ms), and the first side's median over each other side's
// (<first>_per_<side>): the first side is the one measured, the others its floors. The
// benchmark's own time is the first side's median.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Side {
    std::string name;
    std::function<void()> run;  // timed as a whole
    // Instead of run: a side that prepares and cleans up around its work gives the work's
    // own time in milliseconds.
    std::function<double()> timed = nullptr;
};

struct SideTimes {
    double minMs = 0, medianMs = 0;
};

inline SideTimes summarize(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    SideTimes t;
    if (ms.empty()) return t;
    t.minMs = ms.front();
    const size_t h = ms.size() / 2;
    t.medianMs = ms.size() % 2 ? ms[h] : (ms[h - 1] + ms[h]) / 2;
    return t;
}

// Times of each side over `rounds` alternating rounds, in the order of `sides`.
inline std::vector<SideTimes> alternateSides(const std::vector<Side>& sides, int rounds) {
    std::vector<std::vector<double>> ms(sides.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t s = 0; s < sides.size(); ++s) {
            if (sides[s].timed) {
                ms[s].push_back(sides[s].timed());
                continue;
            }
            QElapsedTimer clock;
            clock.start();
            sides[s].run();
            ms[s].push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    std::vector<SideTimes> out;
    for (auto& m : ms) out.push_back(summarize(std::move(m)));
    return out;
}

// Puts the times of the sides into the benchmark's counters (see the top of this file).
inline void reportSides(benchmark::State& state, const std::vector<std::string>& names,
                        const std::vector<SideTimes>& times) {
    for (size_t s = 0; s < names.size(); ++s) {
        state.counters[names[s] + "_min_ms"] = times[s].minMs;
        state.counters[names[s] + "_med_ms"] = times[s].medianMs;
        if (s > 0 && times[s].medianMs > 0)
            state.counters[names[0] + "_per_" + names[s]] = times[0].medianMs / times[s].medianMs;
    }
    state.SetIterationTime(times.empty() ? 0 : times[0].medianMs / 1e3);
}

// The whole measurement as one benchmark iteration (register it with UseManualTime and
// Iterations(1)).
inline void runSides(benchmark::State& state, const std::vector<Side>& sides, int rounds = 3) {
    std::vector<std::string> names;
    for (const Side& s : sides) names.push_back(s.name);
    for (auto _ : state) reportSides(state, names, alternateSides(sides, rounds));
}

}  // namespace bench
