// cMediaGroupA: ordering, selection, exclusion of repeats, renaming and replacement of masks.
//
// The index sorts go through the number lists of util (an ascending quicksort that carries
// the record numbers), so records with equal keys come out in the order that sort leaves
// them, not in their input order. Every member that reorders or cuts builds the list of kept
// record numbers first and hands it to KeepRecords, so a failure leaves the group as it was.
#include "groups/GroupOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_set>

#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "util/FileNames.h"
#include "util/cArraySort.h"

namespace groups {

namespace {

[[noreturn]] void subscript() { vb::raise(9, kGroupASource); }

// The key of one record's masks under lSort (1..11), read from a scratch media.
float keyOf(model::cQuarnelby& scratch, const model::MaskItems& masks, int32_t lSort) {
    scratch.setMasks(masks);  // error 9 for a byte that is no mask
    switch (lSort) {
        case SortByBetCount:
            return static_cast<float>(scratch.Amount());
        case SortByT3:
            return static_cast<float>(scratch.t3());
        case SortByT1:
            return static_cast<float>(scratch.t1());
        case SortByT0:
            return static_cast<float>(scratch.t0());
        case SortBySla:
            return static_cast<float>(scratch.sla());
        case SortBySlb:
            return static_cast<float>(scratch.slb());
        case SortBySlc:
            return static_cast<float>(scratch.slc());
        case SortByDegree:
            return scratch.Degree();
        case SortByExpectation:
            return scratch.Expect();
        case SortByT310:
            return static_cast<float>(scratch.t3() * 225 + scratch.t1() * 15 + scratch.t0());
        case SortBySlabc:
            return static_cast<float>(scratch.sla() * 225 + scratch.slb() * 15 + scratch.slc());
        default:
            return 0;
    }
}

// Adds the records' keys under lSort to `list` in record order (the record number itself for
// SortByRecordNumber; other keys negated for a descending sort). With `yield` events are let
// through every hundred records.
void addSortKeys(cArraySort& list, const std::vector<model::MaskItems>& items, int32_t lSort, int32_t lDirect,
                 bool yield) {
    const int32_t n = static_cast<int32_t>(items.size());
    list.setAllocationSize(n);
    model::cQuarnelby scratch;
    for (int32_t i = 1; i <= n; ++i) {
        float key = static_cast<float>(i);
        if (lSort != SortByRecordNumber) {
            key = keyOf(scratch, items[static_cast<size_t>(i - 1)], lSort);
            if (lDirect != 0) key = -key;
        }
        list.Add(key);
        if (yield && i % 100 == 99) util::detail::yieldToEvents();
    }
}

bool validSortKey(int32_t lSort) { return lSort >= SortByRecordNumber && lSort <= SortBySlabc; }

// Record numbers (1-based) in ascending order of the keys.
template <typename List>
std::vector<int32_t> sortedPositions(List& list) {
    const int32_t n = list.Count();
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t p = 1; p <= n; ++p) order[static_cast<size_t>(p - 1)] = list.ItemIdx(p);
    return order;
}

// 16-byte key of 14 masks, compared byte for byte.
struct MaskKey {
    uint64_t lo = 0, hi = 0;
    explicit MaskKey(const model::MaskItems& m) {
        std::memcpy(&lo, m.data(), 8);
        std::memcpy(&hi, m.data() + 8, 6);
    }
    bool operator==(const MaskKey& o) const { return lo == o.lo && hi == o.hi; }
};
struct MaskKeyHash {
    size_t operator()(const MaskKey& k) const {
        uint64_t h = k.lo * 0x9E3779B97F4A7C15ULL ^ (k.hi + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

}  // namespace

QString ExpectSortText(float expect) {
    QString t = vb::Format(static_cast<double>(expect), QStringLiteral("0.00"));
    if (t.size() < 5) t.prepend(u' ');
    return t;
}

// ---- sorts ----

void cMediaGroupA::Sort(int32_t lDirect) {
    const int32_t n = Count();
    if (n < 2) return;
    cArraySortLng list;
    list.setAllocationSize(n);
    for (int32_t i = 0; i < n; ++i) {
        int32_t a = amounts_[static_cast<size_t>(i)];
        if (lDirect != 0) {
            if (a == std::numeric_limits<int32_t>::min()) vb::raise(6, kGroupASource);
            a = -a;
        }
        list.Add(a);
    }
    KeepRecords(sortedPositions(list));
}

void cMediaGroupA::MediaSort(int32_t lSort, int32_t lDirect) {
    const int32_t n = Count();
    if (n < 2) return;
    if (!validSortKey(lSort)) subscript();
    cArraySort list;
    addSortKeys(list, items_, lSort, lDirect, true);
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t p = 1; p <= n; ++p) {
        order[static_cast<size_t>(p - 1)] = list.ItemIdx(p);
        if (p % 243 == 242) util::detail::yieldToEvents();
    }
    KeepRecords(order);
}

void cMediaGroupA::MediaSortSel(int32_t lSort, int32_t lDirect, int32_t lFrom, int32_t lSize) {
    const int32_t n = Count();
    if (n < 2) return;
    const int64_t last = std::min<int64_t>(int64_t(lFrom) + lSize - 1, n);
    const int64_t size = last - lFrom + 1;
    if (size < 1) {
        KeepRecords({});
        return;
    }
    if (lFrom < 1 || !validSortKey(lSort)) subscript();
    cArraySort list;
    addSortKeys(list, items_, lSort, lDirect, false);
    const std::vector<int32_t> order = sortedPositions(list);
    KeepRecords(std::vector<int32_t>(order.begin() + (lFrom - 1), order.begin() + last));
}

void cMediaGroupA::MediaSortSelect(int32_t lSort, int32_t lDirect, int32_t lFront, int32_t lBehind) {
    const int32_t n = Count();
    if (n < 2 || int64_t(lFront) + lBehind >= n) return;
    // The callers pass counts of 0 or more; a negative count takes nothing from its end.
    lFront = std::max(lFront, 0);
    lBehind = std::max(lBehind, 0);
    if (lFront + lBehind == 0 || !validSortKey(lSort)) subscript();
    cArraySort list;
    addSortKeys(list, items_, lSort, lDirect, false);
    const std::vector<int32_t> order = sortedPositions(list);
    std::vector<int32_t> keep(order.begin(), order.begin() + lFront);
    keep.insert(keep.end(), order.end() - lBehind, order.end());
    KeepRecords(keep);
}

// ---- selections ----

void cMediaGroupA::MediaSelect(int32_t lFrom, int32_t lSize) {
    const int32_t n = Count();
    if (n < 2) return;
    const int64_t last = std::min<int64_t>(int64_t(lFrom) + lSize - 1, n);
    const int64_t size = last - lFrom + 1;
    if (size < 1) {
        KeepRecords({});
        return;
    }
    if (lFrom < 1) subscript();
    std::vector<int32_t> keep(static_cast<size_t>(size));
    std::iota(keep.begin(), keep.end(), lFrom);
    KeepRecords(keep);
}

void cMediaGroupA::MediaSelect3(int32_t lStart, int32_t lMid, int32_t lEnd) {
    const int32_t n = Count();
    if (n < 1) return;
    // Counts are lowered to Count; a negative count (never passed by the callers) takes nothing.
    auto bound = [n](int32_t v) { return std::clamp(v, 0, n); };
    lStart = bound(lStart);
    lMid = bound(lMid);
    lEnd = bound(lEnd);
    if (lStart + lMid + lEnd == 0) return;
    std::vector<int32_t> keep;
    keep.reserve(static_cast<size_t>(lStart + lMid + lEnd));
    for (int32_t i = 1; i <= lStart; ++i) keep.push_back(i);
    const int32_t mid = (n - lMid) / 2 + 1;
    for (int32_t i = 0; i < lMid; ++i) keep.push_back(mid + i);
    for (int32_t i = n - lEnd + 1; i <= n; ++i) keep.push_back(i);
    KeepRecords(keep);
}

int32_t cMediaGroupA::MediaSelectByAuthor(const QStringList& szAuthors, int32_t lSelect) {
    const int32_t n = Count();
    if (n < 1 || szAuthors.isEmpty()) return 0;
    std::vector<QString> lower(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        lower[static_cast<size_t>(i)] = authors_[static_cast<size_t>(i)].toLower();
    std::vector<int32_t> keep;
    for (const QString& entry : szAuthors) {
        const QString want = entry.toLower();
        for (int32_t i = 0; i < n; ++i) {
            if (lower[static_cast<size_t>(i)] != want) continue;
            // The taken records may not outnumber the group (an author listed twice).
            if (static_cast<int32_t>(keep.size()) >= n) subscript();
            keep.push_back(i + 1);
        }
        if (static_cast<int32_t>(keep.size()) >= lSelect) break;
    }
    const int32_t taken = static_cast<int32_t>(keep.size());
    if (taken < lSelect) return 0;
    if (taken == 0) subscript();  // nothing taken with lSelect <= 0: no group to build
    KeepRecords(keep);
    return taken;
}

void cMediaGroupA::SortByExpect() {
    const int32_t n = Count();
    if (n < 2) return;
    // The expectation texts in descending text order; equal texts keep their record order.
    std::vector<QString> texts(static_cast<size_t>(n));
    model::cQuarnelby scratch;
    for (int32_t i = 0; i < n; ++i) {
        scratch.setMasks(items_[static_cast<size_t>(i)]);
        texts[static_cast<size_t>(i)] = ExpectSortText(scratch.Expect());
        if ((i + 1) % 243 == 242) util::detail::yieldToEvents();
    }
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&texts](int32_t a, int32_t b) {
        return texts[static_cast<size_t>(a - 1)] > texts[static_cast<size_t>(b - 1)];
    });
    KeepRecords(order);
}

// ---- repeats, names, masks ----

void cMediaGroupA::Exclude() {
    const int32_t n = Count();
    if (n < 2) return;
    std::unordered_set<MaskKey, MaskKeyHash> seen;
    seen.reserve(static_cast<size_t>(n));
    std::vector<int32_t> keep;
    keep.reserve(static_cast<size_t>(n));
    for (int32_t j = 1; j <= n; ++j) {
        if (seen.insert(MaskKey(items_[static_cast<size_t>(j - 1)])).second) keep.push_back(j);
        if (j % 243 == 242) util::detail::yieldToEvents();
    }
    KeepRecords(keep);
}

void cMediaGroupA::Rename(const QString& szName, const QString& szAuthor, int32_t lIndex,
                          const QString& szFormat) {
    const int32_t n = Count();
    if (n == 0) return;
    // The last number must stay a 32-bit value (overflow error, group unchanged).
    if (int64_t(lIndex) + n - 1 > std::numeric_limits<int32_t>::max()) vb::raise(6, kGroupASource);
    for (int32_t i = 0; i < n; ++i) {
        names_[static_cast<size_t>(i)] = szName;
        authors_[static_cast<size_t>(i)] = szAuthor + vb::Format(static_cast<double>(lIndex + i), szFormat);
    }
}

void cMediaGroupA::ReplaceX(const std::vector<int32_t>& lGames, uint8_t bytItem, bool blnGamesX,
                            bool bln310X) {
    const int32_t n = Count();
    if (n == 0 || lGames.empty()) return;
    const bool mapChoices = bln310X && bytItem != 7;
    const model::IssueRecord* rec = (blnGamesX || mapChoices) ? model::CurrentRecord() : nullptr;
    int32_t writes = 0;
    for (int32_t game : lGames) {
        int32_t match = game;
        if (blnGamesX) {
            if (!rec || game < 0 || game >= model::kMatches ||
                static_cast<size_t>(game) >= rec->ChoiceOrder.size())
                subscript();
            match = rec->ChoiceOrder[static_cast<size_t>(game)];
        }
        if (match < 0 || match >= model::kMatches) subscript();
        uint8_t mask = bytItem;
        if (mapChoices) {
            if (!rec) subscript();
            mask = 0;
            for (int rank = 0; rank < 3; ++rank) {
                if (!(bytItem & (1 << rank))) continue;
                const int32_t outcome = rec->OddsChoices.at(rank, match);
                if (outcome < 0 || outcome > 2) subscript();
                mask = static_cast<uint8_t>(mask | (1 << outcome));
            }
        }
        for (int32_t i = 0; i < n; ++i) {
            items_[static_cast<size_t>(i)][static_cast<size_t>(match)] = mask;
            if (++writes % 243 == 242) util::detail::yieldToEvents();
        }
    }
}

}  // namespace groups
