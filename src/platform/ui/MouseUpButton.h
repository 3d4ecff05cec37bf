#pragma once
// A push button whose command runs when a mouse button that was pressed on it is released:
// left, right or middle alike. mouseUp carries the button (1 left, 2 right, 4 middle), the
// modifier mask at the release (Shift 1, Ctrl 2, Alt 4) and the point in the button's
// coordinates. The release counts wherever it happens, as the button holds the mouse from
// the press on.
#include <QPushButton>
#include <functional>

class QBoxLayout;

namespace ui {

class MouseUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit MouseUpButton(QWidget* parent = nullptr);
    explicit MouseUpButton(const QString& text, QWidget* parent = nullptr);

    static int buttonCode(Qt::MouseButton b);

Q_SIGNALS:
    void mouseUp(int button, int shift, QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Qt::MouseButtons pressed_;
};

// A button named `name` owned by `parent`, with an optional tool tip.
MouseUpButton* makeMouseUpButton(QWidget* parent, const char* name, const QString& caption,
                                 const QString& tip = {});

// A button named `name` at the end of `layout`, owned by `owner`; `onRelease` gets the
// modifier mask at the release.
MouseUpButton* addMouseUpButton(QBoxLayout* layout, QWidget* owner, const char* name, const QString& caption,
                                std::function<void(int shift)> onRelease);

}  // namespace ui
