#pragma once
// Growable 1-based number lists with an in-place sort, an index sort that records where
// each sorted item stood, ordered copies and range statistics.
//
// One template, three lists: cArraySort (float items and measures), cArraySortDbl (double
// items and measures) and cArraySortLng (int32 items, float measures). The members are
// defined in cArraySort.cpp (list and sorts) and NumberStats.cpp (statistics) and
// instantiated there for the three types only.
//
// Range arguments Lb/Ub: s = Lb when 1 <= Lb <= Count else 1; e = Ub when 1 <= Ub <= Count
// else Count. Arrays come back 0-based; an empty vector is the "nothing" result.
#include <cstdint>
#include <vector>

namespace util {

template <typename E, typename M>
class ArraySortT {
public:
    using Element = E;
    using Measure = M;

    ArraySortT() = default;

    // --- the list -----------------------------------------------------------------
    int32_t AllocationSize() const { return allocationSize_; }
    // Any value is stored; growth always makes room for at least one item.
    void setAllocationSize(int32_t lAllocationSize) { allocationSize_ = lAllocationSize; }
    // The item at Index in the current order; -1 for a position outside 1..Count.
    E Item(int32_t Index) const;
    // Where the item now at Index stood before the last index sort (sorting first when
    // the index is stale). 0 on an empty list; error 9 for a position outside 1..Count.
    int32_t ItemIdx(int32_t Index);
    // Replaces the item at Index; error 9 outside 1..Count. Leaves the marks alone.
    void setItem(int32_t Index, E Value);
    std::vector<E> Items() const;
    // Appends (Index outside 1..Count, the default -1) or inserts before Index.
    void Add(E Value, int32_t Index = -1);
    // Removes the item at 1 <= Index < Count; any other Index drops the last item.
    void Remove(int32_t Index);
    void HeapMinimize();
    int32_t Count() const { return count_; }
    bool Exists(int32_t Index) const { return Index >= 1 && Index <= count_; }
    void Clear();

    // --- statistics (see NumberStats.cpp) ----------------------------------------
    int32_t CountEx(int32_t Lb = 0, int32_t Ub = 0);
    M Median(int32_t Lb = 0, int32_t Ub = 0);
    E Large(int32_t Index, int32_t Lb = 0, int32_t Ub = 0);
    E Small(int32_t Index, int32_t Lb = 0, int32_t Ub = 0);
    M Mt(int32_t lT, int32_t Lb = 0, int32_t Ub = 0);
    M Ave(int32_t Lb = 0, int32_t Ub = 0) const;
    M var(int32_t Lb = 0, int32_t Ub = 0) const;
    M stdev(int32_t Lb = 0, int32_t Ub = 0) const;
    M rsd(int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t Freq(M r1, M r2, int32_t Lb = 0, int32_t Ub = 0) const;
    M Rank(M myValue, int32_t Lb = 0, int32_t Ub = 0) const;
    std::vector<M> Mode(int32_t Lb = 0, int32_t Ub = 0);
    int32_t SeriesCount(M StepVal, int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t SeriesGroup(M StepVal, int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t SeriesSection(M StepVal, int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t SeriesMaxLen(M StepVal, int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t Ctn(M CtnVal, int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t Distance(M DistVal, int32_t Lb = 0, int32_t Ub = 0) const;
    int32_t Section(int32_t Lb = 0, int32_t Ub = 0) const;

    // --- ordered copies and sorts ------------------------------------------------
    std::vector<E> SortUp(int32_t Lb = 0, int32_t Ub = 0);
    std::vector<E> SortDown(int32_t Lb = 0, int32_t Ub = 0);
    std::vector<M> Unique(int32_t Lb = 0, int32_t Ub = 0);
    void Sort(int32_t Lb = 0, int32_t Ub = 0);
    void SortIdx(int32_t Lb = 0, int32_t Ub = 0);

    // State marks, readable for callers and tests.
    bool isSorted() const { return sorted_; }
    bool isIndexed() const { return indexed_; }

private:
    // Effective range of Lb/Ub (1-based positions).
    void range(int32_t Lb, int32_t Ub, int32_t& s, int32_t& e) const {
        s = (Lb >= 1 && Lb <= count_) ? Lb : 1;
        e = (Ub >= 1 && Ub <= count_) ? Ub : count_;
    }
    // Item at 1-based position i without checks.
    E at(int32_t i) const { return values_[static_cast<size_t>(i) - 1]; }
    void sortRange(int32_t s, int32_t e, int32_t* index);
    void ensureSorted(int32_t Lb, int32_t Ub) {
        if (!sorted_) Sort(Lb, Ub);
    }

    std::vector<E> values_;       // size() is the capacity; positions 1..count_ in use
    std::vector<int32_t> index_;  // entry i-1: former position of the item now at i
    int32_t count_ = 0;
    int32_t allocationSize_ = 1024;
    bool sorted_ = false;
    bool indexed_ = false;
};

// The members defined out of the class are instantiated for the three lists below in
// cArraySort.cpp and NumberStats.cpp.

}  // namespace util

using cArraySort = util::ArraySortT<float, float>;
using cArraySortDbl = util::ArraySortT<double, double>;
using cArraySortLng = util::ArraySortT<int32_t, float>;
