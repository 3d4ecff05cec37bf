#pragma once
// Registers "frmFilter" (modeless, owned by the main window) and "frmFilterSetting" (modal)
// with the tool-window registry.
class MainServices;

namespace mediafilter {
void RegisterFilterWindows(MainServices& services);
}
