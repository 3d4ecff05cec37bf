#include "uikit/cStatusHost.h"

#include <QPainter>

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
