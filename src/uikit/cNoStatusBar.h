#pragma once
// Owner-drawn status bar: keyed panels painted into a host widget that the caller owns.
// Draw() lays the panels out and asks the host to repaint; the host's paint handler calls
// Paint() (see cStatusHost, which does both for the main window's status line).
//
// Panels are addressed by key or by 1-based index (a number, or text that reads as a
// number, is an index). At most one panel is a spring that takes the free width; without
// one the last panel takes it.
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QPainter;
#include <QWidget>

class cNoStatusBar {
public:
    // Panel styles (the border flags of a status text).
    enum PanelStyle : int {
        kSunken = 0,
        kNoBorders = 0x100,
        kPopOut = 0x200,
        kRtlReading = 0x400,
        kNoTabParsing = 0x800,
        kOwnerDraw = 0x1000,
    };
    static constexpr long kErrInvalidPanel = -2147220454;   // object error base + 1050
    static constexpr long kErrTooManyPanels = -2147220453;  // + 1051
    static constexpr long kErrNoXPStyles = -2147220452;     // + 1052
    static constexpr int kMaxPanels = 255;

    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Rect&) const = default;
    };

    cNoStatusBar();
    ~cNoStatusBar();
    cNoStatusBar(const cNoStatusBar&) = delete;
    cNoStatusBar& operator=(const cNoStatusBar&) = delete;

    bool SimpleMode() const { return simple_; }
    void setSimpleMode(bool on);
    QString SimpleText() const { return simpleText_; }
    void setSimpleText(const QString& text);
    bool AllowXPStyles() const { return themesAllowed_; }
    void setAllowXPStyles(bool on);
    bool SizeGrip() const { return sizeGrip_; }
    void setSizeGrip(bool on);

    void AddPanel(int eStyle = kSunken, const QString& sText = QString(), int iImgIndex = -1,
                  int lMinWidth = 64, bool bSpring = false, bool bFitContents = false, int lItemData = 0,
                  const QString& sKey = QString(), const QVariant& vKeyBefore = QVariant());
    void Draw();
    void RemovePanel(const QVariant& vKey);
    void SetLeftTopOffsets(int lLeft, int lTop);
    // The image list of panel icons, and their size in pixels.
    void setImageList(const QList<QIcon>& images, int iconSize = 16);

    // Binds the host surface (error 9 for none) and measures the bar height.
    void Create(QWidget* host);
    QWidget* Host() const { return host_; }
    QFont Font() const;
    void setFont(const QFont& font);
    int Height() const;  // twips
    int HeightPixels() const { return heightPx_; }

    int PanelCount() const { return int(panels_.size()); }
    void GetPanelRect(const QVariant& vKey, int& left, int& top, int& right, int& bottom) const;
    Rect PanelRect(const QVariant& vKey) const;
    QString PanelKey(int lIndex) const;
    void setPanelKey(int lIndex, const QVariant& vKey);
    bool PanelExists(const QVariant& vKey) const;
    int PanelIndex(const QVariant& vKey) const;
    QString PanelText(const QVariant& vKey) const;
    void setPanelText(const QVariant& vKey, const QString& sText);
    bool PanelSpring(const QVariant& vKey) const;
    void setPanelSpring(const QVariant& vKey, bool bState);
    bool PanelFitToContents(const QVariant& vKey) const;
    void setPanelFitToContents(const QVariant& vKey, bool bState);
    int PanelIcon(const QVariant& vKey) const;
    QIcon PanelhIcon(const QVariant& vKey) const;
    void setPanelIcon(const QVariant& vKey, int iImgIndex);
    void setPanelhIcon(const QVariant& vKey, const QIcon& icon);
    int PanelStyle(const QVariant& vKey) const;
    void setPanelStyle(const QVariant& vKey, int eStyle);
    int PanelMinWidth(const QVariant& vKey) const;
    int PanelIdealWidth(const QVariant& vKey) const;
    void setPanelIdealWidth(const QVariant& vKey, int lWidth);
    int PanelWidth(const QVariant& vKey) const;  // of the last layout
    // The whole text of the panel at `pos` (host pixels) when the panel is too narrow to show
    // it whole; empty when it shows whole or no panel is there.
    QString CutTextAt(const QPoint& pos) const;
    // The same for the panel `vKey` (as the last layout placed it).
    QString CutPanelText(const QVariant& vKey) const;

    // Raised while painting a panel with the kOwnerDraw style: the painter, the panel's
    // rectangle and the do-default flag, all changeable by the handler.
    std::function<void(QPainter&, int& left, int& top, int& right, int& bottom, bool& doDefault)> OwnerDraw;

    // Paints the bar; called from the host's paint handler.
    void Paint(QPainter& p);
    // Number of Draw() calls so far (a repaint request each).
    int DrawCount() const { return drawCount_; }

private:
    struct Panel {
        QString key;
        int itemData = 0;
        int imageIndex = -1;
        QIcon icon;
        QString text;
        int minWidth = 0;
        int idealWidth = 0;
        int width = 0;
        bool spring = false;
        bool fit = false;
        int style = 0;
        Rect rect;
    };

    void needHost() const;
    [[noreturn]] void raiseIndex(const QVariant& vKey) const;
    int lookup(const QVariant& vKey, bool* ok) const;  // 0-based
    Panel& at(const QVariant& vKey) { return panels_[size_t(PanelIndex(vKey) - 1)]; }
    const Panel& at(const QVariant& vKey) const { return panels_[size_t(PanelIndex(vKey) - 1)]; }
    void MeasureIdealWidth(int first, int last);  // 0-based; last < first means first alone
    QString cutText(const Panel& pn) const;       // the whole text when `pn` cuts it
    void LayoutPanels();
    void measureHeight();
    void paintPanelText(QPainter& p, const Panel& pn, QRect r, bool themed) const;

    std::vector<Panel> panels_;
    bool sizeGrip_ = false;
    QList<QIcon> images_;
    int iconSize_ = 16;
    QPointer<QWidget> host_;
    int leftOffset_ = 0, topOffset_ = 0;
    int heightPx_ = 0;
    bool simple_ = false;
    QString simpleText_;
    bool themesSupported_ = true;
    bool themesAllowed_ = true;
    int drawCount_ = 0;
};
