#include "model/GenIntMedia.h"

#include <algorithm>

#include "platform/turns/Touch.h"
#include "platform/vb/VbRnd.h"

namespace model {

namespace GenIntMedia_detail {

// Number of results in a mask 0..7.
constexpr uint8_t kResults[8] = {0, 1, 1, 2, 1, 2, 2, 3};

// After this many discarded draws in one pass the kernel checks whether the table can
// still complete the pass at all.
constexpr int64_t kCheckAfterDiscards = 4096;
// Hard bound on the discarded draws of one call: a completable pass whose results hold
// very few entries may need many draws, but never unboundedly many.
constexpr int64_t kMaxDiscards = 8'000'000;

struct Draw {
    const int16_t* table;
    int32_t blocks;
    int32_t size;  // blocks * 1000
    vb::RndGenerator& rnd;
    uint8_t pick[14] = {};
    int64_t discards = 0;
    bool scanned = false;
    uint8_t present[14] = {};  // which results have entries in each block (after a scan)

    // Fills `present` from the whole table; false when an entry is no valid tag.
    bool scan() {
        scanned = true;
        for (int32_t i = 0; i < size; ++i) {
            const int tag = table[i];
            const int k = tag >> 4, o = tag & 15;
            if (tag < 0 || k >= blocks || o > 2) return false;
            present[k] = uint8_t(present[k] | (1u << o));
        }
        return true;
    }

    // Whether `wanted` more matches with `have` results can still take a new one.
    bool completable(int32_t wanted, int have) {
        if (!scanned && !scan()) return false;
        int32_t eligible = 0;
        for (int32_t k = 0; k < blocks; ++k)
            if (kResults[pick[k]] == have && (present[k] & ~pick[k]) != 0) ++eligible;
        return eligible >= wanted;
    }

    bool firstResults() {
        for (int32_t k = 0; k < blocks; ++k) {
            const int i = DrawPosition(rnd.next(), kDrawsPerMatch);
            const int tag = table[k * kDrawsPerMatch + i];
            if (tag < 0 || (tag & 15) > 2) return false;
            pick[k] = uint8_t(pick[k] | (1u << (tag & 15)));
        }
        return true;
    }

    // One of passes 2 to 4: `wanted` draws that add a result to a match holding `have`.
    // Matches taken go to `taken` when given.
    bool morePicks(int32_t wanted, int have, int32_t* taken) {
        for (int32_t made = 0; made < wanted;) {
            const int i = DrawPosition(rnd.next(), size);
            const int tag = table[i];
            const int k = tag >> 4, o = tag & 15;
            if (tag < 0 || k >= blocks || o > 2) return false;
            const uint8_t bit = uint8_t(1u << o);
            if ((pick[k] & bit) == 0 && kResults[pick[k]] == have) {
                pick[k] = uint8_t(pick[k] | bit);
                if (taken) taken[made] = k;
                ++made;
                continue;
            }
            ++discards;
            if (discards % kCheckAfterDiscards == 0 && !completable(wanted - made, have)) return false;
            if (discards >= kMaxDiscards) return false;
        }
        return true;
    }
};

}  // namespace GenIntMedia_detail

bool DrawIntMasks(const DrawTable& table, int32_t blocks, int32_t triples, int32_t doubles, int32_t drops,
                  IntMasks& out, vb::RndGenerator& rnd) {
    if (blocks < 1 || blocks > 14 || table.size() != size_t(blocks) * kDrawsPerMatch) return false;
    if (triples < 0 || doubles < 0 || drops < 0) return false;
    // Second results go to triples + doubles + drops positions, third results and drops to
    // distinct ones among them.
    const int64_t seconds = int64_t(triples) + doubles + drops;
    if (seconds > blocks) return false;

    GenIntMedia_detail::Draw d{table.data(), blocks, blocks * kDrawsPerMatch, rnd};
    if (!d.firstResults()) return false;
    if (!d.morePicks(int32_t(seconds), 1, nullptr)) return false;
    if (!d.morePicks(triples, 2, nullptr)) return false;
    int32_t dropped[14];
    if (!d.morePicks(drops, 2, dropped)) return false;

    out.fill(0);
    for (int32_t k = 0; k < blocks; ++k) out[size_t(k)] = d.pick[k];
    for (int32_t j = 0; j < drops; ++j) out[size_t(dropped[j])] = 0;
    return true;
}

bool GenIntMediaInto(const DrawTable& table, int32_t triples, int32_t doubles, int32_t games, IntMasks& out,
                     vb::RndGenerator& rnd) {
    if (table.size() != size_t(kDrawTableSize) || games < 1 || games > 14) return false;
    if (int64_t(triples) + doubles > games) return false;
    return DrawIntMasks(table, 14, triples, doubles, 14 - games, out, rnd);
}

bool GenIntMediaCInto(const DrawTable& table, int32_t triples, int32_t doubles,
                      const std::vector<int32_t>& matches, IntMasks& out, vb::RndGenerator& rnd) {
    const size_t n = matches.size();
    if (n < 1 || n > 14 || table.size() != n * kDrawsPerMatch) return false;
    for (int32_t m : matches)
        if (m < 0 || m > 13) return false;
    IntMasks byPosition;
    if (!DrawIntMasks(table, int32_t(n), triples, doubles, 0, byPosition, rnd)) return false;
    out.fill(0);
    for (size_t p = 0; p < n; ++p) out[size_t(matches[p])] = byPosition[p];
    return true;
}

namespace GenIntMedia_detail {

std::vector<uint8_t> asBytes(bool ok, const IntMasks& m) {
    return ok ? std::vector<uint8_t>(m.begin(), m.end()) : std::vector<uint8_t>();
}

bool standard(int32_t triples, int32_t doubles, int32_t drops, IntMasks& m) {
    turns::Touch(turns::state::DrawTable);
    if (OutcomeTable.size() != size_t(kDrawTableSize)) return false;
    return DrawIntMasks(OutcomeTable, 14, triples, doubles, drops, m, vb::globalRnd());
}

}  // namespace GenIntMedia_detail

std::vector<int32_t> GenIntMediaA(int32_t triples, int32_t doubles) {
    IntMasks m;
    if (!GenIntMedia_detail::standard(triples, doubles, 0, m)) return {};
    return std::vector<int32_t>(m.begin(), m.end());
}

std::vector<uint8_t> GenIntMediaB(int32_t triples, int32_t doubles) {
    IntMasks m;
    return GenIntMedia_detail::asBytes(GenIntMedia_detail::standard(triples, doubles, 0, m), m);
}

std::vector<uint8_t> GenIntMediaC(int32_t triples, int32_t doubles, const std::vector<int32_t>& matches) {
    turns::Touch(turns::state::DrawTable);
    IntMasks m;
    return GenIntMedia_detail::asBytes(
        GenIntMediaCInto(OutcomeTable, triples, doubles, matches, m, vb::globalRnd()), m);
}

std::vector<uint8_t> GenIntMediaD(int32_t triples, int32_t doubles) {
    IntMasks m;
    return GenIntMedia_detail::asBytes(GenIntMedia_detail::standard(triples, doubles, 5, m), m);
}

std::vector<uint8_t> GenIntMedia(int32_t triples, int32_t doubles, int32_t games) {
    turns::Touch(turns::state::DrawTable);
    IntMasks m;
    return GenIntMedia_detail::asBytes(
        GenIntMediaInto(OutcomeTable, triples, doubles, games, m, vb::globalRnd()), m);
}

}  // namespace model
