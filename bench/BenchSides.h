#pragma once
// Two or more ways of doing the same work measured side by side in one process: the sides run
// in turn, round after round (a, b, c, a, b, c, ...), so that a busy spell of the machine
// falls on all of them alike. Counters per side: the minimum and median wall time
// (<side>_min_ms, <side>_med_ms) and the median processor time of the process
// (<side>_cpu_med_ms, which other programs on a busy machine disturb less); and the first
// side's median over each other side's (<first>_per_<side>, <first>_cpu_per_<side>): the
// first side is the one measured, the others its floors. The benchmark's own time is the
// first side's median.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Wall and processor time of one run of a side, in milliseconds.
struct Lap {
    double wallMs = -1, cpuMs = -1;
};

class Stopwatch {
public:
    Stopwatch() : wall_(now(CLOCK_MONOTONIC)), cpu_(now(CLOCK_PROCESS_CPUTIME_ID)) {}
    Lap lap() const { return {now(CLOCK_MONOTONIC) - wall_, now(CLOCK_PROCESS_CPUTIME_ID) - cpu_}; }

private:
    static double now(clockid_t c) {
        timespec t{};
        clock_gettime(c, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    double wall_, cpu_;
};

struct Side {
    std::string name;
    std::function<void()> run;  // timed as a whole
    // Instead of run: a side that prepares and cleans up around its work times the work
    // itself (with a Stopwatch).
    std::function<Lap()> timed = nullptr;
};

struct SideTimes {
    double minMs = 0, medianMs = 0, cpuMedianMs = 0;
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

inline SideTimes summarize(const std::vector<Lap>& laps) {
    std::vector<double> wall, cpu;
    for (const Lap& l : laps) {
        wall.push_back(l.wallMs);
        cpu.push_back(l.cpuMs);
    }
    SideTimes t;
    if (laps.empty()) return t;
    t.minMs = *std::min_element(wall.begin(), wall.end());
    t.medianMs = median(wall);
    t.cpuMedianMs = median(cpu);
    return t;
}

// Times of each side over `rounds` alternating rounds, in the order of `sides`.
inline std::vector<SideTimes> alternateSides(const std::vector<Side>& sides, int rounds) {
    std::vector<std::vector<Lap>> laps(sides.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t s = 0; s < sides.size(); ++s) {
            if (sides[s].timed) {
                laps[s].push_back(sides[s].timed());
                continue;
            }
            const Stopwatch clock;
            sides[s].run();
            laps[s].push_back(clock.lap());
        }
    std::vector<SideTimes> out;
    for (const auto& l : laps) out.push_back(summarize(l));
    return out;
}

// Puts the times of the sides into the benchmark's counters (see the top of this file).
inline void reportSides(benchmark::State& state, const std::vector<std::string>& names,
                        const std::vector<SideTimes>& times) {
    for (size_t s = 0; s < names.size(); ++s) {
        state.counters[names[s] + "_min_ms"] = times[s].minMs;
        state.counters[names[s] + "_med_ms"] = times[s].medianMs;
        state.counters[names[s] + "_cpu_med_ms"] = times[s].cpuMedianMs;
        if (s == 0) continue;
        if (times[s].medianMs > 0)
            state.counters[names[0] + "_per_" + names[s]] = times[0].medianMs / times[s].medianMs;
        if (times[s].cpuMedianMs > 0)
            state.counters[names[0] + "_cpu_per_" + names[s]] = times[0].cpuMedianMs / times[s].cpuMedianMs;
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
