#pragma once
// The main window's odds-matching command ("赔率匹配统计"): the options dialog, then the run
// it chose; and the runs of the combined and average matching tools. All report through
// MainServices and hold, program-wide, what they use while they run (kit::Hold): the working
// set, the match tables, and for the runs that walk past issues the current issue and the
// issue list.
#include <functional>

#include "stats/MatchRuns.h"

class MainServices;
class MediaWorkingSet;

namespace oddsmatch {

// The runs' hooks on the main window's services and working set; hotkeyTimer (may be empty)
// switches the main window's hotkey timer.
stats::MatchRunHooks MainWindowHooks(MainServices& services, MediaWorkingSet* workingSet,
                                     std::function<void(bool)> hotkeyTimer = {});

// OddsMatchRun: shows frmOddsMatch modally, then runs what it chose.
stats::RunResult OddsMatchStatistics(MainServices& services, MediaWorkingSet* workingSet,
                                     std::function<void(bool)> hotkeyTimer = {});

// Makes frmOddsMatch known to the tool-window registry.
void RegisterOddsMatchWindows(MainServices& services);

}  // namespace oddsmatch
