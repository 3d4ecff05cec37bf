/*
 * Checks two things a finished page can lead to: new jobs for the pages it links to, and fixture
 * files written from a match list. The link tests pass an index job and a document to
 * QueueLinkedPages and read the jobs it leaves in a real DownloadQueue. The match list tests run
 * ApplyMatchListPage against a temporary store folder and read back the files, the last of them
 * through FinishJobPage with its row, panel and batch count. Store root and issue table are
 * global, so that fixture sets them up before a test and puts them back after it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "formats/IssueFiles.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbFormat.h"
#include "support/WriteFaults.h"
#include "web/DownloadQueue.h"
#include "web/PageFinish.h"
#include "web/PageLinks.h"
#include "web/cDocument.h"
#include "web/cJob.h"

namespace test_page_links {

using namespace web;

namespace {

constexpr int32_t kIssue = 2009070;

// An issue of 0, the default, means the page belongs to no issue; the link tests leave it so
// because the new jobs take their issue from the index job.
cDocument pageOf(const QString& text, int32_t qihao = 0) {
    cDocument d;
    d.setSource(text);
    d.setQihao(qihao);
    return d;
}

// An index job like the ones the task table makes.
std::unique_ptr<cJob> indexJob(const QString& url, const QString& hrefs, const QString& pageMax = QString()) {
    auto job = std::make_unique<cJob>();
    job->setCode(604);
    job->setTitle(QStringLiteral("媒体索引"));
    job->setMediaClass(QStringLiteral("论坛"));
    job->setMethod(1);
    job->setDefaultCookie(QStringLiteral("a=1"));
    job->setpIssue(QStringLiteral("第(\\d{5})期"));
    job->setpHrefs(hrefs);
    job->setpPageMax(pageMax);
    job->setQihao(kIssue);
    job->setPageIndex(1);
    job->setUrl(url);
    return job;
}

class PageLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        web::QueueOptions o;
        o.OptSimulTask = 1;
        queue_ = std::make_unique<DownloadQueue>(o);
    }
    void TearDown() override { queue_.reset(); }
    // Addresses in queue order, so comparing the whole list checks the order of the links as well.
    std::vector<QString> urls() const {
        std::vector<QString> out;
        for (const auto& j : queue_->JobQueue) out.push_back(j->Url());
        return out;
    }
    std::unique_ptr<DownloadQueue> queue_;
};

// Covers both quote styles, a repeated address, a text that does not match and an absolute address
// on another host. For the pattern 专家推荐 that leaves 5 - 1 repeat - 1 other text = 3 links.
const QString kLinks = QStringLiteral(
    "<a href=\"/board/1.htm\"> 专家推荐 </a>"
    "<a href='/board/2.htm'>专家推荐二</a>"
    "<a href=\"/board/1.htm\">专家推荐</a>"  // the same board again
    "<a href=\"/about.htm\">关于我们</a>"
    "<a href=\"http://other.example/board/3.htm\">专家推荐三</a>");

}  // namespace

// A relative address is put behind the folder of the index page as it stands, and an absolute one
// is kept. The new job inherits the index job's settings, including the link pattern, so the pages
// it finds can lead further.
TEST_F(PageLinksTest, LinksOfAnOrdinaryPageAreFollowedOnward) {
    auto job =
        indexJob(QStringLiteral("http://www.board.example/list/index.htm"), QStringLiteral("专家推荐"));
    cDocument d = pageOf(kLinks);
    EXPECT_EQ(QueueLinkedPages(*queue_, *job, d), 3);
    const std::vector<QString> expected = {QStringLiteral("http://www.board.example/list//board/1.htm"),
                                           QStringLiteral("http://www.board.example/list//board/2.htm"),
                                           QStringLiteral("http://other.example/board/3.htm")};
    EXPECT_EQ(urls(), expected);
    const cJob& first = *queue_->JobQueue[0];
    EXPECT_EQ(first.Code(), 604);
    EXPECT_EQ(first.Title(), QStringLiteral("媒体索引"));
    EXPECT_EQ(first.MediaClass(), QStringLiteral("论坛"));
    EXPECT_EQ(first.Method(), 1);
    EXPECT_EQ(first.DefaultCookie(), QStringLiteral("a=1"));
    EXPECT_EQ(first.pIssue(), job->pIssue());
    EXPECT_EQ(first.pHrefs(), QStringLiteral("专家推荐"));  // its own page is followed in turn
    // One more than the index job's own page index of 1.
    EXPECT_EQ(first.PageIndex(), 2);
    EXPECT_EQ(first.Status(), kJobQueued);
    EXPECT_EQ(first.Qihao(), kIssue);
    ASSERT_TRUE(first.Row());
    EXPECT_EQ(first.Row()->Text, QStringLiteral("队列"));

    // the link pattern sees the text, a blank and the address
    queue_->JobQueue.clear();
    // This pattern spans the blank between text and address: the text must end in 推荐二 and the
    // address in /2.htm, which fits the second link and no other.
    auto byAddress = indexJob(QStringLiteral("http://www.board.example/list/index.htm"),
                              QStringLiteral("推荐二 http.*/2\\.htm$"));
    EXPECT_EQ(QueueLinkedPages(*queue_, *byAddress, d), 1);
    EXPECT_EQ(urls(), std::vector<QString>{QStringLiteral("http://www.board.example/list//board/2.htm")});
}

// Here the address is joined to the host without the /board folder of the index page being
// repeated. The link pattern is not handed on, so a page found this way queues no links of its
// own.
TEST_F(PageLinksTest, SinaLinksAreFollowedOneLevelFromTheHost) {
    auto job =
        indexJob(QStringLiteral("http://roll.sina.com.cn/board/index.htm"), QStringLiteral("专家推荐"));
    cDocument d = pageOf(kLinks);
    EXPECT_EQ(QueueLinkedPages(*queue_, *job, d), 3);
    EXPECT_EQ(urls().front(), QStringLiteral("http://roll.sina.com.cn/board/1.htm"));
    for (const auto& j : queue_->JobQueue) EXPECT_TRUE(j->pHrefs().isEmpty());
}

TEST_F(PageLinksTest, FurtherPagesComeFromTheCountText) {
    const QString url = QStringLiteral("http://www.board.example/list/index_<idx>.htm");
    struct Case {
        QString pageMax;
        QString page;
        int32_t pages;  // the last page queued, 1 for none
    };
    // A fraction is cut, not rounded: 3.9 gives 3 pages. In 第1页 共7页 the captured group decides, so
    // the result is 7 and not the first number in the text. A huge count stops at kMaxLinkedPages,
    // and a text without a usable number gives no further pages.
    const std::vector<Case> cases = {
        {QStringLiteral("5"), QStringLiteral("x"), 5},
        {QStringLiteral("3.9"), QStringLiteral("x"), 3},
        {QStringLiteral("共(\\d+)页"), QStringLiteral("第1页 共7页"), 7},
        {QStringLiteral("共(\\d+)页"), QStringLiteral("no count here"), 1},  // a pattern finding no number
        {QStringLiteral("共(\\w+)页"), QStringLiteral("共几页"), 1},         // a group that is no number
        {QStringLiteral("共(\\d+)页"), QStringLiteral("共99999页"), kMaxLinkedPages},
        {QString(), QStringLiteral("共7页"), 1},
    };
    for (const Case& c : cases) {
        queue_->JobQueue.clear();
        auto job = indexJob(url, QString(), c.pageMax);
        cDocument d = pageOf(c.page);
        // The index page is itself page 1, so a count of 5 queues pages 2 to 5, which is 4 jobs.
        EXPECT_EQ(QueueLinkedPages(*queue_, *job, d), c.pages - 1) << c.pageMax.toStdString();
        ASSERT_EQ(queue_->Count(), c.pages - 1);
        for (int32_t p = 2; p <= c.pages; ++p) {
            // Page p sits at position p - 2 because the first queued page is 2.
            const cJob& j = *queue_->JobQueue[size_t(p - 2)];
            EXPECT_EQ(j.Url(), QStringLiteral("http://www.board.example/list/index_%1.htm").arg(p));
            EXPECT_EQ(j.PageIndex(), p);
            EXPECT_TRUE(j.pHrefs().isEmpty());
        }
    }

    // without a page placeholder in the address, or on an empty page, no pages
    auto plain =
        indexJob(QStringLiteral("http://www.board.example/list/index.htm"), QString(), QStringLiteral("5"));
    cDocument d = pageOf(QStringLiteral("x"));
    queue_->JobQueue.clear();
    EXPECT_EQ(QueueLinkedPages(*queue_, *plain, d), 0);
    // The count 5 is a plain number that needs nothing from the page, so the zero result shows
    // that an empty page stops the queueing before the count is used.
    auto paged = indexJob(url, QStringLiteral("专家"), QStringLiteral("5"));
    cDocument empty;
    EXPECT_EQ(QueueLinkedPages(*queue_, *paged, empty), 0);
    EXPECT_EQ(queue_->Count(), 0);
}

// The ^ ties the match to the first character left after cutting. A tab or an ideographic space
// (U+3000) in front of the text is kept and makes the pattern fail, so one link of three remains.
TEST_F(PageLinksTest, OnlyBlanksAreCutFromTheLinkText) {
    // the pattern sees the text as the page has it, less its leading and trailing blanks
    auto job = indexJob(QStringLiteral("http://www.board.example/list/index.htm"),
                        QStringLiteral("^专家推荐 http"));
    cDocument d = pageOf(QStringLiteral("<a href=\"/board/1.htm\">  专家推荐  </a>"
                                        "<a href=\"/board/2.htm\">\t专家推荐</a>"
                                        "<a href=\"/board/3.htm\">\u3000专家推荐</a>"));
    EXPECT_EQ(QueueLinkedPages(*queue_, *job, d), 1);
    EXPECT_EQ(urls(), std::vector<QString>{QStringLiteral("http://www.board.example/list//board/1.htm")});
}

// ---- match lists --------------------------------------------------------------------------

class MatchListTest : public ::testing::Test {
protected:
    // The store root has to be set first, because the issue folder is made under it. Issue 2009070
    // is the current one, while the tests use other issues for their pages, so a file written for
    // the current issue by mistake would be noticed.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        app::SetStoreRoot(root_.path() + "/");
        QDir().mkpath(app::IssueFolder(kIssue));
        model::SetIssueList({kIssue});
        model::setCurrentIssueIndex(0);
        model::setCurrentIssue(kIssue);
    }
    // Puts the global issue table and store root back before root_ is destroyed and its folder
    // deleted, so later tests don't point into a folder that is gone.
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(app::DefaultStoreRoot());
    }
    static QStringList game(int32_t issue) { return text::readLines(formats::IssueGameFile(issue)); }
    QTemporaryDir root_;
};

// The steps build on one file: placeholders are written first, real fixtures then replace them,
// and an unreadable page must leave those untouched. The issue comes from the document, not from
// the current issue.
TEST_F(MatchListTest, AnUnreadablePageGivesPlaceholdersOnlyWhereNoFixturesExisted) {
    constexpr int32_t kListed = 2009071;  // the job's issue, not the current one
    cDocument d = pageOf(QStringLiteral("<html>no fixtures</html>"), kListed);
    EXPECT_TRUE(ApplyMatchListPage(d));
    const QStringList lines = game(kListed);
    EXPECT_TRUE(lines.contains(QStringLiteral("竞猜：足球比赛")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("截止：") + vb::FormatDate(vb::Today(), QStringLiteral("yyyy-mm-dd"))));
    // One placeholder line for each of the 14 matches.
    EXPECT_EQ(lines.filter(QStringLiteral("待  定-待  定")).size(), 14);
    EXPECT_FALSE(QFileInfo::exists(formats::IssueGameFile(kIssue)));
    EXPECT_TRUE(model::IssueTable()[0].Teams.isEmpty());  // no record is touched

    // real fixtures are never replaced by placeholders
    QString xml;
    for (int m = 0; m < 14; ++m)
        xml +=
            QStringLiteral("<m hometeam=\"主队%1\" guestteam=\"客队%1\" simplegbname=\"英超\"/>").arg(m + 1);
    cDocument real = pageOf(xml, kListed);
    EXPECT_TRUE(ApplyMatchListPage(real));
    const QString written = text::readText(formats::IssueGameFile(kListed));
    EXPECT_TRUE(written.contains(QStringLiteral("主队1-客队1")));
    // The placeholder file did have a close date, so its absence shows the file was written anew
    // and not added to.
    EXPECT_FALSE(written.contains(QStringLiteral("截止")));  // the page has no close date
    cDocument broken = pageOf(QStringLiteral("<html>error</html>"), kListed);
    EXPECT_TRUE(ApplyMatchListPage(broken));
    EXPECT_EQ(text::readText(formats::IssueGameFile(kListed)), written);

    // a page with odds but no fixtures has no fixture table to write, and no placeholders
    constexpr int32_t kFresh = 2009072;
    // These elements carry odds but no team names. The page is therefore readable, which rules out
    // placeholders, yet has no fixtures to write either.
    QString oddsOnly;
    for (int m = 0; m < 14; ++m) oddsOnly += QStringLiteral("<m plurl=\"o=2.10,3.20,3.40\"/>");
    cDocument odds = pageOf(oddsOnly, kFresh);
    EXPECT_TRUE(ApplyMatchListPage(odds));
    EXPECT_FALSE(QFileInfo::exists(formats::IssueGameFile(kFresh)));

    // a job without an issue writes nothing
    cDocument none = pageOf(xml, 0);
    EXPECT_TRUE(ApplyMatchListPage(none));
    // Counted after the job without an issue, so a folder made for issue 0 directly under the
    // store root would raise the number above 3.
    EXPECT_EQ(QDir(root_.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
}

// A fixture file that cannot be written is said, with the file and the reason: on the job's
// row and the Main panel at once, and in the end text of the fixture batch (the page still
// counts as read). A file written later in the batch is not held back by it.
TEST_F(MatchListTest, AFixtureFileThatCannotBeWrittenIsSaid) {
    // Two pages make up the batch: the first fails to save and the second succeeds, so the end
    // text comes with the second finish and has to remember the failure of the first.
    QStringList panel;
    PageFinishHooks h;
    // Runs the real function and passes the failure text pointer through; without it the finish
    // would have no reason to show.
    h.ApplyMatchListPage = [](cDocument& d, QString* failure) { return ApplyMatchListPage(d, failure); };
    h.SetMainPanel = [&panel](const QString& t) { panel << t; };
    FixtureBatchCount batch;
    batch.MatchExpected = 2;
    // Calls FinishJobPage directly, so no slot is needed. The row is new for each call while panel
    // and batch are shared, which lets the second page close the batch. Content-Length is 6, the
    // bytes of <xml/>, a page without fixtures that leads to placeholders.
    const auto finish = [&](int32_t issue) {
        cJob job;
        job.setCode(131);
        job.setQihao(issue);
        const auto row = std::make_shared<JobRow>();
        job.AttachItem(row);
        job.SaveData("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n<xml/>");
        FinishJobPage(job, h, batch);
        return row->Cells[kJobCellComments];
    };
    constexpr int32_t kFull = 2009071, kFine = 2009072;
    QString comment;
    {
        // The write error applies to the file of issue 2009071 and lasts until the block ends, so
        // the second page is saved normally. failed() has to be read inside the block, while the
        // scope object still exists.
        const testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                    QStringLiteral("toto-2009071-game.txt"));
        comment = finish(kFull);
        ASSERT_EQ(full.failed().size(), 1);
    }
    // Built with the same text functions as the message, so the check fixes the file and the
    // reason without tying itself to the wording for ENOSPC.
    const QString said = text::failedWriteText(QStringLiteral("无法保存对阵文件"),
                                               formats::IssueGameFile(kFull), text::writeErrorReason(ENOSPC));
    EXPECT_EQ(comment, said);
    EXPECT_EQ(panel, QStringList{said});
    EXPECT_FALSE(QFileInfo::exists(formats::IssueGameFile(kFull)));
    EXPECT_EQ(finish(kFine), QStringLiteral("下载完毕。"));
    EXPECT_EQ(game(kFine).filter(QStringLiteral("待  定-待  定")).size(), 14);
    // The page whose file could not be saved counts too; otherwise the batch would stay at 1 of 2
    // and its end text would not appear.
    EXPECT_EQ(batch.MatchDone, 2);
    // The usual end text comes first, then the number of files not saved, then the failure text
    // kept from the first page.
    EXPECT_EQ(panel.last(), QStringLiteral("足彩对阵信息(共2期)采集完毕。1期的对阵文件未能保存。") + said);
}

}  // namespace test_page_links
