#pragma once
// The main window's status line cuts a text too long for its panel and shows it whole in the
// panel's tooltip. While a modal tool window is up, the pointer cannot reach that tooltip, so
// a text the line cuts is also shown whole in that window: a line at its foot
// ("lblWholeStatus"), wrapped to as many rows as the text needs, the window growing to hold it.
// A later text replaces it there; one that the status line shows whole takes it away.
#include <QString>

class QLabel;
class QWidget;

namespace uikit {

// The tool window that is up modal (the last opened one that is shown and modal), or null.
QWidget* ModalToolWindow();

// `text` has just been put on the main status line, which cuts it when `cut`.
void ShowStatusInModalWindow(const QString& text, bool cut);

// The line in `window` (null before the window was first given a text).
QLabel* WholeStatusLine(const QWidget* window);

}  // namespace uikit
