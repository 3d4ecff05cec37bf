// The menu bar, pop-up menus, toolbar and hotkeys as data, and their one dispatch, against a
// recording host: every key, variant and hotkey runs the action its table names.
#include <gtest/gtest.h>

#include <QAction>
#include <QMap>
#include <QToolButton>
#include <stdexcept>

#include "MainwinFixture.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MenuTables.h"
#include "mainwin/frmMain.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/TurnInterference.h"
#include "test_menus_host.h"

namespace test_menus_dispatch {

using namespace mainwin;

namespace {

// Every test gets a menu of its own. An index belongs to the menu it was looked up in: indexes
// follow the order of adding, so a menu built with other task groups can number the same key
// differently. The dispatch tests therefore take the index from the very menu they pass to
// `MenuClick`.
KeyedMenu mainMenu(const TaskGroupLists& groups = {}, const QStringList& titles = {}) {
    KeyedMenu m;
    BuildMainMenu(m, groups, titles);
    return m;
}

// Any source without a pop-up builder here, the menu bar and the toolbar among them, falls to the
// default and gets the menu bar without task items.
KeyedMenu popup(Source s) {
    KeyedMenu m;
    switch (s) {
        case Source::TreePopup:
            BuildTreePopup(m);
            break;
        case Source::MediaPopup:
            BuildMediaPopup(m);
            break;
        case Source::JobPopup:
            BuildJobPopup(m);
            break;
        case Source::BasicPopup:
            BuildBasicPopup(m);
            break;
        default:
            BuildMainMenu(m, {}, {});
    }
    return m;
}

// An empty parent key stands for parent 0, the top level. Separators are kept, so in the pop-up
// menus, where they carry an empty key, they show up as "" in the returned list, and sizes taken
// from it count them too.
QStringList childKeys(const KeyedMenu& m, const QString& parentKey) {
    QStringList out;
    for (const int32_t i : m.Children(parentKey.isEmpty() ? 0 : m.IndexForKey(parentKey))) out << m.Key(i);
    return out;
}

// Leaf items that carry a command: not separators, not sub-menu openers, not task items.
QStringList commandKeys(const KeyedMenu& m) {
    // The parent test drops the menu bar's own top level, whose entries are menus and not
    // commands. The item data test drops the task items, which are dispatched by that number
    // rather than by a row for their key.
    QStringList out;
    for (int32_t i = 1; i <= m.Count(); ++i)
        if (!m.IsSeparator(i) && !m.HasChildren(i) && m.Parent(i) != 0 && m.ItemData(i) < kTaskListData)
            out << m.Key(i);
    return out;
}
// Unlike `commandKeys` this keeps items with parent 0, because in a pop-up menu the top level
// holds commands itself, such as "Download" or "JobStart".
QStringList popupKeys(const KeyedMenu& m) {
    QStringList out;
    for (int32_t i = 1; i <= m.Count(); ++i)
        if (!m.IsSeparator(i) && !m.HasChildren(i)) out << m.Key(i);
    return out;
}

// Runs one command and returns the first thing the host recorded. Calls and mask are reset on each
// use, but the host's other fields (media, issue, collecting, results) stay as the test set them.
// The dispatch is new each time, so windows opened by an earlier call do not count as open. A
// toolbar key is the position as decimal text, "14" for position 14.
QString firstCall(Source s, const QString& key, int32_t mask, RecordingCommandHost& host) {
    host.calls.clear();
    host.mask = mask;
    CommandDispatch d(host);
    if (s == Source::Toolbar)
        d.ToolbarClick(key.toInt());
    else if (s == Source::MainMenu) {
        // This menu has no task groups, so the items made from task titles cannot be reached
        // through this helper; tests of those call `MenuClick` themselves.
        const KeyedMenu m = mainMenu();
        d.MenuClick(m, m.IndexForKey(key));
    } else
        d.PopupClick(s, key);
    // `value(0)` gives an empty string when nothing was recorded, which is why the tables write ""
    // for a command that must do nothing.
    return host.calls.value(0);
}

// The position in this array is the sort number the save passes on: "AutoSaveByName" is 0,
// "AutoSaveByHits" 10, "AutoSaveByOddEven" 14. The order must also equal that of the sub-menu,
// since the structure test compares the two lists.
const char* const kSaves[15] = {"AutoSaveByName", "AutoSaveByCount", "AutoSaveByExpect", "AutoSaveByDegree",
                                "AutoSaveBySla",  "AutoSaveBySlb",   "AutoSaveBySlc",    "AutoSaveByT3",
                                "AutoSaveByT1",   "AutoSaveByT0",    "AutoSaveByHits",   "AutoSaveBy310",
                                "AutoSaveByABC",  "AutoSaveByGames", "AutoSaveByOddEven"};

// Whether the running program has what an action needs, read from the registries.
bool registered(const Action& a) {
    // Answers for a single action, so a row with several variants needs one call for each. Windows
    // are looked up by target in the tool window registry, operations in the operation registry,
    // and a local step is judged by what it needs in both.
    switch (a.act) {
        case Act::Nothing:
            return false;
        case Act::Modal:
        case Act::Owned:
        case Act::OwnedIfClosed:
            return ui::ToolWindowRegistry::instance().contains(a.target);
        case Act::Op:
            return OperationRegistry::instance().contains(a.target);
        case Act::Local:
            // All needs of the step must be met: the first one missing gives false. A step that
            // needs nothing is available at once, and a name that no step carries counts as not
            // available.
            for (const LocalStep& step : LocalSteps()) {
                if (step.name != a.target) continue;
                for (const QString& o : step.needsOps)
                    if (!OperationRegistry::instance().contains(o)) return false;
                for (const QString& t : step.needsTools)
                    if (!ui::ToolWindowRegistry::instance().contains(t)) return false;
                return true;
            }
            return false;
    }
    return false;
}

// Tells a misspelled step name from a known step whose needs are not met; `registered` answers
// false to both.
bool isLocalStep(const QString& name) {
    for (const LocalStep& step : LocalSteps())
        if (step.name == name) return true;
    return false;
}

// The key's row exists, every action names something, and the item is usable exactly when
// one of its variants has what it needs. Counts the usable and disabled items.
void expectKeyResolves(Source source, const QString& key, bool shownEnabled, int& usable, int& disabled) {
    // The helper is called from loops over many keys, so the trace puts the key into each failure
    // message raised below.
    SCOPED_TRACE(key.toStdString());
    const Command* c = FindCommand(source, key);
    // An ASSERT leaves this helper but not the calling test. The caller then still counts the item
    // while neither counter has moved, so its closing comparison of the totals fails as well.
    ASSERT_NE(c, nullptr) << "an item without a row does nothing";
    ASSERT_FALSE(c->variants.empty());
    bool any = false;
    for (const Variant& v : c->variants) {
        // An action that does nothing may go without a target. It also counts as not registered,
        // so a row made up of such variants is expected to be shown disabled.
        if (v.action.act != Act::Nothing) EXPECT_FALSE(v.action.target.isEmpty());
        if (v.action.act == Act::Local)
            EXPECT_TRUE(isLocalStep(v.action.target)) << v.action.target.toStdString();
        // One available variant is enough for the whole item, since the modifier keys are known
        // only when the click comes.
        any = any || registered(v.action);
    }
    EXPECT_EQ(shownEnabled, any) << (any ? "usable but shown disabled"
                                         : "nothing behind it but shown enabled");
    // Exactly one counter moves for each key that gets this far, so their sum is the number of
    // keys checked to the end.
    ++(any ? usable : disabled);
}

}  // namespace

// ---- menu structure ----------------------------------------------------------------------------

TEST(MenuTables, MainMenuTopLevelAndSubMenus) {
    const KeyedMenu m = mainMenu();
    // The empty braces become an empty parent key, which asks `childKeys` for the top level.
    EXPECT_EQ(childKeys(m, {}), (QStringList{"mnuFileTOP", "mnuMediaTOP", "mnuJobTOP", "mnuToolsTOP",
                                             "mnuCustomTOP", "mnuHelpTOP"}));
    QStringList tops;
    for (const int32_t i : m.Children(0)) tops << m.Caption(i);
    EXPECT_EQ(tops, (QStringList{"文件(&F)", "媒体(&M)", "任务(&J)", "工具(&T)", "定制(&T)", "帮助(&H)"}));

    // The list is compared whole, separators included, so moving an item across a separator fails
    // here as much as adding or dropping one.
    EXPECT_EQ(
        childKeys(m, "mnuFileTOP"),
        (QStringList{"Import", "ImportFolder", "Export", "ExportZsmZcp", "Diff_Same", "mnuFileSeperator0",
                     "ImportOdds", "ImportSaveOdds", "mnuFileSeperator1", "AutoSaveClassified",
                     "mnuFileSeperator2", "MediaGroup", "MediaGroupPro", "mnuFileSeperatorGroup", "Exit"}));
    QStringList saves;
    for (const char* k : kSaves) saves << QString::fromLatin1(k);
    // This order carries meaning: the dispatch test expects the item at position i to pass i as
    // its sort, so rearranging the sub-menu alone would leave items saving by a different sort
    // than their place in the list.
    EXPECT_EQ(childKeys(m, "AutoSaveClassified"), saves);
    EXPECT_EQ(childKeys(m, "mnuHelpTOP"), (QStringList{"HelpChm", "mnuHelpSeperator1", "HelpHomePage",
                                                       "mnuHelpSeperator3", "HelpAbout"}));
    const QStringList oskett = childKeys(m, "Oskett2688");
    EXPECT_EQ(oskett.size(), 15);
    EXPECT_EQ(oskett.first(), "Oskett_Filter");
    EXPECT_EQ(oskett.last(), "Oskett_Prob2Int");
    EXPECT_EQ(childKeys(m, "mnuCustomTOP").first(), "Oskett2688");
    EXPECT_EQ(childKeys(m, "mnuCustomTOP").last(), "Stake2MediaX");
    // Both counts take in the separators, because `childKeys` does not filter them.
    EXPECT_EQ(childKeys(m, "mnuToolsTOP").size(), 37);
    EXPECT_EQ(childKeys(m, "mnuCustomTOP").size(), 54);

    // Indexes count from 1 in the order added; parents come before their children; every
    // item is enabled, unchecked, without help text.
    for (int32_t i = 1; i <= m.Count(); ++i) {
        EXPECT_EQ(m.Item(i).index, i);
        // Top-level items have parent 0, so the smallest index, 1, passes too. A child that came
        // before its parent would fail here.
        EXPECT_LT(m.Parent(i), i);
        EXPECT_TRUE(m.Item(i).enabled);
        EXPECT_FALSE(m.Item(i).checked);
        EXPECT_TRUE(m.Item(i).helpText.isEmpty());
        if (m.IsSeparator(i)) {
            // A picture of -1 is what an item without an icon holds; the separators must not carry
            // one.
            EXPECT_EQ(m.Item(i).picture, -1);
            // The spelling "Seperator" is part of the keys and has to be matched as it stands.
            // "mnuWord2Media" is the one separator key that does not contain it.
            EXPECT_TRUE(m.Key(i).contains("Seperator") || m.Key(i) == "mnuWord2Media")
                << m.Key(i).toStdString();
        }
    }
    // Separator keys repeat where the menu repeats them.
    int job3 = 0, basic8 = 0;
    // Repeated keys have to be counted by walking the indexes: a lookup by key gives back one
    // index, however many items share the key. Each comparison adds 1 or 0.
    for (int32_t i = 1; i <= m.Count(); ++i) {
        job3 += m.Key(i) == "mnuJobSeperator3";
        basic8 += m.Key(i) == "mnuBasicSeperator8";
    }
    EXPECT_EQ(job3, 2);
    EXPECT_EQ(basic8, 2);
    const int32_t w = m.IndexForKey("Word2Media");
    // The tab splits the caption from its shortcut text, which the shortcut test below reads back
    // and matches against the hotkey table.
    EXPECT_EQ(m.Caption(w), "Word => 媒体\tCtrl+W");
    EXPECT_EQ(m.Item(w).picture, 108);
    EXPECT_EQ(m.Item(m.IndexForKey("MediaReverseCorvel")).picture, 105);
}

TEST(MenuTables, CollectionSubMenuFromTheTaskGroups) {
    {
        // Without task groups the item for all media and the three separators remain, so the
        // sub-menu is never empty.
        const KeyedMenu m = mainMenu();
        EXPECT_EQ(childKeys(m, "JobAdd"),
                  (QStringList{"Job-All", "mnuJobSeperator3", "mnuJobSeperator5", "mnuJobSeperator4"}));
        const int32_t all = m.IndexForKey("Job-All");
        EXPECT_EQ(m.ItemData(all), 10001);
        EXPECT_EQ(m.Item(all).picture, 64);
        EXPECT_EQ(m.Caption(all), "全部媒体");
    }
    // The numbers in the groups are positions in this title list. The first group, {5}, gives
    // "Job-欧洲赔率" between the first two separators. The second, {6, 4}, gives two "Job-Spec-" items
    // in the order of the group, not sorted by number. Titles 0 to 3 are in no group and get no
    // item.
    QStringList titles = {"a", "b", "c", "d", "开奖结果", "欧洲赔率", "某媒体"};
    const KeyedMenu m = mainMenu({{5}, {6, 4}}, titles);
    EXPECT_EQ(childKeys(m, "JobAdd"),
              (QStringList{"Job-All", "mnuJobSeperator3", "Job-欧洲赔率", "mnuJobSeperator5",
                           "Job-Spec-某媒体", "Job-Spec-开奖结果", "mnuJobSeperator4"}));
    const int32_t t = m.IndexForKey("Job-欧洲赔率");
    EXPECT_EQ(m.Caption(t), "欧洲赔率");
    // The item data ties the item to its title: position 5 gives 20005. The item for all media
    // above carries 10001 instead, which is how a click can tell a single task from a whole list.
    EXPECT_EQ(m.ItemData(t), 20005);
    EXPECT_EQ(m.Item(t).picture, 68);
    EXPECT_EQ(m.Item(m.IndexForKey("Job-Spec-某媒体")).picture, 64);
    EXPECT_EQ(m.Item(m.IndexForKey("Job-Spec-开奖结果")).picture, 67);
    // The sub-menu is the last item of the job menu.
    EXPECT_EQ(childKeys(m, "mnuJobTOP").last(), "JobAdd");
}

TEST(MenuTables, PopupMenus) {
    const KeyedMenu tree = popup(Source::TreePopup);
    EXPECT_EQ(childKeys(tree, {}), (QStringList{"Download", "Add", "Seperator1", "VisitHome", "Seperator2",
                                                "StakeExport", "Seperator3", "HitsCheck"}));
    const KeyedMenu media = popup(Source::MediaPopup);
    // Walks the children by index here instead of going through `childKeys`; the empty strings in
    // the expected list are the separators.
    const int32_t custom = media.IndexForKey("Custom");
    QStringList customKeys;
    for (const int32_t i : media.Children(custom)) customKeys << media.Key(i);
    EXPECT_EQ(customKeys, (QStringList{"MediaReverseCorvel", "", "MediaReverse", "", "SimuHits", "Diff_Same",
                                       "", "CorvelClassified", "", "LRW", "", "MediaTromselFilter",
                                       "MediaTromselNew", "", "MediaOmbrast", "", "MediaFilterB"}));
    EXPECT_EQ(childKeys(media, "Exclude"), (QStringList{"ExcludeMedia", "ExcludeCombo"}));
    const QStringList disperse = childKeys(media, "Disperse");
    // An ASSERT, because `first()` and `last()` below need a list that is not empty.
    ASSERT_EQ(disperse.size(), 13);
    EXPECT_EQ(disperse.first(), "Disperse-1");
    EXPECT_EQ(media.Caption(media.IndexForKey("Disperse-13")), "N-13");
    EXPECT_EQ(childKeys(media, "AutoSaveClassified").size(), 15);
    // This caption ends in a tab with no shortcut text behind it, and that trailing tab is part of
    // the expected value.
    EXPECT_EQ(media.Caption(media.IndexForKey("ExportZsmZcp")), "导出为超级媒体/超级对比方案...\t");
    EXPECT_EQ(childKeys(media, {}).first(), "Import");
    EXPECT_EQ(childKeys(media, {}).last(), "ClearAll");
    EXPECT_EQ(childKeys(media, {}).size(), 44);

    const KeyedMenu job = popup(Source::JobPopup);
    EXPECT_EQ(childKeys(job, {}), (QStringList{"JobStart", "JobStop", "", "JobStartAll", "JobStopAll", "",
                                               "JobDeleteSelected", "JobDeleteAll", "", "JobVisit"}));
    const KeyedMenu basic = popup(Source::BasicPopup);
    EXPECT_EQ(childKeys(basic, {}),
              (QStringList{"ImportOdds", "ImportSaveOdds", "", "BasicOddsCopy", "BasicVoteCopy",
                           "BasicDistCopy", "", "BasicFactory", "", "Intelligence", "", "MediaMatch", "",
                           "MediaReplace", "", "MediaConvert"}));
}

TEST(MenuTables, OddsCopyCaptionFollowsTheOddsView) {
    // Not const, since `SetOddsCopyCaption` changes the caption in the menu it is given. Each menu
    // has to be updated on its own: the call on one does not reach the other.
    KeyedMenu m = mainMenu();
    KeyedMenu b = popup(Source::BasicPopup);
    SetOddsCopyCaption(m, 1);
    SetOddsCopyCaption(b, 1);
    EXPECT_EQ(m.Caption(m.IndexForKey("BasicOddsCopy")), "复制胜率数据");
    EXPECT_EQ(b.Caption(b.IndexForKey("BasicOddsCopy")), "复制胜率数据");
    // Going back to view 0 must bring the first caption back, so the change works in both
    // directions and is not a one-time replacement.
    SetOddsCopyCaption(m, 0);
    EXPECT_EQ(m.Caption(m.IndexForKey("BasicOddsCopy")), "复制赔率数据");
}

TEST(MenuTables, ToolbarPositionsAndDropDownLevels) {
    const auto& t = ToolbarPositions();
    // Positions run from 0 to 38. The ASSERT protects the direct accesses below, the highest of
    // which is `t[34]`.
    ASSERT_EQ(t.size(), 39u);
    QList<int> seps, drops;
    for (const ToolbarPosition& p : t) {
        if (p.style == ToolStyle::Separator) seps << p.index;
        if (p.style == ToolStyle::DropDown) drops << p.index;
    }
    EXPECT_EQ(seps, (QList<int>{2, 4, 9, 13, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 38}));
    EXPECT_EQ(drops, (QList<int>{3, 7, 8, 14, 18, 34}));
    // Position 12 is an ordinary button with a caption but no key. Position 23 below is the
    // reverse, a separator that does have a key, so a key does not tell whether a position can be
    // clicked.
    EXPECT_EQ(t[12].key, QString());
    EXPECT_EQ(t[12].caption, "对奖");
    EXPECT_EQ(t[34].tooltip, "Oskett2688");
    EXPECT_EQ(t[23].key, "Separator_Toto14");

    // Each arrow shows the level that holds its item.
    const KeyedMenu m = mainMenu();
    const KeyedMenu media = popup(Source::MediaPopup);
    // Expected parents: the drop-down table names one item for each arrow, and the menu level that
    // holds this item is what opens. For position 7 that is the level "Exclude" of the media menu,
    // for 14 the task sub-menu "JobAdd".
    const QMap<int, QString> levels = {{3, "AutoSaveClassified"}, {7, "Exclude"},
                                       {8, "Disperse"},           {14, "JobAdd"},
                                       {18, "mnuToolsTOP"},       {34, "Oskett2688"}};
    for (const int i : drops) {
        const DropDownLevel* d = DropDownFor(i);
        ASSERT_TRUE(d);
        // The item key must be looked up in the menu its entry names, because the media pop-up and
        // the menu bar share keys such as "ImportOdds"-style commands under different parents and
        // indexes.
        const KeyedMenu& menu = d->menu == MenuId::Media ? media : m;
        EXPECT_EQ(menu.Key(menu.Parent(menu.IndexForKey(d->itemKey))), levels[i]) << i;
    }
    // Position 5 is a plain button, so it has no drop-down entry and the lookup gives null, which
    // callers must expect.
    EXPECT_EQ(DropDownFor(5), nullptr);
}

// ---- every key dispatches to its table's action --------------------------------------------------

class MenuKeysInTheProgram : public MainwinTest {};

// Every item of the menu bar, the pop-up menus and the toolbar of the main window as the
// program builds it: its key has a row, and the item is enabled exactly when a registered
// window, operation or step is behind it (else it is shown disabled).
TEST_F(MenuKeysInTheProgram, EveryKeyResolvesToARegisteredOperationOrADisabledItem) {
    frmMain w;
    // The window has to be loaded before its menus are read; the ASSERT below ends the test if
    // they were not built, as the later lookups would then have nothing to work on.
    w.Load(QString());
    MainMenus& menus = w.Menus();
    ASSERT_TRUE(menus.Built());
    // Brings the enabled state of the actions up to date before it is compared with the
    // registries.
    menus.RefreshEnabled();
    int usable = 0, disabled = 0, items = 0;
    const std::pair<MenuId, Source> lists[] = {{MenuId::Main, Source::MainMenu},
                                               {MenuId::Media, Source::MediaPopup},
                                               {MenuId::Job, Source::JobPopup},
                                               {MenuId::Basic, Source::BasicPopup}};
    for (const auto& [id, source] : lists) {
        const KeyedMenu& m = menus.Menu(id);
        // The menu bar and the pop-up menus need different filters, because top-level entries are
        // menus in the one and commands in the others.
        const QStringList keys = source == Source::MainMenu ? commandKeys(m) : popupKeys(m);
        for (const QString& key : keys) {
            const int32_t i = m.IndexForKey(key);
            QAction* a = menus.Action(id, i);
            ASSERT_NE(a, nullptr) << key.toStdString();
            // Compares with the state of the real `QAction`, which is what the user sees, and not
            // with the answer of the dispatch. A correct dispatch whose result did not reach the
            // widget would fail here.
            expectKeyResolves(source, key, a->isEnabled(), usable, disabled);
            ++items;
        }
    }
    // A sub-menu opener (below the menu bar's top level) is shown enabled exactly while one
    // of the items of its sub-menu is.
    int openers = 0;
    for (const auto& [id, source] : lists) {
        const KeyedMenu& m = menus.Menu(id);
        for (int32_t i = 1; i <= m.Count(); ++i) {
            // Skips leaf items and the titles in the menu bar itself. Those titles stay enabled
            // whatever lies below them, so the rule does not apply to them.
            if (!m.HasChildren(i) || (source == Source::MainMenu && m.Parent(i) == 0)) continue;
            bool any = false;
            // Looking one level down is enough: a child that opens a deeper sub-menu is itself
            // checked by this loop, so its state already stands for the items below it.
            for (const int32_t c : m.Children(i))
                if (!m.IsSeparator(c) && menus.Action(id, c)) any = any || menus.Action(id, c)->isEnabled();
            ASSERT_NE(menus.Action(id, i), nullptr) << m.Key(i).toStdString();
            EXPECT_EQ(menus.Action(id, i)->isEnabled(), any) << m.Key(i).toStdString();
            ++openers;
        }
    }
    EXPECT_GT(openers, 0);
    // The navigation tree's pop-up menu is enabled through the same dispatch.
    const KeyedMenu tree = popup(Source::TreePopup);
    // The tree menu is not among the menus listed above, so there is no action to read here and
    // the dispatch is asked directly for the state.
    for (const QString& key : popupKeys(tree)) {
        expectKeyResolves(Source::TreePopup, key,
                          menus.Dispatch().ItemEnabled(Source::TreePopup, tree, tree.IndexForKey(key)),
                          usable, disabled);
        ++items;
    }
    // Toolbar buttons; a drop-down button stays usable for its arrow.
    for (const ToolbarPosition& p : ToolbarPositions()) {
        if (p.style == ToolStyle::Separator) continue;
        QToolButton* b = menus.ToolButton(p.index);
        ASSERT_NE(b, nullptr) << p.index;
        if (p.style == ToolStyle::DropDown) {
            EXPECT_TRUE(b->isEnabled()) << p.index;
            // A drop-down position without a toolbar row has only its menu, so no command is left
            // to check and it is not counted as an item.
            if (!FindCommand(Source::Toolbar, QString::number(p.index))) continue;
        }
        int u = 0, d = 0;
        expectKeyResolves(Source::Toolbar, QString::number(p.index),
                          p.style == ToolStyle::DropDown ? true : b->isEnabled(), u, d);
        if (p.style == ToolStyle::DropDown && d == 1) continue;  // only the arrow is there
        usable += u;
        disabled += d;
        ++items;
    }
    // Catches keys for which the helper gave up early: they raise `items` but neither of the other
    // two counters.
    EXPECT_EQ(usable + disabled, items);
    // Keeps the test from passing on a window where nothing at all is registered and everything is
    // rightly disabled.
    EXPECT_GT(usable, 0);
}

// ---- keys with their own behaviour ---------------------------------------------------------------

// The keys whose action carries an argument or is one of the window's own steps, with what
// they do; the others open the window or run the operation their row names.
TEST(MenuDispatch, KeysWithTheirOwnBehaviour) {
    struct Case {
        Source source;
        const char* key;
        const char* call;
    };
    // The prefix of a recorded call tells how the command was carried out: "op:" for an operation
    // with its two recorded numbers in brackets, "modal:" and "owned:" for windows, "open:" for a
    // path or address handed on, "wordDialog:" for the file choice with its preselected path.
    // "panel:", used further below, is a message shown to the user.
    const Case cases[] = {
        {Source::MainMenu, "Exit", "exit"},
        {Source::MainMenu, "Word2Media", "wordDialog:"},
        {Source::MainMenu, "HelpChm", "open:/p/QuarnelbyCenter.chm"},
        {Source::MainMenu, "HelpHomePage", "open:http://home:500"},
        {Source::MainMenu, "ImportSaveOdds", "op:ImportOdds(1,0)"},
        {Source::MainMenu, "JobStartAll", "op:StartJobs(1,0)"},
        {Source::MainMenu, "JobStopAll", "op:StopJobs(1,0)"},
        {Source::MainMenu, "BasicOddsCopy", "op:CopyOddsToClipboard(3,0)"},
        {Source::MainMenu, "Diff_Same", "modal:frmDiffSame"},
        {Source::BasicPopup, "ImportSaveOdds", "op:ImportOdds(1,0)"},
        {Source::BasicPopup, "BasicVoteCopy", "op:CopyVotesToClipboard(3,0)"},
        {Source::MediaPopup, "ExcludeCombo", "op:ExcludeDuplicates(1,0)"},
        {Source::MediaPopup, "MediaOnly14", "op:KeepMediaOfMatchCount(14,0)"},
        {Source::MediaPopup, "MediaOnly9", "op:KeepMediaOfMatchCount(9,0)"},
        {Source::JobPopup, "JobVisit", "op:VisitJobPage(0,0)"},
        {Source::TreePopup, "StakeExport", "op:PopTree.StakeExport(0,0)"},
    };
    // Only the first call is compared, with no modifier held. Messages and follow-up steps after
    // it belong to the tests that check the whole list of calls.
    for (const Case& c : cases) {
        RecordingCommandHost host;
        EXPECT_EQ(firstCall(c.source, c.key, 0, host), c.call) << c.key;
    }
    // The classified saves carry their sort in menu order; the disperse items their match count.
    for (int i = 0; i < 15; ++i)
        for (const Source s : {Source::MainMenu, Source::MediaPopup}) {
            RecordingCommandHost host;
            EXPECT_EQ(firstCall(s, kSaves[i], 0, host), QStringLiteral("op:SaveClassified(%1,0)").arg(i))
                << kSaves[i];
        }
    for (int n = 1; n <= 13; ++n) {
        RecordingCommandHost host;
        EXPECT_EQ(firstCall(Source::MediaPopup, QStringLiteral("Disperse-%1").arg(n), 0, host),
                  QStringLiteral("op:DisperseMedia(%1,0)").arg(n));
    }
}

TEST(MenuDispatch, ModifierVariantsOfMenuItems) {
    struct Case {
        Source source;
        const char* key;
        int mask;
        const char* expected;
    };
    // The mask is a sum of bits: 1 is Shift and 2 is Ctrl, so 3 is both; 4 is the third modifier.
    // The same key may act differently by source: with mask 4 "MediaMatch" runs the match from the
    // menu bar but opens frmOddsMatchPro from the media menu, and "ClearSelected" with Shift keeps
    // the selection in the media menu but deletes it from the menu bar.
    const Case cases[] = {
        {Source::MainMenu, "MediaFilter", 1, "owned:frmTromselFilter"},
        {Source::MainMenu, "MediaFilter", 2, "owned:frmTromselFilter"},
        {Source::MainMenu, "MediaFilter", 4, "owned:frmFilter"},
        {Source::MainMenu, "Intelligence", 2, "modal:frmSkelvane"},
        {Source::MainMenu, "Intelligence", 1, "op:GenerateIntMedia(0,0)"},
        {Source::MainMenu, "MediaMatch", 3, "op:ExportMediaMatch(0,0)"},
        {Source::MainMenu, "MediaMatch", 2, "op:OddsMatchStatistics(0,0)"},
        {Source::MainMenu, "MediaMatch", 4, "op:RunMediaMatch(0,0)"},
        {Source::MediaPopup, "MediaMatch", 4, "modal:frmOddsMatchPro"},
        {Source::BasicPopup, "MediaMatch", 6, "op:OddsMatchStatistics(0,0)"},
        {Source::BasicPopup, "Intelligence", 2, "modal:frmSkelvane"},
        {Source::MainMenu, "MediaPrelund", 4, "modal:frmPrelund"},
        {Source::MainMenu, "MediaPrelund", 1, "modal:frmPrelund"},
        {Source::MediaPopup, "ClearKilled", 2, "op:MediaClearUnKilled(0,0)"},
        {Source::MediaPopup, "ClearSelected", 1, "op:KeepSelectedMedia(0,0)"},
        {Source::MediaPopup, "ClearSelected", 4, "op:DeleteSelectedMedia(0,0)"},
        {Source::MainMenu, "ClearSelected", 1, "op:DeleteSelectedMedia(0,0)"},
        {Source::MediaPopup, "MediaFilter", 1, "owned:frmFilter"},
    };
    for (const Case& c : cases) {
        RecordingCommandHost host;
        EXPECT_EQ(firstCall(c.source, c.key, c.mask, host), c.expected) << c.key << " mask " << c.mask;
    }
}

TEST(MenuDispatch, ToolbarVariantsInTheirOrder) {
    struct Case {
        int index;
        int mask;
        // Whether a multi-issue collection is running; it changes what position 14 does for the
        // same mask.
        bool collecting;
        const char* expected;  // "" for nothing
    };
    // Combinations must be decided before their single bits. At position 30 mask 7 contains 1, 2
    // and 4, yet opens frmFilterBat and none of the windows of the single modifiers, and mask 3
    // opens frmIntBat9. At position 14 during a collection, masks 2 and 6 stop it while 3 still
    // starts one. A separator gives "", whereas a button without a command for the mask answers
    // with a message.
    const Case cases[] = {
        {0, 0, false, "op:ImportMediaFiles(0,0)"},
        {0, 1, false, "modal:frmDiffSame"},
        {0, 2, false, "op:ProbabilityOrderIssue(0,0)"},
        {0, 3, false, "modal:frmDiffSame"},
        {0, 4, false, "op:ImportMediaFiles(0,0)"},
        {1, 0, false, "op:ExportMedia(0,0)"},
        {1, 1, false, "owned:frmLRW"},
        {1, 2, false, "owned:frmLRW"},
        {2, 0, false, ""},
        {3, 0, false, "dropdown:3"},  // a body with a menu opens it, as its arrow does
        {3, 7, false, "dropdown:3"},
        {8, 0, false, "dropdown:8"},
        {5, 0, false, "owned:frmFilter"},
        {5, 1, false, "modal:frmZsmMerge"},
        {5, 2, false, "owned:frmTromselFilter"},
        {5, 3, false, "modal:frmZsmMerge"},
        {6, 0, false, "owned:frmSort"},
        {6, 1, false, "panel:这个按键组合没有对应的命令。"},
        {6, 2, false, "owned:frmSort"},
        {6, 3, false, "owned:frmSort"},
        {7, 0, false, "op:ExcludeDuplicates(0,0)"},
        {7, 7, false, "op:ExcludeDuplicates(0,0)"},
        {10, 0, false, "op:CoverStatistics(0,0)"},
        {11, 0, false, "op:MediaDistribute(0,0)"},
        {12, 0, false, "op:MediaHitsCheck(0,0)"},
        {12, 1, false, "op:SameRightWrongStat(0,0)"},
        {12, 2, false, "op:SameRightWrongStat(0,0)"},
        {14, 0, false, "op:AddTaskJobs(1,0)"},
        {14, 1, false, "op:StartMultiIssueCollection(0,0)"},
        {14, 2, false, "op:AddTaskJobs(1,0)"},
        {14, 4, false, "op:AddAverageOddsJobs(0,0)"},
        {14, 6, false, "op:AddAverageOddsJobs(0,0)"},
        {14, 2, true, "op:StopMultiIssueCollection(0,0)"},
        {14, 6, true, "op:StopMultiIssueCollection(0,0)"},
        {14, 3, true, "op:StartMultiIssueCollection(0,0)"},
        {15, 0, false, "op:StartJobs(0,0)"},
        {15, 2, false, "op:OddsMatchStatistics(0,0)"},
        {15, 3, false, "op:OddsMatchStatistics(0,0)"},
        {15, 1, false, "modal:frmOddsMatchPro"},
        {15, 4, false, "modal:frmOddsMatchAve"},
        {16, 0, false, "op:StopJobs(0,0)"},
        {18, 0, false, "dropdown:18"},
        {18, 4, false, "dropdown:18"},
        {18, 1, false, "op:MediaToDatabase(0,0)"},
        {18, 2, false, "owned:frmGroupAve"},
        {20, 0, false, "exit"},
        {20, 1, false, "panel:这个按键组合没有对应的命令。"},
        {20, 2, false, "panel:这个按键组合没有对应的命令。"},
        {20, 4, false, "exit"},
        {22, 0, false, "owned:frmMedia2Db14"},
        {24, 0, false, "owned:frmMedia2Db9"},
        {26, 0, false, "op:NandrikFilter(0,0)"},
        {26, 1, false, "modal:frmCover"},
        {26, 2, false, "modal:frmDisperseCompare"},
        {28, 0, false, "owned:frmVostridDC"},
        {30, 0, false, "owned:frmAveStat"},
        {30, 6, false, "modal:frmFilterBat"},
        {30, 7, false, "modal:frmFilterBat"},
        {30, 3, false, "owned:frmIntBat9"},
        {30, 2, false, "owned:frmCorvelClassified"},
        {30, 1, false, "owned:frmCorvelInt"},
        {30, 5, false, "owned:frmCorvelInt"},
        {30, 4, false, "owned:frmCorvelFilter"},
        {32, 0, false, "owned:frmScenery"},
        {34, 0, false, "owned:frmFilterA"},
        {34, 1, false, "modal:frmZsmZcp"},
        {36, 0, false, "op:SortMediaByCombo(0,0)"},
        {36, 4, false, "op:SortMediaByCombo(0,1)"},
        {37, 0, false, "op:SortMediaByCombo(1,0)"},
        {37, 1, false, "op:SortMediaByCombo(1,1)"},
        {38, 0, false, ""},
    };
    for (const Case& c : cases) {
        RecordingCommandHost host;
        // Must be set before the click, because the choice between starting and stopping at
        // position 14 is made while the click is handled.
        host.collecting = c.collecting;
        EXPECT_EQ(firstCall(Source::Toolbar, QString::number(c.index), c.mask, host), c.expected)
            << "index " << c.index << " mask " << c.mask;
    }
}

TEST(MenuDispatch, HotkeysMatchTheirExactMask) {
    struct Case {
        int code;
        int mask;
        const char* expected;
    };
    // Codes are key codes, not characters: letters are upper case, and 112, 113 and 123 are F1, F2
    // and F12 rather than 'p', 'q' and '{'. Letters and digits need the exact mask: '5' runs with
    // 2 but not with 0, 3 or 4, and '0' is bound to 2 and to 4 but not to their sum 6. The
    // function keys bound here run with each of the masks tried.
    const Case cases[] = {
        {'0', 2, "owned:frmIntBatD"},
        {'0', 4, "owned:frmIntBatD"},
        {'0', 0, ""},
        {'0', 6, ""},
        {'1', 2, "op:WriteMatchTextFiles(0,0)"},
        {'3', 2, "owned:frmCorvelFilterCtn"},
        {'5', 2, "modal:frmSortBat"},
        {'5', 3, ""},
        {'5', 4, ""},
        {'5', 0, ""},
        {'6', 2, "op:LoadExpectFilterSettings(0,0)"},
        {'7', 2, ""},
        {'9', 2, "owned:frmIntBat9"},
        {'9', 4, "owned:frmIntBatD"},
        {'B', 2, "modal:frmBatch"},
        {'D', 2, "modal:frmOdds2Pl"},
        {'E', 2, "owned:frmZcpBat"},
        {'E', 3, "modal:frmWenlornClass"},
        {'F', 2, "modal:frmFilterB"},
        {'G', 2, "modal:frmPrelund2020"},
        {'I', 2, ""},
        {'J', 2, "modal:frmJoint"},
        {'K', 2, "modal:frmCorvelExtend"},
        {'L', 2, "modal:frmDisperseBat"},
        {'L', 4, "modal:frmIntBatX"},
        {'L', 3, "owned:frmCorvelMerge"},
        {'L', 6, ""},
        {'M', 2, "modal:frmZsmMerge"},
        {'N', 2, "modal:frmIntBat9"},
        {'O', 2, "modal:frmOddsMatchPro"},
        {'P', 2, "modal:frmOddsMatchAve"},
        {'Q', 0, "op:ShowSameMatches(0,0)"},
        {'Q', 1, "op:ShowSameMatches(0,0)"},
        {'Q', 2, "op:ShowSameMatches(0,0)"},
        {'R', 2, "owned:frmReplaceBat"},
        {'S', 2, "modal:frmSortStat"},
        {'T', 2, "owned:frmCombo2Stakes"},
        {'W', 2, "wordDialog:"},
        {'X', 2, "owned:frmOmbrast"},
        {'Y', 2, "owned:frmCorvelClassified"},
        {113, 0, "rejoin"},
        {113, 7, "rejoin"},
        {123, 2, "rejoin"},
        {112, 0, "open:/p/QuarnelbyCenter.chm"},  // F1: the help text, as its menu item says
        {112, 2, "open:/p/QuarnelbyCenter.chm"},
        {114, 0, ""},
    };
    for (const Case& c : cases) {
        RecordingCommandHost host;
        CommandDispatch d(host);
        // A key event brings its mask as an argument, so `host.mask` plays no part here, unlike in
        // the clicks made through `firstCall`.
        d.KeyUp(c.code, c.mask);
        EXPECT_EQ(host.calls.value(0), c.expected) << "key " << c.code << " mask " << c.mask;
    }
    // A plain or shifted letter starts nothing unless the table binds it (Q only).
    for (int code = 'A'; code <= 'Z'; ++code) {
        if (code == 'Q') continue;
        // Masks 0 and 1 are what ordinary typing produces, so a command bound there would start
        // while the user enters text.
        for (const int mask : {0, 1}) {
            RecordingCommandHost host;
            CommandDispatch d(host);
            d.KeyUp(code, mask);
            EXPECT_TRUE(host.calls.isEmpty()) << char(code) << " mask " << mask;
        }
    }
    // Esc asks the long runs to stop; other characters do nothing.
    RecordingCommandHost host;
    CommandDispatch d(host);
    // 'a' is sent first, and the list compared below holds one entry, which shows that the 'a'
    // left no trace.
    d.KeyPress('a');
    d.KeyPress(27);
    EXPECT_EQ(host.calls, QStringList{"stop"});
}

TEST(MenuDispatch, ShortcutTextsNameTheBindingThatRunsTheItem) {
    const KeyedMenu m = mainMenu();
    RecordingCommandHost host;
    int shown = 0;
    for (int32_t i = 1; i <= m.Count(); ++i) {
        // The text behind the tab of the caption, empty for most uses of the loop's `continue`;
        // what is left must parse and be bound in the hotkey table.
        const QString sc = ShortcutText(m.Caption(i));
        if (sc.isEmpty()) continue;
        ++shown;
        int32_t code = 0, mask = 0;
        ASSERT_TRUE(ParseShortcut(sc, &code, &mask)) << sc.toStdString();
        const Hotkey* h = FindHotkey(code, mask);
        ASSERT_TRUE(h) << sc.toStdString();
        const Command* c = FindCommand(Source::MainMenu, m.Key(i));
        ASSERT_TRUE(c);
        // Compares the targets alone, taking the last variant of the row as the item's own action.
        // Whether the two show a window in the same way is not compared.
        EXPECT_EQ(h->action.target, c->variants.back().action.target) << m.Key(i).toStdString();
    }
    EXPECT_EQ(shown, 3);  // "Ctrl+W" beside the Word import, "Ctrl+3" beside the Corvel filter, F1
    EXPECT_EQ(ShortcutText(m.Caption(m.IndexForKey("HelpChm"))), QStringLiteral("F1"));
    // The texts that named no such binding are gone.
    for (const char* k : {"Import", "Export", "CorvelDecompose", "CorvelSelect"})
        EXPECT_TRUE(ShortcutText(m.Caption(m.IndexForKey(k))).isEmpty()) << k;
    int32_t code = 0, mask = 0;
    // Shift adds 1 and Ctrl adds 2, giving mask 3 whatever the letter. Function keys count up from
    // F1 at 112, so F12 is 112 + 11 = 123. A modifier without a key and an unknown modifier are
    // both rejected.
    EXPECT_TRUE(ParseShortcut("Ctrl+Shift+E", &code, &mask));
    EXPECT_EQ(code, 'E');
    EXPECT_EQ(mask, 3);
    EXPECT_TRUE(ParseShortcut("F12", &code, &mask));
    EXPECT_EQ(code, 123);
    EXPECT_FALSE(ParseShortcut("Ctrl+", &code, &mask));
    EXPECT_FALSE(ParseShortcut("Meta+A", &code, &mask));
}

// ---- guards, messages and the tail of a menu click ---------------------------------------------

TEST(MenuDispatch, EmptyWorkingSetStopsTheMediaCommandsAndSaysWhy) {
    // Built from the dispatch's own text, so rewording the message does not break the test, while
    // showing a different message does.
    const QString says = QStringLiteral("panel:") + CommandDispatch::NoMediaText();
    for (const char* k : {"Export", "ExportZsmZcp", "AutoSaveByName", "MediaGroup", "MediaGroupPro",
                          "HitsCheck", "SimuHits", "Stat-Cover", "Stat-Distribute", "Restore", "ClearKilled",
                          "ClearSelected", "ClearAll", "MediaFilter", "MediaRange"}) {
        RecordingCommandHost host;
        // Zero media means an empty working set; this has to be set before the command runs, as
        // the guard looks at the host at that moment.
        host.media = 0;
        EXPECT_EQ(firstCall(Source::MainMenu, k, 0, host), says) << k;
        EXPECT_EQ(host.calls.size(), 1) << k;  // nothing else runs
    }
    // Without the media test: the match-count keep, the selection and the discretization.
    for (const char* k : {"MediaOnly14", "MediaOnly9", "MediaOnlyX", "Disperse-4"}) {
        RecordingCommandHost host;
        host.media = 0;
        EXPECT_NE(firstCall(Source::MediaPopup, k, 0, host), "") << k;
    }
    // Shift on the filter item opens the Tromsel tool also with an empty set.
    RecordingCommandHost host;
    host.media = 0;
    // The guard belongs to the variant and not to the row: the same item without Shift is refused
    // in the list above.
    EXPECT_EQ(firstCall(Source::MainMenu, "MediaFilter", 1, host), "owned:frmTromselFilter");
    EXPECT_EQ(firstCall(Source::Toolbar, "7", 0, host), says);
    // The hits button runs neither the check nor, with Shift or Ctrl, the same-right count.
    for (const int mask : {0, 1, 2}) {
        EXPECT_EQ(firstCall(Source::Toolbar, "12", mask, host), says) << mask;
        // `firstCall` empties the list before each click, so this counts the calls of this mask
        // alone.
        EXPECT_EQ(host.calls.size(), 1) << mask;
    }
}

TEST(MenuDispatch, DiffSameNeedsAnIssueAboveTheSecond) {
    // Covers both sides of the limit: issues 0 and 1 are refused with a message, and 2 is the
    // first one for which the window opens.
    for (const int issue : {0, 1, 2}) {
        RecordingCommandHost host;
        host.issue = issue;
        const QString refused = QStringLiteral("panel:") + CommandDispatch::NoEarlierIssueText();
        EXPECT_EQ(firstCall(Source::MainMenu, "Diff_Same", 0, host),
                  issue > 1 ? "modal:frmDiffSame" : refused);
        EXPECT_EQ(firstCall(Source::MediaPopup, "Diff_Same", 0, host),
                  issue > 1 ? "modal:frmDiffSame" : refused);
    }
}

TEST(MenuDispatch, CountMessages) {
    // One host and one dispatch serve the whole test, so results set for an operation stay in
    // force until they are changed. Most checks look at the last call, because the message follows
    // the operation it reports on.
    RecordingCommandHost host;
    CommandDispatch d(host);
    // Results are filed under the operation's name, not the menu key: "ClearKilled" runs
    // MediaClearKilled. The count of 0 is what separates the two sources below.
    host.results["MediaClearKilled"].n = 0;
    d.PopupClick(Source::MediaPopup, "ClearKilled");  // always says how many
    EXPECT_EQ(host.calls.last(), "panel:删除媒体：0条。");
    host.calls.clear();
    const KeyedMenu m = mainMenu();
    d.MenuClick(m, m.IndexForKey("ClearKilled"));  // only when some were deleted
    EXPECT_EQ(host.calls, QStringList{"op:MediaClearKilled(0,0)"});
    host.calls.clear();
    d.PopupClick(Source::MediaPopup, "Restore");
    EXPECT_EQ(host.calls, QStringList{"op:MediaRestore(0,0)"});
    host.calls.clear();
    // The toolbar's exclusion reports its count even when it is 0, like the clearing in the media
    // menu and unlike the one in the menu bar.
    host.results["ExcludeDuplicates"].n = 0;
    d.ToolbarClick(7);
    EXPECT_EQ(host.calls.last(), "panel:排除媒体：0条。");
    host.results["DisperseMedia"].n = 12;
    d.PopupClick(Source::MediaPopup, "Disperse-13");
    EXPECT_EQ(host.calls.last(), "panel:离散化并排除媒体：12条。");
    host.results["KeepMediaOfMatchCount"].n = 3;
    // The number in the message comes from the command's argument, 9, and the count from the
    // result, 3.
    d.PopupClick(Source::MediaPopup, "MediaOnly9");
    EXPECT_EQ(host.calls.last(), "panel:排除非任9场媒体：3条。");
    host.results["NandrikFilter"].n = 7;
    d.ToolbarClick(26);
    EXPECT_EQ(host.calls.last(), "panel:过滤完毕。滤掉媒体：7条。");
    d.MenuClick(m, m.IndexForKey("HitsCheck"));
    EXPECT_EQ(host.calls.last(), "panel:媒体对奖完毕。");
    // Without a result to check against, the menu does not report the check as done.
    host.results["MediaHitsCheck"].ok = false;
    d.MenuClick(m, m.IndexForKey("HitsCheck"));
    EXPECT_EQ(host.calls.last(), "panel:尚未更新或输入开奖号码。");
    d.PopupClick(Source::MediaPopup, "HitsCheck");
    EXPECT_EQ(host.calls.last(), "panel:尚未更新或输入开奖号码。");
    host.results["MediaHitsCheck"].ok = true;
    // Both import items, with and without saving, run the operation ImportOdds and differ in its
    // argument, so this one entry controls the outcome of both.
    host.results["ImportOdds"].ok = false;
    d.PopupClick(Source::BasicPopup, "ImportSaveOdds");
    EXPECT_EQ(host.calls.last(), "panel:未检索到有效的赔率数据。");
    host.results["ImportOdds"].ok = true;
    d.MenuClick(m, m.IndexForKey("ImportOdds"));
    EXPECT_EQ(host.calls.last(), "panel:赔率数据导入完毕。");
    // A failure met on the way is shown instead of the completion text.
    host.results["ImportOdds"].message = QStringLiteral("赔率数据已导入，但赔率文件保存失败。");
    d.MenuClick(m, m.IndexForKey("ImportSaveOdds"));
    EXPECT_EQ(host.calls.last(), "panel:赔率数据已导入，但赔率文件保存失败。");
    // Clears the failure text so that it cannot colour later checks on the same host.
    host.results["ImportOdds"].message.clear();
    // Opening this window also puts its name on the panel; the message comes after the window,
    // hence the last call.
    d.KeyUp('O', 2);
    EXPECT_EQ(host.calls.last(), "panel:定制匹配专业版。");
}

TEST(MenuDispatch, ClassifiedSaveReportsOnlyWhenSomethingWasSaved) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    const KeyedMenu m = mainMenu();
    d.MenuClick(m, m.IndexForKey("AutoSaveByHits"));
    // Comparing the whole list shows that no message follows a save whose result counts nothing.
    EXPECT_EQ(host.calls, QStringList{"op:SaveClassified(10,0)"});
    EXPECT_TRUE(host.opArgs.last().text.isEmpty());  // the save asks for its folder
    host.calls.clear();
    OpResult r;
    r.n = 2;
    // The stakes are a fraction and must appear as 12.5 in the message, not rounded to a whole
    // number.
    r.stakes = 12.5f;
    r.files = 3;
    host.results["SaveClassified"] = r;
    d.PopupClick(Source::MediaPopup, "AutoSaveByOddEven");
    EXPECT_EQ(host.calls, (QStringList{"op:SaveClassified(14,0)", "panel:保存媒体：2条，12.5注，3个文件。"}));
}

// A save that Esc stopped says so in the stopped-run form, also before its first file; a failed
// write is said in place of the count.
TEST(MenuDispatch, ClassifiedSaveSaysAStopAndAFailure) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    // The fields are in the order media, files, stakes, while the message reads media, stakes,
    // files. The row {3, 2, 6} therefore appears as 3 media, 6 stakes and 2 files.
    struct Case {
        int32_t n, files;
        float stakes;
        bool stopped;
        QString message, said;
    } cases[] = {
        {3, 2, 6, true, {}, QStringLiteral("保存媒体：3条，6注，2个文件。（已停止：已写出2个文件）")},
        {0, 0, 0, true, {}, QStringLiteral("保存媒体：0条，0注，0个文件。（已停止：已写出0个文件）")},
        {1, 1, 2, false, QStringLiteral("分类保存媒体失败：/x/a.txt（写入中断）"),
         QStringLiteral("分类保存媒体失败：/x/a.txt（写入中断）")},
    };
    for (const Case& c : cases) {
        // A new result for each case, so a stop or message from the case before cannot carry over.
        OpResult r;
        r.n = c.n;
        r.files = c.files;
        r.stakes = c.stakes;
        r.stopped = c.stopped;
        r.message = c.message;
        host.results["SaveClassified"] = r;
        host.calls.clear();
        d.PopupClick(Source::MediaPopup, "AutoSaveByName");
        // The full list is compared: there is exactly one message, and in the failure case the
        // count of the one file already written is not shown besides.
        EXPECT_EQ(host.calls, (QStringList{"op:SaveClassified(0,0)", "panel:" + c.said}));
    }
}

TEST(MenuDispatch, ClearAllEmptiesTheCountsAndSaysSo) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    // The count returned by the clearing decides whether anything is said: 4 gives the message and
    // then the zeroed totals, while 0 gives neither.
    host.results["ClearAllMedia"].n = 4;
    d.PopupClick(Source::MediaPopup, "ClearAll");
    EXPECT_EQ(host.calls,
              (QStringList{"op:ClearAllMedia(0,0)", "panel:全部媒体已清除。", "media:媒体：0条，0注"}));
    host.calls.clear();
    host.results["ClearAllMedia"].n = 0;  // the list view held no rows
    d.PopupClick(Source::MediaPopup, "ClearAll");
    EXPECT_EQ(host.calls, QStringList{"op:ClearAllMedia(0,0)"});
}

TEST(MenuDispatch, WorkingSetCommandsAreRefusedWhileARunOrAnImportHoldsTheSet) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    // The results set below would lead to success messages if the commands ran, so their absence
    // shows that the refusal comes before the operation.
    host.busy = true;
    host.results["ClearAllMedia"].n = 4;
    host.results["MediaHitsCheck"].ok = true;
    // Clearing, the statistics and the kill-mark commands neither run nor claim success.
    for (const char* key : {"ClearAll", "Stat-Distribute", "HitsCheck", "ClearKilled", "Restore"}) {
        host.calls.clear();
        d.PopupClick(Source::MediaPopup, key);
        // Exactly one call, the refusal: no operation before it and no message after it.
        EXPECT_EQ(host.calls, QStringList{"panel:<busy>"}) << key;
    }
    // Once the hold is gone the same command runs on the same dispatch, so a refusal leaves
    // nothing behind that would block later clicks.
    host.busy = false;
    host.calls.clear();
    d.PopupClick(Source::MediaPopup, "ClearAll");
    EXPECT_EQ(host.calls.first(), QStringLiteral("op:ClearAllMedia(0,0)"));
}

TEST(MenuDispatch, StatisticsSteps) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    // A seven-digit count, which the message must print in plain digits without grouping or
    // exponent.
    host.results["CoverStatistics"].n = 4782969;
    d.ToolbarClick(10);
    EXPECT_EQ(host.calls, (QStringList{"op:CoverStatistics(0,0)", "op:ListCoverSets(0,0)",
                                       "panel:覆盖统计完毕，总计覆盖：4782969注。"}));
    // The basis decides on one more step: with 2 the media display is refreshed after the
    // distribution has been shown, with 0 the sequence ends at the job list.
    for (const int basis : {0, 2}) {
        host.calls.clear();
        host.basis = basis;
        d.PopupClick(Source::MediaPopup, "Stat-Distribute");
        QStringList want = {"op:MediaDistribute(0,0)", "panel:注码分布统计完毕。",
                            "op:ShowDistributionInBasic(0,0)", "jobs:0"};
        if (basis == 2) want << "op:RefreshMediaDisplay(0,0)";
        EXPECT_EQ(host.calls, want);
    }
    // A failing step is skipped and the next one runs.
    host.calls.clear();
    // The behaviour replaces the fixed result set above, so the thrown error is what the dispatch
    // sees. The count then falls back to 0 in the closing message, while listing the cover sets
    // still goes ahead.
    host.behaviours["CoverStatistics"] = [](const OpArgs&) -> OpResult { throw std::runtime_error("x"); };
    d.ToolbarClick(10);
    EXPECT_EQ(host.calls, (QStringList{"op:CoverStatistics(0,0)", "op:ListCoverSets(0,0)",
                                       "panel:覆盖统计完毕，总计覆盖：0注。"}));
}

TEST(MenuDispatch, TaskItemsQueueJobsByItemData) {
    QStringList titles = {"t0", "t1", "t2", "t3", "t4", "对阵信息"};
    // Title 5 is in the first group and gets the key "Job-" plus its title; titles 1 and 2 are in
    // the second and get "Job-Spec-". The click must turn the item data back into these positions.
    const KeyedMenu m = mainMenu({{5}, {1, 2}}, titles);
    RecordingCommandHost host;
    CommandDispatch d(host);
    host.results["AddTaskJobs"].n = 3;
    d.MenuClick(m, m.IndexForKey("Job-对阵信息"));
    // The first number is 1 when the new jobs are to start and 0 when Shift adds them stopped. The
    // message and the job list update follow only if jobs were added.
    EXPECT_EQ(host.calls, (QStringList{"op:AddTaskJobs(1,0)", "panel:添加任务：3个。", "jobs:1"}));
    EXPECT_EQ(host.opArgs.last().list, std::vector<int32_t>{5});
    host.calls.clear();
    host.mask = 1;  // Shift: added stopped
    d.MenuClick(m, m.IndexForKey("Job-All"));
    EXPECT_EQ(host.calls.value(0), "op:AddTaskJobs(0,0)");
    EXPECT_EQ(host.opArgs.last().list, (std::vector<int32_t>{4, 5, 6}));  // the host's list 1
    host.calls.clear();
    host.mask = 0;
    host.results["AddTaskJobs"].n = 0;
    d.MenuClick(m, m.IndexForKey("Job-Spec-t2"));
    // With a count of 0 neither the message nor the job list update appears, so this one call is
    // the whole list.
    EXPECT_EQ(host.calls, QStringList{"op:AddTaskJobs(1,0)"});
    // Sub-menu openers and top-level menus run nothing.
    host.calls.clear();
    // The calls pile up over the loop and are checked once after it, so a single key that ran
    // something is enough to fail. The last key is a separator.
    for (const char* k : {"JobAdd", "AutoSaveClassified", "Oskett2688", "mnuFileTOP", "mnuJobSeperator3"})
        d.MenuClick(m, m.IndexForKey(k));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST(MenuDispatch, StoppingACollection) {
    RecordingCommandHost host;
    host.collecting = true;
    // The result carries the issue to go back to: its 7 comes out as "issue:7" below.
    host.results["StopMultiIssueCollection"].n = 7;
    CommandDispatch d(host);
    host.mask = 2;
    d.ToolbarClick(14);
    // The order matters: the collection is stopped before the set it was filling is cleared, and
    // the issue is moved after that, with the message at the end.
    EXPECT_EQ(host.calls, (QStringList{"op:StopMultiIssueCollection(0,0)", "op:ClearAllMedia(0,0)",
                                       "media:媒体：0条，0注", "issue:7", "panel:多期批量采集被终止。"}));
    host.calls.clear();
    // With an empty set the clearing and the zeroed totals drop out and the rest stays.
    // `collecting` is still true here; were it false, the same click with Ctrl would add jobs
    // instead.
    host.media = 0;
    d.ToolbarClick(14);
    EXPECT_EQ(host.calls,
              (QStringList{"op:StopMultiIssueCollection(0,0)", "issue:7", "panel:多期批量采集被终止。"}));
}

// While another run holds the set or the issue, the stop (which clears the one and moves the
// other) is refused like the other commands; the loop itself waits for the hold.
TEST(MenuDispatch, StoppingACollectionIsRefusedWhileTheSetOrTheIssueIsHeld) {
    for (const kit::Shared one : {kit::Shared::WorkingSet, kit::Shared::CurrentIssue}) {
        RecordingCommandHost host;
        host.collecting = true;
        host.mask = 2;
        // Kept in a variable that lives for the whole pass, so the hold spans the click. Each pass
        // holds one thing, which shows that either is enough to refuse the stop.
        auto hold = testing_support::HoldElsewhere(kit::Uses{one}, QStringLiteral("别的窗口"));
        CommandDispatch d(host);
        d.ToolbarClick(14);
        // The refusal names the thing that is held, and being the only call it shows that the stop
        // itself was not carried out.
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("panel:") + kit::Refusal(one)})
            << kit::SharedName(one).toStdString();
    }
}

TEST(MenuDispatch, ProbabilityPositionComputesTheOrderOncePerIssue) {
    RecordingCommandHost host;
    // Stands for the issue the current order was computed for; -1 means none has been computed
    // yet. The two behaviours below share it, one reporting it and the other setting it to the
    // issue it was asked to compute.
    int32_t orderIssue = -1;
    host.behaviours["ProbabilityOrderIssue"] = [&](const OpArgs&) {
        OpResult r;
        r.n = orderIssue;
        return r;
    };
    host.behaviours["CalcHitDistribution"] = [&](const OpArgs& a) {
        orderIssue = a.arg;
        return OpResult();
    };
    host.results["ResultProbabilityPosition"].n = 1234;
    CommandDispatch d(host);
    host.mask = 2;
    d.ToolbarClick(0);
    // -1 differs from the host's issue, so the order is computed first and the notice appears. On
    // the second click the issues agree and the notice is absent. Setting the issue to 1 makes the
    // order stale again. `contains` is used because other steps are recorded around the notice.
    EXPECT_TRUE(host.calls.contains("panel:概率排序 ..."));
    EXPECT_EQ(host.calls.last(), "panel:概率序列 = 1234");
    host.calls.clear();
    d.ToolbarClick(0);
    EXPECT_FALSE(host.calls.contains("panel:概率排序 ..."));
    host.calls.clear();
    host.issue = 1;
    d.ToolbarClick(0);
    EXPECT_TRUE(host.calls.contains("panel:概率排序 ..."));
}

TEST(MenuDispatch, ExpectationFilter) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    const KeyedMenu m = mainMenu();
    OpResult cancelled;
    // -1 in both fields is how the dialog's choice reports that nothing was chosen; the window and
    // the question are then the only calls.
    cancelled.n = -1;
    cancelled.n2 = -1;
    host.results["ExpFilterChoice"] = cancelled;
    d.MenuClick(m, m.IndexForKey("CorvelExpectFilter"));
    EXPECT_EQ(host.calls, (QStringList{"modal:frmCorvelFilterExp", "op:ExpFilterChoice(0,0)"}));

    host.calls.clear();
    OpResult choice;
    choice.n = 1;   // option
    choice.n2 = 0;  // order comparison
    choice.min = 2;
    choice.max = 5;
    host.results["ExpFilterChoice"] = choice;
    d.MenuClick(m, m.IndexForKey("CorvelExpectFilter"));
    // The two numbers change places on the way: the comparison, `n2` = 0, comes first and the
    // option, `n` = 1, second. The saved choice further down has them reversed, 0 and 1, and gives
    // (1,0). The limits 2 and 5 travel in their own fields.
    EXPECT_EQ(host.calls.last(), "op:ExpectCompareFilter(0,1)");
    EXPECT_EQ(host.opArgs.last().min, 2);
    EXPECT_EQ(host.opArgs.last().max, 5);

    // Ctrl+6 with usable saved choices filters without the dialog; without them it asks.
    host.calls.clear();
    OpResult savedChoice;
    savedChoice.n = 0;
    savedChoice.n2 = 1;
    host.results["LoadExpectFilterSettings"] = savedChoice;
    d.KeyUp('6', 2);
    EXPECT_EQ(host.calls, (QStringList{"op:LoadExpectFilterSettings(0,0)", "op:ExpectCompareFilter(1,0)"}));
    host.calls.clear();
    // Saved settings that are not usable lead to the same dialog as the menu item, after the
    // attempt to load them, so the window is the second call.
    host.results["LoadExpectFilterSettings"].ok = false;
    d.KeyUp('6', 2);
    EXPECT_EQ(host.calls.value(1), "modal:frmCorvelFilterExp");
}

TEST(MenuDispatch, WordImport) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    host.wordSetting = "/gone.docx";  // no longer there: nothing preselected
    // Chosen in the dialog, but not yet in the host's list of existing files, so the first attempt
    // ends after the dialog: no path is saved and nothing is imported.
    host.wordChoice = "/docs/a.docx";
    d.KeyUp('W', 2);
    EXPECT_EQ(host.calls, QStringList{"wordDialog:"});  // the chosen file does not exist
    host.calls.clear();
    host.existing = {"/docs/a.docx"};
    const KeyedMenu m = mainMenu();
    d.MenuClick(m, m.IndexForKey("Word2Media"));
    // The path is saved before the import runs, so the next dialog can offer it even if the import
    // itself brings nothing in.
    EXPECT_EQ(host.calls, (QStringList{"wordDialog:", "saveWord:/docs/a.docx", "op:ImportWordMedia(0,0)"}));
    EXPECT_EQ(host.opArgs.last().text, "/docs/a.docx");
    host.calls.clear();
    d.KeyUp('W', 2);
    // The path saved by the import before is now preselected, since this time the file exists.
    EXPECT_EQ(host.calls.value(0), "wordDialog:/docs/a.docx");
}

TEST(MenuDispatch, OpenersShowEachWindowOnce) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    // A refused opening must not mark the window as open; otherwise the first call after media are
    // there would show nothing.
    host.media = 0;
    d.ShowMediaFilterDialog();
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("panel:") + CommandDispatch::NoMediaText()});
    host.calls.clear();
    host.media = 2;
    d.ShowMediaFilterDialog();
    d.ShowMediaFilterDialog();
    d.ShowDaskeln();
    d.PopupClick(Source::MediaPopup, "MediaTromselNew");
    d.ShowTromselFilter();
    d.ShowTromselFilter();
    d.ShowGroupAve();
    d.ShowGroupAve();  // shown again, no open test
    // Eight requests lead to five showings. The repeated ones for windows already open are
    // dropped, except for frmGroupAve, which is shown on both. This needs one dispatch for all of
    // them, as it is the dispatch that knows which windows are open.
    EXPECT_EQ(host.calls, (QStringList{"owned:frmFilter", "owned:frmDaskeln", "owned:frmTromselFilter",
                                       "owned:frmGroupAve", "owned:frmGroupAve"}));
    EXPECT_TRUE(d.IsFilterOpen());
    EXPECT_TRUE(d.IsDaskelnOpen());
    EXPECT_FALSE(d.IsSortOpen());
    // The toolbar's filter button shows the window again (no open test).
    host.calls.clear();
    d.ToolbarClick(5);
    EXPECT_EQ(host.calls, QStringList{"owned:frmFilter"});
}

// ---- what is not there yet ----------------------------------------------------------------------------

TEST(MenuDispatch, ItemsOfMissingWindowsAndOperationsAreDisabled) {
    RecordingCommandHost host;
    // The host now reports no window and no operation as available, independent of what the test
    // program has registered.
    host.limitTo({}, {});
    CommandDispatch d(host);
    const KeyedMenu m = mainMenu({{0}, {1}}, {"对阵信息", "某媒体"});
    QStringList enabled;
    for (int32_t i = 1; i <= m.Count(); ++i)
        if (d.ItemEnabled(Source::MainMenu, m, i) && !m.IsSeparator(i) && !m.HasChildren(i) &&
            m.Parent(i) != 0)
            enabled << m.Key(i);
    // These three need nothing but the host itself, to leave the program or to open the help and
    // the home page. The Word import is missing from the list, as its dialog would be of no use
    // without the operation behind it.
    EXPECT_EQ(enabled, (QStringList{"Exit", "HelpChm", "HelpHomePage"}));
    // The menu bar's top-level menus stay enabled; a sub-menu opener whose items are all
    // disabled is disabled too.
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("mnuToolsTOP")));
    EXPECT_FALSE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("JobAdd")));
    EXPECT_FALSE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("Job-对阵信息")));

    // A disabled command reached anyway (a key) runs nothing and says why.
    d.MenuClick(m, m.IndexForKey("Nandrik_Cover"));
    d.KeyUp('5', 2);
    // One message from the menu click and one from the hotkey: both ways in have to check
    // availability, since a key reaches a command whose menu item is greyed out.
    EXPECT_EQ(host.calls, QStringList(2, "panel:" + CommandDispatch::UnavailableText()));
    host.calls.clear();

    // Registering a window or an operation enables the items that use it.
    host.tools = {"frmCover", "frmTromselFilter"};
    host.ops = {"AddTaskJobs", "ClearAllMedia"};
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("Nandrik_Cover")));
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("Job-对阵信息")));
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("JobAdd")));
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("ClearAll")));
    // One available variant is enough; the variant that is missing says it is not there.
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, m, m.IndexForKey("MediaFilter")));
    // The item is enabled through frmTromselFilter, but a plain click needs frmFilter, which is
    // absent, so the message appears. With Ctrl the available variant is chosen and its window
    // opens.
    d.MenuClick(m, m.IndexForKey("MediaFilter"));
    EXPECT_EQ(host.calls, QStringList{"panel:" + CommandDispatch::UnavailableText()});
    host.calls.clear();
    host.mask = 2;
    d.MenuClick(m, m.IndexForKey("MediaFilter"));
    EXPECT_EQ(host.calls, QStringList{"owned:frmTromselFilter"});
    // Steps that need several operations stay off until all are there.
    EXPECT_FALSE(d.Enabled(*FindCommand(Source::MainMenu, "Stat-Cover")));
    // "Stat-Cover" runs two operations, so the first alone does not enable it; after the second is
    // added it does.
    host.ops << "CoverStatistics";
    EXPECT_FALSE(d.Enabled(*FindCommand(Source::MainMenu, "Stat-Cover")));
    host.ops << "ListCoverSets";
    EXPECT_TRUE(d.Enabled(*FindCommand(Source::MainMenu, "Stat-Cover")));
}

TEST(MenuDispatch, PopupItemsFollowTheMenuBarWhateverTheirLevel) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    const KeyedMenu bar = mainMenu();
    // Nothing there: no command of a pop-up menu is enabled, at its top level or below.
    host.limitTo({}, {});
    // The pop-up menus keep commands at their top level, so the menu bar's rule that top-level
    // entries stay enabled must not reach them.
    for (const Source s : {Source::MediaPopup, Source::JobPopup, Source::BasicPopup}) {
        const KeyedMenu m = popup(s);
        for (int32_t i = 1; i <= m.Count(); ++i)
            if (!m.IsSeparator(i) && !m.HasChildren(i))
                EXPECT_FALSE(d.ItemEnabled(s, m, i)) << int(s) << " " << m.Key(i).toStdString();
    }
    // With some windows and operations there, an item present in the menu bar and in a pop-up
    // menu is enabled in both or in neither.
    for (const QStringList& tools : {QStringList{}, QStringList{"frmMediaMapX", "frmDiffSame"}}) {
        host.tools = QSet<QString>(tools.begin(), tools.end());
        // Some operations are there and others not, so the comparison below meets both enabled and
        // disabled items.
        host.ops = {"ImportMediaFiles", "ExportMedia", "ReplaceMedia", "RunMediaMatch"};
        for (const Source s : {Source::MediaPopup, Source::JobPopup, Source::BasicPopup}) {
            const KeyedMenu m = popup(s);
            for (int32_t i = 1; i <= m.Count(); ++i) {
                if (m.IsSeparator(i) || m.HasChildren(i)) continue;
                const int32_t j = bar.IndexForKey(m.Key(i));
                // Index 0 means the menu bar has no such key. Items without a counterpart there,
                // or without a row for the menu bar, have nothing to be compared with.
                if (j == 0 || !FindCommand(Source::MainMenu, m.Key(i))) continue;
                EXPECT_EQ(d.ItemEnabled(s, m, i), d.ItemEnabled(Source::MainMenu, bar, j))
                    << int(s) << " " << m.Key(i).toStdString();
            }
        }
    }
    const KeyedMenu media = popup(Source::MediaPopup);
    host.tools = {};
    EXPECT_FALSE(d.ItemEnabled(Source::MediaPopup, media, media.IndexForKey("MediaMapX")));
    host.tools = {"frmMediaMapX"};
    EXPECT_TRUE(d.ItemEnabled(Source::MediaPopup, media, media.IndexForKey("MediaMapX")));
}

// A sub-menu opener is enabled exactly while one item of its sub-menu (at any depth) is, in
// the menu bar and in the pop-up menus alike.
TEST(MenuDispatch, SubMenuOpenersFollowTheirItems) {
    RecordingCommandHost host;
    CommandDispatch d(host);
    const KeyedMenu bar = mainMenu({{0}, {1}}, {"对阵信息", "某媒体"});
    const KeyedMenu media = popup(Source::MediaPopup);
    // A null menu means that it is built inside the loop; the two given ones are built up front
    // because the last checks or the task groups need them.
    const std::pair<Source, const KeyedMenu*> menus[] = {{Source::MainMenu, &bar},
                                                         {Source::MediaPopup, &media},
                                                         {Source::JobPopup, nullptr},
                                                         {Source::BasicPopup, nullptr}};
    int openers = 0;
    for (const QStringList& tools : {QStringList{}, QStringList{"frmFilterA", "frmDisperseBat"}}) {
        host.limitTo({}, {});
        host.tools = QSet<QString>(tools.begin(), tools.end());
        // Available in both passes, so the media menu's "Disperse" opener is expected to be
        // enabled even in the pass without windows, while other openers are not.
        host.ops = {"DisperseMedia"};
        for (const auto& [s, given] : menus) {
            const KeyedMenu m = given ? *given : popup(s);
            for (int32_t i = 1; i <= m.Count(); ++i) {
                if (!m.HasChildren(i) || (s == Source::MainMenu && m.Parent(i) == 0)) continue;
                bool any = false;
                // Goes down to the leaves with a list of its own instead of asking about nested
                // openers, since the answer for openers is the very thing under test.
                std::vector<int32_t> todo = m.Children(i);
                while (!todo.empty()) {
                    const int32_t c = todo.back();
                    todo.pop_back();
                    if (m.IsSeparator(c)) continue;
                    if (m.HasChildren(c)) {
                        for (const int32_t g : m.Children(c)) todo.push_back(g);
                        continue;
                    }
                    any = any || d.ItemEnabled(s, m, c);
                }
                EXPECT_EQ(d.ItemEnabled(s, m, i), any) << int(s) << " " << m.Key(i).toStdString();
                ++openers;
            }
        }
    }
    // Guards against a pass in which no menu had an opener to check.
    EXPECT_GT(openers, 0);
    // Nothing there: 内测媒体工具 is disabled; one of its windows there enables it.
    host.limitTo({}, {});
    EXPECT_FALSE(d.ItemEnabled(Source::MainMenu, bar, bar.IndexForKey("Oskett2688")));
    host.tools = {"frmFilterA"};
    EXPECT_TRUE(d.ItemEnabled(Source::MainMenu, bar, bar.IndexForKey("Oskett2688")));
}

TEST(MenuDispatch, OperationRegistry) {
    // The registry is shared by the whole process, so the test uses a name no program operation
    // has and removes it at the end. Left behind, it would be seen by later tests and fail the
    // first check when this one is repeated.
    auto& reg = OperationRegistry::instance();
    const QString name = "TestOnly.Echo";
    EXPECT_FALSE(reg.contains(name));
    // Running an unknown name is not an error that ends the program: it returns a result that is
    // not ok.
    EXPECT_FALSE(reg.run(name, {}).ok);
    reg.add(name, [](const OpArgs& a) {
        OpResult r;
        r.n = a.arg * 2 + a.mask;
        return r;
    });
    OpArgs a;
    a.arg = 20;
    a.mask = 2;
    // 20 * 2 + 2 = 42, so both the argument and the mask must have reached the function.
    EXPECT_EQ(reg.run(name, a).n, 42);
    reg.remove(name);
    EXPECT_FALSE(reg.contains(name));
}

}  // namespace test_menus_dispatch
