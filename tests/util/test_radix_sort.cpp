// The radix sort of keyed rows against std::stable_sort: the same order, equal keys in their
// first order, for keys that differ in every byte, in some bytes only, or not at all, and for
// lengths around the point where it switches from the plain sort to the passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "util/RadixSort.h"

namespace test_radix_sort {

TEST(RadixSort, SameOrderAsAStableSort) {
    std::mt19937_64 gen(154);
    // Key shapes: any 64 bits; a few distinct keys (many ties); bytes 2 and 5 only varying;
    // every key the same; values below 2^32 (as packed keys hold).
    const std::vector<std::function<uint64_t()>> shapes = {
        [&] { return gen(); },
        [&] { return (gen() % 7) * 0x0101010101010101ull; },
        [&] { return ((gen() & 0xFF) << 16) | ((gen() & 0xFF) << 40) | 0xAB000000000000CDull; },
        [&] { return uint64_t(42); },
        [&] { return gen() & 0xFFFFFFFFull; },
    };
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(255), size_t(256), size_t(257), size_t(5000)}) {
        for (size_t s = 0; s < shapes.size(); ++s) {
            std::vector<uint64_t> keys(n);
            for (uint64_t& k : keys) k = shapes[s]();
            std::vector<util::KeyedRow> rows(n), scratch(n);
            for (size_t i = 0; i < n; ++i) rows[i] = {keys[i], int32_t(i)};
            std::vector<util::KeyedRow> want = rows;
            std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.key < b.key; });
            const util::KeyedRow* got = util::RadixSortByKey(rows.data(), scratch.data(), n);
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(got[i].key, want[i].key) << "shape " << s << ", n " << n << ", at " << i;
                ASSERT_EQ(got[i].row, want[i].row) << "shape " << s << ", n " << n << ", at " << i;
            }
            // The same keys packed with their rows (32-bit keys only).
            std::vector<uint64_t> packed(n), packedScratch(n);
            for (size_t i = 0; i < n; ++i) packed[i] = util::PackKeyRow(uint32_t(keys[i]), int32_t(i));
            std::vector<uint64_t> packedWant = packed;
            std::stable_sort(packedWant.begin(), packedWant.end(),
                             [](uint64_t a, uint64_t b) { return util::PackedKey(a) < util::PackedKey(b); });
            const uint64_t* packedGot = util::RadixSortPacked(packed.data(), packedScratch.data(), n);
            ASSERT_TRUE(std::equal(packedWant.begin(), packedWant.end(), packedGot))
                << "shape " << s << ", n " << n;
        }
    }
}

}  // namespace test_radix_sort
