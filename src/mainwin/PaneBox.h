#pragma once
// A plain container pane of the main window. It hands its resizes and mouse events to
// whoever lays it out (the splitters and the pane layouts), with the modifier state as
// Shift 1, Ctrl 2, Alt 4 and the buttons as left 1, right 2, middle 4.
#include <QWidget>
#include <functional>

class PaneBox : public QWidget {
    Q_OBJECT
public:
    explicit PaneBox(QWidget* parent = nullptr);

    std::function<void()> onResize;
    std::function<void(int button, int shift, float x, float y)> onMouseDown, onMouseMove, onMouseUp;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
