/*
 * Turns the release of a left, right or middle mouse button into one mouseUp signal, provided the
 * press was seen here too. The press handler records the button in pressed_, and the release
 * handler checks and clears that record before it emits. The two free functions build named
 * buttons, one of them also wiring a callback and adding the button to a layout.
 */
#include "platform/ui/MouseUpButton.h"

#include <QBoxLayout>
#include <QMouseEvent>

#include "platform/ui/ModifierState.h"

namespace ui {

MouseUpButton::MouseUpButton(QWidget* parent) : QPushButton(parent) {}
MouseUpButton::MouseUpButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

int MouseUpButton::buttonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

void MouseUpButton::mousePressEvent(QMouseEvent* e) {
    // Buttons without a code, such as the back button, get the standard handling and are never
    // recorded, so their release emits nothing.
    if (buttonCode(e->button()) == 0) {
        QPushButton::mousePressEvent(e);
        return;
    }
    pressed_ |= e->button();
    if (e->button() == Qt::LeftButton) {
        QPushButton::mousePressEvent(e);  // the pressed look
    } else {
        setFocus(Qt::MouseFocusReason);
        e->accept();  // keeps the release coming here
    }
}

void MouseUpButton::mouseReleaseEvent(QMouseEvent* e) {
    // Read before the next line clears the bit, or no release would count.
    const bool ours = pressed_.testFlag(e->button());
    pressed_ &= ~Qt::MouseButtons(e->button());
    if (e->button() == Qt::LeftButton)
        QPushButton::mouseReleaseEvent(e);
    else
        e->accept();
    // Tested after the base class has handled a left release: a clicked handler that disables the
    // button there also stops mouseUp.
    if (ours && isEnabled())
        Q_EMIT mouseUp(buttonCode(e->button()), shiftMaskOf(e->modifiers()), e->position().toPoint());
}

MouseUpButton* makeMouseUpButton(QWidget* parent, const char* name, const QString& caption,
                                 const QString& tip) {
    auto* b = new MouseUpButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

MouseUpButton* addMouseUpButton(QBoxLayout* layout, QWidget* owner, const char* name, const QString& caption,
                                std::function<void(int shift)> onRelease) {
    auto* b = makeMouseUpButton(owner, name, caption);
    // With owner as the context object the connection ends when owner is destroyed. The button
    // number and the point are dropped, so all three mouse buttons run the callback, which must
    // not be empty.
    QObject::connect(b, &MouseUpButton::mouseUp, owner,
                     [f = std::move(onRelease)](int, int shift, QPoint) { f(shift); });
    layout->addWidget(b);
    return b;
}

}  // namespace ui
