#include "util/RadixSort.h"

#include <algorithm>
#include <array>

namespace util {

namespace {

// Sorts by bytes [firstByte, 8) of keyOf(row), the lowest of them first.
template <typename Row, typename KeyOf>
Row* radixSort(Row* rows, Row* scratch, size_t n, size_t firstByte, KeyOf keyOf) {
    if (n < 2) return rows;
    if (n < 256) {
        std::stable_sort(rows, rows + n, [&](const Row& a, const Row& b) { return keyOf(a) < keyOf(b); });
        return rows;
    }
    // The counts of every byte of the keys, in one pass.
    std::array<std::array<size_t, 256>, 8> count{};
    for (size_t i = 0; i < n; ++i) {
        const uint64_t k = keyOf(rows[i]);
        for (size_t d = firstByte; d < 8; ++d) ++count[d][(k >> (8 * d)) & 0xFF];
    }
    Row* from = rows;
    Row* to = scratch;
    for (size_t d = firstByte; d < 8; ++d) {
        std::array<size_t, 256>& c = count[d];
        if (std::find(c.begin(), c.end(), n) != c.end()) continue;  // one value for all keys
        size_t at = 0;
        for (size_t& b : c) {
            const size_t here = b;
            b = at;
            at += here;
        }
        const unsigned shift = unsigned(8 * d);
        for (size_t i = 0; i < n; ++i) to[c[(keyOf(from[i]) >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

}  // namespace

KeyedRow* RadixSortByKey(KeyedRow* rows, KeyedRow* scratch, size_t n) {
    return radixSort(rows, scratch, n, 0, [](const KeyedRow& r) { return r.key; });
}

uint64_t* RadixSortPacked(uint64_t* rows, uint64_t* scratch, size_t n) {
    // Key bytes are bytes 4..7 of the number; equal keys keep their order.
    return radixSort(rows, scratch, n, 4, [](uint64_t r) { return r >> 32 << 32; });
}

}  // namespace util
