#include "platform/ui/MouseUpButton.h"

#include <QBoxLayout>
#include <QMouseEvent>

#include "platform/ui/ModifierState.h"

namespace ui {

namespace {
bool g_keyboardActs = false;
}  // namespace

MouseUpButton::MouseUpButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QAbstractButton::clicked, this, &MouseUpButton::keyboardClick);
}
MouseUpButton::MouseUpButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    connect(this, &QAbstractButton::clicked, this, &MouseUpButton::keyboardClick);
}

void MouseUpButton::setKeyboardActs(bool on) { g_keyboardActs = on; }
bool MouseUpButton::keyboardActs() { return g_keyboardActs; }

void MouseUpButton::keyboardClick() {
    // The click of a left release is the release's own: mouseUp follows it once.
    if (inMouseRelease_ || !g_keyboardActs || !isEnabled()) return;
    Q_EMIT mouseUp(1, 0, rect().center());
}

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

bool MouseUpButton::event(QEvent* e) {
    // The access key: the shortcut map hands the button only its own.
    if (e->type() == QEvent::Shortcut && g_keyboardActs && isEnabled()) {
        animateClick();
        return true;
    }
    return QPushButton::event(e);
}

void MouseUpButton::mousePressEvent(QMouseEvent* e) {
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
    const bool ours = pressed_.testFlag(e->button());
    pressed_ &= ~Qt::MouseButtons(e->button());
    if (e->button() == Qt::LeftButton) {
        inMouseRelease_ = true;
        QPushButton::mouseReleaseEvent(e);
        inMouseRelease_ = false;
    } else
        e->accept();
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
    QObject::connect(b, &MouseUpButton::mouseUp, owner,
                     [f = std::move(onRelease)](int, int shift, QPoint) { f(shift); });
    layout->addWidget(b);
    return b;
}

}  // namespace ui
