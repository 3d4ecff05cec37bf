#pragma once
// The main window's command "智能媒体生成" (GenerateIntMedia): the options dialog, then the
// run it asked for, reporting through MainServices into the working set.
#include "generate/IntRuns.h"

class MainServices;
class MediaWorkingSet;
class QWidget;

namespace intmedia {

// The run's hooks on the main window's services and working set (null: media are dropped).
generate::IntRunHooks MainWindowHooks(MainServices& services, MediaWorkingSet* workingSet);

// The name of the command in the refusals of others while it holds the draw table.
QString IntMediaHolder();

// GenerateIntelligentMedia: shows frmInt modally, then runs the request, holding the draw
// table and the current issue from the dialog's end to the run's (when another run holds
// either, the request is refused with its text).
generate::IntRunResult GenerateIntelligentMedia(MainServices& services, MediaWorkingSet* workingSet);

// Makes frmInt known to the tool-window registry.
void RegisterIntMediaWindows(MainServices& services);

}  // namespace intmedia
