// The navigation tree: task categories, node layout, selection summary, list switching,
// the pop-up menu's commands and the three lists' columns.
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

#include "MainwinFixture.h"
#include "mainwin/ListColumnsView.h"
#include "mainwin/MenuTables.h"
#include "mainwin/NavTree.h"
#include "mainwin/NavTreeView.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "platform/ui/ModifierState.h"
#include "uikit/cTreeViewMultiSelect.h"
#include "web/UrlPlaceholders.h"

namespace test_tree {

using namespace mainwin;

namespace {

// Sets the fields that the tree code is tested with and leaves the rest of TaskDef at its
// defaults. Tasks without a host or address get empty strings.
model::TaskDef task(int32_t code, const QString& title, int32_t day, const QString& host = QString(),
                    const QString& url = QString()) {
    model::TaskDef d;
    d.Code = code;
    d.Title = title;
    d.DayOffset = day;
    d.Host = host;
    d.Url = url;
    return d;
}

// 0 basic, day +1; 1 basic; 2 a duplicate title of 1 (dropped from list 0); 3 media, day +1
// with the title of task 0 (a second "Time-" key); 4 media; 5 no category (code 950), day -2.
std::vector<model::TaskDef> sampleDefs() {
    // A task's position in this vector is its index in the category lists, and 20000 plus that
    // index is its node number. Inserting a task in the middle would shift the expected values in
    // many tests below.
    return {task(150, QStringLiteral("对阵信息"), 1, QStringLiteral("a.example"),
                 QStringLiteral("http://a.example/<isu>/x")),
            task(200, QStringLiteral("欧洲赔率"), 5),
            task(210, QStringLiteral("欧洲赔率"), 7),
            task(500, QStringLiteral("对阵信息"), 1),
            task(600, QStringLiteral("网站甲"), 3),
            task(950, QStringLiteral("其他"), -2)};
}

// The pointer refers into the caller's vector, so that vector must outlive it and must not grow
// meanwhile. No match gives null, which is why some callers assert first.
const NavNode* findNode(const std::vector<NavNode>& nodes, const QString& key) {
    for (const NavNode& n : nodes)
        if (n.key == key) return &n;
    return nullptr;
}

// Holds the four lists and the tree together with the view that drives them, and records what the
// view writes to the status panels and which addresses it opens. Members are destroyed in reverse
// order, so the view goes before the widgets it points to.
struct TreeRig {
    QTreeWidget tree, basic, job, media, stake;
    NavTreeView view{&tree, {&basic, &job, &media, &stake}};
    QMap<QString, QString> panels;
    QStringList opened;
    TreeRig() {
        job.hide();
        stake.hide();
        view.SetPanel = [this](const QString& k, const QString& t) { panels[k] = t; };
        // The opener is shared by the whole process and captures this rig. The destructor has to
        // reset it, or a later call would reach a destroyed object.
        setWebOpener([this](const QString& a) {
            opened << a;
            return true;
        });
    }
    ~TreeRig() { setWebOpener({}); }
    // Deselects the first node, counted from 1, until none is left, then selects the given keys.
    // It does not renew the view's summary; a test calls TreeMouseUp for that before it relies on
    // the selected tasks.
    void select(std::initializer_list<const char*> keys) {
        auto& sel = view.Selection();
        while (sel.SelectionCount() > 0) sel.setNodeSelected(sel.SelectedNode(1), false);
        for (const char* k : keys) sel.setNodeSelected(view.Node(QString::fromUtf8(k)), true);
    }
};

}  // namespace

TEST(NavTree, CategoriesKeepTheFirstTaskOfEachTitlePerList) {
    // Lists 0 and 1 hold the basic and media tasks; the later ones go by day offset, with day -2
    // in list 2 and day +1 in list 5. A title is dropped only when its own list already has it:
    // task 2 repeats task 1 in list 0, but task 3 stays in list 1 although task 0 has the same
    // title.
    const TaskCategoryLists c = BuildTaskCategories(sampleDefs());
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0], (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(c[1], (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(c[2], (std::vector<int32_t>{5}));
    EXPECT_TRUE(c[3].empty());
    EXPECT_TRUE(c[4].empty());
    EXPECT_EQ(c[5], (std::vector<int32_t>{0}));  // task 3 has the same title: only the first
    EXPECT_TRUE(c[6].empty());
    // Without tasks there are still seven lists, all empty. NavigationNodes depends on that count.
    EXPECT_EQ(BuildTaskCategories({}), TaskCategoryLists(7));
}

TEST(NavTree, ATaskWithoutATitleIsNoEntry) {
    std::vector<model::TaskDef> defs = {task(100, QStringLiteral("综合数据"), -2), task(120, QString(), -2),
                                        task(150, QStringLiteral("对阵信息"), 1)};
    // The categories take no untitled task, so a root's selection or double click never
    // adds one.
    const TaskCategoryLists built = BuildTaskCategories(defs);
    // The untitled task is skipped without renumbering the others, so the lists keep 0 and 2,
    // which are positions in the task table.
    EXPECT_EQ(built[0], (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(built[2], (std::vector<int32_t>{0}));
    // These lists are filled by hand and contain the untitled task 1, so that NavigationNodes is
    // shown to leave it out by itself.
    TaskCategoryLists c(7);
    c[0] = {0, 1, 2};
    QStringList texts;
    for (const NavNode& n : NavigationNodes(c, defs, DefaultNavLinks(500)))
        if (n.parentKey == QStringLiteral("Basic-Root")) texts << n.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("综合数据"), QStringLiteral("对阵信息")}));
    // The menu builder also receives the empty title directly, in both lists. Menu items count
    // from 1; an item may have a blank caption only if it is a separator.
    KeyedMenu m;
    BuildMainMenu(m, {{0, 1, 2}, {1}}, {QStringLiteral("综合数据"), QString(), QStringLiteral("对阵信息")});
    for (int32_t i = 1; i <= m.Count(); ++i)
        EXPECT_FALSE(m.Caption(i).trimmed().isEmpty() && !m.IsSeparator(i)) << "blank item " << i;
    EXPECT_GT(m.IndexForKey(QStringLiteral("Job-对阵信息")), 0);
}

TEST(NavTree, NodeLayoutRootsTimeBranchesAndLinks) {
    const auto defs = sampleDefs();
    // Not seven lists: no tree at all.
    EXPECT_TRUE(NavigationNodes(TaskCategoryLists(6), defs, DefaultNavLinks(500)).empty());

    // Empty categories: the fixed roots and links only, no Time roots.
    const auto bare = NavigationNodes(TaskCategoryLists(7), {}, DefaultNavLinks(500));
    // Compared as an ordered list, because the order of the nodes is the order in which they
    // appear in the tree.
    QStringList keys;
    for (const NavNode& n : bare) keys << n.key;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("TOP"), QStringLiteral("Basic-Root"),
                                 QStringLiteral("Media-Root"), QStringLiteral("Link-Root"), HomeAddress(500),
                                 ContactAddress(), KelvaraAddress()}));

    TaskCategoryLists c = BuildTaskCategories(defs);
    c[6] = {0};  // the same title again in a second Time list
    const auto nodes = NavigationNodes(c, defs, DefaultNavLinks(8080));
    const NavNode* basic = findNode(nodes, QStringLiteral("Basic-对阵信息"));
    ASSERT_TRUE(basic);
    // 20000 plus task index 0. Root nodes are numbered 10000 plus the list index, so the root of
    // list 2 further down has 10002.
    EXPECT_EQ(basic->number, 20000);
    EXPECT_EQ(basic->image, 71);
    EXPECT_EQ(basic->parentKey, QStringLiteral("Basic-Root"));
    EXPECT_TRUE(basic->uiFont);
    // The same title has icon 71 under the basic root, so the icon depends on the list as well as
    // on the title.
    EXPECT_EQ(findNode(nodes, QStringLiteral("Media-对阵信息"))->image, 64);  // media tasks: always 64
    // The first Time node of a title gets the plain key. The same title in list 6 gets "#0" added,
    // because a second node with an equal key could not be looked up.
    const NavNode* time = findNode(nodes, QStringLiteral("Time-对阵信息"));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->parentKey, QStringLiteral("Time-Time-Plus-1-Root"));
    EXPECT_FALSE(time->uiFont);
    ASSERT_TRUE(findNode(nodes, QStringLiteral("Time-对阵信息#0")));
    EXPECT_EQ(findNode(nodes, QStringLiteral("Time-对阵信息#0"))->parentKey,
              QStringLiteral("Time-Time-Plus-2-Root"));
    const NavNode* minus2 = findNode(nodes, QStringLiteral("Time-Time-Minus-2-Root"));
    ASSERT_TRUE(minus2);
    EXPECT_EQ(minus2->text, QStringLiteral("T-2任务"));
    EXPECT_EQ(minus2->number, 10002);
    EXPECT_FALSE(minus2->expanded);
    // List 3 is empty, and an empty day list gets no root.
    EXPECT_FALSE(findNode(nodes, QStringLiteral("Time-Time-Minus-1-Root")));
    // The key of a link node is its address, port included, so a lookup must use the same port as
    // the build.
    const NavNode* home = findNode(nodes, QStringLiteral("http://www.quarnelby.example:8080/"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->number, 40001);
    EXPECT_EQ(home->text, QStringLiteral("Ostrel足彩"));
    // Every key once, every link an address the desktop may open.
    QSet<QString> seen;
    // Nodes are found by key throughout the view, so one repeated key would make a node
    // unreachable.
    for (const NavNode& n : nodes) {
        EXPECT_FALSE(seen.contains(n.key)) << n.key.toStdString();
        seen.insert(n.key);
    }
    // Link numbers run from 40001 to 40003. The middle one is the contact address, which must be a
    // mail address; the other two must be web addresses.
    for (int i = 40001; i <= 40003; ++i)
        for (const NavNode& n : nodes)
            if (n.number == i) EXPECT_TRUE(i == 40002 ? IsMailAddress(n.key) : IsWebAddress(n.key)) << i;

    // The icon is chosen by title, and a title that is not known gets 64.
    EXPECT_EQ(TaskIconIndex(QStringLiteral("欧洲赔率")), 68);
    EXPECT_EQ(TaskIconIndex(QStringLiteral("网友投票")), 72);
    EXPECT_EQ(TaskIconIndex(QStringLiteral("开奖结果")), 67);
    EXPECT_EQ(TaskIconIndex(QStringLiteral("?")), 64);
}

TEST(NavTree, SelectionSummary) {
    const TaskCategoryLists c = {{0, 1, 2}, {3}, {}, {}, {}, {}, {}};
    // Stands in for the cover statistics: level 3 has 120 bets, level 5 has 7 and other levels
    // have none.
    auto sizes = [](int32_t level) -> int64_t { return level == 3 ? 120 : level == 5 ? 7 : 0; };
    // A root and one of its tasks: every task of the list once, in order.
    auto s = SummarizeSelection({{20001, "Basic-b"}, {10000, "Basic-Root"}, {20003, "Media-m"}}, c, sizes);
    // Tasks are listed in the order of selection. Node 20001 gives task 1; the root then adds 0
    // and 2 but not 1 a second time; 20003 adds 3.
    EXPECT_EQ(s.SelectedTasks, (std::vector<int32_t>{1, 0, 2, 3}));
    // Cover sets 3 and 5: 127 bets.
    s = SummarizeSelection({{30003, "Cover-3"}, {30005, "Cover-5"}}, c, sizes);
    // The level is the node number minus 30000, and the bets of the selected levels are added up:
    // 120 + 7 = 127.
    EXPECT_EQ(s.SelectedCoverLevels, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(s.SelectedStakeCount, 127);
    EXPECT_EQ(StakePanelText(s.SelectedStakeCount), QStringLiteral("投注：127注"));
    // Two links: none; one link and a task: the link.
    EXPECT_TRUE(
        SummarizeSelection({{40001, "http://a/"}, {40003, "http://b/"}}, c, sizes).SelectedLink.isEmpty());
    // A task in the selection does not cancel the link; a second link does, because it would be
    // unclear which one is meant.
    EXPECT_EQ(SummarizeSelection({{40001, "http://a/"}, {20000, "t"}}, c, sizes).SelectedLink,
              QStringLiteral("http://a/"));
    // Task indices beyond 1024 and unknown numbers are ignored.
    s = SummarizeSelection({{21025, "x"}, {21024, "y"}, {0, "TOP"}, {50000, "z"}}, c, {});
    // 21024 gives index 1024, the highest one accepted, and 21025 is dropped. The index is not
    // checked against the category lists, so code that uses it must check it against the task
    // table.
    EXPECT_EQ(s.SelectedTasks, (std::vector<int32_t>{1024}));
}

TEST(NavTree, ListSwitchAndDoubleClickTable) {
    // The first four values say whether the basic, job, media and stake lists are shown, and the
    // last names the cover level to display. An empty value leaves that list as it is, which is
    // different from false.
    EXPECT_EQ(ListSwitchFor(QStringLiteral("TOP"), 0, 0),
              (ListSwitch{true, false, true, false, std::nullopt}));
    EXPECT_EQ(ListSwitchFor(QStringLiteral("Basic-Root"), 10000, 5), (ListSwitch{true, false, {}, {}, {}}));
    // With a third argument of 0 a media node leaves the basic and job lists alone; with 2 it also
    // hides the basic list and shows the job list.
    EXPECT_EQ(ListSwitchFor(QStringLiteral("Media-x"), 20004, 0), (ListSwitch{{}, {}, true, false, {}}));
    EXPECT_EQ(ListSwitchFor(QStringLiteral("Media-x"), 20004, 2), (ListSwitch{false, true, true, false, {}}));
    EXPECT_EQ(ListSwitchFor(QStringLiteral("Cover-4"), 30004, 0), (ListSwitch{{}, {}, false, true, 4}));
    // Link nodes change no list, whatever the third argument is.
    EXPECT_EQ(ListSwitchFor(QStringLiteral("Link-Root"), 0, 3), ListSwitch{});
    EXPECT_EQ(ListSwitchFor(QStringLiteral("http://x/"), 40001, 3), ListSwitch{});

    const TaskCategoryLists c = {{0, 1}, {}, {}, {}, {}, {}, {}};
    // A root stands for the tasks of its list. A task node gives its own index even when no list
    // contains it, as 20007 does here, and a link gives no tasks.
    EXPECT_EQ(DoubleClickTasks(10000, c), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(DoubleClickTasks(10001, c).empty());
    EXPECT_EQ(DoubleClickTasks(20007, c), (std::vector<int32_t>{7}));
    EXPECT_TRUE(DoubleClickTasks(40001, c).empty());
}

TEST(NavTree, VisitHomeAddresses) {
    // A placeholder that occurs twice is replaced both times. For 2009069, <isu> drops the first
    // two digits and gives 09069, while <issu> and <iu> also drop the zero of 069 and give 200969
    // and 0969.
    EXPECT_EQ(
        web::FillUrlPlaceholders(QStringLiteral("<num>|<idx>|<isu>|<issue>|<issu>|<iu>|<num>"), 2009069),
        QStringLiteral("3079|1|09069|2009069|200969|0969|3079"));
    const auto defs = sampleDefs();
    const QString home = HomeAddress(500);
    TreeSelectionSummary withTask;
    withTask.SelectedTasks = {0};
    withTask.SelectedLink = QStringLiteral("http://link.example/");
    TreeSelectionSummary linkOnly;
    linkOnly.SelectedLink = QStringLiteral("http://link.example/");
    // With the flag off, a selected task leads to its host alone; with the flag on, to its full
    // address with the issue filled in. The task comes before a selected link, and a link alone is
    // used only with the flag on; otherwise the home page is the fallback.
    EXPECT_EQ(*VisitHomeAddress(false, withTask, defs, 2009069, home), QStringLiteral("http://a.example"));
    EXPECT_EQ(*VisitHomeAddress(true, withTask, defs, 2009069, home),
              QStringLiteral("http://a.example/09069/x"));
    EXPECT_EQ(*VisitHomeAddress(false, linkOnly, defs, 2009069, home), home);
    EXPECT_EQ(*VisitHomeAddress(true, linkOnly, defs, 2009069, home), QStringLiteral("http://link.example/"));
    EXPECT_EQ(*VisitHomeAddress(true, TreeSelectionSummary{}, defs, 2009069, home), home);
    TreeSelectionSummary outside;
    // Index 99 is beyond the six tasks. The result is then no address, not the home page, so
    // callers must check it before use.
    outside.SelectedTasks = {99};
    EXPECT_FALSE(VisitHomeAddress(false, outside, defs, 2009069, home));
}

TEST(NavTreeView, TreeEventsAndPopupCommands) {
    TreeRig r;
    const auto defs = sampleDefs();
    ASSERT_GT(r.view.BuildNavigationTree(BuildTaskCategories(defs), defs, 500), 0);
    ASSERT_EQ(r.tree.topLevelItemCount(), 1);
    EXPECT_TRUE(r.tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(r.view.Node(QStringLiteral("Link-Root"))->isExpanded());
    EXPECT_FALSE(r.view.Node(QStringLiteral("Time-Time-Plus-1-Root"))->isExpanded());
    EXPECT_EQ(r.view.LinkRootNode(), r.view.Node(QStringLiteral("Link-Root")));

    // A right release before any right click shows no menu, but the summary is made.
    r.select({"Basic-Root"});
    // The result says whether the pop-up menu is due. NodeRightClick has to come first, as the
    // next step shows, yet the summary and the stake panel are renewed either way.
    EXPECT_FALSE(r.view.TreeMouseUp(2, false));
    EXPECT_EQ(r.view.Summary().SelectedTasks, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(r.panels[QStringLiteral("Stake")], QStringLiteral("投注：0注"));

    // No download layer: the download commands are there and disabled; VisitHome is on.
    r.view.NodeRightClick(r.view.Node(QStringLiteral("Basic-Root")));
    EXPECT_TRUE(r.view.TreeMouseUp(2, false));
    EXPECT_FALSE(r.view.PopAction(QStringLiteral("Download"))->isEnabled());
    EXPECT_FALSE(r.view.PopAction(QStringLiteral("Add"))->isEnabled());
    EXPECT_FALSE(r.view.PopAction(QStringLiteral("StakeExport"))->isEnabled());
    EXPECT_FALSE(r.view.PopAction(QStringLiteral("HitsCheck"))->isEnabled());
    EXPECT_TRUE(r.view.PopAction(QStringLiteral("VisitHome"))->isEnabled());

    // With a download layer that adds nothing: Download switches to the job list all the
    // same, Add does not; neither writes the status text.
    std::vector<std::pair<std::vector<int32_t>, bool>> calls;
    // The stub captures this variable by reference, so the test can change the number of jobs
    // reported without replacing the callback.
    int32_t added = 0;
    r.view.AddTaskJobs = [&](const std::vector<int32_t>& t, bool now) {
        calls.push_back({t, now});
        return added;
    };
    // The enabled states are worked out when the menu is prepared, so a callback attached after
    // that has no effect on them until the menu is prepared again.
    r.view.PreparePopMenu();
    EXPECT_TRUE(r.view.PopAction(QStringLiteral("Download"))->isEnabled());
    r.view.PopTreeClick(QStringLiteral("Add"));
    EXPECT_TRUE(r.job.isHidden());
    r.view.PopTreeClick(QStringLiteral("Download"));
    EXPECT_FALSE(r.job.isHidden());
    EXPECT_TRUE(r.basic.isHidden());
    EXPECT_FALSE(r.panels.contains(QStringLiteral("Main")));
    ASSERT_EQ(calls.size(), 2u);
    // The flag passed to the download layer is the difference between the two commands: false for
    // Add and true for Download.
    EXPECT_FALSE(calls[0].second);
    EXPECT_TRUE(calls[1].second);

    // Selecting TOP switches back; Add with jobs added switches and reports.
    r.view.SelectionChanged(r.view.Node(QStringLiteral("TOP")));
    EXPECT_TRUE(r.job.isHidden());
    added = 2;
    r.view.PopTreeClick(QStringLiteral("Add"));
    EXPECT_FALSE(r.job.isHidden());
    EXPECT_EQ(r.panels[QStringLiteral("Main")], QStringLiteral("添加任务：2个。"));

    // Nothing selected: Download and Add do nothing.
    r.view.SelectionChanged(r.view.Node(QStringLiteral("TOP")));
    // TOP stands for no task. The mouse release renews the summary, without which the tasks
    // selected earlier would still be queued.
    r.select({"TOP"});
    r.view.TreeMouseUp(1);
    calls.clear();
    r.view.PopTreeClick(QStringLiteral("Download"));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(r.job.isHidden());

    // Double click on a task root whose jobs cannot be added: nothing changes.
    added = 0;
    // Emptied so that any text written to a panel by the double click shows up in the next check.
    r.panels.clear();
    r.view.NodeDoubleClick(r.view.Node(QStringLiteral("Media-Root")));
    EXPECT_TRUE(r.panels.isEmpty());
    EXPECT_TRUE(r.job.isHidden());
    // A double-clicked link opens its address.
    r.view.NodeDoubleClick(r.view.Node(KelvaraAddress()));
    EXPECT_EQ(r.opened, QStringList{KelvaraAddress()});
    EXPECT_TRUE(r.panels.isEmpty());
    // A desktop without a browser: the status bar says so.
    setWebOpener([](const QString&) { return false; });
    // The address could not be opened, and this is reported in the main panel; the successful
    // opening before it wrote nothing there.
    r.view.NodeDoubleClick(r.view.Node(ContactAddress()));
    EXPECT_EQ(r.panels.value(QStringLiteral("Main")), OpenFailedText(ContactAddress()));
    EXPECT_TRUE(r.panels.value(QStringLiteral("Main")).contains(QStringLiteral("浏览器")));
}

// A right click on a node outside the selection makes it the selection before the pop-up
// opens, so 立即采集 queues that node's tasks and not those selected before.
TEST(NavTreeView, RightClickedNodeIsWhatThePopupActsOn) {
    TreeRig r;
    const auto defs = sampleDefs();
    ASSERT_GT(r.view.BuildNavigationTree(BuildTaskCategories(defs), defs, 500), 0);
    // The tree needs a size and a shown state, because visualItemRect gives a usable rectangle
    // only for items that have been laid out.
    r.tree.resize(300, 400);
    r.tree.show();
    QApplication::processEvents();
    std::vector<std::vector<int32_t>> queued;
    r.view.AddTaskJobs = [&](const std::vector<int32_t>& t, bool) {
        queued.push_back(t);
        return int32_t(t.size());
    };
    // The starting selection is one that the right click must replace; tasks 3 and 4 in the final
    // queue would mean that the old summary was used.
    r.select({"Media-Root"});
    r.view.TreeMouseUp(1);
    ASSERT_EQ(r.view.Summary().SelectedTasks, (std::vector<int32_t>{3, 4}));

    QTreeWidgetItem* basic = r.view.Node(QStringLiteral("Basic-Root"));
    ASSERT_NE(basic, nullptr);
    r.tree.scrollToItem(basic);
    const QPoint p = r.tree.visualItemRect(basic).center();
    // Mouse events go to the viewport, the widget in which an item view receives them, and p is in
    // its coordinates.
    QMouseEvent down(QEvent::MouseButtonPress, p, r.tree.viewport()->mapToGlobal(p), Qt::RightButton,
                     Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(r.tree.viewport(), &down);
    // A release names the button let go but lists none as held, hence NoButton in the second
    // place.
    QMouseEvent up(QEvent::MouseButtonRelease, p, r.tree.viewport()->mapToGlobal(p), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(r.tree.viewport(), &up);
    EXPECT_EQ(r.view.Selection().SelectionCount(), 1);
    EXPECT_EQ(r.view.Selection().SelectedNode(1), basic);
    EXPECT_EQ(r.view.Summary().SelectedTasks, (std::vector<int32_t>{0, 1}));
    // The release may have opened the pop-up, and an open pop-up would take the input of later
    // tests.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    r.view.PopTreeClick(QStringLiteral("Download"));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0], (std::vector<int32_t>{0, 1}));
}

TEST(NavTreeView, VisitHomeExportAndHitsCheck) {
    TreeRig r;
    const auto defs = sampleDefs();
    r.view.BuildNavigationTree(BuildTaskCategories(defs), defs, 500);
    // Supplies the issue for the placeholders, so <isu> in the address of task 0 becomes 09069.
    r.view.CurrentIssue = [] { return 2009069; };

    // One link selected: plain opens the home page, Shift opens the link.
    r.select({"Basic-Root"});
    r.select({});
    // Selected directly because this key is an address computed at run time, while the helper
    // takes literals.
    r.view.Selection().setNodeSelected(r.view.Node(ContactAddress()), true);
    r.view.TreeMouseUp(1);
    r.view.PopTreeClick(QStringLiteral("VisitHome"));
    {
        // The modifier holds for this block only, so the calls after it run without Shift.
        ui::ScopedModifierState shift(ui::kShiftMask);
        r.view.PopTreeClick(QStringLiteral("VisitHome"));
    }
    // Ctrl with a task: its address for the current issue.
    r.select({"Basic-对阵信息"});
    r.view.TreeMouseUp(1);
    {
        ui::ScopedModifierState ctrl(ui::kCtrlMask);
        r.view.PopTreeClick(QStringLiteral("VisitHome"));
    }
    EXPECT_EQ(r.opened,
              (QStringList{HomeAddress(500), ContactAddress(), QStringLiteral("http://a.example/09069/x")}));

    // Cover sets: a branch the cover statistics add; export with Shift is classified.
    QMap<int32_t, int64_t> sizes{{3, 120}, {4, 5}, {5, 7}};
    // Levels 3, 4 and 5 hold 120, 5 and 7 bets, 132 together, which is the total expected in the
    // stake panel.
    r.view.CoverSetSize = [&](int32_t level) { return sizes.value(level); };
    int32_t upper = 0;
    r.view.CoverSetsUpperBound = [&] { return upper; };
    std::vector<int32_t> exported;
    int checks = 0;
    // The comma expression first records the levels and then returns the count, which the view
    // puts into its message.
    r.view.ExportStakesToFile = [&](int64_t n, const std::vector<int32_t>& l) { return exported = l, n; };
    // Returns one less than it was given, so the 131 in the message proves that the view reports
    // the exporter's result and not its own total of 132.
    r.view.ExportStakesClassified = [&](int64_t n, const std::vector<int32_t>& l) {
        return exported = l, n - 1;
    };
    r.view.CoverSetHitsCheck = [&](bool) { ++checks; };
    // BuildNavigationTree made no cover nodes, so they are added by hand. Each needs both roles:
    // the key to be found and selected, and 30000 plus the level to be counted by the summary.
    auto* coverRoot = new QTreeWidgetItem(r.view.Node(QStringLiteral("TOP")));
    for (int level : {3, 4, 5}) {
        auto* n = new QTreeWidgetItem(coverRoot);
        n->setData(0, cTreeViewMultiSelect::kNodeKeyRole, QStringLiteral("Cover-%1").arg(level));
        n->setData(0, NavTreeView::kNodeNumberRole, 30000 + level);
    }
    r.select({"Cover-3", "Cover-4", "Cover-5"});
    // This node is already part of the selection, so the right click keeps all three levels
    // selected.
    r.view.NodeRightClick(r.view.Node(QStringLiteral("Cover-3")));
    ASSERT_TRUE(r.view.TreeMouseUp(2, false));
    EXPECT_EQ(r.panels[QStringLiteral("Stake")], QStringLiteral("投注：132注"));
    EXPECT_TRUE(r.view.PopAction(QStringLiteral("StakeExport"))->isEnabled());
    EXPECT_TRUE(r.view.PopAction(QStringLiteral("HitsCheck"))->isEnabled());
    {
        ui::ScopedModifierState shift(ui::kShiftMask);
        r.view.PopTreeClick(QStringLiteral("StakeExport"));
    }
    EXPECT_EQ(r.panels[QStringLiteral("Main")], QStringLiteral("导出文件：3个，总计：131注。"));
    r.view.PopTreeClick(QStringLiteral("StakeExport"));
    EXPECT_EQ(r.panels[QStringLiteral("Main")], QStringLiteral("导出投注数据：132注。"));
    EXPECT_EQ(exported, (std::vector<int32_t>{3, 4, 5}));
    // Only the slot of level 0: the check does not run.
    r.view.PopTreeClick(QStringLiteral("HitsCheck"));
    EXPECT_EQ(checks, 0);
    // The bound is read again at each click, so raising it from 0 to 14 is enough for the check to
    // run.
    upper = 14;
    r.view.PopTreeClick(QStringLiteral("HitsCheck"));
    EXPECT_EQ(checks, 1);

    // A cover node shows the stake list; with Ctrl held the lists stay.
    int shown = -1;
    r.view.ShowCoverSetStakes = [&](int32_t level) { shown = level; };
    {
        ui::ScopedModifierState ctrl(ui::kCtrlMask);
        // Changing the current item makes the tree tell the view, the same path as a user moving
        // through the nodes.
        r.tree.setCurrentItem(r.view.Node(QStringLiteral("Cover-4")));
    }
    EXPECT_EQ(shown, -1);
    EXPECT_TRUE(r.stake.isHidden());
    // This must be a node other than Cover-4, which is already current: setting the same item
    // again would send no change signal.
    r.tree.setCurrentItem(r.view.Node(QStringLiteral("Cover-5")));
    EXPECT_EQ(shown, 5);
    EXPECT_FALSE(r.stake.isHidden());
    EXPECT_TRUE(r.media.isHidden());
}

// A window holding the navigation tree is closed and destroyed: the tree (made first) goes
// before the view that watches its viewport, and the viewport's destruction passes through the
// view's filter. The filter must not treat the half-destroyed tree as a tree (the sanitizer
// build reports such a downcast).
TEST(NavTreeView, ClosingTheWindowThatHoldsTheTree) {
    auto* window = new QWidget;
    // Closing only schedules the deletion, so the window still exists when close() returns.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* tree = new QTreeWidget(window);
    // Created after the tree under the same parent. Qt deletes children in the order in which they
    // were added, and this sets the order of destruction that the test depends on.
    auto* view = new NavTreeView(tree, {}, window);
    const auto defs = sampleDefs();
    ASSERT_GT(view->BuildNavigationTree(BuildTaskCategories(defs), defs, 500), 0);
    window->resize(240, 200);
    tree->resize(240, 200);
    window->show();
    QApplication::processEvents();
    view->Selection().setNodeSelected(view->Node(QStringLiteral("Basic-Root")), true);
    ASSERT_EQ(view->Selection().SelectionCount(), 1);
    tree->setFocus();
    // QPointer turns null when its object is destroyed. The plain pointers must not be used after
    // the window has closed.
    QPointer<QWidget> alive(window);
    QPointer<NavTreeView> viewAlive(view);
    EXPECT_TRUE(window->close());
    // No event loop is running, so processEvents would not carry out the scheduled deletion; it
    // has to be requested by its event type.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(viewAlive.isNull());
}

TEST(ListColumns, WidthsAtBothScalesRowsAndVisibility) {
    // The scale is a whole number: 120/96 = 1.25 stays at 1, and 144/96 = 1.5 already gives 2.
    EXPECT_EQ(ColumnScale(96), 1);
    EXPECT_EQ(ColumnScale(120), 1);
    EXPECT_EQ(ColumnScale(144), 2);
    for (const int f : {1, 2}) {
        QWidget pane;
        QTreeWidget basic(&pane), job(&pane), stake(&pane);
        // Hidden before the build, to show that filling a list does not make it appear. The last
        // part of the test checks the opposite case, where a visible list stays visible.
        basic.hide();
        BuildListColumns(&basic, &job, &stake, f);
        EXPECT_TRUE(basic.isHidden());
        ASSERT_EQ(basic.columnCount(), 16);
        // Ordinary widths are multiplied by the scale, here 66 or 132, while the two spacers
        // checked below are not.
        EXPECT_EQ(basic.columnWidth(5), 66 * f);  // Odds1
        EXPECT_EQ(basic.columnWidth(4), 64 * f);
        EXPECT_EQ(basic.columnWidth(7), 8);  // spacers keep 8 at any scale
        EXPECT_EQ(basic.columnWidth(11), 8);
        // The header item carries the column key in its user data, so code can find a column
        // without relying on the caption.
        EXPECT_EQ(basic.headerItem()->data(5, Qt::UserRole).toString(), QStringLiteral("Odds1"));
        EXPECT_EQ(basic.headerItem()->text(1), QStringLiteral("主 队"));
        // One row for each of the 14 matches. Rows count from 0, so row 13 shows "14" and has the
        // key Game14.
        ASSERT_EQ(basic.topLevelItemCount(), 14);
        EXPECT_EQ(basic.topLevelItem(13)->text(0), QStringLiteral("14"));
        EXPECT_EQ(basic.topLevelItem(13)->data(0, kRowKeyRole).toString(), QStringLiteral("Game14"));
        // The rows carry the main window's font.
        EXPECT_EQ(basic.topLevelItem(0)->font(0).family(), QStringLiteral("Microsoft YaHei UI"));
        EXPECT_EQ(basic.topLevelItem(13)->font(0).pointSize(), 9);
        ASSERT_EQ(job.columnCount(), 10);
        EXPECT_EQ(job.columnWidth(1), 172 * f);
        EXPECT_EQ(job.headerItem()->text(3), QStringLiteral("大小(字节)"));
        EXPECT_TRUE(job.headerItem()->data(2, kColumnNumericRole).toBool());
        EXPECT_FALSE(job.headerItem()->data(9, kColumnNumericRole).toBool());
        EXPECT_EQ(job.topLevelItemCount(), 0);  // no jobs to show
        ASSERT_EQ(stake.columnCount(), 1);
        EXPECT_EQ(stake.headerItem()->text(0), QStringLiteral("数据概览"));
        EXPECT_EQ(stake.columnWidth(0), 480 * f);
    }
    QWidget pane;
    QTreeWidget shown(&pane);
    pane.show();
    // The other two lists are optional: null pointers are accepted and those parts are left out.
    BuildListColumns(&shown, nullptr, nullptr, 1);
    EXPECT_TRUE(shown.isVisible());
}

class MainTreeTest : public MainwinTest {};

TEST_F(MainTreeTest, MainWindowBuildsItsTreeAtLoad) {
    frmMain w;
    w.Load(QString());
    ASSERT_TRUE(w.NavTree());
    EXPECT_TRUE(w.NavTree()->Node(QStringLiteral("TOP")));
    EXPECT_TRUE(w.NavTree()->Node(QStringLiteral("Basic-Root")));
    // The key contains the port from the loaded options, so the lookup uses that value and not a
    // fixed number.
    EXPECT_TRUE(w.NavTree()->Node(HomeAddress(Options().UpdatePort)));
    EXPECT_EQ(w.lvwJob()->columnCount(), 10);
    EXPECT_EQ(w.lvwBasic()->columnCount(), 16);
    // Node counts follow the task table; a task without a title has no node.
    int titled = 0;
    // The expected number is derived from the same task table that the window loaded, so the test
    // does not depend on how many tasks the example data has.
    const TaskCategoryLists categories = BuildTaskCategories(model::TaskDefs);
    for (const int32_t t : categories[0])
        if (!model::TaskDefs[size_t(t)].Title.isEmpty()) ++titled;
    // One child for each titled task of list 0; a node too many or too few means that the tree and
    // the category lists have drifted apart.
    EXPECT_EQ(w.NavTree()->Node(QStringLiteral("Basic-Root"))->childCount(), titled);
    for (int i = 0; i < w.NavTree()->Node(QStringLiteral("Basic-Root"))->childCount(); ++i)
        EXPECT_FALSE(w.NavTree()->Node(QStringLiteral("Basic-Root"))->child(i)->text(0).isEmpty());
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_tree
