/*
 * Orders media rows by a numeric key or by combination text, and marks the leading share.
 * SortAndMarkShare and SortRows both take a list of positions from keyOrder and build a new vector
 * from it, so their input stays as it was; SortByCombo replaces the rows it is given. Marks and
 * block numbers are part of a row and move with it.
 */
#include "tools/supercompare/blockeditor/WenlornRows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "util/cArraySort.h"

namespace supercompare {

namespace WenlornRows_detail {

// The sort keys of codes 0..6 in row order; the order of the rows as positions.
std::vector<size_t> keyOrder(const WenlornRows& rows, int sortCode) {
    const size_t n = rows.size();
    cArraySort keys;
    keys.setAllocationSize(int32_t(std::max<size_t>(n, 1)));
    for (size_t i = 0; i < n; ++i) {
        const WenlornRow& r = rows[i];
        double key = double(i);
        switch (sortCode) {
            case 1:
            case 2:
                // The row index breaks ties between equal values: with 4 rows, row 2 at 0.5 gets 2
                // + 4 x 5000 = 20002. Once keys pass 2^24 the narrowing to float below can merge
                // neighbours, and the number list's own sort then decides their order.
                key = double(i) + double(n) * (double(r.Expectation) * 10000.0);
                break;
            case 3:
            case 4:
                key = double(i) + double(n) * (double(r.Degree) * 10000.0);
                break;
            case 5:
            case 6:
                key = double(int64_t(i) + int64_t(n) * int64_t(r.Amount));
                break;
            default:
                break;
        }
        if (sortCode == 2 || sortCode == 4 || sortCode == 6) key = -key;
        keys.Add(static_cast<float>(key));
    }
    std::vector<size_t> order(n);
    // The number list counts from 1 in both the argument and the result, hence the shift each way.
    for (size_t j = 0; j < n; ++j) order[j] = size_t(keys.ItemIdx(int32_t(j) + 1) - 1);
    return order;
}

// Whether the bet-count key i + n x Amount of every row fits a Long.
bool countKeysFit(const WenlornRows& rows) {
    const int64_t n = int64_t(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Worked out in 64 bits so that the check cannot overflow itself: 1000 rows with an Amount
        // of 2147484 reach 2147484000, just beyond the range.
        const int64_t key = int64_t(i) + n * int64_t(rows[i].Amount);
        if (key > std::numeric_limits<int32_t>::max() || key < std::numeric_limits<int32_t>::min())
            return false;
    }
    return true;
}

}  // namespace WenlornRows_detail

WenlornRows SortAndMarkShare(const WenlornRows& rows, int sortCode, float share) {
    if (rows.empty()) return {};
    const size_t n = rows.size();
    // The bet-count keys are Longs: a key beyond the range gives no rows.
    if ((sortCode == 5 || sortCode == 6) && !WenlornRows_detail::countKeysFit(rows)) return {};
    // With a share of 0.5, 5 rows give 2.5 and mark 2, while 7 rows give 3.5 and mark 4. A share
    // above 1 marks every row; a NaN fails the test below.
    const double m = std::nearbyint(double(n) * double(share));
    if (!(m >= 1)) return {};
    const std::vector<size_t> order = WenlornRows_detail::keyOrder(rows, sortCode);
    WenlornRows out;
    out.reserve(n);
    for (size_t j = 0; j < n; ++j) {
        out.push_back(rows[order[j]]);
        out.back().Marked = double(j) < m;
    }
    return out;
}

WenlornRows SortRows(const WenlornRows& rows, int sortCode) {
    if (rows.size() < 2) return rows;
    const std::vector<size_t> order = WenlornRows_detail::keyOrder(rows, sortCode);
    WenlornRows out;
    out.reserve(rows.size());
    for (size_t j : order) out.push_back(rows[j]);
    return out;
}

void SortByCombo(WenlornRows& rows, int direction) {
    const size_t n = rows.size();
    if (n < 2) return;
    // Rank the texts once: equal texts (without regard to case) share a rank.
    std::vector<size_t> byText(n);
    std::iota(byText.begin(), byText.end(), size_t(0));
    std::vector<QString> folded(n);
    for (size_t i = 0; i < n; ++i) folded[i] = rows[i].Combination.toCaseFolded();
    std::stable_sort(byText.begin(), byText.end(), [&](size_t a, size_t b) { return folded[a] < folded[b]; });
    std::vector<int32_t> rank(n);
    int32_t r = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && folded[byText[k]] != folded[byText[k - 1]]) ++r;
        rank[byText[k]] = r;
    }
    // The exchange sort on the ranks, carrying the row positions.
    std::vector<size_t> pos(n);
    std::iota(pos.begin(), pos.end(), size_t(0));
    // This exchange is not stable, so a stable sort cannot stand in for it: ranks 1, 1, 0 swap the
    // first and last rows, which reverses the two equal ones. Which rows become neighbours decides
    // the blocks cut later.
    for (size_t i = 0; i + 1 < n; ++i) {
        int32_t ri = rank[i];
        for (size_t j = i + 1; j < n; ++j) {
            const int32_t rj = rank[j];
            if (direction == 1 ? ri > rj : direction == -1 ? ri < rj : false) {
                rank[j] = ri;
                rank[i] = rj;
                std::swap(pos[i], pos[j]);
                ri = rj;
            }
        }
    }
    WenlornRows out;
    out.reserve(n);
    for (size_t p : pos) out.push_back(std::move(rows[p]));
    rows = std::move(out);
}

}  // namespace supercompare
