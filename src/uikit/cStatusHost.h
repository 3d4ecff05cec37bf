#pragma once
// The surface of the main window's status line: a widget that owns one cNoStatusBar and one
// cProgressBar and paints them, the status bar first and the progress bar over its panel
// while Min < Value < Max. A resize re-lays the panels out.
#include <QWidget>

#include "uikit/cNoStatusBar.h"
#include "uikit/cProgressBar.h"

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

protected:
    // A panel too narrow for its text shows the whole text as its tooltip.
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    cNoStatusBar bar_;
    cProgressBar progress_;
};
