/*
 * Registers one factory per dialog name; a dialog is built only when its factory is called with an
 * owner.
 */
#include "tools/options/RegisterOptionWindows.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "tools/options/frmExport.h"
#include "tools/options/frmPevrel.h"
#include "tools/options/frmZsmZcp.h"

namespace options {

void RegisterOptionWindows(MainServices& services) {
    auto& reg = ui::ToolWindowRegistry::instance();
    auto modal = [](QDialog* d) {
        // The dialog is deleted once closed, so results are read from the handover values.
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    };
    // The services are captured by reference and have to outlive the registered factories.
    reg.add(QStringLiteral("frmPevrel"),
            [&services, modal](QWidget* owner) { return modal(new frmPevrel(services, owner)); });
    reg.add(QStringLiteral("frmZsmZcp"), [modal](QWidget* owner) { return modal(new frmZsmZcp(owner)); });
    reg.add(QStringLiteral("frmExport"),
            [&services, modal](QWidget* owner) { return modal(new frmExport(services, owner)); });
}

}  // namespace options
