#pragma once
// The navigation tree of the main window: builds the nodes, keeps the selection summary on
// each mouse-button release, switches the right-hand lists on a selection change, starts a
// double-clicked node's downloads or opens its link, and runs the tree's pop-up menu.
// The download queue and the cover statistics are reached through the hooks below; a
// command whose hook is missing is shown disabled.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "mainwin/NavTree.h"

class QMenu;
class QAction;
class QTreeWidgetItem;
class cTreeViewMultiSelect;

namespace mainwin {

class NavTreeView : public QObject {
    Q_OBJECT
public:
    static constexpr int kNodeNumberRole = 0x0100 + 2;  // Qt::UserRole + 2

    struct Lists {
        QTreeWidget* basic = nullptr;
        QTreeWidget* job = nullptr;
        QTreeWidget* media = nullptr;
        QTreeWidget* stake = nullptr;
    };
    NavTreeView(QTreeWidget* tree, const Lists& lists, QObject* parent = nullptr);
    ~NavTreeView() override;

    // ---- hooks (set by the owner) ----
    std::function<void(const QString& panelKey, const QString& text)> SetPanel;  // "Main", "Stake"
    std::function<int32_t(const std::vector<int32_t>& tasks, bool startNow)> AddTaskJobs;
    std::function<int32_t()> JobCount;
    std::function<int32_t()> CoverSetsUpperBound;  // -1: no cover-set table
    std::function<int64_t(int32_t level)> CoverSetSize;
    std::function<void(int32_t level)> ShowCoverSetStakes;
    // What a cover-set export gives back: the bets written and, when a file could not be
    // written, the text that says so (shown in place of the count). A plain count is an export
    // without a failure.
    struct StakeExportOutcome {
        // Not explicit: a plain count is an export without a failure.
        StakeExportOutcome(int64_t written = 0, QString failureText = QString())
            : stakes(written), failure(std::move(failureText)) {}
        int64_t stakes;
        QString failure;
    };
    std::function<StakeExportOutcome(int64_t stakeCount, const std::vector<int32_t>&levels)>
        ExportStakesToFile, ExportStakesClassified;
    std::function<void(bool modified)> CoverSetHitsCheck;
    std::function<int32_t()> CurrentIssue;
    // A choice in the pop-up menu by its key; the owner passes it to the command dispatch.
    // Without it the choice runs PopTreeClick directly.
    std::function<void(const QString& key)> PopupChoice;

    // Builds the tree from the categories and the task table (the links on `updatePort`).
    // Returns the number of nodes added.
    int BuildNavigationTree(const TaskCategoryLists& categories, const std::vector<model::TaskDef>& defs,
                            int32_t updatePort);

    QTreeWidget* Tree() const { return tree_; }
    cTreeViewMultiSelect& Selection() { return *selection_; }
    QTreeWidgetItem* Node(const QString& key) const;
    QTreeWidgetItem* LinkRootNode() const { return linkRoot_; }

    // ---- the cover-set branch ----
    QTreeWidgetItem* CoverRootNode() const { return coverRoot_; }
    // Removes the branch "Cover-Root" with its children (nothing when it is absent); the
    // selection and the summary are dropped with it.
    void RemoveCoverBranch();
    // Adds the root "Cover-Root" / "覆盖集合" (picture 3) at the top level, directly before
    // "Link-Root" (at the end when that node is missing), after removing an earlier branch.
    QTreeWidgetItem* AddCoverRoot();
    // Adds one cover node under the root (picture 31, node number 30000 + level).
    QTreeWidgetItem* AddCoverNode(const QString& key, const QString& text, int32_t level);
    const TaskCategoryLists& Categories() const { return categories_; }
    const TreeSelectionSummary& Summary() const { return summary_; }
    QMenu* PopMenu() const { return popTree_; }
    QAction* PopAction(const QString& key) const;

    // ---- tree events (connected to the tree; callable directly) ----
    // Mouse-button release (1 left, 2 right, 4 middle): the selection summary, then the
    // pop-up menu for a right release once a node was right-clicked. Returns true when the
    // menu was prepared (and shown unless showMenu is false).
    bool TreeMouseUp(int button, bool showMenu = true);
    void NodeRightClick(QTreeWidgetItem* node) { rightClicked_ = node; }
    void NodeDoubleClick(QTreeWidgetItem* node);
    void SelectionChanged(QTreeWidgetItem* node);
    // Sets the menu's enabled states from the summary.
    void PreparePopMenu();
    // One command of the pop-up menu by its key, with the modifier keys held now or the
    // mask given (Shift 1, Ctrl 2).
    void PopTreeClick(const QString& key);
    void PopTreeCommand(const QString& key, int32_t mask);
    // Registers the operations "PopTree.<key>" that the pop-up menu's commands name, so a
    // choice dispatched by the command tables runs this view's command with the click's
    // modifiers. The last view that registers owns them; they go when it is destroyed.
    void RegisterPopOperations();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showList(QTreeWidget* list, bool visible);
    void panel(const QString& key, const QString& text);
    void buildPopMenu();

    QPointer<QTreeWidget> tree_;
    Lists lists_;
    cTreeViewMultiSelect* selection_ = nullptr;
    QMenu* popTree_ = nullptr;
    TaskCategoryLists categories_;
    std::vector<model::TaskDef> defs_;
    int32_t updatePort_ = 500;
    TreeSelectionSummary summary_;
    QTreeWidgetItem* linkRoot_ = nullptr;
    QTreeWidgetItem* coverRoot_ = nullptr;
    QTreeWidgetItem* rightClicked_ = nullptr;
    int lastPressButton_ = 0;
};

}  // namespace mainwin
