#pragma once
// What the group statistics window keeps for the program run, outside the window object that
// a close deletes: the last export name, the sort column and direction, and the database
// dialog's last file and file type.
#include <QString>

#include "platform/ui/ListViewHelpers.h"

namespace stattools {

struct GroupAveMemory {
    QString exportFile;
    ui::ColumnSortMemory sort;
    QString dbFile;
    int dbFilterIndex = 0;  // 0-based entry of the database dialog's file types
};
GroupAveMemory& groupAveMemory();

}  // namespace stattools
