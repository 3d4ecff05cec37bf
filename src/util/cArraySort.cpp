/*
 * Keeps numbers in a vector whose size is the room and whose first count_ entries are the list,
 * with callers counting from 1. Add clears the sorted and indexed marks, Sort sets the first and
 * SortIdx sets both; the two order the items in place through sortRange. SortUp and SortDown sort
 * first when the sorted mark is off and then copy a range, so asking for an ordered copy can
 * reorder the list itself.
 */
#include "util/cArraySort.h"

#include <cstring>
#include <limits>
#include <utility>

#include "platform/vb/VbError.h"

namespace util {

// The result -1 can also be an ordinary value, so a caller whose list may hold -1 needs Exists to
// tell the two apart.
template <typename E, typename M>
E ArraySortT<E, M>::Item(int32_t Index) const {
    if (Index < 1 || Index > count_) return static_cast<E>(-1);
    return at(Index);
}

template <typename E, typename M>
void ArraySortT<E, M>::setItem(int32_t Index, E Value) {
    if (Index < 1 || Index > count_) vb::raise(9);
    values_[static_cast<size_t>(Index) - 1] = Value;
}

// The index sort runs before the position is checked, so a call that ends in error 9 may already
// have reordered the list.
template <typename E, typename M>
int32_t ArraySortT<E, M>::ItemIdx(int32_t Index) {
    if (count_ < 1) return 0;
    if (!indexed_) SortIdx(0, 0);
    if (Index < 1 || Index > count_) vb::raise(9);
    return index_[static_cast<size_t>(Index) - 1];
}

template <typename E, typename M>
std::vector<E> ArraySortT<E, M>::Items() const {
    return std::vector<E>(values_.begin(), values_.begin() + count_);
}

template <typename E, typename M>
void ArraySortT<E, M>::Add(E Value, int32_t Index) {
    // Checked before anything changes, so error 6 leaves the list as it was.
    if (count_ == std::numeric_limits<int32_t>::max()) vb::raise(6);
    const int32_t oldCount = count_;
    ++count_;
    if (static_cast<size_t>(count_) > values_.size()) {
        // A step below one would leave no room for the new item.
        const int64_t step = allocationSize_ < 1 ? 1 : allocationSize_;
        int64_t cap = static_cast<int64_t>(values_.size()) + step;
        if (cap > std::numeric_limits<int32_t>::max()) cap = std::numeric_limits<int32_t>::max();
        values_.resize(static_cast<size_t>(cap));
    }
    E* v = values_.data();
    if (Index < 1 || Index > oldCount) {
        v[count_ - 1] = Value;
    } else {
        // memmove is used because source and target overlap. Inserting at 2 among 5 items shifts
        // the 4 items at 2..5 to 3..6.
        std::memmove(v + Index, v + Index - 1, sizeof(E) * static_cast<size_t>(oldCount - Index + 1));
        v[Index - 1] = Value;
    }
    sorted_ = false;
    indexed_ = false;
}

template <typename E, typename M>
void ArraySortT<E, M>::Remove(int32_t Index) {
    if (count_ <= 0) return;
    // Closes the gap: removing position 2 of 5 moves the 3 items behind it down by one. The last
    // position needs no move, only the smaller count.
    if (Index >= 1 && Index < count_) {
        E* v = values_.data();
        std::memmove(v + Index - 1, v + Index, sizeof(E) * static_cast<size_t>(count_ - Index));
    }
    --count_;
}

template <typename E, typename M>
void ArraySortT<E, M>::HeapMinimize() {
    if (values_.size() <= static_cast<size_t>(count_)) return;
    values_.resize(static_cast<size_t>(count_));
    values_.shrink_to_fit();
}

template <typename E, typename M>
void ArraySortT<E, M>::Clear() {
    count_ = 0;
    sorted_ = false;
    indexed_ = false;
}

// Quicksort on positions s..e with the middle item as pivot and an explicit stack of
// pending ranges. The larger part is pushed and the smaller one handled at once, so the
// stack depth stays below log2 of the range length. Equal items stop both scans, so a run
// of equal keys splits in the middle instead of degrading.
template <typename E, typename M>
void ArraySortT<E, M>::sortRange(int32_t s, int32_t e, int32_t* index) {
    E* v = values_.data() - 1;  // 1-based view
    int32_t* ix = index ? index - 1 : nullptr;
    auto swapAt = [&](int32_t a, int32_t b) {
        std::swap(v[a], v[b]);
        if (ix) std::swap(ix[a], ix[b]);
    };
    // Positions are 32-bit, so the depth bound given above stays under 32 and 64 entries suffice.
    int32_t stackLo[64];
    int32_t stackHi[64];
    int top = 0;
    stackLo[top] = s;
    stackHi[top] = e;
    ++top;
    while (top > 0) {
        --top;
        int32_t lo = stackLo[top];
        int32_t hi = stackHi[top];
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            // The pivot waits at lo while the scans run. For 3 1 2 the middle 1 goes first, giving
            // 1 3 2; k runs down to 1, and the part 2..3 is then sorted to 2 3.
            swapAt(lo, mid);
            int32_t j = lo + 1;
            int32_t k = hi;
            for (;;) {
                while (j < k && v[lo] > v[j]) ++j;
                while (k >= j && v[k] > v[lo]) --k;
                if (j >= k) break;
                swapAt(j, k);
                --k;
                ++j;
            }
            // k has stopped at the last item not above the pivot, so this swap puts the pivot in
            // its final place and neither part needs it again.
            swapAt(lo, k);
            if (k - lo <= hi - k) {
                if (k + 1 < hi) {
                    stackLo[top] = k + 1;
                    stackHi[top] = hi;
                    ++top;
                }
                hi = k - 1;
            } else {
                if (k - 1 > lo) {
                    stackLo[top] = lo;
                    stackHi[top] = k - 1;
                    ++top;
                }
                lo = k + 1;
            }
        }
    }
}

template <typename E, typename M>
void ArraySortT<E, M>::Sort(int32_t Lb, int32_t Ub) {
    if (count_ <= 0) return;
    int32_t s, e;
    range(Lb, Ub, s, e);
    sortRange(s, e, nullptr);
    sorted_ = true;
}

template <typename E, typename M>
void ArraySortT<E, M>::SortIdx(int32_t Lb, int32_t Ub) {
    if (count_ <= 0) return;
    index_.resize(static_cast<size_t>(count_));
    // Numbering starts afresh at each index sort, so the index refers to the order just before it.
    // Items 30, 10, 20 become 10, 20, 30 with index 2, 3, 1; positions outside the range map to
    // themselves.
    for (int32_t i = 0; i < count_; ++i) index_[static_cast<size_t>(i)] = i + 1;
    int32_t s, e;
    range(Lb, Ub, s, e);
    sortRange(s, e, index_.data());
    sorted_ = true;
    indexed_ = true;
}

template <typename E, typename M>
std::vector<E> ArraySortT<E, M>::SortUp(int32_t Lb, int32_t Ub) {
    if (count_ == 0) return {};
    int32_t s, e;
    range(Lb, Ub, s, e);
    // Crossed bounds such as Lb 4 and Ub 2 give an empty result and leave the list as it is.
    if (e < s) return {};
    ensureSorted(Lb, Ub);
    return std::vector<E>(values_.begin() + (s - 1), values_.begin() + e);
}

template <typename E, typename M>
std::vector<E> ArraySortT<E, M>::SortDown(int32_t Lb, int32_t Ub) {
    if (count_ == 0) return {};
    int32_t s, e;
    range(Lb, Ub, s, e);
    if (e < s) return {};
    ensureSorted(Lb, Ub);
    std::vector<E> out;
    out.reserve(static_cast<size_t>(e - s + 1));
    // Reads the ascending range backwards, so the list itself stays ascending.
    for (int32_t i = e; i >= s; --i) out.push_back(at(i));
    return out;
}

// The members of this file, one by one: the statistics (NumberStats.cpp) instantiate theirs,
// and a whole-class instantiation here would instantiate those a second time when both files
// are compiled as one unit.
#define QC_ARRAY_SORT_INSTANTIATE(E, M)                                    \
    template E ArraySortT<E, M>::Item(int32_t) const;                      \
    template void ArraySortT<E, M>::setItem(int32_t, E);                   \
    template int32_t ArraySortT<E, M>::ItemIdx(int32_t);                   \
    template std::vector<E> ArraySortT<E, M>::Items() const;               \
    template void ArraySortT<E, M>::Add(E, int32_t);                       \
    template void ArraySortT<E, M>::Remove(int32_t);                       \
    template void ArraySortT<E, M>::HeapMinimize();                        \
    template void ArraySortT<E, M>::Clear();                               \
    template void ArraySortT<E, M>::sortRange(int32_t, int32_t, int32_t*); \
    template void ArraySortT<E, M>::Sort(int32_t, int32_t);                \
    template void ArraySortT<E, M>::SortIdx(int32_t, int32_t);             \
    template std::vector<E> ArraySortT<E, M>::SortUp(int32_t, int32_t);    \
    template std::vector<E> ArraySortT<E, M>::SortDown(int32_t, int32_t);

// Another element type would compile in a caller but fail to link, since its members are not built
// here.
QC_ARRAY_SORT_INSTANTIATE(float, float)
QC_ARRAY_SORT_INSTANTIATE(double, double)
QC_ARRAY_SORT_INSTANTIATE(int32_t, float)

#undef QC_ARRAY_SORT_INSTANTIATE

}  // namespace util
