#pragma once
// cMediaGroup: the older media group. Its records keep only the 14 result masks, the name
// and the author of each media, as a numbered list 1..Count. The masks lie back to back in
// one vector; names and authors in side vectors.
//
// Members that take a record number raise error 9 outside 1..Count.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"

namespace groups {

class cMediaGroup {
public:
    cMediaGroup() = default;

    // Number of record slots added each time the group grows (1 for a new group). Loaders set
    // it to the number of lines they will add. A value below 1 is stored as given; growth then
    // adds one slot.
    int32_t AllocationSize() const { return allocationSize_; }
    void setAllocationSize(int32_t lAllocationSize) { allocationSize_ = lAllocationSize; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // Record slots allocated (Count() <= Capacity()).
    int32_t Capacity() const { return capacity_; }

    // Appends a record copied from the media's masks, name and author. A media without masks
    // gives a record of 14 bytes 0xFF.
    void AddMedia(const model::cQuarnelby& media);

    // One record (Index 1..Count).
    const QString& Name(int32_t Index) const;
    const QString& Author(int32_t Index) const;
    // A copy of the record's masks (14 bytes).
    std::vector<uint8_t> Items(int32_t Index) const;

    // Direct access for hot loops (0-based, unchecked).
    const model::MaskItems& masks(int32_t i) const { return items_[static_cast<size_t>(i)]; }

private:
    size_t slot(int32_t Index) const;
    void grow();

    int32_t allocationSize_ = 1;
    int32_t capacity_ = 0;
    std::vector<model::MaskItems> items_;
    std::vector<QString> names_;
    std::vector<QString> authors_;
};

}  // namespace groups
