#pragma once
// Opens a file or a folder in the program the desktop associates with it (the shell's "open"
// verb). One replaceable hook for every window that offers it; tests put a recorder in its
// place.
#include <QString>
#include <functional>

namespace ui {

std::function<void(const QString& path)>& ShellOpen();

}  // namespace ui
