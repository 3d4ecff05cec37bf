/*
 * Stores a factory in the tool-window registry; the factory keeps a reference to services, so
 * services must outlive it, and closed windows delete themselves.
 */
#include "tools/supercompare/pipeline/RegisterDaskelnWindow.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "tools/supercompare/pipeline/frmDaskeln.h"

namespace daskeln {

void RegisterDaskelnWindow(MainServices& services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmDaskeln"), [&services](QWidget* owner) {
        auto* w = new frmDaskeln(services, owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

}  // namespace daskeln
