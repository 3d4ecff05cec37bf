#pragma once
// The surface of the main window's status line: a widget that owns one cNoStatusBar and one
// cProgressBar and paints them, the status bar first and the progress bar over its panel
// while Min < Value < Max. A resize re-lays the panels out.
//
// A word the user must see while the bar covers the Main panel (ShowNotice) is a note just
// above the status line, as wide as the line and wrapped to whole lines, for kNoticeMs: its
// whole time, whatever the bar does meanwhile (a run that ends, a repetition that starts the
// bar again).
#include <QWidget>

#include "uikit/cNoStatusBar.h"
#include "uikit/cProgressBar.h"

class QLabel;
class QTimer;

class cStatusHost : public QWidget {
    Q_OBJECT
public:
    explicit cStatusHost(QWidget* parent = nullptr);

    cNoStatusBar& StatusBar() { return bar_; }
    cProgressBar& ProgressBar() { return progress_; }
    // Whether a paint now shows the progress bar.
    bool ProgressVisible() const {
        return progress_.Min() < progress_.Value() && progress_.Value() < progress_.Max();
    }

    // The note above the status line shows `text` (again for the whole time).
    void ShowNotice(const QString& text);
    // The note goes (its time is up).
    void EndNotice();
    // The note (null before the first); hidden when no word is shown.
    QLabel* NoticeLabel() const { return notice_; }
    static constexpr int kNoticeMs = 5000;
    // How long a note shows (kNoticeMs unless a test shortens it).
    void setNoticeMs(int ms) { noticeMs_ = ms; }

protected:
    // A panel too narrow for its text shows the whole text as its tooltip.
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void placeNotice();

    cNoStatusBar bar_;
    cProgressBar progress_;
    QLabel* notice_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    int noticeMs_ = kNoticeMs;
};
