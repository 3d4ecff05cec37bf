/*
 * Paints the status line and floats a timed note above it. The note's label and timer are made on
 * the first ShowNotice and then reused; placeNotice sets the label's geometry and runs from
 * ShowNotice, from this widget's resize and from the parent's resize seen in eventFilter. Tooltip
 * requests are answered with the bar's cut text.
 */
#include "uikit/cStatusHost.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

cStatusHost::cStatusHost(QWidget* parent) : QWidget(parent) {
    bar_.Create(this);
    progress_.setDrawObject(this);
    setMinimumHeight(bar_.HeightPixels());
}

void cStatusHost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    bar_.Paint(p);
    if (ProgressVisible()) progress_.Paint(p);
}

void cStatusHost::resizeEvent(QResizeEvent*) {
    bar_.Draw();
    placeNotice();
}

void cStatusHost::ShowNotice(const QString& text) {
    // Label, timer and event filter are set up together, once, so a non-null notice_ also means
    // that noticeTimer_ exists; EndNotice relies on this.
    if (!notice_) {
        // Over the window's content just above the line (inside the line's own widget when it
        // stands alone).
        QWidget* over = parentWidget() ? parentWidget() : this;
        notice_ = new QLabel(over);
        notice_->setObjectName(QStringLiteral("lblNotice"));
        notice_->setTextFormat(Qt::PlainText);
        notice_->setWordWrap(true);
        notice_->setFrameShape(QFrame::Box);
        notice_->setMargin(4);
        notice_->setFont(bar_.Font());
        notice_->setForegroundRole(QPalette::ToolTipText);
        notice_->setBackgroundRole(QPalette::ToolTipBase);
        notice_->setAutoFillBackground(true);
        notice_->hide();
        noticeTimer_ = new QTimer(this);
        noticeTimer_->setSingleShot(true);
        connect(noticeTimer_, &QTimer::timeout, this, &cStatusHost::EndNotice);
        if (parentWidget()) parentWidget()->installEventFilter(this);
    }
    // The text must be in the label before placeNotice, since the wrapped height is computed from
    // it.
    notice_->setText(text);
    placeNotice();
    notice_->show();
    notice_->raise();
    noticeTimer_->start(noticeMs_);
}

void cStatusHost::EndNotice() {
    if (!notice_) return;
    noticeTimer_->stop();
    notice_->hide();
}

void cStatusHost::placeNotice() {
    if (!notice_) return;
    const int w = std::max(width(), 1);
    const int h = notice_->heightForWidth(w);
    if (notice_->parentWidget() == this) {
        notice_->setGeometry(0, 0, w, std::min(h, height()));
        return;
    }
    // With the line at y 580 and a note 40 high, the note's top is 540; a note taller than the
    // space above starts at 0.
    notice_->setGeometry(x(), std::max(y() - h, 0), w, h);
}

bool cStatusHost::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) placeNotice();
    return QWidget::eventFilter(o, e);
}

bool cStatusHost::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    auto* help = static_cast<QHelpEvent*>(e);
    const QString whole = bar_.CutTextAt(help->pos());
    if (whole.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), whole, this);
    return true;
}
