#pragma once
// Registering a tool window that is built from the main services and deleted when closed.
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/ui/ToolWindowRegistry.h"

namespace ui {

// Registers a window built as W(services, owner) and deleted when it is closed. `services`
// gives the main services when the window is built (it may give null).
template <class W, class S>
void AddDeleteOnCloseWindow(const QString& name, std::function<S*()> services) {
    ToolWindowRegistry::instance().add(name, [services](QWidget* owner) -> QWidget* {
        auto* w = new W(services ? services() : nullptr, owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

// As above for services that live as long as the registry.
template <class W, class S>
void AddDeleteOnCloseWindow(const QString& name, S* services) {
    ToolWindowRegistry::instance().add(name, [services](QWidget* owner) -> QWidget* {
        auto* w = new W(services, owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

}  // namespace ui
