/*
 * Sizes the columns of Qt item views, decides the sort direction after a header click, suspends a
 * widget's repainting and counts selected rows. The two column functions find the header through
 * horizontalHeaderOf, so they act on tree and table views and leave other views unchanged. The
 * capped variant runs the plain fit first and then narrows one column. Nothing is shared between
 * calls: the sort memory belongs to the caller and the lock keeps its own flag.
 */
#include "platform/ui/ListViewHelpers.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

namespace ui {

namespace {

QHeaderView* horizontalHeaderOf(QAbstractItemView* view) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->header();
    if (auto* table = qobject_cast<QTableView*>(view)) return table->horizontalHeader();
    return nullptr;
}

}  // namespace

void AutoSizeColumns(QAbstractItemView* view) {
    if (!view || !view->model()) return;
    QHeaderView* header = horizontalHeaderOf(view);
    if (!header) return;
    const int columns = header->count();
    for (int c = 0; c < columns; ++c) {
        const int content = view->sizeHintForColumn(c);
        // A hidden header shows no caption, so only the entries decide the width then.
        const int caption = header->isHidden() ? 0 : header->sectionSizeHint(c);
        const int width = std::max(content, caption);
        // A column with neither entries nor caption to measure keeps its present width instead of
        // collapsing.
        if (width > 0) header->resizeSection(c, width);
    }
}

void AutoSizeColumnsCapped(QAbstractItemView* view, int column, int capPixels) {
    AutoSizeColumns(view);
    QHeaderView* header = view ? horizontalHeaderOf(view) : nullptr;
    if (!header || column < 0 || column >= header->count()) return;
    if (header->sectionSize(column) > capPixels) header->resizeSection(column, capPixels);
}

int NextSortOrder(int rememberedKey, int rememberedOrder, int column) {
    // Needs an order of 0 or 1, since 1 - order swaps just those two. From key 2 and order 0, a
    // click on column 2 gives 1, and a click on column 5 gives 0.
    return column == rememberedKey ? 1 - rememberedOrder : rememberedOrder;
}

Qt::SortOrder ColumnSortMemory::click(int column) {
    // Must run before key is overwritten, or each click would look like a repeat and flip the
    // order. As key starts at 0, a first click on column 0 already gives descending.
    order = NextSortOrder(key, order, column);
    key = column;
    return order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
}

// The earlier state is kept so that locks can nest: an inner lock finds updates off and leaves
// them off at its end. A null widget is accepted; any other must outlive the lock.
RedrawLock::RedrawLock(QWidget* w) : w_(w), was_(w && w->updatesEnabled()) {
    if (w_) w_->setUpdatesEnabled(false);
}

RedrawLock::~RedrawLock() {
    if (w_ && was_) w_->setUpdatesEnabled(true);
}

int LvwSelectedCount(const QAbstractItemView* view) {
    if (!view || !view->selectionModel()) return 0;
    // Cells are reduced to column 0 of their row, so (3,0), (3,2) and (5,1) count as 2. The index
    // carries its parent, which keeps equal row numbers in different tree branches apart.
    QSet<QPersistentModelIndex> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        rows.insert(QPersistentModelIndex(index.siblingAtColumn(0)));
    return static_cast<int>(rows.size());
}

}  // namespace ui
