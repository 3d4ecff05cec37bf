#pragma once
// Long runs stay on the user-interface thread: they hand the message loop a turn through
// yield() at their intervals and hold a BusyGuard so their window neither closes under them
// nor starts the same run twice.
#include <QString>

namespace ui {

// Processes pending events once (the message-loop turn of a long run).
void yield();

// Processes pending events except the user's input (painting, timers, posted events stay):
// the turn of a run during which no command of the user may start, because the run has
// state switched that the commands rely on.
void yieldWithoutInput();

// Sets a busy flag for its lifetime. When the flag was already set the guard does not
// acquire it (a second start is refused) and leaves the flag alone.
//     BusyGuard busy(m_busy);
//     if (!busy) return;
class BusyGuard {
public:
    explicit BusyGuard(bool& flag) : flag_(flag), acquired_(!flag) {
        if (acquired_) flag_ = true;
    }
    ~BusyGuard() {
        if (acquired_) flag_ = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    bool acquired() const { return acquired_; }
    explicit operator bool() const { return acquired_; }

private:
    bool& flag_;
    bool acquired_;
};

// "「<caption>」正在运行，请等它完成或按Esc停止后再关闭。": why a window refuses to close
// while its run goes on. Said where the user looks during the run (MainServices::ShowNotice).
QString BusyCloseText(const QString& caption);
// "「<caption>」正在运行，请等它完成后再关闭。": the same for a run that Esc does not stop.
QString BusyCloseWaitText(const QString& caption);

}  // namespace ui
