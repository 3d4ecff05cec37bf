#pragma once
// The shell's "open" verb: a file is opened with the program the desktop associates with it,
// a folder in the file manager. One replaceable hook for every window; tests put a recorder
// in its place.
#include <QString>
#include <functional>

namespace ui {

std::function<void(const QString&)>& ShellOpen();

}  // namespace ui
