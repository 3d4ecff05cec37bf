#pragma once
// Registers the windows of the Tromsel tools with the tool-window registry: "frmTromselFilter"
// (modeless, owned by the main window) and its batch settings window "frmTromselFiles" (modal).
class MainServices;

namespace tromsel {
void RegisterTromselWindows(MainServices& services);
void RegisterTromselFilesWindow(MainServices& services);
}  // namespace tromsel
