#pragma once
// The navigation tree's rules without widgets: the task categories, the node layout, the
// node numbers, the selection summary, which lists a selected node shows, what a double
// click starts and the addresses of the pop-up menu's "VisitHome".
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/GlobalTables.h"

namespace mainwin {

// Seven lists of TaskDefs indices: 0 basic issue data (Code 100..499), 1 media boards (Code
// 500..899), 2..6 the tasks whose DayOffset is k - 4. A title stands once per list (its
// first task); a task without a title stands in none.
using TaskCategoryLists = std::vector<std::vector<int32_t>>;
inline constexpr int kTaskCategoryCount = 7;
TaskCategoryLists BuildTaskCategories(const std::vector<model::TaskDef>& defs);

// The image of a task title: "对阵信息" 71, "欧洲赔率" 68, "网友投票" 72, "开奖结果" 67, else 64.
int32_t TaskIconIndex(const QString& title);

// Node numbers: what a node stands for.
enum NavNumber : int32_t {
    kNavNone = 0,
    kNavCategoryBase = 10000,  // + list number 0..6
    kNavTaskBase = 20000,      // + TaskDefs index
    kNavCoverBase = 30000,     // + cover level
    kNavLinkBase = 40000,      // 40001..40003
};
inline bool IsCategoryNumber(int32_t n) { return n >= 10000 && n <= 10006; }
inline bool IsTaskNumber(int32_t n) { return n >= 20000 && n <= 29999; }
inline bool IsCoverNumber(int32_t n) { return n >= 30000 && n <= 39999; }
inline bool IsLinkNumber(int32_t n) { return n >= 40000 && n <= 49999; }
// Task indices beyond this are never selected.
inline constexpr int32_t kMaxSelectableTask = 1024;

struct NavNode {
    QString key;
    QString text;
    int32_t image = 0;
    int32_t number = kNavNone;
    QString parentKey;  // empty for the top node
    bool uiFont = false;
    bool expanded = false;
};

struct NavLinks {
    QString home;     // "Ostrel足彩"
    QString contact;  // "联系作者"
    QString kelvara;  // "Kelvara"
};
NavLinks DefaultNavLinks(int32_t updatePort);

// The nodes of the tree in the order they are added; empty unless there are exactly seven
// category lists. Category entries outside the task table are skipped. A Time node whose key
// another node already has gets the task index appended ("Time-<title>#<t>"), so tasks of
// the same title in two Time lists both appear.
std::vector<NavNode> NavigationNodes(const TaskCategoryLists& categories,
                                     const std::vector<model::TaskDef>& defs, const NavLinks& links);

// ---- selection ----------------------------------------------------------------------------

struct NodeRef {
    int32_t number = kNavNone;
    QString key;
};

struct TreeSelectionSummary {
    std::vector<int32_t> SelectedTasks;        // distinct, in the order first met
    std::vector<int32_t> SelectedCoverLevels;  // in selection order
    int64_t SelectedStakeCount = 0;
    QString SelectedLink;  // the key of the one selected link, else empty
    bool operator==(const TreeSelectionSummary&) const = default;
};

// The summary of the selected nodes (in selection order). coverSetSize gives the size of a
// level's cover set (0 when it has none); may be empty.
TreeSelectionSummary SummarizeSelection(const std::vector<NodeRef>& nodes,
                                        const TaskCategoryLists& categories,
                                        const std::function<int64_t(int32_t)>& coverSetSize);

// "投注：<n>注".
QString StakePanelText(int64_t stakeCount);
// "添加任务：<m>个。".
QString AddedTasksText(int32_t m);

// Which lists a selected node shows (each set member: that list's wanted visibility).
struct ListSwitch {
    std::optional<bool> basic, job, media, stake;
    std::optional<int32_t> coverLevel;  // fill the stake list with this level's bets
    bool operator==(const ListSwitch&) const = default;
};
ListSwitch ListSwitchFor(const QString& key, int32_t number, int32_t jobCount);

// The tasks a double click on a node adds: a category's list, one task, or nothing.
std::vector<int32_t> DoubleClickTasks(int32_t number, const TaskCategoryLists& categories);

// ---- pop-up menu ------------------------------------------------------------------------------

struct PopTreeState {
    bool download = false, add = false, stakeExport = false, hitsCheck = false;
    bool operator==(const PopTreeState&) const = default;
};
// Download and Add need selected tasks and a download layer; StakeExport needs selected
// cover levels and an export; HitsCheck a cover-set table (upper bound 0 or more) and a check.
PopTreeState PopTreeEnabled(const TreeSelectionSummary& s, int32_t coverSetsUpperBound, bool canDownload,
                            bool canExport, bool canCheck);

// The address that "VisitHome" opens (a task's page with every placeholder filled, the page
// being 1, or its home page); nothing when the first selected task is outside the
// task table.
std::optional<QString> VisitHomeAddress(bool modified, const TreeSelectionSummary& s,
                                        const std::vector<model::TaskDef>& defs, int32_t currentIssue,
                                        const QString& homeAddress);

// The panel texts after a stake export: classified ("导出文件：...个，总计：...注。") or plain.
QString StakeExportText(bool classified, int32_t levels, int64_t stakes);

}  // namespace mainwin
