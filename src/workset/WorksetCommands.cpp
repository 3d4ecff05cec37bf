/*
 * Joins what the user picks or selects to the changes of the working set, and offers these
 * commands as a table of named operations. A command fetches the set through a callback, gets its
 * choice from a chooser or the selected rows, and hands it to the set, which does the work itself.
 * A chooser is a replaceable function, so the same command runs with a dialog or with a ready
 * answer. No state is kept here between calls. The sort window takes another path: it is
 * registered as a factory under a key and must be registered before the command that shows it is
 * used.
 */
#include "workset/WorksetCommands.h"

#include "platform/ui/ToolWindowRegistry.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetDialogs.h"
#include "workset/frmSort.h"

namespace workset {

// Nothing is shown here: each dialog is built when its chooser is called and is gone when it
// returns. The result of exec() is not looked at; the choice is read from the dialog's members,
// and the commands below take an empty one as no choice. The choosers keep the plain pointers
// owner and services, so both must still be alive when a chooser runs.
WorksetChoosers DialogChoosers(QWidget* owner, MainServices* services) {
    WorksetChoosers c;
    c.chooseGames = [owner] {
        frmMediaSelect d(owner);
        d.exec();
        return d.SelectedGames;
    };
    c.chooseExchange = [owner, services] {
        frmExchange d(owner);
        if (services) d.SetPanelText = [services](const QString& t) { services->SetPanelText(t); };
        d.exec();
        return d.ExchangeScheme;
    };
    c.chooseReplace = [owner] {
        frmMediaReplace d(owner);
        d.exec();
        return std::make_pair(d.ReplaceGames, d.ReplaceMask);
    };
    return c;
}

// Returns what the set's own method returns; 0 also stands for an empty set, a missing chooser and
// an empty choice.
int32_t SelectMediaByGames(MediaWorkingSet& ws, const WorksetChoosers& ask) {
    if (ws.isEmpty() || !ask.chooseGames) return 0;
    // A set held by another run refuses before the chooser opens (the refusal is shown).
    if (ws.BusyForCaller()) return ws.SelectMediaByGames({});
    const std::vector<int32_t> games = ask.chooseGames();
    if (games.empty()) return 0;
    return ws.SelectMediaByGames(games);
}

void ExchangeMediaList(MediaWorkingSet& ws, const WorksetChoosers& ask) {
    if (ws.isEmpty() || !ask.chooseExchange) return;
    const auto map = ask.chooseExchange();
    if (!map.empty()) ws.ExchangeMediaList(map);
}

void ReplaceMediaList(MediaWorkingSet& ws, const WorksetChoosers& ask) {
    if (ws.isEmpty() || !ask.chooseReplace) return;
    const auto [games, mask] = ask.chooseReplace();
    // Two values mean no choice: a mask of 8 or more and an empty list. Matches {2, 5} with mask 3
    // go on to the set; the same matches with mask 8 change nothing.
    if (mask < 8 && !games.empty()) ws.ReplaceMediaList(games, mask);
}

void CopyCurrentMediaCombo(MediaWorkingSet& ws, MainServices* services) {
    const QString text = ws.CurrentMediaComboText();
    // With no current media the clipboard keeps its content and no text is shown; a caller that
    // wants a message has to test for this itself, as CopyCurrentMedia below does.
    if (text.isEmpty()) return;
    uikit::CopyTextToClipboard(text);
    if (services) services->SetPanelText(QStringLiteral("当前媒体复式已复制到系统剪贴板上。"));
}

void ShowMediaSortDialog(MediaWorkingSet& ws, QWidget* owner) {
    ui::ToolWindowRegistry& reg = ui::ToolWindowRegistry::instance();
    // The key tested here, the one shown next and the one in RegisterWorksetWindows must stay the
    // same text, or a second sort window could open beside the first.
    if (ws.isEmpty() || reg.isOpen(QStringLiteral("frmSort"))) return;
    reg.showModeless(QStringLiteral("frmSort"), owner);
}

void RegisterWorksetWindows(std::function<MediaWorkingSet*()> workingSet,
                            std::function<MainServices*()> services) {
    ui::ToolWindowRegistry::instance().add(
        QStringLiteral("frmSort"), [workingSet, services](QWidget* owner) -> QWidget* {
            // The set is asked for when the window is made, not at registration, so registering
            // may come before the set exists. Without a set no window is made.
            MediaWorkingSet* ws = workingSet ? workingSet() : nullptr;
            if (!ws) return nullptr;
            return new frmSort(*ws, services ? services() : nullptr, owner);
        });
}

QString NoKilledMediaText() { return QStringLiteral("没有标记为×的媒体。"); }
QString NoSelectedMediaText() { return QStringLiteral("尚未选定媒体。"); }
QString AllMediaSelectedText() { return QStringLiteral("全部媒体都已选定，没有删除媒体。"); }

// Each operation carries its own copy of the context, so the table may outlive the argument, but
// whatever the context's callbacks refer to must live as long as the table.
std::vector<WorksetOperation> WorksetOperations(const WorksetContext& context) {
    using Body = std::function<int32_t(MediaWorkingSet&, const WorksetContext&, int32_t, int32_t)>;
    std::vector<WorksetOperation> ops;
    auto add = [&](const char* name, Body body) {
        // The body is captured by value because it is a parameter of add and ends with that call.
        // The set is fetched anew on each run; without one the operation gives 0 and the body is
        // not entered.
        ops.push_back({QString::fromLatin1(name), [context, body](int32_t arg, int32_t arg2) -> int32_t {
                           MediaWorkingSet* ws = context.workingSet ? context.workingSet() : nullptr;
                           return ws ? body(*ws, context, arg, arg2) : 0;
                       }});
    };
    auto services = [](const WorksetContext& c) { return c.services ? c.services() : nullptr; };
    auto rows = [](const WorksetContext& c) {
        return c.selectedRows ? c.selectedRows() : std::vector<int32_t>{};
    };
    auto ask = [services](const WorksetContext& c) {
        // Starts from the dialogs and replaces them one by one: a context that gives only
        // chooseGames still gets the dialogs for exchange and replace.
        WorksetChoosers d = DialogChoosers(c.owner ? c.owner() : nullptr, services(c));
        if (c.choosers.chooseGames) d.chooseGames = c.choosers.chooseGames;
        if (c.choosers.chooseExchange) d.chooseExchange = c.choosers.chooseExchange;
        if (c.choosers.chooseReplace) d.chooseReplace = c.choosers.chooseReplace;
        return d;
    };
    // The commands that act on the marked or the selected media say so when none are.
    auto say = [services](const WorksetContext& c, const QString& text) {
        if (MainServices* s = services(c)) s->SetPanelText(text);
    };
    add("MediaRestore", [say](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        const int32_t n = ws.MediaRestore();
        if (n == 0 && !ws.isEmpty()) say(c, NoKilledMediaText());
        return n;
    });
    add("MediaClearKilled", [say](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        const int32_t n = ws.MediaClearKilled();
        if (n == 0 && !ws.isEmpty()) say(c, NoKilledMediaText());
        return n;
    });
    add("MediaClearUnKilled",
        [](MediaWorkingSet& ws, const WorksetContext&, int32_t, int32_t) { return ws.MediaClearUnKilled(); });
    add("DeleteSelectedMedia", [rows, say](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        // Read once, before rows are removed, so that the test for the message below sees the same
        // selection the set was given.
        const std::vector<int32_t> selected = rows(c);
        const int32_t n = ws.MediaClearSelected(selected);
        if (n == 0 && selected.empty()) say(c, NoSelectedMediaText());
        return n;
    });
    add("KeepSelectedMedia", [rows, say](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        const std::vector<int32_t> selected = rows(c);
        const int32_t n = ws.MediaKeepSelected(selected);
        if (n == 0) say(c, selected.empty() ? NoSelectedMediaText() : AllMediaSelectedText());
        return n;
    });
    add("ClearAllMedia", [](MediaWorkingSet& ws, const WorksetContext&, int32_t, int32_t) {
        // Taken before the clearing, since afterwards the number of media there were is lost.
        const int32_t n = ws.Count();
        ws.MediaClearAll();
        return n;
    });
    add("RefreshMediaDisplay", [](MediaWorkingSet& ws, const WorksetContext&, int32_t, int32_t) {
        ws.MediaRefresh();
        return ws.Count();
    });
    add("CopyCurrentMedia", [services, say](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        if (ws.CurrentMediaComboText().isEmpty())
            say(c, NoSelectedMediaText());
        else
            CopyCurrentMediaCombo(ws, services(c));
        return 0;
    });
    add("ExcludeDuplicates", [](MediaWorkingSet& ws, const WorksetContext&, int32_t mode, int32_t) {
        return ws.ExcludeDuplicates(mode);
    });
    add("DisperseMedia",
        [](MediaWorkingSet& ws, const WorksetContext&, int32_t k, int32_t) { return ws.MediaDisperse(k); });
    add("KeepMediaOfMatchCount",
        [](MediaWorkingSet& ws, const WorksetContext&, int32_t n, int32_t) { return ws.MediaOnlyGames(n); });
    add("SelectMediaByMatches", [ask](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        return SelectMediaByGames(ws, ask(c));
    });
    // The 0 returned here, as by the other operations without a count, does not tell whether
    // anything was changed.
    add("ExchangeMedia", [ask](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        ExchangeMediaList(ws, ask(c));
        return 0;
    });
    add("ReplaceMedia", [ask](MediaWorkingSet& ws, const WorksetContext& c, int32_t, int32_t) {
        ReplaceMediaList(ws, ask(c));
        return 0;
    });
    add("ReverseMedia", [](MediaWorkingSet& ws, const WorksetContext&, int32_t, int32_t) {
        ws.ReverseMediaList();
        return 0;
    });
    add("ReverseMediaCorvel", [](MediaWorkingSet& ws, const WorksetContext&, int32_t, int32_t) {
        ws.ReverseMediaListFull();
        return 0;
    });
    // arg 0 ascending, 1 descending; arg2 1 puts the normal combination texts back.
    add("SortMediaByCombo",
        [](MediaWorkingSet& ws, const WorksetContext&, int32_t direction, int32_t normal) {
            // The sense of arg2 turns round on the way: 0 passes keepReversed as true, 1 passes it
            // as false.
            ws.MediaSortByCombo(direction, normal == 0);
            return 0;
        });
    return ops;
}

}  // namespace workset
