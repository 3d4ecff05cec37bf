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
#include <vector>

#include "platform/ui/ToolWindow.h"
#include "tools/kit/RunEndText.h"
#include "tools/kit/RunScope.h"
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
        notice_ = std::make_unique<BusyNotice>(window, main);
        writes_ = std::make_unique<RunWrites>();
        writes_->add(0);  // a generation run writes files: a stop before the first says 0
    }
    ~GenRunHold() {
        notice_.reset();
        if (!writes_ || !window_ || !main_) return;
        const QString done = main_->GetPanelText();
        if (done.isEmpty()) return;
        if (repeated_) {
            if (!stoppedRuns_.empty())
                main_->SetPanelText(writes_->stoppedRepetitionsText(done, runs_, stoppedRuns_, wholeRuns_));
        } else if (window_->stopRequested()) {
            main_->SetPanelText(writes_->stoppedText(done));
        }
    }
    GenRunHold(const GenRunHold&) = delete;
    GenRunHold& operator=(const GenRunHold&) = delete;

    explicit operator bool() const { return hold_.held(); }
    // The run was repeated `runs` times: Esc ended the repetitions `stoppedRuns` (ascending;
    // each stop ends only the repetition under way) and `wholeRuns` ran whole. The end text
    // then says which were stopped, instead of that the run was.
    void repetitionsEnded(int32_t runs, std::vector<int32_t> stoppedRuns, int32_t wholeRuns) {
        repeated_ = true;
        runs_ = runs;
        stoppedRuns_ = std::move(stoppedRuns);
        wholeRuns_ = wholeRuns;
    }
    const QString& refusal() const { return hold_.refusal(); }

private:
    Hold hold_;
    QPointer<ui::ToolWindow> window_;
    MainServices* main_ = nullptr;
    std::unique_ptr<BusyNotice> notice_;
    std::unique_ptr<RunWrites> writes_;
    bool repeated_ = false;
    int32_t runs_ = 0, wholeRuns_ = 0;
    std::vector<int32_t> stoppedRuns_;
};

}  // namespace kit
