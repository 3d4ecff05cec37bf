/*
 * Frames a run from its start to its closing status. The constructor claims the busy flag and the
 * shared state or leaves the scope unstarted, exec turns what the body throws into the final
 * status, and the destructor reports and gives everything back in a fixed order. Callers must test
 * the scope before working, because an unstarted one holds nothing.
 */
#include "tools/kit/RunScope.h"

#include <QPointer>
#include <exception>

#include "platform/turns/Touch.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/ToolWindow.h"
#include "platform/vb/VbError.h"
#include "tools/kit/RunEndText.h"
#include "uikit/MainServices.h"

namespace kit {

// The lambdas keep the raw pointer, so `main` must outlive the reporter; a null one gives a
// reporter that stays silent.
Reporter Reporter::Main(MainServices* main) {
    Reporter r;
    if (!main) return r;
    r.status = [main](const QString& t) { main->SetPanelText(t); };
    r.notice = [main](const QString& t) { main->ShowNotice(t); };
    r.start = [main](int32_t n, bool show, const QString& c) { main->StartProgress(n, show, c); };
    r.progress = [main](int32_t v) { main->SetProgress(v); };
    r.stop = [main] { main->StopProgress(); };
    return r;
}

Reporter Reporter::Own(ui::OwnStatus* own) {
    Reporter r;
    if (!own) return r;
    // Guarded, so a status line destroyed during the run turns later reports into no-ops.
    QPointer<ui::OwnStatus> o(own);
    r.status = [o](const QString& t) {
        if (o) o->setText(t);
    };
    r.start = [o](int32_t n, bool, const QString&) {
        if (o) o->startProgress(n);
    };
    r.progress = [o](int32_t v) {
        if (o) o->setProgress(v);
    };
    r.stop = [o] {
        if (o) o->stopProgress();
    };
    return r;
}

BusyNotice::BusyNotice(ui::ToolWindow& window, MainServices* main) : window_(&window) {
    if (main) window.setBusyNotice([main](const QString& t) { main->ShowNotice(t); });
}

BusyNotice::~BusyNotice() {
    if (window_) window_->setBusyNotice({});
}

RunScope::RunScope(ui::ToolWindow& window, Reporter reporter, const Uses& uses)
    : RunScope(
          window.busyFlag(), window.stopFlag(), std::move(reporter),
          [w = QPointer<ui::ToolWindow>(&window)] {
              if (w) w->runEnded();
          },
          uses, window.windowTitle()) {
    explainRefusedCloses(&window);
}

void RunScope::explainRefusedCloses(ui::ToolWindow* window) {
    if (!started_ || !window) return;
    window_ = window;
    // A reporter made by Own has no notice, so the reason then goes to its status line.
    window->setBusyNotice(reporter_.notice ? reporter_.notice : reporter_.status);
}

// Notes how many exceptions are in flight now. The destructor compares: 1 here and 1 there is a
// normal end during someone else's unwinding, 0 here and 1 there means the run itself is being
// left by a failure.
RunScope::RunScope(bool& busy, bool& stop, Reporter reporter, std::function<void()> ended, const Uses& uses,
                   const QString& holder)
    : reporter_(std::move(reporter)), ended_(std::move(ended)), uncaught_(std::uncaught_exceptions()) {
    // Comes before any flag is written, so a refused second start cannot clear the stop flag of
    // the run going on.
    if (busy) return;  // a second start
    if (any(uses.states) || !uses.files.isEmpty()) {
        hold_ = std::make_unique<Hold>(uses, holder);
        if (!*hold_) {
            refusal_ = hold_->refusal();
            hold_.reset();
            if (reporter_.status) reporter_.status(refusal_);
            return;
        }
    }
    busy_ = &busy;
    stop_ = &stop;
    busy = true;
    stop = false;
    started_ = true;
    writes_ = std::make_unique<RunWrites>();
    mark_ = std::make_unique<turns::RunMark>(holder);
}

RunScope::~RunScope() {
    if (!started_) return;
    // What the run's end does (media that waited join the set) is no longer the run's use.
    mark_.reset();
    // Leaving through a failure that exec did not see: the success text is not shown.
    if (std::uncaught_exceptions() > uncaught_ && failure_.isEmpty()) final_.clear();
    // Ended by its stop flag: the text says so, and what the run wrote before it.
    if (stopped() && failure_.isEmpty()) final_ = writes_->stoppedText(final_);
    // The count is already in the text, so writes made by the callbacks below no longer matter.
    writes_.reset();
    // Each callback has its own try: an exception leaving the destructor would end the program,
    // and a failing report must not keep the hold and the busy flag from being released.
    try {
        if (progress_ && reporter_.stop) reporter_.stop();
    } catch (...) {
    }
    try {
        if (!final_.isEmpty() && reporter_.status) reporter_.status(final_);
    } catch (...) {
    }
    // The shared state is given back before the window is free again: media that waited for
    // the working set join it now.
    hold_.reset();
    if (window_) window_->setBusyNotice({});
    *busy_ = false;
    // Last, so that the window's end handler finds the busy flag cleared and the shared state
    // released.
    try {
        if (ended_) ended_();
    } catch (...) {
    }
}

void RunScope::startProgress(int32_t pLen, bool showText, const QString& caption) {
    if (!started_) return;
    progress_ = true;
    if (reporter_.start) reporter_.start(pLen, showText, caption);
}

void RunScope::setProgress(int32_t value) {
    // Values set before startProgress are dropped, and the destructor stops the bar only if it was
    // started.
    if (progress_ && reporter_.progress) reporter_.progress(value);
}

void RunScope::showStatus(const QString& text) {
    if (started_ && reporter_.status) reporter_.status(text);
}

bool RunScope::exec(const std::function<void()>& body) {
    if (!started_) return false;
    QString what;
    try {
        body();
        return true;
    } catch (const vb::Error& e) {
        what = e.description;
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // failure_ must not stay empty after a failure, since the destructor reads an empty one as
    // success and could add the stopped note.
    if (what.isEmpty()) what = QStringLiteral("未知错误。");
    failure_ = what;
    final_ = what;
    return false;
}

}  // namespace kit
