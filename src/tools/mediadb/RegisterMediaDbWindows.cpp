/*
 * Connects the media-database windows and the outside-library run to the main window. Both take
 * getters instead of pointers, so the working set and services are looked up when a window opens
 * or a command runs, not at registration.
 */
#include "tools/mediadb/RegisterMediaDbWindows.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "tools/mediadb/frmMedia2Db.h"
#include "tools/mediadb/frmMedia2Table.h"

namespace mediadb_ui {

void RegisterMediaDbWindows(std::function<MediaWorkingSet*()> workingSet,
                            std::function<MainServices*()> services) {
    auto& reg = ui::ToolWindowRegistry::instance();
    auto add = [&](const char* name, TableKind kind) {
        // This factory runs after the registering function has returned, so it captures the
        // getters and kind by value; a reference would dangle.
        reg.add(QString::fromLatin1(name), [workingSet, services, kind](QWidget* owner) -> QWidget* {
            auto* w = new frmMedia2Table(kind, workingSet, services ? services() : nullptr, owner);
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
    };
    add("frmMedia2Db14", TableKind::Full14);
    add("frmMedia2Db9", TableKind::Any9);
}

std::vector<workset::WorksetOperation> MediaDbOperations(const workset::WorksetContext& context) {
    std::vector<workset::WorksetOperation> ops;
    ops.push_back({QStringLiteral("MediaToDatabase"), [context](int32_t, int32_t) -> int32_t {
                       // A missing getter counts like a null result: without a working set the
                       // operation returns 0 before any dialog appears.
                       MediaWorkingSet* ws = context.workingSet ? context.workingSet() : nullptr;
                       if (!ws) return 0;
                       MainServices* s = context.services ? context.services() : nullptr;
                       QWidget* owner = context.owner ? context.owner() : nullptr;
                       return Media2OutsideDb(ws, s, owner);
                   }});
    return ops;
}

}  // namespace mediadb_ui
