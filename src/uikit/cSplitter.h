#pragma once
// Splits a container widget into two panes with a bar the user drags. The splitter owns no
// widget: the bar is the strip the panes leave uncovered, and the owner forwards the
// container's mouse events and resizes here. Orientation 1: the bar lies across, first pane
// above; 2: the bar stands upright, first pane to the left. Sizes are pixels.
#include <QPointer>
#include <QWidget>
#include <functional>

class QRubberBand;

class cSplitter {
public:
    cSplitter();
    ~cSplitter();
    cSplitter(const cSplitter&) = delete;
    cSplitter& operator=(const cSplitter&) = delete;

    bool FullDrag() const { return fullDrag_; }
    void setFullDrag(bool on);
    int Orientation() const { return orientation_; }
    void setOrientation(int o);
    // Position as a percentage of the container's extent (0 to 100; error 380 otherwise).
    float Proportion();
    void setProportion(float percent);
    int Position() const { return position_; }
    void setPosition(int p);
    bool KeepProportion() const { return keepProportion_; }
    void setKeepProportion(bool on) { keepProportion_ = on; }
    QWidget* Container() const { return container_; }
    void setContainer(QWidget* c) { container_ = c; }
    int SplitterSize() const { return splitterSize_; }
    void setSplitterSize(int s);       // error 380 below 0
    int MinimumSize(int panel) const;  // panel 1 or 2 (error 9 otherwise); 0 or less: none
    void setMinimumSize(int panel, int v);
    int MaximumSize(int panel) const;
    void setMaximumSize(int panel, int v);  // takes effect at the next layout or drag

    void Bind(QWidget* first, QWidget* second);
    // The container's mouse events, forwarded unchanged: Button 1 left, 2 right, 4 middle;
    // X and Y in the container's coordinates.
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void Resize();

    // Raised by a left-button press; a handler that sets Cancel prevents the drag.
    std::function<void(float X, float Y, bool& Cancel)> DragStarting;

    bool Dragging() const { return dragging_; }
    // The outline shown while dragging without full drag (null otherwise).
    QRect OutlineRect() const;
    int CursorLoads() const { return cursorLoads_; }

private:
    bool IsBound() const { return container_ && first_ && second_; }
    int extent() const;
    void UpdateProportion();
    void ClampPosition();
    void LayoutPanes();
    void showOutline();
    int dragPosition(float X, float Y) const;

    bool fullDrag_ = true;
    int orientation_ = 1;
    int position_ = 128;
    float proportion_ = 0.5f;
    int splitterSize_ = 4;
    int minSize_[2] = {8, 8};
    int maxSize_[2] = {-1, -1};
    bool keepProportion_ = false;
    QPointer<QWidget> container_, first_, second_;
    bool dragging_ = false;
    float pressX_ = 0, pressY_ = 0;
    int pressPosition_ = 0;
    QPointer<QRubberBand> outline_;
    bool outlineShown_ = false;
    int cursorLoads_ = 1;
};
