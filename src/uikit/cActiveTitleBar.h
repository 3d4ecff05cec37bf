#pragma once
// Keeps a window's caption drawn active while another window of the program has the focus.
// Linux window managers draw captions themselves and give a program no say over another
// window's caption state, so this class keeps the interface and does nothing else: Attach
// remembers the window, Detach forgets it.
#include <QPointer>
#include <QWidget>

class cActiveTitleBar {
public:
    cActiveTitleBar() = default;
    ~cActiveTitleBar() { Detach(); }

    void Attach(QWidget* hWndA) {
        Detach();
        window_ = hWndA;
    }
    void Detach() { window_ = nullptr; }
    QWidget* AttachedWindow() const { return window_; }

private:
    QPointer<QWidget> window_;
};
