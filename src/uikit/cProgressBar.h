#pragma once
// Owner-drawn progress bar painted into a rectangle of a host widget: the host's whole
// client area or, once bound with StatusPanel(), one panel of a cNoStatusBar. Draw() asks the
// host to repaint; the host's paint handler calls Paint() after painting the status bar.
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;
#include <QWidget>
class cNoStatusBar;

class cProgressBar {
public:
    cProgressBar();

    QString Tag() const { return tag_; }
    void setTag(const QString& s) { tag_ = s; }
    bool Segments() const { return segments_; }
    void setSegments(bool on);
    bool XpStyle() const { return xpStyle_; }
    void setXpStyle(bool on);
    QString Text() const { return text_; }
    void setText(const QString& s);
    int TextAlignX() const { return alignX_; }
    void setTextAlignX(int a);
    int TextAlignY() const { return alignY_; }
    void setTextAlignY(int a);
    bool ShowText() const { return showText_; }
    void setShowText(bool on);

    // (Value - Min) / (Max - Min) held within 0..1, times 100; 0 when Max equals Min.
    double Percent() const;
    int32_t Min() const { return min_; }
    void setMin(int32_t v);
    int32_t Max() const { return max_; }
    void setMax(int32_t v);
    int32_t Value() const { return value_; }
    // Stores and repaints; a value at or beyond Max or at or below Min also repaints the
    // bound status bar in full, so the panel shows its own text again.
    void setValue(int32_t v);

    int BorderStyle() const { return borderStyle_; }  // 0 none, 1 sunken, 2 raised
    void setBorderStyle(int s);
    int Appearance() const { return appearance_; }  // 0 flat, 1 lines, 2 edge
    void setAppearance(int a);

    QWidget* DrawObject() const { return host_; }
    void setDrawObject(QWidget* host);
    void StatusPanel(cNoStatusBar* bar, const QString& panelKey);
    cNoStatusBar* BoundStatusBar() const { return sbar_; }

    void Draw();
    // The rectangle the bar paints into now (the panel's, or the host's client area).
    QRect TargetRect() const;
    // Paints into that rectangle; called from the host's paint handler.
    void Paint(QPainter& p);
    // Paints into a given rectangle (left, top, right, bottom with exclusive right/bottom).
    void DrawToDC(QPainter& p, int lLeft, int lTop, int lRight, int lBottom);

    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t c);
    int32_t ForeColor() const { return foreColor_; }
    void setForeColor(int32_t c);
    int32_t BarColor() const { return barColor_; }
    void setBarColor(int32_t c);
    int32_t BarForeColor() const { return barForeColor_; }
    void setBarForeColor(int32_t c);
    QFont Font() const { return font_; }
    void setFont(const QFont& f);

    // The background picture and the bar picture (a null pixmap empties the slot). A
    // background picture makes every pass classic. Mode 1 tiles the picture over the bar's
    // whole rectangle from its top-left corner, any other value stretches it over it; the bar
    // picture is clipped to the bar in a classic pass.
    const QPixmap& Picture() const { return backPicture_; }
    void setPicture(const QPixmap& pic);
    const QPixmap& BarPicture() const { return barPicture_; }
    void setBarPicture(const QPixmap& pic);
    int BackPictureMode() const { return backPictureMode_; }
    void setBackPictureMode(int mode);
    int BarPictureMode() const { return barPictureMode_; }
    void setBarPictureMode(int mode);

    // Geometry of one classic pass inside the (border-shrunk) rectangle T: the part the bar
    // covers. Horizontal when T is wider than high, else vertical growing upwards.
    QRect BarRect(const QRect& t) const;
    // The fraction the bar covers (0..1); 1 when Max - Min is (nearly) zero or negative.
    // Unlike Percent it never raises, as it runs inside painting.
    double Fraction() const;

    int DrawCount() const { return drawCount_; }

private:
    void paintBorder(QPainter& p, const QRect& b) const;
    static void paintPicture(QPainter& p, const QRect& area, const QPixmap& pic, int mode);

    QPointer<QWidget> host_;
    int appearance_ = 1;
    int borderStyle_ = 1;
    QFont font_;
    int32_t backColor_ = -1, foreColor_ = 0, barColor_ = -1, barForeColor_ = 0xFFFFFF;
    int32_t min_ = 0, max_ = 100, value_ = 0;
    int alignX_ = 1, alignY_ = 1;
    bool showText_ = false;
    QString text_;
    bool segments_ = false;
    bool xpStyle_ = false;
    QString tag_;
    QPixmap backPicture_, barPicture_;
    int backPictureMode_ = 1, barPictureMode_ = 1;
    cNoStatusBar* sbar_ = nullptr;
    QString panelKey_;
    int drawCount_ = 0;
};
