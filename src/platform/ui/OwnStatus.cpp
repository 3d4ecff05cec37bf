/*
 * Runs a status label and a progress bar for one window. The label's text goes through setText,
 * which also decides whether a tooltip is needed. The bar is in no layout: startProgress lays it
 * over the button row by hand, and the event filter repeats that when the window or the row button
 * moves or changes size. The same filter renews the tooltip when the label is resized.
 */
#include "platform/ui/OwnStatus.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace ui {

OwnStatus::OwnStatus(QWidget* window, QWidget* rowButton)
    : QObject(window), window_(window), row_(rowButton) {
    line_ = new QLabel(window);
    line_->setObjectName(QStringLiteral("staBar"));
    line_->setFrameShape(QFrame::StyledPanel);
    line_->setFrameShadow(QFrame::Sunken);
    line_->setTextFormat(Qt::PlainText);
    line_->setMinimumWidth(1);
    // The ignored width policy keeps a long text from widening the window.
    line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bar_ = new QProgressBar(window);
    bar_->setObjectName(QStringLiteral("pBar1"));
    bar_->setTextVisible(false);
    bar_->setAutoFillBackground(true);
    bar_->hide();
    window->installEventFilter(this);
    line_->installEventFilter(this);
    if (row_) row_->installEventFilter(this);
}

void OwnStatus::setText(const QString& text) {
    line_->setText(text);
    refreshTip();
}

void OwnStatus::refreshTip() {
    // The room QLabel gives its text: inside the frame, less the margins and the indent
    // (half an "x" beside a frame when none is set).
    const QFontMetrics fm = line_->fontMetrics();
    // Example: with an "x" 7 pixels wide the indent is 3, so contents of 200 pixels without margin
    // leave 197, and a text 198 wide gets the tooltip.
    const int indent = line_->indent() >= 0      ? line_->indent()
                       : line_->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2
                                                 : 0;
    const int room = line_->contentsRect().width() - 2 * line_->margin() - indent;
    const QString text = line_->text();
    line_->setToolTip(fm.horizontalAdvance(text) > room ? text : QString());
}
QString OwnStatus::text() const { return line_->text(); }

void OwnStatus::startProgress(int32_t pLen) {
    // A negative length becomes 0, and the range 0 to 0 makes Qt show a busy indicator instead of
    // a share done.
    bar_->setRange(0, std::max<int32_t>(pLen, 0));
    bar_->setValue(0);
    // Placed here because the filter skips a hidden bar, so its geometry may be out of date.
    place();
    bar_->show();
    bar_->raise();
}

void OwnStatus::setProgress(int32_t value) {
    // QProgressBar ignores values outside its range, so they are clamped: with a length of 10, a
    // value of 12 shows as 10.
    bar_->setValue(std::clamp<int32_t>(value, bar_->minimum(), bar_->maximum()));
}

void OwnStatus::stopProgress() { bar_->hide(); }

// isHidden looks at the bar's own state, so a started bar counts as shown even while its window is
// not visible.
bool OwnStatus::progressShown() const { return !bar_->isHidden(); }

void OwnStatus::place() {
    if (!row_) return;
    // The button may sit inside nested widgets, hence the mapping; window_ must be one of its
    // ancestors.
    const QRect r(row_->mapTo(window_, QPoint(0, 0)), row_->size());
    // The window's inner width: inside its own margins and those of its layout.
    QMargins m = window_->contentsMargins();
    if (window_->layout()) m += window_->layout()->contentsMargins();
    // A window 400 wide with margins of 9 on both sides gives left 9 and width 382.
    const int left = m.left(), width = window_->width() - m.left() - m.right();
    bar_->setGeometry(left, r.top(), std::max(width, 1), std::max(r.height(), 1));
}

bool OwnStatus::eventFilter(QObject* o, QEvent* e) {
    if (o == line_ && e->type() == QEvent::Resize) refreshTip();
    if ((o == window_ || o == row_) && (e->type() == QEvent::Resize || e->type() == QEvent::Move) &&
        !bar_->isHidden())
        place();
    return QObject::eventFilter(o, e);
}

}  // namespace ui
