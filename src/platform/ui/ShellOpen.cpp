#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

std::function<void(const QString& path)>& ShellOpen() {
    static std::function<void(const QString&)> open = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return open;
}

}  // namespace ui
