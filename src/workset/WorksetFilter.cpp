// Condition-list filtering of the working set: keep the media that pass every condition,
// order them by the sort expression when it gives numbers, keep a run of them.
#include <algorithm>

#include "filter/cFilterA.h"
#include "filter/cFilterList.h"
#include "formats/MediaLineParser.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "util/cArraySort.h"
#include "workset/MediaWorkingSet.h"

namespace {

// The value types that can serve as a sort key; a result of another type turns sorting off.
bool isNumberType(script::VarType t) {
    return t == script::vtByte || t == script::vtInteger || t == script::vtLong || t == script::vtSingle ||
           t == script::vtDouble;
}

// Whether the sort expression gives a number on a media that admits "3" at every match.
bool sortable(const filter::cFilterA& cond) {
    if (cond.Style() < 1 || cond.FilterType() < 1) return false;
    // One trial run decides for the whole set. An error here only means no sorting, whereas an
    // error on a real media later ends the filtering.
    try {
        const model::cQuarnelby probe =
            formats::ParseMediaTextLine(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
        script::Value v;
        cond.Filter(probe, v);
        return isNumberType(v.type());
    } catch (const vb::Error&) {
        return false;
    }
}

}  // namespace

// Gives the 0-based start and the length of the run to keep out of S media. L of 0 or less keeps
// all; F below 1 takes the middle, so S = 10, L = 4 gives {3, 4}. Otherwise F is the 1-based first
// place and the run is cut at the end: S = 5, F = 3, L = 4 gives {2, 3}.
std::pair<int32_t, int32_t> MediaWorkingSet::FilterRun(int32_t S, int32_t F, int32_t L) {
    if (S <= 0) return {0, 0};
    if (L <= 0) return {0, S};
    if (F < 1) {
        if (L >= S) return {0, S};
        return {(S - L) / 2, L};
    }
    if (F > S) return {S, 0};
    // Summed in 64 bits, since F + L can exceed the 32-bit range.
    const int64_t last = std::min<int64_t>(int64_t(F) + int64_t(L) - 1, S);
    return {F - 1, int32_t(last - F + 1)};
}

// Filters, sorts and cuts on positions only; list_ is first altered once both loops are through,
// so the exits with false come before this method changes any entry.
bool MediaWorkingSet::MediaFilterA(const filter::cFilterList& objFilterList) {
    if (refuseBusy()) return false;
    RunHold busy(*this);
    if (list_.empty()) return true;
    const int32_t conditions = objFilterList.Count();
    const int32_t direct = objFilterList.Direct();
    const int32_t from = objFilterList.SelectFrom();
    const int32_t size = objFilterList.SelectSize();

    filter::cFilterA sortCond;
    sortCond.setSource(objFilterList.SortExpesss());
    const bool sorting = sortable(sortCond);

    const int32_t n = Count();
    std::vector<int32_t> kept;  // 0-based positions of the survivors
    kept.reserve(size_t(n));
    startProgress(n, QStringLiteral("媒体过滤"));
    try {
        for (int32_t i = 1; i <= n; ++i) {
            // With no conditions every media passes. Killed media are tested like the others.
            if (conditions == 0 || objFilterList.Filter(list_[size_t(i - 1)].media)) kept.push_back(i - 1);
            setProgress(i);
            if (i % 81 == 1) yieldNow();
            if (Count() != n) {  // the set changed during a message-loop turn
                stopProgress();
                return false;
            }
        }
    } catch (const vb::Error&) {
        stopProgress();
        return false;
    }
    stopProgress();
    kept.shrink_to_fit();

    if (kept.empty()) {
        {
            ResetScope r(*this);
            list_.clear();
        }
        mediaCount_ = 0;
        mediaStakes_ = 0;
        panel(QStringLiteral("媒体过滤完毕，没有符合条件的媒体。"));
        mediaPanel(QStringLiteral("媒体：0条，0注"));
        return true;
    }

    // Without a usable sort expression the survivors keep their order in the set.
    std::vector<int32_t> order = kept;
    if (sorting) {
        const int32_t s = int32_t(kept.size());
        startProgress(s, QStringLiteral("媒体排序"));
        cArraySort values;
        values.setAllocationSize(s);
        try {
            for (int32_t j = 0; j < s; ++j) {
                script::Value v;
                sortCond.Filter(list_[size_t(kept[size_t(j)])].media, v);
                const float f = float(v.toDouble());
                // Negating the key reverses the order for a nonzero Direct().
                values.Add(direct == 0 ? f : -f);
                setProgress(j + 1);
                if (j % 81 == 0) yieldNow();
                // kept holds positions in list_, which would no longer fit after a change during
                // the yield.
                if (Count() != n) {
                    stopProgress();
                    return false;
                }
            }
        } catch (const vb::Error&) {
            stopProgress();
            return false;
        }
        stopProgress();
        // ItemIdx gives the 1-based number of the added value at sorted place k: with kept {2, 5,
        // 9} and ItemIdx(1) = 3, order starts with 9.
        for (int32_t k = 1; k <= s; ++k) order[size_t(k - 1)] = kept[size_t(values.ItemIdx(k) - 1)];
    }

    const auto [first, length] = FilterRun(int32_t(order.size()), from, size);
    EntryList chosen;
    chosen.reserve(size_t(length));
    mediaCount_ = 0;
    mediaStakes_ = 0;
    for (int32_t p = first; p < first + length; ++p) {
        Entry& e = list_[size_t(order[size_t(p)])];
        // Counted before the move below empties the entry. Killed media stay in the run but not in
        // the totals.
        if (!e.media.Killed()) {
            ++mediaCount_;
            mediaStakes_ += float(e.media.Amount());
        }
        chosen.push_back(std::move(e));
    }
    // chosen replaces the old rows, whose entries were partly moved out; media outside the run are
    // dropped.
    rebuildRows(std::move(chosen), QStringLiteral("选取区间"), 81);
    panel(QStringLiteral("媒体过滤/选取完毕。"));
    mediaPanel(RangeText(mediaCount_, mediaStakes_));
    return true;
}
