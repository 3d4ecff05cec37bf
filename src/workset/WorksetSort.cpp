// Sorting of the working set: header clicks, the combination sort, the sort dialog's
// criteria with range selection, and the order by author.
#include <algorithm>
#include <numeric>

#include "platform/ui/ListViewHelpers.h"
#include "platform/ui/UiYield.h"
#include "util/cArraySort.h"
#include "workset/MediaWorkingSet.h"

void MediaWorkingSet::ColumnClick(int column) {
    if (list_.empty() || busy_ || column < 0 || column >= VisibleColumnCount()) return;
    const int32_t order = ui::NextSortOrder(sortKey_, sortOrder_, column);
    sortKey_ = column;
    sortOrder_ = order;
    SortRowsByColumn(column, order != 0);
}

void MediaWorkingSet::SortRowsByColumn(int column, bool descending) {
    if (list_.empty() || busy_ || column < 0 || column >= VisibleColumnCount()) return;
    const size_t n = list_.size();
    // Cell texts as the list shows them; names, authors and combinations compare without
    // regard to letter case, the padded number cells as they stand.
    std::vector<QString> keys(n);
    const bool folded = column == ColName || column == ColAuthor;
    for (size_t i = 0; i < n; ++i) {
        keys[i] = CellText(list_[i], column);
        if (folded) keys[i] = keys[i].toCaseFolded();
    }
    std::vector<int32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0);
    if (descending)
        std::stable_sort(idx.begin(), idx.end(),
                         [&](int32_t a, int32_t b) { return keys[size_t(b)] < keys[size_t(a)]; });
    else
        std::stable_sort(idx.begin(), idx.end(),
                         [&](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)]; });
    std::vector<Entry> sorted;
    sorted.reserve(n);
    ResetScope r(*this);
    for (int32_t i : idx) sorted.push_back(std::move(list_[size_t(i)]));
    list_ = std::move(sorted);
}

void MediaWorkingSet::MediaSortByCombo(int32_t direction, bool keepReversed) {
    if (list_.empty() || busy_) return;
    panel(QStringLiteral("媒体排序 ...请稍候。"));
    ResetScope r(*this);
    for (Entry& e : list_) e.cells.comboReversed = true;
    SortRowsByColumn(ColCombo, direction != 0);
    if (!keepReversed)
        for (Entry& e : list_) e.cells.comboReversed = false;
    panel(QStringLiteral("媒体排序完毕。"));
}

float MediaWorkingSet::SortKeyOf(const model::cQuarnelby& m, int32_t criterion) {
    switch (criterion) {
        case 1:
            return float(m.Amount());
        case 2:
            return float(m.t3());
        case 3:
            return float(m.t1());
        case 4:
            return float(m.t0());
        case 5:
            return float(m.sla());
        case 6:
            return float(m.slb());
        case 7:
            return float(m.slc());
        case 8:
            return m.Degree();
        case 9:
            return m.Expect();
        case 10:
            return float(m.t3() * 225 + m.t1() * 15 + m.t0());
        case 11:
            return float(m.sla() * 225 + m.slb() * 15 + m.slc());
        default:
            return 0;
    }
}

void MediaWorkingSet::MediaRange(int32_t lSort, int32_t lUpDown, int32_t lFrom, int32_t lSize) {
    ui::BusyGuard busy(busy_);
    if (list_.empty() || !busy) return;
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

    std::vector<Entry> kept;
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
    ui::BusyGuard busy(busy_);
    if (list_.empty() || !busy) return;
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
    std::vector<Entry> sortedList;
    sortedList.reserve(size_t(n));
    for (int32_t i : idx) sortedList.push_back(std::move(list_[size_t(i)]));
    rebuildRows(std::move(sortedList), QStringLiteral("按媒体作者排序"), 100);
}
