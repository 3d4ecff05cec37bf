/*
 * Connects the match runs to the main window. MainWindowHooks turns MainServices and the hold
 * mechanism into the callbacks a run works with, OddsMatchStatistics passes them on together with
 * the options dialog, and RegisterOddsMatchWindows lets the registry create the same dialog. The
 * hooks and the registered factory keep a pointer or reference to the services, which must
 * therefore outlive them.
 */
#include "tools/oddsmatch/OddsMatchCommand.h"

#include <memory>
#include <vector>

#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/SharedHold.h"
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
    // Every run holds the match tables and, as it always did, the working set; the collection
    // pass of the statistics and fixed-banker runs walks past issues, switching the current
    // one. The refusals of others name the command or the tool window that runs it.
    auto held = std::make_shared<std::vector<std::unique_ptr<kit::Hold>>>();
    // Answers with an empty text when the hold is granted, else with the refusal. A Statistics run
    // with a working set takes four states; an Ave run without one takes just the match tables.
    h.hold = [workingSet, held](stats::MatchRunKind kind) {
        using kit::Shared;
        Shared states = Shared::MatchTables | (workingSet ? Shared::WorkingSet : Shared::None);
        QString holder = QStringLiteral("赔率匹配统计");
        switch (kind) {
            case stats::MatchRunKind::Statistics:
            case stats::MatchRunKind::Banker:
                states = states | Shared::CurrentIssue | Shared::IssueTable;
                break;
            case stats::MatchRunKind::Pro:
                holder = QStringLiteral("足彩媒体综合匹配");
                break;
            case stats::MatchRunKind::Ave:
                holder = QStringLiteral("足彩媒体平均匹配");
                break;
            default:
                break;
        }
        auto hold = std::make_unique<kit::Hold>(kit::Uses{states, workingSet}, holder);
        // A refused hold is never put on the list, so it must not be paired with a release.
        if (!*hold) return hold->refusal();
        held->push_back(std::move(hold));
        return QString();
    };
    // Drops the newest hold first, so nested runs unwind in order. The list is shared with the
    // hold hook and lives as long as either hook.
    h.release = [held] {
        if (!held->empty()) held->pop_back();
    };
    return h;
}

stats::RunResult OddsMatchStatistics(MainServices& services, MediaWorkingSet* workingSet,
                                     std::function<void(bool)> hotkeyTimer) {
    return stats::OddsMatchRun(
        [&services] {
            // The dialog exists only inside this callback and is destroyed when it returns.
            frmOddsMatch dialog(services);
            dialog.exec();
        },
        MainWindowHooks(services, workingSet, std::move(hotkeyTimer)));
}

void RegisterOddsMatchWindows(MainServices& services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmOddsMatch"), [&services](QWidget* owner) {
        auto* d = new frmOddsMatch(services, owner);
        // Closing deletes the window, so the returned pointer must not be used after that.
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    });
}

}  // namespace oddsmatch
