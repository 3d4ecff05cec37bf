/*
 * Keeps the conditions in a vector whose size is the capacity, with the first count_ slots in use
 * and the rest null. Filter and Eval walk only the used slots; the editing methods turn 1-based
 * positions into slots and keep the used ones contiguous.
 */
#include "filter/cFilterList.h"

#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"

namespace filter {

bool cFilterList::Filter(const model::cQuarnelby& media) const {
    const int32_t n = count_;
    // Each condition needs a slot for its value; here the values are discarded.
    script::Value scratch;
    for (int32_t i = 0; i < n; ++i)
        if (!items_[static_cast<size_t>(i)]->Filter(media, scratch)) return false;
    return true;
}

bool cFilterList::Eval(const model::cQuarnelby& media, std::vector<script::Value>& vList,
                       std::vector<bool>& bList) const {
    vList.clear();
    bList.clear();
    if (count_ == 0) return true;
    // Both arrays get full size before evaluation, so an error midway leaves the later entries at
    // their defaults.
    vList.resize(static_cast<size_t>(count_));
    bList.assign(static_cast<size_t>(count_), false);
    bool all = true;
    for (int32_t i = 0; i < count_; ++i) {
        const bool pass = items_[static_cast<size_t>(i)]->Filter(media, vList[static_cast<size_t>(i)]);
        bList[static_cast<size_t>(i)] = pass;
        all = all && pass;
    }
    return all;
}

cFilterList::Condition cFilterList::Item(int32_t Index) const {
    if (!Exists(Index)) vb::raise(9);
    return items_[static_cast<size_t>(Index - 1)];
}

void cFilterList::setItem(int32_t Index, Condition Value) {
    if (!Exists(Index)) vb::raise(9);
    items_[static_cast<size_t>(Index - 1)] = std::move(Value);
}

void cFilterList::Add(Condition Value, int32_t Index) {
    const int32_t n = vb::checkedAdd<int32_t>(count_, 1);
    if (Index < 1 || Index > count_) {
        // Appending grows the storage by just one place; allocationSize_ counts only for
        // insertions.
        if (n > Capacity()) items_.resize(static_cast<size_t>(n));
        items_[static_cast<size_t>(n - 1)] = std::move(Value);
        count_ = n;
        return;
    }
    if (n > Capacity()) {
        // A step of zero or less counts as 1, which suffices because n exceeds the capacity by at
        // most one.
        const int32_t step = allocationSize_ > 0 ? allocationSize_ : 1;
        items_.resize(static_cast<size_t>(vb::checkedAdd<int32_t>(Capacity(), step)));
    }
    // Move the tail up one place and store the new condition in the gap.
    for (int32_t i = count_; i >= Index; --i)
        items_[static_cast<size_t>(i)] = std::move(items_[static_cast<size_t>(i - 1)]);
    items_[static_cast<size_t>(Index - 1)] = std::move(Value);
    count_ = n;
}

void cFilterList::Remove(int32_t Index) {
    if (count_ == 0) return;
    // With four conditions, Index 2 shifts slots 2 and 3 down to 1 and 2, then slot 3 is cleared.
    if (Index >= 1 && Index < count_) {
        for (int32_t i = Index - 1; i < count_ - 1; ++i)
            items_[static_cast<size_t>(i)] = std::move(items_[static_cast<size_t>(i + 1)]);
    }
    items_[static_cast<size_t>(count_ - 1)].reset();
    --count_;
}

void cFilterList::HeapMinimize() {
    if (Capacity() > count_) {
        items_.resize(static_cast<size_t>(count_));
        items_.shrink_to_fit();
    }
}

void cFilterList::Clear() {
    // Resetting releases the references, which the retained storage would otherwise keep alive.
    for (int32_t i = 0; i < count_; ++i) items_[static_cast<size_t>(i)].reset();
    count_ = 0;
}

}  // namespace filter
