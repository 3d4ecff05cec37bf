#include "groups/cMediaGroup.h"

#include <algorithm>
#include <limits>

#include "platform/vb/VbError.h"

namespace groups {

namespace {

const QString kSource = QStringLiteral("QuarnelbyCenter.cMediaGroup");

constexpr model::MaskItems kNoMasks = [] {
    model::MaskItems m{};
    for (auto& b : m) b = 0xFF;
    return m;
}();

}  // namespace

size_t cMediaGroup::slot(int32_t Index) const {
    if (Index < 1 || Index > Count()) vb::raise(9, kSource);
    return static_cast<size_t>(Index - 1);
}

const QString& cMediaGroup::Name(int32_t Index) const { return names_[slot(Index)]; }
const QString& cMediaGroup::Author(int32_t Index) const { return authors_[slot(Index)]; }

std::vector<uint8_t> cMediaGroup::Items(int32_t Index) const {
    const auto& m = items_[slot(Index)];
    return std::vector<uint8_t>(m.begin(), m.end());
}

void cMediaGroup::grow() {
    if (Count() < capacity_) return;
    const int64_t step = std::max<int32_t>(allocationSize_, 1);
    capacity_ = static_cast<int32_t>(
        std::min<int64_t>(int64_t(capacity_) + step, std::numeric_limits<int32_t>::max()));
    // Small growth steps still grow the storage geometrically, so a group filled one record
    // at a time costs linear time.
    if (static_cast<size_t>(capacity_) > items_.capacity()) {
        const size_t want =
            std::max(static_cast<size_t>(capacity_), items_.capacity() + items_.capacity() / 2);
        items_.reserve(want);
        names_.reserve(want);
        authors_.reserve(want);
    }
}

void cMediaGroup::AddMedia(const model::cQuarnelby& media) {
    grow();
    items_.push_back(media.hasItems() ? media.masks() : kNoMasks);
    names_.push_back(media.Name());
    authors_.push_back(media.Author());
}

}  // namespace groups
