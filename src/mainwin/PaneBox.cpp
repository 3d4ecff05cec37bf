/*
 * Turns Qt resize and mouse events into plain callbacks with integer masks; a callback that is not
 * set is skipped.
 */
#include "mainwin/PaneBox.h"

#include <QMouseEvent>

namespace {

// The bits add up, so left and right held together give 3; other buttons give 0.
int buttonCode(Qt::MouseButtons b) {
    int v = 0;
    if (b & Qt::LeftButton) v |= 1;
    if (b & Qt::RightButton) v |= 2;
    if (b & Qt::MiddleButton) v |= 4;
    return v;
}

int shiftCode(Qt::KeyboardModifiers m) {
    int v = 0;
    if (m & Qt::ShiftModifier) v |= 1;
    if (m & Qt::ControlModifier) v |= 2;
    if (m & Qt::AltModifier) v |= 4;
    return v;
}

}  // namespace

PaneBox::PaneBox(QWidget* parent) : QWidget(parent) { setAutoFillBackground(true); }

void PaneBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (onResize) onResize();
}

void PaneBox::mousePressEvent(QMouseEvent* e) {
    if (onMouseDown)
        onMouseDown(buttonCode(e->button()), shiftCode(e->modifiers()), float(e->position().x()),
                    float(e->position().y()));
}

// A move has no button of its own, so this passes the set held down, while press and release pass
// the one button that changed.
void PaneBox::mouseMoveEvent(QMouseEvent* e) {
    if (onMouseMove)
        onMouseMove(buttonCode(e->buttons()), shiftCode(e->modifiers()), float(e->position().x()),
                    float(e->position().y()));
}

void PaneBox::mouseReleaseEvent(QMouseEvent* e) {
    if (onMouseUp)
        onMouseUp(buttonCode(e->button()), shiftCode(e->modifiers()), float(e->position().x()),
                  float(e->position().y()));
}
