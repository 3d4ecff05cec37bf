/*
 * Drives a DownloadQueue through its public calls and scheduler steps and checks the jobs, the
 * slots and the texts sent to the window. The fixture builds the queue with recording hooks, a
 * clock that moves when a test moves it, and connections redirected to a local server. A test
 * creates jobs, calls Timer1_Timer directly or through stepUntil, and lets the event loop move the
 * sockets. It then compares job states with web::JobSlots and web::RunningJobs. Those two, the
 * task table, the clock and the resolver are globals, so each test has to leave them as it found
 * them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <algorithm>

#include "model/GlobalTables.h"
#include "platform/net/SocketSlot.h"
#include "support/LocalHttpServer.h"
#include "web/DownloadQueue.h"
#include "web/JobSockets.h"
#include "web/cJob.h"

namespace test_download_queue {

using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;
using web::cJob;
using web::DownloadQueue;

// Addresses show this issue as 2005001, 05001 or 5001, depending on the task.
constexpr int32_t kIssue = 2005001;

// The built-in task table, a hand-set clock, every site sent to a local server, no proxy,
// and hooks that record what the queue tells the window.
class DownloadQueueTest : public ::testing::Test {
protected:
    // Everything global that a test may change is saved here before it is replaced. The proxy
    // variable is removed so that the settings of the machine running the tests have no influence.
    void SetUp() override {
        savedTasks_ = model::TaskDefs;
        model::TaskDefs = model::BuiltInTaskDefs();
        savedProxy_ = qgetenv("http_proxy");
        qunsetenv("http_proxy");
        ASSERT_TRUE(server_.isListening());
        // The lambda holds this fixture's address, so TearDown must put the old source back before
        // the fixture is gone. Time stands still between the explicit changes to now_.
        oldTick_ = web::SetJobTickSource([this] { return now_; });
        const quint16 port = server_.port();
        // Host and port of the request are ignored, so jobs keep their real-looking addresses
        // while the connection goes to the local server.
        oldResolver_ = web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
            return web::Endpoint{QStringLiteral("127.0.0.1"), port};
        });
        web::RunningJobs = 0;
    }
    void TearDown() override {
        // The queue goes first, while the test's resolver, clock and task table are still in place
        // for whatever its destruction touches.
        queue_.reset();
        web::SetEndpointResolver(std::move(oldResolver_));
        web::SetJobTickSource(std::move(oldTick_));
        model::TaskDefs = savedTasks_;
        web::RunningJobs = 0;
        // A null value means the variable was not set before, so it is removed again rather than
        // set to an empty text.
        if (savedProxy_.isNull())
            qunsetenv("http_proxy");
        else
            qputenv("http_proxy", savedProxy_);
    }

    // Builds the queue and keeps it in queue_, so the returned reference is valid until queue_ is
    // reset or replaced. The default of 99 retries keeps the retry limit out of tests that are not
    // about it.
    DownloadQueue& makeQueue(int32_t slotCount, int32_t retries = 99) {
        web::QueueOptions o;
        o.OptSimulTask = slotCount;
        o.OptRetryTimes = retries;
        o.OptUseIeProxy = false;
        web::DownloadHooks h;
        h.CurrentIssue = [] { return kIssue; };
        // The blanks at both ends are there to be trimmed; PendingResultText is compared without
        // them.
        h.ResultText = [] { return QStringLiteral("  3-1-0-3-1-0-3-1-0-3-1-0-3-1 "); };
        h.IssuePrizes = [] { return std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 17}; };
        // The four channel hooks send nothing. They record a prefix and the address, so a test can
        // check which channel was asked for what, and in which order.
        h.StartHttp500 = [this](const QString& u, int32_t) { channels_ << QStringLiteral("500 ") + u; };
        h.StartHttp14 = [this](const QString& u, int32_t) { channels_ << QStringLiteral("14 ") + u; };
        h.StartHttpVote = [this](const QString& u, int32_t) { channels_ << QStringLiteral("vote ") + u; };
        h.StartHttpOdds = [this](const QString& u, int32_t) { channels_ << QStringLiteral("odds ") + u; };
        h.SetMainPanel = [this](const QString& t) { mainPanel_ << t; };
        h.SetTaskPanel = [this](const QString& t) { taskPanel_ << t; };
        h.ShowJobList = [this] { ++shown_; };
        // Row numbers count from 1, like the positions Item() takes.
        h.RowSelected = [this](int32_t k) { return selected_.contains(k); };
        h.RowRemoved = [this](int32_t k) { removed_ << k; };
        queue_ = std::make_unique<DownloadQueue>(o, std::move(h));
        return *queue_;
    }

    // Steps the scheduler while the event loop runs until cond() holds (wall time-out).
    bool stepUntil(const std::function<bool()>& cond, int timeoutMs = 8000) {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            // The time-out uses a real timer because now_ does not move while waiting.
            if (t.elapsed() > timeoutMs) return false;
            // Sockets make progress while events are processed, so each pass gives them up to
            // about 5 ms and then takes one scheduler step. Without the event loop a job's status
            // would not follow its connection.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            queue_->Timer1_Timer();
        }
        return true;
    }

    // The states as numbers in queue order; in the expected lists "0" is a queued job and "5" a
    // stopped one.
    QStringList statuses() const {
        QStringList s;
        for (const auto& job : queue_->JobQueue) s << QString::number(job->Status());
        return s;
    }

    // Content-Length has to match the body exactly, since it tells the receiver where the page
    // ends.
    static QByteArray page(const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    LocalHttpServer server_;
    std::unique_ptr<DownloadQueue> queue_;
    int64_t now_ = 1000;
    QStringList channels_, mainPanel_, taskPanel_;
    QList<int32_t> removed_;
    QSet<int32_t> selected_;
    int shown_ = 0;

private:
    std::vector<model::TaskDef> savedTasks_;
    QByteArray savedProxy_;
    web::TickSource oldTick_;
    web::EndpointResolver oldResolver_;
};

TEST_F(DownloadQueueTest, StoppedJobsShowStopAndFetchNothingUntilStarted) {
    DownloadQueue& q = makeQueue(3);
    // An answer is ready, so the absence of a connection below shows that none was tried, not that
    // the server had nothing to give.
    server_.enqueue(ScriptedAnswer::Plain("x"));
    // Position 0 alone makes two jobs, its own and the one for the URL configuration, hence 2.
    EXPECT_EQ(q.CreateJobs({0, 99, -1}, false), 2);  // positions outside the table are skipped
    ASSERT_EQ(q.Count(), 2);
    for (const auto& job : q.JobQueue) {
        EXPECT_EQ(job->Status(), web::kJobStopped);
        EXPECT_EQ(job->Row()->Text, QStringLiteral("停止"));
        EXPECT_EQ(job->Row()->Icon, web::kJobIconStopped);
        EXPECT_EQ(job->Qihao(), kIssue);
    }
    // Six steps are enough to go round the three slots twice.
    for (int i = 0; i < 6; ++i) q.Timer1_Timer();
    // No slot opened a socket, and no connection comes in.
    for (int32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(web::MediaSock(slot)->State(), 0) << slot;
    // Here the wait is expected to run out: 150 ms of event loop pass without a connection.
    EXPECT_FALSE(LocalHttpServer::waitFor([&] { return server_.connectionCount() > 0; }, 150));
    EXPECT_EQ(web::RunningJobs, 0);
    EXPECT_TRUE(q.TimerEnabled());
    EXPECT_EQ(taskPanel_.last(), QStringLiteral("任务：2个"));

    // An empty selection creates nothing and does not write the task panel again.
    EXPECT_EQ(q.CreateJobs({}, true), 0);
    EXPECT_EQ(taskPanel_.size(), 1);
}

TEST_F(DownloadQueueTest, JobsOfEachTaskKind) {
    DownloadQueue& q = makeQueue(2);
    // Code 400: pages 1 and 2, pending results and prizes, results and match channels.
    EXPECT_EQ(q.CreateJobs({8}, false), 2);
    ASSERT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Item(1)->Url(), QStringLiteral("http://kaijiang.zucai500.example/shtml/sfc/05001.shtml"));
    EXPECT_EQ(q.Item(1)->PageIndex(), 1);
    EXPECT_EQ(q.Item(2)->Title(), QStringLiteral("足彩开奖结果"));
    EXPECT_EQ(q.Item(2)->PageIndex(), 2);
    EXPECT_EQ(q.Item(2)->Code(), 400);
    EXPECT_EQ(q.Item(2)->Row()->Cells[web::kJobCellPage], QStringLiteral("2"));
    EXPECT_EQ(q.PendingResultText, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    // The hook gives 10 to 17 in order; the last of the eight moves to second place and the others
    // shift back by one.
    EXPECT_EQ(q.PendingPrizes, (std::vector<int32_t>{10, 17, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(channels_,
              (QStringList{QStringLiteral("500 https://kaijiang.zucai500.example/shtml/sfc/5001.shtml"),
                           QStringLiteral("14 https://www.okooo.example/zucai/5001/")}));

    // Code 601: pages 1 to 20 in order.
    channels_.clear();
    EXPECT_EQ(q.CreateJobs({10}, false), 20);
    ASSERT_EQ(q.Count(), 22);
    // Items 1 and 2 are left from the first call, so page p sits at position 2 + p.
    for (int32_t page = 1; page <= 20; ++page) {
        const cJob* job = q.Item(2 + page);
        EXPECT_EQ(job->PageIndex(), page);
        EXPECT_TRUE(
            job->RealUrl().contains(QStringLiteral("expect=05001&lottype=1&sorttype=0&page=%1&").arg(page)))
            << job->Url().toStdString();
    }
    EXPECT_TRUE(channels_.isEmpty());

    // Code 100: its own job and the URL-configuration job; 105 and 201: channels only.
    EXPECT_EQ(q.CreateJobs({0, 1, 3}, false), 4);
    ASSERT_EQ(q.Count(), 26);
    EXPECT_EQ(q.Item(23)->Url(), QStringLiteral("http://data.quarnelby.example/toto14/2005001.txt"));
    EXPECT_EQ(q.Item(24)->Code(), 120);
    EXPECT_EQ(q.Item(24)->Title(), QStringLiteral("网址配置信息"));
    EXPECT_EQ(q.Item(24)->Url(), model::TaskFileUrl);
    // The vote request comes before the odds request although position 1, the odds task, stands
    // before position 3 in the list. The order in which channels start is not the order of the
    // positions.
    EXPECT_EQ(
        channels_,
        (QStringList{
            QStringLiteral("vote https://www.okooo.example/ajax/?method=data.statistic.popularity"
                           "&format=json&LotteryNo=5001&LotteryType=ToTo&Type=percent&Sort=2"),
            QStringLiteral("odds https://www.zucai500.example/static/public/sfc/daigou/xml/05001.xml")}));
    EXPECT_EQ(taskPanel_.last(), QStringLiteral("任务：26个"));

    // The vote and draw-information channels go to the host the ini file set in place of the
    // built-in one.
    channels_.clear();
    // TearDown does not restore this global, so it is put back right after the call, before any
    // check runs.
    model::VotePortalHost = QStringLiteral("votes.mirror.example");
    q.CreateJobs({8, 3}, false);
    model::VotePortalHost = model::kBuiltInVotePortalHost;
    EXPECT_TRUE(channels_.contains(QStringLiteral("14 https://votes.mirror.example/zucai/5001/")))
        << channels_.join("|").toStdString();
    EXPECT_TRUE(channels_.filter(QStringLiteral("vote https://votes.mirror.example/ajax/")).size() == 1);

    // The odds channel takes the job's own address: an address the job refuses (a host without
    // a dot) leaves the job without one, and no odds request is sent.
    channels_.clear();
    // The changed table entry needs no cleaning up here, because TearDown restores the whole
    // table.
    model::TaskDefs[1].Url = QStringLiteral("http://oddshost/static/<isu>.xml");
    EXPECT_EQ(q.CreateJobs({1}, false), 1);
    EXPECT_TRUE(q.Item(q.Count())->Url().isEmpty());
    EXPECT_TRUE(channels_.isEmpty()) << channels_.join("|").toStdString();
}

TEST_F(DownloadQueueTest, PastedLinksBecomeMediaJobs) {
    DownloadQueue& q = makeQueue(2);
    // An empty list leaves everything untouched: no job, no list shown and the timer still off.
    EXPECT_EQ(q.CreateLinkJobs({}, false), 0);
    EXPECT_EQ(shown_, 0);
    EXPECT_FALSE(q.TimerEnabled());
    EXPECT_EQ(
        q.CreateLinkJobs({QStringLiteral("http://a.example/1"), QStringLiteral("http://b.example/2")}, false),
        2);
    ASSERT_EQ(q.Count(), 2);
    for (int32_t j = 1; j <= 2; ++j) {
        EXPECT_EQ(q.Item(j)->Code(), 1000);
        EXPECT_EQ(q.Item(j)->Title(), QStringLiteral("指定链接中的媒体"));
        EXPECT_EQ(q.Item(j)->Method(), 1);
        // The page index carries the position of the link in the pasted list, counted from 1.
        EXPECT_EQ(q.Item(j)->PageIndex(), j);
        EXPECT_EQ(q.Item(j)->Row()->Cells[web::kJobCellTask], QStringLiteral("指定链接中的媒体"));
    }
    EXPECT_EQ(q.Item(2)->Url(), QStringLiteral("http://b.example/2"));
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(q.TimerEnabled());
    EXPECT_EQ(taskPanel_.last(), QStringLiteral("任务：2个"));
}

TEST_F(DownloadQueueTest, DispatchServesTheQueueInTurnAndForgetsTheCursorWhenIdle) {
    DownloadQueue& q = makeQueue(2);
    q.CreateLinkJobs({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"),
                      QStringLiteral("http://c.example/")},
                     false);
    // The cursor names the last position served, so the search starts at 3 and then wraps round to
    // 1.
    q.QueueCursor = 2;
    for (auto& job : q.JobQueue) job->setStatus(web::kJobQueued);
    EXPECT_EQ(q.DispatchNextJob(), 3);
    EXPECT_EQ(q.DispatchNextJob(), 1);  // after the last one, round to the first
    for (auto& job : q.JobQueue) job->setStatus(web::kJobFinished);
    // With nothing queued the result is -1 and the cursor returns to 0, so that the next search
    // begins at the first job again.
    EXPECT_EQ(q.DispatchNextJob(), -1);
    EXPECT_EQ(q.QueueCursor, 0);
}

TEST_F(DownloadQueueTest, FreeSlotsAreSearchedFromAfterTheLastOneGiven) {
    DownloadQueue& q = makeQueue(3);
    EXPECT_EQ(q.NextFreeSock(), 0);
    EXPECT_EQ(q.NextFreeSock(), 1);
    // A slot counts as busy as soon as its entry is not null, so a bare job object is enough to
    // block it.
    cJob holder;
    web::JobSlots[2] = &holder;
    EXPECT_EQ(q.NextFreeSock(), 0);  // 2 is busy: round to 0
    // The cursor holds the slot after the one just given: slot 0 was handed out, so it is 1.
    EXPECT_EQ(q.SlotCursor, 1);
    web::JobSlots[0] = web::JobSlots[1] = &holder;
    EXPECT_EQ(q.NextFreeSock(), -1);
    EXPECT_EQ(q.SlotCursor, 1);  // unchanged when every slot is busy
    // The holder dies at the end of this body, before TearDown destroys the queue. Slots still
    // pointing to it would be left dangling.
    web::JobSlots.assign(3, nullptr);
}

// There are as many slots as jobs, so it is the time limit for this site and not a lack of slots
// that holds the fourth job back.
TEST_F(DownloadQueueTest, TheFourthBetbrainJobWaitsMoreThanFiveAndAHalfSeconds) {
    DownloadQueue& q = makeQueue(4);
    // Unanswered requests keep the first jobs on their slots for the whole test.
    for (int i = 0; i < 4; ++i) server_.enqueue(ScriptedAnswer::NoAnswer());
    std::vector<QString> links;
    for (int i = 1; i <= 4; ++i)
        links.push_back(QStringLiteral("http://www.betbrain.example/odds/%1").arg(i));
    q.CreateLinkJobs(links, false);
    q.StartJobs(true);
    // Counts the jobs that have left the queued state, whatever state they went on to.
    auto started = [&] {
        int n = 0;
        for (auto& job : q.JobQueue) n += job->Status() != web::kJobQueued;
        return n;
    };
    for (int step = 1; step <= 3; ++step) {
        // StartJobs has queued the jobs without starting one; each step then starts a single job.
        q.Timer1_Timer();
        EXPECT_EQ(started(), step);
    }
    q.Timer1_Timer();
    // The clock has not moved since the first three started. At 5499 ms the fourth still waits,
    // and at 5500 ms the next step starts it.
    now_ += 5499;
    q.Timer1_Timer();
    EXPECT_EQ(started(), 3);
    now_ += 1;
    q.Timer1_Timer();
    EXPECT_EQ(started(), 4);
}

TEST_F(DownloadQueueTest, ASilentServerIsRetriedOnTheSlotThenTheJobFails) {
    DownloadQueue& q = makeQueue(1, 2);
    // With a limit of two retries there is one first attempt and two more, so three connections in
    // all.
    for (int i = 0; i < 3; ++i) server_.enqueue(ScriptedAnswer::NoAnswer());
    q.CreateLinkJobs({QStringLiteral("http://silent.example/")}, true);
    cJob* job = q.Item(1);
    for (int attempt = 0; attempt <= 2; ++attempt) {
        ASSERT_TRUE(LocalHttpServer::waitFor([&] { return job->Status() == web::kJobReceiving; }));
        EXPECT_EQ(job->RetryTimes(), attempt);
        EXPECT_EQ(web::JobSlots[0], job);
        // The jump takes the job past the time it may stay silent. The step after it restarts the
        // job on the same slot, or fails it once the retries are used up.
        now_ += 91000;
        q.Timer1_Timer();
    }
    EXPECT_EQ(job->Status(), web::kJobFailed);
    EXPECT_EQ(job->ErrNumber(), web::kJobErrRetries);
    EXPECT_EQ(job->Row()->Cells[web::kJobCellComments], QStringLiteral("超过重试次数，放弃下载。"));
    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(web::RunningJobs, 0);
    // The result is ignored because the wait just gives the server time to accept the last
    // connection. The exact count after it then shows that there was no fourth attempt.
    LocalHttpServer::waitFor([&] { return server_.connectionCount() >= 3; }, 2000);
    EXPECT_EQ(server_.connectionCount(), 3);
}

// The status walk looks at one slot per tick and goes round all of them: a broken or
// stalled job on a later slot is restarted, then failed when out of retries.
TEST_F(DownloadQueueTest, TheStatusWalkReachesEverySlot) {
    DownloadQueue& q = makeQueue(3, 1);
    server_.enqueue(ScriptedAnswer::NoAnswer());
    q.CreateLinkJobs({QStringLiteral("http://w.example/1"), QStringLiteral("http://w.example/2"),
                      QStringLiteral("http://w.example/3")},
                     true);
    // Creating jobs with the start flag hands them out at once, without a scheduler step.
    ASSERT_EQ(web::RunningJobs, 3);
    // A copy in slot order is needed because the slots change later, and a freed slot no longer
    // names its job.
    const std::vector<cJob*> held(web::JobSlots.begin(), web::JobSlots.end());
    ASSERT_EQ(held.size(), 3u);
    auto allReceiving = [&] {
        return std::all_of(held.begin(), held.end(),
                           [](cJob* j) { return j->Status() == web::kJobReceiving; });
    };
    ASSERT_TRUE(LocalHttpServer::waitFor(allReceiving));
    // Retry counts are compared with these starting values, so the checks show which job was
    // restarted and not merely that one was.
    std::vector<int32_t> tries;
    for (cJob* j : held) tries.push_back(j->RetryTimes());

    // A broken connection on slot 2 is seen within one round and restarted on that slot.
    held[2]->setStatus(web::kJobSockError);
    // One slot is looked at per step, so three steps make one full round in which each slot is
    // seen once.
    for (int tick = 0; tick < 3; ++tick) q.Timer1_Timer();
    EXPECT_EQ(held[2]->RetryTimes(), tries[2] + 1);
    EXPECT_EQ(held[0]->RetryTimes(), tries[0]);
    EXPECT_EQ(held[1]->RetryTimes(), tries[1]);
    EXPECT_EQ(web::JobSlots[2], held[2]);
    ASSERT_TRUE(LocalHttpServer::waitFor(allReceiving));

    // All three stall; one round restarts slots 0 and 1, and the job on slot 2, out of
    // retries, fails and gives its slot back.
    now_ += 91000;
    // The limit is one retry. The job on slot 2 used its retry after the broken connection, while
    // the other two still have theirs.
    for (int tick = 0; tick < 3; ++tick) q.Timer1_Timer();
    EXPECT_EQ(held[0]->RetryTimes(), tries[0] + 1);
    EXPECT_EQ(held[1]->RetryTimes(), tries[1] + 1);
    EXPECT_EQ(held[2]->Status(), web::kJobFailed);
    EXPECT_EQ(held[2]->ErrNumber(), web::kJobErrRetries);
    EXPECT_EQ(web::JobSlots, (std::vector<cJob*>{held[0], held[1], nullptr}));
}

TEST_F(DownloadQueueTest, AJobThatCannotStartFailsAtOnceAndFreesItsSlot) {
    DownloadQueue& q = makeQueue(1);
    server_.enqueue(ScriptedAnswer::Plain("ok"));
    // The first address is refused before any connection is made, so the job fails without using
    // retries and the slot is free for the second within the same call.
    q.CreateLinkJobs({QStringLiteral("nohost"), QStringLiteral("http://good.example/")}, true);
    EXPECT_EQ(q.Item(1)->Status(), web::kJobFailed);
    EXPECT_EQ(q.Item(1)->Row()->Text, QStringLiteral("失败"));
    EXPECT_EQ(q.Item(1)->Row()->Cells[web::kJobCellComments], QStringLiteral("无效的地址。"));
    // The one slot went to the next job.
    EXPECT_EQ(web::JobSlots[0], q.Item(2));
    ASSERT_TRUE(stepUntil([&] { return q.Item(2)->Status() == web::kJobFinished; }));
    EXPECT_EQ(q.Item(1)->Status(), web::kJobFailed);  // not handed out again
    // The queue has run out: the status line sums it up once, with the first failure.
    q.Timer1_Timer();
    q.Timer1_Timer();
    // The arguments are the finished count, the failed count and the text for the first failure,
    // made of the job's title and its comment.
    const QString summary =
        DownloadQueue::SummaryText(1, 1, q.Item(1)->Title() + QStringLiteral("：无效的地址。"));
    EXPECT_EQ(mainPanel_.count(summary), 1);
    ASSERT_FALSE(mainPanel_.isEmpty());
    EXPECT_EQ(mainPanel_.last(), summary);
    EXPECT_TRUE(summary.startsWith(QStringLiteral("下载任务已结束：完成1个，失败1个。首个失败：")));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("：无效的地址。")));
}

// Without a server to reach (the port refuses every connection) each job is retried, then
// gives up; when the last one has ended the status line says how many ended and failed, and
// what kept the first one from loading.
TEST_F(DownloadQueueTest, AQueueOfRefusedJobsEndsWithASummary) {
    QTcpServer gone;
    // Listening and closing again yields a port number that was free a moment ago, where
    // connections are now refused.
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    // The returned resolver is the fixture's own and can be dropped; TearDown still holds the one
    // from before the test.
    web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
        return web::Endpoint{QStringLiteral("127.0.0.1"), port};
    });
    DownloadQueue& q = makeQueue(2, 2);
    q.CreateLinkJobs({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"),
                      QStringLiteral("http://c.example/")},
                     true);
    const QString ended = QStringLiteral("下载任务已结束：");
    // The clock stays still here, so retries after a refused connection do not depend on time
    // passing.
    ASSERT_TRUE(stepUntil([&] { return !mainPanel_.isEmpty() && mainPanel_.last().startsWith(ended); }))
        << statuses().join(',').toStdString();
    for (int32_t i = 1; i <= 3; ++i) {
        const cJob* job = q.Item(i);
        EXPECT_EQ(job->Status(), web::kJobFailed) << i;
        EXPECT_EQ(job->RetryTimes(), 2) << i;
        EXPECT_EQ(job->Row()->Text, QStringLiteral("失败")) << i;
        EXPECT_EQ(job->Row()->Cells[web::kJobCellComments], QStringLiteral("超过重试次数，放弃下载。")) << i;
        EXPECT_FALSE(job->LastSockError().isEmpty()) << i;
    }
    const cJob* first = q.Item(1);
    // The job's comment says just that the retries ran out. The summary puts the socket error in
    // front of it, so the status line also names the cause.
    EXPECT_EQ(mainPanel_.last(),
              DownloadQueue::SummaryText(0, 3,
                                         first->Title() + QStringLiteral("：") + first->LastSockError() +
                                             QStringLiteral("，超过重试次数，放弃下载。")));
    EXPECT_TRUE(mainPanel_.last().startsWith(QStringLiteral("下载任务已结束：完成0个，失败3个。首个失败：")));
    // Said once: more scheduler steps on the ended queue add nothing.
    const qsizetype said = mainPanel_.size();
    for (int i = 0; i < 5; ++i) q.Timer1_Timer();
    EXPECT_EQ(mainPanel_.size(), said);
}

TEST_F(DownloadQueueTest, StartAndStopTouchOnlyTheirStates) {
    struct Case {
        int32_t status;
        bool restarted;
        bool stopped;
    };
    // Starting affects states 5, 7 and 8, and stopping affects 0, 1, 2, 4 and 7. State 7 reacts to
    // both and 6 to neither, so the status line must report 3 started and 5 stopped.
    const Case cases[] = {{0, false, true}, {1, false, true},  {2, false, true}, {4, false, true},
                          {5, true, false}, {6, false, false}, {7, true, true},  {8, true, false}};
    for (bool start : {true, false}) {
        SCOPED_TRACE(start ? "StartJobs" : "StopJobs");
        DownloadQueue& q = makeQueue(2);
        mainPanel_.clear();
        std::vector<QString> links;
        for (size_t i = 0; i < std::size(cases); ++i)
            links.push_back(QStringLiteral("http://s.example/%1").arg(i));
        q.CreateLinkJobs(links, false);
        for (size_t i = 0; i < std::size(cases); ++i) {
            cJob* job = q.Item(int32_t(i) + 1);
            job->setStatus(cases[i].status);
            job->setRetryTimes(5);
            // Marker texts: a job that should be left alone must still show them afterwards, which
            // proves that its row was not rewritten.
            job->Row()->Cells[web::kJobCellComments] = QStringLiteral("旧");
            job->Row()->Text = QStringLiteral("旧");
        }
        start ? q.StartJobs(true) : q.StopJobs(true);
        int expected = 0;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const cJob* job = q.Item(int32_t(i) + 1);
            const bool changed = start ? cases[i].restarted : cases[i].stopped;
            // Adding the flag counts the changed jobs, the number the status line has to give.
            expected += changed;
            SCOPED_TRACE(cases[i].status);
            if (!changed) {
                EXPECT_EQ(job->Status(), cases[i].status);
                EXPECT_EQ(job->Row()->Text, QStringLiteral("旧"));
            } else if (start) {
                EXPECT_EQ(job->Status(), web::kJobQueued);
                EXPECT_EQ(job->RetryTimes(), 0);
                EXPECT_EQ(job->Row()->Text, QStringLiteral("队列"));
                EXPECT_EQ(job->Row()->SecondImage, web::kJobImageQueued);
                EXPECT_TRUE(job->Row()->Cells[web::kJobCellComments].isEmpty());
            } else {
                EXPECT_EQ(job->Status(), web::kJobStopped);
                EXPECT_EQ(job->Row()->Text, QStringLiteral("停止"));
            }
        }
        EXPECT_EQ(mainPanel_, QStringList{(start ? QStringLiteral("启动任务：%1个。")
                                                 : QStringLiteral("停止任务：%1个。"))
                                              .arg(expected)});
        // Assigning in makeQueue builds the new queue before it destroys the old one. Resetting
        // here keeps two queues from being alive at once over the same global slots.
        queue_.reset();
    }
}

TEST_F(DownloadQueueTest, ABrokenJobStartedAgainGivesUpItsOldSlot) {
    DownloadQueue& q = makeQueue(2);
    server_.enqueue(ScriptedAnswer::NoAnswer());
    server_.enqueue(ScriptedAnswer::NoAnswer());
    q.CreateLinkJobs({QStringLiteral("http://broken.example/")}, true);
    cJob* job = q.Item(1);
    ASSERT_EQ(web::JobSlots[0], job);
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return job->Status() == web::kJobReceiving; }));
    // Set by hand, the state says broken while the slot still names the job. Starting it again
    // must empty that slot first, or the job would hold two slots once it is handed out again.
    job->setStatus(web::kJobSockError);
    q.StartJobs(true);
    EXPECT_EQ(job->Status(), web::kJobQueued);
    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(web::RunningJobs, 0);
    // Handed out again, it holds exactly one slot, and deleting it leaves no slot naming it.
    q.Timer1_Timer();
    EXPECT_EQ(std::count(web::JobSlots.begin(), web::JobSlots.end(), job), 1);
    EXPECT_EQ(web::RunningJobs, 1);
    selected_ = {1};
    EXPECT_EQ(q.DeleteSelectedJobs(), 1);
    // Both slots are counted as empty instead of searching for the job, whose pointer is no longer
    // valid after the deletion.
    EXPECT_EQ(std::count(web::JobSlots.begin(), web::JobSlots.end(), nullptr), 2);
    EXPECT_EQ(web::RunningJobs, 0);
}

TEST_F(DownloadQueueTest, OnlySelectedRowsAreStarted) {
    DownloadQueue& q = makeQueue(2);
    q.CreateLinkJobs({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/")}, false);
    selected_ = {2};
    mainPanel_.clear();
    q.StartJobs(false);
    // Just row 2 was selected, so the first job stays stopped.
    EXPECT_EQ(statuses(), (QStringList{"5", "0"}));
    EXPECT_EQ(mainPanel_, QStringList{QStringLiteral("启动任务：1个。")});
    selected_.clear();
    q.StopJobs(false);
    EXPECT_EQ(statuses(), (QStringList{"5", "0"}));
    EXPECT_EQ(mainPanel_.size(), 1);  // nothing counted, nothing said
}

TEST_F(DownloadQueueTest, DeletingRowsTwoAndFourOfFive) {
    DownloadQueue& q = makeQueue(2);
    std::vector<QString> links;
    for (int i = 1; i <= 5; ++i) links.push_back(QStringLiteral("http://d.example/%1").arg(i));
    q.CreateLinkJobs(links, false);
    EXPECT_EQ(q.DeleteSelectedJobs(), 0);  // nothing selected
    selected_ = {2, 4};
    EXPECT_EQ(q.DeleteSelectedJobs(), 2);
    // Rows are removed from the last to the first. Taking row 2 out first would move the old row 4
    // to position 3, and the wrong row would go.
    EXPECT_EQ(removed_, (QList<int32_t>{4, 2}));
    ASSERT_EQ(q.Count(), 3);
    // Page indexes keep the original link positions, so 1, 3 and 5 show which jobs survived.
    EXPECT_EQ(q.Item(1)->PageIndex(), 1);
    EXPECT_EQ(q.Item(2)->PageIndex(), 3);
    EXPECT_EQ(q.Item(3)->PageIndex(), 5);
    EXPECT_EQ(q.JobCount(), 3);
    EXPECT_EQ(taskPanel_.last(), QStringLiteral("任务：3个"));
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("删除任务：2个。"));
}

TEST_F(DownloadQueueTest, DeleteAllFreesEverySlot) {
    DownloadQueue& q = makeQueue(2);
    q.DeleteAllJobs();  // empty queue: the panels stay as they are
    EXPECT_TRUE(mainPanel_.isEmpty());
    EXPECT_TRUE(taskPanel_.isEmpty());

    // The silent answers keep two jobs on the slots while the third waits in the queue, so the
    // deletion meets both kinds.
    for (int i = 0; i < 2; ++i) server_.enqueue(ScriptedAnswer::NoAnswer());
    q.CreateLinkJobs({QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"),
                      QStringLiteral("http://c.example/")},
                     true);
    EXPECT_EQ(web::RunningJobs, 2);
    q.DeleteAllJobs();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(web::RunningJobs, 0);
    EXPECT_EQ(web::JobSlots, (std::vector<cJob*>{nullptr, nullptr}));
    EXPECT_EQ(web::MediaSock(0)->State(), 0);
    EXPECT_EQ(taskPanel_.last(), QStringLiteral("任务：0个"));
    EXPECT_EQ(mainPanel_.last(), QStringLiteral("全部任务已删除。"));
}

TEST_F(DownloadQueueTest, AQueuedJobIsFetchedToTheEndAndGivesItsSlotBack) {
    DownloadQueue& q = makeQueue(1);
    server_.enqueue(ScriptedAnswer::Plain("<html>ok</html>"));
    q.CreateLinkJobs({QStringLiteral("http://e.example/page")}, true);
    cJob* job = q.Item(1);
    ASSERT_TRUE(stepUntil([&] { return job->Status() == web::kJobFinished; }));
    EXPECT_EQ(job->Row()->Text, QStringLiteral("完成"));
    EXPECT_EQ(job->Row()->Icon, web::kJobIconFinished);
    EXPECT_EQ(job->Content(), QStringLiteral("<html>ok</html>"));
    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(web::RunningJobs, 0);
}

TEST_F(DownloadQueueTest, ASlowPageOnOneSlotDoesNotHoldBackTheOthers) {
    DownloadQueue& q = makeQueue(2);
    // The first page is held by the server until the other four are done.
    QByteArray slow = page(QByteArray(400, 's'));
    // The answer is bound to the path "/0", with the blank after it marking its end. The other
    // four requests can then arrive in any order and still get a plain page.
    server_.enqueueFor("GET /0 ", ScriptedAnswer::HeldUntilRelease(ScriptedAnswer::Drip(slow, 20, 5)));
    for (int i = 0; i < 4; ++i) server_.enqueue(ScriptedAnswer::Plain(QByteArray(300, 'f')));
    std::vector<QString> links;
    for (int i = 0; i < 5; ++i) links.push_back(QStringLiteral("http://p.example/%1").arg(i));
    q.CreateLinkJobs(links, true);
    auto othersDone = [&] {
        // One slot is held by the slow page, so these four jobs have to pass through the other
        // slot one after another.
        for (int32_t k = 2; k <= 5; ++k)
            if (q.Item(k)->Status() != web::kJobFinished) return false;
        return true;
    };
    ASSERT_TRUE(stepUntil(othersDone));
    EXPECT_EQ(q.Item(1)->Status(), web::kJobReceiving);
    // Five requests for five jobs show that the held page was not asked for a second time while it
    // waited.
    EXPECT_EQ(server_.requestCount(), 5);
    server_.releaseHeld();
    ASSERT_TRUE(stepUntil([&] { return q.Item(1)->Status() == web::kJobFinished; }));
    EXPECT_EQ(q.Item(1)->Content(), QString(400, u's'));
    // The pages use different letters and lengths, so bytes that ended up with the wrong job would
    // show here.
    for (int32_t k = 2; k <= 5; ++k) EXPECT_EQ(q.Item(k)->Content(), QString(300, u'f')) << k;
}

}  // namespace test_download_queue
