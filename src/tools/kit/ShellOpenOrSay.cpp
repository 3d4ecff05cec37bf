/*
 * Hands a path to the desktop and reports a failure through the main window, if given.
 */
#include "tools/kit/ShellOpenOrSay.h"

#include "platform/ui/ShellOpen.h"
#include "uikit/MainServices.h"

namespace kit {

bool ShellOpenOrSay(MainServices* main, const QString& path) {
    if (ui::OpenInShell(path)) return true;
    if (main) main->SetPanelText(ui::ShellOpenFailedText(path));
    return false;
}

}  // namespace kit
