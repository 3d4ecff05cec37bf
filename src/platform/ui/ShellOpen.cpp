/*
 * Passes local paths to the desktop through a function object created on first use and kept for
 * the rest of the program.
 */
#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

std::function<bool(const QString& path)>& ShellOpen() {
    static std::function<bool(const QString&)> open = [](const QString& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

// Calling an empty std::function throws, so the hook is tested first.
bool OpenInShell(const QString& path) { return ShellOpen() && ShellOpen()(path); }

QString ShellOpenFailedText(const QString& path) {
    return QStringLiteral("无法打开") + path + QStringLiteral("：系统中没有可以打开它的浏览器或程序。");
}

}  // namespace ui
