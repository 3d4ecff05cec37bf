/*
 * Puts the navigation nodes into a QTreeWidget and turns mouse and selection events into list
 * switches, panel texts and commands. Each item carries its key, number and image in data roles of
 * column 0, and later steps decide by the number. A mouse release refreshes summary_, which the
 * pop-up menu's state and commands then read, while a change of the current item only switches the
 * lists. Work outside the tree goes through callbacks that may be unset, so they are tested before
 * use. AddCoverRoot has to run before AddCoverNode, and after BuildNavigationTree if the branch is
 * to stand beside the links.
 */
#include "mainwin/NavTreeView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>
#include <cmath>

#include "mainwin/CommandDispatch.h"
#include "mainwin/ListColumnsView.h"
#include "mainwin/MenuTables.h"
#include "mainwin/WebLinks.h"
#include "model/IssueTable.h"
#include "platform/ui/ModifierState.h"
#include "uikit/cTreeViewMultiSelect.h"

namespace mainwin {

namespace {

// Qt::UserRole is 0x0100, so this is 259. It must differ from the key and number roles, or one
// setData call would overwrite the other's value on the same item.
constexpr int kImageRole = 0x0100 + 3;

// The pictures of the 16-pixel image numbers the tree and its menu use.
QIcon imageIcon(int image) {
    QStyle* st = QApplication::style();
    switch (image) {
        case 3:
            return st->standardIcon(QStyle::SP_DirIcon);
        case 10:
            return st->standardIcon(QStyle::SP_ComputerIcon);
        case 25:
            return st->standardIcon(QStyle::SP_DriveNetIcon);
        case 38:
            return st->standardIcon(QStyle::SP_ArrowDown);
        case 46:
            return st->standardIcon(QStyle::SP_FileDialogInfoView);
        case 51:
            return st->standardIcon(QStyle::SP_DialogSaveButton);
        case 54:
            return st->standardIcon(QStyle::SP_FileDialogNewFolder);
        case 58:
            return st->standardIcon(QStyle::SP_DialogApplyButton);
        case 67:
            return st->standardIcon(QStyle::SP_DialogYesButton);
        case 68:
            return st->standardIcon(QStyle::SP_FileDialogDetailedView);
        case 71:
            return st->standardIcon(QStyle::SP_FileDialogListView);
        case 72:
            return st->standardIcon(QStyle::SP_MessageBoxQuestion);
        default:
            // Numbers without a case get the plain file picture, among them 64 for ordinary tasks
            // and 31 for cover levels.
            return st->standardIcon(QStyle::SP_FileIcon);
    }
}

// PopTreeCommand compares against these same strings. A key added here without a branch there
// registers an operation that does nothing.
const QString kPopTreeKeys[] = {QStringLiteral("Download"), QStringLiteral("Add"),
                                QStringLiteral("VisitHome"), QStringLiteral("StakeExport"),
                                QStringLiteral("HitsCheck")};

// The view whose commands the "PopTree.<key>" operations run.
NavTreeView* popOperationsOwner = nullptr;

QString popOperationName(const QString& key) { return QStringLiteral("PopTree.") + key; }

}  // namespace

NavTreeView::NavTreeView(QTreeWidget* tree, const Lists& lists, QObject* parent)
    : QObject(parent), tree_(tree), lists_(lists) {
    selection_ = new cTreeViewMultiSelect(this);
    // Built before the test for a missing tree, so PopAction has a menu to search in either case.
    buildPopMenu();
    if (!tree) return;
    // Installed before the selection object's own filter, so a release reaches the selection
    // object first and the summary sees the selection it leaves.
    tree->viewport()->installEventFilter(this);
    // Qt calls the filter installed last first, which is why Attach has to come after
    // installEventFilter.
    selection_->Attach(tree);
    connect(tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* n, int) { NodeDoubleClick(n); });
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n, QTreeWidgetItem*) {
        // Shift or Ctrl held: a multi-selection is being made, the lists stay.
        if (ui::modifierState() & (ui::kShiftMask | ui::kCtrlMask)) return;
        SelectionChanged(n);
    });
}

NavTreeView::~NavTreeView() {
    if (tree_) tree_->viewport()->removeEventFilter(this);
    // The registered operations capture this, so they must go before the object does. Only the
    // current owner removes them; a view that has been replaced as owner leaves the newer one's
    // operations alone.
    if (popOperationsOwner == this) {
        for (const QString& key : kPopTreeKeys) OperationRegistry::instance().remove(popOperationName(key));
        popOperationsOwner = nullptr;
    }
}

void NavTreeView::RegisterPopOperations() {
    popOperationsOwner = this;
    for (const QString& key : kPopTreeKeys)
        OperationRegistry::instance().add(popOperationName(key), [this, key](const OpArgs& a) {
            PopTreeCommand(key, a.mask);
            return OpResult{};
        });
}

void NavTreeView::buildPopMenu() {
    popTree_ = new QMenu(tree_);
    KeyedMenu items;
    BuildTreePopup(items);
    for (int32_t i = 1; i <= items.Count(); ++i) {
        const MenuItem& it = items.Item(i);
        const bool separator = items.IsSeparator(i);
        QAction* a =
            separator ? popTree_->addSeparator() : popTree_->addAction(imageIcon(it.picture), it.caption);
        const QString key = it.key;
        // The key stored in the action is what PopAction searches by.
        a->setData(key);
        if (!separator)
            connect(a, &QAction::triggered, this, [this, key] {
                // PopupChoice is looked at when the item is chosen, so it can be set after
                // construction. Once set it replaces the direct PopTreeClick call.
                if (PopupChoice)
                    PopupChoice(key);
                else
                    PopTreeClick(key);
            });
    }
}

// Null for an unknown key. PreparePopMenu uses the result without a test, so the four keys it asks
// for must be among the items of BuildTreePopup.
QAction* NavTreeView::PopAction(const QString& key) const {
    for (QAction* a : popTree_->actions())
        if (a->data().toString() == key) return a;
    return nullptr;
}

// Walks the whole tree in display order and returns the first item with the key, so the cost grows
// with the number of nodes.
QTreeWidgetItem* NavTreeView::Node(const QString& key) const {
    if (!tree_) return nullptr;
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it)
        if (cTreeViewMultiSelect::NodeKey(*it) == key) return *it;
    return nullptr;
}

int NavTreeView::BuildNavigationTree(const TaskCategoryLists& categories,
                                     const std::vector<model::TaskDef>& defs, int32_t updatePort) {
    // Kept even without a tree, because double clicks, the selection summary and "VisitHome" later
    // read numbers as indices into exactly these tables.
    categories_ = categories;
    defs_ = defs;
    updatePort_ = updatePort;
    if (!tree_) return 0;
    const std::vector<NavNode> nodes = NavigationNodes(categories, defs, DefaultNavLinks(updatePort));
    if (nodes.empty()) return 0;

    // 256 twips in whole pixels as the indentation of a level.
    const double twipsPerPixel = 1440.0 / std::max(1, tree_->logicalDpiY());
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 256 / 15 = 17.07 rounds to 17 pixels.
    tree_->setIndentation(int(std::lround(256.0 / twipsPerPixel)));
    tree_->setIconSize(QSize(16, 16));
    const QFont uiFont = UiFont();

    QHash<QString, QTreeWidgetItem*> byKey;
    std::vector<QTreeWidgetItem*> toExpand;
    int added = 0;
    for (const NavNode& n : nodes) {
        QTreeWidgetItem* parent = n.parentKey.isEmpty() ? nullptr : byKey.value(n.parentKey);
        // A node that names a parent not yet added is skipped and not counted, instead of turning
        // up at the top level.
        if (!n.parentKey.isEmpty() && !parent) continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_.data());
        item->setText(0, n.text);
        item->setData(0, cTreeViewMultiSelect::kNodeKeyRole, n.key);
        item->setData(0, kNodeNumberRole, n.number);
        item->setData(0, kImageRole, n.image);
        item->setIcon(0, imageIcon(n.image));
        if (n.uiFont) item->setFont(0, uiFont);
        byKey.insert(n.key, item);
        if (n.expanded) toExpand.push_back(item);
        ++added;
    }
    // Children first, the top node last.
    for (auto it = toExpand.rbegin(); it != toExpand.rend(); ++it) (*it)->setExpanded(true);
    // Remembered as the place where AddCoverRoot inserts its branch; null when no such node was
    // added.
    linkRoot_ = byKey.value(QStringLiteral("Link-Root"));
    return added;
}

void NavTreeView::RemoveCoverBranch() {
    if (!coverRoot_) return;
    QTreeWidgetItem* root = coverRoot_;
    // The members are reset before the delete, so code that runs while the items go away cannot
    // reach them through these pointers. rightClicked_ may point into the branch and summary_ may
    // list its levels, so both are dropped whole; the next mouse release with a selection fills
    // summary_ again.
    coverRoot_ = nullptr;
    rightClicked_ = nullptr;
    summary_ = {};
    delete root;  // takes its children along; the selection drops its nodes
}

QTreeWidgetItem* NavTreeView::AddCoverRoot() {
    // Removing the old branch first keeps at most one cover root.
    RemoveCoverBranch();
    if (!tree_) return nullptr;
    // Created without a parent, since a parent in the constructor would append it at the end. The
    // tree owns it once it is inserted below.
    auto* root = new QTreeWidgetItem;
    root->setText(0, QStringLiteral("覆盖集合"));
    root->setData(0, cTreeViewMultiSelect::kNodeKeyRole, QStringLiteral("Cover-Root"));
    // With kNavNone the root adds nothing to a selection summary, switches no list and starts
    // nothing on a double click.
    root->setData(0, kNodeNumberRole, int32_t(kNavNone));
    root->setData(0, kImageRole, 3);
    root->setIcon(0, imageIcon(3));
    // Beside "Link-Root" (under the tree's top node), directly before it.
    if (QTreeWidgetItem* parent = linkRoot_ ? linkRoot_->parent() : nullptr)
        parent->insertChild(parent->indexOfChild(linkRoot_), root);
    else if (linkRoot_)
        tree_->insertTopLevelItem(tree_->indexOfTopLevelItem(linkRoot_), root);
    else
        tree_->addTopLevelItem(root);
    coverRoot_ = root;
    return root;
}

QTreeWidgetItem* NavTreeView::AddCoverNode(const QString& key, const QString& text, int32_t level) {
    // AddCoverRoot must have run, otherwise nothing is added and null is returned. Nodes are
    // appended in call order.
    if (!coverRoot_) return nullptr;
    auto* item = new QTreeWidgetItem(coverRoot_);
    item->setText(0, text);
    item->setData(0, cTreeViewMultiSelect::kNodeKeyRole, key);
    // Level 5 becomes 30005. IsCoverNumber ends at 39999, so only levels 0..9999 are recognised as
    // cover nodes later.
    item->setData(0, kNodeNumberRole, int32_t(kNavCoverBase) + level);
    item->setData(0, kImageRole, 31);
    item->setIcon(0, imageIcon(31));
    return item;
}

bool NavTreeView::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses and releases concern the tree. The tree is asked nothing before the
    // event is known to be one of them: while the tree is being destroyed its viewport still
    // sends other events through here, and by then the tree is no longer a tree.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (tree_ && watched == tree_->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            // A right press on a node is only passed to NodeRightClick; the menu waits for the
            // release, when TreeMouseUp has the finished selection. On empty space nothing is
            // called.
            if (me->button() == Qt::RightButton)
                if (QTreeWidgetItem* n = tree_->itemAt(me->position().toPoint())) NodeRightClick(n);
        } else {
            auto* me = static_cast<QMouseEvent*>(event);
            // 1 is left, 2 right and 4 any other button. TreeMouseUp only asks whether it is 2.
            const int button = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
            TreeMouseUp(button);
        }
    }
    // The base class returns false, so the event goes on to the tree, which still does its own
    // mouse handling.
    return QObject::eventFilter(watched, event);
}

// Returns true only when the pop-up menu was prepared. With showMenu false the summary and the
// menu states are updated but nothing appears on screen. An empty selection ends it at once,
// leaving summary_ and the panel as they were.
bool NavTreeView::TreeMouseUp(int button, bool showMenu) {
    if (selection_->SelectionCount() == 0) return false;
    std::vector<NodeRef> refs;
    // SelectedNode counts from 1. The order is kept, since the first selected task decides what
    // "VisitHome" opens.
    for (int i = 1; i <= selection_->SelectionCount(); ++i) {
        const QTreeWidgetItem* n = selection_->SelectedNode(i);
        refs.push_back({n->data(0, kNodeNumberRole).toInt(), cTreeViewMultiSelect::NodeKey(n)});
    }
    // Must come before PreparePopMenu, which enables the items from this summary.
    summary_ = SummarizeSelection(refs, categories_, CoverSetSize);
    panel(QStringLiteral("Stake"), StakePanelText(summary_.SelectedStakeCount));
    if (button != 2 || !rightClicked_) return false;
    PreparePopMenu();
    if (showMenu) popTree_->popup(QCursor::pos());
    return true;
}

void NavTreeView::PreparePopMenu() {
    // A missing CoverSetsUpperBound counts as -1, which disables "HitsCheck". Export needs both
    // callbacks, because the modifier keys held at the click decide which of them runs.
    // "VisitHome" is not touched, as it has an address even without a selection.
    const PopTreeState s =
        PopTreeEnabled(summary_, CoverSetsUpperBound ? CoverSetsUpperBound() : -1, bool(AddTaskJobs),
                       ExportStakesToFile && ExportStakesClassified, bool(CoverSetHitsCheck));
    PopAction(QStringLiteral("Download"))->setEnabled(s.download);
    PopAction(QStringLiteral("Add"))->setEnabled(s.add);
    PopAction(QStringLiteral("StakeExport"))->setEnabled(s.stakeExport);
    PopAction(QStringLiteral("HitsCheck"))->setEnabled(s.hitsCheck);
}

void NavTreeView::showList(QTreeWidget* list, bool visible) {
    // isHidden() equal to visible means the list is in the wrong state: hidden but wanted, or
    // shown but unwanted. isHidden() is used because isVisible() is also false while a parent
    // window is not shown.
    if (list && list->isHidden() == visible) list->setVisible(visible);
}

void NavTreeView::panel(const QString& key, const QString& text) {
    if (SetPanel) SetPanel(key, text);
}

void NavTreeView::NodeDoubleClick(QTreeWidgetItem* node) {
    if (!node) return;
    const int32_t n = node->data(0, kNodeNumberRole).toInt();
    if (IsLinkNumber(n)) {
        const QString address = cTreeViewMultiSelect::NodeKey(node);
        if (!OpenLinkAddress(address)) panel(QStringLiteral("Main"), OpenFailedText(address));
        return;
    }
    const std::vector<int32_t> tasks = DoubleClickTasks(n, categories_);
    if (tasks.empty() || !AddTaskJobs) return;
    // True is the value "Download" passes as well, so a double click adds tasks the same way as
    // that menu item.
    const int32_t m = AddTaskJobs(tasks, true);
    // When nothing was added, the panel and both lists stay as they are.
    if (m <= 0) return;
    panel(QStringLiteral("Main"), AddedTasksText(m));
    showList(lists_.basic, false);
    showList(lists_.job, true);
}

void NavTreeView::SelectionChanged(QTreeWidgetItem* node) {
    if (!node) return;
    // A missing JobCount counts as no jobs, so a task or category node then leaves the basic and
    // job lists alone.
    const ListSwitch s = ListSwitchFor(cTreeViewMultiSelect::NodeKey(node),
                                       node->data(0, kNodeNumberRole).toInt(), JobCount ? JobCount() : 0);
    // Hidden lists first, so the pane never shows two at once.
    if (s.job && !*s.job) showList(lists_.job, false);
    if (s.basic && !*s.basic) showList(lists_.basic, false);
    if (s.basic && *s.basic) showList(lists_.basic, true);
    if (s.job && *s.job) showList(lists_.job, true);
    if (s.stake && !*s.stake) showList(lists_.stake, false);
    if (s.media && !*s.media) showList(lists_.media, false);
    if (s.media && *s.media) showList(lists_.media, true);
    if (s.stake && *s.stake) showList(lists_.stake, true);
    // Runs last, when the stake list has already been brought forward.
    if (s.coverLevel && ShowCoverSetStakes) ShowCoverSetStakes(*s.coverLevel);
}

// The modifier keys are read at the moment of the click and passed on as a mask, so PopTreeCommand
// itself never asks the keyboard.
void NavTreeView::PopTreeClick(const QString& key) { PopTreeCommand(key, ui::modifierState()); }

void NavTreeView::PopTreeCommand(const QString& key, int32_t mask) {
    const bool modified = mask & (ui::kShiftMask | ui::kCtrlMask);
    if (key == QStringLiteral("Download") || key == QStringLiteral("Add")) {
        if (summary_.SelectedTasks.empty()) return;
        const bool now = key == QStringLiteral("Download");
        // "Download" brings the job list forward before the tasks are added and keeps it there
        // even if none is. "Add" switches only after at least one task was added.
        if (now) {
            showList(lists_.basic, false);
            showList(lists_.job, true);
        }
        const int32_t m = AddTaskJobs ? AddTaskJobs(summary_.SelectedTasks, now) : 0;
        if (m > 0) {
            panel(QStringLiteral("Main"), AddedTasksText(m));
            showList(lists_.basic, false);
            showList(lists_.job, true);
        }
    } else if (key == QStringLiteral("VisitHome")) {
        const int32_t issue = CurrentIssue ? CurrentIssue() : model::CurrentIssue();
        // No address comes back when the first selected task lies outside defs_; then nothing is
        // opened and no message is shown.
        if (const auto address = VisitHomeAddress(modified, summary_, defs_, issue, HomeAddress(updatePort_)))
            if (!OpenLinkAddress(*address)) panel(QStringLiteral("Main"), OpenFailedText(*address));
    } else if (key == QStringLiteral("StakeExport")) {
        // Selected levels alone are not enough: if their cover sets are all empty, the count is 0
        // and there is nothing to export.
        if (summary_.SelectedCoverLevels.empty() || summary_.SelectedStakeCount <= 0) return;
        const int32_t levels = int32_t(summary_.SelectedCoverLevels.size());
        // Shift or Ctrl chooses the classified export, and the same flag picks the matching panel
        // text below.
        const auto& exportSets = modified ? ExportStakesClassified : ExportStakesToFile;
        if (!exportSets) return;
        const StakeExportOutcome r = exportSets(summary_.SelectedStakeCount, summary_.SelectedCoverLevels);
        panel(QStringLiteral("Main"),
              r.failure.isEmpty() ? StakeExportText(modified, levels, r.stakes) : r.failure);
    } else if (key == QStringLiteral("HitsCheck")) {
        if (!CoverSetsUpperBound || CoverSetsUpperBound() < 1 || !CoverSetHitsCheck) return;
        CoverSetHitsCheck(modified);
    }
}

}  // namespace mainwin
