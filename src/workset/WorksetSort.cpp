// Sorting of the working set: header clicks, the combination sort, the sort dialog's
// criteria with range selection, and the order by author.
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>

#include "model/BetCodes.h"
#include "model/MediaMeasures.h"
#include "platform/mem/HugePages.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/UiYield.h"
#include "util/RadixSort.h"
#include "util/cArraySort.h"
#include "workset/MediaWorkingSet.h"

void MediaWorkingSet::ColumnClick(int column) {
    if (list_.empty() || column < 0 || column >= VisibleColumnCount() || refuseBusy()) return;
    const int32_t order = ui::NextSortOrder(sortKey_, sortOrder_, column);
    sortKey_ = column;
    sortOrder_ = order;
    SortRowsByColumn(column, order != 0);
}

namespace {

// What a row's cell text is made from, as one number: rows with equal numbers have equal
// texts, so each text is made once per distinct number (a million rows hold few of them).
// Only the combination's number needs more than 32 bits.
uint64_t worksetCellInputs(const MediaWorkingSet::Entry& e, int column) {
    const MediaRowCells& c = e.cells;
    auto bitsOf = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return uint64_t(b);
    };
    switch (column) {
        case MediaWorkingSet::ColAmount:
            return uint32_t(c.amount);
        case MediaWorkingSet::ColDegree:
            return bitsOf(c.degree);
        case MediaWorkingSet::ColExpect:
            return bitsOf(c.expect);
        case MediaWorkingSet::ColT3:
            return uint16_t(c.t3);
        case MediaWorkingSet::ColT1:
            return uint16_t(c.t1);
        case MediaWorkingSet::ColT0:
            return uint16_t(c.t0);
        case MediaWorkingSet::ColSla:
            return uint16_t(c.sla);
        case MediaWorkingSet::ColSlb:
            return uint16_t(c.slb);
        case MediaWorkingSet::ColSlc:
            return uint16_t(c.slc);
        case MediaWorkingSet::ColHits:
            return uint16_t(c.hits);
        case MediaWorkingSet::ColSame:
            return uint16_t(c.same);
        case MediaWorkingSet::ColCombo: {
            uint64_t k = 0;
            for (uint8_t m : e.media.masks()) k = (k << 3) | (m & 7u);
            return (k << 2) | (e.media.hasItems() ? 2u : 0u) | (c.comboReversed ? 1u : 0u);
        }
        default:
            return 0;
    }
}

// The combination cell is the masks' texts joined by "-". While no mask text holds a "-",
// the pieces "text-" are prefix-free, so the cells compare as the sequences of their pieces
// do: one number per row, its 3-bit digits the ranks of the pieces (the last piece ranked
// without its "-"), orders the rows exactly as their texts. Empty when the mask texts do
// not allow it.
std::optional<std::array<std::array<uint8_t, 8>, 2>> comboPieceRanks() {
    std::array<QString, 8> inner, last;
    for (int m = 0; m < 8; ++m) {
        last[size_t(m)] = model::MaskTable(uint8_t(m)).Text;
        if (last[size_t(m)].contains(u'-')) return std::nullopt;
        inner[size_t(m)] = last[size_t(m)] + u'-';
    }
    std::array<std::array<uint8_t, 8>, 2> ranks{};
    for (int which = 0; which < 2; ++which) {
        const auto& t = which == 0 ? inner : last;
        for (int m = 0; m < 8; ++m) {
            uint8_t r = 0;
            for (int o = 0; o < 8; ++o) r += t[size_t(o)] < t[size_t(m)] ? 1 : 0;
            ranks[size_t(which)][size_t(m)] = r;
        }
    }
    return ranks;
}

uint64_t comboOrderKey(const MediaWorkingSet::Entry& e, const std::array<std::array<uint8_t, 8>, 2>& ranks) {
    if (!e.media.hasItems()) return 0;  // the empty text comes first
    const auto& m = e.media.masks();
    uint64_t k = 1;
    for (int p = 0; p < model::kMatches; ++p) {
        const uint8_t mask = m[size_t(e.cells.comboReversed ? model::kMatches - 1 - p : p)] & 7u;
        k = (k << 3) | ranks[p == model::kMatches - 1 ? 1 : 0][mask];  // a rank is below 8
    }
    return k;
}

// Combination order keys take 43 bits (a leading 1 and 14 ranks of 3 bits, or 0): up to
// 2^21 rows, a key and its row fit one 64-bit number, the row in the low bits.
constexpr int kComboKeyBits = 1 + 3 * model::kMatches;
constexpr int kComboRowBits = 64 - kComboKeyBits;
static_assert(kComboRowBits == 21);

// Sorts numbers by their bits above the row bits, keeping the order of equal keys (the
// list's order, as the numbers come in row order). One pass over the whole list puts the
// numbers in groups by their top 11 bits; each group, small enough to stay in the
// processor's cache, is then sorted by the key's other 32 bits in byte passes (a pass being
// skipped where the whole group has the same byte). Gives the room holding the result.
uint64_t* sortComboKeys(uint64_t* rows, uint64_t* scratch, size_t n) {
    constexpr int kTopBits = 11, kTopShift = 64 - kTopBits;
    constexpr size_t kGroups = size_t(1) << kTopBits;
    static_assert(kTopShift - kComboRowBits == 32);
    std::vector<uint32_t> start(kGroups + 1, 0);
    for (size_t i = 0; i < n; ++i) ++start[size_t(rows[i] >> kTopShift) + 1];
    for (size_t g = 0; g < kGroups; ++g) start[g + 1] += start[g];
    {
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            const uint64_t v = rows[i];
            scratch[at[size_t(v >> kTopShift)]++] = v;
        }
    }
    uint32_t counts[4][256];
    for (size_t g = 0; g < kGroups; ++g) {
        const size_t lo = start[g], size = start[g + 1] - lo;
        if (size < 2) continue;
        uint64_t* from = scratch + lo;
        uint64_t* to = rows + lo;
        std::memset(counts, 0, sizeof counts);
        for (size_t i = 0; i < size; ++i) {
            const uint64_t v = from[i] >> kComboRowBits;
            for (int p = 0; p < 4; ++p) ++counts[p][(v >> (8 * p)) & 0xFF];
        }
        for (int p = 0; p < 4; ++p) {
            uint32_t* c = counts[p];
            const int shift = kComboRowBits + 8 * p;
            if (c[(from[0] >> shift) & 0xFF] == size) continue;
            uint32_t sum = 0;
            for (int d = 0; d < 256; ++d) {
                const uint32_t k = c[d];
                c[d] = sum;
                sum += k;
            }
            for (size_t i = 0; i < size; ++i) {
                const uint64_t v = from[i];
                to[c[(v >> shift) & 0xFF]++] = v;
            }
            std::swap(from, to);
        }
        if (from != scratch + lo) std::memcpy(scratch + lo, from, size * sizeof(uint64_t));
    }
    return scratch;
}

// The sort's working lists live on huge pages: at a million rows each is some megabytes
// written once, and faulting them in 4 KB at a time would cost more than the sort itself.
using RowList = std::vector<int32_t, mem::UnzeroedHugePageAllocator<int32_t>>;
using KeyedRows = std::vector<util::KeyedRow, mem::UnzeroedHugePageAllocator<util::KeyedRow>>;
using PackedRows = std::vector<uint64_t, mem::UnzeroedHugePageAllocator<uint64_t>>;

// Asks for the memory of a row that is about to be moved (all of its cache lines).
inline void prefetchEntry(const MediaWorkingSet::Entry& e) {
    const char* p = reinterpret_cast<const char*>(&e);
    for (size_t at = 0; at < sizeof e; at += 64) __builtin_prefetch(p + at, 1);
    __builtin_prefetch(p + sizeof e - 1, 1);
}

// Puts list[idx[k]] at position k for every k, in place (no second list): position by
// position from the front, the row that belongs there is swapped in from where it lies now.
// Unlike following the permutation's cycles (where each row's place is known only once the
// row before it has been read), the rows needed next are known ahead, so their memory is
// asked for several steps early and many rows are on their way at once. `where` and `who`
// are room for n numbers each.
void worksetPermute(MediaWorkingSet::EntryList& list, const int32_t* idx, int32_t* where, int32_t* who) {
    constexpr size_t kAhead = 8;
    const size_t n = list.size();
    // where[r]: the position now holding the row that was at r; who[p]: that row for position p.
    std::iota(where, where + n, 0);
    std::iota(who, who + n, 0);
    for (size_t k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n) __builtin_prefetch(&where[size_t(idx[k + 2 * kAhead])]);
        if (k + kAhead < n) prefetchEntry(list[size_t(where[size_t(idx[k + kAhead])])]);
        const size_t from = size_t(where[size_t(idx[k])]);
        if (from == k) continue;
        std::swap(list[k], list[from]);
        const int32_t displaced = who[k];
        who[from] = displaced;
        where[size_t(displaced)] = int32_t(from);
    }
}

// The columns whose cells are numbers written with two decimals (fixed2).
bool twoDecimalColumn(int column) {
    return column == MediaWorkingSet::ColDegree || column == MediaWorkingSet::ColExpect;
}

// For the number of a two-decimal cell (its float's bits): the hundredths it rounds to, a
// guess at its text only (the text rounds the number's decimal digits, which may come out
// otherwise next to a half). Empty for infinities, NaN and numbers far beyond the cells.
std::optional<int64_t> hundredthsGuess(uint64_t floatBits) {
    float f;
    const uint32_t b = uint32_t(floatBits);
    std::memcpy(&f, &b, sizeof f);
    if (!std::isfinite(f) || std::fabs(f) > 1e9f) return std::nullopt;
    return std::llround(double(f) * 100.0);
}

}  // namespace

void MediaWorkingSet::SortRowsByColumn(int column, bool descending) {
    if (list_.empty() || column < 0 || column >= VisibleColumnCount() || refuseBusy()) return;
    const size_t n = list_.size();
    // idx: the new order; group: row -> distinct text; where, who: the permutation's room.
    RowList lists(4 * n);
    int32_t* const idx = lists.data();
    int32_t* const group = idx + n;
    int32_t* const where = group + n;
    int32_t* const who = where + n;
    auto permute = [&] {
        ResetScope reset(*this);
        worksetPermute(list_, idx, where, who);
    };
    // Rows ordered by the cell texts as the list shows them (stable); names and authors
    // compare without regard to letter case, the padded number cells as they stand. Each
    // distinct text is made and compared once; the rows then go to their places by rank.
    if (column == ColCombo) {
        const auto ranks = comboPieceRanks();
        if (ranks && n <= (size_t(1) << kComboRowBits)) {
            constexpr uint64_t keyMask = (uint64_t(1) << kComboKeyBits) - 1;
            PackedRows packed(n), scratch(n);
            for (size_t i = 0; i < n; ++i) {
                const uint64_t k = comboOrderKey(list_[i], *ranks);
                packed[i] = ((descending ? ~k : k) & keyMask) << kComboRowBits | uint64_t(i);
            }
            const uint64_t* sorted = sortComboKeys(packed.data(), scratch.data(), n);
            constexpr uint64_t rowMask = (uint64_t(1) << kComboRowBits) - 1;
            for (size_t i = 0; i < n; ++i) idx[i] = int32_t(sorted[i] & rowMask);
            permute();
            return;
        }
        if (ranks) {
            KeyedRows keyed(n), scratch(n);
            for (size_t i = 0; i < n; ++i) {
                const uint64_t k = comboOrderKey(list_[i], *ranks);
                keyed[i] = {descending ? ~k : k, int32_t(i)};
            }
            const util::KeyedRow* sorted = util::RadixSortByKey(keyed.data(), scratch.data(), n);
            for (size_t i = 0; i < n; ++i) idx[i] = sorted[i].row;
            permute();
            return;
        }
    }
    std::vector<QString> texts;  // distinct text -> its sort key
    const bool folded = column == ColName || column == ColAuthor;
    if (folded) {
        QHash<QString, int32_t> seen;
        for (size_t i = 0; i < n; ++i) {
            const QString& t = column == ColName ? list_[i].media.Name() : list_[i].media.Author();
            auto it = seen.constFind(t);
            if (it == seen.constEnd()) {
                it = seen.insert(t, int32_t(texts.size()));
                texts.push_back(t.toCaseFolded());
            }
            group[i] = *it;
        }
    } else {
        // The rows sorted by their numbers (keyAt(k), rowAt(k): the number and the row of the
        // k-th) get their texts.
        auto byNumbers = [&](size_t count, auto keyAt, auto rowAt) {
            // Sorted rows [from, to) get the text t (one entry per run of equal texts).
            auto give = [&](size_t from, size_t to, QString t) {
                if (texts.empty() || texts.back() != t) texts.push_back(std::move(t));
                for (size_t k = from; k < to; ++k) group[size_t(rowAt(k))] = int32_t(texts.size() - 1);
            };
            auto textAt = [&](size_t k) { return CellText(list_[size_t(rowAt(k))], column); };
            // Rows [from, to) one distinct number at a time.
            auto giveEach = [&](size_t from, size_t to) {
                for (size_t k = from; k < to;) {
                    size_t e = k + 1;
                    while (e < to && keyAt(e) == keyAt(k)) ++e;
                    give(k, e, textAt(k));
                    k = e;
                }
            };
            if (!twoDecimalColumn(column)) {
                giveEach(0, count);
                return;
            }
            // A million rows may hold as many distinct numbers but only some thousands of
            // texts. The numbers come sorted by their bits, which orders them by size within
            // each sign, and the text is a rounding of the number: over a stretch of one sign
            // where the guess of the text stays the same, a first and last number of the same
            // text enclose only numbers of that text. Other stretches get a text per number.
            for (size_t k = 0; k < count;) {
                const std::optional<int64_t> guess = hundredthsGuess(keyAt(k));
                size_t e = k + 1;
                if (guess)
                    while (e < count && (keyAt(e) >> 31) == (keyAt(k) >> 31) &&
                           hundredthsGuess(keyAt(e)) == guess)
                        ++e;
                QString first;
                bool oneText = false;
                if (e - k > 1 && keyAt(e - 1) != keyAt(k)) {
                    first = textAt(k);
                    oneText = first == textAt(e - 1);
                }
                if (oneText)
                    give(k, e, std::move(first));
                else
                    giveEach(k, e);
                k = e;
            }
        };
        if (column == ColCombo) {
            // Combination numbers (only when their texts do not allow the order key above)
            // need all 64 bits.
            KeyedRows keyed(n), scratch(n);
            for (size_t i = 0; i < n; ++i) keyed[i] = {worksetCellInputs(list_[i], column), int32_t(i)};
            const util::KeyedRow* sorted = util::RadixSortByKey(keyed.data(), scratch.data(), n);
            byNumbers(
                n, [sorted](size_t k) { return sorted[k].key; },
                [sorted](size_t k) { return sorted[k].row; });
        } else {
            // Every other column's number fits in 32 bits, sorted packed with its row.
            PackedRows packed(n), scratch(n);
            for (size_t i = 0; i < n; ++i)
                packed[i] = util::PackKeyRow(uint32_t(worksetCellInputs(list_[i], column)), int32_t(i));
            const uint64_t* sorted = util::RadixSortPacked(packed.data(), scratch.data(), n);
            byNumbers(
                n, [sorted](size_t k) { return uint64_t(util::PackedKey(sorted[k])); },
                [sorted](size_t k) { return util::PackedRow(sorted[k]); });
        }
    }
    // Ranks of the distinct texts; equal texts share a rank.
    std::vector<int32_t> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&](int32_t a, int32_t b) { return texts[size_t(a)] < texts[size_t(b)]; });
    std::vector<int32_t> rank(texts.size());
    int32_t r = -1;
    for (size_t k = 0; k < byText.size(); ++k) {
        if (k == 0 || texts[size_t(byText[k - 1])] < texts[size_t(byText[k])]) ++r;
        rank[size_t(byText[k])] = r;
    }
    const int32_t ranks = r + 1;
    // Counting sort by rank, keeping the list order within a rank (either direction).
    std::vector<int32_t> start(size_t(ranks) + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const int32_t k = rank[size_t(group[i])];
        ++start[size_t(descending ? ranks - 1 - k : k) + 1];
    }
    for (int32_t k = 0; k < ranks; ++k) start[size_t(k) + 1] += start[size_t(k)];
    for (size_t i = 0; i < n; ++i) {
        const int32_t k = rank[size_t(group[i])];
        idx[size_t(start[size_t(descending ? ranks - 1 - k : k)]++)] = int32_t(i);
    }
    permute();
}

void MediaWorkingSet::MediaSortByCombo(int32_t direction, bool keepReversed) {
    if (list_.empty() || refuseBusy()) return;
    panel(QStringLiteral("媒体排序 ...请稍候。"));
    ResetScope r(*this);
    for (Entry& e : list_) e.cells.comboReversed = true;
    SortRowsByColumn(ColCombo, direction != 0);
    if (!keepReversed)
        for (Entry& e : list_) e.cells.comboReversed = false;
    panel(QStringLiteral("媒体排序完毕。"));
}

float MediaWorkingSet::SortKeyOf(const model::cQuarnelby& m, int32_t criterion) {
    return model::MediaSortKey(m, criterion);
}

void MediaWorkingSet::MediaRange(int32_t lSort, int32_t lUpDown, int32_t lFrom, int32_t lSize) {
    if (list_.empty() || refuseBusy()) return;
    RunHold busy(*this);
    const bool range = lFrom != 0 && lSize != 0;
    if (!range && lSort < 1) return;
    const int64_t n = Count();
    const bool sorted = lSort >= 1 && lSort <= 11;

    std::vector<int32_t> order;  // 0-based positions in ascending key order
    if (sorted) {
        startProgress(int32_t(n), QStringLiteral("媒体排序"));
        cArraySort keys;
        keys.setAllocationSize(int32_t(n));
        for (int32_t i = 1; i <= n; ++i) {
            keys.Add(SortKeyOf(list_[size_t(i - 1)].media, lSort));
            setProgress(i);
            if (i % 32 == 1) yieldNow();
        }
        stopProgress();
        if (int64_t(list_.size()) != n) return;  // the set changed during a message-loop turn
        order.resize(size_t(n));
        for (int32_t k = 1; k <= n; ++k) order[size_t(k - 1)] = keys.ItemIdx(k) - 1;
    }
    auto at = [&](int64_t p) { return sorted ? order[size_t(p - 1)] : int32_t(p - 1); };

    std::vector<int32_t> chosen;
    if (sorted && lUpDown != 0) {
        int64_t hi = range ? n - int64_t(lFrom) + 1 : n;
        int64_t lo = range ? n - int64_t(lFrom) - int64_t(lSize) + 2 : 1;
        lo = std::max<int64_t>(lo, 1);
        hi = std::min(hi, n);
        if (hi < lo) return;
        for (int64_t p = hi; p >= lo; --p) chosen.push_back(at(p));
    } else {
        int64_t s = range ? int64_t(lFrom) : 1;
        int64_t e = range ? int64_t(lFrom) + int64_t(lSize) - 1 : n;
        s = std::max<int64_t>(s, 1);
        e = std::min(e, n);
        if (s > e) return;
        for (int64_t p = s; p <= e; ++p) chosen.push_back(at(p));
    }

    EntryList kept;
    kept.reserve(chosen.size());
    mediaCount_ = 0;
    mediaStakes_ = 0;
    for (int32_t i : chosen) {
        const Entry& e = list_[size_t(i)];
        if (!e.media.Killed()) {
            ++mediaCount_;
            mediaStakes_ += float(e.media.Amount());
        }
    }
    for (int32_t i : chosen) kept.push_back(std::move(list_[size_t(i)]));
    rebuildRows(std::move(kept), QStringLiteral("选取区间"), 32);
    panel(QStringLiteral("媒体排序完毕。"));
    mediaPanel(RangeText(mediaCount_, mediaStakes_));
}

void MediaWorkingSet::MediaSortByAuthor(QHash<QString, int32_t>& DictAuthor) {
    if (list_.empty() || refuseBusy()) return;
    RunHold busy(*this);
    const int32_t n = Count();
    startProgress(n, QStringLiteral("按媒体作者排序"));
    std::vector<int32_t> rank(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        const QString& a = list_[size_t(i - 1)].media.Author();
        auto it = DictAuthor.constFind(a);
        if (it == DictAuthor.constEnd()) it = DictAuthor.insert(a, int32_t(DictAuthor.size()));
        rank[size_t(i - 1)] = it.value();
        setProgress(i);
        if (i % 100 == 1) yieldNow();
    }
    std::vector<int32_t> idx(static_cast<size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(),
                     [&](int32_t a, int32_t b) { return rank[size_t(a)] < rank[size_t(b)]; });
    EntryList sortedList;
    sortedList.reserve(size_t(n));
    for (int32_t i : idx) sortedList.push_back(std::move(list_[size_t(i)]));
    rebuildRows(std::move(sortedList), QStringLiteral("按媒体作者排序"), 100);
}
