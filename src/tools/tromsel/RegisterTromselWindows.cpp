/*
 * Adds the factories of the two windows to the tool-window registry, each under its window's name.
 */
#include "tools/tromsel/RegisterTromselWindows.h"

#include "platform/ui/AddToolWindow.h"
#include "tools/tromsel/frmTromselFiles.h"
#include "tools/tromsel/frmTromselFilter.h"

namespace tromsel {

void RegisterTromselWindows(MainServices& services) {
    auto& reg = ui::ToolWindowRegistry::instance();
    // The lambda keeps a reference to services and runs later, so that object must outlive the
    // registration.
    reg.add(QStringLiteral("frmTromselFilter"), [&services](QWidget* owner) {
        auto* w = new frmTromselFilter(services, owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

void RegisterTromselFilesWindow(MainServices& services) {
    ui::AddDeleteOnCloseWindow<frmTromselFiles>(QStringLiteral("frmTromselFiles"), &services);
}

}  // namespace tromsel
