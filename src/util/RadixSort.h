#pragma once
// Rows ordered by integer keys in a few passes over them: a least-significant-digit radix
// sort a byte at a time, skipping the bytes that every key shares. Rows with equal keys keep
// the order they had (the order std::stable_sort by key gives).
#include <cstddef>
#include <cstdint>

namespace util {

struct KeyedRow {
    uint64_t key;
    int32_t row;
};

// Sorts rows[0, n) by key with `scratch` (room for n rows) as the second buffer of the passes;
// gives whichever of the two holds the sorted rows.
KeyedRow* RadixSortByKey(KeyedRow* rows, KeyedRow* scratch, size_t n);

// A 32-bit key and a row in one number: sorting these by their high half orders rows by key.
inline uint64_t PackKeyRow(uint32_t key, int32_t row) { return uint64_t(key) << 32 | uint32_t(row); }
inline uint32_t PackedKey(uint64_t packed) { return uint32_t(packed >> 32); }
inline int32_t PackedRow(uint64_t packed) { return int32_t(uint32_t(packed)); }

// As RadixSortByKey for packed rows, by their keys (the high halves) alone.
uint64_t* RadixSortPacked(uint64_t* rows, uint64_t* scratch, size_t n);

}  // namespace util
