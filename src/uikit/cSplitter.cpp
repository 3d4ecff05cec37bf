/*
 * The bar's offset from the left or top edge, position_, drives the layout: the panes get the
 * space before and after it. Resize() is the common way to a new layout, and it does nothing until
 * the container and both panes are known. A drag runs from MouseDown(), which records the starting
 * point, through MouseMove() to MouseUp(), which fixes the result. The same place is also kept as
 * a share of the container in proportion_, from which Resize() restores the position when
 * keepProportion_ is on.
 */
#include "uikit/cSplitter.h"

#include <QRubberBand>
#include <cmath>

#include "platform/vb/VbError.h"

namespace {
const QString kSplitterSource = QStringLiteral("QuarnelbyCenter.cSplitter");
}

cSplitter::cSplitter() = default;
// The outline is a child of the container. If the container went first, the QPointer is already
// null and the delete does nothing.
cSplitter::~cSplitter() { delete outline_.data(); }

void cSplitter::setFullDrag(bool on) {
    if (on == fullDrag_) return;
    fullDrag_ = on;
    if (on && outline_) outline_->hide(), outlineShown_ = false;
}

void cSplitter::setOrientation(int o) {
    if (o == orientation_) return;
    orientation_ = o;
    ++cursorLoads_;
    Resize();
}

float cSplitter::Proportion() {
    if (proportion_ > 1.0f) proportion_ = 1.0f;
    return proportion_ * 100.0f;
}

void cSplitter::setProportion(float percent) {
    // The negated test also rejects NaN, which fails both comparisons.
    if (!(percent >= 0.0f && percent <= 100.0f)) vb::raise(380, kSplitterSource);
    proportion_ = percent / 100.0f;
    Resize();
}

void cSplitter::setPosition(int p) {
    if (p == position_) return;
    position_ = p;
    ClampPosition();
    // Must come before Resize(), which with keepProportion_ recomputes the position from the share
    // and would otherwise undo the move.
    UpdateProportion();
    Resize();
}

void cSplitter::setSplitterSize(int s) {
    if (s == splitterSize_) return;
    if (s < 0) vb::raise(380, kSplitterSource);
    splitterSize_ = s;
    Resize();
}

int cSplitter::MinimumSize(int panel) const {
    if (panel != 1 && panel != 2) vb::raise(9, kSplitterSource);
    return minSize_[panel - 1];
}
void cSplitter::setMinimumSize(int panel, int v) {
    if (panel != 1 && panel != 2) vb::raise(9, kSplitterSource);
    if (minSize_[panel - 1] == v) return;
    minSize_[panel - 1] = v;
    Resize();
}
int cSplitter::MaximumSize(int panel) const {
    if (panel != 1 && panel != 2) vb::raise(9, kSplitterSource);
    return maxSize_[panel - 1];
}
void cSplitter::setMaximumSize(int panel, int v) {
    if (panel != 1 && panel != 2) vb::raise(9, kSplitterSource);
    maxSize_[panel - 1] = v;
}

int cSplitter::extent() const {
    if (!container_) return 0;
    return orientation_ == 2 ? container_->width() : container_->height();
}

// Later tests win: minimums over maximums, and the first pane over the second. With minimums of 8,
// a bar of 4 and an extent of 10, the second pane pulls the position to -2, then the first sets it
// to 8.
void cSplitter::ClampPosition() {
    if (!container_) return;
    const int e = extent();
    const int s = splitterSize_;
    if (maxSize_[1] > 0 && e - position_ - s > maxSize_[1]) position_ = e - maxSize_[1] - s;
    if (maxSize_[0] > 0 && position_ > maxSize_[0]) position_ = maxSize_[0];
    if (minSize_[1] > 0 && e - position_ - s < minSize_[1]) position_ = e - minSize_[1] - s;
    if (minSize_[0] > 0 && position_ < minSize_[0]) position_ = minSize_[0];
}

void cSplitter::UpdateProportion() {
    const int e = extent();
    if (e > 0) proportion_ = float(position_) / float(e);  // an empty container keeps the old value
}

void cSplitter::LayoutPanes() {
    if (!IsBound()) return;
    const int w = container_->width(), h = container_->height();
    const int p = position_, b = position_ + splitterSize_;
    auto move = [](QWidget* pane, int x, int y, int cw, int ch) {
        if (cw < 0 || ch < 0) return;  // a move that cannot be made is skipped
        pane->setGeometry(x, y, cw, ch);
    };
    if (orientation_ == 2) {
        move(first_, 0, 0, p, h);
        move(second_, b, 0, w - b, h);
    } else {
        move(first_, 0, 0, w, p);
        move(second_, 0, b, w, h - b);
    }
}

void cSplitter::Resize() {
    if (!IsBound()) return;
    if (keepProportion_) {
        // Halves round to the even number: 0.5 of 301 gives 150. The clamped result is not written
        // back to proportion_, so a container that shrinks and grows again gets its old share
        // back.
        position_ = int(std::nearbyint(double(proportion_) * extent()));
        ClampPosition();
    }
    LayoutPanes();
}

void cSplitter::Bind(QWidget* first, QWidget* second) {
    if (!container_ && first) container_ = first->parentWidget();
    first_ = first;
    second_ = second;
    if (container_) {
        if (first && first->parentWidget() != container_) first->setParent(container_);
        if (second && second->parentWidget() != container_) second->setParent(container_);
        // Qt hides a widget when its parent changes, so the panes are shown again.
        if (first) first->show();
        if (second) second->show();
    }
    Resize();
}

// Works from the distance moved since the press, so the bar keeps its offset under the pointer:
// pressed at 130 with the bar at 128, a move to 150 gives 148.
int cSplitter::dragPosition(float X, float Y) const {
    const float d = orientation_ == 2 ? X - pressX_ : Y - pressY_;
    return pressPosition_ + int(std::lround(d));
}

QRect cSplitter::OutlineRect() const {
    if (!outline_ || !outlineShown_) return {};
    return outline_->geometry();
}

void cSplitter::showOutline() {
    if (!container_) return;
    if (!outline_) outline_ = new QRubberBand(QRubberBand::Line, container_);
    const QRect r = orientation_ == 2 ? QRect(position_, 0, splitterSize_, container_->height())
                                      : QRect(0, position_, container_->width(), splitterSize_);
    outline_->setGeometry(r);
    outline_->show();
    outlineShown_ = true;
}

void cSplitter::MouseDown(int Button, int, float X, float Y) {
    if (Button != 1) return;
    bool cancel = false;
    // The handler runs before any drag state changes, so a cancel leaves nothing to undo.
    if (DragStarting) DragStarting(X, Y, cancel);
    if (cancel) return;
    dragging_ = true;
    pressX_ = X;
    pressY_ = Y;
    pressPosition_ = position_;
    // The grab keeps mouse events coming when the pointer leaves the container; MouseUp() releases
    // it.
    if (container_) container_->grabMouse();
    if (!fullDrag_) showOutline();
}

void cSplitter::MouseMove(int, int, float X, float Y) {
    if (!IsBound()) return;
    container_->setCursor(orientation_ == 2 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    if (!dragging_) return;
    position_ = dragPosition(X, Y);
    ClampPosition();
    // Without full drag only the outline follows the pointer, and the panes keep their size until
    // MouseUp().
    if (fullDrag_)
        LayoutPanes();
    else
        showOutline();
}

void cSplitter::MouseUp(int, int, float X, float Y) {
    if (!IsBound() || !dragging_) return;
    container_->releaseMouse();
    if (outline_) outline_->hide();
    outlineShown_ = false;
    position_ = dragPosition(X, Y);
    ClampPosition();
    LayoutPanes();
    // Follows the clamp so that the stored share matches the position the limits allowed.
    UpdateProportion();
    dragging_ = false;
}
