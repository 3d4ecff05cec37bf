/*
 * Turns the column tables into tree-widget headers and fills the basic list with its fixed rows.
 * BuildListColumns settles one scale for all three lists, ApplyColumns writes each header, and
 * BasicRow later finds a row by the key stored in its column 0.
 */
#include "mainwin/ListColumnsView.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace mainwin {

namespace {
Qt::Alignment alignmentOf(ColumnAlign a) {
    switch (a) {
        case ColumnAlign::Centre:
            return Qt::AlignCenter;
        case ColumnAlign::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
}  // namespace

QFont UiFont() { return QFont(QStringLiteral("Microsoft YaHei UI"), 9); }

void ApplyColumns(QTreeWidget* list, const std::vector<ColumnSpec>& columns) {
    if (!list) return;
    // The row style of the three lists: whole rows selected and highlighted.
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* head = new QTreeWidgetItem;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& c = columns[i];
        head->setText(int(i), c.header);
        head->setData(int(i), Qt::UserRole, c.key);
        head->setData(int(i), kColumnNumericRole, c.numeric);
        head->setTextAlignment(int(i), alignmentOf(c.align));
    }
    list->setColumnCount(int(columns.size()));
    list->setHeaderItem(head);
    // A stretched last section would ignore the width set for it below.
    list->header()->setStretchLastSection(false);
    // Must come before the widths are set: Qt raises a smaller width to the minimum section size.
    list->header()->setMinimumSectionSize(8);  // the spacer columns
    for (size_t i = 0; i < columns.size(); ++i) list->setColumnWidth(int(i), columns[i].width);
}

QTreeWidgetItem* BasicRow(const QTreeWidget* lvwBasic, int32_t i) {
    if (!lvwBasic) return nullptr;
    const QString key = BasicRowKey(i);
    // Compares the stored key, not the position, because sorting moves the rows.
    for (int r = 0; r < lvwBasic->topLevelItemCount(); ++r)
        if (QTreeWidgetItem* row = lvwBasic->topLevelItem(r); row->data(0, kRowKeyRole).toString() == key)
            return row;
    return nullptr;
}

void BuildListColumns(QTreeWidget* lvwBasic, QTreeWidget* lvwJob, QTreeWidget* lvwStake, int32_t scale) {
    // A scale of 0 or less means measure the screen; without a basic list, 96 dots per inch gives
    // factor 1.
    const int32_t f = scale > 0 ? scale : ColumnScale(lvwBasic ? lvwBasic->logicalDpiX() : 96);
    if (lvwBasic) {
        // The list stays hidden while its rows are rebuilt, then gets back the state it had.
        const bool hidden = lvwBasic->isHidden();
        lvwBasic->hide();
        const std::vector<ColumnSpec> cols = BasicColumns(f);
        ApplyColumns(lvwBasic, cols);
        // Removes the rows but keeps the header just set, so a second call does not double the
        // rows.
        lvwBasic->clear();
        const QFont font = UiFont();
        for (int32_t i = 1; i <= kBasicRows; ++i) {
            auto* row = new QTreeWidgetItem(lvwBasic);
            row->setText(0, BasicRowText(i));
            row->setData(0, kRowKeyRole, BasicRowKey(i));
            for (size_t c = 0; c < cols.size(); ++c) {
                row->setTextAlignment(int(c), alignmentOf(cols[c].align));
                row->setFont(int(c), font);
            }
        }
        lvwBasic->setHidden(hidden);
    }
    ApplyColumns(lvwJob, JobColumns(f));
    ApplyColumns(lvwStake, StakeColumns(f));
}

}  // namespace mainwin
