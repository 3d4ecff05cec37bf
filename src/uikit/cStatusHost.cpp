#include "uikit/cStatusHost.h"

#include <QHelpEvent>
#include <QPainter>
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

void cStatusHost::resizeEvent(QResizeEvent*) { bar_.Draw(); }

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
