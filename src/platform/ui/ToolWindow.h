#pragma once
// The base of the tool windows. It holds the window's busy flag and stop flag and the rules
// that every tool window shares:
//   - Esc, pressed in any control of the window, sets the stop flag; it never closes the
//     window.
//   - While busy, a close by the user (close box, system menu, Alt+F4) is refused, and so is
//     the Cancel button (cancel()). Either refusal says why where the user looks during the
//     run (busyCloseText), once the run has said where that is (setBusyNotice).
//   - While busy, a close by code (close(), reject(), done()) stops the run first: the stop
//     flag is set and the close happens once the run has ended (runEnded()).
//   - unload() runs once for each closing of the window, so a window saves its settings and
//     side files there.
// Runs hold a kit::RunScope (src/tools/kit), which sets the busy flag, clears the stop flag
// and calls runEnded() on every way out.
#include <QDialog>
#include <functional>

class QCloseEvent;

namespace ui {

class ToolWindow : public QDialog {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* parent = nullptr);
    ~ToolWindow() override;

    bool busy() const { return busy_; }
    bool stopRequested() const { return stop_; }
    // The flags themselves, for a run guard and for engines that poll a bool.
    bool& busyFlag() { return busy_; }
    bool& stopFlag() { return stop_; }
    void requestStop() { stop_ = true; }

    // The Cancel button: refused while busy (saying why), else the window closes.
    void cancel();

    // Called when a run of this window has ended (busy flag cleared). A close asked for by
    // code during the run happens now, once the event loop gets its turn.
    void runEnded();
    // A close by code is waiting for the run to end.
    bool closePending() const { return pendingClose_; }

    // Where the user looks while the run under way goes on; a close by the user (or Cancel)
    // refused meanwhile says busyCloseText() there. Set by the run's scope for the run's
    // length (empty: nowhere).
    void setBusyNotice(std::function<void(const QString&)> say) { busyNotice_ = std::move(say); }
    // "「<caption>」正在运行，请等它完成或按Esc停止后再关闭。"
    QString busyCloseText() const;

protected:
    // Once for each closing (again after the window was shown anew).
    virtual void unload() {}
    // Whether a close came from the user (close box, system menu, Alt+F4): the windowing
    // system's close events are spontaneous, those of close() are not.
    virtual bool userClose(const QCloseEvent* e) const;

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public Q_SLOTS:
    void done(int r) override;

private:
    void unloadOnce();
    bool deferClose(int result);

    bool busy_ = false;
    bool stop_ = false;
    bool unloaded_ = false;
    bool pendingClose_ = false;
    int pendingResult_ = QDialog::Rejected;
    std::function<void(const QString&)> busyNotice_;
};

}  // namespace ui
