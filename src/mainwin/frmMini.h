#pragma once
// The mini window: a small picture above all other windows, slightly transparent, that the
// user drags anywhere. Text or files dropped on it go to the import; a double click shows or
// hides the main window, a right click opens the notification icon's menu, F2 and F12 join
// the clipboard watch again, and the picture turns while downloads run.
//
// It is a window of its own, with no parent widget and no transient parent, so that it stays
// on screen when the main window is minimised or hidden; the main window owns it and deletes
// it. A press moves it only once the pointer has gone the drag distance, so that a click and a
// double click stay clicks under a window manager (whose move takes the pointer).
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

class QMenu;
class QMimeData;

class frmMini : public QWidget {
    Q_OBJECT
public:
    frmMini();
    ~frmMini() override;

    // States the menu's check marks follow, and the number of running downloads.
    std::function<bool()> MiniFormOn, ClipboardMonitorOn;
    std::function<int()> RunningJobs;
    // Hands the move to the window manager (false when it cannot); replaceable for tests.
    std::function<bool()> StartSystemMove;

    QMenu* Menu() const { return menu_; }
    // Sets the check marks (before the menu opens on a right-button release).
    void PrepareMenu();
    // One drop's data (public so the drop can be run without a drag).
    bool DropMime(const QMimeData* mime);
    // One tick of the animation timer.
    void TimerTick();
    int Frame() const { return frame_; }
    QTimer& AnimationTimer() { return timer_; }
    // Writes "MiniPosition".
    void SavePosition() const;

Q_SIGNALS:
    void MenuClick(int lIndex, const QString& sKey);
    // Dropped data: the text (format 1) or the file names joined by "|" (format 15).
    void OleDropPick(const QString& data, int format);
    void ClipboardHotkey();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QMenu* menu_ = nullptr;
    QTimer timer_;
    QPixmap pictures_[7];                     // 0: the still picture, 1..6 the download frames
    int shown_ = 0;                           // the picture now shown
    int frame_ = 0;                           // the next frame, 0..5
    Qt::MouseButton pressed_ = Qt::NoButton;  // a button that may start a move, while down
    QPoint pressAt_;                          // where it went down (global)
    QPoint dragOffset_;
    bool dragging_ = false;
};
