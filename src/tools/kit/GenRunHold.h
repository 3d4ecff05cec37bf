#pragma once
// The hold of a generation window's run on what it uses across its turns (the draw table,
// the current issue ...), taken under the window's caption for the run's length (see
// SharedHold.h). When another run holds any of it nothing is held and the refusal, which
// names that run's window, is on the main window's status line:
//
//     if (busy()) return;
//     kit::GenRunHold hold(*this, services_, kit::Shared::DrawTable | kit::Shared::CurrentIssue);
//     if (!hold) return;
//     generate::RunSomething(..., hooks);
//
// The hold also clears the window's stop flag (an Esc pressed before the run does not stop
// it), and when the run was ended by its stop flag it adds that to the end text the run left
// on the status line, with the files it wrote (see RunWrites in RunEndText.h).
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/ui/ToolWindow.h"
#include "tools/kit/RunEndText.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"

namespace kit {

class GenRunHold {
public:
    GenRunHold(ui::ToolWindow& window, MainServices* main, Shared states)
        : hold_(Uses{states}, window.windowTitle()), window_(&window), main_(main) {
        if (!hold_) {
            if (main) main->SetPanelText(hold_.refusal());
            return;
        }
        window.stopFlag() = false;
        if (main) window.setBusyNotice([main](const QString& t) { main->SetPanelText(t); });
        writes_ = std::make_unique<RunWrites>();
        writes_->add(0);  // a generation run writes files: a stop before the first says 0
    }
    ~GenRunHold() {
        if (writes_ && window_) window_->setBusyNotice({});
        if (!writes_ || !window_ || !(stopped_ || window_->stopRequested()) || !main_) return;
        const QString done = main_->GetPanelText();
        if (!done.isEmpty()) main_->SetPanelText(writes_->stoppedText(done));
    }
    GenRunHold(const GenRunHold&) = delete;
    GenRunHold& operator=(const GenRunHold&) = delete;

    explicit operator bool() const { return hold_.held(); }
    // A part of the run was ended by the stop flag, which a later part cleared again (a
    // repetition that goes on after Esc ended the one under way).
    void markStopped() { stopped_ = true; }
    const QString& refusal() const { return hold_.refusal(); }

private:
    Hold hold_;
    QPointer<ui::ToolWindow> window_;
    MainServices* main_ = nullptr;
    std::unique_ptr<RunWrites> writes_;
    bool stopped_ = false;
};

}  // namespace kit
