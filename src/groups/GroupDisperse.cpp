// cMediaGroupA: discretization. Two rows of 14 masks are near when they differ (bytes
// compared whole) in fewer than lDisp positions; lDisp 0 or less makes no rows near, 15 or
// more makes every two rows near.
//
// The passes are quadratic, so the rows are packed once per call: when every byte involved fits
// in 4 bits (masks are 0..7) a row is 14 nibbles of one 64-bit word, otherwise two words of
// bytes. A difference count is then an XOR, a fold of each field onto its lowest bit and one
// multiplication that sums those bits (no popcount instruction needed on baseline x86-64).
// The greedy passes keep a compact list of the candidates still unmarked and filter it once per
// kept record, which gives the same marks as visiting every later record in turn.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace groups {

namespace {

// Lowest bit of each 4-bit field 0..13, and the multiplier that sums those bits into field 13.
constexpr uint64_t kLow4 = 0x0011111111111111ULL;
constexpr uint64_t kSum4 = 0x0011111111111111ULL;
constexpr uint64_t kLow8 = 0x0101010101010101ULL;

// A row of 14 bytes packed for comparison: narrow rows (every byte 0..15) as 14 nibbles in
// one word, other rows as the bytes in two words.
struct Wide {
    uint64_t a = 0, b = 0;
};

template <bool Narrow>
using Packed = std::conditional_t<Narrow, uint64_t, Wide>;

template <bool Narrow>
Packed<Narrow> pack(const model::MaskItems& m) {
    if constexpr (Narrow) {
        uint64_t v = 0;
        for (int j = 0; j < model::kMatches; ++j) v |= uint64_t(m[j] & 15) << (4 * j);
        return v;
    } else {
        Wide p;
        std::memcpy(&p.a, m.data(), 8);
        std::memcpy(&p.b, m.data() + 8, 6);
        return p;
    }
}

// Number of non-zero bytes of x (the sum of the folded bits, taken by one multiplication).
inline int nonzeroBytes(uint64_t x) {
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return static_cast<int>(((x & kLow8) * kLow8) >> 56);
}

// Number of differing positions.
template <bool Narrow>
inline int differing(const Packed<Narrow>& x, const Packed<Narrow>& y) {
    if constexpr (Narrow) {
        uint64_t d = x ^ y;
        d |= d >> 2;
        d |= d >> 1;
        return static_cast<int>((((d & kLow4) * kSum4) >> 52) & 15);
    } else {
        return nonzeroBytes(x.a ^ y.a) + nonzeroBytes(x.b ^ y.b);
    }
}

// Whether every byte fits the narrow packing.
bool allMasks(const model::MaskItems& m) {
    for (uint8_t b : m)
        if (b > 15) return false;
    return true;
}

template <bool Narrow>
std::vector<Packed<Narrow>> packAll(const std::vector<model::MaskItems>& rows) {
    std::vector<Packed<Narrow>> out(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) out[i] = pack<Narrow>(rows[i]);
    return out;
}

// Yields once when the running counter passed a value v with v mod 243 = `at` between `from`
// (exclusive) and `to` (inclusive). Yields that fall within one scan are given as one turn.
inline void yieldCrossing(int64_t from, int64_t to, int64_t at) {
    if (to <= from) return;
    // Number of v <= x with v mod 243 = at.
    auto upTo = [at](int64_t x) { return x < at ? int64_t(0) : (x - at) / 243 + 1; };
    if (upTo(to) > upTo(from)) util::detail::yieldToEvents();
}

// The greedy pass over the records not marked in `skip`: each record that is still unmarked
// at its turn marks every later unmarked record that is near it (or, with `reverse`, far from
// it). Returns the number of records it marked. `visitYield` counts the later records each
// turn visits (Disperse, DisperseCorvel: yield at count mod 243 = 242); otherwise the pass
// yields by position (DisperseComp: at position mod 243 = 1).
template <bool Narrow>
int32_t greedyMarks(const std::vector<model::MaskItems>& rows, std::vector<uint8_t>& skip, int32_t lDisp,
                    bool reverse, bool visitYield) {
    const int32_t n = static_cast<int32_t>(rows.size());
    std::vector<int32_t> cand;
    std::vector<Packed<Narrow>> keys;
    cand.reserve(rows.size());
    keys.reserve(rows.size());
    for (int32_t i = 0; i < n; ++i) {
        if (skip[static_cast<size_t>(i)]) continue;
        cand.push_back(i);
        keys.push_back(pack<Narrow>(rows[static_cast<size_t>(i)]));
    }
    const size_t initial = cand.size();
    std::vector<int32_t> all(cand);
    int64_t visits = 0;
    int32_t lastPos = 0;  // 1-based position of the previous turn
    for (size_t t = 0; t < cand.size(); ++t) {
        const int32_t i = cand[t];
        if (i >= n - 1) break;  // the last record visits nothing
        const Packed<Narrow> ref = keys[t];
        // Keeps, in order, the later candidates that this record leaves unmarked.
        size_t w = t + 1;
        const size_t end = cand.size();
        for (size_t r = t + 1; r < end; ++r) {
            const Packed<Narrow> kr = keys[r];
            if ((differing<Narrow>(ref, kr) < lDisp) != reverse) continue;
            keys[w] = kr;
            cand[w] = cand[r];
            ++w;
        }
        cand.resize(w);
        keys.resize(w);
        if (visitYield) {
            const int64_t before = visits;
            visits += n - 1 - i;  // every later record is visited, marked or not
            yieldCrossing(before, visits, 242);
        } else {
            yieldCrossing(lastPos, i + 1, 1);
            lastPos = i + 1;
        }
    }
    // The candidates that did not survive were marked.
    for (int32_t i : all) skip[static_cast<size_t>(i)] = 1;
    for (int32_t i : cand) skip[static_cast<size_t>(i)] = 0;
    return static_cast<int32_t>(initial - cand.size());
}

int32_t greedy(const std::vector<model::MaskItems>& rows, std::vector<uint8_t>& skip, int32_t lDisp,
               bool reverse, bool visitYield) {
    bool narrow = true;
    for (size_t i = 0; i < rows.size() && narrow; ++i)
        if (!skip[i] && !allMasks(rows[i])) narrow = false;
    return narrow ? greedyMarks<true>(rows, skip, lDisp, reverse, visitYield)
                  : greedyMarks<false>(rows, skip, lDisp, reverse, visitYield);
}

// Record numbers (1-based) of the records without mark.
std::vector<int32_t> unmarked(const std::vector<uint8_t>& skip) {
    std::vector<int32_t> keep;
    keep.reserve(skip.size());
    for (size_t l = 0; l < skip.size(); ++l) {
        if (!skip[l]) keep.push_back(static_cast<int32_t>(l + 1));
        if ((l + 1) % 243 == 242) util::detail::yieldToEvents();
    }
    return keep;
}

// Marks of rows against one reference: mark = near XOR reverse. Yields at position mod 243 = 1.
template <bool Narrow>
int32_t markAgainst(const std::vector<model::MaskItems>& rows, const model::MaskItems& ref,
                    std::vector<uint8_t>& skip, int32_t lDisp, bool reverse) {
    const Packed<Narrow> r = pack<Narrow>(ref);
    int32_t marked = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
        const bool near = differing<Narrow>(r, pack<Narrow>(rows[j])) < lDisp;
        skip[j] = near != reverse ? 1 : 0;
        marked += skip[j];
        if ((j + 1) % 243 == 1) util::detail::yieldToEvents();
    }
    return marked;
}

int32_t markAgainst(const std::vector<model::MaskItems>& rows, const model::MaskItems& ref,
                    std::vector<uint8_t>& skip, int32_t lDisp, bool reverse) {
    bool narrow = allMasks(ref);
    for (size_t i = 0; i < rows.size() && narrow; ++i) narrow = allMasks(rows[i]);
    return narrow ? markAgainst<true>(rows, ref, skip, lDisp, reverse)
                  : markAgainst<false>(rows, ref, skip, lDisp, reverse);
}

// DisperseCompare's kept record numbers: the records near no reference row.
template <bool Narrow>
std::vector<int32_t> farFromAll(const std::vector<model::MaskItems>& rows, const ComboTable& refs,
                                int32_t lDisp, cMediaGroupA::ProgressDisplay* progress) {
    const std::vector<Packed<Narrow>> refKeys = packAll<Narrow>(refs.rows());
    std::vector<int32_t> keep;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Packed<Narrow> k = pack<Narrow>(rows[i]);
        bool nearAny = false;
        for (const Packed<Narrow>& r : refKeys)
            if (differing<Narrow>(k, r) < lDisp) {
                nearAny = true;
                break;
            }
        if (!nearAny) keep.push_back(static_cast<int32_t>(i + 1));
        if (progress) progress->SetProgress(static_cast<int32_t>(i + 1));
        if ((i + 1) % 243 == 1) util::detail::yieldToEvents();
    }
    return keep;
}

}  // namespace

void cMediaGroupA::DisperseCompare(const ComboTable& bytItems, int32_t lDisp, ProgressDisplay* progress) {
    if (Count() < 1 || bytItems.UBound2() < 0) return;
    bool narrow = true;
    for (const auto& r : bytItems.rows()) narrow = narrow && allMasks(r);
    for (const auto& r : items_) narrow = narrow && allMasks(r);
    if (progress) progress->StartProgress(Count(), true, QStringLiteral("对比离散化"));
    std::vector<int32_t> keep;
    try {
        keep = narrow ? farFromAll<true>(items_, bytItems, lDisp, progress)
                      : farFromAll<false>(items_, bytItems, lDisp, progress);
    } catch (...) {
        if (progress) progress->StopProgress();
        throw;
    }
    KeepRecords(keep);
    if (progress) progress->StopProgress();
}

int32_t DisperseMarks(const std::vector<model::MaskItems>& rows, std::vector<uint8_t>& skip, int32_t lDisp) {
    if (skip.size() != rows.size()) skip.resize(rows.size(), 0);
    return greedy(rows, skip, lDisp, false, true);
}

void cMediaGroupA::Disperse(int32_t lDisp) {
    if (Count() < 1) return;
    std::vector<uint8_t> skip = skipped_;
    greedy(items_, skip, lDisp, false, true);
    KeepRecords(unmarked(skip));
}

void cMediaGroupA::DisperseCorvel(int32_t lDisp, bool blnReverse) {
    if (Count() < 1) return;
    SortByExpect();
    std::vector<uint8_t> skip = skipped_;
    greedy(items_, skip, lDisp, blnReverse, true);
    KeepRecords(unmarked(skip));
}

void cMediaGroupA::DisperseRefer(int32_t lDisp, bool blnReverse) {
    const int32_t n = Count();
    if (n < 2) return;
    // The reference: the first record of the highest expectation.
    model::cQuarnelby scratch;
    float best = -1;
    size_t ref = 0;
    for (int32_t i = 0; i < n; ++i) {
        scratch.setMasks(items_[static_cast<size_t>(i)]);  // error 9 for a byte that is no mask
        const float e = scratch.Expect();
        if (e > best) {
            best = e;
            ref = static_cast<size_t>(i);
        }
        if ((i + 1) % 100 == 99) util::detail::yieldToEvents();
    }
    const model::MaskItems reference = items_[ref];
    std::vector<uint8_t> skip(items_.size());
    markAgainst(items_, reference, skip, lDisp, blnReverse);
    KeepRecords(unmarked(skip));
}

void cMediaGroupA::DisperseComp(const model::MaskItems& bytItems, int32_t lDisp) {
    const int32_t n = Count();
    if (n < 1) return;
    std::vector<uint8_t> skip(items_.size());
    int32_t left = n - markAgainst(items_, bytItems, skip, lDisp, false);
    left -= greedy(items_, skip, lDisp, false, false);
    skipped_.swap(skip);
    afterCompare_ = left;
}

void cMediaGroupA::DisperseComp(const std::vector<uint8_t>& bytItems, int32_t lDisp) {
    if (Count() < 1) return;
    if (bytItems.size() < static_cast<size_t>(model::kMatches)) vb::raise(9, kGroupASource);
    model::MaskItems m;
    std::copy(bytItems.begin(), bytItems.begin() + model::kMatches, m.begin());
    DisperseComp(m, lDisp);
}

}  // namespace groups
