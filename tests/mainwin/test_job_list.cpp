// The job list of the main window: pasted links queue jobs that are fetched from a local
// server, the rows follow them, and the job commands reach the queue.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QTreeWidget>

#include "MainwinServerFixture.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/JobListView.h"
#include "mainwin/NavTreeView.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/cStatusHost.h"
#include "uikit/cTreeViewMultiSelect.h"
#include "web/JobSockets.h"
#include "web/MultiIssueCollection.h"
#include "web/cJob.h"

namespace test_job_list {

using namespace mainwin;
using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;

class JobListTest : public MainwinServerTest {};

TEST_F(JobListTest, PastedLinksAreFetchedAndTheListFollows) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    server_.enqueue(ScriptedAnswer::Plain("<html>a</html>"));
    server_.enqueue(ScriptedAnswer::Plain("<html>b</html>"));

    ImportRequest links;
    links.Kind = kImportLinks;
    links.Links = {{QStringLiteral("http://board.example/1"), QString()},
                   {QStringLiteral("http://board.example/2"), QString()}};
    Q_EMIT w.importRequested(links);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("添加任务：2个。"));
    EXPECT_EQ(w.JobCount(), 2);
    EXPECT_EQ(w.picStatus()->StatusBar().PanelText(QStringLiteral("Task")), QStringLiteral("任务：2个"));
    ASSERT_EQ(w.lvwJob()->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvwJob()->topLevelItem(1)->text(1), QStringLiteral("指定链接中的媒体"));
    EXPECT_EQ(w.lvwJob()->topLevelItem(1)->text(2), QStringLiteral("2"));
    EXPECT_TRUE(w.lvwJob()->isVisibleTo(&w));
    EXPECT_TRUE(w.Jobs()->Timer1()->isActive());

    // The window's timer steps the queue; the rows show the end once the changes are flushed.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] {
        return w.lvwJob()->topLevelItem(0)->text(0) == QStringLiteral("完成") &&
               w.lvwJob()->topLevelItem(1)->text(0) == QStringLiteral("完成");
    }));
    EXPECT_EQ(w.lvwJob()->topLevelItem(0)->text(9), QStringLiteral("下载完毕。"));
    EXPECT_EQ(w.RunningJobs(), 0);

    // The job commands: visit the selected job's address, delete it, delete the rest.
    QStringList opened;
    setWebOpener([&](const QString& a) {
        opened << a;
        return true;
    });
    w.lvwJob()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(OperationRegistry::instance().run(QStringLiteral("VisitJobPage"), {}).ok);
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://board.example/2")});
    setWebOpener({});
    EXPECT_EQ(OperationRegistry::instance().run(QStringLiteral("DeleteSelectedJobs"), {}).n, 1);
    EXPECT_EQ(w.lvwJob()->topLevelItemCount(), 1);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("删除任务：1个。"));
    OperationRegistry::instance().run(QStringLiteral("DeleteAllJobs"), {});
    EXPECT_EQ(w.lvwJob()->topLevelItemCount(), 0);
    EXPECT_EQ(w.JobCount(), 0);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("全部任务已删除。"));
    EXPECT_EQ(w.picStatus()->StatusBar().PanelText(QStringLiteral("Task")), QStringLiteral("任务：0个"));
    ASSERT_TRUE(w.ExitProgram());
}

// A failed job's note is shown whole: the note column widens to it. The job commands with an
// empty list, with no row selected and with nothing they could change say so.
TEST_F(JobListTest, AFailedJobsNoteIsShownWholeAndJobCommandsSayWhyNot) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    w.resize(1100, 640);
    w.show();
    auto run = [](const char* op, int32_t arg = 0) {
        OpArgs a;
        a.arg = arg;
        return OperationRegistry::instance().run(QString::fromLatin1(op), a);
    };
    for (const auto& [op, arg] : std::vector<std::pair<const char*, int32_t>>{{"StartJobs", 0},
                                                                              {"StartJobs", 1},
                                                                              {"StopJobs", 0},
                                                                              {"StopJobs", 1},
                                                                              {"DeleteSelectedJobs", 0},
                                                                              {"DeleteAllJobs", 0},
                                                                              {"VisitJobPage", 0}}) {
        w.SetPanelText(QString());
        run(op, arg);
        EXPECT_EQ(w.GetPanelText(), JobListView::NoJobsText()) << op << arg;
    }
    web::DownloadQueue* q = w.Jobs()->Queue();
    q->CreateLinkJobs({QStringLiteral("http://board.example/1"), QStringLiteral("http://board.example/2")},
                      false);
    w.ShowJobList(true);
    web::cJob* job = q->Item(1);
    job->setStatus(web::kJobFailed);
    job->Failed();
    w.Jobs()->FlushRows();
    QTreeWidget* list = w.lvwJob();
    const QString note = list->topLevelItem(0)->text(web::kJobCellComments);
    EXPECT_EQ(note, QStringLiteral("超过重试次数，放弃下载。"));
    EXPECT_GE(list->columnWidth(web::kJobCellComments), list->fontMetrics().horizontalAdvance(note));
    EXPECT_EQ(list->topLevelItem(0)->toolTip(web::kJobCellComments), note);
    const QString shots = qEnvironmentVariable("QC_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QApplication::processEvents();
        w.grab().save(QDir(shots).filePath(QStringLiteral("job-list-failed-note.png")));
    }

    // None selected; both stopped jobs can start, none can stop.
    for (const char* op : {"StartJobs", "StopJobs", "DeleteSelectedJobs", "VisitJobPage"}) {
        w.SetPanelText(QString());
        run(op);
        EXPECT_EQ(w.GetPanelText(), JobListView::NoJobSelectedText()) << op;
    }
    w.SetPanelText(QString());
    run("StopJobs", 1);
    EXPECT_EQ(w.GetPanelText(), JobListView::NothingToStopText());
    list->topLevelItem(1)->setSelected(true);
    run("StopJobs");
    EXPECT_EQ(w.GetPanelText(), JobListView::NothingToStopText());
    run("StartJobs", 1);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("启动任务：2个。"));
    w.Jobs()->Timer1()->stop();
    run("StartJobs");
    EXPECT_EQ(w.GetPanelText(), JobListView::NothingToStartText());
    // 全部启动 with jobs listed, none startable and none selected says the same.
    list->clearSelection();
    w.SetPanelText(QString());
    run("StartJobs", 1);
    EXPECT_EQ(w.GetPanelText(), JobListView::NothingToStartText());
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(JobListTest, RowChangesAreShownTogether) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    web::DownloadQueue* q = w.Jobs()->Queue();
    ASSERT_TRUE(q);
    q->CreateLinkJobs({QStringLiteral("http://board.example/1")}, false);
    ASSERT_EQ(w.lvwJob()->topLevelItemCount(), 1);
    EXPECT_EQ(w.lvwJob()->topLevelItem(0)->text(0), QStringLiteral("停止"));
    w.lvwJob()->topLevelItem(0)->setSelected(true);
    q->StartJobs(false);
    q->Item(1)->StopIt();
    // Written to the row, not yet to the list.
    EXPECT_EQ(w.lvwJob()->topLevelItem(0)->text(9), QString());
    w.Jobs()->FlushRows();
    EXPECT_EQ(w.lvwJob()->topLevelItem(0)->text(0), QStringLiteral("停止"));
    EXPECT_EQ(w.lvwJob()->topLevelItem(0)->text(9), QStringLiteral("停止下载。"));
    EXPECT_EQ(w.lvwJob()->topLevelItem(0)->toolTip(9), QStringLiteral("停止下载。"));  // read whole

    // A link pasted without its scheme is visited over http, as it was fetched.
    q->CreateLinkJobs({QStringLiteral("www.board.example/7")}, false);
    w.lvwJob()->topLevelItem(0)->setSelected(false);
    w.lvwJob()->topLevelItem(1)->setSelected(true);
    QStringList opened;
    setWebOpener([&](const QString& a) {
        opened << a;
        return true;
    });
    EXPECT_TRUE(OperationRegistry::instance().run(QStringLiteral("VisitJobPage"), {}).ok);
    setWebOpener({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.board.example/7")});
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(JobListTest, TheIssueDataChannelsAnswerThroughTheWindow) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    web::DownloadQueue* q = w.Jobs()->Queue();
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->Hooks().StartHttp500 && q->Hooks().StartHttp14 && q->Hooks().StartHttpVote &&
                q->Hooks().StartHttpOdds);
    // The draw page goes to the clipboard as the program's own text, so the clipboard watch
    // does not read it back as media.
    const QByteArray page = "<html><p>\xc3\xbb\xd3\xd0\xbf\xaa\xbd\xb1</p></html>";  // GBK "没有开奖"
    server_.enqueue(ScriptedAnswer::Plain(page, "Content-Type: text/html\r\nConnection: close\r\n"));
    q->Hooks().StartHttp500(QStringLiteral("http://kaijiang.zucai500.example/shtml/sfc/9069.shtml"), 2009069);
    ASSERT_TRUE(LocalHttpServer::waitFor(
        [&] { return w.GetPanelText() == QStringLiteral("本期开奖数据尚未更新。"); }));
    EXPECT_EQ(uikit::LastClipboardText(), QStringLiteral("<html><p>没有开奖</p></html>"));

    // A transfer error of the vote channel is shown with its reason.
    server_.enqueue(ScriptedAnswer::Raw("garbage that is no HTTP answer"));
    q->Hooks().StartHttpVote(QStringLiteral("http://www.okooo.example/ajax/?x=1"), 2009069);
    ASSERT_TRUE(
        LocalHttpServer::waitFor([&] { return w.GetPanelText().startsWith(QStringLiteral("传输错误：")); }));
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(JobListTest, BatchCommandsReachTheWindow) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    auto& ops = OperationRegistry::instance();
    const int32_t before = w.JobCount();

    // The batch fixture command queues one job per issue and keeps the batch counters.
    dialogs.queueInput(QStringLiteral("2009061，2009063"));
    EXPECT_EQ(ops.run(QStringLiteral("AddAverageOddsJobs"), {}).n, 3);
    EXPECT_EQ(w.JobCount(), before + 3);
    EXPECT_EQ(w.Jobs()->FixtureBatch().MatchExpected, 3);
    EXPECT_EQ(w.lvwJob()->topLevelItem(before)->text(1), QStringLiteral("2009061期对阵"));
    EXPECT_TRUE(w.lvwJob()->isVisibleTo(&w));

    // The collection needs tasks chosen in the tree; without them it does not start.
    EXPECT_EQ(ops.run(QStringLiteral("MultiIssueCollectionRunning"), {}).n, 0);
    EXPECT_FALSE(ops.run(QStringLiteral("StartMultiIssueCollection"), {}).ok);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("请首先在左侧的树状视图中选择任务，再启动多期批量采集。"));
    EXPECT_EQ(ops.run(QStringLiteral("MultiIssueCollectionRunning"), {}).n, 0);
    EXPECT_EQ(ops.run(QStringLiteral("StopMultiIssueCollection"), {}).n, -1);
}

TEST_F(JobListTest, CollectionStartsOnTheFirstIssueAndStopAnswersTheKeptOne) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    auto& ops = OperationRegistry::instance();
    ASSERT_GE(w.cboIssue()->count(), 3);
    const int last = w.cboIssue()->count() - 1;
    w.cboIssue()->setCurrentIndex(last);

    // Tasks chosen in the tree, then a range of one issue: from it up to the current one.
    NavTreeView* tree = w.NavTree();
    ASSERT_TRUE(tree->Node(QStringLiteral("Media-Root")));
    tree->Selection().setNodeSelected(tree->Node(QStringLiteral("Media-Root")), true);
    tree->TreeMouseUp(1, false);
    ASSERT_FALSE(tree->Summary().SelectedTasks.empty());
    dialogs.queueInput(w.cboIssue()->itemText(last - 2));
    EXPECT_TRUE(ops.run(QStringLiteral("StartMultiIssueCollection"), {}).ok);
    EXPECT_EQ(dialogs.inputRequests.last().title, QStringLiteral("期号范围输入"));
    EXPECT_EQ(w.cboIssue()->currentIndex(), last - 2);
    EXPECT_EQ(model::CurrentIssueIndex(), last - 2);
    EXPECT_TRUE(w.lvwJob()->isVisibleTo(&w));
    EXPECT_EQ(ops.run(QStringLiteral("MultiIssueCollectionRunning"), {}).n, 1);

    // Stopping answers the position that was current at the start.
    EXPECT_EQ(ops.run(QStringLiteral("StopMultiIssueCollection"), {}).n, last);
    EXPECT_EQ(ops.run(QStringLiteral("MultiIssueCollectionRunning"), {}).n, 0);
    ASSERT_TRUE(w.ExitProgram());
}

// The collection's save of an issue's media that cannot write (a full disk) ends the
// collection: the media stay in the working set under their issue, and the status line says
// why, where the loop went on and cleared the set at the next issue.
TEST_F(JobListTest, ACollectionWhoseSaveFailsKeepsTheMedia) {
    ui::ScriptedDialogService dialogs;
    int64_t now = 1000000;
    struct RestoreTick {
        web::TickSource old;
        ~RestoreTick() { web::SetJobTickSource(std::move(old)); }
    } restore{web::SetJobTickSource([&now] { return now; })};
    for (int i = 0; i < 30; ++i) server_.enqueue(ScriptedAnswer::Plain("<html>none</html>"));
    {
        frmMain w;
        w.Load(QString());
        auto& ops = OperationRegistry::instance();
        const int last = w.cboIssue()->count() - 1;
        w.cboIssue()->setCurrentIndex(last);
        NavTreeView* tree = w.NavTree();
        tree->Selection().setNodeSelected(tree->Node(QStringLiteral("Media-Root")), true);
        tree->TreeMouseUp(1, false);
        dialogs.queueInput(w.cboIssue()->itemText(last));  // the current issue alone
        ASSERT_TRUE(ops.run(QStringLiteral("StartMultiIssueCollection"), {}).ok);
        ASSERT_TRUE(LocalHttpServer::waitFor([&] { return w.JobCount() > 0; }));
        // The issue's media, as the boards would have given them.
        for (const char* combo : {"3-1-0-31-3-1-0-3-1-0-3-1-0-3", "3-1-0-3-3-1-0-3-1-0-3-1-0-3"}) {
            model::cQuarnelby q;
            q.setName(QStringLiteral("晨报"));
            q.setComboStd(QString::fromLatin1(combo));
            w.WorkingSet()->AddMedia(q);
        }
        const testing_support::WriteFaultScope full(text::WriteStage::HalfData);
        const bool ended = LocalHttpServer::waitFor(
            [&] {
                now += 1000;
                return ops.run(QStringLiteral("MultiIssueCollectionRunning"), {}).n == 0;
            },
            20000);
        ASSERT_TRUE(ended);
        EXPECT_GT(full.hits(), 0);
        EXPECT_EQ(w.WorkingSet()->Count(), 2);
        EXPECT_EQ(w.cboIssue()->currentIndex(), last);
        EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("分类保存媒体失败")))
            << w.GetPanelText().toStdString();
        EXPECT_TRUE(w.GetPanelText().endsWith(web::MultiIssueCollection::UnsavedEndText()));
        dialogs.queueAnswer(ui::kYes);  // the media are not saved
        ASSERT_TRUE(w.ExitProgram());
    }
}

}  // namespace test_job_list
