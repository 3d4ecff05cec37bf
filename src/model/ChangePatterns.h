#pragma once
// Change patterns: for each of the 14 matches, whether a single bet keeps its result (0)
// or moves it by a change step of 1 or 2 (added to the outcome index modulo 3). The bet
// extension tools add every pattern within n changes to a bet.
#include <cstdint>
#include <vector>

namespace model {

// Rows of 14 change steps, match 0 first. The empty marker has no rows.
struct ChangePatternTable {
    int32_t Rows = 0;
    std::vector<uint8_t> data;  // row r occupies data[r * 14 .. r * 14 + 13]

    bool isEmpty() const { return Rows == 0; }
    int32_t UBound() const { return Rows - 1; }
    uint8_t at(int32_t match, int32_t row) const { return data[size_t(row) * 14 + size_t(match)]; }
    const uint8_t* row(int32_t r) const { return data.data() + size_t(r) * 14; }
};

// Change steps of k changed matches: entry (t, j) = 1 + ((j >> t) & 1) for positions
// t = 0..k-1 and choices j = 0..2^k - 1. Empty (K = 0) for k outside 1..14.
struct ChangeChoiceTable {
    int32_t K = 0;
    int32_t Choices = 0;
    std::vector<uint8_t> data;  // choice j occupies data[j * K .. j * K + K - 1]

    bool isEmpty() const { return K == 0; }
    uint8_t at(int32_t pos, int32_t choice) const { return data[size_t(choice) * size_t(K) + size_t(pos)]; }
};

ChangeChoiceTable ChangeChoices(int32_t k);

// Every pattern with exactly k changed matches: C(14, k) x 2^k rows, subset by subset in
// the order of SubsetTable, each subset's 2^k choices in turn. k = 0 gives one row of
// zeros; k outside 0..14 the empty marker.
ChangePatternTable ChangePatternsOfSize(int32_t k);

// The patterns of 0, 1, ..., n changes one after another (NeighbourOffsets[n + 1] rows);
// the empty marker for n outside 0..14.
ChangePatternTable NeighbourStakes(int32_t n);

// NeighbourStakes(n), built on first use and kept in NeighbourCache[n]; the empty marker
// for n outside 0..14.
const ChangePatternTable& CachedNeighbourStakes(int32_t n);

}  // namespace model
