#pragma once
// Per-byte lookup tables over the packed single-bet layout (two bits a match, match 1 in the
// top bits of byte 0; byte 3 holds matches 13 and 14 in its top four bits). A per-match value
// f(outcome, match) summed over a bet's set matches costs four lookups: one per record byte.
// Open fields (outcome 3) add nothing.
#include <array>
#include <cstdint>

namespace model {

template <typename T>
using ByteTables = std::array<std::array<T, 256>, 4>;

// Number of outcome fields in each record byte.
inline constexpr int kFieldsOfPackedByte[4] = {4, 4, 4, 2};

// t[b][v] = the sum over the fields of byte value v of f(outcome, match).
template <typename T, typename F>
void FillByteTables(ByteTables<T>& t, F f) {
    for (int b = 0; b < 4; ++b)
        for (int v = 0; v < 256; ++v) {
            T sum = 0;
            for (int k = 0; k < kFieldsOfPackedByte[b]; ++k) {
                const int o = (v >> (6 - 2 * k)) & 3;
                if (o < 3) sum += f(o, b * 4 + k);
            }
            t[size_t(b)][size_t(v)] = sum;
        }
}

// The sum for a bet given as a 32-bit key (byte 0 in the top byte).
template <typename T>
inline T LookupKey(const ByteTables<T>& t, uint32_t key) {
    return t[0][key >> 24] + t[1][(key >> 16) & 255] + t[2][(key >> 8) & 255] + t[3][key & 255];
}

// The sum for a bet given as its four record bytes.
template <typename T>
inline T LookupBytes(const ByteTables<T>& t, const std::array<uint8_t, 4>& p) {
    return t[0][p[0]] + t[1][p[1]] + t[2][p[2]] + t[3][p[3]];
}

}  // namespace model
