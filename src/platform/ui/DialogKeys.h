#pragma once
// Dialogs of this program have no default button: Enter in a text or check box presses
// nothing (a focused button still takes Enter itself). Qt would otherwise make the first
// or the last focused push button the default, so Enter in a box would click it.
#include <QKeyEvent>

namespace ui {

// For a dialog's keyPressEvent: true when the key was Enter and has been swallowed.
inline bool swallowDialogEnter(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    e->ignore();
    return true;
}

}  // namespace ui
