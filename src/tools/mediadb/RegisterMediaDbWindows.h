#pragma once
// The media-database windows for the main window: "frmMedia2Db14" and "frmMedia2Db9" in the
// tool-window registry (shown modeless, owned by the main window), and the operation
// "MediaToDatabase" that asks with frmMedia2Db and writes into the outside program's library.
#include <functional>
#include <vector>

#include "workset/WorksetCommands.h"

class MainServices;
class MediaWorkingSet;

namespace mediadb_ui {

// The getters give the working set and the services of the moment (null when gone).
void RegisterMediaDbWindows(std::function<MediaWorkingSet*()> workingSet,
                            std::function<MainServices*()> services);

// "MediaToDatabase": the outside-library run; returns the number of media rows written.
std::vector<workset::WorksetOperation> MediaDbOperations(const workset::WorksetContext& context);

}  // namespace mediadb_ui
