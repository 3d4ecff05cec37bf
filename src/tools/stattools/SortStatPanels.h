#pragma once
// The two file lists of the sort-and-statistics window (frmSortStat): the sort list lvwFile
// and the statistics list lvwStat, each a file-list panel with its own list file, start-file
// and folder keys and program-run memory. The statistics list carries the 19 statistics
// columns and drops summary rows when its list file is read.
#include "tools/panel/PanelVariant.h"

namespace stattools {

panel::PanelVariant SortStatFileListVariant();  // lvwFile, QuarnelbyCenter.Velsprin.lst
panel::PanelVariant SortStatStatListVariant();  // lvwStat, QuarnelbyCenter.VelsprinStat.lst

}  // namespace stattools
