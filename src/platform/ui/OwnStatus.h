#pragma once
// The status line and progress bar of a window that reports on itself instead of through the
// main window: one line of text at the bottom of the window (statusLine(), placed by the
// window's layout) and a progress bar that, while shown, lies over the window's button row:
// as wide as the window's inner width, with the top and height of the row's first button, so
// the row's buttons can neither be seen nor reached during a run. A text too long for the
// line shows whole in the line's tooltip.
#include <QObject>
#include <QString>
#include <cstdint>

class QLabel;
class QProgressBar;
class QWidget;

namespace ui {

class OwnStatus : public QObject {
    Q_OBJECT
public:
    // `window` owns the line and the bar; the bar takes the top and height of `rowButton`.
    OwnStatus(QWidget* window, QWidget* rowButton);

    QLabel* statusLine() const { return line_; }
    QProgressBar* progressBar() const { return bar_; }

    void setText(const QString& text);
    QString text() const;

    // Max = pLen, Value = 0, shown over the button row.
    void startProgress(int32_t pLen);
    void setProgress(int32_t value);
    // Hidden; the buttons are free again.
    void stopProgress();
    bool progressShown() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();
    void refreshTip();
    QWidget* window_;
    QWidget* row_;
    QLabel* line_;
    QProgressBar* bar_;
};

}  // namespace ui
