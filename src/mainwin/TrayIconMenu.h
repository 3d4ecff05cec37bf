#pragma once
// The menu of the notification icon and of the mini window (one layout for both), the rule
// for the icon's tip, and what a menu key asks of the main window.
#include <QString>
#include <cstdint>
#include <vector>

namespace mainwin {

struct PopMenuItem {
    QString caption;  // empty for a separator
    QString key;
    int32_t image = 0;  // 0: no icon
    bool separator = false;
};

// Positions 1..8: ShowHide, separator, FormMini (checked while the mini window is on),
// Clipboard (checked while the monitor is on), separator, MiniAbout, separator, MiniExit.
const std::vector<PopMenuItem>& SystemPopMenuItems();
inline constexpr int kFormMiniPosition = 3;
inline constexpr int kClipboardPosition = 4;

// The tip text: longer texts are cut to 127 characters, never refused.
inline constexpr int kTrayTipLimit = 127;
QString TrayTipText(const QString& tip);

enum class PopMenuCommand { None, ShowHide, FormMini, Clipboard, About, Exit };
// Only the key counts.
PopMenuCommand PopMenuCommandFor(const QString& key);

}  // namespace mainwin
