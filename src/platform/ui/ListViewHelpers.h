#pragma once
// Column fitting and selection counts of the list views (QTreeView / QTableView and other
// item views with a horizontal header).
class QAbstractItemView;

namespace ui {

// Makes every column as wide as the wider of its widest entry and its header text. A view
// without columns (or without a model) is left alone. Call it after a list has been filled.
void AutoSizeColumns(QAbstractItemView* view);

// The number of selected rows (a row with several selected cells counts once).
int LvwSelectedCount(const QAbstractItemView* view);

}  // namespace ui
