/*
 * Adds a factory for each filter window to the tool-window registry. The factories keep a
 * reference to services, which must outlive them.
 */
#include "tools/mediafilter/RegisterFilterWindows.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "tools/mediafilter/frmFilter.h"
#include "tools/mediafilter/frmFilterSetting.h"

namespace mediafilter {

void RegisterFilterWindows(MainServices& services) {
    auto& reg = ui::ToolWindowRegistry::instance();
    reg.add(QStringLiteral("frmFilter"),
            [&services](QWidget* owner) { return new frmFilter(services, owner); });
    reg.add(QStringLiteral("frmFilterSetting"), [&services](QWidget* owner) {
        auto* d = new frmFilterSetting(services, owner);
        // Set here because frmFilterSetting does not set it itself, while frmFilter does in its
        // constructor.
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    });
}

}  // namespace mediafilter
