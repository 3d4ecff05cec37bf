#pragma once
// The status and progress services of the main window over its status bar and progress
// bar: panel texts of "Main" and "Media", and one long run at a time whose bar moves at
// every step-th value (a hundredth of the run, at least 1).
#include <QString>
#include <cstdint>
#include <functional>

class cNoStatusBar;
class cProgressBar;

class StatusServices {
public:
    StatusServices(cNoStatusBar& bar, cProgressBar& progress);

    void SetPanelText(const QString& myStr);
    QString GetPanelText() const;
    // Grows by one at every write of the "Main" panel (also of the text already there), so that
    // a caller can tell whether a step said anything.
    uint64_t PanelWrites() const { return panelWrites_; }
    void SetMediaText(const QString& myStr);

    void StartProgress(int32_t pLen, bool showText, const QString& textStr);
    void SetProgress(int32_t pVal);
    void StopProgress();

    // pLen \ 100 for runs of 100 or more, else 1.
    static int32_t stepFor(int32_t pLen);
    int32_t Step() const { return step_; }
    QString Prefix() const { return prefix_; }

    // A run's bar is under way: between StartProgress and StopProgress.
    bool Running() const { return running_; }

    bool StopRequested() const { return stopRequested_; }
    void setStopRequested(bool on) { stopRequested_ = on; }

    // Hooks of the main window: the hotkey timer is paused during a run, and the pointer
    // shows the hourglass.
    std::function<void(bool enabled)> setHotkeyTimer;
    std::function<void(bool busy)> setBusyPointer;
    // After a run's bar has stopped (what waited for the bar may go on).
    std::function<void()> progressStopped;

private:
    cNoStatusBar& bar_;
    cProgressBar& progress_;
    QString prefix_;
    int32_t step_ = 1;
    bool stopRequested_ = false;
    bool running_ = false;
    uint64_t panelWrites_ = 0;
};
