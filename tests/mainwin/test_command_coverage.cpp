// No command is silent: every menu item, pop-up item, toolbar button and key, with every
// modifier, either reaches a window, an operation or one of the main window's own steps, or
// says in the status bar why it cannot; and the windows the tables name are all in the
// program except the few it does not have, whose items are disabled.
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>
#include <QTimer>
#include <QTreeView>

#include "MainwinFixture.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/JobListView.h"
#include "mainwin/MainMenus.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "model/cQuarnelby.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "test_menus_host.h"
#include "web/DownloadQueue.h"
#include "workset/MediaWorkingSet.h"
#include "workset/WorksetCommands.h"

namespace test_command_coverage {

using namespace mainwin;

namespace {

const Source kSources[] = {Source::MainMenu, Source::TreePopup,  Source::MediaPopup,
                           Source::JobPopup, Source::BasicPopup, Source::Toolbar};

bool opensWindow(const Action& a) {
    return a.act == Act::Modal || a.act == Act::Owned || a.act == Act::OwnedIfClosed;
}

}  // namespace

TEST(CommandCoverage, EveryCommandAndModifierActsOrSaysWhy) {
    for (const Source source : kSources) {
        for (const Command& c : Commands(source)) {
            for (int32_t mask = 0; mask < 8; ++mask) {
                RecordingCommandHost host;  // every window and operation there, five media
                host.mask = mask;
                CommandDispatch d(host);
                d.Run(c, mask);
                EXPECT_FALSE(host.calls.isEmpty())
                    << "source " << int(source) << " key " << c.key.toStdString() << " mask " << mask;
            }
            // With an empty working set and no earlier issue a command still speaks.
            for (int32_t mask = 0; mask < 8; ++mask) {
                RecordingCommandHost empty;
                empty.media = 0;
                empty.issue = 0;
                empty.mask = mask;
                CommandDispatch d(empty);
                d.Run(c, mask);
                EXPECT_FALSE(empty.calls.isEmpty())
                    << "empty: source " << int(source) << " key " << c.key.toStdString() << " mask " << mask;
            }
            // Without the windows and operations behind it a command still speaks.
            RecordingCommandHost bare;
            bare.limitTo({}, {});
            CommandDispatch d(bare);
            d.Run(c, 0);
            EXPECT_FALSE(bare.calls.isEmpty()) << "key " << c.key.toStdString();
        }
    }
    for (const Hotkey& h : Hotkeys()) {
        RecordingCommandHost bare;
        bare.limitTo({}, {});
        CommandDispatch d(bare);
        d.RunAction(h.action, h.mask < 0 ? 0 : h.mask);
        EXPECT_FALSE(bare.calls.isEmpty()) << "key " << h.keyCode;
    }
}

// ---- the same on the window, with its own operations ----------------------------------------

// The main window's host, except that the windows a command opens, the exit and the desktop
// are only noted: opening one is the command's answer, and nothing waits for a user.
class NotingHost : public MainCommandHost {
public:
    using MainCommandHost::MainCommandHost;
    QStringList noted;
    void showModal(const QString& n) override { noted << QStringLiteral("modal:") + n; }
    void showOwned(const QString& n) override { noted << QStringLiteral("owned:") + n; }
    void exitProgram() override { noted << QStringLiteral("exit"); }
    void openExternal(const QString& t) override { noted << QStringLiteral("open:") + t; }
};

// The variants a command can run with the Shift, Ctrl and Alt combinations (no collection
// running): one mask for each variant reached.
std::vector<int32_t> masksOfVariants(const Command& c) {
    std::vector<int32_t> masks;
    std::vector<size_t> seen;
    for (int32_t mask = 0; mask < 8; ++mask) {
        for (size_t i = 0; i < c.variants.size(); ++i) {
            const Variant& v = c.variants[i];
            const bool applies = v.when == When::Always ||
                                 (v.when == When::AllOf && (mask & v.mask) == v.mask) ||
                                 (v.when == When::AnyOf && (mask & v.mask) != 0);
            if (!applies) continue;
            if (std::find(seen.begin(), seen.end(), i) == seen.end()) {
                seen.push_back(i);
                masks.push_back(mask);
            }
            break;
        }
    }
    return masks;
}

class CommandsOnTheWindowTest : public MainwinTest {};

// Every command of the menus, the pop-up menus and the toolbar on the running window, with no
// download jobs and, once with an empty working set and once with media of which none is
// marked × or selected: each says something in the status bar, opens a window, a dialog or a
// menu, or is shown disabled.
TEST_F(CommandsOnTheWindowTest, EveryCommandAnswersWithNoJobsAndNothingMarked) {
    ui::ScriptedDialogService dialogs;  // every dialog answered as cancelled
    setWebOpener([](const QString&) { return true; });
    frmMain w;
    w.Load(QString());
    ASSERT_TRUE(w.WorkingSet());
    ASSERT_TRUE(w.Jobs() && w.Jobs()->Queue());
    ASSERT_EQ(w.Jobs()->JobCount(), 0);
    NotingHost host(w);
    CommandDispatch dispatch(host);
    auto& registry = ui::ToolWindowRegistry::instance();

    // A dialog shown by a command directly (not through the dialog service) is closed again.
    int modalsClosed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++modalsClosed;
            m->close();
        }
    });
    closer.start(10);

    auto fill = [&](bool withMedia) {
        MediaWorkingSet& ws = *w.WorkingSet();
        if (ws.Count() > 0) ws.MediaClearAll();
        if (!withMedia) return;
        const char* const combos[] = {"3-1-0-31-3-1-0-3-1-0-3-1-0-3", "3-1-0-3-3-1-0-3-1-0-3-1-0-3",
                                      "310-1-0-3-3-1-0-3-1-0-3-1-0-3", "0-0-0-3-3-1-0-3-1-0-3-1-0-3"};
        for (int i = 0; i < 4; ++i) {
            model::cQuarnelby q;
            q.setName(QStringLiteral("报%1").arg(i));
            q.setAuthor(QStringLiteral("作者%1").arg(i));
            q.setComboStd(QString::fromLatin1(combos[i]));
            ws.AddMedia(q);
        }
        if (QItemSelectionModel* sel = w.MediaView()->selectionModel()) sel->clearSelection();
    };
    const QString silence = QStringLiteral("<silence>");
    int ran = 0;
    // (The tree's pop-up menu opens on a node and acts on it: its commands are the tree's.)
    const Source sources[] = {Source::MainMenu, Source::MediaPopup, Source::JobPopup, Source::BasicPopup,
                              Source::Toolbar};
    for (const bool withMedia : {false, true}) {
        for (const Source source : sources) {
            for (const Command& c : Commands(source)) {
                if (!dispatch.Enabled(c)) continue;  // shown disabled
                for (const int32_t mask : masksOfVariants(c)) {
                    fill(withMedia);
                    w.SetPanelText(silence);
                    host.noted.clear();
                    const auto asked = dialogs.openRequests.size() + dialogs.saveRequests.size() +
                                       dialogs.folderTitles.size() + dialogs.messages.size() +
                                       dialogs.inputRequests.size() + modalsClosed;
                    dispatch.Run(c, mask);
                    QApplication::processEvents();
                    const bool menuShown = QApplication::activePopupWidget() != nullptr;
                    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                    const bool windowOpened = !registry.openWindows().isEmpty();
                    registry.closeAll();
                    const bool dialogShown = dialogs.openRequests.size() + dialogs.saveRequests.size() +
                                                 dialogs.folderTitles.size() + dialogs.messages.size() +
                                                 dialogs.inputRequests.size() + modalsClosed >
                                             asked;
                    EXPECT_TRUE(w.GetPanelText() != silence || !host.noted.isEmpty() || dialogShown ||
                                windowOpened || menuShown)
                        << (withMedia ? "media, " : "no media, ") << "source " << int(source) << " key "
                        << c.key.toStdString() << " mask " << mask;
                    // Jobs a command queued go again: the state is "no jobs" for the next one.
                    if (w.Jobs()->JobCount() > 0) w.Jobs()->Queue()->DeleteAllJobs();
                    ++ran;
                }
            }
        }
    }
    EXPECT_GT(ran, 300);

    // What the commands of the two states say: the job commands of the 任务 menu, the job list's
    // pop-up menu and the toolbar's 启动/停止 with no jobs, the commands on the marked and the
    // selected media with media of which none is marked or selected, and the end of the custom
    // selection.
    struct Said {
        Source source;
        const char* key;
        int32_t mask;
        QString text;
    };
    std::vector<Said> said = {
        {Source::MainMenu, "Restore", 0, workset::NoKilledMediaText()},
        {Source::MainMenu, "ClearKilled", 0, workset::NoKilledMediaText()},
        {Source::MainMenu, "ClearSelected", 0, workset::NoSelectedMediaText()},
        {Source::MediaPopup, "Restore", 0, workset::NoKilledMediaText()},
        // (The pop-up's 清除标记为× counts what it removed, also none.)
        {Source::MediaPopup, "ClearKilled", 0, QStringLiteral("删除媒体：0条。")},
        {Source::MediaPopup, "ClearSelected", 0, workset::NoSelectedMediaText()},
        {Source::MediaPopup, "ClearSelected", ui::kShiftMask, workset::NoSelectedMediaText()},
        {Source::Toolbar, "15", 0, JobListView::NoJobsText()},
        {Source::Toolbar, "16", 0, JobListView::NoJobsText()},
        {Source::MainMenu, "CorvelSelect", 0, QStringLiteral("媒体定制选取完毕。")},
    };
    for (const Source source : {Source::MainMenu, Source::JobPopup})
        for (const char* key :
             {"JobStart", "JobStop", "JobStartAll", "JobStopAll", "JobDeleteSelected", "JobDeleteAll"})
            said.push_back({source, key, 0, JobListView::NoJobsText()});
    for (const Said& c : said) {
        fill(true);
        w.SetPanelText(silence);
        const Command* command = FindCommand(c.source, QString::fromLatin1(c.key));
        ASSERT_TRUE(command) << c.key;
        dispatch.Run(*command, c.mask);
        EXPECT_EQ(w.GetPanelText(), c.text)
            << "source " << int(c.source) << " key " << c.key << " mask " << c.mask;
    }
    setWebOpener({});
}

class CommandWindowsTest : public MainwinTest {};

// The windows the command tables and keys name that the program does not have: their items
// are disabled and a key that reaches one says so.
TEST_F(CommandWindowsTest, OnlyTheFeaturesLeftOutHaveNoWindow) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    const QStringList registered = ui::ToolWindowRegistry::instance().names();
    QSet<QString> missing;
    auto check = [&](const Action& a) {
        if (opensWindow(a) && !registered.contains(a.target)) missing.insert(a.target);
    };
    for (const Source source : kSources)
        for (const Command& c : Commands(source))
            for (const Variant& v : c.variants) check(v.action);
    for (const Hotkey& h : Hotkeys()) check(h.action);
    const QSet<QString> leftOut = {QStringLiteral("frmAward"),      QStringLiteral("frmIssueMatch"),
                                   QStringLiteral("frmMediaMapX"),  QStringLiteral("frmOdds2Pl"),
                                   QStringLiteral("frmOddsExport"), QStringLiteral("frmOddsImport")};
    QStringList extra = (missing - leftOut).values();
    extra.sort();
    EXPECT_TRUE(extra.isEmpty()) << extra.join(QLatin1Char(' ')).toStdString();

    // Every item whose commands all open one of those windows is disabled on the window.
    const std::pair<MenuId, Source> menus[] = {{MenuId::Main, Source::MainMenu},
                                               {MenuId::Media, Source::MediaPopup},
                                               {MenuId::Job, Source::JobPopup},
                                               {MenuId::Basic, Source::BasicPopup}};
    int disabledSeen = 0;
    for (const auto& [id, source] : menus) {
        for (const Command& c : Commands(source)) {
            bool allLeftOut = !c.variants.empty();
            for (const Variant& v : c.variants)
                allLeftOut = allLeftOut && opensWindow(v.action) && leftOut.contains(v.action.target);
            const int32_t index = w.Menus().Menu(id).IndexForKey(c.key);
            QAction* item = w.Menus().Action(id, index);
            if (!allLeftOut || !item) continue;
            EXPECT_FALSE(item->isEnabled()) << c.key.toStdString();
            ++disabledSeen;
        }
    }
    EXPECT_GE(disabledSeen, 5);  // 足彩奖金预测, 赔率顺序场次匹配, 映射媒体生成, 赔率数据批量导出/导入

    // The odds-to-payout table has no menu or toolbar item, only its key (as the README says).
    for (const Source source : kSources)
        for (const Command& c : Commands(source))
            for (const Variant& v : c.variants)
                EXPECT_NE(v.action.target, QStringLiteral("frmOdds2Pl")) << c.key.toStdString();

    // A key bound to one of them says so in the status bar.
    const Hotkey* oddsToPayout = FindHotkey('D', ui::kCtrlMask);
    ASSERT_NE(oddsToPayout, nullptr);
    ASSERT_EQ(oddsToPayout->action.target, QStringLiteral("frmOdds2Pl"));
    w.SetPanelText(QString());
    w.Form_KeyUp('D', ui::kCtrlMask);
    EXPECT_EQ(w.GetPanelText(), CommandDispatch::UnavailableText());
}

}  // namespace test_command_coverage
