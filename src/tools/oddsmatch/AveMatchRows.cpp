/*
 * Clears the results and inputs of all rows and reorders the rows by a computed key. Zeroed bounds
 * carry meaning between the two: the sort takes a minimum and maximum that add up to 0 as not
 * calculated and fills them from the reducers. Sorting changes the rows' indexes, so grid edits,
 * which are stored by index, have to be written back before it.
 */
#include "tools/oddsmatch/AveMatchRows.h"

#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/MatchRanges.h"

namespace oddsmatch {

using stats::AveMatchRow;

namespace AveMatchRows_detail {

void clearInputs(std::vector<AveMatchRow>& rows, bool keepAdj) {
    for (AveMatchRow& r : rows) {
        // The texts are emptied but the list keeps its length, which the grid needs to store a
        // group's range again.
        for (QString& t : r.GroupRange()) t.clear();
        r.SuperRange().clear();
        r.AveRange().clear();
        if (!keepAdj) r.AveAdjRange().clear();
    }
    ClearAveMatchRanges(rows);
}

}  // namespace AveMatchRows_detail

void ClearAveMatchInputs(std::vector<AveMatchRow>& rows) { AveMatchRows_detail::clearInputs(rows, false); }

void ClearAveMatchKeepAdj(std::vector<AveMatchRow>& rows) { AveMatchRows_detail::clearInputs(rows, true); }

void ClearAveMatchRanges(std::vector<AveMatchRow>& rows) {
    for (AveMatchRow& r : rows) {
        // The typed range texts stay; just the computed bounds go back to 0.
        r.GroupMin() = r.GroupMax() = r.AllMin() = r.AllMax() = 0;
        r.AveMin = r.AveMax = 0;
    }
}

__int128 AveSortKey(const AveMatchRow& r) {
    const auto single = [&r](size_t i) -> __int128 {
        return i < r.SingleMatch().size() ? r.SingleMatch()[i] : 0;
    };
    // The digits from the most significant: three choice counts, then nine single lines.
    const __int128 digits[12] = {r.FirstChoices(), r.SecondChoices(), r.LastChoices(), single(0),
                                 single(1),        single(2),         single(4),       single(5),
                                 single(6),        single(8),         single(9),       single(10)};
    __int128 key = 0;
    // Each step moves the earlier digits up one place in base 15: 1 then 2 gives 1 × 15 + 2 = 17.
    // With digits from 0 to 14 an earlier one outweighs all later ones together.
    for (__int128 d : digits) key = key * 15 + d;
    return key;
}

bool SortAveMatchTable(std::vector<AveMatchRow>& rows, bool descending, int keyType,
                       const std::function<void(const QString&)>& status) {
    if (rows.empty() || rows.front().SingleMatch().size() < 7 || keyType < 0 || keyType > 3) return false;
    if (status) status(QStringLiteral("匹配结果排序 ..."));
    // Keys are indexed by the rows' positions before the sort, so all must be ready before
    // OrderMatchRows compares them.
    std::vector<__int128> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        AveMatchRow& r = rows[i];
        switch (keyType) {
            case 0:
                keys[i] = AveSortKey(r);
                break;
            case 1:
                keys[i] = r.RowNo();
                break;
            case 2:
                // This writes into the row itself, so sorting can fill in its bounds. If
                // GroupSumHits fails, they stay as they are. Bounds 6 and 17 give the key 11.
                if (int64_t(r.GroupMin()) + r.GroupMax() == 0) GroupSumHits(r, r.GroupMin(), r.GroupMax());
                keys[i] = __int128(r.GroupMax()) - r.GroupMin();
                break;
            default:
                if (int64_t(r.AllMin()) + r.AllMax() == 0) MinMaxHits(r, r.AllMin(), r.AllMax());
                keys[i] = __int128(r.AllMax()) - r.AllMin();
                break;
        }
    }
    OrderMatchRows(
        rows, [&keys](size_t a, size_t b) { return keys[a] < keys[b]; }, descending);
    if (status) status(QStringLiteral("匹配结果排序完毕。"));
    return true;
}

}  // namespace oddsmatch
