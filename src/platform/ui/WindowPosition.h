#pragma once
// Window positions kept in the settings store as "left~top~width~height" (pixels): the
// frame's top-left corner and the client size.
#include <QString>

class QWidget;

namespace ui {

// Applies the stored position of `key` when it holds exactly four numbers and lies at least
// partly on a screen; with resize false only the corner moves (fixed-size windows).
// Returns whether it was applied.
bool RestoreWindowPosition(QWidget* window, const QString& key, bool resize = true);
// The same for a position text read from any section of the store.
bool ApplyWindowPosition(QWidget* window, const QString& text, bool resize = true);
void SaveWindowPosition(const QWidget* window, const QString& key);

}  // namespace ui
