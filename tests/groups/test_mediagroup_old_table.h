#pragma once
// A distribution table of our own for the plain media group and the distribution condition
// tests: the planes hold simple measures of a hit pattern (first chosen match = most
// significant bit), with definitions that make the order of the chosen matches matter.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "groups/cMediaGroup.h"
#include "platform/vb/VbError.h"

namespace mediagroup_old_test {

// Bit k (0 = first chosen match) of an n-bit pattern.
inline bool hitAt(uint32_t p, int n, int k) { return (p >> (n - 1 - k)) & 1u; }

// The measure `plane` of pattern p over n chosen matches:
// 0 hits, 1 runs of hits, 2 longest run of misses, 3 longest run of hits,
// 4 position (1-based) of the first miss or 0, 5 position of the first hit or 0.
inline int32_t measureOf(int plane, uint32_t p, int n) {
    int hits = 0, runs = 0, run1 = 0, run0 = 0, best1 = 0, best0 = 0, firstMiss = 0, firstHit = 0;
    for (int k = 0; k < n; ++k) {
        const bool h = hitAt(p, n, k);
        if (h) {
            ++hits;
            if (run1 == 0) ++runs;
            ++run1;
            run0 = 0;
            if (!firstHit) firstHit = k + 1;
        } else {
            ++run0;
            run1 = 0;
            if (!firstMiss) firstMiss = k + 1;
        }
        best1 = std::max(best1, run1);
        best0 = std::max(best0, run0);
    }
    switch (plane) {
        case 0:
            return hits;
        case 1:
            return runs;
        case 2:
            return best0;
        case 3:
            return best1;
        case 4:
            return firstMiss;
        default:
            return firstHit;
    }
}

// The whole table in the file's layout.
inline std::vector<uint8_t> syntheticTable() {
    std::vector<uint8_t> t(groups::kDistTableBytes, 0);
    for (int n = 1; n <= 14; ++n)
        for (uint32_t p = 0; p < (1u << n); ++p)
            for (int m = 0; m < 6; ++m)
                t[size_t(m) + 6 * (size_t(p) + 16384 * size_t(n - 1))] = uint8_t(measureOf(m, p, n));
    return t;
}

// Installs the synthetic table for the lifetime of the guard.
struct SyntheticTable {
    SyntheticTable() {
        static const std::vector<uint8_t> table = syntheticTable();
        groups::SetDistTable(table);
    }
    ~SyntheticTable() { groups::UnloadDistTable(); }
};

// The error number a call raises, 0 when it raises nothing.
inline long errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

}  // namespace mediagroup_old_test
