/*
 * Keeps the table the menu is built from and maps its keys to commands. A key renamed in the table
 * must be renamed in PopMenuCommandFor too, or its item yields None.
 */
#include "mainwin/TrayIconMenu.h"

namespace mainwin {

// The order is tied to kFormMiniPosition and kClipboardPosition: an entry inserted above them
// would put the check marks on the wrong items.
const std::vector<PopMenuItem>& SystemPopMenuItems() {
    static const std::vector<PopMenuItem> items = {
        {QStringLiteral("打开/隐藏 Quarnelby(&O)"), QStringLiteral("ShowHide"), 10, false},
        {QString(), QStringLiteral("MiniSeperator1"), 0, true},
        {QStringLiteral("悬浮窗(&Z)"), QStringLiteral("FormMini"), 0, false},
        {QStringLiteral("监视剪贴板(&M)"), QStringLiteral("Clipboard"), 0, false},
        {QString(), QStringLiteral("MiniSeperator1"), 0, true},
        {QStringLiteral("关于Quarnelby(&A)"), QStringLiteral("MiniAbout"), 18, false},
        {QString(), QStringLiteral("MiniSeperator2"), 0, true},
        {QStringLiteral("退出(&X)"), QStringLiteral("MiniExit"), 19, false},
    };
    return items;
}

QString TrayTipText(const QString& tip) { return tip.left(kTrayTipLimit); }

// Matching is exact and case-sensitive; separator keys, one of which occurs twice, fall through to
// None.
PopMenuCommand PopMenuCommandFor(const QString& key) {
    if (key == QStringLiteral("ShowHide")) return PopMenuCommand::ShowHide;
    if (key == QStringLiteral("FormMini")) return PopMenuCommand::FormMini;
    if (key == QStringLiteral("Clipboard")) return PopMenuCommand::Clipboard;
    if (key == QStringLiteral("MiniAbout")) return PopMenuCommand::About;
    if (key == QStringLiteral("MiniExit")) return PopMenuCommand::Exit;
    return PopMenuCommand::None;
}

}  // namespace mainwin
