#include "tools/oddsmatch/OddsMatchCommand.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "tools/oddsmatch/frmOddsMatch.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace oddsmatch {

stats::MatchRunHooks MainWindowHooks(MainServices& services, MediaWorkingSet* workingSet,
                                     std::function<void(bool)> hotkeyTimer) {
    stats::MatchRunHooks h;
    MainServices* s = &services;
    h.status = [s](const QString& text) { s->SetPanelText(text); };
    h.startProgress = [s](int32_t len, const QString& caption) { s->StartProgress(len, true, caption); };
    h.setProgress = [s](int32_t v) { s->SetProgress(v); };
    h.stopProgress = [s] { s->StopProgress(); };
    h.yield = [] { ui::yield(); };
    h.hotkeyTimer = std::move(hotkeyTimer);
    if (workingSet) {
        h.holdWorkingSet = [workingSet] { return workingSet->BeginOuterRun(); };
        h.releaseWorkingSet = [workingSet] { workingSet->EndOuterRun(); };
    }
    return h;
}

stats::RunResult OddsMatchStatistics(MainServices& services, MediaWorkingSet* workingSet,
                                     std::function<void(bool)> hotkeyTimer) {
    return stats::OddsMatchRun(
        [&services] {
            frmOddsMatch dialog(services);
            dialog.exec();
        },
        MainWindowHooks(services, workingSet, std::move(hotkeyTimer)));
}

void RegisterOddsMatchWindows(MainServices& services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmOddsMatch"), [&services](QWidget* owner) {
        auto* d = new frmOddsMatch(services, owner);
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    });
}

}  // namespace oddsmatch
