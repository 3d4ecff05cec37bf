/*
 * Drives cJob over loopback TCP against a scripted server and checks the request bytes, row cells,
 * states and counters that come out. A typical test queues an answer, builds a job with makeJob
 * and calls run(), which waits until the replacement page finisher records the slot or the job
 * reports a failure. Other tests skip the wait and feed setUrl, SaveData, Finish or StopIt
 * directly. The options, job slots, counters, clock, resolver, finisher and proxy variables are
 * shared by the whole process, so the fixture replaces them before each test and puts the replaced
 * hooks, options and variables back afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>
#include <QTcpServer>

#include "model/GlobalTables.h"
#include "platform/net/SocketSlot.h"
#include "platform/text/TextFile.h"
#include "support/LocalHttpServer.h"
#include "web/JobSockets.h"
#include "web/cJob.h"

namespace test_socket_job {

using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;
using web::cJob;
using web::JobRow;

// The agent GetIeAgent returns when the settings store holds none. A GET to an ordinary site sends
// it, while the data service request and the POST each carry their own agent line.
const QString kAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)");

// Sockets, options, a hand-set clock and a resolver that sends every site to the local
// server; all restored afterwards.
class SocketJob : public ::testing::Test {
protected:
    // Both spellings of the proxy variable are saved and then removed, so a proxy configured on
    // the machine cannot redirect the requests. TearDown takes a null saved value to mean that the
    // variable was unset.
    void SetUp() override {
        savedProxy_ = qgetenv("http_proxy");
        savedProxyUpper_ = qgetenv("HTTP_PROXY");
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        ASSERT_TRUE(server_.isListening());
        // This is a copy, so a test may change a field such as MaxPageBytes or UpdateHost and
        // TearDown still has the old values to assign back.
        savedOptions_ = web::JobOptions();
        web::JobOptions().OptSimulTask = 2;
        web::JobOptions().OptUseIeProxy = true;
        // Two sockets give the valid slots 0 and 1. Most tests use slot 0; the proxy test also
        // uses slot 1.
        web::CreateMediaSockets(2);
        web::RunningJobs = 0;
        web::LastJobEndTick = 0;
        // The source reads now_ at each call, so assigning now_ in a test moves the job's time at
        // once, without any real waiting.
        oldTick_ = web::SetJobTickSource([this] { return now_; });
        const quint16 port = server_.port();
        oldResolver_ = web::SetEndpointResolver(
            [port](const QString& host, const QString& proxyHost, int32_t proxyPort) {
                // Proxy and data service requests keep the production choice of endpoint. Tests
                // for them must aim the proxy variable or UpdateHost at the local server
                // themselves; other hosts are redirected below.
                if (!proxyHost.isEmpty() || host == model::DataServiceHost)
                    return web::DefaultEndpoint(host, proxyHost, proxyPort);
                return web::Endpoint{QStringLiteral("127.0.0.1"), port};
            });
        // Replaces the production finisher. The index is recorded first, which is what run()
        // watches, then the job is marked finished with no counts and no message, and its socket
        // is given back so that the next job can take the slot.
        oldFinisher_ = web::SetPageFinisher([this](int32_t index) {
            finished_ << index;
            if (cJob* job = web::JobSlots[size_t(index)]) {
                job->Finish(-1, -1, 0, QString());
                job->DetachSock();
            }
        });
    }
    // The clock and the finisher capture this fixture, so they have to be replaced before it is
    // destroyed; otherwise a later call would reach a dead object.
    void TearDown() override {
        web::SetPageFinisher(std::move(oldFinisher_));
        web::SetEndpointResolver(std::move(oldResolver_));
        web::SetJobTickSource(std::move(oldTick_));
        web::CreateMediaSockets(0);
        web::JobOptions() = savedOptions_;
        web::RunningJobs = 0;
        // A proxy set by a test must not stay for the tests that follow.
        if (savedProxy_.isNull())
            qunsetenv("http_proxy");
        else
            qputenv("http_proxy", savedProxy_);
        if (savedProxyUpper_.isNull())
            qunsetenv("HTTP_PROXY");
        else
            qputenv("HTTP_PROXY", savedProxyUpper_);
    }

    // A job on slot `slot` with a fresh row showing "队列".
    std::unique_ptr<cJob> makeJob(const QString& url, int32_t method = 1, int32_t slot = 0) {
        // Method 1 is a GET and 3 a POST. The caller owns the job through the returned pointer,
        // and the row is shared, so a test can read the cells through Row() after the download.
        auto job = std::make_unique<cJob>();
        auto row = std::make_shared<JobRow>();
        row->Text = QStringLiteral("队列");
        job->AttachItem(row);
        job->setMethod(method);
        job->setUrl(url);
        // The slot table holds a plain pointer without ownership. It must be filled before the
        // download ends, because the finisher finds the job by its slot index.
        web::JobSlots[size_t(slot)] = job.get();
        job->AttachSock(slot);
        return job;
    }
    // Runs the download until the page is finished or the job has failed.
    bool run(cJob& job) {
        // Taken before Download(), and compared by growth, so pages finished earlier in the same
        // test do not end the wait.
        const qsizetype before = finished_.size();
        job.Download();
        // A socket error or a failed job also ends the wait with true. The result therefore says
        // only that the job came to an end, and callers check Status() for how.
        return LocalHttpServer::waitFor([&] {
            return finished_.size() > before || job.Status() == web::kJobSockError ||
                   job.Status() == web::kJobFailed;
        });
    }

    LocalHttpServer server_;
    // The hand-set clock in milliseconds. It stands still unless a test assigns it.
    int64_t now_ = 1000;
    // Slot indexes in the order their pages finished. Jobs that end in an error add nothing, which
    // the failure tests rely on.
    QList<int32_t> finished_;

private:
    web::DownloadOptions savedOptions_;
    web::TickSource oldTick_;
    web::EndpointResolver oldResolver_;
    web::PageFinisher oldFinisher_;
    QByteArray savedProxy_, savedProxyUpper_;
};

// ---- the request bytes at the server ----------------------------------------------------------

TEST_F(SocketJob, GetToASiteSendsTheNineLinesCookieOnlyWhenSet) {
    // Default cookie and the Cookie line sent; a cookie holding a line break (it comes from
    // a downloaded task file) would add a header line and is not sent.
    const std::vector<std::pair<QString, QByteArray>> cookies = {
        {QString(), ""},
        {QStringLiteral("sid=7"), "Cookie: sid=7\r\n"},
        {QStringLiteral("sid=7\r\nX-Added: 1"), ""},
        {QStringLiteral("sid=7\nX-Added: 1"), ""},
        {QStringLiteral("sid=7\rX-Added: 1"), ""},
    };
    // Each case reuses slot 0, which works because the finisher has already detached the previous
    // job.
    for (const auto& [cookie, cookieLine] : cookies) {
        SCOPED_TRACE(cookie.toStdString());
        server_.enqueue(ScriptedAnswer::Plain("ok"));
        auto job = makeJob(QStringLiteral("http://www.site.example/c/d.asp?x=<idx>"));
        job->setDefaultCookie(cookie);
        ASSERT_TRUE(run(*job));
        // The placeholder becomes 1 in both the request line and the Referer. With a cookie there
        // are nine lines, with the Cookie line between Referer and User-Agent; without one the
        // other eight close up and no empty Cookie line is left.
        const QByteArray expected =
            "GET /c/d.asp?x=1 HTTP/1.1\r\nHost: www.site.example\r\nAccept: */*\r\n"
            "Referer: http://www.site.example/c/d.asp?x=1\r\n" +
            cookieLine + "User-Agent: " + kAgent.toLatin1() +
            "\r\nPragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
        EXPECT_EQ(server_.requests().last(), expected);
        EXPECT_EQ(job->Content(), QStringLiteral("ok"));
        EXPECT_EQ(job->Status(), web::kJobFinished);
    }
    // After five downloads the count is back at zero, so each finished job has given back its
    // share. SetUp cleared the end tick, so finding the clock's 1000 there shows that it was
    // written.
    EXPECT_EQ(web::RunningJobs, 0);
    EXPECT_EQ(web::LastJobEndTick, now_);
}

// The connection goes to UpdateHost and UpdatePort while the Host line still names the data
// service. This request has no Referer and uses its own short agent.
TEST_F(SocketJob, GetToTheDataServiceGoesToTheUpdateHostWithSevenLines) {
    web::JobOptions().UpdateHost = QStringLiteral("127.0.0.1");
    web::JobOptions().UpdatePort = server_.port();
    server_.enqueue(ScriptedAnswer::Plain("data"));
    auto job = makeJob(QStringLiteral("http://") + model::DataServiceHost + QStringLiteral("/a.asp?i=<idx>"));
    ASSERT_TRUE(run(*job));
    ASSERT_EQ(server_.connectionCount(), 1);
    EXPECT_EQ(server_.requests().at(0),
              "GET /a.asp?i=1 HTTP/1.1\r\nHost: " + model::DataServiceHost.toLatin1() +
                  "\r\nAccept: */*\r\nUser-Agent: Union\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n"
                  "Connection: close\r\n\r\n");
    EXPECT_EQ(job->Content(), QStringLiteral("data"));
}

// Content-Length must count encoded bytes, not characters. "name=" gives 5, the two Chinese
// characters 2 bytes each in GBK, and "&i=1" gives 4, so 13 in all; the string has 11 characters,
// and UTF-8 would take 15 bytes.
TEST_F(SocketJob, PostCountsTheBodyInGbkBytes) {
    server_.enqueue(ScriptedAnswer::Plain("posted"));
    auto job = makeJob(QStringLiteral("http://www.site.example/p.asp"), 3);
    job->setSubmit(QStringLiteral("name=足彩&i=1"));
    job->setDefaultCookie(QStringLiteral("a=b"));
    ASSERT_TRUE(run(*job));
    const QByteArray body = text::toGbk(QStringLiteral("name=足彩&i=1"));
    ASSERT_EQ(body.size(), 13);
    EXPECT_EQ(
        server_.requests().at(0),
        "POST /p.asp HTTP/1.1\r\n"
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
        "application/vnd.ms-powerpoint, application/msword, application/x-shockwave-flash, */*\r\n"
        "Referer: http://www.site.example/p.asp\r\nAccept-Language: zh-cn\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nUA-CPU: x86\r\n"
        "Accept-Encoding: gzip , deflate\r\n"
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322)\r\n"
        "Host: www.site.example\r\nContent-Length: 13\r\nConnection: close\r\ncache-Control: no-cache\r\n"
        "Cookie: a=b\r\n\r\n" +
            body);
    EXPECT_EQ(job->Content(), QStringLiteral("posted"));
}

// The proxy found in the environment reaches the resolver as a non-empty proxy host, so
// DefaultEndpoint connects to it. The request line then carries the full address, while the Host
// line still names the site.
TEST_F(SocketJob, ThroughTheEnvironmentProxyTheAbsoluteUriIsSent) {
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(server_.port()));
    server_.enqueue(ScriptedAnswer::Plain("via proxy"));
    auto job = makeJob(QStringLiteral("http://www.site.example/c/d.asp?x=<idx>"));
    ASSERT_TRUE(run(*job));
    ASSERT_EQ(server_.connectionCount(), 1);
    EXPECT_TRUE(server_.requests().at(0).startsWith(
        "GET http://www.site.example/c/d.asp?x=1 HTTP/1.1\r\nHost: www.site.example\r\n"));
    // With the proxy switched off the site is asked directly.
    web::JobOptions().OptUseIeProxy = false;
    server_.enqueue(ScriptedAnswer::Plain("direct"));
    // The first job object is still alive here, so the second one is placed on slot 1. The proxy
    // variable is still set as well, which leaves the option as the only thing that changed.
    auto direct = makeJob(QStringLiteral("http://www.site.example/c/d.asp?x=<idx>"), 1, 1);
    ASSERT_TRUE(run(*direct));
    EXPECT_TRUE(server_.requests().last().startsWith("GET /c/d.asp?x=1 HTTP/1.1\r\n"));
}

TEST_F(SocketJob, ProxyAndAgentOfTheInternetSettings) {
    // Marker values: when no proxy is found, the call returns false and leaves both output
    // arguments as they were.
    QString host = QStringLiteral("untouched");
    int32_t port = -1;
    EXPECT_FALSE(cJob::GetIeProxy(host, port));
    EXPECT_EQ(host, QStringLiteral("untouched"));
    EXPECT_EQ(port, -1);
    // The scheme and the closing slash are stripped from the value, leaving a bare host and the
    // port as a number.
    qputenv("http_proxy", "http://proxy.site.example:8080/");
    EXPECT_TRUE(cJob::GetIeProxy(host, port));
    EXPECT_EQ(host, QStringLiteral("proxy.site.example"));
    EXPECT_EQ(port, 8080);
    EXPECT_EQ(cJob::GetIeAgent(), kAgent);
    // Without a proxy the endpoint is the site on port 80. With one, the proxy's host takes the
    // place of the site's, and the site is named only in the request.
    EXPECT_EQ(web::DefaultEndpoint(QStringLiteral("www.site.example"), QString(), 0).port, 80);
    EXPECT_EQ(
        web::DefaultEndpoint(QStringLiteral("www.site.example"), QStringLiteral("p.example"), 3128).host,
        QStringLiteral("p.example"));
}

TEST_F(SocketJob, ProxyAndAgentValuesStoredInTheInternetSettings) {
    // Values kept in the settings store take the place of the environment.
    const QString group = QStringLiteral(
        "registry/HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Internet Settings/");
    QSettings store(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    // The host and port fields matter only when proxy is true. In the other cases the marker
    // values set in the loop are expected to survive.
    struct Case {
        const char* enable;
        QString server;
        bool proxy;
        QString host;
        int32_t port;
    };
    // Stored values have a number and a colon in front of the data. Blanks around the host are
    // trimmed, while a list with one proxy per protocol, a switched-off proxy and a server without
    // a port all count as no proxy.
    const std::vector<Case> cases = {
        {"4:1", QStringLiteral("1: proxy.site.example :8080"), true, QStringLiteral("proxy.site.example"),
         8080},
        {"4:1", QStringLiteral("1:http=proxy.site.example:80;https=proxy.site.example:443"), false, {}, 0},
        {"4:0", QStringLiteral("1:proxy.site.example:8080"), false, {}, 0},
        {"4:1", QStringLiteral("1:proxy.site.example"), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        store.setValue(group + QStringLiteral("ProxyEnable"), QString::fromLatin1(c.enable));
        store.setValue(group + QStringLiteral("ProxyServer"), c.server);
        // Writes the new values to the store before GetIeProxy is asked to read them.
        store.sync();
        QString host = QStringLiteral("untouched");
        int32_t port = -1;
        EXPECT_EQ(cJob::GetIeProxy(host, port), c.proxy);
        EXPECT_EQ(host, c.proxy ? c.host : QStringLiteral("untouched"));
        EXPECT_EQ(port, c.proxy ? c.port : -1);
    }
    // The agent is cut at its first NUL.
    store.setValue(group + QStringLiteral("User Agent"),
                   QStringLiteral("1:Agent/1.0") + QChar(0) + QStringLiteral("rest"));
    store.sync();
    EXPECT_EQ(cJob::GetIeAgent(), QStringLiteral("Agent/1.0"));
    // Removes the whole group written above, so the proxy and agent do not carry over to later
    // tests or runs. The checks before it are all non-fatal, so a failed one still lets this
    // cleanup run.
    store.remove(QStringLiteral("registry/HKEY_CURRENT_USER/Software/Microsoft"));
    store.sync();
    EXPECT_EQ(cJob::GetIeAgent(), kAgent);
}

// ---- addresses --------------------------------------------------------------------------------

TEST_F(SocketJob, AddressesThatFailTheSplitGiveErrorThreeAndLeaveTheRow) {
    // In turn: a host without a dot, a scheme other than http, a line break in the address, and a
    // tab inside the host.
    const QStringList bad = {
        QStringLiteral("http://intranet/page.htm"),
        QStringLiteral("https://www.site.example/page.htm"),
        QStringLiteral("http://www.site.example/a.htm\r\nX-Added: 1"),
        QStringLiteral("http://www.site.example\t.evil/a.htm"),
    };
    for (const QString& url : bad) {
        SCOPED_TRACE(url.toStdString());
        auto job = makeJob(url);
        EXPECT_TRUE(job->Url().isEmpty());
        // With no address accepted, Download() only records the error. The job stays queued, its
        // row is untouched and its socket stays closed, so nothing is sent.
        job->Download();
        EXPECT_EQ(job->ErrNumber(), web::kJobErrAddress);
        EXPECT_EQ(job->ErrString(), QStringLiteral("无效的地址。"));
        EXPECT_EQ(job->Status(), web::kJobQueued);
        // The counter starts at -1 and a refused address does not count as an attempt.
        EXPECT_EQ(job->RetryTimes(), -1);
        EXPECT_EQ(job->Row()->Text, QStringLiteral("队列"));
        EXPECT_EQ(job->Row()->Icon, 0);
        EXPECT_TRUE(job->Row()->Cells[web::kJobCellRetry].isEmpty());
        EXPECT_EQ(web::MediaSock(0)->State(), net::kSockClosed);
        // The finisher did not run for this job, so the slot has to be released by hand before the
        // next address takes it.
        job->DetachSock();
    }
    EXPECT_EQ(server_.connectionCount(), 0);
}

TEST_F(SocketJob, TheIdxPlaceholderBecomesOneAndTheAddressSplits) {
    // A job without a row or a socket is enough here, since splitting the address and building the
    // request need neither.
    cJob job;
    job.setMethod(1);
    job.setUrl(QStringLiteral("http://www.h.example/c/d.asp?x=<idx>"));
    EXPECT_EQ(job.Url(), QStringLiteral("http://www.h.example/c/d.asp?x=<idx>"));
    EXPECT_EQ(job.RealUrl(), QStringLiteral("http://www.h.example/c/d.asp?x=1"));
    EXPECT_EQ(job.Host(), QStringLiteral("www.h.example"));
    EXPECT_EQ(job.Path(), QStringLiteral("www.h.example/c/"));
    EXPECT_TRUE(job.BuildRequest().startsWith(QStringLiteral("GET /c/d.asp?x=1 HTTP/1.1\r\n")));
    // A later address that fails the split keeps the earlier one.
    job.setUrl(QStringLiteral("http://nodot/x"));
    EXPECT_EQ(job.Url(), QStringLiteral("http://www.h.example/c/d.asp?x=<idx>"));
    // A later address with a line break changes nothing: no part of it reaches the request.
    job.setUrl(QStringLiteral("http://www.h.example/c/d.asp?x=<idx>"));
    // Host and scheme are valid here, so it is the line break that gets this address refused.
    job.setUrl(QStringLiteral("http://www.h.example/e.asp\r\nX-Added: 1"));
    EXPECT_EQ(job.Url(), QStringLiteral("http://www.h.example/c/d.asp?x=<idx>"));
    EXPECT_EQ(job.RealUrl(), QStringLiteral("http://www.h.example/c/d.asp?x=1"));
    EXPECT_FALSE(job.BuildRequest().contains(QStringLiteral("X-Added")));
    // A method other than GET or POST gives no request and error 4.
    job.setMethod(2);
    EXPECT_TRUE(job.BuildRequest().isEmpty());
}

// ---- attempts and the row ---------------------------------------------------------------------

TEST_F(SocketJob, RetryColumnCountsAttemptsFromZero) {
    server_.enqueue(ScriptedAnswer::Plain("one"));
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    // No events are processed between the Download() calls, so the job is still connecting when
    // the row is read.
    job->Download();
    EXPECT_EQ(job->Status(), web::kJobConnecting);
    EXPECT_EQ(job->Row()->Text, QStringLiteral("连接"));
    EXPECT_EQ(job->Row()->Icon, web::kJobIconConnecting);
    EXPECT_EQ(job->Row()->Cells[web::kJobCellRetry], QStringLiteral("0"));
    // Each call adds one attempt to a counter that starts at -1, so the column shows 0 and then 1.
    // Setting the counter to 0 below makes the following attempt show 1.
    job->Download();
    EXPECT_EQ(job->Row()->Cells[web::kJobCellRetry], QStringLiteral("1"));
    // After a re-queue the first attempt shows 1.
    job->setRetryTimes(0);
    job->Download();
    EXPECT_EQ(job->Row()->Cells[web::kJobCellRetry], QStringLiteral("1"));
    job->DetachSock();
}

TEST_F(SocketJob, FinishWritesCountsAndComments) {
    // The last three fields are the texts expected in the row. The loop presets the two count
    // cells to "m" and "s", so a cell that Finish leaves alone can be told from one it clears.
    struct Case {
        int32_t media, stakes, newJobs;
        QString msg, mediaCell, stakeCell, comments;
    };
    // A given message takes precedence over the text built from the number of new jobs, as the
    // third case shows with 2 new jobs. The last case has a media count of 5 but no stake count,
    // and then neither cell is written.
    const std::vector<Case> cases = {
        {-1, -1, 3, QString(), QStringLiteral("m"), QStringLiteral("s"),
         QStringLiteral("本页下载完毕，启动3个子任务。")},
        {-1, -1, 0, QString(), QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("下载完毕。")},
        {12, 3456, 2, QStringLiteral("添加媒体"), QStringLiteral("12"), QStringLiteral("3456"),
         QStringLiteral("添加媒体")},
        {5, -1, 0, QString(), QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("下载完毕。")},
    };
    for (const Case& c : cases) {
        cJob job;
        auto row = std::make_shared<JobRow>();
        row->Cells[web::kJobCellMediaCount] = QStringLiteral("m");
        row->Cells[web::kJobCellStakeCount] = QStringLiteral("s");
        job.AttachItem(row);
        job.Finish(c.media, c.stakes, c.newJobs, c.msg);
        EXPECT_EQ(job.Status(), web::kJobFinished);
        EXPECT_EQ(row->Text, QStringLiteral("完成"));
        EXPECT_EQ(row->Icon, web::kJobIconFinished);
        EXPECT_EQ(row->Cells[web::kJobCellPercentage], QStringLiteral("100%"));
        EXPECT_EQ(row->Cells[web::kJobCellMediaCount], c.mediaCell);
        EXPECT_EQ(row->Cells[web::kJobCellStakeCount], c.stakeCell);
        EXPECT_EQ(row->Cells[web::kJobCellComments], c.comments);
    }
}

// A job that never took a socket must not lower the running count or move the end tick. Both are
// preset to recognisable values, 1 and 77, and must come out the same.
TEST_F(SocketJob, StopItOnAQueuedJobChangesOnlyRowAndStatus) {
    cJob job;
    auto row = std::make_shared<JobRow>();
    job.AttachItem(row);
    web::RunningJobs = 1;
    web::LastJobEndTick = 77;
    job.StopIt();
    EXPECT_EQ(job.Status(), web::kJobStopped);
    EXPECT_EQ(row->Text, QStringLiteral("停止"));
    EXPECT_EQ(row->Icon, web::kJobIconStopped);
    EXPECT_EQ(row->Cells[web::kJobCellComments], QStringLiteral("停止下载。"));
    EXPECT_EQ(web::RunningJobs, 1);
    EXPECT_EQ(web::LastJobEndTick, 77);
    EXPECT_EQ(job.SockIndex(), -1);
}

// The server accepts but does not answer, which holds the job in the receiving state until StopIt.
// Unlike the queued job, this one lowers the running count, stamps the end tick, empties its slot
// and closes the socket.
TEST_F(SocketJob, StopItOnARunningJobGivesTheSocketBack) {
    server_.enqueue(ScriptedAnswer::NoAnswer());
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    job->Download();
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return job->Status() == web::kJobReceiving; }));
    EXPECT_EQ(web::RunningJobs, 1);
    // Moved away from the starting 1000, so the end tick checked below can only come from the
    // moment of the stop.
    now_ = 5000;
    job->StopIt();
    EXPECT_EQ(web::RunningJobs, 0);
    EXPECT_EQ(web::LastJobEndTick, 5000);
    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(web::MediaSock(0)->State(), net::kSockClosed);
}

// ---- received bytes ---------------------------------------------------------------------------

TEST_F(SocketJob, AHeaderOverSeveralChunksIsReadOnTheChunkThatEndsIt) {
    cJob job;
    auto row = std::make_shared<JobRow>();
    job.AttachItem(row);
    // The first cut falls inside a header name and the second inside the closing blank line. A
    // parser that looked at each chunk alone would miss both.
    job.SaveData("HTTP/1.1 200 OK\r\nContent-Len");
    job.SaveData("gth: 10\r\n\r");
    EXPECT_EQ(job.Response(), nullptr);
    EXPECT_TRUE(job.Content().isEmpty());
    EXPECT_TRUE(row->Cells[web::kJobCellSize].isEmpty());
    // This chunk completes the header and also brings five body bytes, which must be kept as the
    // start of the page. Five more then make up the stated length of 10.
    job.SaveData("\n01234");
    ASSERT_NE(job.Response(), nullptr);
    EXPECT_EQ(job.Response()->ContentLength(), 10);
    EXPECT_EQ(row->Cells[web::kJobCellSize], QStringLiteral("10"));
    job.SaveData("56789");
    EXPECT_EQ(job.Content(), QStringLiteral("0123456789"));
    EXPECT_TRUE(job.PageClosed());
    // Without a positive Content-Length the size cell stays empty.
    cJob other;
    auto otherRow = std::make_shared<JobRow>();
    other.AttachItem(otherRow);
    other.SaveData("HTTP/1.1 200 OK\r\nServer: x\r\n\r\nbody");
    ASSERT_NE(other.Response(), nullptr);
    EXPECT_TRUE(otherRow->Cells[web::kJobCellSize].isEmpty());
    EXPECT_EQ(other.Content(), QStringLiteral("body"));
}

TEST_F(SocketJob, AChunkedBodyComesBackWholeEvenWithSizeLikeLinesAndZeroBytes) {
    // A line "310" between two line ends, a line "1f4" and a zero byte in the data.
    const QByteArray page = QByteArray("<p>\r\n310\r\n1f4\r\nx\0y</p>", 22);
    // The array was built with an explicit length of 22 because a plain string would stop at the
    // zero byte. The first piece has 9 bytes and so ends between the CR and LF after "310",
    // putting a chunk border inside a line end.
    server_.enqueue(ScriptedAnswer::Chunked({page.left(9), page.mid(9)}));
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    job->setCode(120);
    ASSERT_TRUE(run(*job));
    ASSERT_EQ(job->Status(), web::kJobFinished);
    EXPECT_EQ(job->BinaryData(), page);
    EXPECT_EQ(text::toGbk(job->Content()), page);
    EXPECT_EQ(job->ContentUTF8().toUtf8(), page);

    // The size is hexadecimal: 1F is 31, the length of the data line. The extension after the
    // semicolon and the trailer are left out of the result.
    bool complete = false;
    EXPECT_EQ(web::DecodeChunkedBody("1F;ext=1\r\n0123456789abcdef0123456789abcde\r\n0\r\nTrailer: x\r\n\r\n",
                                     &complete),
              QByteArray("0123456789abcdef0123456789abcde"));
    EXPECT_TRUE(complete);
    // Five bytes are announced and three arrive. They are still returned, and the flag, true from
    // the call before, must be set back to false.
    EXPECT_EQ(web::DecodeChunkedBody("5\r\nabc", &complete), QByteArray("abc"));
    EXPECT_FALSE(complete);
}

TEST_F(SocketJob, SpeedAndPercentageOnAHandSetClock) {
    server_.enqueue(ScriptedAnswer::NoAnswer());
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    job->Download();  // start tick 1000
    const QByteArray header = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
    struct Step {
        int64_t at;
        int bodyBytes;  // added by this step
        QString percent;
    };
    // 0.5 % shows as 0 %, 1.5 % and 2.5 % as 2 %: halves go to the even neighbour.
    const std::vector<Step> steps = {{1500, 5, QStringLiteral("0%")},
                                     {1600, 10, QStringLiteral("2%")},
                                     {1700, 10, QStringLiteral("2%")},
                                     {3000, 475, QStringLiteral("50%")}};
    now_ = 1500;
    int body = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        now_ = steps[i].at;
        body += steps[i].bodyBytes;
        // Data is handed to the job directly and no events are processed, so the clock alone
        // decides the timing. The header goes in with the first step only.
        job->SaveData((i == 0 ? header : QByteArray()) + QByteArray(steps[i].bodyBytes, 'a'));
        // Header bytes count for the speed but not for the percentage. At the first step that is
        // 41 + 5 = 46 bytes against a body share of 5 in 1000.
        const double total = double(header.size() + body);
        // 0.9765625 is 1000/1024, which turns bytes per millisecond into units of 1024 bytes per
        // second. The first step gives 46 * 0.9765625 / 500, about 0.09.
        const double speed = total * 0.9765625 / double(now_ - 1000);
        EXPECT_DOUBLE_EQ(job->Speed(), speed);
        EXPECT_EQ(job->Row()->Cells[web::kJobCellSpeed], QLocale().toString(speed, 'f', 2));
        EXPECT_DOUBLE_EQ(job->Percentage(), body / 1000.0);
        EXPECT_EQ(job->Row()->Cells[web::kJobCellPercentage], steps[i].percent);
        EXPECT_EQ(job->Row()->Text, QStringLiteral("接收"));
        EXPECT_EQ(job->Row()->Icon, web::kJobIconReceiving);
    }
    job->DetachSock();
}

TEST_F(SocketJob, WaitingTimesAreWholeSecondsHalvesToEven) {
    server_.enqueue(ScriptedAnswer::NoAnswer());
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    now_ = 10000;
    job->Download();
    EXPECT_EQ(job->ReceivingTime(), 0);
    const std::vector<std::pair<int64_t, int32_t>> times = {
        {1499, 1}, {1500, 2}, {2500, 2}, {3500, 4}, {91000, 91}};
    // The job stays in the connecting state during this loop because no events are processed. 1.5
    // s gives 2 and 2.5 s also gives 2, while 91 s shows that the value does not wrap at a minute.
    for (const auto& [elapsed, seconds] : times) {
        now_ = 10000 + elapsed;
        EXPECT_EQ(job->ConnectingTime(), seconds) << elapsed;
    }
    // The clock is moved before the wait, so receiving starts at 20000. At 22500 that makes 2.5 s,
    // shown as 2, and at 111000 it makes 91.
    now_ = 20000;
    // No answer: the job waits in state 4 and its receiving time grows with the clock.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return job->Status() == web::kJobReceiving; }));
    EXPECT_EQ(job->ConnectingTime(), 0);
    now_ = 22500;
    EXPECT_EQ(job->ReceivingTime(), 2);
    now_ = 111000;
    EXPECT_EQ(job->ReceivingTime(), 91);
    job->DetachSock();
}

// ---- failures ---------------------------------------------------------------------------------

TEST_F(SocketJob, ACloseBeforeThePageIsWholeIsATransferError) {
    // Each answer ends the connection with something still owed: the end of the header, the whole
    // header, 89 of 100 body bytes, or the end of the chunks.
    const std::vector<std::pair<const char*, ScriptedAnswer>> cases = {
        {"no header", ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Le")},
        {"nothing", ScriptedAnswer::Raw("")},
        {"short body", ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a part")},
        {"unfinished chunks", ScriptedAnswer::Chunked({"abc", "def"}, false)},
    };
    for (const auto& [name, answer] : cases) {
        SCOPED_TRACE(name);
        server_.enqueue(answer);
        auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
        ASSERT_TRUE(run(*job));
        EXPECT_EQ(job->Status(), web::kJobSockError);
        EXPECT_EQ(job->ErrNumber(), web::kJobErrIncomplete);
        EXPECT_EQ(job->Row()->Text, QStringLiteral("错误"));
        EXPECT_EQ(job->Row()->SecondImage, web::kJobImageError);
        EXPECT_FALSE(job->Row()->Cells[web::kJobCellComments].isEmpty());
        EXPECT_TRUE(finished_.isEmpty());
        // An errored job keeps its slot, as the finisher is not called for it, so the test
        // releases it before the next case.
        job->DetachSock();
    }
    // A whole page with the peer's close is finished, never an error.
    server_.enqueue(ScriptedAnswer::Raw("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nwhole"));
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    ASSERT_TRUE(run(*job));
    // The body "whole" has five bytes against a stated length of 4. The surplus byte does not turn
    // the finished page into an error.
    EXPECT_EQ(job->Status(), web::kJobFinished);
    EXPECT_EQ(job->ErrNumber(), 0);
    EXPECT_EQ(finished_, QList<int32_t>{0});
}

// Passing the size limit ends the job in the failed state rather than the socket error state. The
// job releases its slot and running count itself, so no DetachSock is needed here, and the
// finisher is not called.
TEST_F(SocketJob, AnOversizedPageFailsWithoutRetry) {
    web::JobOptions().MaxPageBytes = 1000;
    server_.enqueue(ScriptedAnswer::Drip(ScriptedAnswer::Plain(QByteArray(5000, 'x')).pieces.at(0), 700, 1));
    auto job = makeJob(QStringLiteral("http://www.site.example/big.htm"));
    ASSERT_TRUE(run(*job));
    EXPECT_EQ(job->Status(), web::kJobFailed);
    EXPECT_EQ(job->ErrNumber(), web::kJobErrTooLarge);
    EXPECT_EQ(job->Row()->Text, QStringLiteral("失败"));
    EXPECT_EQ(job->Row()->Cells[web::kJobCellComments], job->ErrString());
    EXPECT_EQ(web::RunningJobs, 0);
    EXPECT_EQ(web::JobSlots[0], nullptr);
    EXPECT_EQ(job->SockIndex(), -1);
    EXPECT_TRUE(finished_.isEmpty());
    EXPECT_EQ(server_.connectionCount(), 1);
}

TEST_F(SocketJob, ARefusedConnectionIsASocketError) {
    // Listening on port 0 lets the system choose a free port. Closing the server again leaves a
    // port number where nothing listens, so the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    // Takes the place of the fixture's resolver. The return value can be dropped, because TearDown
    // puts back the one saved in SetUp.
    web::SetEndpointResolver([closedPort](const QString&, const QString&, int32_t) {
        return web::Endpoint{QStringLiteral("127.0.0.1"), closedPort};
    });
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    ASSERT_TRUE(run(*job));
    EXPECT_EQ(job->Status(), web::kJobSockError);
    EXPECT_EQ(job->ErrNumber(), 10061);
    EXPECT_EQ(job->Row()->Text, QStringLiteral("错误"));
    job->DetachSock();
}

TEST_F(SocketJob, ARetryDropsTheOldConnection) {
    // The first answer drips slowly; the retry's answer is whole at once.
    server_.enqueue(ScriptedAnswer::Drip(ScriptedAnswer::Plain(QByteArray(400, 'o')).pieces.at(0), 20, 10));
    server_.enqueue(ScriptedAnswer::Plain("second"));
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    job->Download();
    // Waits until the first answer's header has been read, so the job really holds old data when
    // it is started again.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return job->Response() != nullptr; }));
    // run() calls Download() on a job that is still receiving. The restart has to drop both the
    // old connection and the bytes collected so far, or the old "o" bytes would mix with "second".
    ASSERT_TRUE(run(*job));
    ASSERT_EQ(job->Status(), web::kJobFinished);
    EXPECT_EQ(job->Content(), QStringLiteral("second"));
    EXPECT_EQ(job->BinaryData(), QByteArray("second"));
    EXPECT_EQ(finished_.size(), 1);
    // The first connection was closed by the job while its answer was still coming, so
    // nothing of it arrives later.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return server_.closedByClient(0); }));
    // Gives any late event of the first connection a chance to be delivered before the content and
    // the finish count are checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(job->BinaryData(), QByteArray("second"));
    EXPECT_EQ(finished_.size(), 1);
    EXPECT_EQ(server_.connectionCount(), 2);
}

TEST_F(SocketJob, IssueNumberFromThePage) {
    server_.enqueue(ScriptedAnswer::Plain(text::toGbk(QStringLiteral("<b>第09069期</b>"))));
    auto job = makeJob(QStringLiteral("http://www.site.example/a.htm"));
    ASSERT_TRUE(run(*job));
    EXPECT_EQ(job->Issue(), 0);  // no pattern
    // The pattern may be set after the page has arrived, since the number is worked out when
    // Issue() is called. The captured "09069" is completed with the century to 2009069.
    job->setpIssue(QStringLiteral("第(\\d+)期"));
    EXPECT_EQ(job->Issue(), 2009069);
    job->setpIssue(QStringLiteral("第(\\d+"));  // invalid pattern: no number, no error
    EXPECT_EQ(job->Issue(), 0);
}

}  // namespace test_socket_job
