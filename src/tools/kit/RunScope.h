#pragma once
// The frame of a tool window's run. While a RunScope lives the window is busy (its close box
// and Cancel are refused, a second start is refused); it clears the stop flag when the run
// starts, drives the progress bar, and on every way out, exceptions included, stops the
// progress, shows the final status and frees the window (a close asked for by code during
// the run happens then).
//
//     kit::RunScope run(*this, kit::Reporter::Main(main_));
//     if (!run) return;                       // a run is already going on
//     run.exec([&] {
//         run.startProgress(n, true, QStringLiteral("固定媒体筛选"));
//         for (int i = 1; i <= n && !run.stopped(); ++i) { ...; run.setProgress(i); ui::yield(); }
//         run.setStatus(QStringLiteral("固定媒体筛选并保存完毕。"));
//     });
//
// A close from the window's close box (or its Cancel button) during the run is refused and
// says why through the reporter's notice (ui::ToolWindow::busyCloseText).
//
// exec() catches what the body throws: the final status becomes the failure's description
// (vb::Error, std::exception), never the success text set before it.
//
// A run that its stop flag ended keeps its final status and adds that it was stopped and how
// many files it wrote: "…完毕。（已停止：已写出3个文件）" (see StoppedEndText in RunEndText.h).
// The files are those the run's own code completed through the atomic writers (not those of
// other runs inside its turns), and those it counts itself with addWritten; a run that wrote
// none and counts none adds "（已停止）".
//
// A run that hands the message loop turns names the shared state it uses across them (see
// SharedHold.h); the scope holds it for the run's whole length. When another run holds any
// of it, the run does not start and the refusal, which names that run's window, is shown
// through the reporter:
//
//     kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CoverState});
//     if (!run) return;   // busy, or refused
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "tools/kit/RunEndText.h"
#include "tools/kit/SharedHold.h"

class MainServices;
namespace ui {
class OwnStatus;
class ToolWindow;
}  // namespace ui

namespace kit {

// Where a run reports: the main window's status and progress services, or the window's own
// status line and progress bar. Empty functions report nothing.
struct Reporter {
    std::function<void(const QString&)> status;
    // A word the user must see during the run (a refused close): where the user looks while
    // the progress bar runs. Empty: `status`.
    std::function<void(const QString&)> notice;
    std::function<void(int32_t pLen, bool showText, const QString& caption)> start;
    std::function<void(int32_t value)> progress;
    std::function<void()> stop;

    static Reporter Main(MainServices* main);
    static Reporter Own(ui::OwnStatus* own);
};

// For the length of a run that holds `window` busy by other means than a RunScope: a close by
// the user (or its Cancel button) refused meanwhile says why where the user looks during the
// run (MainServices::ShowNotice).
class BusyNotice {
public:
    BusyNotice(ui::ToolWindow& window, MainServices* main);
    ~BusyNotice();
    BusyNotice(const BusyNotice&) = delete;
    BusyNotice& operator=(const BusyNotice&) = delete;

private:
    QPointer<ui::ToolWindow> window_;
};

class RunScope {
public:
    // A run of a tool window; its caption names it in the refusals of others.
    RunScope(ui::ToolWindow& window, Reporter reporter, const Uses& uses = {});
    // A run of any other window, on its own flags; `ended` runs after the busy flag is cleared.
    RunScope(bool& busy, bool& stop, Reporter reporter, std::function<void()> ended = {},
             const Uses& uses = {}, const QString& holder = QString());
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    // A run of a window on flags it was handed: a close from that window's close box during
    // the run says why through the reporter's notice, as for a run of a tool window.
    void explainRefusedCloses(ui::ToolWindow* window);

    // False when a run was already going on (nothing was touched and nothing is reported)
    // or when what the run uses is held by another run (the refusal was reported).
    bool started() const { return started_; }
    // The refusal when the shared state was held elsewhere (empty otherwise).
    const QString& refusal() const { return refusal_; }
    explicit operator bool() const { return started_; }
    // The stop flag (Esc during the run).
    bool stopped() const { return stop_ && *stop_; }

    void startProgress(int32_t pLen, bool showText, const QString& caption);
    void setProgress(int32_t value);
    // Shows a text now.
    void showStatus(const QString& text);
    // The text shown when the run ends; empty: none.
    void setStatus(const QString& text) { final_ = text; }
    QString finalStatus() const { return final_; }

    // The run writes files in a way the atomic writers do not see: `files` more were written
    // (0 only says that the run writes files, so that a stop before the first one says 0).
    void addWritten(int32_t files) {
        if (writes_) writes_->add(files);
    }
    int32_t written() const { return writes_ ? writes_->count() : 0; }

    // Runs the body. A failure it throws ends it: the final status becomes the failure's
    // description and the result is false.
    bool exec(const std::function<void()>& body);
    // The description of a failure caught by exec (empty when none).
    QString failure() const { return failure_; }

private:
    bool* busy_ = nullptr;
    bool* stop_ = nullptr;
    std::unique_ptr<Hold> hold_;
    std::unique_ptr<turns::RunMark> mark_;  // the run, for the check of uses without hold
    QString refusal_;
    Reporter reporter_;
    std::function<void()> ended_;
    bool started_ = false;
    bool progress_ = false;
    int uncaught_ = 0;
    std::unique_ptr<RunWrites> writes_;
    QPointer<ui::ToolWindow> window_;  // told where a refused close says why
    QString final_, failure_;
};

}  // namespace kit
