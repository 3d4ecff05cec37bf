/*
 * Sorts the task table into category lists, lays them out as a flat list of tree nodes, and works
 * out from a node's number what selecting it, double-clicking it or using its pop-up menu leads
 * to. That number links the steps: NavigationNodes adds a list number, task index or link number
 * to a base, and the later functions test the range and subtract the base again. Nothing is kept
 * between calls, so the categories and definitions passed later must be those the nodes were built
 * from.
 */
#include "mainwin/NavTree.h"

#include <QSet>
#include <algorithm>

#include "mainwin/WebLinks.h"
#include "web/UrlPlaceholders.h"

namespace mainwin {

// One pass in table order, so each list holds ascending task indices. A task can enter two lists,
// one by Code and one by DayOffset: Code 510 with DayOffset 0 goes into lists 1 and 4.
TaskCategoryLists BuildTaskCategories(const std::vector<model::TaskDef>& defs) {
    TaskCategoryLists lists(kTaskCategoryCount);
    std::vector<QSet<QString>> titles(kTaskCategoryCount);
    // Titles are remembered per list, so a repeated title is dropped only from the list that
    // already has it and can still enter another one.
    auto put = [&](int k, int32_t t) {
        const QString& title = defs[size_t(t)].Title;
        if (titles[size_t(k)].contains(title)) return;
        titles[size_t(k)].insert(title);
        lists[size_t(k)].push_back(t);
    };
    for (int32_t t = 0; t < int32_t(defs.size()); ++t) {
        const model::TaskDef& d = defs[size_t(t)];
        if (d.Title.isEmpty()) continue;  // an untitled task stands in no list
        if (d.Code >= 100 && d.Code <= 499)
            put(0, t);
        else if (d.Code >= 500 && d.Code <= 899)
            put(1, t);
        // Adding 4 maps the offsets -2..2 to lists 2..6, so -1 lands in list 3. The range test
        // comes first because the sum is used directly as an index.
        if (d.DayOffset >= -2 && d.DayOffset <= 2) put(int(d.DayOffset) + 4, t);
    }
    return lists;
}

int32_t TaskIconIndex(const QString& title) {
    if (title == QStringLiteral("对阵信息")) return 71;
    if (title == QStringLiteral("欧洲赔率")) return 68;
    if (title == QStringLiteral("网友投票")) return 72;
    if (title == QStringLiteral("开奖结果")) return 67;
    return 64;
}

NavLinks DefaultNavLinks(int32_t updatePort) {
    return {HomeAddress(updatePort), ContactAddress(), KelvaraAddress()};
}

// A parent is always added before its children. The view relies on this order: it looks the parent
// up among the items already made and skips a node whose parent is not there.
std::vector<NavNode> NavigationNodes(const TaskCategoryLists& categories,
                                     const std::vector<model::TaskDef>& defs, const NavLinks& links) {
    std::vector<NavNode> nodes;
    if (categories.size() != size_t(kTaskCategoryCount)) return nodes;
    QSet<QString> keys;
    auto add = [&](NavNode n) {
        // The key is recorded before the move, which may leave n.key empty.
        keys.insert(n.key);
        nodes.push_back(std::move(n));
    };
    auto valid = [&](int32_t t) { return t >= 0 && t < int32_t(defs.size()); };

    const QString top = QStringLiteral("TOP");
    add({top, QStringLiteral("Quarnelby"), 10, kNavNone, QString(), true, true});

    auto taskBranch = [&](int k, const QString& rootKey, const QString& rootText, const QString& prefix,
                          bool iconByTitle, bool uiFont, bool expanded) {
        add({rootKey, rootText, 3, kNavCategoryBase + k, top, uiFont, expanded});
        for (const int32_t t : categories[size_t(k)]) {
            if (!valid(t)) continue;
            const QString& title = defs[size_t(t)].Title;
            // BuildTaskCategories drops only empty titles; one made of blanks gets this far and is
            // stopped by the trim.
            if (title.trimmed().isEmpty()) continue;  // a task without a title is no entry
            QString key = prefix + title;
            // If tasks 4 and 9 share the title X in two Time lists, the first gets "Time-X" and
            // the second "Time-X#9". The view finds items by key, so two nodes must not share one.
            if (keys.contains(key)) key += QLatin1Char('#') + QString::number(t);
            add({key, title, iconByTitle ? TaskIconIndex(title) : 64, kNavTaskBase + t, rootKey, uiFont,
                 false});
        }
    };
    taskBranch(0, QStringLiteral("Basic-Root"), QStringLiteral("基本信息"), QStringLiteral("Basic-"), true,
               true, true);
    taskBranch(1, QStringLiteral("Media-Root"), QStringLiteral("媒体数据"), QStringLiteral("Media-"), false,
               true, true);

    static const char* const kTimeRoots[] = {"Time-Minus-2-Root", "Time-Minus-1-Root", "Time-Plus-0-Root",
                                             "Time-Plus-1-Root", "Time-Plus-2-Root"};
    static const char16_t* const kTimeTexts[] = {u"T-2任务", u"T-1任务", u"T+0任务", u"T+1任务", u"T+2任务"};
    for (int k = 2; k <= 6; ++k) {
        // A day without tasks gets no root node, while the Basic and Media roots above are added
        // even when their lists are empty.
        if (categories[size_t(k)].empty()) continue;
        taskBranch(k, QStringLiteral("Time-") + QLatin1String(kTimeRoots[k - 2]),
                   QString::fromUtf16(kTimeTexts[k - 2]), QStringLiteral("Time-"), true, false, false);
    }

    const QString linkRoot = QStringLiteral("Link-Root");
    add({linkRoot, QStringLiteral("相关链接"), 3, kNavNone, top, false, true});
    // A link node's key is the address itself. SummarizeSelection and the view's double click take
    // the address from there, so these keys carry no prefix.
    add({links.home, QStringLiteral("Ostrel足彩"), 25, kNavLinkBase + 1, linkRoot, false, false});
    add({links.contact, QStringLiteral("联系作者"), 25, kNavLinkBase + 2, linkRoot, false, false});
    add({links.kelvara, QStringLiteral("Kelvara"), 46, kNavLinkBase + 3, linkRoot, false, false});
    return nodes;
}

TreeSelectionSummary SummarizeSelection(const std::vector<NodeRef>& nodes,
                                        const TaskCategoryLists& categories,
                                        const std::function<int64_t(int32_t)>& coverSetSize) {
    TreeSelectionSummary s;
    // One slot for each index 0..1024. In take the range tests stand before the lookup, so an
    // index outside never reaches the vector.
    std::vector<bool> seen(size_t(kMaxSelectableTask) + 1, false);
    auto take = [&](int32_t t) {
        if (t < 0 || t > kMaxSelectableTask || seen[size_t(t)]) return;
        seen[size_t(t)] = true;
        s.SelectedTasks.push_back(t);
    };
    int links = 0;
    for (const NodeRef& n : nodes) {
        if (IsCategoryNumber(n.number)) {
            const size_t k = size_t(n.number - kNavCategoryBase);
            if (k < categories.size())
                for (const int32_t t : categories[k]) take(t);
        } else if (IsTaskNumber(n.number)) {
            take(n.number - kNavTaskBase);
        } else if (IsCoverNumber(n.number)) {
            const int32_t level = n.number - kNavCoverBase;
            s.SelectedCoverLevels.push_back(level);
            // A negative size counts as 0, so it cannot lower the total. Without the callback the
            // levels are still collected and the count stays 0.
            if (coverSetSize) s.SelectedStakeCount += std::max<int64_t>(coverSetSize(level), 0);
        } else if (IsLinkNumber(n.number)) {
            s.SelectedLink = n.key;
            ++links;
        }
    }
    // With two or more links the loop leaves the key of the last one, so it is cleared here; only
    // a single link counts.
    if (links != 1) s.SelectedLink.clear();
    return s;
}

QString StakePanelText(int64_t stakeCount) {
    return QStringLiteral("投注：") + QString::number(stakeCount) + QStringLiteral("注");
}

QString AddedTasksText(int32_t m) {
    return QStringLiteral("添加任务：") + QString::number(m) + QStringLiteral("个。");
}

// A member left unset means that list stays as it is. Link nodes and unknown numbers set nothing.
ListSwitch ListSwitchFor(const QString& key, int32_t number, int32_t jobCount) {
    ListSwitch s;
    if (key == QStringLiteral("TOP")) {
        s.job = false;
        s.basic = true;
        s.stake = false;
        s.media = true;
    } else if (key == QStringLiteral("Basic-Root")) {
        s.job = false;
        s.basic = true;
    } else if (IsCategoryNumber(number) || IsTaskNumber(number)) {
        // Without jobs the basic and job lists keep their state, so an empty job list is not
        // brought forward.
        if (jobCount > 0) {
            s.basic = false;
            s.job = true;
        }
        s.stake = false;
        s.media = true;
    } else if (IsCoverNumber(number)) {
        s.media = false;
        s.stake = true;
        s.coverLevel = number - kNavCoverBase;
    }
    return s;
}

std::vector<int32_t> DoubleClickTasks(int32_t number, const TaskCategoryLists& categories) {
    if (IsCategoryNumber(number)) {
        // 10003 gives list 3. The size is still tested, since the caller may hold fewer lists than
        // the number range allows.
        const size_t k = size_t(number - kNavCategoryBase);
        return k < categories.size() ? categories[k] : std::vector<int32_t>{};
    }
    if (IsTaskNumber(number)) return {number - kNavTaskBase};
    return {};
}

PopTreeState PopTreeEnabled(const TreeSelectionSummary& s, int32_t coverSetsUpperBound, bool canDownload,
                            bool canExport, bool canCheck) {
    PopTreeState p;
    p.download = p.add = canDownload && !s.SelectedTasks.empty();
    p.stakeExport = canExport && !s.SelectedCoverLevels.empty();
    p.hitsCheck = canCheck && coverSetsUpperBound >= 0;
    return p;
}

std::optional<QString> VisitHomeAddress(bool modified, const TreeSelectionSummary& s,
                                        const std::vector<model::TaskDef>& defs, int32_t currentIssue,
                                        const QString& homeAddress) {
    // Selected tasks win over a selected link, and only the first task counts. Without a modifier
    // a selected link is ignored and the home address is returned.
    if (!s.SelectedTasks.empty()) {
        const int32_t t = s.SelectedTasks.front();
        if (t < 0 || t >= int32_t(defs.size())) return std::nullopt;
        const model::TaskDef& d = defs[size_t(t)];
        return modified ? web::FillUrlPlaceholders(d.Url, currentIssue, web::kBrowserUrlFills)
                        : QStringLiteral("http://") + d.Host;
    }
    if (modified && !s.SelectedLink.isEmpty()) return s.SelectedLink;
    return homeAddress;
}

QString StakeExportText(bool classified, int32_t levels, int64_t stakes) {
    if (classified)
        return QStringLiteral("导出文件：") + QString::number(levels) + QStringLiteral("个，总计：") +
               QString::number(stakes) + QStringLiteral("注。");
    return QStringLiteral("导出投注数据：") + QString::number(stakes) + QStringLiteral("注。");
}

}  // namespace mainwin
