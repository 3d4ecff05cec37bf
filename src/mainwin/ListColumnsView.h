#pragma once
// Gives the basic-information, job and stake lists their columns (header text, key in the
// header item's Qt::UserRole data, width, alignment, sort kind in Qt::UserRole + 1) and the
// basic list its 14 fixed rows.
#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

#include "mainwin/ListColumns.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace mainwin {

// The data role of a column's numeric-sort flag in the header item, and of a row's key in
// column 0.
inline constexpr int kColumnNumericRole = 0x0100 + 1;
inline constexpr int kRowKeyRole = 0x0100;

// The main window's font (Microsoft YaHei UI, 9 pt): the basic list's rows and the tree's
// top branches.
QFont UiFont();

void ApplyColumns(QTreeWidget* list, const std::vector<ColumnSpec>& columns);
// Row i (1 to 14) of the basic list: the row whose key is "Game" followed by i in two digits,
// wherever a sort has put it (null when there is none).
QTreeWidgetItem* BasicRow(const QTreeWidget* lvwBasic, int32_t i);
// All three lists at the scale of the screen the basic list is on (or the one given, > 0).
void BuildListColumns(QTreeWidget* lvwBasic, QTreeWidget* lvwJob, QTreeWidget* lvwStake, int32_t scale = 0);

}  // namespace mainwin
