/*
 * Saves a window's corner and size and applies them again after checking the text and the screens.
 */
#include "platform/ui/WindowPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/settings/Settings.h"

namespace ui {

bool RestoreWindowPosition(QWidget* window, const QString& key, bool resize) {
    return ApplyWindowPosition(window, settings::GetSetting(key), resize);
}

bool ApplyWindowPosition(QWidget* window, const QString& text, bool resize) {
    if (!window) return false;
    const auto r = settings::ParsePosition(text);
    if (!r) return false;
    // A position saved on a screen that is gone would put the window out of reach.
    const QRect probe(r->topLeft(), QSize(std::max(r->width(), 1), std::max(r->height(), 1)));
    // The probe is at least 1 by 1, since an empty rectangle intersects nothing and a stored size
    // of 0 would always be rejected.
    bool onScreen = false;
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(probe)) onScreen = true;
    // With no screens listed there is nothing to check against, and the position is applied.
    if (!onScreen && !QGuiApplication::screens().isEmpty()) return false;
    window->move(r->topLeft());
    // A size without positive width and height moves the window only.
    if (resize && r->width() > 0 && r->height() > 0) window->resize(r->size());
    return true;
}

void SaveWindowPosition(const QWidget* window, const QString& key) {
    if (!window) return;
    settings::SavePosition(key, QRect(window->pos(), window->size()));
}

}  // namespace ui
