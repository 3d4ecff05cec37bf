#pragma once
// A growable list of 32-bit integers with 1-based positions and the program's list
// rules: Item / setItem outside 1..Count raise error 9; Add with Index outside 1..Count
// appends; Remove outside 1..Count-1 removes the last item.
#include <cstdint>
#include <vector>

namespace util {

class cIndexCollection {
public:
    // Growth step in positions (at least 1; a smaller value raises error 5).
    int32_t AllocationSize() const { return allocationSize_; }
    void setAllocationSize(int32_t lAllocationSize);

    // The number at Index (1..Count); error 9 otherwise.
    int32_t Item(int32_t Index) const;
    void setItem(int32_t Index, int32_t Value);

    void Add(int32_t Value, int32_t Index = -1);
    void Remove(int32_t Index);
    // Cuts the storage to the items in use (releases it when the list is empty).
    void HeapMinimize();

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool Exists(int32_t Index) const { return Index >= 1 && Index <= Count(); }
    // Empties the list; the storage stays allocated for reuse.
    void Clear() { items_.clear(); }

    // Allocated positions (Count <= capacity).
    int32_t capacity() const { return static_cast<int32_t>(items_.capacity()); }

    std::vector<int32_t>::const_iterator begin() const { return items_.begin(); }
    std::vector<int32_t>::const_iterator end() const { return items_.end(); }

private:
    std::vector<int32_t> items_;
    int32_t allocationSize_ = 1;
};

}  // namespace util
