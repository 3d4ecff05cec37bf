#pragma once
// The pieces of the matching displays both matching windows show alike: the media list, its
// rows, the header cells and the extended grid's header row and column colours.
#include <cstdint>
#include <vector>

#include "stats/MatchKernel.h"

class QTableView;
class QWidget;
namespace ui {
class KeyedListModel;
}
namespace uikit {
class FlexGrid;
}

namespace oddsmatch {

// The header format of a grid cell: lavender, right-aligned.
void MatchHeaderCell(uikit::FlexGrid* grid, int r, int c);

// The media list ("lvwMedia") on `parent` with its model (returned in `model`): one row a
// media, whole rows selected, labels not edited.
QTableView* MakeMatchMediaList(QWidget* parent, ui::KeyedListModel*& model);

// Fills the media list with a row per record (`headLines` head-line columns, with or without
// the hits) and fits its columns.
void FillMatchMediaList(QTableView* list, ui::KeyedListModel* model,
                        const std::vector<stats::MatchRecord>& rows, int32_t headLines, bool withHits);

// Sets the extended grid up for records shaped like `first` (`headLines` head-line values):
// its columns, header row, column colours and header texts.
void SetUpMatchExtGrid(uikit::FlexGrid* ext, const stats::MatchRecord& first, int32_t headLines);

}  // namespace oddsmatch
