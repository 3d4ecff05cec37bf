// The main window's command table in a turn of another run: every menu item, toolbar button
// and key that changes the working set, the current issue or the issue list is refused while
// another run holds that state, with the refusal naming the holder and no other effect: no
// dialog asks anything, no window opens, the media, the issue and the issue list stay as they
// were.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <set>

#include "HoldsHarness.h"
#include "model/IssueRecord.h"
#include "model/MediaMeasures.h"

namespace test_holds_commands {

using mainwin::Source;
using kit::Shared;

// Separate bits, so a mask can be tested with & and a mask of 3 means both keys held.
constexpr int32_t kShift = 1, kCtrl = 2;

// One command and the states it changes.
struct Row {
    // For a key row this is Toolbar by convention: run() does not look it up, but it still counts
    // when rows are compared for duplicates and when a failure message is built.
    Source source;
    QByteArray key;  // menu key or toolbar position; for a key, the key's character
    // The exact modifier value handed to the dispatcher, not a pattern to match.
    int32_t mask;
    // May combine several states. The test then runs the row once for each of them, with only that
    // one held.
    Shared changes;
    // Sends the row through KeyUp instead of a command lookup. The default lets menu and toolbar
    // rows leave it out.
    bool hotkey = false;
};

const Shared WS = Shared::WorkingSet;
// A row with this value is tried twice, once with the issue held and once with the issue list
// held.
const Shared IssueAndList = Shared::CurrentIssue | Shared::IssueTable;

// Written out by hand and not derived from the marks in the command table, so a command listed
// here is still tried if its mark there is lost. A command whose effect depends on a modifier has
// one row per mask.
std::vector<Row> rows() {
    std::vector<Row> t = {
        // The menu bar.
        {Source::MainMenu, "Import", 0, WS},
        {Source::MainMenu, "ImportFolder", 0, WS},
        {Source::MainMenu, "ImportOdds", 0, IssueAndList},
        {Source::MainMenu, "ImportSaveOdds", 0, IssueAndList},
        {Source::MainMenu, "HitsCheck", 0, WS},
        {Source::MainMenu, "Restore", 0, WS},
        {Source::MainMenu, "ClearKilled", 0, WS},
        {Source::MainMenu, "ClearSelected", 0, WS},
        {Source::MainMenu, "ClearAll", 0, WS},
        {Source::MainMenu, "MediaReverseCorvel", 0, WS},
        {Source::MainMenu, "MediaReplace", 0, WS},
        {Source::MainMenu, "MediaReverse", 0, WS},
        {Source::MainMenu, "MediaExchange", 0, WS},
        {Source::MainMenu, "CorvelSelect", 0, WS},
        {Source::MainMenu, "CorvelExpectFilter", 0, WS},
        {Source::MainMenu, "Intelligence", 0, WS},
        {Source::MainMenu, "MediaMatch", 0, WS},
        {Source::MainMenu, "MediaMatch", kCtrl, Shared::CurrentIssue},
        {Source::MainMenu, "Word2Media", 0, WS},
        // The media list's pop-up menu.
        {Source::MediaPopup, "Import", 0, WS},
        {Source::MediaPopup, "ImportFolder", 0, WS},
        {Source::MediaPopup, "Intelligence", 0, WS},
        {Source::MediaPopup, "MediaMatch", 0, WS},
        {Source::MediaPopup, "MediaMatch", kCtrl, Shared::CurrentIssue},
        {Source::MediaPopup, "MediaReplace", 0, WS},
        {Source::MediaPopup, "HitsCheck", 0, WS},
        {Source::MediaPopup, "Refresh", 0, WS},
        {Source::MediaPopup, "ExcludeMedia", 0, WS},
        {Source::MediaPopup, "ExcludeCombo", 0, WS},
        {Source::MediaPopup, "MediaReverseCorvel", 0, WS},
        {Source::MediaPopup, "MediaReverse", 0, WS},
        {Source::MediaPopup, "MediaOnly14", 0, WS},
        {Source::MediaPopup, "MediaOnly9", 0, WS},
        {Source::MediaPopup, "MediaOnlyX", 0, WS},
        {Source::MediaPopup, "Restore", 0, WS},
        {Source::MediaPopup, "ClearKilled", 0, WS},
        {Source::MediaPopup, "ClearKilled", kShift, WS},
        {Source::MediaPopup, "ClearSelected", 0, WS},
        {Source::MediaPopup, "ClearSelected", kShift, WS},
        {Source::MediaPopup, "ClearAll", 0, WS},
        // The issue information's pop-up menu.
        {Source::BasicPopup, "ImportOdds", 0, IssueAndList},
        {Source::BasicPopup, "ImportSaveOdds", 0, IssueAndList},
        {Source::BasicPopup, "Intelligence", 0, WS},
        {Source::BasicPopup, "MediaMatch", 0, WS},
        {Source::BasicPopup, "MediaMatch", kCtrl, Shared::CurrentIssue},
        {Source::BasicPopup, "MediaReplace", 0, WS},
        // The toolbar.
        {Source::Toolbar, "0", 0, WS},
        {Source::Toolbar, "7", 0, WS},
        {Source::Toolbar, "12", 0, WS},
        {Source::Toolbar, "14", kShift, IssueAndList},
        {Source::Toolbar, "15", kCtrl, Shared::CurrentIssue},
        {Source::Toolbar, "26", 0, WS},
        {Source::Toolbar, "36", 0, WS},
        {Source::Toolbar, "36", kShift, WS},
        {Source::Toolbar, "37", 0, WS},
        {Source::Toolbar, "37", kShift, WS},
        // Keys.
        {Source::Toolbar, "6", kCtrl, WS, true},
        {Source::Toolbar, "W", kCtrl, WS, true},
        {Source::Toolbar, "Q", 0, WS, true},
    };
    // Adds the keys Disperse-1 to Disperse-13, both ends included.
    for (int k = 1; k <= 13; ++k) t.push_back({Source::MediaPopup, "Disperse-" + QByteArray::number(k), 0, WS});
    return t;
}

// Besides the rows above, every row the table itself marks as changing one of the three
// states, with a modifier mask that reaches its variant.
std::vector<Row> markedRows() {
    // Marks outside these three states are masked off below, so a command that changes only
    // something else gives no row.
    const Shared inScope = Shared::WorkingSet | Shared::CurrentIssue | Shared::IssueTable;
    std::vector<Row> t;
    // Tells whether variant v accepts the modifiers m. With a mask of 3, AllOf needs both bits in
    // m, while AnyOf is content with 1, 2 or 3. AllOfWhileCollecting counts as not reached, so it
    // never hides a later variant.
    auto reaches = [](const mainwin::Variant& v, int32_t m) {
        switch (v.when) {
            case mainwin::When::Always:
                return true;
            case mainwin::When::AllOf:
                return (m & v.mask) == v.mask;
            case mainwin::When::AnyOf:
                return (m & v.mask) != 0;
            case mainwin::When::AllOfWhileCollecting:
                return false;
        }
        return false;
    };
    for (const Source s : {Source::MainMenu, Source::MediaPopup, Source::BasicPopup, Source::TreePopup,
                           Source::JobPopup, Source::Toolbar}) {
        for (const mainwin::Command& c : mainwin::Commands(s)) {
            for (size_t i = 0; i < c.variants.size(); ++i) {
                const mainwin::Variant& v = c.variants[i];
                const Shared changes = v.action.changes & inScope;
                if (!any(changes) || v.when == mainwin::When::AllOfWhileCollecting) continue;
                // Picks one mask that selects this variant. AllOf needs its whole mask; for AnyOf
                // a single bit is enough, and v.mask & -v.mask keeps the lowest one set: 6 gives
                // 2, 3 gives 1.
                const int32_t m = v.when == mainwin::When::AnyOf ? (v.mask & -v.mask) : v.mask;
                // The variants are taken in order, so one that stands earlier and accepts the same
                // mask would run instead. Such a row would test the other variant under this one's
                // states, so it is left out. After an Always variant, for example, no later one
                // gives a row.
                bool earlier = false;
                for (size_t j = 0; j < i; ++j) earlier = earlier || reaches(c.variants[j], m);
                if (earlier) continue;
                t.push_back({s, c.key.toLatin1(), m, changes});
            }
        }
    }
    for (const mainwin::Hotkey& h : mainwin::Hotkeys()) {
        const Shared changes = h.action.changes & inScope;
        if (!any(changes)) continue;
        // The key code becomes a one-character key, which run() reads back as key[0]. A hotkey
        // that accepts any modifiers is tried with none.
        t.push_back({Source::Toolbar, QByteArray(1, char(h.keyCode)), h.mask == mainwin::kAnyMask ? 0 : h.mask,
                     changes, true});
    }
    return t;
}

// Used only to word failure messages. Toolbar leaves the switch by break and shares the final
// return, so every path returns a value.
const char* sourceName(Source s) {
    switch (s) {
        case Source::MainMenu:
            return "menu";
        case Source::MediaPopup:
            return "media pop-up";
        case Source::BasicPopup:
            return "basic pop-up";
        case Source::TreePopup:
            return "tree pop-up";
        case Source::JobPopup:
            return "job pop-up";
        case Source::Toolbar:
            break;
    }
    return "toolbar";
}

// The test takes a look() before and after run() and compares the two field by field, so a failure
// says which part changed.
class HoldsCommandsTest : public HoldsHarness {
protected:
    // What a command could have changed or asked.
    struct Seen {
        QStringList media;  // name, combination and kill mark of every media, in order
        float stakes = 0;
        bool dirty = false;
        int columns = 0;
        int issue = -1, boxIndex = -1, boxCount = -1;
        QString odds;  // the current issue's odds table
        // How many requests the harness's dialogs have recorded so far. The totals keep growing
        // over the test, so only the difference between two looks means anything.
        int opens = 0, saves = 0, folders = 0, messages = 0, inputs = 0;
        // A set, so the order in which Qt lists the windows makes no difference to the comparison.
        std::set<QString> windows;  // visible top-level windows

        bool operator==(const Seen&) const = default;
    };

    Seen look() {
        Seen s;
        // Media are numbered from 1 to Count() inclusive.
        for (int32_t i = 1; i <= ws().Count(); ++i) {
            const model::cQuarnelby& m = ws().Item(i);
            s.media << m.Name() + QLatin1Char('|') + m.Combo() + (m.Killed() ? QStringLiteral("|x") : QString());
        }
        s.stakes = ws().MediaStakes();
        s.dirty = ws().MediaListDirty();
        s.columns = ws().VisibleColumnCount();
        s.issue = model::CurrentIssueIndex();
        QComboBox* box = main->findChild<QComboBox*>(QStringLiteral("cboIssue"));
        s.boxIndex = box->currentIndex();
        s.boxCount = box->count();
        // With no record for the index, odds stays empty and the comparison still works. UBound()
        // is the last valid index, hence <=. The values go into one string, three for each m.
        if (const model::IssueRecord* r = model::RecordAt(s.issue))
            for (int m = 0; m <= r->Odds.UBound(); ++m)
                for (int k = 0; k < 3; ++k) s.odds += QString::number(r->Odds(k, m)) + QLatin1Char(' ');
        s.opens = int(dialogs->openRequests.size());
        s.saves = int(dialogs->saveRequests.size());
        s.folders = int(dialogs->folderTitles.size());
        s.messages = int(dialogs->messages.size());
        s.inputs = int(dialogs->inputRequests.size());
        // Hidden top-level widgets are skipped, so showing an existing window counts as opening
        // one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) s.windows.insert(w->objectName());
        return s;
    }

    // Sends a row the way its kind of input arrives: a key through KeyUp, anything else through
    // FindCommand and Run with the row's mask.
    void run(const Row& r) {
        if (r.hotkey) {
            const int32_t code = r.key[0];
            main->Menus().Dispatch().KeyUp(code, r.mask);
            return;
        }
        mainwin::CommandDispatch& d = main->Menus().Dispatch();
        const mainwin::Command* c = mainwin::FindCommand(r.source, QString::fromLatin1(r.key));
        // A failed ASSERT leaves only this function, before c is dereferenced. The calling test
        // goes on with its checks, already marked as failed.
        ASSERT_TRUE(c) << sourceName(r.source) << " " << r.key.toStdString();
        d.Run(*c, r.mask);
    }
};

TEST_F(HoldsCommandsTest, EveryCommandThatChangesAHeldStateIsRefusedAndDoesNothing) {
    const QString holder = QStringLiteral("别的窗口");
    // A dialog a command opens is closed at once and named here (a refused command opens none).
    QStringList opened;
    // A modal dialog run by a command has its own event loop, and the command does not return
    // until it closes. The timer still fires inside that loop, so a command that wrongly opens a
    // dialog is reported instead of hanging the test.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->objectName();
            // reject() ends a dialog as cancelled, so the command behind it does not go on as if
            // the user had agreed.
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        }
    });
    closer.start();
    // One media killed, so the commands that restore or delete killed media have one.
    ASSERT_TRUE(ws().KillMedia(2));
    // Set after the kill and before the first look: from false, a command that marks the list as
    // changed shows up in the comparison; from true it would not.
    ws().setMediaListDirty(false);
    int tried = 0;
    std::vector<Row> all = rows();
    for (const Row& r : markedRows()) {
        // The states are not compared: where a hand-written row has the same source, key, mask and
        // kind, its own states stand. Rows already added from the table are in the list too, so
        // repeats among them are dropped as well.
        bool listed = false;
        for (const Row& h : all)
            listed = listed || (h.source == r.source && h.key == r.key && h.mask == r.mask &&
                                h.hotkey == r.hotkey);
        if (!listed) all.push_back(r);
    }
    for (const Row& r : all) {
        // Holding one state at a time shows that each alone is enough to refuse the command. With
        // several held, one missing check could hide behind another.
        for (const Shared one : {Shared::WorkingSet, Shared::CurrentIssue, Shared::IssueTable}) {
            if (!any(r.changes & one)) continue;
            const std::string what = std::string(sourceName(r.source)) + " " + r.key.toStdString() + " mask " +
                                     std::to_string(r.mask) + " with " + kit::SharedName(one).toStdString() +
                                     " held";
            // Emptied so that the text read after the run can only come from this run, not from
            // the refusal of the row before.
            main->SetPanelText(QString());
            opened.clear();
            const Seen before = look();
            QString said, expected;
            {
                // The hold lives only in this block. The command runs and its message is read
                // while the state is held, and the closing brace frees it before settle().
                auto hold = testing_support::HoldElsewhere(kit::Uses{one, &ws()}, holder);
                ASSERT_TRUE(hold && hold->held()) << what;
                // Must be asked for while the hold lasts, since the text names the present holder.
                // The working set words its own refusal; the other two states share kit::Refusal.
                expected = one == Shared::WorkingSet ? ws().BusyMessage() : kit::Refusal(one);
                run(r);
                said = main->GetPanelText();
                EXPECT_TRUE(opened.isEmpty()) << what << ": opened " << opened.join(',').toStdString();
            }
            // With the state free again, anything the command had merely put off gets its chance
            // to run now, and would show in the second look.
            settle();
            ++tried;
            // Checks the expected text itself. Without this, two equal messages that name nobody
            // would pass the next line.
            EXPECT_TRUE(expected.startsWith(QStringLiteral("「") + holder + QStringLiteral("」"))) << what;
            EXPECT_EQ(said, expected) << what;
            const Seen after = look();
            EXPECT_EQ(after.media, before.media) << what;
            EXPECT_EQ(after.stakes, before.stakes) << what;
            EXPECT_EQ(after.dirty, before.dirty) << what;
            EXPECT_EQ(after.columns, before.columns) << what;
            EXPECT_EQ(after.issue, before.issue) << what;
            EXPECT_EQ(after.boxIndex, before.boxIndex) << what;
            EXPECT_EQ(after.boxCount, before.boxCount) << what;
            EXPECT_EQ(after.odds, before.odds) << what;
            EXPECT_EQ(after.opens, before.opens) << what << ": a file dialog was asked for";
            EXPECT_EQ(after.saves, before.saves) << what << ": a save dialog was asked for";
            EXPECT_EQ(after.folders, before.folders) << what << ": a folder was asked for";
            EXPECT_EQ(after.messages, before.messages) << what << ": a message box was shown";
            EXPECT_EQ(after.inputs, before.inputs) << what << ": an input box was shown";
            EXPECT_EQ(after.windows, before.windows) << what << ": a window was opened";
        }
    }
    // Guards against empty lists, with which the loops would check nothing and the test would
    // pass.
    EXPECT_GT(tried, 0);
}

// 注码分布 replaces the stake distribution, the table the third expectation basis measures
// under: while another run holds the current issue it is refused like an issue change, and its
// own run, which hands out turns, holds the issue, so no run measuring under the issue starts
// in one of them.
TEST_F(HoldsCommandsTest, TheStakeDistributionIsTheIssuesAndWaitsForItsHold) {
    const QString holder = QStringLiteral("别的窗口");
    // The table is global, so it is emptied first. Only then does being empty after the refusal,
    // and filled after the free run, prove anything.
    model::StakeDistribution = model::OutcomeShares();
    const mainwin::Command* c = mainwin::FindCommand(Source::MediaPopup, QStringLiteral("Stat-Distribute"));
    ASSERT_TRUE(c);
    {
        auto hold = testing_support::HoldElsewhere(kit::Uses{Shared::CurrentIssue}, holder);
        ASSERT_TRUE(hold && hold->held());
        main->SetPanelText(QString());
        main->Menus().Dispatch().Run(*c, 0);
        EXPECT_EQ(main->GetPanelText(), kit::Refusal(Shared::CurrentIssue));
        EXPECT_TRUE(model::StakeDistribution.isEmpty());
    }
    settle();
    // Free again, it runs; in its first turn another run cannot take the issue.
    QString refused;
    {
        // Set up before Run so that it is in place when the command hands out its first turn. The
        // attempt is made from inside that turn, while the command is still under way.
        testing_support::AtFirstTurn at([&] {
            // Lasts only for this callback. If the hold were granted, refused would stay empty and
            // the check after the run would fail.
            const kit::Hold other(kit::Uses{Shared::CurrentIssue}, holder);
            refused = other ? QString() : other.refusal();
        });
        main->Menus().Dispatch().Run(*c, 0);
        // Without a turn the callback never runs and refused is empty for the wrong reason, so
        // this is checked first.
        ASSERT_TRUE(at.fired());
    }
    settle();
    EXPECT_FALSE(refused.isEmpty());
    // The refused attempt must not have disturbed the run: the table is filled and the panel
    // reports the end of the count.
    EXPECT_FALSE(model::StakeDistribution.isEmpty());
    EXPECT_EQ(main->GetPanelText(), QStringLiteral("注码分布统计完毕。"));
}

}  // namespace test_holds_commands
