#pragma once
// Registers the Scenery window "frmScenery" (modeless, owned by the main window) with the
// tool-window registry.
class MainServices;

namespace scenery {
void RegisterSceneryWindow(MainServices& services);
}
