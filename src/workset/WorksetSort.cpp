// Sorting of the working set: header clicks, the combination sort, the sort dialog's
// criteria with range selection, and the order by author.
#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>

#include "model/BetCodes.h"
#include "model/MediaMeasures.h"
#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/UiYield.h"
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
// do: one number per row, its 4-bit digits the ranks of the pieces (the last piece ranked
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
        k = (k << 4) | ranks[p == model::kMatches - 1 ? 1 : 0][mask];
    }
    return k;
}

// Puts list[idx[k]] at position k for every k, in place (one move per row along the
// permutation's cycles, no second list).
void worksetPermute(MediaWorkingSet::EntryList& list, std::vector<int32_t>& idx) {
    const size_t n = list.size();
    for (size_t start = 0; start < n; ++start) {
        if (idx[start] < 0 || size_t(idx[start]) == start) continue;
        MediaWorkingSet::Entry held = std::move(list[start]);
        size_t j = start;
        for (;;) {
            const size_t from = size_t(idx[j]);
            idx[j] = -1;
            if (from == start) {
                list[j] = std::move(held);
                break;
            }
            list[j] = std::move(list[from]);
            j = from;
        }
    }
}

}  // namespace

void MediaWorkingSet::SortRowsByColumn(int column, bool descending) {
    if (list_.empty() || column < 0 || column >= VisibleColumnCount() || refuseBusy()) return;
    const size_t n = list_.size();
    // Rows ordered by the cell texts as the list shows them (stable); names and authors
    // compare without regard to letter case, the padded number cells as they stand. Each
    // distinct text is made and compared once; the rows then go to their places by rank.
    if (column == ColCombo) {
        if (const auto ranks = comboPieceRanks()) {
            std::vector<std::pair<uint64_t, int32_t>> keyed(n);
            for (size_t i = 0; i < n; ++i) {
                const uint64_t k = comboOrderKey(list_[i], *ranks);
                keyed[i] = {descending ? ~k : k, int32_t(i)};
            }
            std::sort(keyed.begin(), keyed.end());
            std::vector<int32_t> idx(n);
            for (size_t i = 0; i < n; ++i) idx[i] = keyed[i].second;
            ResetScope reset(*this);
            worksetPermute(list_, idx);
            return;
        }
    }
    std::vector<int32_t> group(n);  // row -> distinct text
    std::vector<QString> texts;     // distinct text -> its sort key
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
        std::vector<std::pair<uint64_t, int32_t>> keyed(n);
        for (size_t i = 0; i < n; ++i) keyed[i] = {worksetCellInputs(list_[i], column), int32_t(i)};
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < n; ++i) {
            if (i == 0 || keyed[i].first != keyed[i - 1].first)
                texts.push_back(CellText(list_[size_t(keyed[i].second)], column));
            group[size_t(keyed[i].second)] = int32_t(texts.size() - 1);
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
    std::vector<int32_t> idx(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t k = rank[size_t(group[i])];
        idx[size_t(start[size_t(descending ? ranks - 1 - k : k)]++)] = int32_t(i);
    }
    ResetScope reset(*this);
    worksetPermute(list_, idx);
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
