#pragma once
// Opens a file or a folder in the program the desktop associates with it (the shell's "open"
// verb). One replaceable hook for every window that offers it; tests put a recorder in its
// place.
#include <QString>
#include <functional>

namespace ui {

// The hook: opens the path and says whether the desktop took it.
std::function<bool(const QString& path)>& ShellOpen();
// Opens the path through the hook; false when there is no hook or the open failed.
bool OpenInShell(const QString& path);
// The status text of an open that failed.
QString ShellOpenFailedText(const QString& path);

}  // namespace ui
