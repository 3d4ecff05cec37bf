#pragma once
// cFilterList: an ordered list of conditions (cFilterA) that a media must all pass, with the
// sort and select settings that the list's users apply to the media that pass.
//
// The list holds shared references: a condition may be held elsewhere at the same time and is
// never copied. Positions are 1-based (1..Count). Sorting and selecting are done by the users
// (FilterMediaGroup, the main window's list filter); the list only evaluates and stores.
//
// Errors raised while a condition is evaluated (a script error, missing issue arrays) leave
// Filter and Eval at once and reach the caller unchanged.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "filter/cFilterA.h"
#include "platform/script/Value.h"

namespace model {
class cQuarnelby;
}

namespace filter {

class cFilterList {
public:
    using Condition = std::shared_ptr<cFilterA>;

    cFilterList() = default;

    // The condition line whose value orders the media that pass; empty for no ordering.
    const QString& SortExpesss() const { return sortExpress_; }
    void setSortExpesss(const QString& szExpress) { sortExpress_ = szExpress; }
    // 0 ascending, any other value descending.
    int32_t Direct() const { return direct_; }
    void setDirect(int32_t lDirect) { direct_ = lDirect; }
    // First 1-based position of the run kept after ordering (below 1: a centred run).
    int32_t SelectFrom() const { return selectFrom_; }
    void setSelectFrom(int32_t lFrom) { selectFrom_ = lFrom; }
    // Length of that run; 0 keeps all.
    int32_t SelectSize() const { return selectSize_; }
    void setSelectSize(int32_t lSize) { selectSize_ = lSize; }

    // True when the media passes every condition in list order, stopping at the first that
    // fails; true for an empty list.
    bool Filter(const model::cQuarnelby& media) const;
    // Value and verdict of every condition (all are evaluated, also after a failure); true
    // when all pass. An empty list gives empty arrays (the marker with bounds -1 to -1).
    // On an error the arrays keep what was filled so far.
    bool Eval(const model::cQuarnelby& media, std::vector<script::Value>& vList,
              std::vector<bool>& bList) const;

    // Places added when an insertion does not fit (1 for a new list).
    int32_t AllocationSize() const { return allocationSize_; }
    void setAllocationSize(int32_t lAllocationSize) { allocationSize_ = lAllocationSize; }
    // The condition at Index (1..Count); error 9 outside.
    Condition Item(int32_t Index) const;
    // Replaces the condition at Index; error 9 outside 1..Count (nothing changes).
    void setItem(int32_t Index, Condition Value);
    // Inserts before Index (1..Count) or appends (any other Index; callers pass -1).
    void Add(Condition Value, int32_t Index = -1);
    // Removes the condition at 1 <= Index < Count; any other Index removes the last one (an
    // empty list stays empty).
    void Remove(int32_t Index);
    // Trims the storage to Count (frees it for an empty list).
    void HeapMinimize();
    int32_t Count() const { return count_; }
    // Places allocated (Count <= Capacity).
    int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }
    bool Exists(int32_t Index) const { return Index >= 1 && Index <= count_; }
    // Removes every condition; the storage stays allocated.
    void Clear();

private:
    std::vector<Condition> items_;  // size() is the capacity; positions 1..count_ in use
    int32_t count_ = 0;
    int32_t allocationSize_ = 1;
    QString sortExpress_;
    int32_t direct_ = 0;
    int32_t selectFrom_ = 0;
    int32_t selectSize_ = 0;
};

}  // namespace filter
