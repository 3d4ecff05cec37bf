#pragma once
// What the matching windows' frame asks of a row display: rebuild the list, show and store
// one row, the editable cells of the single-bet grid and the row the grids show. Each
// matching window's display answers in terms of its own grid layout.
#include <QString>
#include <cstdint>

#include "stats/MatchKernel.h"

namespace oddsmatch {

class MatchRowsView {
public:
    virtual ~MatchRowsView() = default;
    // Fills the list (the hits column only with `withHits`) and shows row 1; with no rows
    // nothing changes and the result is 0, else the number of rows.
    virtual int32_t ShowRows(bool withHits) = 0;
    // Shows row `index` (0-based) in the grids; copies the grid's editable cells into it.
    virtual void ShowRow(int32_t index) = 0;
    virtual void StoreRow(int32_t index) = 0;
    // Whether the single-bet grid's cell (r, c) is one the user types into, and the field of
    // `row` that grid row r holds (null when the row has no such field).
    virtual bool CellEditable(int r, int c) const = 0;
    virtual QString* EditedField(stats::MatchRecord& row, int r) const = 0;
    // The 1-based number of the row the grids show; 0 for none.
    virtual int32_t& ShownRow() = 0;
};

}  // namespace oddsmatch
