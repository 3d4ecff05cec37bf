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
#include <QString>

#include "platform/ui/ToolWindow.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"

namespace kit {

class GenRunHold {
public:
    GenRunHold(ui::ToolWindow& window, MainServices* main, Shared states)
        : hold_(Uses{states}, window.windowTitle()) {
        if (!hold_ && main) main->SetPanelText(hold_.refusal());
    }
    GenRunHold(const GenRunHold&) = delete;
    GenRunHold& operator=(const GenRunHold&) = delete;

    explicit operator bool() const { return hold_.held(); }
    const QString& refusal() const { return hold_.refusal(); }

private:
    Hold hold_;
};

}  // namespace kit
