/*
 * Every property setter stores its value and calls Draw(), which only queues a repaint of
 * TargetRect() on the host. The painting happens later, when the host's paint handler calls
 * Paint(), which hands the same rectangle to DrawToDC(). There the pass is either themed, drawn by
 * the widget style, or classic, built from background, text, bar and border in that order. Both
 * take the filled share from Fraction(), while Percent() is a separate calculation for callers
 * that may raise an error. Without a host, Draw() does nothing, so properties can be set
 * beforehand.
 */
#include "uikit/cProgressBar.h"

#include <qdrawutil.h>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QWidget>
#include <cmath>

#include "platform/vb/VbError.h"
#include "uikit/VbColor.h"
#include "uikit/cNoStatusBar.h"

namespace {
// In a segmented bar each filled chunk is followed by a gap, both in pixels, so the pattern
// repeats every 10.
constexpr int kChunk = 8;
constexpr int kSpace = 2;

// The arguments arrive widened to 64 bits, so the subtraction itself cannot overflow. A result
// outside the 32-bit range raises error 6: Max 2000000000 with Min -2000000000 gives 4000000000
// and fails.
int64_t checkedSpan(int64_t a, int64_t b) {
    const int64_t d = a - b;
    if (d > INT32_MAX || d < INT32_MIN) vb::raise(6);
    return d;
}

Qt::Alignment alignmentOf(int x, int y) {
    Qt::Alignment a = x == 1 ? Qt::AlignHCenter : x == 2 ? Qt::AlignRight : Qt::AlignLeft;
    a |= y == 1 ? Qt::AlignVCenter : y == 2 ? Qt::AlignBottom : Qt::AlignTop;
    return a;
}
}  // namespace

cProgressBar::cProgressBar() : font_(QStringLiteral("Tahoma"), 8) {}

void cProgressBar::setSegments(bool on) {
    segments_ = on;
    Draw();
}
void cProgressBar::setXpStyle(bool on) {
    xpStyle_ = on;
    Draw();
}
void cProgressBar::setText(const QString& s) {
    text_ = s;
    Draw();
}
void cProgressBar::setTextAlignX(int a) {
    alignX_ = a;
    Draw();
}
void cProgressBar::setTextAlignY(int a) {
    alignY_ = a;
    Draw();
}
void cProgressBar::setShowText(bool on) {
    showText_ = on;
    Draw();
}
void cProgressBar::setMin(int32_t v) {
    min_ = v;
    Draw();
}
void cProgressBar::setMax(int32_t v) {
    max_ = v;
    Draw();
}
void cProgressBar::setBorderStyle(int s) {
    borderStyle_ = s;
    Draw();
}
void cProgressBar::setAppearance(int a) {
    appearance_ = a;
    Draw();
}
void cProgressBar::setBackColor(int32_t c) {
    backColor_ = c;
    Draw();
}
void cProgressBar::setForeColor(int32_t c) {
    foreColor_ = c;
    Draw();
}
void cProgressBar::setBarColor(int32_t c) {
    barColor_ = c;
    Draw();
}
void cProgressBar::setBarForeColor(int32_t c) {
    barForeColor_ = c;
    Draw();
}
void cProgressBar::setFont(const QFont& f) {
    font_ = f;
    Draw();
}
void cProgressBar::setPicture(const QPixmap& pic) {
    backPicture_ = pic;
    Draw();
}
void cProgressBar::setBarPicture(const QPixmap& pic) {
    barPicture_ = pic;
    Draw();
}
void cProgressBar::setBackPictureMode(int mode) {
    backPictureMode_ = mode;
    Draw();
}
void cProgressBar::setBarPictureMode(int mode) {
    barPictureMode_ = mode;
    Draw();
}
void cProgressBar::paintPicture(QPainter& p, const QRect& area, const QPixmap& pic, int mode) {
    if (pic.isNull() || area.isEmpty()) return;
    if (mode == 1)
        p.drawTiledPixmap(area, pic, QPoint(0, 0));
    else
        p.drawPixmap(area, pic, pic.rect());
}
void cProgressBar::setDrawObject(QWidget* host) {
    host_ = host;
    Draw();
}

// Stores the binding without a repaint. The status bar is not owned and must stay alive while
// bound, since TargetRect() and setValue() call into it.
void cProgressBar::StatusPanel(cNoStatusBar* bar, const QString& panelKey) {
    sbar_ = bar;
    panelKey_ = panelKey;
}

double cProgressBar::Percent() const {
    // Equal limits leave before the division. Reversed limits still work here: Min 100, Max 0 and
    // Value 25 give -75 / -100, so 75, where Fraction() returns 1.
    if (max_ == min_) return 0.0;
    const int64_t span = checkedSpan(max_, min_);
    const int64_t done = checkedSpan(value_, min_);
    double f = double(done) / double(span);
    f = std::clamp(f, 0.0, 1.0);
    return f * 100.0;
}

double cProgressBar::Fraction() const {
    // Painting never raises: the differences are taken in 64 bits.
    const int64_t span = int64_t(max_) - int64_t(min_);
    const int64_t done = int64_t(value_) - int64_t(min_);
    double f = double(span) >= 0.00001 ? double(done) / double(span) : 1.0;
    return std::clamp(f, 0.0, 1.0);
}

void cProgressBar::setValue(int32_t v) {
    value_ = v;
    Draw();
    if ((v >= max_ || v <= min_) && sbar_ && sbar_->Host()) sbar_->Draw();
}

void cProgressBar::Draw() {
    if (!host_) return;
    ++drawCount_;
    // update() only schedules painting, and Qt merges several requests into one paint event, so
    // drawCount_ counts requests rather than paints.
    host_->update(TargetRect());
}

QRect cProgressBar::TargetRect() const {
    if (!host_) return {};
    // A key that the status bar does not know falls through to the host's whole area.
    if (sbar_ && sbar_->PanelExists(panelKey_)) {
        const auto r = sbar_->PanelRect(panelKey_);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return host_->rect();
}

void cProgressBar::Paint(QPainter& p) {
    const QRect r = TargetRect();
    // QRect::right() is left + width - 1, so the exclusive edges are computed: left 10 and width
    // 100 pass 110.
    DrawToDC(p, r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QRect cProgressBar::BarRect(const QRect& t) const {
    // Win32-style edges: right and bottom exclusive.
    const int tl = t.left(), tt = t.top(), tr = t.left() + t.width(), tb = t.top() + t.height();
    int pl = tl, pt = tt, pr = tr, pb = tb;
    const double f = Fraction();
    // A square counts as vertical. DrawToDC() makes the same test before shrinking for the border,
    // and the two agree because the border takes the same amount off both sides.
    const bool horizontal = t.height() < t.width();
    const int unit = kChunk + kSpace;
    if (horizontal) {
        pr = int(std::nearbyint(f * double(tr - tl) + tl));
        if (segments_) {
            // Cuts the bar back to whole chunk-and-gap units. At 0.37 of a 200 pixel width
            // starting at 0, the edge is 74, the remainder 4, and the bar ends at 70.
            pr -= (pr - pl) % unit;
            if (pr < tl) pr = tl;
        }
    } else {
        // The bar grows upwards, so the top edge moves. At 0.37 of a height of 200 starting at 0
        // the top is 126; with segments, -74 % 10 is -4 and the top drops to 130, leaving 70
        // pixels.
        pt = int(std::nearbyint((1.0 - f) * double(tb - tt) + tt));
        if (segments_) {
            pt -= (pt - pb) % unit;  // remainder takes the sign of the dividend
            if (pt > tb) pt = tb;
        }
    }
    return QRect(pl, pt, pr - pl, pb - pt);
}

void cProgressBar::paintBorder(QPainter& p, const QRect& b) const {
    if (borderStyle_ <= 0) return;
    const bool raised = borderStyle_ == 2;
    const QPalette pal = host_ ? host_->palette() : QPalette();
    switch (appearance_) {
        case 0:
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            // A one-pixel pen draws an outline one pixel wider and higher than the rectangle
            // given, hence the reduction.
            p.drawRect(b.adjusted(0, 0, -1, -1));
            break;
        case 2:
            qDrawShadePanel(&p, b, pal, !raised, 2);
            break;
        default:
            qDrawShadePanel(&p, b, pal, !raised, 1);
            break;
    }
}

void cProgressBar::DrawToDC(QPainter& p, int lLeft, int lTop, int lRight, int lBottom) {
    // Swapped edges are put in order here, so the corners may come in either order.
    QRect t(std::min(lLeft, lRight), std::min(lTop, lBottom), std::abs(lRight - lLeft),
            std::abs(lBottom - lTop));
    if (t.isEmpty()) return;
    const QPalette pal = host_ ? host_->palette() : QPalette();
    p.save();
    const bool horizontal = t.height() < t.width();
    // A background picture makes the pass classic.
    const bool themed = xpStyle_ && host_ && host_->style() && backPicture_.isNull();
    if (themed) {
        // The style's own progress bar, text included; a rectangle higher than wide gets the
        // style's vertical bar.
        QStyleOptionProgressBar opt;
        opt.initFrom(host_);
        opt.rect = t;
        opt.minimum = 0;
        // The style gets the fraction on a fixed scale, 0.37 becoming 370, so the real limits
        // never reach it.
        opt.maximum = 1000;
        opt.progress = int(std::lround(Fraction() * 1000));
        opt.textVisible = showText_ && !text_.isEmpty();
        opt.text = text_;
        opt.textAlignment = alignmentOf(alignX_, alignY_);
        if (horizontal)
            opt.state |= QStyle::State_Horizontal;
        else
            opt.state &= ~QStyle::State_Horizontal;
        p.setFont(font_);
        QStyle* style = host_->style();
        // CE_ProgressBar draws groove, contents and label together. With a bar picture, groove and
        // label are drawn separately so that the picture lies between them in place of the
        // contents.
        if (barPicture_.isNull()) {
            style->drawControl(QStyle::CE_ProgressBar, &opt, &p, host_);
        } else {
            // The bar picture covers the whole rectangle over the themed background.
            style->drawControl(QStyle::CE_ProgressBarGroove, &opt, &p, host_);
            paintPicture(p, t, barPicture_, barPictureMode_);
            if (opt.textVisible) style->drawControl(QStyle::CE_ProgressBarLabel, &opt, &p, host_);
        }
        p.restore();
        return;
    }
    const auto back = uikit::resolveColor(backColor_, pal);
    if (!backPicture_.isNull())
        paintPicture(p, t, backPicture_, backPictureMode_);
    else if (back)
        p.fillRect(t, *back);
    // The outer rectangle is kept because t shrinks below. Pictures are laid out over it, so tiles
    // of the bar picture line up with those of the background, while text and bar stay inside the
    // border.
    const QRect whole = t;
    const QRect border = t;
    if (borderStyle_ > 0) {
        const int d = appearance_ == 2 ? 2 : 1;
        t.adjust(d, d, -d, -d);
    }
    const bool withText = !text_.isEmpty() && showText_;
    const QString shown = QLatin1Char(' ') + text_ + QLatin1Char(' ');
    const int flags = int(alignmentOf(alignX_, alignY_) | Qt::TextSingleLine);
    p.setFont(font_);
    // The text is drawn twice at the same place: here in foreColor_, and after the bar in
    // barForeColor_ under the bar's clip. A letter crossed by the bar's edge therefore changes
    // colour exactly there.
    if (withText) {
        if (auto c = uikit::resolveColor(foreColor_, pal)) p.setPen(*c);
        p.drawText(t, flags, shown);
    }
    const QRect bar = BarRect(t);
    p.setClipRect(bar);
    if (!barPicture_.isNull())
        paintPicture(p, whole, barPicture_, barPictureMode_);  // the clip keeps it on the bar
    else if (auto c = uikit::resolveColor(barColor_, pal))
        p.fillRect(bar, *c);
    if (segments_ && back) {
        const int unit = kChunk + kSpace;
        if (horizontal) {
            // Gaps are painted over the bar in the background colour. A bar from 0 to 70 gets them
            // at 8, 18 and so on up to 68.
            for (int x = bar.left() + kChunk; x <= bar.left() + bar.width(); x += unit)
                p.fillRect(QRect(x, t.top(), kSpace, t.height()), *back);
        } else {
            for (int y = bar.top() + bar.height(); y >= bar.top() + kChunk; y -= unit)
                p.fillRect(QRect(t.left(), y, t.width(), kSpace), *back);
        }
    }
    if (withText) {
        if (auto c = uikit::resolveColor(barForeColor_, pal)) p.setPen(*c);
        p.drawText(t, flags, shown);
    }
    // The border lies outside the bar, so the clip must go first.
    p.setClipping(false);
    paintBorder(p, border);
    p.restore();
}
