#pragma once
// Gives a widget made in code the object name of its control, so that settings, key filters
// and tests find it by that name.
#include <QString>

namespace ui {

// The widget, with its object name set.
template <typename T>
T* Named(T* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
template <typename T>
T* Named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace ui
