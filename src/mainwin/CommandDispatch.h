#pragma once
// The commands of the main window's menu bar, pop-up menus, toolbar and keyboard, as tables,
// and the one dispatch that runs them. A command is tested variant by variant against the
// Shift (1), Ctrl (2) and Alt (4) keys held at the click; the chosen action opens a tool
// window by name (modal, or modeless owned by the main window), calls a named operation of
// the working set or of another service, or runs one of the main window's own steps.
//
// Operations are registered by name by the parts of the program that provide them; a tool
// window is known when the tool-window registry has it. A command whose every variant names
// a window or operation that is not there is shown disabled and does nothing.
#include <QHash>
#include <QString>
#include <QStringList>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "mainwin/MenuTables.h"
#include "tools/kit/SharedHold.h"

namespace mainwin {

// ---- operations ----------------------------------------------------------------------------

struct OpArgs {
    int32_t mask = 0;  // modifier state of the click
    int32_t arg = 0;   // the number the table gives (mode, level, count, All flag ...)
    int32_t arg2 = 0;
    std::vector<int32_t> list;  // task indexes
    QString text;               // a path
    double min = 0, max = 0;    // a range
};

struct OpResult {
    int32_t n = 0;         // the count the operation returns
    bool ok = true;        // found / usable
    float stakes = 0;      // saved stake total (classified saves)
    int32_t files = 0;     // files written (classified saves)
    bool stopped = false;  // the stop request (Esc) ended the operation early
    int32_t n2 = 0;        // a second number (a mode)
    double min = 0, max = 0;
    QString message;  // a failure on the way, shown in place of the completion text
};

using Operation = std::function<OpResult(const OpArgs&)>;

// Named operations that the commands call.
class OperationRegistry {
public:
    static OperationRegistry& instance();
    void add(const QString& name, Operation op);  // replaces an earlier one
    void remove(const QString& name);
    bool contains(const QString& name) const { return ops_.contains(name); }
    OpResult run(const QString& name, const OpArgs& args) const;

private:
    QHash<QString, Operation> ops_;
};

// ---- actions and commands ----------------------------------------------------------------------

enum class Act : uint8_t {
    Nothing,        // a variant that does nothing
    Modal,          // tool window shown modal without an owner
    Owned,          // tool window shown modeless, owned by the main window
    OwnedIfClosed,  // the same, only when that window is not open yet
    Op,             // a named operation
    Local,          // one of the main window's own steps (see LocalSteps)
};

enum class Guard : uint8_t {
    None,
    Media,        // nothing when the working set holds no media
    IssueAbove1,  // nothing unless the current issue's position is above 1
};

enum class Say : uint8_t {
    None,
    Count,       // text1 n text2
    CountIfAny,  // the same, only when n > 0
    Text,        // text1 once the action ran
    Found,       // text1 when the operation found something, else text2
    Saved,       // "保存媒体：" n "条，" stakes "注，" files "个文件。" when n > 0 or stopped
};

// An argument that stands for the current issue's position at the time of the click.
inline constexpr int32_t kArgCurrentIssue = INT32_MIN;

struct Action {
    Act act = Act::Nothing;
    QString target;  // window name, operation name or step name
    int32_t arg = 0;
    int32_t arg2 = 0;
    Guard guard = Guard::None;
    Say say = Say::None;
    QString text1, text2;
    // The shared state the action changes (for the working set: also reads, since a run may
    // have lent the set and its media are then not the user's). While a run holds any of it
    // the action is refused with the text that names the run's window.
    kit::Shared changes = kit::Shared::None;
};

// When a variant applies. Variants are tested in table order; the first that applies wins.
enum class When : uint8_t {
    Always,                // the plain click (and any modifier no earlier variant took)
    AllOf,                 // every key of the mask held
    AnyOf,                 // at least one key of the mask held
    AllOfWhileCollecting,  // every key of the mask held while a multi-issue collection runs
};

struct Variant {
    When when = When::Always;
    int32_t mask = 0;
    Action action;
};

struct Command {
    QString key;  // item key; for the toolbar the position as text
    std::vector<Variant> variants;
};

enum class Source { MainMenu, TreePopup, MediaPopup, JobPopup, BasicPopup, Toolbar };

// The command of a key, or null when the key has no row (separators, sub-menu openers,
// top-level menus, the task items of "开始采集").
const Command* FindCommand(Source source, const QString& key);
// Every command of a source, in table order.
const std::vector<Command>& Commands(Source source);

// One row of the keyboard table. The mask must match exactly unless it is kAnyMask.
inline constexpr int32_t kAnyMask = -1;
struct Hotkey {
    int32_t keyCode;  // virtual-key code: digits 48..57, letters 65..90, F2 113, F12 123
    int32_t mask;
    Action action;
};
const std::vector<Hotkey>& Hotkeys();
// The row for a key code and a modifier mask, or null.
const Hotkey* FindHotkey(int32_t keyCode, int32_t mask);

// Reads a shortcut text ("Ctrl+W", "Ctrl+Shift+E", "F2") as key code and mask; false when it
// is no shortcut.
bool ParseShortcut(const QString& text, int32_t* keyCode, int32_t* mask);

// The steps of the main window that the tables name with Act::Local, with the operations or
// windows each needs to be there.
struct LocalStep {
    QString name;
    QStringList needsOps;
    QStringList needsTools;
};
const std::vector<LocalStep>& LocalSteps();

// ---- what the dispatch needs of the main window --------------------------------------------

class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual int32_t modifiers() = 0;  // Shift 1, Ctrl 2, Alt 4, held now
    virtual bool hasTool(const QString& name) = 0;
    virtual bool isToolOpen(const QString& name) = 0;
    virtual void showModal(const QString& name) = 0;
    virtual void showOwned(const QString& name) = 0;
    virtual bool hasOperation(const QString& name) = 0;
    virtual OpResult run(const QString& name, const OpArgs& args) = 0;
    virtual int32_t mediaCount() = 0;  // media in the working set
    // A run or an import holds the working set: commands on it are refused meanwhile.
    virtual bool workingSetBusy() { return false; }
    virtual QString workingSetBusyText() { return QString(); }
    // Why an action that changes these states cannot run now (a run holds one of them);
    // empty when it can.
    virtual QString heldRefusal(kit::Shared states) { return kit::Refusal(states); }
    virtual int32_t currentIssueIndex() = 0;
    virtual int32_t expectBasis() = 0;
    virtual std::vector<int32_t> taskGroup(int list) = 0;
    virtual bool collectionRunning() = 0;  // a multi-issue collection steps through issues
    virtual void selectIssue(int32_t position) = 0;
    virtual void setPanelText(const QString& text) = 0;
    virtual void setMediaText(const QString& text) = 0;
    virtual void showJobList(bool on) = 0;
    virtual void requestStop() = 0;  // Esc: the stop request of the long runs
    virtual void clipboardRejoin() = 0;
    virtual void exitProgram() = 0;
    virtual void openExternal(const QString& fileOrAddress) = 0;
    virtual QString homePageAddress() = 0;
    virtual QString helpFile() = 0;
    // Opens the menu of a toolbar button's arrow (0-based position), as the arrow does.
    virtual void showDropDown(int index) = 0;
    // The Word import's open dialog, the path preselected; the chosen path or empty.
    virtual QString chooseWordFile(const QString& preselected) = 0;
    virtual QString wordFileSetting() = 0;
    virtual void saveWordFileSetting(const QString& path) = 0;
    virtual bool fileExists(const QString& path) = 0;
};

// The settings key of the last Word document.
inline const QString kWordFileKey = QStringLiteral("WordFile");

class CommandDispatch {
public:
    explicit CommandDispatch(CommandHost& host) : host_(host) {}

    // A click in the menu bar: the command of the item's key, then the task items' jobs.
    void MenuClick(const KeyedMenu& menu, int32_t index);
    // A choice in a pop-up menu (by item key).
    void PopupClick(Source source, const QString& key);
    // A toolbar button (0-based position).
    void ToolbarClick(int index);
    // A key released in the main window: key code and modifier mask.
    void KeyUp(int32_t keyCode, int32_t mask);
    // A character typed in the main window (27 is Esc).
    void KeyPress(int32_t charCode);

    // Runs one command with the modifier state given (the click's state). A variant that
    // binds nothing, or whose window or operation the program does not have, says so in the
    // status bar instead of doing nothing unseen.
    void Run(const Command& command, int32_t mask);
    static QString NoCommandText();
    // "保存媒体：n条，m注，k个文件。" of a classified save, with the stopped-run note when Esc
    // ended it early.
    static QString SavedMediaText(int32_t media, float stakes, int32_t files, bool stopped);
    static QString UnavailableText();
    // What a command says when its guard stops it: the working set holds no media, or the
    // current issue has no earlier issue to compare with.
    static QString NoMediaText();
    static QString NoEarlierIssueText();
    // Ctrl on 导入 when the current issue has no result of 3, 1 or 0 in every match, or no
    // odds that rank the choices: its result has no place in the probability order.
    static QString NoResultPlaceText();
    // 帮助文本 (F1) without the help file.
    static QString NoHelpFileText(const QString& path);
    // Runs one action.
    void RunAction(const Action& action, int32_t mask);

    // Whether the windows and operations behind an action, a command, a hotkey or a menu
    // item are there.
    bool Available(const Action& action);
    bool Enabled(const Command& command);
    bool ItemEnabled(Source source, const KeyedMenu& menu, int32_t index);

    // The openers of the filter, Tromsel, super-comparison, group-average and sort windows.
    void ShowMediaFilterDialog();
    void ShowTromselFilter();
    void ShowDaskeln();
    void ShowGroupAve();
    void ShowMediaSortDialog();
    bool IsFilterOpen() { return host_.isToolOpen(QStringLiteral("frmFilter")); }
    bool IsTromselFilterOpen() { return host_.isToolOpen(QStringLiteral("frmTromselFilter")); }
    bool IsDaskelnOpen() { return host_.isToolOpen(QStringLiteral("frmDaskeln")); }
    bool IsSortOpen() { return host_.isToolOpen(QStringLiteral("frmSort")); }

private:
    void runLocal(const Action& action, int32_t mask);
    void say(const Action& action, const OpResult& r);
    OpResult op(const QString& name, const OpArgs& args);
    int32_t addTaskJobs(const std::vector<int32_t>& tasks, bool startNow);
    void expectFilterFromDialog();

    CommandHost& host_;
};

}  // namespace mainwin
