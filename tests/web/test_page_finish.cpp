/*
 * Closes download jobs whose page has arrived and checks which hook ran, what text it was given,
 * and what reached the job's row, the panels and the slot table. job() puts a cJob holding a
 * complete HTTP response into JobSlots, close() hands that slot to MediaSock_Close with hooks made
 * by the Recorder, and the test then reads the recorder and the row. The Recorder is both script
 * and log: results such as media or makerCounts are set before closing, and calls, boxes and panel
 * texts are read afterwards. JobSlots and model::TaskDefs are globals, so the fixture resets the
 * first and restores the second around a test.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "web/JobSockets.h"
#include "web/PageFinish.h"
#include "web/cDocument.h"
#include "web/cJob.h"

namespace test_page_finish {

using namespace web;

// Readers and window answers that record what they were given.
struct Recorder {
    // Hook names in the order they ran. Nothing here empties the list between closes, so a test
    // that closes several jobs clears it itself.
    QStringList calls;
    QStringList mainPanel, taskPanel;
    QStringList boxes;
    PageMediaResult media;
    int32_t linked = 0;
    // Shown on the task panel after a close. QueueLinkedPages raises it by linked, so 7 with 5
    // linked pages must read 12 there.
    int32_t jobCount = 7;
    // Answer of the match list reader; false means the page was not read and must not count
    // towards the fixture batch.
    bool matchDone = true;
    bool taskFileChanged = false;
    // Counts returned by the maker reader, looked up by position. It stays empty unless a test
    // fills it, so the code 100 case of IssueDataCodesGoToTheirReaders also covers a result
    // without entries.
    std::vector<int32_t> makerCounts;
    QString makerNotice;
    QString lastSource;
    // Starts at -1 because 0 is a value a test expects: the page of a code 1000 job must arrive
    // with task code 0.
    int32_t lastTaskCode = -1;
    int32_t lastQihao = -1;
    QString lastClass;

    // The lambdas keep a pointer to this recorder, so it must outlive the hooks. They read its
    // fields when called, not when made, so a test may change an answer after taking the hooks.
    PageFinishHooks hooks() {
        PageFinishHooks h;
        // Copies the values out at once, because the document is only lent for the call. The hooks
        // below capture this lambda by value since it is a local that ends with hooks().
        auto seen = [this](const QString& name, cDocument& d) {
            calls << name;
            lastSource = d.Source();
            lastTaskCode = d.TaskCode();
            lastQihao = d.Qihao();
            lastClass = d.MediaClass();
        };
        // Raises the notice through the box function it is handed, while the reader is still
        // running. That lets a test tell whether the finish shows the box at once or holds it
        // back.
        h.ApplyMakerDataFile = [this, seen](cDocument& d, const PageFinishHooks::BoxFunction& box) {
            seen(QStringLiteral("maker"), d);
            if (!makerNotice.isEmpty() && box) box(makerNotice, QStringLiteral("系统通知"));
            return makerCounts;
        };
        // The comma runs seen() first and then yields true, which is the bool the hook returns for
        // a page it has read.
        h.ApplyOkoooOddsPage = [seen](cDocument& d) { return seen(QStringLiteral("odds"), d), true; };
        h.ApplyOkoooVotePage = [seen](cDocument& d) { return seen(QStringLiteral("votes"), d), true; };
        // Receives the job rather than a document, so the last... fields keep what an earlier
        // reader left in them.
        h.ApplyVoteSharePage = [this](cJob&) { return calls << QStringLiteral("shares"), true; };
        h.ApplyMatchListPage = [this, seen](cDocument& d, QString*) {
            return seen(QStringLiteral("matches"), d), matchDone;
        };
        h.QueueLinkedPages = [this](cJob&, cDocument&) {
            calls << QStringLiteral("links");
            jobCount += linked;
            return linked;
        };
        auto reader = [this, seen](const QString& name) {
            return [this, seen, name](std::vector<cDocument>& docs) {
                // at(0) throws on an empty list before anything is recorded, so a reader called
                // without a document shows up as a missing call.
                seen(name, docs.at(0));
                return media;
            };
        };
        h.Media500Page2Media = [this, seen](std::vector<cDocument>& docs, int32_t type) {
            seen(QStringLiteral("500:%1").arg(type), docs.at(0));
            return media;
        };
        h.DiYiCaiPage2Media = reader(QStringLiteral("diyicai"));
        h.SinaPage2Media = reader(QStringLiteral("sina"));
        h.Documents2Media = reader(QStringLiteral("documents"));
        // Gets the body as raw bytes, not as a decoded document. Latin-1 maps one byte to one
        // character, so the recorded text shows the bytes one for one.
        h.SaveTaskFile = [this](const QByteArray& b) {
            calls << QStringLiteral("taskfile:") + QString::fromLatin1(b);
            return taskFileChanged;
        };
        h.MessageBox = [this](const QString& text, const QString& title) {
            // A box opens only once the job is finished and its slot free.
            boxes << title + "|" + text + (JobSlots[0] == nullptr ? "" : "|slot still held");
        };
        h.RebuildIssueBox = [this] { calls << QStringLiteral("rebuild"); };
        h.ShowBasicList = [this] { calls << QStringLiteral("basic"); };
        h.SetMainPanel = [this](const QString& t) { mainPanel << t; };
        h.SetTaskPanel = [this](const QString& t) { taskPanel << t; };
        h.JobCount = [this] { return jobCount; };
        return h;
    }
};

// A job on slot 0 of three with a row, whose page (the body bytes) has arrived whole.
class PageFinishTest : public ::testing::Test {
protected:
    // Three empty slots give the tests both a free slot inside the table and indexes outside it,
    // such as 5 and -1.
    void SetUp() override {
        JobSlots.assign(3, nullptr);
        savedTasks_ = model::TaskDefs;
        model::TaskDefs = model::BuiltInTaskDefs();
    }
    // The slots hold raw pointers to a job owned by job_, so they are emptied before the fixture's
    // members are destroyed.
    void TearDown() override {
        JobSlots.assign(3, nullptr);
        model::TaskDefs = savedTasks_;
    }
    // Content-Length is taken from the body's byte count, so the response is complete as soon as
    // it is saved; an empty body gives length 0 and stands for an empty page. A new call destroys
    // the previous job and replaces its row, so close the earlier job first and don't keep the
    // returned reference past the next call.
    cJob& job(int32_t code, const QByteArray& body, int32_t slot = 0) {
        job_ = std::make_unique<cJob>();
        job_->setCode(code);
        job_->setQihao(2009069);
        job_->setMediaClass(QStringLiteral("某媒体"));
        row_ = std::make_shared<JobRow>();
        job_->AttachItem(row_);
        job_->SaveData("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                       body);
        JobSlots[size_t(slot)] = job_.get();
        return *job_;
    }
    // Hooks are made anew for a close, while batch_ lives as long as the test, so fixture pages
    // add up over several closes.
    void close(int32_t slot = 0) { MediaSock_Close(slot, rec_.hooks(), batch_); }
    QString comment() const { return row_->Cells[kJobCellComments]; }

    std::unique_ptr<cJob> job_;
    std::shared_ptr<JobRow> row_;
    Recorder rec_;
    FixtureBatchCount batch_;
    std::vector<model::TaskDef> savedTasks_;
};

// Follows one page the whole way: decoded as UTF-8, handed over with the job's issue and media
// class, then reported as 12 media and 3456 bets on both the main panel and the row.
TEST_F(PageFinishTest, BoardPageReportsMediaOnPanelAndRow) {
    rec_.media.added = 12;
    rec_.media.bets = 3456;
    job(605, QStringLiteral("新浪页面").toUtf8());
    close();
    EXPECT_EQ(rec_.calls, QStringList{"sina"});
    EXPECT_EQ(rec_.lastSource, QStringLiteral("新浪页面"));  // read as UTF-8
    EXPECT_EQ(rec_.lastTaskCode, 605);
    EXPECT_EQ(rec_.lastQihao, 2009069);
    EXPECT_EQ(rec_.lastClass, QStringLiteral("某媒体"));
    EXPECT_EQ(rec_.mainPanel, QStringList{QStringLiteral("添加媒体：12条，3456注。")});
    EXPECT_EQ(row_->Text, QStringLiteral("完成"));
    EXPECT_EQ(row_->Cells[kJobCellMediaCount], QStringLiteral("12"));
    EXPECT_EQ(row_->Cells[kJobCellStakeCount], QStringLiteral("3456"));
    EXPECT_EQ(comment(), QStringLiteral("下载完毕。"));
    EXPECT_EQ(rec_.taskPanel, QStringList{QStringLiteral("任务：7个")});
    EXPECT_EQ(JobSlots[0], nullptr);
}

// With nothing added and no message the main panel must stay silent, not report zero media,
// although the row does show the 0.
TEST_F(PageFinishTest, BoardPageWithoutMediaOrMessageOnlyFinishesTheRow) {
    job(605, "x");
    close();
    EXPECT_TRUE(rec_.mainPanel.isEmpty());
    EXPECT_EQ(row_->Text, QStringLiteral("完成"));
    EXPECT_EQ(comment(), QStringLiteral("下载完毕。"));
    EXPECT_EQ(row_->Cells[kJobCellMediaCount], QStringLiteral("0"));

    // Without media, the reader's notice is shown instead.
    rec_.mainPanel.clear();
    rec_.media.message = QStringLiteral("页面中的媒体不是本期数据，请切换到2009070期再采集。");
    job(604, "x");
    close();
    EXPECT_EQ(rec_.mainPanel, QStringList{rec_.media.message});
}

// 601 and 602 share one reader and differ in the type passed, 1 or 2. The page text is Chinese so
// that decoding with the wrong one of the two encodings would not give the same string back.
TEST_F(PageFinishTest, BoardCodesGoToTheirReaders) {
    const struct {
        int32_t code;
        const char* reader;
        bool utf8;
    } cases[] = {{601, "500:1", false},
                 {602, "500:2", false},
                 {603, "diyicai", true},
                 {605, "sina", true},
                 {604, "documents", true}};
    for (const auto& c : cases) {
        rec_.calls.clear();
        const QString page = QStringLiteral("页面%1").arg(c.code);
        job(c.code, c.utf8 ? page.toUtf8() : text::toGbk(page));
        close();
        EXPECT_EQ(rec_.calls.value(0), QString::fromLatin1(c.reader)) << c.code;
        EXPECT_EQ(rec_.lastSource, page) << c.code;
    }
}

// The links hook must be the sole call. The task count is read after queueing, so the panel shows
// 7 + 5 = 12.
TEST_F(PageFinishTest, IndexPageThatOnlyFollowsLinksQueuesWithoutReadingMedia) {
    rec_.media.added = 3;  // would be reported if the page were read
    rec_.linked = 5;
    cJob& j = job(604, "<a href=x>");
    j.setNextOnly(true);
    close();
    EXPECT_EQ(rec_.calls, QStringList{"links"});
    EXPECT_TRUE(rec_.mainPanel.isEmpty());
    EXPECT_EQ(comment(), QStringLiteral("本页下载完毕，启动5个子任务。"));
    EXPECT_EQ(rec_.jobCount, 12);
    EXPECT_EQ(rec_.taskPanel, QStringList{QStringLiteral("任务：12个")});
    EXPECT_EQ(row_->Cells[kJobCellMediaCount], QStringLiteral("0"));
}

// An empty body ends with one of two comments depending on the code: 400 and 201 count as
// collected, 605 and 100 as not updated yet. With data, 400, 401 and 105 end as downloaded without
// a reader being called.
TEST_F(PageFinishTest, EmptyAndUnscheduledPages) {
    const struct {
        int32_t code;
        QByteArray body;
        const char* comment;
    } cases[] = {{400, "", "采集完毕。"},    {201, "", "采集完毕。"},     {605, "", "尚未更新。"},
                 {100, "", "尚未更新。"},    {400, "data", "下载完毕。"}, {401, "data", "下载完毕。"},
                 {105, "data", "下载完毕。"}};
    for (const auto& c : cases) {
        rec_.calls.clear();
        job(c.code, c.body);
        close();
        EXPECT_EQ(comment(), QString::fromUtf8(c.comment)) << c.code;
        EXPECT_EQ(row_->Text, QStringLiteral("完成")) << c.code;
        EXPECT_TRUE(rec_.calls.isEmpty()) << c.code;  // no reader ran
        EXPECT_EQ(JobSlots[0], nullptr);
    }
    // This body is not empty, yet its text says there is no schedule, so the match list reader
    // must be passed over and the row must say the data is not published yet.
    job(131, QStringLiteral("没有相应赛程").toUtf8());
    close();
    EXPECT_EQ(comment(), QStringLiteral("尚未公布。"));
    EXPECT_TRUE(rec_.calls.isEmpty());
}

// Slot 0 is free, and 5 and -1 lie outside the three slots. The job waiting in slot 1 shows that
// none of these closes touches a neighbour.
TEST_F(PageFinishTest, CloseOnAnEmptySlotIsIgnored) {
    job(605, "x", 1);
    close(0);
    close(5);
    close(-1);
    EXPECT_TRUE(rec_.calls.isEmpty());
    EXPECT_EQ(JobSlots[1], job_.get());
    EXPECT_NE(row_->Text, QStringLiteral("完成"));
}

TEST_F(PageFinishTest, IssueDataCodesGoToTheirReaders) {
    const struct {
        int32_t code;
        const char* reader;
    } cases[] = {{110, "odds"}, {111, "votes"}, {201, "shares"}, {100, "maker"}};
    for (const auto& c : cases) {
        rec_.calls.clear();
        job(c.code, text::toGbk(QStringLiteral("数据")));
        close();
        EXPECT_EQ(rec_.calls, QStringList{QString::fromLatin1(c.reader)}) << c.code;
        EXPECT_EQ(comment(), QStringLiteral("下载完毕。")) << c.code;
    }
    EXPECT_EQ(rec_.lastSource, QStringLiteral("数据"));  // GBK pages
}

// Positions in the counts decide what follows the reader: a count at 2, 3 or 4 brings the basic
// list forward, one at 10 rebuilds the issue box, and 21 zeros do neither.
TEST_F(PageFinishTest, DataServiceFileShowsBasicListAndRebuildsTheBoxByItsCounts) {
    rec_.makerCounts.assign(21, 0);
    job(100, "x");
    close();
    EXPECT_EQ(rec_.calls, QStringList{"maker"});

    // One position is set at a time with the rest at zero, so each of the three must be enough by
    // itself.
    for (const size_t k : {2u, 3u, 4u}) {
        rec_.calls.clear();
        rec_.makerCounts.assign(21, 0);
        rec_.makerCounts[k] = 1;
        job(100, "x");
        close();
        EXPECT_EQ(rec_.calls, (QStringList{"maker", "basic"})) << k;
    }
    rec_.calls.clear();
    rec_.makerCounts.assign(21, 0);
    rec_.makerCounts[10] = 2;
    rec_.makerCounts[5] = 14;  // odds alone do not bring the basic list forward
    job(100, "x");
    close();
    EXPECT_EQ(rec_.calls, (QStringList{"maker", "rebuild"}));
}

// The same bytes are handed over both times; the hook's answer decides about the box, not the
// page. The expected box has no slot suffix, so it opened after the slot was freed.
TEST_F(PageFinishTest, TaskFilePageAsksOnlyWhenTheFileChanged) {
    job(120, "STD-BYTES");
    close();
    EXPECT_EQ(rec_.calls, QStringList{"taskfile:STD-BYTES"});
    EXPECT_TRUE(rec_.boxes.isEmpty());
    EXPECT_EQ(comment(), QStringLiteral("下载完毕。"));

    rec_.taskFileChanged = true;
    job(120, "STD-BYTES");
    close();
    EXPECT_EQ(rec_.boxes, QStringList{QStringLiteral(
                              "系统提示|网址配置信息已更新，建议您从菜单退出软件并重新运行Quarnelby。")});
}

// The maker reader raises this notice in the middle of its work. Shown straight away, it would be
// recorded with the slot suffix and the comparison would fail.
TEST_F(PageFinishTest, DataServiceNoticeWaitsForTheFreeSlot) {
    rec_.makerCounts.assign(21, 0);
    rec_.makerNotice = QStringLiteral("请更新");
    job(100, "x");
    close();
    EXPECT_EQ(rec_.boxes, QStringList{QStringLiteral("系统通知|请更新")});
    EXPECT_EQ(row_->Text, QStringLiteral("完成"));
}

// Pages 1 to 9 call the reader alone, and the tenth reaches MatchExpected and adds the rebuild.
// mainPanel is not cleared in the loop, so its single entry proves the end text came once.
TEST_F(PageFinishTest, LastOfTheFixtureBatchRebuildsTheBoxOnce) {
    batch_.MatchExpected = 10;
    for (int i = 1; i <= 10; ++i) {
        rec_.calls.clear();
        job(131, "<xml/>");
        close();
        EXPECT_EQ(comment(), QStringLiteral("下载完毕。"));
        if (i < 10) EXPECT_EQ(rec_.calls, QStringList{"matches"}) << i;
    }
    EXPECT_EQ(rec_.calls, (QStringList{"matches", "rebuild"}));
    EXPECT_EQ(rec_.mainPanel, QStringList{QStringLiteral("足彩对阵信息(共10期)采集完毕。")});
    EXPECT_EQ(batch_.MatchDone, 10);

    // A page that was not read does not count.
    rec_.matchDone = false;
    job(131, "<xml/>");
    close();
    EXPECT_EQ(batch_.MatchDone, 10);
}

TEST_F(PageFinishTest, EveryJobEndsEvenWithoutAReader) {
    // A page at an address the user gave is read for media like an imported file.
    rec_.media.added = 2;
    rec_.media.bets = 6;
    cJob& link = job(1000, text::toGbk(QStringLiteral("名\t作者\t3-1-0-3-1-0-3-1-0-3-1-0-3-1")));
    // The media class is emptied below, so the title has to step in as the class the reader sees.
    link.setTitle(QStringLiteral("指定链接中的媒体"));
    link.setMediaClass(QString());
    close();
    EXPECT_EQ(rec_.calls, QStringList{"documents"});
    EXPECT_EQ(rec_.lastTaskCode, 0);
    EXPECT_EQ(rec_.lastClass, QStringLiteral("指定链接中的媒体"));
    EXPECT_EQ(row_->Text, QStringLiteral("完成"));
    EXPECT_EQ(row_->Cells[kJobCellMediaCount], QStringLiteral("2"));
    EXPECT_EQ(rec_.mainPanel, QStringList{QStringLiteral("添加媒体：2条，6注。")});

    // Codes without a reader, and readers left empty: the row still ends.
    for (const int32_t code : {130, 300, 700}) {
        rec_.calls.clear();
        job(code, "page");
        close();
        EXPECT_EQ(row_->Text, QStringLiteral("完成")) << code;
        EXPECT_EQ(comment(), QStringLiteral("下载完毕。")) << code;
        EXPECT_TRUE(rec_.calls.isEmpty()) << code;
    }
    // A batch of its own keeps the code 131 page from being counted in batch_. The hooks are left
    // unset here, so a finish must cope with each code's missing reader.
    FixtureBatchCount batch;
    for (const int32_t code : {100, 110, 111, 120, 131, 201, 601, 603, 604, 605, 1000}) {
        job(code, "page");
        MediaSock_Close(0, PageFinishHooks{}, batch);
        EXPECT_EQ(row_->Text, QStringLiteral("完成")) << code;
        EXPECT_EQ(JobSlots[0], nullptr) << code;
    }
}

// Replaces one hook in a copy of the recorder's set. The exception must not leave MediaSock_Close,
// and the row and slot must end as they do after a normal read.
TEST_F(PageFinishTest, ReaderThatThrowsStillFinishesAndFreesTheSlot) {
    PageFinishHooks h = rec_.hooks();
    h.SinaPage2Media = [](std::vector<cDocument>&) -> PageMediaResult { throw std::runtime_error("bad"); };
    job(605, "x");
    MediaSock_Close(0, h, batch_);
    EXPECT_EQ(row_->Text, QStringLiteral("完成"));
    EXPECT_EQ(JobSlots[0], nullptr);
}

// The message is still set when media are added, so the last check shows that the count text wins
// over it. The bet count keeps its fraction: 1.5 prints as 1.5.
TEST(PageFinishReport, MediaReportText) {
    PageMediaResult r;
    EXPECT_EQ(MediaReportText(r), QString());
    r.message = QStringLiteral("提示");
    EXPECT_EQ(MediaReportText(r), QStringLiteral("提示"));
    r.added = 1;
    r.bets = 1.5f;
    EXPECT_EQ(MediaReportText(r), QStringLiteral("添加媒体：1条，1.5注。"));
}

}  // namespace test_page_finish
