#pragma once
// Opens a file or folder with the desktop's program for it; a failed open is said on the main
// window's status line.
#include <QString>

class MainServices;

namespace kit {

// True when the desktop took the path.
bool ShellOpenOrSay(MainServices* main, const QString& path);

}  // namespace kit
