/*
 * Keeps 32-bit integers in a vector with positions counted from 1, so position p is element p - 1.
 * Reading and replacing check the position and raise an error, while Add and Remove fall back to
 * the end of the list.
 */
#include "util/cIndexCollection.h"

#include <algorithm>

#include "platform/vb/VbError.h"

namespace util {

void cIndexCollection::setAllocationSize(int32_t lAllocationSize) {
    if (lAllocationSize < 1) vb::raise(5);
    allocationSize_ = lAllocationSize;
}

int32_t cIndexCollection::Item(int32_t Index) const {
    if (!Exists(Index)) vb::raise(9);
    return items_[static_cast<std::size_t>(Index - 1)];
}

void cIndexCollection::setItem(int32_t Index, int32_t Value) {
    if (!Exists(Index)) vb::raise(9);
    items_[static_cast<std::size_t>(Index - 1)] = Value;
}

void cIndexCollection::Add(int32_t Value, int32_t Index) {
    if (items_.size() == items_.capacity()) {
        // At least one growth step at a time, never less than doubling.
        const std::size_t cap = items_.capacity();
        // With 8 positions full, step 1 reserves 16 and step 100 reserves 108.
        items_.reserve(std::max(cap + static_cast<std::size_t>(allocationSize_), cap * 2));
    }
    if (Exists(Index))
        items_.insert(items_.begin() + (Index - 1), Value);
    else
        items_.push_back(Value);
}

void cIndexCollection::Remove(int32_t Index) {
    if (items_.empty()) return;
    if (Index >= 1 && Index < Count())
        items_.erase(items_.begin() + (Index - 1));
    else
        items_.pop_back();
}

void cIndexCollection::HeapMinimize() {
    // shrink_to_fit is only a request, while the swap hands the storage to a temporary that frees
    // it.
    if (items_.empty())
        std::vector<int32_t>().swap(items_);
    else
        items_.shrink_to_fit();
}

}  // namespace util
