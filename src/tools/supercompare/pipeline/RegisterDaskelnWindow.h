#pragma once
class MainServices;

namespace daskeln {

// "frmDaskeln" in the tool-window registry.
void RegisterDaskelnWindow(MainServices& services);

}  // namespace daskeln
