// No command is silent: every menu item, pop-up item, toolbar button and key, with every
// modifier, either reaches a window, an operation or one of the main window's own steps, or
// says in the status bar why it cannot; and the windows the tables name are all in the
// program except the few it does not have, whose items are disabled.
#include <QAction>
#include <QApplication>
#include <QSet>

#include "MainwinFixture.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "test_menus_host.h"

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

    // A key bound to one of them says so in the status bar.
    const Hotkey* oddsToPayout = FindHotkey('D', ui::kCtrlMask);
    ASSERT_NE(oddsToPayout, nullptr);
    ASSERT_EQ(oddsToPayout->action.target, QStringLiteral("frmOdds2Pl"));
    w.SetPanelText(QString());
    w.Form_KeyUp('D', ui::kCtrlMask);
    EXPECT_EQ(w.GetPanelText(), CommandDispatch::UnavailableText());
}

}  // namespace test_command_coverage
