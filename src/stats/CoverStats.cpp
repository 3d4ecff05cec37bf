/*
 * Counts how many media cover each possible single bet and groups the bets by that count. Each
 * media is first checked and completed, then expanded into byte counters indexed by bet code. A
 * histogram of the counters gives the exact set sizes, from which one shared block is laid out,
 * and a second pass writes the codes into it. That order is fixed: sizes before allocation,
 * allocation before filling. The last functions turn the finished sets into tree labels and rows.
 */
#include "stats/CoverStats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace stats {

namespace CoverStats_detail {

constexpr int kHalf = model::kMatches / 2;          // 7 matches per half of a code
constexpr int32_t kHalfCodes = model::Pow3[kHalf];  // 2187

// The codes of one half (7 matches starting at `first`) that the masks admit, ascending.
int halfCodes(const model::MaskItems& masks, int first, std::array<int32_t, kHalfCodes>& out) {
    // Begins with one empty prefix, code 0, which each match then extends by its admitted digits.
    int n = 1;
    out[0] = 0;
    for (int i = first; i < first + kHalf; ++i) {
        const uint8_t m = masks[size_t(i)];
        // Digits in ascending order (0 "3", 1 "1", 2 "0") keep the list ascending.
        int k = 0;
        // A separate buffer is needed because one prefix can yield three codes, and writing in
        // place would overwrite prefixes not yet read. Prefixes 0 and 1 with mask 5 become 0, 2, 3
        // and 5.
        std::array<int32_t, kHalfCodes> next;
        for (int j = 0; j < n; ++j)
            for (int d = 0; d < 3; ++d)
                if (m & (1 << d)) next[size_t(k++)] = out[size_t(j)] * 3 + d;
        std::copy(next.begin(), next.begin() + k, out.begin());
        n = k;
        // An empty mask admits no digit, so the half has no codes and later matches cannot bring
        // any back.
        if (n == 0) break;
    }
    return n;
}

// A stretch of consecutive codes: 3, 4, 5 and 9 become {3, 3} and {9, 1}.
struct Run {
    int32_t start;
    int32_t length;
};

// Adds 1 to `length` counters from `p`, each stopping at 255.
inline void addSaturated(uint8_t* p, int32_t length) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi8(1);
    // Takes whole groups of 16 only; the plain loop below goes on from the same i and finishes the
    // rest.
    for (; i + 16 <= length; i += 16) {
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_storeu_si128(q, _mm_adds_epu8(_mm_loadu_si128(q), one));
    }
#endif
    // Adds the result of the comparison, which is 0 at 255, so the counter stays there instead of
    // wrapping to 0.
    for (; i < length; ++i) p[i] = uint8_t(p[i] + (p[i] != 0xFF));
}

// The low list of a media as runs of neighbouring codes.
int lowRuns(const std::array<int32_t, kHalfCodes>& codes, int n, std::array<Run, kHalfCodes>& runs) {
    int r = 0;
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && codes[size_t(j)] == codes[size_t(j - 1)] + 1) ++j;
        runs[size_t(r++)] = {codes[size_t(i)], j - i};
        i = j;
    }
    return r;
}

// Adds every bet of the masks to one or two counter tables; returns the number of bets.
int64_t addMedia(const model::MaskItems& masks, uint8_t* a, uint8_t* b) {
    std::array<int32_t, kHalfCodes> hi, lo;
    const int nHi = halfCodes(masks, 0, hi);
    const int nLo = halfCodes(masks, kHalf, lo);
    // One half without codes means no complete bet, and the counters stay untouched.
    if (nHi == 0 || nLo == 0) return 0;
    std::array<Run, kHalfCodes> runs;
    const int nRuns = lowRuns(lo, nLo, runs);
    // True when runs average four codes or fewer. Mask 3 on all seven matches gives 128 codes in
    // 64 runs, so they are added singly; mask 7 on all gives one run of 2187.
    const bool scattered = nRuns * 4 >= nLo;  // short runs: one counter at a time
    auto addRow = [&](uint8_t* row) {
        if (scattered) {
            for (int k = 0; k < nLo; ++k) {
                uint8_t& c = row[lo[size_t(k)]];
                c = uint8_t(c + (c != 0xFF));
            }
        } else {
            for (int k = 0; k < nRuns; ++k) addSaturated(row + runs[size_t(k)].start, runs[size_t(k)].length);
        }
    };
    for (int h = 0; h < nHi; ++h) {
        // The table is a grid with one row of 2187 counters per first half; the codes of the
        // second half index within the row.
        const size_t base = size_t(hi[size_t(h)]) * size_t(kHalfCodes);
        addRow(a + base);
        if (b) addRow(b + base);
    }
    // Each admitted first half pairs with each admitted second half, so the product is the bet
    // count.
    return int64_t(nHi) * nLo;
}

uint8_t tableMax(const uint8_t* p) {
    const size_t n = size_t(model::kStakeCount);
    size_t i = 0;
    uint8_t top = 0;
#if defined(__SSE2__)
    __m128i m = _mm_setzero_si128();
    // Keeps a maximum per byte lane; the 16 lanes are reduced to one value afterwards, and
    // counters past the last full group are compared singly.
    for (; i + 16 <= n; i += 16)
        m = _mm_max_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    alignas(16) uint8_t lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), m);
    for (uint8_t v : lanes) top = std::max(top, v);
#endif
    for (; i < n; ++i) top = std::max(top, p[i]);
    return top;
}

// Memory for a large table: whole 2 MB pages where the system offers them, so that filling
// a fresh table does not take one page fault per 4 KB. Never null (std::bad_alloc).
void* allocLarge(size_t bytes) {
    constexpr size_t kPage = size_t(2) << 20;
    // Rounded up because aligned_alloc wants a size that is a multiple of the alignment.
    const size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    void* p = std::aligned_alloc(kPage, rounded);
    if (!p) throw std::bad_alloc();
#if defined(__linux__)
    // Only a hint, so its result is ignored: if it is refused, the memory works with ordinary
    // pages.
    madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

struct FreeBytes {
    // Memory from aligned_alloc must go back through free; the default delete[] would not match
    // it.
    void operator()(uint8_t* p) const { std::free(p); }
};
using CounterTable = std::unique_ptr<uint8_t[], FreeBytes>;

// A zeroed counter per single bet.
CounterTable counterTable() {
    CounterTable t(static_cast<uint8_t*>(allocLarge(size_t(model::kStakeCount))));
    // The block arrives with undefined contents, and the counting needs zeros to start from.
    std::memset(t.get(), 0, size_t(model::kStakeCount));
    return t;
}

// The step at which the main window's progress bar moves for a maximum.
int32_t barStep(int32_t max) { return max > 99 ? max / 100 : 1; }

}  // namespace CoverStats_detail

std::span<const model::StakeCode> CoverSetTable::Set(int32_t n) const {
    if (n < 0 || n > UBound()) return {};
    const int64_t a = offsets_[size_t(n)], b = offsets_[size_t(n) + 1];
    // A view into the table's own block, valid only while the table lives and is not allocated
    // again.
    return {codes_.get() + a, size_t(b - a)};
}

void CoverSetTable::FreeCodes::operator()(model::StakeCode* p) const { std::free(p); }

void CoverSetTable::Allocate(std::span<const int64_t> sizes) {
    offsets_.assign(sizes.size() + 1, 0);
    // Running sums with one extra entry at the end: sizes 0, 3, 2 give offsets 0, 0, 3, 5, so set
    // 2 is codes 3 and 4 of the block.
    for (size_t i = 0; i < sizes.size(); ++i) offsets_[i + 1] = offsets_[i] + sizes[i];
    // Asks for room for at least one code, so a table with only empty sets still owns a real
    // block. The codes are undefined until the caller writes them through Fill.
    codes_.reset(static_cast<model::StakeCode*>(CoverStats_detail::allocLarge(
        size_t(std::max<int64_t>(offsets_.back(), 1)) * sizeof(model::StakeCode))));
}

CoverSetTable CoverSetTable::FromLists(const std::vector<std::vector<model::StakeCode>>& lists) {
    CoverSetTable t;
    std::vector<int64_t> sizes;
    for (const auto& l : lists) sizes.push_back(int64_t(l.size()));
    t.Allocate(sizes);
    for (size_t n = 0; n < lists.size(); ++n) std::copy(lists[n].begin(), lists[n].end(), t.Fill(int32_t(n)));
    return t;
}

bool CoverMasks(const CoverMediaItem& media, bool localMediaCover, model::MaskItems& out) {
    if (media.killed || !media.hasItems) return false;
    int games = 0;
    for (uint8_t m : media.masks) {
        if (m > 7) return false;
        if (m) ++games;
    }
    if (games == 0) return false;
    // A media that leaves matches empty counts only when the caller allows it.
    if (games < model::kMatches && !localMediaCover) return false;
    out = media.masks;
    // An empty match is opened to all three outcomes: twelve single choices and two empty matches
    // become 3 x 3 = 9 bets. The output is written only once the media has been accepted.
    for (uint8_t& m : out)
        if (m == 0) m = 7;
    return true;
}

CoverStatResult MediaCoverStat(std::span<const CoverMediaItem> media, bool localMediaCover,
                               const CoverRunHooks& hooks) {
    using namespace CoverStats_detail;
    CoverStatResult r;
    if (media.empty()) return r;
    const int32_t n = int32_t(std::min<size_t>(media.size(), size_t(INT32_MAX)));
    int32_t selectedTotal = 0;
    for (const CoverMediaItem& m : media) selectedTotal += m.selected ? 1 : 0;
    // The selection is counted before the main loop because the second table must exist when the
    // first selected media is met.
    const bool useSel = selectedTotal >= 2;

    // ALL takes every media up to the second selected row; once two rows are selected only
    // the selected media count, in SEL. With fewer than two selected rows SEL never exceeds
    // ALL, so only ALL is kept.
    const CounterTable all = counterTable();
    const CounterTable sel = useSel ? counterTable() : CounterTable();

    if (hooks.start) hooks.start(n, QStringLiteral("覆盖统计"));
    int32_t s = 0;
    int64_t betsAll = 0, betsSel = 0;
    bool allFed = false;
    for (int32_t d = 1; d <= n; ++d) {
        const CoverMediaItem& item = media[size_t(d - 1)];
        // Counted before the masks are checked, so a selected media that is then rejected still
        // moves the switch point.
        if (item.selected) ++s;
        model::MaskItems masks;
        if (CoverMasks(item, localMediaCover, masks)) {
            // With rows 2 and 5 selected out of six, rows 1 to 4 go to ALL, row 2 also to SEL, row
            // 5 to SEL alone, and row 6 to neither.
            if (s < 2) {
                uint8_t* second = (useSel && item.selected) ? sel.get() : nullptr;
                const int64_t bets = addMedia(masks, all.get(), second);
                betsAll += bets;
                if (second) betsSel += bets;
                allFed = true;
            } else if (item.selected) {
                betsSel += addMedia(masks, sel.get(), nullptr);
            }
        }
        if (hooks.progress) hooks.progress(d);
        if (d % 16 == 1 && hooks.yield) hooks.yield();
    }
    if (hooks.stop) hooks.stop();

    const uint8_t* used = useSel ? sel.get() : all.get();
    r.CoverBetTotal = useSel ? betsSel : betsAll;

    // The counts of every counter value give the exact size of each set.
    std::array<int64_t, 256> hist{};
    {
        const uint8_t* p = used;
        const size_t total = size_t(model::kStakeCount);
        size_t i = 0;
        for (; i + 8 <= total; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            // Eight zero counters are skipped as one word, so hist[0] is too low and must not be
            // read as the number of uncovered bets.
            if (w == 0) continue;
            for (int k = 0; k < 8; ++k) ++hist[p[i + size_t(k)]];
        }
        for (; i < total; ++i) ++hist[p[i]];
    }
    int32_t top = 0;
    for (int v = 255; v > 0; --v)
        if (hist[size_t(v)]) {
            top = v;
            break;
        }
    // The highest counter met in the run: SEL's, or ALL's when ALL was fed too.
    if (useSel && allFed) top = std::max<int32_t>(top, tableMax(all.get()));

    CoverSetTable& sets = r.CoverSets;
    std::array<int64_t, 256> sizes = hist;
    sizes[0] = 0;  // entry 0 is never filled
    sets.Allocate(std::span<const int64_t>(sizes.data(), size_t(top) + 1));
    std::array<model::StakeCode*, 256> out{};
    // One write position per set. The sizes are exact, so each ends where the next set begins, and
    // a counter changed between the two passes would break that.
    for (int v = 1; v <= top; ++v) out[size_t(v)] = sets.Fill(v);

    const int32_t maxCode = model::kStakeCount - 1;
    if (hooks.start) hooks.start(maxCode, QStringLiteral("覆盖统计"));
    const int32_t step = barStep(maxCode);
    constexpr int32_t kBlock = 19683;  // 3^9 codes between turns of the message loop
    const uint8_t* p = used;
    int32_t lastBar = 0;
    // Codes are visited in ascending order, which leaves each set sorted.
    for (int32_t start = 0; start < model::kStakeCount; start += kBlock) {
        const int32_t end = std::min(start + kBlock, model::kStakeCount);
        int32_t code = start;
        for (; code + 8 <= end; code += 8) {
            uint64_t w;
            std::memcpy(&w, p + code, 8);
            if (w == 0) continue;
            for (int k = 0; k < 8; ++k)
                if (const uint8_t c = p[code + k]) *out[c]++ = code + k;
        }
        for (; code < end; ++code)
            if (const uint8_t c = p[code]) *out[c]++ = code;
        if (hooks.progress) {
            // Rounded down to a multiple of the step and reported only when it has grown, so a
            // block that does not reach the next step moves nothing.
            const int32_t bar = std::min(end, maxCode) / step * step;
            if (bar > lastBar) {
                hooks.progress(bar);
                lastBar = bar;
            }
        }
        if (hooks.yield) hooks.yield();
    }
    int64_t covered = 0;
    for (int v = 1; v <= 255; ++v) covered += hist[size_t(v)];
    r.Covered = int32_t(covered);
    if (hooks.stop) hooks.stop();
    return r;
}

QString CoverNodeText(int32_t n, int64_t size, int64_t coverBetTotal, float firstPrizeRate) {
    // Counters stop at 255, so this set also holds bets covered more often.
    const QString label = n >= 255 ? QStringLiteral("255+") : QString::number(n);
    // A rate of 0.5 with 1000 bets in set 4 gives 0.5 x 1000 x 2 / 4 = 250.
    const double prize = n > 0 ? double(firstPrizeRate) * double(coverBetTotal) * 2.0 / double(n) : 0.0;
    return QStringLiteral("覆盖") + label + QStringLiteral("次(") + QString::number(size) +
           QStringLiteral("；") + QString::number(static_cast<qint64>(std::floor(prize))) + QLatin1Char(')');
}

std::vector<CoverNode> CoverTreeNodes(const CoverSetTable& sets, int64_t coverBetTotal,
                                      float firstPrizeRate) {
    std::vector<CoverNode> nodes;
    for (int32_t n = 1; n <= sets.UBound(); ++n) {
        const int64_t size = sets.Size(n);
        // Empty sets get no node, so the numbers in the keys can have gaps; n is stored with the
        // node to find its set again.
        if (size == 0) continue;
        nodes.push_back({QStringLiteral("Cover-") + QString::number(n),
                         CoverNodeText(n, size, coverBetTotal, firstPrizeRate), n});
    }
    return nodes;
}

std::vector<QString> CoverSetRows(std::span<const model::StakeCode> set) {
    constexpr size_t kShown = 10;
    std::vector<QString> rows;
    for (size_t i = 0; i < set.size() && i < kShown; ++i) {
        const model::Stake bet = model::Code2Stake(set[i]);
        rows.push_back(model::Stake2DashText(bet));
    }
    // Ten bets give ten rows, while eleven give twelve: the first ten, the dots and the total.
    if (rows.size() < set.size()) {
        rows.push_back(QStringLiteral("......"));
        rows.push_back(QStringLiteral("总计：") + QString::number(qint64(set.size())) +
                       QStringLiteral("注。"));
    }
    return rows;
}

}  // namespace stats
