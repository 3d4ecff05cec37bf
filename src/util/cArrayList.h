#pragma once
// A growable list of shared objects with 1-based positions. The list holds one
// reference to every item for as long as the item is in the list; removing,
// overwriting or clearing an item, or ending the list, gives that reference up.
//
// Position rules shared by the program's lists:
//   Item / setItem outside 1..Count   error 9
//   Add with Index outside 1..Count    appends (the default -1 appends)
//   Remove outside 1..Count-1          removes the last item (nothing on an empty list)
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vb/VbError.h"

namespace util {

template <typename T>
class cArrayList {
public:
    using Ref = std::shared_ptr<T>;
    using const_iterator = typename std::vector<Ref>::const_iterator;

    cArrayList() = default;
    cArrayList(const cArrayList&) = delete;
    cArrayList& operator=(const cArrayList&) = delete;
    ~cArrayList() { Clear(); }

    // Growth step in positions (at least 1; a smaller value raises error 5).
    int32_t AllocationSize() const { return allocationSize_; }
    void setAllocationSize(int32_t lAllocationSize) {
        if (lAllocationSize < 1) vb::raise(5);
        allocationSize_ = lAllocationSize;
    }

    // A new reference to the item at Index (1..Count); error 9 otherwise.
    Ref Item(int32_t Index) const {
        check(Index);
        return items_[static_cast<std::size_t>(Index - 1)];
    }
    // The item at Index becomes Value; error 9 outside 1..Count, error 91 for no object.
    void setItem(int32_t Index, Ref Value) {
        check(Index);
        if (!Value) vb::raise(91);
        items_[static_cast<std::size_t>(Index - 1)] = std::move(Value);
    }

    // Inserts Value before Index, or appends when Index is outside 1..Count.
    // Error 91 (and no change) when Value holds no object.
    void Add(Ref Value, int32_t Index = -1) {
        if (!Value) vb::raise(91);
        grow();
        if (Exists(Index))
            items_.insert(items_.begin() + (Index - 1), std::move(Value));
        else
            items_.push_back(std::move(Value));
    }

    // Removes the item at Index for 1 <= Index < Count, otherwise the last item.
    void Remove(int32_t Index) {
        if (items_.empty()) return;
        if (Index >= 1 && Index < Count())
            items_.erase(items_.begin() + (Index - 1));
        else
            items_.pop_back();
    }

    // Cuts the storage to the items in use (releases it when the list is empty).
    void HeapMinimize() {
        if (items_.empty())
            std::vector<Ref>().swap(items_);
        else
            items_.shrink_to_fit();
    }

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool Exists(int32_t Index) const { return Index >= 1 && Index <= Count(); }
    // Gives up every item; the storage stays allocated for reuse.
    void Clear() { items_.clear(); }

    // Allocated positions (Count <= capacity).
    int32_t capacity() const { return static_cast<int32_t>(items_.capacity()); }

    // Iteration over the items in order, without taking new references.
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    void check(int32_t Index) const {
        if (!Exists(Index)) vb::raise(9);
    }
    // Makes room for one more item: at least AllocationSize positions at a time, and
    // never less than doubling, so that long runs of appends stay linear.
    void grow() {
        if (items_.size() < items_.capacity()) return;
        const std::size_t cap = items_.capacity();
        items_.reserve(std::max(cap + static_cast<std::size_t>(allocationSize_), cap * 2));
    }

    std::vector<Ref> items_;
    int32_t allocationSize_ = 1;
};

}  // namespace util
