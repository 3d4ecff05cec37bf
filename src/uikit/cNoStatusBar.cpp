/*
 * Keeps a row of panels, works out their positions inside a host widget and paints them with a
 * given painter. Create has to supply the host first, because layout and drawing raise error 91
 * without one. Setters store a value and mostly end in Draw, which lays the panels out and only
 * requests an update of the host; the pixels come from Paint. Panels are addressed by a 1-based
 * number or a key, both resolved by lookup, and layout relies on the ideal widths that
 * MeasureIdealWidth stored earlier.
 */
#include "uikit/cNoStatusBar.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/vb/VbError.h"

namespace {
const QString kStatusBarSource = QStringLiteral("QuarnelbyCenter.vbalStatusBar");
const QString kCreateSource = QStringLiteral("QuarnelbyCenter.cNoStatusBar");
constexpr int kTwipsPerPixel = 15;

// A number, or text that reads as one, addresses a panel by index.
bool numericKey(const QVariant& v, double* out) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            *out = v.toDouble();
            return true;
        // Neither value can name a panel, since lookup accepts only numbers above 0.
        case QMetaType::Bool:
            *out = v.toBool() ? -1.0 : 0.0;  // True is -1
            return true;
        default:
            break;
    }
    // Everything else is tried as text: " 3 " gives 3 and "&H1F" gives 31. When this succeeds
    // lookup does not search the keys, so a panel whose key reads as a number cannot be found by
    // that key.
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const long long h = s.mid(2).toLongLong(&ok, 16);
        if (ok) *out = double(h);
        return ok;
    }
    const double d = s.toDouble(&ok);
    if (ok) *out = d;
    return ok;
}
}  // namespace

cNoStatusBar::cNoStatusBar() = default;
cNoStatusBar::~cNoStatusBar() = default;

// Methods that change state and then call Draw reach this check late, so before Create the new
// value is stored and the error still raised.
void cNoStatusBar::needHost() const {
    if (!host_) vb::raise(91, kCreateSource);
}

void cNoStatusBar::raiseIndex(const QVariant& vKey) const {
    throw vb::Error(kErrInvalidPanel, kStatusBarSource,
                    QStringLiteral("Invalid Panel Index: ") + vKey.toString());
}

// Returns a 0-based position, or -1 with ok false; it does not throw, which lets PanelExists share
// it with PanelIndex.
int cNoStatusBar::lookup(const QVariant& vKey, bool* ok) const {
    *ok = false;
    double d = 0;
    if (numericKey(vKey, &d)) {
        // Inside the count as given, then rounded as a Long (halves to even); a fraction
        // that rounds to 0 names no panel either.
        const double r = std::nearbyint(d);
        // With 3 panels, 2.5 rounds to 2 and gives position 1, 0.5 rounds to 0 and is refused, and
        // 3.2 is refused because it is above the count before rounding.
        if (d > 0 && d <= double(panels_.size()) && r >= 1) {
            *ok = true;
            return int(r) - 1;
        }
        return -1;
    }
    // Keys are compared with case, and of two equal keys the first panel wins.
    const QString key = vKey.toString();
    for (size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i].key == key) {
            *ok = true;
            return int(i);
        }
    return -1;
}

// Gives the 1-based number and throws for an unknown key, so callers subtract 1 before indexing
// panels_.
int cNoStatusBar::PanelIndex(const QVariant& vKey) const {
    bool ok = false;
    const int i = lookup(vKey, &ok);
    if (!ok) raiseIndex(vKey);
    return i + 1;
}

bool cNoStatusBar::PanelExists(const QVariant& vKey) const {
    bool ok = false;
    lookup(vKey, &ok);
    return ok;
}

void cNoStatusBar::setSimpleMode(bool on) {
    simple_ = on;
    Draw();
}

void cNoStatusBar::setSimpleText(const QString& text) {
    simpleText_ = text;
    // In panel mode the text is only stored; it appears when setSimpleMode turns simple mode on.
    if (simple_) Draw();
}

void cNoStatusBar::setAllowXPStyles(bool on) {
    if (on && !themesSupported_)
        throw vb::Error(kErrNoXPStyles, kStatusBarSource,
                        QStringLiteral("XP Styles not supported on this Windows installation."));
    themesAllowed_ = on;
}

void cNoStatusBar::setSizeGrip(bool on) {
    sizeGrip_ = on;
    Draw();
}

// Limit, host and the panel to insert before are all checked before anything is changed, so a
// failed check leaves the panels as they were. An invalid or null vKeyBefore appends.
void cNoStatusBar::AddPanel(int eStyle, const QString& sText, int iImgIndex, int lMinWidth, bool bSpring,
                            bool bFitContents, int lItemData, const QString& sKey,
                            const QVariant& vKeyBefore) {
    if (int(panels_.size()) >= kMaxPanels)
        throw vb::Error(kErrTooManyPanels, kStatusBarSource, QStringLiteral("Too many panels."));
    needHost();
    size_t pos = panels_.size();
    if (vKeyBefore.isValid() && !vKeyBefore.isNull()) pos = size_t(PanelIndex(vKeyBefore) - 1);
    Panel p;
    p.fit = bFitContents;
    p.spring = bSpring;
    p.style = eStyle;
    p.imageIndex = iImgIndex;
    p.minWidth = lMinWidth;
    p.itemData = lItemData;
    p.key = sKey;
    p.text = sText;
    // At most one panel springs, so a new springing panel takes the role from the others.
    if (bSpring)
        for (auto& o : panels_) o.spring = false;
    panels_.insert(panels_.begin() + std::ptrdiff_t(pos), std::move(p));
    // Must come before the layout, which reads idealWidth for fitted panels.
    MeasureIdealWidth(int(pos), -1);
    LayoutPanels();
    const QVariant idx(int(pos) + 1);
    setPanelText(idx, sText);
    // Turns the image index into an icon. The layout above ran without it, so the Draw calls that
    // follow make room for the icon.
    setPanelIcon(idx, iImgIndex);
    Draw();
}

void cNoStatusBar::RemovePanel(const QVariant& vKey) {
    const int i = PanelIndex(vKey) - 1;
    panels_.erase(panels_.begin() + i);
    Draw();
}

void cNoStatusBar::SetLeftTopOffsets(int lLeft, int lTop) {
    leftOffset_ = lLeft;
    topOffset_ = lTop;
}

// Panels keep the icons they already have; the new list is used by the next setPanelIcon. The icon
// size applies to all panels from the next layout on.
void cNoStatusBar::setImageList(const QList<QIcon>& images, int iconSize) {
    images_ = images;
    iconSize_ = iconSize;
}

// A null host also drops the earlier one before the error is thrown, so the bar is then without a
// host.
void cNoStatusBar::Create(QWidget* host) {
    if (!host) {
        host_ = nullptr;
        throw vb::Error(9, kCreateSource, QStringLiteral("Invalid object passed to Create."));
    }
    host_ = host;
    measureHeight();
}

void cNoStatusBar::measureHeight() {
    const QFontMetrics fm(host_->font());
    // Text height plus 10 pixels: a text 15 pixels high gives 25, which Height() reports as 25 *
    // 15 = 375 twips. Measured again only by Create and setFont.
    heightPx_ = fm.boundingRect(QStringLiteral("Xy")).height() + 10;
}

QFont cNoStatusBar::Font() const {
    needHost();
    return host_->font();
}

void cNoStatusBar::setFont(const QFont& font) {
    needHost();
    host_->setFont(font);
    measureHeight();
}

int cNoStatusBar::Height() const { return heightPx_ * kTwipsPerPixel; }

void cNoStatusBar::GetPanelRect(const QVariant& vKey, int& left, int& top, int& right, int& bottom) const {
    const Rect r = PanelRect(vKey);
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
}

cNoStatusBar::Rect cNoStatusBar::PanelRect(const QVariant& vKey) const { return at(vKey).rect; }

QString cNoStatusBar::PanelKey(int lIndex) const {
    if (lIndex < 1 || lIndex > PanelCount()) raiseIndex(lIndex);
    return panels_[size_t(lIndex - 1)].key;
}

// Accepts a number only, not a key, and does not check whether another panel has the same key.
void cNoStatusBar::setPanelKey(int lIndex, const QVariant& vKey) {
    if (lIndex < 1 || lIndex > PanelCount()) raiseIndex(lIndex);
    panels_[size_t(lIndex - 1)].key = vKey.toString();
}

QString cNoStatusBar::PanelText(const QVariant& vKey) const { return at(vKey).text; }

// Does not measure again, so a fitted panel keeps its stored ideal width when its text changes.
void cNoStatusBar::setPanelText(const QVariant& vKey, const QString& sText) {
    at(vKey).text = sText;
    Draw();
}

bool cNoStatusBar::PanelSpring(const QVariant& vKey) const { return at(vKey).spring; }

void cNoStatusBar::setPanelSpring(const QVariant& vKey, bool bState) {
    const int i = PanelIndex(vKey) - 1;
    // An unchanged state returns before the loop below and costs no layout.
    if (panels_[size_t(i)].spring == bState) return;
    for (auto& p : panels_) p.spring = false;
    panels_[size_t(i)].spring = bState;
    // The panel is measured again before the layout, so its ideal width matches its present text.
    MeasureIdealWidth(i, -1);
    LayoutPanels();
}

bool cNoStatusBar::PanelFitToContents(const QVariant& vKey) const { return at(vKey).fit; }

void cNoStatusBar::setPanelFitToContents(const QVariant& vKey, bool bState) {
    const int i = PanelIndex(vKey) - 1;
    if (panels_[size_t(i)].fit == bState) return;
    panels_[size_t(i)].fit = bState;
    MeasureIdealWidth(i, -1);
    LayoutPanels();
}

int cNoStatusBar::PanelIcon(const QVariant& vKey) const { return at(vKey).imageIndex; }
QIcon cNoStatusBar::PanelhIcon(const QVariant& vKey) const { return at(vKey).icon; }

void cNoStatusBar::setPanelIcon(const QVariant& vKey, int iImgIndex) {
    Panel& p = at(vKey);
    p.icon = QIcon();
    p.imageIndex = iImgIndex;
    // An index outside the list leaves the icon null, which removes the picture and the width
    // reserved for it; imageIndex still keeps the number given.
    if (iImgIndex >= 0 && iImgIndex < images_.size()) p.icon = images_[iImgIndex];
    Draw();
}

// Sets the icon directly and leaves imageIndex as it was, so PanelIcon may report a number
// unrelated to this icon.
void cNoStatusBar::setPanelhIcon(const QVariant& vKey, const QIcon& icon) {
    at(vKey).icon = icon;
    Draw();
}

int cNoStatusBar::PanelStyle(const QVariant& vKey) const { return at(vKey).style; }

void cNoStatusBar::setPanelStyle(const QVariant& vKey, int eStyle) {
    at(vKey).style = eStyle;
    Draw();
}

int cNoStatusBar::PanelMinWidth(const QVariant& vKey) const { return at(vKey).minWidth; }
int cNoStatusBar::PanelIdealWidth(const QVariant& vKey) const { return at(vKey).idealWidth; }
int cNoStatusBar::PanelWidth(const QVariant& vKey) const { return at(vKey).width; }

// Counts in the layout only for a fitted panel, and the next MeasureIdealWidth of this panel
// overwrites it.
void cNoStatusBar::setPanelIdealWidth(const QVariant& vKey, int lWidth) {
    at(vKey).idealWidth = lWidth;
    LayoutPanels();
}

// Takes 0-based positions, both ends included. A last below first, such as the -1 callers pass,
// means the one panel at first; a last beyond the end is cut off.
void cNoStatusBar::MeasureIdealWidth(int first, int last) {
    if (panels_.empty()) return;
    needHost();
    if (last < first) last = first;
    const QFontMetrics fm(host_->font());
    for (int i = first; i <= last && i < PanelCount(); ++i) {
        Panel& p = panels_[size_t(i)];
        const int w =
            p.text.isEmpty() ? 0 : fm.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, p.text).width();
        // A text 50 pixels wide needs 62; with a minimum width of 80 the result is 80. An empty
        // text gives 12 or the minimum, whichever is larger.
        p.idealWidth = std::max(w + 12, p.minWidth);
    }
}

void cNoStatusBar::LayoutPanels() {
    if (panels_.empty()) return;
    needHost();
    const int n = PanelCount();
    const QRect client = host_->rect();
    const int rLeft = client.left() + leftOffset_;
    const int rTop = client.top() + topOffset_;
    // One past the last pixel: QRect::right() would be left + width - 1, so it is not used here.
    const int rRight = client.left() + client.width();
    const int rBottom = client.top() + client.height();

    // The width a panel asks for before any stretching. The last panel also gets half the bar's
    // height, so a height of 20 adds 10.
    auto widthRule = [&](int i) {
        const Panel& p = panels_[size_t(i)];
        int w = p.fit ? p.idealWidth : p.minWidth;
        if (!p.icon.isNull()) w += iconSize_;
        if (i == n - 1) w += (rBottom - rTop) / 2;
        return w;
    };
    // e[i] is the right edge of panel i, counted from 1, with e[0] = 0. Widths of 50, 100 and 70
    // give the edges 50, 150 and 220.
    std::vector<int> e(size_t(n) + 1, 0);
    for (int i = 1; i <= n; ++i) e[size_t(i)] = e[size_t(i - 1)] + widthRule(i - 1);
    int s = 0;
    // s stays 0 when no panel springs; otherwise it is the number of the last one that does.
    for (int i = n; i >= 1; --i)
        if (panels_[size_t(i - 1)].spring) {
            s = i;
            break;
        }
    // Spare room goes to the springing panel, or to the last one if there is none. With edges 50,
    // 150, 220, a width of 300 and panel 2 springing, e[2] becomes 230 and e[3] 230 + 70 = 300. If
    // the panels need more than the width, nothing shrinks and they run past the right side, where
    // Paint cuts them off.
    if (rRight >= e[size_t(n)]) {
        if (s == 0) s = n;
        e[size_t(s)] += rRight - e[size_t(n)];
        for (int i = s + 1; i <= n; ++i) e[size_t(i)] = e[size_t(i - 1)] + widthRule(i - 1);
    }
    for (int i = 1; i <= n; ++i) {
        Panel& p = panels_[size_t(i - 1)];
        p.width = i == 1 ? e[1] : e[size_t(i)] - e[size_t(i - 1)];
        p.rect.left = i == 1 ? rLeft : e[size_t(i - 1)];
        // Each panel but the last ends one pixel before the next begins: edges 50 and 230 give
        // panel 2 the range 50 to 229.
        p.rect.right = i == n ? e[size_t(n)] : e[size_t(i)] - 1;
        p.rect.top = rTop;
        p.rect.bottom = rBottom;
    }
}

// Paints nothing itself. The layout runs at once so that rectangles read after a setter are
// current, while the host repaints later.
void cNoStatusBar::Draw() {
    needHost();
    ++drawCount_;
    LayoutPanels();
    host_->update();
}

void cNoStatusBar::paintPanelText(QPainter& p, const Panel& pn, QRect r, bool themed) const {
    // A TAB centres the text after it, a second TAB right-aligns the rest.
    QStringList parts;
    if (pn.style & kNoTabParsing)
        parts << pn.text;
    else
        parts = pn.text.split(QLatin1Char('\t'));
    // "A\tB\tC" puts A left, B centred and C right, all within the same rectangle. Each part is
    // shortened to the full width by itself, and parts after the third are not drawn.
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    r.adjust(themed ? 2 : 3, 0, -2, 0);
    for (int k = 0; k < parts.size() && k < 3; ++k) {
        QString t = parts[k];
        if (themed && k == parts.size() - 1) t += QLatin1Char(' ');
        const QString shown = p.fontMetrics().elidedText(t, Qt::ElideRight, r.width());
        p.drawText(r, int(aligns[k] | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }
}

// Returns the whole text when it does not fit its panel, and an empty text when it does.
QString cNoStatusBar::cutText(const Panel& pn) const {
    if (pn.text.isEmpty()) return QString();
    const QFontMetrics fm(host_->font());
    const int right = std::min(pn.rect.right, host_->rect().right());
    // The room paintPanelText has: the border, the icon and the text margins off.
    int room = right - pn.rect.left - 2 - 5;
    if (!pn.icon.isNull()) room -= iconSize_ + 4;
    QString whole = pn.text;
    if (!(pn.style & kNoTabParsing)) whole.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return fm.horizontalAdvance(whole) > room ? whole : QString();
}

// Uses the rectangles of the last layout. In simple mode no panels are shown, so there is nothing
// to report.
QString cNoStatusBar::CutTextAt(const QPoint& pos) const {
    if (!host_ || simple_) return QString();
    const int hostRight = host_->rect().right();
    for (const Panel& pn : panels_) {
        // For a panel that starts beyond the host's right side this lies left of the panel, so no
        // point can match it.
        const int right = std::min(pn.rect.right, hostRight);
        if (pos.x() < pn.rect.left || pos.x() > right || pos.y() < pn.rect.top || pos.y() > pn.rect.bottom)
            continue;
        return cutText(pn);
    }
    return QString();
}

QString cNoStatusBar::CutPanelText(const QVariant& vKey) const {
    // The existence test makes an unknown key give an empty text; the lookup by key would throw.
    if (!host_ || simple_ || !PanelExists(vKey)) return QString();
    return cutText(at(vKey));
}

void cNoStatusBar::Paint(QPainter& p) {
    // Unlike Draw, a missing host is no error here.
    if (!host_) return;
    const QRect c = host_->rect();
    const QPalette& pal = host_->palette();
    QStyle* style = host_->style();
    const bool themed = themesAllowed_ && style;
    p.fillRect(c, pal.color(themed ? QPalette::Window : QPalette::Button));
    // Repeated because the host may have been resized since the last Draw.
    LayoutPanels();
    p.setFont(host_->font());
    p.setPen(pal.color(QPalette::WindowText));
    if (!simple_) {
        bool doDefault = true;
        for (int i = 0; i < PanelCount(); ++i) {
            const Panel& pn = panels_[size_t(i)];
            int l = pn.rect.left, t = pn.rect.top, r = pn.rect.right, b = pn.rect.bottom;
            // True for a panel that crosses the right side. It is cut to the last visible pixel,
            // and the loop ends after it because later panels lie outside.
            const bool lastPainted = c.left() + c.width() < r;
            if (lastPainted) r = c.left() + c.width() - 1;
            QRect rc(l, t, r - l, b - t);
            // Border.
            if (!(pn.style & kNoBorders)) {
                if (themed) {
                    QStyleOption opt;
                    opt.initFrom(host_);
                    opt.rect = rc;
                    style->drawPrimitive(QStyle::PE_FrameStatusBarItem, &opt, &p, host_);
                } else {
                    // The third argument is the sunken flag, so a panel looks pressed in unless
                    // kPopOut is set.
                    qDrawShadePanel(&p, rc, pal, !(pn.style & kPopOut), 1);
                }
            }
            if ((pn.style & kOwnerDraw) && OwnerDraw) {
                OwnerDraw(p, l, t, r, b, doDefault);
                // Rebuilt from the values passed to the callback, which the default icon and text
                // below then use.
                rc = QRect(l, t, r - l, b - t);
            }
            if (doDefault) {
                QRect content = rc.adjusted(1, 1, -1, -1);
                if (!pn.icon.isNull()) {
                    const int s = iconSize_;
                    // Centres the icon: with a height of 22 and a 16 pixel icon, unthemed, it
                    // starts 1 + (22 - 16 - 2) / 2 = 3 pixels below the top.
                    const int y = rc.top() + (themed ? 2 : 1) + (rc.height() - s - 2) / 2;
                    pn.icon.paint(&p, QRect(rc.left() + 2, y, s, s));
                    // The text area begins 4 pixels further than the icon size; cutText subtracts
                    // the same amount.
                    content.setLeft(content.left() + s + 4);
                }
                if (!pn.text.isEmpty()) paintPanelText(p, pn, content, themed);
            }
            if (lastPainted) break;
        }
    } else {
        // One left-aligned line across the whole bar; tabs are not split and long text is not
        // shortened with an ellipsis.
        p.drawText(c.adjusted(3, 0, -3, 0), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                   themed ? simpleText_ + QLatin1Char(' ') : simpleText_);
    }
    // Drawn last, over the text or panels in either mode, as a square as wide as the bar is high
    // in the right corner.
    if (sizeGrip_ && style) {
        QStyleOptionSizeGrip opt;
        opt.initFrom(host_);
        const int h = c.height();
        opt.rect = QRect(c.left() + c.width() - h, c.top(), h, h);
        opt.corner = Qt::BottomRightCorner;
        style->drawControl(QStyle::CE_SizeGrip, &opt, &p, host_);
    }
}
