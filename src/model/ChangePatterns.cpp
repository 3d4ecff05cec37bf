/*
 * Turns choice numbers into rows of change steps: bit p of a choice picks step 1 or 2 for the p-th
 * changed match. The builders size a zeroed table first, and one shared filler writes the changed
 * cells alone, so kept matches stay 0. Finished neighbour tables stay in NeighbourCache for later
 * calls.
 */
#include "model/ChangePatterns.h"

#include "model/GlobalTables.h"

namespace model {

ChangeChoiceTable ChangeChoices(int32_t k) {
    ChangeChoiceTable t;
    if (k < 1 || k > 14) return t;
    t.K = k;
    t.Choices = 1 << k;
    t.data.resize(size_t(k) << k);
    // For k = 2, choice 1 gives steps 2, 1.
    for (int32_t j = 0; j < t.Choices; ++j)
        for (int32_t p = 0; p < k; ++p)
            t.data[size_t(j) * size_t(k) + size_t(p)] = uint8_t(1 + ((j >> p) & 1));
    return t;
}

namespace {

// Writes the patterns of exactly k changes into zeroed rows starting at `out`.
void fillPatternsOfSize(int32_t k, uint8_t* out) {
    if (k == 0) return;  // the one row of zeros is already there
    const int32_t choices = 1 << k;
    const int32_t subsets = SubsetCounts[size_t(k)];
    const uint8_t* subsetRow = SubsetTable.data() + size_t(SubsetOffsets[size_t(k)]) * 14;
    // Subset i with choice j lands in row i * 2^k + j, counted from `out`.
    for (int32_t i = 0; i < subsets; ++i, subsetRow += 14) {
        for (int32_t j = 0; j < choices; ++j, out += 14) {
            for (int32_t p = 0; p < k; ++p) {
                const uint8_t match = subsetRow[p];
                // An entry of 14 or more would write outside this row.
                if (match < 14) out[match] = uint8_t(1 + ((j >> p) & 1));
            }
        }
    }
}

}  // namespace

ChangePatternTable ChangePatternsOfSize(int32_t k) {
    ChangePatternTable t;
    if (k < 0 || k > 14) return t;
    t.Rows = NeighbourCounts[size_t(k)];
    t.data.assign(size_t(t.Rows) * 14, 0);
    fillPatternsOfSize(k, t.data.data());
    return t;
}

ChangePatternTable NeighbourStakes(int32_t n) {
    ChangePatternTable t;
    if (n < 0 || n > 14) return t;
    t.Rows = NeighbourOffsets[size_t(n) + 1];
    t.data.assign(size_t(t.Rows) * 14, 0);
    // For n = 1: the zero row, then 28 one-change rows.
    for (int32_t k = 0; k <= n; ++k)
        fillPatternsOfSize(k, t.data.data() + size_t(NeighbourOffsets[size_t(k)]) * 14);
    return t;
}

const ChangePatternTable& CachedNeighbourStakes(int32_t n) {
    static const ChangePatternTable empty;
    if (n < 0 || n > 14) return empty;
    ChangePatternTable& entry = NeighbourCache[size_t(n)];
    // A built table has at least the zero row, so empty means not built yet.
    if (entry.isEmpty()) entry = NeighbourStakes(n);
    return entry;
}

}  // namespace model
