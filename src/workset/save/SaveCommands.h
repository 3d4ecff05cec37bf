#pragma once
// The working set's save and custom-filter commands for the main window's command dispatch:
// the fifteen classified saves, the simple grouped save with its options dialog, and the
// Nandrik and Corvel filters.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "workset/WorksetCommands.h"

class MainServices;
class MediaWorkingSet;
class QWidget;

namespace wssave {

// The folder last chosen for the classified save (empty until then), kept for the run.
QString& ClassifiedSaveFolder();

// What one classified save wrote: the media lines, their bets, the files; whether Esc stopped
// it, and the write that failed (file and reason; empty when none did).
struct ClassifiedSaveOutcome {
    int32_t media = 0;
    float stakes = 0;
    int32_t files = 0;
    bool stopped = false;
    QString failure;
};

// The classified save command: uses `folder` when it names an existing folder, otherwise asks
// for one (the dialog service's folder browser, starting in ClassifiedSaveFolder(), which
// starts as the current issue's data folder). Nothing on an empty set or a cancelled choice.
ClassifiedSaveOutcome RunClassifiedSave(MediaWorkingSet& ws, int32_t cls, const QString& folder,
                                        QWidget* owner);

// The simple grouped save: `ask` shows the options dialog (frmGroup by default) and leaves its
// answer in GroupSaveState(); then the chosen split runs and the Main panel tells the number of
// groups. Nothing (and no dialog) on an empty set. Returns the number of groups.
int32_t SaveMediaGroups(MediaWorkingSet& ws, MainServices* services, const std::function<void()>& ask);
// Shows frmGroup modally over `owner`.
void ShowGroupDialog(int32_t mediaCount, QWidget* owner);

// Test hooks of the operations; empty members use the dialogs.
struct SaveHooks {
    std::function<void()> askGroups;  // instead of frmGroup
};

// The named operations: "SaveClassified" (arg: the class 0..14; returns the media saved),
// "GroupSaveMedia" (the groups written), "NandrikFilter" (the media killed) and
// "CorvelSelectMedia" (the media found in triples).
std::vector<workset::WorksetOperation> SaveOperations(const workset::WorksetContext& context,
                                                      const SaveHooks& hooks = {});

}  // namespace wssave
