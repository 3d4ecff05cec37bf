/*
 * Runs the cover statistics over a copy of the working set's media and serves the result to the
 * tree branch, the stake list, the clipboard check and the exports. A run replaces result_ as a
 * whole, so a reader that lets the message loop turn first copies the shared pointer and keeps its
 * sets. ConnectTree gives the tree callbacks into this object, and RegisterOperations makes the
 * run and the branch build reachable by name.
 */
#include "mainwin/MainCoverStats.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>

#include "mainwin/CommandDispatch.h"
#include "mainwin/NavTreeView.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/ResultMasks.h"
#include "platform/ui/UiYield.h"
#include "stats/CoverSetHits.h"
#include "tools/exportcmd/ExportCommandOps.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace mainwin {

namespace MainCoverStats_detail {

const QString kCoverStatisticsOp = QStringLiteral("CoverStatistics");
const QString kListCoverSetsOp = QStringLiteral("ListCoverSets");
// The command's menu text, which names the run in the refusals of others.
const QString kCoverStatisticsName = QStringLiteral("覆盖统计");

// Ends a run's progress whatever way the run leaves.
struct ProgressEnd {
    MainServices* s;
    bool armed = true;
    ~ProgressEnd() {
        if (armed && s) s->StopProgress();
    }
};

}  // namespace MainCoverStats_detail

MainCoverStats::MainCoverStats(NavTreeView* tree, QTreeWidget* lvwStake, Links links)
    : tree_(tree), lvwStake_(lvwStake), links_(std::move(links)) {}

// The registered operations capture this, so they must go with it. An object that never registered
// leaves the registry alone.
MainCoverStats::~MainCoverStats() {
    if (!registered_) return;
    OperationRegistry::instance().remove(MainCoverStats_detail::kCoverStatisticsOp);
    OperationRegistry::instance().remove(MainCoverStats_detail::kListCoverSetsOp);
}

MainServices* MainCoverStats::services() const { return links_.services ? links_.services() : nullptr; }

// Without services the three progress hooks stay empty, but yield is filled either way;
// BuildCoverTree calls it without a test.
stats::CoverRunHooks MainCoverStats::hooks() const {
    stats::CoverRunHooks h;
    if (MainServices* s = services()) {
        h.start = [s](int32_t max, const QString& caption) { s->StartProgress(max, true, caption); };
        h.progress = [s](int32_t v) { s->SetProgress(v); };
        h.stop = [s] { s->StopProgress(); };
    }
    h.yield = links_.yield ? links_.yield : std::function<void()>([] { ui::yield(); });
    return h;
}

// A return of 0 can mean an empty set, a refused hold or a run that covered nothing. In the first
// two cases result_ keeps the previous run. It is replaced once the new run has returned, so
// readers called during the run's turns still get the earlier sets.
int32_t MainCoverStats::MediaCoverStat() {
    MediaWorkingSet* ws = links_.workingSet ? links_.workingSet() : nullptr;
    if (!ws || ws->isEmpty()) return 0;
    // The statistics describe the list as it stands when the run ends: nothing changes it
    // meanwhile, and media that arrive wait until then.
    const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet, ws}, MainCoverStats_detail::kCoverStatisticsName);
    if (!hold) {
        if (MainServices* s = services()) s->SetPanelText(hold.refusal());
        return 0;
    }
    std::vector<stats::CoverMediaItem> media(size_t(ws->Count()));
    for (size_t i = 0; i < media.size(); ++i) {
        const model::cQuarnelby& q = ws->at0(i).media;
        media[i].hasItems = q.hasItems();
        media[i].masks = q.masks();
        media[i].killed = q.Killed();
    }
    // Rows count from 1 and the vector from 0: row 3 marks media[2]. A row outside 1 to the media
    // count is skipped.
    if (links_.selectedRows)
        for (int32_t row : links_.selectedRows())
            if (row >= 1 && row <= int32_t(media.size())) media[size_t(row - 1)].selected = true;
    // The run reads its own copy of the media, so a change of the working set during the turns
    // of the message loop does not reach it.
    result_ = std::make_shared<const stats::CoverStatResult>(
        stats::MediaCoverStat(media, model::LocalMediaCover, hooks()));
    return result_->Covered;
}

// The old branch goes first, so when the sets are not built or the bet total is 0 the tree is left
// without one.
void MainCoverStats::BuildCoverTree() {
    if (!tree_) return;
    tree_->RemoveCoverBranch();
    // Numbers this build so that it can tell when it has been overtaken. If build 4 yields and
    // another build starts, the counter becomes 5 and build 4 stops at its next check.
    const uint64_t build = ++branchBuilds_;
    const std::shared_ptr<const stats::CoverStatResult> r = result_;
    if (!r->CoverSets.Built() || r->CoverBetTotal == 0) return;
    MainServices* s = services();
    const stats::CoverRunHooks h = hooks();
    if (s) s->StartProgress(r->CoverSets.UBound(), true, QStringLiteral("创建覆盖集合清单"));
    // Declared after StartProgress, so the returns below it stop the progress, while the earlier
    // return, which started none, does not.
    MainCoverStats_detail::ProgressEnd end{s};
    QTreeWidgetItem* root = tree_->AddCoverRoot();
    if (!root) return;
    for (const stats::CoverNode& node :
         stats::CoverTreeNodes(r->CoverSets, r->CoverBetTotal, model::FirstPrizeRate)) {
        tree_->AddCoverNode(node.key, node.text, node.level);
        // The bar counts levels, not nodes, to match the upper bound given as its maximum.
        if (s) s->SetProgress(node.level);
        h.yield();
        // A run started during that turn has removed this branch and built its own.
        if (branchBuilds_ != build) return;
    }
    // An overtaken build must not get here, because its root has already been removed from the
    // tree.
    root->setExpanded(true);
}

void MainCoverStats::ShowCoverSet(int32_t n) {
    if (!lvwStake_) return;
    lvwStake_->clear();
    // The rows are gathered first and added in one call, so the list is not updated for each one;
    // it then owns the items. Nothing here yields, so result_ is read without a copy.
    QList<QTreeWidgetItem*> items;
    for (const QString& row : stats::CoverSetRows(result_->CoverSets.Set(n))) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, row);
        items << item;
    }
    lvwStake_->addTopLevelItems(items);
}

// Reads the result box into masks, blanks matches if asked, builds the report from the stored sets
// and puts it on the clipboard. The clipboard is not touched until the whole report exists.
void MainCoverStats::CoverSetHits(bool onNine) {
    MainServices* s = services();
    const QString text = links_.resultText ? links_.resultText() : QString();
    std::optional<model::MaskItems> masks = model::ResultText2Masks(text);
    if (!masks) {
        if (s) s->SetPanelText(QStringLiteral("尚未指定开奖号码，无法对奖。"));
        return;
    }
    const model::IssueRecord* issue = model::CurrentRecord();
    // Without a record for the current issue nothing can be blanked, and the check goes on with
    // the masks as read.
    if (onNine && issue) *masks = stats::BlankOutsideNine(*masks, *issue);
    stats::CoverHitsHeader header;
    // Without services there is no issue box to read, so the number of the current issue stands
    // in.
    header.issueText = s ? s->IssueBoxText() : QString::number(model::CurrentIssue());
    if (const MediaWorkingSet* ws = links_.workingSet ? links_.workingSet() : nullptr) {
        header.mediaCount = ws->MediaCount();
        header.mediaStakes = ws->MediaStakes();
    }
    header.prize = issue ? stats::AnyNinePrize(issue->Prizes) : 0;
    QString report;
    const std::shared_ptr<const stats::CoverStatResult> r = result_;  // the sets checked
    try {
        report = stats::CoverSetHitsText(r->CoverSets, *masks, header, hooks());
    } catch (...) {
        // A failing run ends silently; the clipboard keeps what it held.
        if (s) s->StopProgress();
        return;
    }
    // A clipboard link, when set, takes the place of the system clipboard.
    if (links_.setClipboard) {
        links_.setClipboard(report);
    } else if (QClipboard* c = QGuiApplication::clipboard()) {
        c->clear();
        c->setText(report);
    }
    if (s) s->SetPanelText(QStringLiteral("媒体覆盖集合对奖完毕。"));
}

void MainCoverStats::ConnectTree() {
    if (!tree_) return;
    // These callbacks look up result_ when they are called, so the tree sees the latest run
    // without being connected again. They capture this, so the tree must not call them once this
    // object is gone.
    tree_->CoverSetsUpperBound = [this] { return result_->CoverSets.UBound(); };
    tree_->CoverSetSize = [this](int32_t level) { return result_->CoverSets.Size(level); };
    tree_->ShowCoverSetStakes = [this](int32_t level) { ShowCoverSet(level); };
    // The tree's flag is passed on as onNine: true checks nine matches, false all of them.
    tree_->CoverSetHitsCheck = [this](bool modified) { CoverSetHits(modified); };
    // Each export reads the sets as they stand when it starts, whatever a run does meanwhile.
    auto sources = [this] {
        exportcmd::ExportSources src;
        src.coverSet = [r = result_](int32_t level) { return r->CoverSets.Set(level); };
        if (links_.yield) src.yield = links_.yield;
        return src;
    };
    // A file that cannot be written is named with the reason, in place of the count.
    using Outcome = NavTreeView::StakeExportOutcome;
    // sources is captured by value because it is a local of ConnectTree. It is called anew for
    // each export, which is when result_ is picked up.
    tree_->ExportStakesToFile = [this, sources](int64_t stakeCount, const std::vector<int32_t>& levels) {
        QString failure;
        const int64_t n =
            exportcmd::ExportStakesToFile(stakeCount, levels, links_.owner ? links_.owner() : nullptr,
                                          services(), sources(), nullptr, &failure);
        return Outcome(n, failure);
    };
    tree_->ExportStakesClassified = [this, sources](int64_t stakeCount, const std::vector<int32_t>& levels) {
        // The classified export also takes the working set's stake total, read as the export
        // starts, or 0 without a working set.
        const MediaWorkingSet* ws = links_.workingSet ? links_.workingSet() : nullptr;
        QString failure;
        const int64_t n = exportcmd::ExportStakesClassified(
            stakeCount, levels, links_.owner ? links_.owner() : nullptr, services(),
            ws ? double(ws->MediaStakes()) : 0.0, sources(), nullptr, &failure);
        return Outcome(n, failure);
    };
}

void MainCoverStats::RegisterOperations() {
    registered_ = true;
    OperationRegistry::instance().add(MainCoverStats_detail::kCoverStatisticsOp, [this](const OpArgs&) {
        OpResult r;
        // The caller gets the number of bets covered in n.
        r.n = MediaCoverStat();
        return r;
    });
    // Draws whatever result_ holds and computes nothing, so fresh statistics need
    // "CoverStatistics" run first.
    OperationRegistry::instance().add(MainCoverStats_detail::kListCoverSetsOp, [this](const OpArgs&) {
        BuildCoverTree();
        return OpResult{};
    });
}

}  // namespace mainwin
