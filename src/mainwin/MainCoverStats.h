#pragma once
// The main window's cover statistics: the run over the working set ("Stat-Cover"), the
// branch "覆盖集合" of the navigation tree, a cover set in the stake list, the cover-set
// check against the result box, and the cover sets as the source of the tree's bet exports.
// The cover sets and their bet total live here from one run to the next.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "stats/CoverStats.h"

class MainServices;
class MediaWorkingSet;
class QTreeWidget;
class QWidget;

namespace mainwin {

class NavTreeView;

class MainCoverStats {
public:
    struct Links {
        std::function<MediaWorkingSet*()> workingSet;
        std::function<MainServices*()> services;
        std::function<std::vector<int32_t>()> selectedRows;  // 1-based rows of the media list
        std::function<QString()> resultText;                 // the result box
        std::function<QWidget*()> owner;                     // of the export dialogs
        std::function<void(const QString&)> setClipboard;    // empty: the system clipboard
        std::function<void()> yield;                         // empty: ui::yield
    };
    MainCoverStats(NavTreeView* tree, QTreeWidget* lvwStake, Links links);
    ~MainCoverStats();
    MainCoverStats(const MainCoverStats&) = delete;
    MainCoverStats& operator=(const MainCoverStats&) = delete;

    // Counts the working set's bets (nothing on an empty set); returns the bets covered.
    int32_t MediaCoverStat();
    // Rebuilds the tree branch from the cover sets; no branch when there is nothing to show.
    void BuildCoverTree();
    // Lists cover set n in the stake list.
    void ShowCoverSet(int32_t n);
    // The cover-set check against the result box onto the clipboard; onNine blanks the five
    // matches whose favourite has the highest odds.
    void CoverSetHits(bool onNine);

    const stats::CoverSetTable& CoverSets() const { return result_->CoverSets; }
    int64_t CoverBetTotal() const { return result_->CoverBetTotal; }

    // Sets the tree's cover hooks (set list, exports, check).
    void ConnectTree();
    // Registers "CoverStatistics" and "ListCoverSets" for the command dispatch.
    void RegisterOperations();

private:
    stats::CoverRunHooks hooks() const;
    MainServices* services() const;

    NavTreeView* tree_;
    QTreeWidget* lvwStake_;
    Links links_;
    // Shared so that a check, a branch build or an export that hands the message loop its turns
    // keeps reading the sets it started with when a new run replaces them meanwhile.
    std::shared_ptr<const stats::CoverStatResult> result_ = std::make_shared<stats::CoverStatResult>();
    bool registered_ = false;
    uint64_t branchBuilds_ = 0;  // counts the branch builds begun
};

}  // namespace mainwin
