// Pane splitter: clamping, drags (full and outline), proportion; tree multi-selection:
// plain, Ctrl and Shift clicks, the mouse-release flip and Space/Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "platform/ui/ModifierState.h"
#include "platform/vb/VbError.h"
#include "uikit/cSplitter.h"
#include "uikit/cTreeViewMultiSelect.h"

namespace test_splitter_tree {

namespace {

// Checks a pane splitter and a multi-selecting tree helper through their public calls, using real
// Qt widgets. The splitter tests bind two child panes to a container, set limits or feed mouse
// calls, then compare the position with the panes' geometry. The tree tests build a small keyed
// tree, attach the selector, and drive it either by direct calls or by Qt events sent to the tree.
// A direct click has a fixed order: set the current item, report the node click, then release the
// mouse, all under a forced modifier state. The last two tests cover lifetimes, with tree and
// selector destroyed together or the tree going first.
long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    // Zero stands for "no vb::Error"; an exception of another type is not caught here and fails
    // the test.
    return 0;
}

struct SplitFixture : ::testing::Test {
    QWidget container;
    // The panes are children of the container, which deletes them. The splitter is declared last,
    // so it is destroyed before the container and the panes it is bound to.
    QWidget* left = new QWidget(&container);
    QWidget* right = new QWidget(&container);
    cSplitter s;
    void SetUp() override {
        container.resize(100, 50);
        // Orientation 2 puts the panes side by side, so positions are x values; orientation 1
        // stacks them and positions are y values.
        s.setOrientation(2);
        s.setContainer(&container);
        s.Bind(left, right);
    }
};

TEST_F(SplitFixture, PositionIsClampedMinimumOfTheFirstPaneLast) {
    struct Case {
        const char* name;
        int extent, min1, min2, max1, max2, asked, expected;
    };
    // The bar is 4 pixels thick by default, so limits on the second pane turn into positions as
    // extent - 4 - limit: a minimum of 8 gives 100 - 4 - 8 = 88, a maximum of 30 gives 100 - 4 -
    // 30 = 66. Maximums of 0 or -1 set no limit, and with a second minimum of 0 the position may
    // reach 100. In the 10-pixel case the second pane's minimum would give -2, but the first
    // pane's minimum is applied last and yields 8.
    const Case cases[] = {
        {"first minimum", 100, 8, 8, -1, -1, 0, 8},
        {"second minimum", 100, 8, 8, -1, -1, 100, 88},
        {"inside", 100, 8, 8, -1, -1, 50, 50},
        {"first maximum", 100, 8, 8, 40, -1, 60, 40},
        {"second maximum", 100, 8, 8, -1, 30, 20, 66},
        {"no limits", 100, 0, 0, 0, 0, 100, 100},
        {"too small: the first pane keeps its minimum", 10, 8, 8, -1, -1, 5, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cSplitter sp;
        QWidget box;
        box.resize(c.extent, 50);
        QWidget* a = new QWidget(&box);
        QWidget* b = new QWidget(&box);
        sp.setOrientation(2);
        sp.setContainer(&box);
        sp.Bind(a, b);
        sp.setMinimumSize(1, c.min1);
        sp.setMinimumSize(2, c.min2);
        sp.setMaximumSize(1, c.max1);
        sp.setMaximumSize(2, c.max2);
        sp.setPosition(c.asked);
        EXPECT_EQ(sp.Position(), c.expected);
        EXPECT_EQ(a->width(), c.expected);
    }
}

TEST_F(SplitFixture, LayoutOfBothOrientations) {
    s.setPosition(30);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 30, 50));
    // The second pane starts after the bar at 30 + 4 = 34 and takes the remaining 66 pixels.
    EXPECT_EQ(right->geometry(), QRect(34, 0, 66, 50));
    s.setOrientation(1);
    s.setPosition(20);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(right->geometry(), QRect(0, 24, 100, 26));
    // The same orientation again neither reloads the cursor nor lays out.
    const int loads = s.CursorLoads();
    s.setOrientation(1);
    EXPECT_EQ(s.CursorLoads(), loads);
}

TEST_F(SplitFixture, FullDragFollowsTheMouseWithinTheLimits) {
    s.setPosition(50);
    s.MouseDown(2, 0, 52, 10);  // right button: no drag
    EXPECT_FALSE(s.Dragging());
    // The press is 2 pixels inside the bar at 50. That offset is kept through the drag, so the
    // release at 62 gives position 60, not 62.
    s.MouseDown(1, 0, 52, 10);
    ASSERT_TRUE(s.Dragging());
    // Points outside the container still count during a drag. No minimums are set here, so the
    // stops at 8 and 88 come from the default minimum of 8 for both panes.
    s.MouseMove(1, 0, -100, 10);
    EXPECT_EQ(s.Position(), 8);
    EXPECT_EQ(left->width(), 8);
    s.MouseMove(1, 0, 300, 10);
    EXPECT_EQ(s.Position(), 88);
    s.MouseUp(2, 0, 62, 10);  // any button ends the drag
    EXPECT_FALSE(s.Dragging());
    EXPECT_EQ(s.Position(), 60);
    EXPECT_FLOAT_EQ(s.Proportion(), 60.0f);
}

TEST_F(SplitFixture, OutlineDragMovesPanesOnlyAtRelease) {
    s.setFullDrag(false);
    s.setPosition(50);
    s.MouseDown(1, 0, 50, 10);
    s.MouseMove(1, 0, 70, 10);
    EXPECT_EQ(left->width(), 50);
    // In outline mode only this 4-pixel rectangle follows the mouse; the panes stay at 50 until
    // the release, which also clears the rectangle.
    EXPECT_EQ(s.OutlineRect(), QRect(70, 0, 4, 50));
    s.MouseUp(1, 0, 70, 10);
    EXPECT_EQ(left->width(), 70);
    EXPECT_TRUE(s.OutlineRect().isNull());
}

TEST_F(SplitFixture, DragStartingCanCancel) {
    // The callback runs before the drag begins, and setting its by-reference flag leaves the
    // splitter not dragging.
    s.DragStarting = [](float, float, bool& cancel) { cancel = true; };
    s.MouseDown(1, 0, 50, 10);
    EXPECT_FALSE(s.Dragging());
}

TEST_F(SplitFixture, ProportionAndResize) {
    s.setPosition(40);
    container.resize(200, 50);
    s.Resize();  // without KeepProportion the growth goes to the second pane
    EXPECT_EQ(left->width(), 40);
    // 200 - 40 - 4 for the bar leaves 156.
    EXPECT_EQ(right->width(), 156);
    s.setKeepProportion(true);
    s.setProportion(25);
    // The proportion is a percentage of the container's extent: 25% of 200 is 50.
    EXPECT_EQ(s.Position(), 50);
    EXPECT_NO_THROW(s.setProportion(100));
    try {
        s.setProportion(100.5f);
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 380);
        EXPECT_EQ(e.source, "QuarnelbyCenter.cSplitter");
    }
    EXPECT_EQ(errorOf([&] { s.setProportion(-1); }), 380);
    // The rejected 100.5 and -1 leave the last accepted value in place.
    EXPECT_FLOAT_EQ(s.Proportion(), 100.0f);
    EXPECT_EQ(errorOf([&] { s.setSplitterSize(-1); }), 380);
    EXPECT_NO_THROW(s.setSplitterSize(0));
    // Panes are numbered 1 and 2; another number raises error 9 on reading and on setting alike.
    EXPECT_EQ(errorOf([&] { s.MinimumSize(3); }), 9);
    EXPECT_EQ(errorOf([&] { s.setMaximumSize(0, 5); }), 9);
}

// ---- tree multi-selection --------------------------------------------------------------

struct TreeFixture : ::testing::Test {
    QTreeWidget tree;
    // Declared after the tree, so the selector is destroyed first, while the tree it watches still
    // exists.
    cTreeViewMultiSelect sel;
    QMap<QString, QTreeWidgetItem*> n;

    QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& key) {
        auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        it->setText(0, key);
        // The selector's NodeKey is what the tests compare, so each node carries its key in this
        // role as well as in its text.
        it->setData(0, cTreeViewMultiSelect::kNodeKeyRole, key);
        n[key] = it;
        return it;
    }
    void SetUp() override {
        // R1 (B1, B2 (C1)), R2, R3 (D1), R4; all expanded.
        auto* r1 = node(nullptr, "R1");
        node(r1, "B1");
        auto* b2 = node(r1, "B2");
        node(b2, "C1");
        node(nullptr, "R2");
        auto* r3 = node(nullptr, "R3");
        node(r3, "D1");
        node(nullptr, "R4");
        // Expanding acts on items already present, so it has to follow the building of the nodes.
        tree.expandAll();
        sel.Attach(&tree);
    }
    QStringList selection() const {
        QStringList keys;
        // Selected nodes are numbered from 1, and the list keeps the selector's own order.
        for (int i = 1; i <= sel.SelectionCount(); ++i)
            keys << cTreeViewMultiSelect::NodeKey(sel.SelectedNode(i));
        return keys;
    }
    void click(const QString& key, int mods = 0) {
        // NodeClick takes no modifier argument, so the keys held are supplied through this scoped
        // state, which must live until the calls below are done.
        ui::ScopedModifierState m(mods);
        tree.setCurrentItem(n[key]);
        sel.NodeClick(n[key]);
        // A release that follows a node click must not flip the node again, or a Ctrl click would
        // undo itself.
        sel.MouseUp(1, mods);
    }
};

TEST_F(TreeFixture, CtrlClicksAddAndRemoveInOrder) {
    click("R2");
    click("B1", ui::kCtrlMask);
    click("R4", ui::kCtrlMask);
    EXPECT_EQ(selection(), (QStringList{"R2", "B1", "R4"}));
    click("B1", ui::kCtrlMask);
    EXPECT_EQ(selection(), (QStringList{"R2", "R4"}));
    EXPECT_TRUE(sel.NodeSelected(n["R4"]));
    EXPECT_FALSE(sel.NodeSelected(n["B1"]));
    EXPECT_EQ(n["R4"]->background(0).color(), QApplication::palette().color(QPalette::Highlight));
    // A deselected node is painted in the base colour.
    EXPECT_EQ(n["B1"]->background(0).color(), QApplication::palette().color(QPalette::Base));
    click("R3");  // a plain click selects one node
    EXPECT_EQ(selection(), QStringList{"R3"});
    EXPECT_EQ(errorOf([&] { sel.SelectedNode(2); }), 5);
}

TEST_F(TreeFixture, ShiftSelectsTheVisibleRunFromTheAnchor) {
    click("R2", ui::kShiftMask);  // no anchor yet: nothing
    EXPECT_EQ(sel.SelectionCount(), 0);
    click("R3");
    click("D1", ui::kCtrlMask);
    // The Ctrl click on D1 did not move the anchor from R3, so the run is B1 to R3 and replaces
    // the old selection, dropping D1.
    click("B1", ui::kShiftMask);  // upwards: the run is listed in display order
    EXPECT_EQ(selection(), (QStringList{"B1", "B2", "C1", "R2", "R3"}));
    EXPECT_FALSE(sel.NodeSelected(n["D1"]));

    // Collapsing B2 hides C1 from the next run.
    n["B2"]->setExpanded(false);
    // A Shift click leaves the anchor alone too: the new run still starts at R3, not at B1.
    click("R4", ui::kShiftMask);
    EXPECT_EQ(selection(), (QStringList{"R3", "D1", "R4"}));
}

TEST_F(TreeFixture, AnchorInACollapsedBranchRunsToTheEnd) {
    click("C1");
    n["R1"]->setExpanded(false);
    click("R2", ui::kShiftMask);
    // C1 is hidden and so cannot end the run; it starts at the clicked R2 and takes every visible
    // node below it.
    EXPECT_EQ(selection(), (QStringList{"R2", "R3", "D1", "R4"}));
}

TEST_F(TreeFixture, CtrlReleaseWithoutNodeClickFlipsTheCurrentNode) {
    click("R2");
    sel.MouseUp(1, ui::kCtrlMask);  // the tree reported no node click
    EXPECT_EQ(sel.SelectionCount(), 0);
    sel.MouseUp(1, ui::kCtrlMask);
    EXPECT_EQ(selection(), QStringList{"R2"});
}

TEST_F(TreeFixture, RealClicksAndKeysReachTheHandlers) {
    tree.resize(300, 300);
    // The tree is shown and its events processed first, so that the items have real rectangles to
    // click on.
    tree.show();
    QApplication::processEvents();
    auto press = [&](const QString& key, Qt::KeyboardModifiers mods,
                     Qt::MouseButton button = Qt::LeftButton) {
        ui::ScopedModifierState m(ui::shiftMaskOf(mods));
        const QPoint p = tree.visualItemRect(n[key]).center();
        QMouseEvent down(QEvent::MouseButtonPress, p, tree.viewport()->mapToGlobal(p), button, button, mods);
        // Item views receive the mouse through their viewport, and visualItemRect uses the
        // viewport's coordinates, so the events go there and not to the tree.
        QApplication::sendEvent(tree.viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, tree.viewport()->mapToGlobal(p), button, Qt::NoButton,
                       mods);
        QApplication::sendEvent(tree.viewport(), &up);
    };
    press("R2", Qt::NoModifier);
    press("R4", Qt::ControlModifier);
    EXPECT_EQ(selection(), (QStringList{"R2", "R4"}));
    // The pop-up menu's press on a selected node keeps the whole selection; on another node
    // it selects that node alone.
    press("R4", Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selection(), (QStringList{"R2", "R4"}));
    press("R3", Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selection(), QStringList{"R3"});
    press("R2", Qt::NoModifier);
    press("R4", Qt::ControlModifier);

    // Moving the current item alone leaves R2 and R4 selected. The keys act on the current item,
    // here R3, which starts expanded: Space collapses it and Enter expands it again.
    tree.setCurrentItem(n["R3"]);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&tree, &space);
    EXPECT_FALSE(n["R3"]->isExpanded());
    EXPECT_TRUE(space.isAccepted());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&tree, &enter);
    EXPECT_TRUE(n["R3"]->isExpanded());
    EXPECT_EQ(selection(), (QStringList{"R2", "R4"}));  // keys leave the selection alone
}

TEST_F(TreeFixture, RemovedNodesLeaveTheSelection) {
    click("R2");
    click("R4", ui::kCtrlMask);
    delete n["R4"];
    // The map would otherwise keep a dangling pointer.
    n.remove("R4");
    // Deleting one selected node empties the whole selection: R2 is dropped along with R4, so the
    // count is 0, not 1.
    EXPECT_EQ(sel.SelectionCount(), 0);
}

// A window holding a tree with a selector attached, closed and destroyed the usual way: the
// tree goes first (it was made first), while the selector still watches it. The tree's
// destruction sends events through the selector's filter; the filter must not treat the
// half-destroyed object as a tree (the sanitizer build reports such a downcast).
TEST(TreeSelectorWindow, ClosingAndDestroyingTheWindowLeavesTheSelectorQuiet) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* tree = new QTreeWidget(window);
    auto* sel = new cTreeViewMultiSelect(window);
    for (const QString& key : {QStringLiteral("R1"), QStringLiteral("R2")}) {
        auto* it = new QTreeWidgetItem(tree);
        it->setText(0, key);
        it->setData(0, cTreeViewMultiSelect::kNodeKeyRole, key);
    }
    sel->Attach(tree);
    window->resize(240, 200);
    tree->resize(240, 200);
    window->show();
    QApplication::processEvents();
    {
        ui::ScopedModifierState m(0);
        tree->setCurrentItem(tree->topLevelItem(1));
        sel->NodeClick(tree->topLevelItem(1));
        sel->MouseUp(1, 0);
    }
    ASSERT_EQ(sel->SelectionCount(), 1);
    tree->setFocus();
    // Both guarded pointers turn null when their objects are destroyed, which lets the test check
    // the deletion without touching freed memory.
    QPointer<QWidget> alive(window);
    QPointer<cTreeViewMultiSelect> selAlive(sel);
    EXPECT_TRUE(window->close());
    // Delete-on-close only posts a deferred deletion, and processEvents outside a running event
    // loop does not carry it out, so it is sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(selAlive.isNull());
}

// The selector outliving its tree: events reaching it afterwards and a later Detach are
// harmless, and it can be attached to a new tree.
TEST(TreeSelectorWindow, SelectorOutlivesItsTree) {
    cTreeViewMultiSelect sel;
    {
        // The window owns the tree and both end with this block, while the selector is still
        // attached.
        QWidget window;
        auto* tree = new QTreeWidget(&window);
        new QTreeWidgetItem(tree, QStringList{QStringLiteral("R1")});
        sel.Attach(tree);
        window.show();
        QApplication::processEvents();
        window.close();
    }
    EXPECT_NO_THROW(sel.Detach());
    QTreeWidget other;
    auto* it = new QTreeWidgetItem(&other, QStringList{QStringLiteral("S1")});
    it->setData(0, cTreeViewMultiSelect::kNodeKeyRole, QStringLiteral("S1"));
    // The second tree is declared after the selector, so at the end of the test the selector
    // outlives an attached tree once more.
    sel.Attach(&other);
    {
        ui::ScopedModifierState m(0);
        other.setCurrentItem(it);
        sel.NodeClick(it);
        sel.MouseUp(1, 0);
    }
    EXPECT_EQ(sel.SelectionCount(), 1);
}

}  // namespace

}  // namespace test_splitter_tree
