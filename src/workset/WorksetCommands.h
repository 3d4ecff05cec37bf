#pragma once
// The working set's commands that need more than one engine call: the option dialogs of the
// match commands, the sort window, the clipboard copy of the current media, and the registry
// entries of the working set's windows. The main window's command dispatch calls these and
// writes its own completion texts.
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QWidget;
class MainServices;
class MediaWorkingSet;

namespace workset {

// The answers of the three option dialogs. The defaults show frmMediaSelect, frmExchange
// and frmMediaReplace modally; tests put scripted answers here.
struct WorksetChoosers {
    std::function<std::vector<int32_t>()> chooseGames;
    std::function<std::vector<std::pair<int32_t, int32_t>>()> chooseExchange;
    std::function<std::pair<std::vector<int32_t>, uint8_t>()> chooseReplace;
};
WorksetChoosers DialogChoosers(QWidget* owner, MainServices* services);

// Selection by matches: no dialog on an empty set; the number killed.
int32_t SelectMediaByGames(MediaWorkingSet& ws, const WorksetChoosers& ask);
// Exchange and replace: nothing (and no dialog) on an empty set or a cancelled choice.
void ExchangeMediaList(MediaWorkingSet& ws, const WorksetChoosers& ask);
void ReplaceMediaList(MediaWorkingSet& ws, const WorksetChoosers& ask);

// Copies the current media's items (compact layout) to the clipboard and says so; nothing
// without a valid current media.
void CopyCurrentMediaCombo(MediaWorkingSet& ws, MainServices* services);

// Opens the sort window (modeless, owned by `owner`) unless the set is empty or the window is
// open already.
void ShowMediaSortDialog(MediaWorkingSet& ws, QWidget* owner);

// Registers "frmSort" with the tool-window registry. The getters give the working set and
// the services of the moment (null when they are gone: then no window is made).
void RegisterWorksetWindows(std::function<MediaWorkingSet*()> workingSet,
                            std::function<MainServices*()> services);

// The working set's named operations for the main window's command dispatch: each takes the
// two numbers of its command (a mode, a level, a direction) and returns its count. The
// getters give the working set, the services, the dialogs' owner and the selected rows of the
// moment; with no working set an operation does nothing and returns 0.
struct WorksetOperation {
    QString name;
    std::function<int32_t(int32_t arg, int32_t arg2)> run;
};
struct WorksetContext {
    std::function<MediaWorkingSet*()> workingSet;
    std::function<MainServices*()> services;
    std::function<QWidget*()> owner;
    std::function<std::vector<int32_t>()> selectedRows;  // 1-based
    // The option dialogs' answers; empty members show the dialogs.
    WorksetChoosers choosers;
};
std::vector<WorksetOperation> WorksetOperations(const WorksetContext& context);
// What the operations on marked or selected media say when there are none (or, keeping the
// selected media, when every media is selected).
QString NoKilledMediaText();
QString NoSelectedMediaText();
QString AllMediaSelectedText();

}  // namespace workset
