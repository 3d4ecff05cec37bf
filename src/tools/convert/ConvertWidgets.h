#pragma once
// Small helpers the conversion windows share while they build their controls.
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "platform/ui/SettingsBinder.h"
#include "util/TextHelpers.h"

namespace convert {

// The widget with its object name (the control's name in the window's description).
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

// A text box written trimmed and applied when the stored text is not empty.
inline void BindTrimmedText(ui::SettingsBinder& b, QLineEdit* box, const QString& key) {
    b.custom(
        key,
        [box](const QString& v) {
            if (!v.isEmpty()) box->setText(v);
        },
        [box] { return util::TrimBlanks(box->text()); });
}

}  // namespace convert
