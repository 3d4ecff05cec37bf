#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

#include "model/GlobalTables.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "web/DownloadQueue.h"
#include "web/JobSockets.h"
#include "web/MultiIssueCollection.h"
#include "web/PageFinish.h"
#include "web/cJob.h"

namespace test_multi_issue_collection {

using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;
using web::DownloadQueue;
using web::MultiIssueCollection;

const QStringList kBox = {"2005001", "2005002", "2005003", "2005004", "2005005"};

TEST(SameLongArrays, ComparesBoundsAndElements) {
    struct Case {
        std::vector<int32_t> a, b;
        bool same;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{7}, {7}, true},
        {{1, 2, 3}, {1, 2, 4}, false},
        {{1, 2, 3}, {9, 2, 3}, false},
        {{1, 2}, {1, 2, 3}, false},
        {{1, 2, 3}, {1, 2}, false},
        {{}, {}, false},
        {{}, {1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(web::SameLongArrays(c.a, c.b), c.same) << c.a.size() << " " << c.b.size();
}

TEST(IssueRange, TextsToBoxPositions) {
    EXPECT_EQ(web::IssueListIndex(kBox, "2005003"), 2);
    EXPECT_EQ(web::IssueListIndex(kBox, "2005009"), -1);
    EXPECT_EQ(web::IssueListIndex(kBox, ""), -1);
    struct Case {
        const char16_t* text;
        int32_t current;
        bool ok;
        int32_t first, last;
    };
    const Case cases[] = {
        {u"2005001,2005003", 4, true, 0, 2},   {u"2005003-2005001", 4, true, 0, 2},
        {u"2005002，2005004", 0, true, 1, 3},  {u"2005002 2005005", 0, true, 1, 4},
        {u"2005002", 4, true, 1, 4},            // one issue: up to the current one
        {u"2005004", 0, true, 0, 3},            // or from the current one up to it
        {u"2005001, 2005003", 4, false, 0, 0},  // a blank beside the mark leaves an empty part
        {u"2005001 ,2005003", 4, false, 0, 0}, {u"", 4, false, 0, 0},
        {u"2005001,2005009", 4, false, 0, 0},  {u"2005009", 4, false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t first = 99, last = 99;
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(web::IssueRangeToIndexes(text, kBox, c.current, first, last), c.ok) << text.toStdString();
        if (c.ok) {
            EXPECT_EQ(first, c.first) << text.toStdString();
            EXPECT_EQ(last, c.last) << text.toStdString();
        }
    }
}

// The collection over a real download queue: a local server answers every page, a hand-set
// clock, and a stand-in working set that gains one media per finished page (none for the
// issue in `noMedia_`) and writes a file into the folder it is saved to.
class MultiIssueLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTasks_ = model::TaskDefs;
        model::TaskDefs = model::BuiltInTaskDefs();
        for (size_t i = 0; i < model::TaskDefs.size(); ++i)
            if (model::TaskDefs[i].Code >= 500 && model::TaskDefs[i].Code <= 899 &&
                model::TaskDefs[i].Code != 601 && model::TaskDefs[i].Code != 602) {  // one job per issue
                boardTask_ = int32_t(i);
                break;
            }
        ASSERT_GE(boardTask_, 0);
        savedProxy_ = qgetenv("http_proxy");
        qunsetenv("http_proxy");
        ASSERT_TRUE(server_.isListening());
        server_.enqueue(ScriptedAnswer::Plain("<html>board</html>"));
        oldTick_ = web::SetJobTickSource([this] { return now_; });
        const quint16 port = server_.port();
        oldResolver_ = web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
            return web::Endpoint{QStringLiteral("127.0.0.1"), port};
        });
        web::RunningJobs = 0;
        web::LastJobEndTick = 0;

        web::QueueOptions o;
        o.OptSimulTask = 3;
        o.OptUseIeProxy = false;
        web::DownloadHooks q;
        q.CurrentIssue = [this] { return kBox.value(box_).toInt(); };
        q.FinishPage = [this](int32_t index) {
            web::cJob* job = web::JobSlots[size_t(index)];
            if (!job) return;
            if (job->Qihao() != noMedia_) ++media_;
            job->Finish(-1, -1, 0, QString());
            job->DetachSock();
        };
        queue_ = std::make_unique<DownloadQueue>(o, std::move(q));

        web::CollectionHooks h;
        h.SelectedTasks = [this] { return selected_; };
        h.IssueItems = [] { return kBox; };
        h.BoxIndex = [this] { return box_; };
        h.SetBoxIndex = [this](int32_t p) {
            // As the main window's issue box: a run holding the current issue refuses the move.
            if (const QString why = kit::Refusal(kit::Shared::CurrentIssue); !why.isEmpty()) {
                mainPanel_ << why;
                return;
            }
            box_ = p;
            boxMoves_ << p;
        };
        h.HeldRefusal = [] { return kit::Refusal(kit::Shared::CurrentIssue | kit::Shared::WorkingSet); };
        h.CurrentIssue = [this] { return kBox.value(box_).toInt(); };
        h.MediaCount = [this] { return media_; };
        h.MediaUnsaved = [this] { return unsaved_; };
        h.ClearMedia = [this] {
            media_ = 0;
            unsaved_ = false;
            ++clears_;
        };
        h.SaveMedia = [this](const QString& folder) -> QString {
            QDir().mkpath(folder);
            QFile f(folder + "media.txt");
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(media_));
            saved_ << folder;
            if (auto during = std::exchange(duringSave_, nullptr)) during();
            return saveFailure_;
        };
        h.CreateJobs = [this](const std::vector<int32_t>& tasks) {
            jobsBefore_ << queue_->Count();
            const int32_t made = queue_->CreateJobs(tasks, true);
            if (auto during = std::exchange(duringCreate_, nullptr)) during();
            return made;
        };
        h.DeleteAllJobs = [this] { queue_->DeleteAllJobs(); };
        h.RunningJobs = [] { return web::RunningJobs; };
        h.WaitingJobs = [this] {
            int32_t n = 0;
            for (const auto& job : queue_->JobQueue) n += job->Status() == web::kJobQueued;
            return n;
        };
        h.SetMainPanel = [this](const QString& t) { mainPanel_ << t; };
        h.SetMediaPanel = [this](const QString& t) { mediaPanel_ << t; };
        h.ShowJobList = [this] { ++shown_; };
        h.SetTimerEnabled = [this](bool on) { timer3_ = on; };
        h.IssueFolder = [this](int32_t issue) {
            return dir_.path() + "/toto-" + QString::number(issue) + "/";
        };
        coll_ = std::make_unique<MultiIssueCollection>(std::move(h));
    }
    void TearDown() override {
        coll_.reset();
        queue_.reset();
        web::SetEndpointResolver(std::move(oldResolver_));
        web::SetJobTickSource(std::move(oldTick_));
        model::TaskDefs = savedTasks_;
        web::RunningJobs = 0;
        if (savedProxy_.isNull())
            qunsetenv("http_proxy");
        else
            qputenv("http_proxy", savedProxy_);
    }

    // Lets the sockets work, steps the scheduler, moves the clock on by one loop period and
    // steps the loop, until the loop ends or `maxSteps` steps have run. Returns the steps.
    int runLoop(int maxSteps = 400) {
        int steps = 0;
        while (coll_->Running() && steps < maxSteps) {
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 3);
            queue_->Timer1_Timer();
            now_ += MultiIssueCollection::kStepMs;
            if (timer3_) coll_->Timer3_Timer();
            ++steps;
        }
        return steps;
    }

    LocalHttpServer server_;
    ui::ScriptedDialogService dialogs_;
    QTemporaryDir dir_;
    std::unique_ptr<DownloadQueue> queue_;
    std::unique_ptr<MultiIssueCollection> coll_;
    int64_t now_ = 100000;
    int32_t boardTask_ = -1;
    std::vector<int32_t> selected_;
    int32_t box_ = 4;
    int32_t media_ = 0;
    bool unsaved_ = false;
    int32_t noMedia_ = 0;
    int clears_ = 0, shown_ = 0;
    bool timer3_ = false;
    QList<int32_t> boxMoves_, jobsBefore_;
    QStringList saved_, mainPanel_, mediaPanel_;
    QString saveFailure_;  // what the save answers: why it did not complete (empty: saved)
    // Run once inside the next save / job creation, as a modal question's event loop would.
    std::function<void()> duringSave_, duringCreate_;

private:
    std::vector<model::TaskDef> savedTasks_;
    QByteArray savedProxy_;
    web::TickSource oldTick_;
    web::EndpointResolver oldResolver_;
};

TEST_F(MultiIssueLoopTest, RefusesWithoutTasksOrUsableRange) {
    EXPECT_FALSE(coll_->StartMultiIssueCollection());
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("请首先在左侧的树状视图中选择任务，再启动多期批量采集。"));
    EXPECT_TRUE(dialogs_.inputRequests.isEmpty());

    selected_ = {boardTask_};
    for (const QString& answer : {QStringLiteral("2005001, 2005003"), QStringLiteral("2005000"), QString()}) {
        mainPanel_.clear();
        dialogs_.queueInput(answer);
        EXPECT_FALSE(coll_->StartMultiIssueCollection()) << answer.toStdString();
        EXPECT_EQ(mainPanel_, QStringList{QStringLiteral("期号范围输入错误，无法采集。")});
    }
    ASSERT_FALSE(dialogs_.inputRequests.isEmpty());
    EXPECT_EQ(dialogs_.inputRequests[0].prompt, QStringLiteral("请输入期号范围(以逗号或横杠分隔)："));
    EXPECT_EQ(dialogs_.inputRequests[0].title, QStringLiteral("期号范围输入"));
    EXPECT_FALSE(timer3_);
    EXPECT_FALSE(coll_->Running());
    EXPECT_TRUE(boxMoves_.isEmpty());
}

TEST_F(MultiIssueLoopTest, UnsavedWorkingSetIsAskedAboutFirst) {
    selected_ = {boardTask_};
    media_ = 5;
    unsaved_ = true;
    dialogs_.queueInput("2005002");
    dialogs_.queueAnswer(ui::kNo);
    EXPECT_FALSE(coll_->StartMultiIssueCollection());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(media_, 5);
    EXPECT_FALSE(timer3_);
    EXPECT_TRUE(boxMoves_.isEmpty());

    dialogs_.queueInput("2005002");
    dialogs_.queueAnswer(ui::kYes);
    EXPECT_TRUE(coll_->StartMultiIssueCollection());
    EXPECT_TRUE(timer3_);
    EXPECT_EQ(coll_->CollectFirst, 1);
    EXPECT_EQ(coll_->CollectLast, 4);
    // A saved working set is cleared without a question.
    coll_->Stop();
    unsaved_ = false;
    dialogs_.queueInput("2005002");
    EXPECT_TRUE(coll_->StartMultiIssueCollection());
    EXPECT_EQ(dialogs_.messages.size(), 2);
}

TEST_F(MultiIssueLoopTest, ThreeIssuesAreCollectedSavedAndTheBoxReturns) {
    selected_ = {boardTask_};
    media_ = 2;  // loaded before the start: cleared at the first step, not saved
    noMedia_ = 2005002;
    dialogs_.queueInput("2005003-2005001");
    ASSERT_TRUE(coll_->StartMultiIssueCollection());
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(boxMoves_, QList<int32_t>{0});
    const int steps = runLoop();
    EXPECT_FALSE(coll_->Running());
    EXPECT_LT(steps, 400);
    EXPECT_FALSE(timer3_);

    // One job per issue, each made once the box had moved to it.
    const QList<QByteArray> requests = server_.requests();
    ASSERT_EQ(requests.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(requests[i].contains(kBox[i].toLatin1().right(5)) ||
                    requests[i].contains(kBox[i].toLatin1()))
            << requests[i].left(120).toStdString();
    // The issue without media kept its job: the next issue's job was appended to it.
    EXPECT_EQ(jobsBefore_, (QList<int32_t>{0, 0, 1}));
    EXPECT_EQ(saved_, (QStringList{dir_.path() + "/toto-2005001/", dir_.path() + "/toto-2005003/"}));
    EXPECT_TRUE(QFile::exists(dir_.path() + "/toto-2005001/media.txt"));
    EXPECT_FALSE(QDir(dir_.path() + "/toto-2005002").exists());
    EXPECT_TRUE(QFile::exists(dir_.path() + "/toto-2005003/media.txt"));
    EXPECT_EQ(queue_->Count(), 0);  // deleted after the last save
    EXPECT_EQ(media_, 0);
    EXPECT_EQ(mediaPanel_, QStringList{QStringLiteral("媒体：0条，0注")});
    EXPECT_EQ(boxMoves_, (QList<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(box_, 4);
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("多期批量采集完毕。采集期数：3"));
}

TEST_F(MultiIssueLoopTest, PausesWaitForTheClockNotForEachOther) {
    selected_ = {boardTask_};
    dialogs_.queueInput("2005005");  // the current issue alone
    ASSERT_TRUE(coll_->StartMultiIssueCollection());
    ASSERT_TRUE(LocalHttpServer::waitFor([&] {
        coll_->Timer3_Timer();
        queue_->Timer1_Timer();
        return web::RunningJobs == 0 && media_ == 1;
    }));
    // The sockets have been free for less than two seconds: the loop waits.
    coll_->Timer3_Timer();
    EXPECT_TRUE(saved_.isEmpty());
    now_ += 2000;
    coll_->Timer3_Timer();  // quiet long enough: the first pause begins
    coll_->Timer3_Timer();  // same instant: still pausing
    EXPECT_TRUE(saved_.isEmpty());
    now_ += 500;
    coll_->Timer3_Timer();  // saved, second pause
    EXPECT_EQ(saved_.size(), 1);
    EXPECT_TRUE(coll_->Running());
    coll_->Timer3_Timer();
    EXPECT_TRUE(coll_->Running());
    now_ += 500;
    coll_->Timer3_Timer();
    EXPECT_FALSE(coll_->Running());
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("多期批量采集完毕。采集期数：1"));
}

TEST_F(MultiIssueLoopTest, ATickInsideAStepIsDropped) {
    selected_ = {boardTask_};
    dialogs_.queueInput("2005004");  // the issue before the current one and the current one
    ASSERT_TRUE(coll_->StartMultiIssueCollection());
    // The timer keeps firing while the classified save asks for a folder (or while a job
    // creation waits): those ticks must neither save again nor create the jobs again.
    auto tickTwice = [this] {
        now_ += 2 * MultiIssueCollection::kStepMs;
        coll_->Timer3_Timer();
        now_ += 2 * MultiIssueCollection::kStepMs;
        coll_->Timer3_Timer();
    };
    duringCreate_ = tickTwice;
    duringSave_ = tickTwice;
    runLoop();
    EXPECT_FALSE(coll_->Running());
    EXPECT_EQ(jobsBefore_.size(), 2);
    EXPECT_EQ(server_.requests().size(), 2);
    EXPECT_EQ(saved_, (QStringList{dir_.path() + "/toto-2005004/", dir_.path() + "/toto-2005005/"}));
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("多期批量采集完毕。采集期数：2"));
    EXPECT_EQ(box_, 4);
}

TEST_F(MultiIssueLoopTest, AJobFailingAtOnceDoesNotHoldTheLoop) {
    model::TaskDefs[size_t(boardTask_)].Url.clear();  // every job fails as it starts
    selected_ = {boardTask_};
    dialogs_.queueInput("2005001,2005002");
    ASSERT_TRUE(coll_->StartMultiIssueCollection());
    const int steps = runLoop(100);
    EXPECT_FALSE(coll_->Running());
    EXPECT_LT(steps, 100);
    EXPECT_EQ(queue_->Count(), 2);  // no media: the failed jobs stay
    EXPECT_TRUE(saved_.isEmpty());
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("多期批量采集完毕。采集期数：2"));
    EXPECT_EQ(box_, 4);
}

// The save of an issue's media does not complete (a write fails, or Esc stops it): the loop
// ends there, and the media it could not save stay in the working set under their issue with
// the jobs that brought them, instead of being cleared by the next issue.
TEST_F(MultiIssueLoopTest, ASaveThatDoesNotCompleteEndsTheLoopKeepingTheMedia) {
    const QString why = QStringLiteral("分类保存媒体失败。无法写入文件 x.txt：磁盘已满");
    saveFailure_ = why;
    selected_ = {boardTask_};
    dialogs_.queueInput("2005001,2005003");
    ASSERT_TRUE(coll_->StartMultiIssueCollection());
    const int steps = runLoop(100);
    EXPECT_LT(steps, 100);
    EXPECT_FALSE(coll_->Running());
    EXPECT_FALSE(timer3_);
    EXPECT_EQ(saved_, QStringList{dir_.path() + "/toto-2005001/"});
    EXPECT_EQ(media_, 1);  // not cleared
    EXPECT_EQ(clears_, 0);
    EXPECT_EQ(box_, 0);  // still on the issue whose media the set holds
    EXPECT_EQ(boxMoves_, QList<int32_t>{0});
    EXPECT_EQ(server_.requests().size(), 1);  // the next issue was not collected
    EXPECT_EQ(queue_->Count(), 1);
    ASSERT_FALSE(mainPanel_.isEmpty());
    EXPECT_TRUE(mainPanel_.last().startsWith(why)) << mainPanel_.last().toStdString();
    EXPECT_TRUE(mainPanel_.last().contains(QStringLiteral("多期批量采集被终止")))
        << mainPanel_.last().toStdString();
    EXPECT_TRUE(mediaPanel_.isEmpty());
    // A later tick does nothing.
    now_ += 5000;
    coll_->Timer3_Timer();
    EXPECT_EQ(media_, 1);
    EXPECT_EQ(saved_.size(), 1);
}

TEST_F(MultiIssueLoopTest, StopLeavesQueuedJobsAndAnswersTheSavedPosition) {
    server_.enqueue(ScriptedAnswer::NoAnswer());
    selected_ = {boardTask_};
    box_ = 3;
    dialogs_.queueInput("2005001");
    ASSERT_TRUE(coll_->StartMultiIssueCollection());
    for (int i = 0; i < 5; ++i) runLoop(1), coll_->Timer3_Timer();
    ASSERT_GE(queue_->Count(), 1);
    const int32_t jobs = queue_->Count();
    EXPECT_EQ(coll_->Stop(), 3);
    EXPECT_FALSE(timer3_);
    EXPECT_FALSE(coll_->Running());
    now_ += 10000;
    coll_->Timer3_Timer();
    EXPECT_EQ(queue_->Count(), jobs);
    EXPECT_TRUE(saved_.isEmpty());
}

// Another run holds the current issue from the first save on: the loop does not collect or
// save that issue again while it waits, says who holds it, and collects the rest once the
// hold ends, each issue once.
TEST_F(MultiIssueLoopTest, AnIssueHeldByAnotherRunIsWaitedForNeverCollectedTwice) {
    // The hold starts at the save of the first issue (the move on waits) or of the last one
    // (the end, which clears the set and puts the user's issue back, waits).
    for (const int heldFrom : {1, 3}) {
        SCOPED_TRACE(heldFrom);
        coll_->Stop();
        saved_.clear();
        boxMoves_.clear();
        mainPanel_.clear();
        box_ = 4;
        media_ = 0;
        const int requestsBefore = int(server_.requests().size());
        selected_ = {boardTask_};
        dialogs_.queueInput("2005001-2005003");
        ASSERT_TRUE(coll_->StartMultiIssueCollection());
        std::unique_ptr<kit::Hold> other;
        std::function<void()> takeHold = [&] {
            if (saved_.size() < heldFrom) {
                duringSave_ = takeHold;
                return;
            }
            other = testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue},
                                                   QStringLiteral("批量统计"));
        };
        duringSave_ = takeHold;
        runLoop(80 * heldFrom);
        ASSERT_TRUE(other && other->held());
        const QString dir = dir_.path() + "/toto-";
        QStringList expected;
        for (int i = 1; i <= heldFrom; ++i) expected << dir + "200500" + QString::number(i) + "/";
        EXPECT_EQ(saved_, expected);
        EXPECT_EQ(int(server_.requests().size()) - requestsBefore, heldFrom);
        EXPECT_EQ(box_, heldFrom - 1);
        EXPECT_TRUE(coll_->Running());
        const QString refusal = kit::Refusal(kit::Shared::CurrentIssue);
        ASSERT_TRUE(refusal.startsWith(QStringLiteral("「批量统计」")));
        EXPECT_TRUE(mainPanel_.contains(refusal)) << mainPanel_.join('\n').toStdString();

        other.reset();
        runLoop();
        EXPECT_FALSE(coll_->Running());
        EXPECT_EQ(saved_, (QStringList{dir + "2005001/", dir + "2005002/", dir + "2005003/"}));
        EXPECT_EQ(int(server_.requests().size()) - requestsBefore, 3);
        EXPECT_EQ(boxMoves_, (QList<int32_t>{0, 1, 2, 4}));
        EXPECT_EQ(media_, 0);
        EXPECT_EQ(mainPanel_.last(), QStringLiteral("多期批量采集完毕。采集期数：3"));
    }
}

// ---- the batch fixture command ----

class MatchBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTasks_ = model::TaskDefs;
        model::TaskDefs = model::BuiltInTaskDefs();
        web::QueueOptions o;
        o.OptSimulTask = 0;  // nothing starts: the jobs stay queued
        web::DownloadHooks h;
        h.SetMainPanel = [this](const QString& t) { mainPanel_ << t; };
        h.ShowJobList = [this] { ++shown_; };
        h.SetTimerEnabled = [this](bool on) { timer1_ = on; };
        queue_ = std::make_unique<DownloadQueue>(o, std::move(h));
    }
    void TearDown() override {
        queue_.reset();
        model::TaskDefs = savedTasks_;
    }
    ui::ScriptedDialogService dialogs_;
    std::unique_ptr<DownloadQueue> queue_;
    web::FixtureBatchCount batch_;
    QStringList mainPanel_;
    int shown_ = 0;
    bool timer1_ = false;

private:
    std::vector<model::TaskDef> savedTasks_;
};

TEST_F(MatchBatchTest, TenIssuesWithAnyMark) {
    const int32_t t = model::TaskIndexByCode(105);
    ASSERT_GE(t, 0);
    for (const QString& answer : {QStringLiteral("2009061,2009070"), QStringLiteral("2009061-2009070"),
                                  QStringLiteral("2009061，2009070")}) {
        queue_->DeleteAllJobs();
        mainPanel_.clear();
        batch_ = {4, 4};
        dialogs_.queueInput(answer);
        EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 10) << answer.toStdString();
        ASSERT_EQ(queue_->Count(), 10);
        EXPECT_EQ(batch_.MatchExpected, 10);
        EXPECT_EQ(batch_.MatchDone, 0);
        for (int32_t k = 1; k <= 10; ++k) {
            const web::cJob* job = queue_->Item(k);
            const int32_t issue = 2009060 + k;
            EXPECT_EQ(job->Code(), 131);
            EXPECT_EQ(job->Qihao(), issue);
            EXPECT_EQ(job->Title(), QString::number(issue) + QStringLiteral("期对阵"));
            EXPECT_EQ(job->MediaClass(), QStringLiteral("平均赔率"));
            EXPECT_EQ(job->Method(), 1);
            QString url = model::TaskDefs[size_t(t)].Url;
            url.replace("<isu>", QString("%1").arg(issue - 2000000, 5, 10, QChar('0')));
            EXPECT_EQ(job->Url(), url);
            EXPECT_TRUE(job->Url().contains(QString::number(issue - 2000000).rightJustified(5, '0')));
        }
    }
    EXPECT_EQ(dialogs_.inputRequests[0].prompt, QStringLiteral("请输入期次范围："));
    EXPECT_EQ(dialogs_.inputRequests[0].title, QStringLiteral("期次范围输入"));
    EXPECT_TRUE(timer1_);
    EXPECT_EQ(shown_, 3);
    EXPECT_TRUE(mainPanel_.isEmpty());
}

TEST_F(MatchBatchTest, ReversedOutOfRangeAndEmptyAnswers) {
    dialogs_.queueInput("2009070,2009061");
    EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 0);
    EXPECT_EQ(queue_->Count(), 0);
    EXPECT_EQ(shown_, 1);  // the job list is still shown
    EXPECT_TRUE(mainPanel_.isEmpty());

    for (const QString& answer :
         {QStringLiteral("2004027"), QStringLiteral("2004027,2004030"), QStringLiteral("2009061-10000000")}) {
        mainPanel_.clear();
        dialogs_.queueInput(answer);
        EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 0);
        EXPECT_EQ(mainPanel_, QStringList{QStringLiteral("期次范围输入错误。")}) << answer.toStdString();
    }
    mainPanel_.clear();
    for (const QString& answer : {QString(), QStringLiteral("abc"), QStringLiteral("1,2,3")}) {
        dialogs_.queueInput(answer);
        EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 0);
    }
    dialogs_.queueInput(QString(), false);  // cancelled
    EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 0);
    EXPECT_TRUE(mainPanel_.isEmpty());
    EXPECT_EQ(queue_->Count(), 0);
    EXPECT_EQ(shown_, 1);

    dialogs_.queueInput("2004028");  // the first issue allowed, alone
    EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 1);
    EXPECT_EQ(queue_->Item(1)->Url().contains("04028"), true);
}

TEST_F(MatchBatchTest, NoAverageOddsTaskQueuesNothingAndSaysSo) {
    std::erase_if(model::TaskDefs, [](const model::TaskDef& d) { return d.Code == 105; });
    batch_ = {3, 2};
    dialogs_.queueInput("2009061,2009070");
    EXPECT_EQ(web::CreateMatchListJobs(*queue_, batch_), 0);
    EXPECT_EQ(queue_->Count(), 0);
    ASSERT_EQ(mainPanel_.size(), 1);
    EXPECT_TRUE(mainPanel_[0].contains(QStringLiteral("平均赔率")));
    EXPECT_EQ(batch_.MatchExpected, 3);  // a running batch keeps its counters
    EXPECT_EQ(batch_.MatchDone, 2);
}

}  // namespace test_multi_issue_collection
