// Finished download pages in the main window: a page at an address the user gave brings its
// media into the working set, and the issue box is refilled from the issue folders.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "MainwinServerFixture.h"
#include "mainwin/IssueBox.h"
#include "mainwin/JobListView.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedDialogService.h"
#include "uikit/cStatusHost.h"
#include "web/DownloadQueue.h"
#include "web/JobSockets.h"
#include "web/cJob.h"
#include "workset/MediaWorkingSet.h"

namespace test_page_finish_wiring {

using namespace mainwin;
using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;

// Finished download pages are fed to the main window, and their effects are read back from the
// job, working set, issue box, global issue tables, status panel and files. The first test fetches
// its page through a local HTTP server. Most others load a whole HTTP response into a job, put
// that job in the global web::JobSlots at index 0 and call FinishPage(0) directly. Load comes
// before any page: files and folders made earlier belong to the starting state, while issue
// folders added later show up only through a refill.
class PageFinishWiringTest : public MainwinServerTest {
protected:
    // Both ends are included: 2027001 to 2027010 makes ten folders, and a first above last makes
    // none.
    void addIssueFolders(int32_t first, int32_t last) {
        for (int32_t issue = first; issue <= last; ++issue)
            QDir().mkpath(home + QStringLiteral("Media/toto-%1").arg(issue));
    }
};

TEST_F(PageFinishWiringTest, PageOfAGivenAddressBringsItsMediaIn) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    const int32_t before = w.WorkingSet()->Count();
    // Queued before the import, so the request finds its answer waiting. Both lines hold 14
    // matches: the first has a single pick everywhere, which is 1 stake; the second has two picks
    // (31) in its first match, which is 2. Hence the 2 media and 3 stakes expected below.
    server_.enqueue(
        ScriptedAnswer::Plain("news\tauthor\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                              "news\tauthor\t31-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"));

    ImportRequest links;
    links.Kind = kImportLinks;
    links.Links = {{QStringLiteral("http://board.example/list.txt"), QString()}};
    Q_EMIT w.importRequested(links);
    // The first poll already dereferences row 0, so the job's row must exist by the time the
    // signal returns.
    ASSERT_TRUE(LocalHttpServer::waitFor(
        [&] { return w.lvwJob()->topLevelItem(0)->text(0) == QStringLiteral("完成"); }));
    QTreeWidgetItem* row = w.lvwJob()->topLevelItem(0);
    EXPECT_EQ(row->text(7), QStringLiteral("2"));
    EXPECT_EQ(row->text(8), QStringLiteral("3"));
    EXPECT_EQ(w.WorkingSet()->Count(), before + 2);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("添加媒体：2条，3注。"));
    EXPECT_EQ(w.RunningJobs(), 0);
}

TEST_F(PageFinishWiringTest, IssueBoxRefilledKeepingItsPosition) {
    QComboBox box;
    const std::vector<int32_t> first = RefillIssueBox(&box);
    ASSERT_EQ(box.count(), int(first.size()));
    // Position 1 is chosen next, so a second entry is required.
    ASSERT_GE(box.count(), 2);
    // A first fill has no earlier position to restore, so nothing is selected.
    EXPECT_EQ(box.currentIndex(), -1);
    box.setCurrentIndex(1);
    const QString shown = box.currentText();

    addIssueFolders(2027001, 2027010);
    int changed = 0;
    // Connected after setCurrentIndex(1), so only changes made by the second refill are counted.
    QObject::connect(&box, &QComboBox::currentIndexChanged, &box, [&changed] { ++changed; });
    const std::vector<int32_t> issues = RefillIssueBox(&box);
    EXPECT_EQ(box.count(), int(first.size()) + 10);
    EXPECT_EQ(box.currentIndex(), 1);
    // The 2027 issues sort behind the existing ones, so position 1 still shows the same issue.
    EXPECT_EQ(box.currentText(), shown);
    EXPECT_EQ(changed, 1);  // the kept position is chosen again, once
    EXPECT_EQ(box.itemData(box.count() - 1).toInt(), 2027010);
    // The issue index and table know the new issues.
    EXPECT_EQ(model::IssuePosition(2027010), box.count() - 1);
    EXPECT_EQ(int(model::IssueTable().size()), box.count());
}

TEST_F(PageFinishWiringTest, LastFixtureJobRefillsTheWindowsIssueBox) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    w.cboIssue()->setCurrentIndex(0);
    const int32_t count = w.cboIssue()->count();
    addIssueFolders(2027001, 2027010);

    web::FixtureBatchCount& batch = w.Jobs()->FixtureBatch();
    // The batch stands one page short: the page below makes it 10 of 10, which brings the refill
    // and the closing message with its count.
    batch.MatchExpected = 10;
    batch.MatchDone = 9;
    // The tenth fixture-list page arrives on slot 0.
    web::cJob job;
    job.setCode(131);
    job.setQihao(2027010);
    // Content-Length 6 is exactly the length of <xml/>, so the response is whole.
    job.SaveData("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<xml/>");
    // Empties all slots and makes sure index 0 exists even if the vector was empty; a larger size
    // is kept.
    web::JobSlots.assign(std::max<size_t>(web::JobSlots.size(), 1), nullptr);
    // The slot holds a plain pointer to a local job, so it must be null again before the job goes
    // out of scope.
    web::JobSlots[0] = &job;
    w.Jobs()->FinishPage(0);
    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(job.Status(), web::kJobFinished);
    EXPECT_EQ(w.cboIssue()->count(), count + 10);
    EXPECT_EQ(w.cboIssue()->currentIndex(), 0);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("足彩对阵信息(共10期)采集完毕。"));
}

TEST_F(PageFinishWiringTest, IssuesBeforeTheCurrentOneKeepTheBoxPositionAndTheCurrentIssueInStep) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    w.cboIssue()->setCurrentIndex(1);
    // These issues sort ahead of the existing ones: index 0 becomes 2025001 and index 1 becomes
    // 2025002, so the issue under the kept position changes.
    addIssueFolders(2025001, 2025003);
    web::FixtureBatchCount& batch = w.Jobs()->FixtureBatch();
    batch.MatchExpected = 3;
    batch.MatchDone = 2;
    web::cJob job;
    job.setCode(131);
    job.setQihao(2025003);
    job.SaveData("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<xml/>");
    web::JobSlots.assign(std::max<size_t>(web::JobSlots.size(), 1), nullptr);
    web::JobSlots[0] = &job;
    w.Jobs()->FinishPage(0);
    // The list position stays; the issue now standing there is the current one.
    EXPECT_EQ(w.cboIssue()->currentIndex(), 1);
    // Box and model are checked separately, because a refill that restored only the box would
    // leave the model on another issue.
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_EQ(model::CurrentIssue(), 2025002);
    EXPECT_EQ(w.cboIssue()->currentData().toInt(), 2025002);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("足彩对阵信息(共3期)采集完毕。"));
}

namespace {

// A file that can't be opened gives the same empty array as an empty file, so absence has to be
// checked with QFile::exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole page of the given body on slot 0, finished by the window's readers.
void finishOnSlot0(frmMain& w, web::cJob& job, const QByteArray& body) {
    job.SaveData("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    web::JobSlots.assign(std::max<size_t>(web::JobSlots.size(), 1), nullptr);
    web::JobSlots[0] = &job;
    w.Jobs()->FinishPage(0);
}

}  // namespace

TEST_F(PageFinishWiringTest, IndexPageThatOnlyFollowsLinksQueuesItsFiveFollowUps) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    web::DownloadQueue* q = w.Jobs()->Queue();
    ASSERT_TRUE(q);
    const int32_t media = w.WorkingSet()->Count();

    // The queue takes ownership further down; the reference stays valid because moving a
    // unique_ptr does not move the job it points to.
    auto owned = std::make_unique<web::cJob>();
    web::cJob& index = *owned;
    index.setCode(604);
    index.setTitle(QStringLiteral("媒体列表"));
    index.setUrl(QStringLiteral("http://board.example/list/index.html"));
    // Matches the captions 第1页 to 第5页 of the links built below; \d stands for one digit.
    index.setpHrefs(QStringLiteral("第\\d页"));
    index.setNextOnly(true);
    q->AddJobRow(index, true);
    q->JobQueue.push_back(std::move(owned));
    // Taken after the index job is queued, so it includes that job: its row is before - 1, and
    // five follow-ups make before + 5.
    const int32_t before = w.Jobs()->JobCount();

    QString page = QStringLiteral("<html><body><table><tr><td>甲</td><td>3</td></tr></table>");
    for (int k = 1; k <= 5; ++k)
        page += QStringLiteral("<a href=\"http://board.example/list/p%1.html\">第%1页</a>").arg(k);
    page += QStringLiteral("</body></html>");
    // The Chinese characters take three bytes each in UTF-8, so the length must come from the
    // encoded body and not from the QString.
    const QByteArray body = page.toUtf8();
    index.SaveData("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                   body);
    web::JobSlots.assign(std::max<size_t>(web::JobSlots.size(), 1), nullptr);
    web::JobSlots[0] = &index;
    w.Jobs()->FinishPage(0);

    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(index.Status(), web::kJobFinished);
    EXPECT_EQ(w.Jobs()->JobCount(), before + 5);
    EXPECT_EQ(w.WorkingSet()->Count(), media);  // the page itself is not read for media
    EXPECT_EQ(w.picStatus()->StatusBar().PanelText(QStringLiteral("Task")),
              QStringLiteral("任务：%1个").arg(before + 5));
    // The row's cells are read only after this flush.
    w.Jobs()->FlushRows();
    EXPECT_EQ(w.lvwJob()->topLevelItem(before - 1)->text(0), QStringLiteral("完成"));
    EXPECT_EQ(w.lvwJob()->topLevelItem(before - 1)->text(web::kJobCellComments),
              QStringLiteral("本页下载完毕，启动5个子任务。"));
}

TEST_F(PageFinishWiringTest, TaskFilePageReplacesOnlyANewFile) {
    const QString std = home + QStringLiteral("QuarnelbyCenter.std");
    const QString bak = std + QStringLiteral(".bak");
    // A leftover backup would spoil the check that an identical page makes none.
    QFile::remove(bak);
    const QByteArray loaded = model::TaskFileBytes(model::BuiltInTaskDefs(), 45000.5);
    {
        // The inner block closes the file, and so writes it out, before the window loads.
        QFile f(std);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(loaded);
    }
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());

    web::cJob same;
    same.setCode(120);
    finishOnSlot0(w, same, loaded);
    EXPECT_EQ(same.Status(), web::kJobFinished);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(fileBytes(std), loaded);
    EXPECT_FALSE(QFile::exists(bak));

    // Same definitions with a higher second argument, 45001.5 against 45000.5, which makes this
    // the newer file.
    const QByteArray fresh = model::TaskFileBytes(model::BuiltInTaskDefs(), 45001.5);
    web::cJob newer;
    newer.setCode(120);
    finishOnSlot0(w, newer, fresh);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("系统提示"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("网址配置信息已更新，")));
    EXPECT_EQ(fileBytes(std), fresh);
    EXPECT_EQ(fileBytes(bak), loaded);

    // The same new file once more: no second box, and the backup still holds the loaded file.
    web::cJob again;
    again.setCode(120);
    finishOnSlot0(w, again, fresh);
    EXPECT_EQ(again.Status(), web::kJobFinished);
    EXPECT_EQ(dialogs.messages.size(), 1);
    // Replacing the file a second time would have overwritten the backup with the fresh bytes and
    // lost the loaded ones.
    EXPECT_EQ(fileBytes(bak), loaded);
    QFile::remove(std);
    QFile::remove(bak);
}

TEST_F(PageFinishWiringTest, DataServiceFileFillsTheCurrentIssueAndShowsItsNoticeOnce) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    w.cboIssue()->setCurrentIndex(0);
    // The job list is put in front first, so that the later switch to the basic list can only come
    // from the page.
    w.ShowJobList(true);
    const int32_t issue = model::IssueNumberAt(0);
    QString text = QStringLiteral("竞猜：东陆联赛第9轮\r\n");
    // Teams are numbered from 0, so the last of the 14 matches is 甲队13 at index 13.
    for (int m = 0; m < 14; ++m) text += QStringLiteral("甲队%1-乙队%1\r\n").arg(m);
    text += QStringLiteral("通知：请更新软件\r\n");

    web::cJob job;
    job.setCode(100);
    job.setQihao(issue);
    // The text is encoded before it is handed over, so Content-Length counts GBK bytes.
    finishOnSlot0(w, job, text::toGbk(text));
    EXPECT_EQ(job.Status(), web::kJobFinished);
    EXPECT_EQ(model::RecordAt(0)->Title, QStringLiteral("东陆联赛第9轮"));
    EXPECT_EQ(model::RecordAt(0)->Teams(0, 13), QStringLiteral("甲队13"));
    // isVisibleTo tells whether the list would show along with the window, so the check holds even
    // if the window itself is not on screen.
    EXPECT_TRUE(w.lvwBasic()->isVisibleTo(&w));
    EXPECT_FALSE(w.lvwJob()->isVisibleTo(&w));
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("足彩基本信息更新完毕。"));
    ASSERT_EQ(dialogs.messages.size(), 1);  // one box for the one notice
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("系统通知"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("请更新软件"));
}

}  // namespace test_page_finish_wiring
