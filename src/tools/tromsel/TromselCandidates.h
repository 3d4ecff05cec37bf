#pragma once
// What the steps of the Tromsel pipeline pass on: the candidates (1-based positions into the
// working set, never copies of media), the largest-group record that the two grouping steps
// raise, and where a step reports its progress.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class MainServices;

namespace tromsel {

// 1-based positions into the working set, in pipeline order; empty: nothing is left.
using TromselCandidates = std::vector<int32_t>;
// 0-based match numbers (match 1 is 0).
using MatchList = std::vector<int32_t>;

// The largest group either grouping step met: its size and its key. Cleared before the
// Tromsel step; raised only by a group that grows strictly past the count.
struct LargestGroup {
    int32_t count = 0;
    QString key;
    void clear() {
        count = 0;
        key.clear();
    }
    // The tool tip of the pipeline's button after a run: "count：key", or empty.
    QString toolTip() const;
};

// Progress and message-loop turns of a step. No progress without services; no turn when
// `yield` is empty.
struct StepContext {
    MainServices* services = nullptr;
    std::function<void()> yield;
    void start(int32_t max, const QString& caption) const;
    void progress(int32_t value) const;
    void stop() const;
    void turn() const {
        if (yield) yield();
    }
};

}  // namespace tromsel
