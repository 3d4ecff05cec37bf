// The main window's cover statistics: the commands' operations, the tree's cover branch, the
// stake list, the cover-set check and the tree's export of cover sets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>

#include "mainwin/CommandDispatch.h"
#include "mainwin/MainCoverStats.h"
#include "mainwin/NavTree.h"
#include "mainwin/NavTreeView.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ModifierState.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "uikit/cTreeViewMultiSelect.h"
#include "workset/MediaWorkingSet.h"

namespace test_cover_branch {

using mainwin::NavTreeView;
using mainwin::OperationRegistry;

model::MaskItems allOf(uint8_t m) {
    model::MaskItems x;
    x.fill(m);
    return x;
}

// 6 bets, or 12 with a second double.
model::MaskItems bets(int n) {
    model::MaskItems m = allOf(1);
    m[1] = 3;
    m[2] = 7;
    if (n == 12) m[3] = 5;
    return m;
}

struct CoverRig {
    QTreeWidget tree, basic, job, media, stake;
    NavTreeView view{&tree, {&basic, &job, &media, &stake}};
    MediaWorkingSet ws;
    RecordingMainServices svc;
    std::vector<int32_t> selected;
    QString result = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    QStringList clipboard;
    QMap<QString, QString> panels;
    std::unique_ptr<mainwin::MainCoverStats> cover;
    std::function<void()> onYield;  // a turn of the message loop

    CoverRig() {
        stake.hide();
        view.SetPanel = [this](const QString& k, const QString& t) { panels[k] = t; };
        view.BuildNavigationTree(mainwin::BuildTaskCategories({}), {}, 500);
        svc.issues = {QStringLiteral("2009069")};
        svc.issueIndex = 0;
        ws.setServices(&svc);
        mainwin::MainCoverStats::Links l;
        l.workingSet = [this] { return &ws; };
        l.services = [this]() -> MainServices* { return &svc; };
        l.selectedRows = [this] { return selected; };
        l.resultText = [this] { return result; };
        l.setClipboard = [this](const QString& t) { clipboard << t; };
        l.yield = [this] {
            if (onYield) onYield();
        };
        cover = std::make_unique<mainwin::MainCoverStats>(&view, &stake, l);
        cover->ConnectTree();
        cover->RegisterOperations();
    }
    void add(const model::MaskItems& m, int copies = 1) {
        for (int i = 0; i < copies; ++i) {
            model::cQuarnelby q;
            q.setMasks(m);
            ws.AddMedia(q);
        }
    }
    // The "Stat-Cover" command's two operations.
    int32_t run() {
        const int32_t n = OperationRegistry::instance().run(QStringLiteral("CoverStatistics"), {}).n;
        OperationRegistry::instance().run(QStringLiteral("ListCoverSets"), {});
        return n;
    }
    QTreeWidgetItem* node(const QString& key) { return view.Node(key); }
    QStringList stakeRows() {
        QStringList rows;
        for (int i = 0; i < stake.topLevelItemCount(); ++i) rows << stake.topLevelItem(i)->text(0);
        return rows;
    }
};

TEST(CoverBranchTest, RunBuildsTheBranchBeforeTheLinksAndShowsASet) {
    CoverRig rig;
    EXPECT_EQ(rig.run(), 0);  // an empty working set: nothing
    EXPECT_EQ(rig.node(QStringLiteral("Cover-Root")), nullptr);
    EXPECT_EQ(rig.cover->CoverSets().UBound(), -1);

    rig.add(bets(6), 2);
    EXPECT_EQ(rig.run(), 6);
    EXPECT_TRUE(rig.svc.calls.contains(QStringLiteral("StartProgress:2:1:覆盖统计")));
    EXPECT_TRUE(rig.svc.calls.contains(QStringLiteral("StartProgress:4782968:1:覆盖统计")));
    EXPECT_TRUE(rig.svc.calls.contains(QStringLiteral("StartProgress:2:1:创建覆盖集合清单")));
    QTreeWidgetItem* root = rig.node(QStringLiteral("Cover-Root"));
    QTreeWidgetItem* links = rig.node(QStringLiteral("Link-Root"));
    ASSERT_TRUE(root && links);
    EXPECT_EQ(root->text(0), QStringLiteral("覆盖集合"));
    ASSERT_EQ(root->parent(), links->parent());
    ASSERT_TRUE(root->parent());
    EXPECT_EQ(root->parent()->indexOfChild(root) + 1, root->parent()->indexOfChild(links));
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* two = root->child(0);
    EXPECT_EQ(two->text(0), QStringLiteral("覆盖2次(6；5)"));
    EXPECT_EQ(two->data(0, NavTreeView::kNodeNumberRole).toInt(), 30002);
    EXPECT_EQ(cTreeViewMultiSelect::NodeKey(two), QStringLiteral("Cover-2"));

    // A click on the node shows the stake list with the set.
    rig.view.SelectionChanged(two);
    EXPECT_FALSE(rig.stake.isHidden());
    EXPECT_TRUE(rig.media.isHidden());
    const QStringList rows = rig.stakeRows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));

    // A second run replaces the branch; a run that finds nothing removes it.
    rig.ws.MediaClearAll();
    rig.add(bets(12));
    EXPECT_EQ(rig.run(), 12);
    root = rig.node(QStringLiteral("Cover-Root"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("覆盖1次(12；10)"));
    rig.cover->ShowCoverSet(1);
    const QStringList twelve = rig.stakeRows();
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(twelve[10], QStringLiteral("......"));
    EXPECT_EQ(twelve[11], QStringLiteral("总计：12注。"));
    rig.ws.Item(1).setKilled(true);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.node(QStringLiteral("Cover-Root")), nullptr);
    EXPECT_EQ(rig.cover->CoverSets().UBound(), 0);
}

TEST(CoverBranchTest, TwoSelectedRowsRestrictTheCountAndThePrizes) {
    CoverRig rig;
    rig.add(allOf(2));
    rig.add(bets(6));
    rig.add(allOf(1));
    rig.selected = {2};
    EXPECT_EQ(rig.run(), 7);
    rig.selected = {2, 3};
    EXPECT_EQ(rig.run(), 6);
    EXPECT_EQ(rig.cover->CoverBetTotal(), 7);
    QTreeWidgetItem* root = rig.node(QStringLiteral("Cover-Root"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("覆盖1次(5；6)"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("覆盖2次(1；3)"));
}

TEST(CoverBranchTest, CheckFromThePopupMenu) {
    CoverRig rig;
    rig.add(bets(6), 2);
    rig.run();
    // The result box does not read as 14 results: a message and nothing else.
    rig.result = QStringLiteral("3-1-0");
    rig.view.PopTreeCommand(QStringLiteral("HitsCheck"), 0);
    EXPECT_EQ(rig.svc.panelText, QStringLiteral("尚未指定开奖号码，无法对奖。"));
    EXPECT_TRUE(rig.clipboard.isEmpty());

    rig.result = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    rig.view.PopTreeCommand(QStringLiteral("HitsCheck"), 0);
    EXPECT_EQ(rig.svc.panelText, QStringLiteral("媒体覆盖集合对奖完毕。"));
    ASSERT_EQ(rig.clipboard.size(), 1);
    const QStringList lines = rig.clipboard[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0],
              QStringLiteral("期号：2009069\t开奖：3-3-3-3-3-3-3-3-3-3-3-3-3-3\t媒体：2\t注数：12\t奖金：0"));
    // 6 bets covered twice: one with 14 hits, three with 13 (a "1" or "0" in match 3 or "1" in
    // match 2), two with 12.
    EXPECT_EQ(lines[2], QStringLiteral("2\t7\t6\t1\t3\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t12.83"));
    EXPECT_TRUE(rig.svc.calls.contains(QStringLiteral("StartProgress:6:1:媒体覆盖集合对奖")));
}

TEST(CoverBranchTest, ARunDuringATurnOfTheMessageLoopLeavesTheCheckAndTheBranchWhole) {
    // No busy guard holds a second "Stat-Cover" off while a check or a branch build hands the
    // message loop its turns; the check keeps reading the sets it started with, and the
    // outer branch build stops once the inner run has built its own branch.
    CoverRig rig;
    rig.add(bets(12), 2);
    rig.add(bets(6));
    rig.run();
    rig.view.PopTreeCommand(QStringLiteral("HitsCheck"), 0);
    ASSERT_EQ(rig.clipboard.size(), 1);

    bool once = true;
    rig.onYield = [&] {
        if (!once) return;
        once = false;
        rig.ws.MediaClearAll();
        rig.add(allOf(7));  // every bet once: the old sets are replaced by a table of 4,782,969
        rig.run();
    };
    rig.view.PopTreeCommand(QStringLiteral("HitsCheck"), 0);
    ASSERT_FALSE(once);
    ASSERT_EQ(rig.clipboard.size(), 2);
    const QStringList first = rig.clipboard[0].split(QStringLiteral("\r\n"));
    const QStringList second = rig.clipboard[1].split(QStringLiteral("\r\n"));
    EXPECT_EQ(second.mid(1).join(u'|'), first.mid(1).join(u'|'));  // the header: the media of now
    EXPECT_EQ(rig.cover->CoverSets().Size(1), model::kStakeCount);

    // The branch: a run in the first node's turn.
    rig.ws.MediaClearAll();
    rig.add(bets(12), 2);
    rig.add(bets(6));
    once = false;
    rig.run();
    ASSERT_EQ(rig.node(QStringLiteral("Cover-Root"))->childCount(), 2);
    once = true;
    rig.onYield = [&] {
        if (!once) return;
        once = false;
        rig.ws.MediaClearAll();
        rig.add(bets(6));
        rig.run();
    };
    rig.cover->BuildCoverTree();
    ASSERT_FALSE(once);
    QTreeWidgetItem* root = rig.node(QStringLiteral("Cover-Root"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 1);  // the inner run's branch alone
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("覆盖1次(6；5)"));
    EXPECT_TRUE(root->isExpanded());
}

TEST(CoverBranchTest, TheTreeExportsTheChosenSets) {
    CoverRig rig;
    rig.add(bets(6), 2);
    rig.add(allOf(4));
    rig.run();
    QTemporaryDir dir;
    ui::ScriptedDialogService dialogs;
    const QString file = dir.filePath(QStringLiteral("bets.txt"));
    dialogs.queueSave(file);
    ASSERT_TRUE(rig.view.ExportStakesToFile);
    EXPECT_EQ(rig.view.ExportStakesToFile(7, {2, 1}).stakes, 7);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0].trimmed(), QByteArray("33333333333333"));
    EXPECT_EQ(lines[6].trimmed(), QByteArray("00000000000000"));
}

TEST(CoverBranchTest, AStakeExportThatCannotWriteNamesTheFileAndTheReason) {
    CoverRig rig;
    rig.add(bets(6), 2);
    rig.add(bets(12));
    rig.add(allOf(4));
    rig.run();
    // Level 1: the 6 bets of the second media alone and the one of the third; level 3: 6.
    ASSERT_TRUE(rig.node(QStringLiteral("Cover-1")) && rig.node(QStringLiteral("Cover-3")));
    auto& selection = rig.view.Selection();
    selection.setNodeSelected(rig.node(QStringLiteral("Cover-3")), true);
    selection.setNodeSelected(rig.node(QStringLiteral("Cover-1")), true);
    rig.view.NodeRightClick(rig.node(QStringLiteral("Cover-3")));
    ASSERT_TRUE(rig.view.TreeMouseUp(2, false));
    QTemporaryDir dir;
    ui::ScriptedDialogService dialogs;
    const QString& main = rig.panels[QStringLiteral("Main")];
    const auto failedStart = [](const QString& file) {
        return text::failedWriteText(QStringLiteral("导出投注数据失败。"), file, QString());
    };

    // One file, in a folder that is not there: the file and the reason, not "0注".
    const QString lost = dir.filePath(QStringLiteral("gone/bets.txt"));
    dialogs.queueSave(lost);
    rig.view.PopTreeClick(QStringLiteral("StakeExport"));
    EXPECT_TRUE(main.startsWith(failedStart(lost)) && main.size() > failedStart(lost).size())
        << main.toStdString();
    EXPECT_FALSE(rig.svc.progressRunning);
    const QString file = dir.filePath(QStringLiteral("bets.txt"));
    dialogs.queueSave(file);
    rig.view.PopTreeClick(QStringLiteral("StakeExport"));
    EXPECT_EQ(main, QStringLiteral("导出投注数据：13注。"));

    // One file per set, the second one's name taken by a folder: the file and the reason,
    // with what the files before it hold.
    const QString second = dir.filePath(QStringLiteral("2009069_001_32(7).txt"));
    ASSERT_TRUE(QDir().mkpath(second));
    dialogs.queueFolder(dir.path() + u'/');
    {
        ui::ScopedModifierState shift(ui::kShiftMask);
        rig.view.PopTreeClick(QStringLiteral("StakeExport"));
    }
    EXPECT_TRUE(main.startsWith(failedStart(second))) << main.toStdString();
    EXPECT_TRUE(main.endsWith(QStringLiteral("此前已导出文件：1个，共6注。"))) << main.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2009069_003_10(6).txt"))));
    QDir(second).removeRecursively();
    dialogs.queueFolder(dir.path() + u'/');
    {
        ui::ScopedModifierState shift(ui::kShiftMask);
        rig.view.PopTreeClick(QStringLiteral("StakeExport"));
    }
    EXPECT_EQ(main, QStringLiteral("导出文件：2个，总计：13注。"));
}

}  // namespace test_cover_branch
