#pragma once
// Column fitting and selection counts of the list views (QTreeView / QTableView and other
// item views with a horizontal header).
#include <Qt>

class QAbstractItemView;
class QWidget;

namespace ui {

// Makes every column as wide as the wider of its widest entry and its header text. A view
// without columns (or without a model) is left alone. Call it after a list has been filled.
void AutoSizeColumns(QAbstractItemView* view);

// AutoSizeColumns, then `column` held to at most `capPixels` wide.
void AutoSizeColumnsCapped(QAbstractItemView* view, int column, int capPixels);

// The header-click rule of the report lists: a click on the column sorted last reverses the
// direction (0 ascending, 1 descending), a click on another column keeps it.
int NextSortOrder(int rememberedKey, int rememberedOrder, int column);
struct ColumnSortMemory {
    int key = 0;
    int order = 0;
    // Applies NextSortOrder, remembers the column and the order and returns the order.
    Qt::SortOrder click(int column);
};

// Keeps a widget from repainting while it lives (a list being filled or sorted); the widget
// repaints once at the end, also when the filling stops early.
class RedrawLock {
public:
    explicit RedrawLock(QWidget* w);
    ~RedrawLock();
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    QWidget* w_;
    bool was_;
};

// The number of selected rows (a row with several selected cells counts once).
int LvwSelectedCount(const QAbstractItemView* view);

}  // namespace ui
