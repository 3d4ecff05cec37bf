#include <gtest/gtest.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/gZip.h"
#include "support/LocalHttpServer.h"
#include "web/JobSockets.h"
#include "web/cHttp.h"

namespace test_http_channel {

using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;
using web::cHttp;

namespace {

// Ends with its own CRLF because it is joined directly to other header lines in the scripted
// answers. It also tells the client not to reuse the connection for the next request.
const QByteArray kClose = "Connection: close\r\n";

// What a channel raised.
struct Outcome {
    // Filled together with bodies by DataArrived, so index i in both lists belongs to the same
    // answer.
    QList<int32_t> kinds;
    QList<QByteArray> bodies;
    // Filled together with descriptions by OnError, one entry in each list per failure.
    QList<int32_t> errors;
    QStringList descriptions;
    // Counts successes and failures alike, so a wait on it also ends when the wrong one of the two
    // arrives, and the checks after it can then say which it was.
    int events() const { return int(kinds.size() + errors.size()); }
};

// Both handlers keep a reference to out, so out must still exist whenever http raises an event.
// The lists are only appended to: a test that sends several requests over one channel waits for a
// growing total.
void record(cHttp& http, Outcome& out) {
    http.DataArrived = [&out](int32_t kind, const QByteArray& body) {
        out.kinds << kind;
        out.bodies << body;
    };
    http.OnError = [&out](int32_t n, const QString& d) {
        out.errors << n;
        out.descriptions << d;
    };
}

QString local(const LocalHttpServer& server, const QString& path) {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
}

// The request's header lines (without the request line).
QList<QByteArray> headerLines(const QByteArray& request) {
    // Stops at the blank line that ends the headers, so nothing after it is taken for a header.
    QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    // Splitting at LF leaves the CR on each line; without the trim no line would equal the
    // expected text.
    for (QByteArray& l : lines) l = l.trimmed();
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
}

// Sends every host of the channels to one local port while alive.
struct MapHosts {
    // The resolver ignores its arguments and changes only where the connection goes. The URL keeps
    // its host name, which is what the certificate is checked against in the TLS tests.
    explicit MapHosts(quint16 port) {
        // Setting a resolver hands back the one before it, which is kept for the destructor.
        old = web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
            return web::Endpoint{QStringLiteral("127.0.0.1"), port};
        });
    }
    // Puts the earlier resolver back, so nested objects of this type have to end in the reverse
    // order of their creation.
    ~MapHosts() { web::SetEndpointResolver(std::move(old)); }
    web::EndpointResolver old;
};

// Compresses in one pass. The sign of windowBits picks the wrapping: 15 gives a zlib header and
// checksum around the data, -15 gives the bare deflate stream.
QByteArray deflateBytes(const QByteArray& bytes, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for the settings made by deflateInit2, so it has to
    // come after that call. With this much room a single Z_FINISH call can write the whole stream.
    QByteArray out(int(deflateBound(&zs, uLong(bytes.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was sized for the worst case; total_out is the number of bytes really written.
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// A page of varied text, `size` bytes.
QByteArray pageOf(qsizetype size) {
    // The numbers step by 7919 modulo 100003, so rows differ: 0, 7919, ..., and for i = 13, 102947
    // becomes 2944. At about 24 bytes a row, the 3 MB page used below takes some 131,000 rows, and
    // the product stays near 1.04 billion, within int. A much larger page would leave that range.
    QByteArray page;
    // The last row may run past size before the cut, hence the spare bytes.
    page.reserve(size + 64);
    for (int i = 0; page.size() < size; ++i)
        page += "<tr><td>" + QByteArray::number(i * 7919 % 100003) + "</td></tr>\n";
    // Cuts to the exact length, usually in the middle of a row.
    page.truncate(size);
    return page;
}

}  // namespace

// ---- request headers ---------------------------------------------------------------------------

TEST(HttpChannel, TheAddressPicksTheHeaderTable) {
    LocalHttpServer server;
    // One answer is queued for all the requests of this test, which therefore relies on the server
    // repeating its last answer.
    server.enqueue(ScriptedAnswer::Plain("ok", "Content-Type: text/html\r\n" + kClose));
    cHttp http;
    Outcome out;
    record(http, out);

    // One address with lines its request must hold and lines that would show that another table
    // was picked.
    struct Case {
        QString path;
        QList<QByteArray> expected;
        QList<QByteArray> absent;
    };
    const QList<Case> cases = {
        // "okooo" wins over the portal's domain
        {QStringLiteral("/okooo/") + model::PortalDomain + QStringLiteral("/zucai/"),
         {"Accept: text/html, application/xhtml+xml, */*", "Accept-Encoding: gzip, deflate",
          "Host: " + model::VotePortalHost.toLatin1(),
          "Referer: https://" + model::VotePortalHost.toLatin1() + "/zucai/"},
         {"Sec-Fetch-Mode: navigate", "X-Requested-With: XMLHttpRequest"}},
        {QStringLiteral("/shtml/") + model::PortalDomain,
         {"Host: " + model::PortalResultsHost.toLatin1(), "Accept-Encoding: gzip,deflate",
          R"(Sec-Ch-Ua: "Chromium";v="134","Not:A-Brand";v="24","Google Chrome";v="134")",
          R"(Sec-Ch-Ua-Platform: "Windows")", "Upgrade-Insecure-Requests: 1"},
         {"X-Requested-With: XMLHttpRequest"}},
        {QStringLiteral("/") + model::PushServiceWord + QStringLiteral("/x"),
         {"Host: " + model::PushServiceHost.toLatin1(), "Connection: Keep-Alive"},
         {"Referer: https://" + model::LiveScoreHost.toLatin1() + "/"}},
        // no site word: the default table with the live-score site's Host and Referer
        {QStringLiteral("/plain/page"),
         {"Accept: application/json, text/javascript, */*; q=0.01",
          "Host: " + model::LiveScoreHost.toLatin1(),
          "Referer: https://" + model::LiveScoreHost.toLatin1() + "/", "X-Requested-With: XMLHttpRequest",
          "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko"},
         {"Sec-Fetch-Mode: navigate"}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        http.Download(local(server, c.path));
        // out is never cleared, so case i is finished when i + 1 events have come in. It must be
        // an ASSERT, because the lines below read the request with index i.
        ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == i + 1; })) << c.path.toStdString();
        ASSERT_EQ(out.errors.size(), 0) << out.descriptions.join(' ').toStdString();
        // value() gives an empty request if the index is missing, so the checks fail instead of
        // reading past the list.
        const QList<QByteArray> lines = headerLines(server.requests().value(i));
        ASSERT_TRUE(server.requests().value(i).startsWith("GET " + c.path.toLatin1() + " HTTP/1.1"));
        for (const QByteArray& e : c.expected)
            EXPECT_TRUE(lines.contains(e)) << c.path.toStdString() << ": " << e.toStdString();
        for (const QByteArray& a : c.absent)
            EXPECT_FALSE(lines.contains(a)) << c.path.toStdString() << ": " << a.toStdString();
        // the picked table exactly, in its order; the transport adds only its Connection line
        QList<QByteArray> sent = lines, table;
        // Takes out the transport's line; the loop below leaves out the table's own Connection
        // entry. A table with such an entry and one without can then be compared in the same way.
        sent.removeAll("Connection: Keep-Alive");
        // Asked with the path alone, the channel has to pick the same table as it did for the full
        // address.
        for (const auto& [name, value] : http.HeaderTableFor(c.path))
            if (name != QLatin1String("Connection")) table << (name + QStringLiteral(": ") + value).toLatin1();
        // Compares two lists, so a missing line, an extra one or a changed order all fail here.
        EXPECT_EQ(sent, table) << c.path.toStdString();
    }

    // a replaced default table; a name holding ":" is not sent
    http.RequestHeader(
        {{QStringLiteral("X-One"), QStringLiteral("1")}, {QStringLiteral("Bad:Name"), QStringLiteral("2")}});
    // The path holds no site word, so the default table, just replaced, is the one used.
    http.Download(local(server, QStringLiteral("/again")));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == cases.size() + 1; }));
    const QList<QByteArray> lines = headerLines(server.requests().last());
    EXPECT_TRUE(lines.contains("X-One: 1"));
    // Searches the whole request rather than single lines, so a mangled form of the name would be
    // found too.
    EXPECT_FALSE(server.requests().last().contains("Bad"));
    // Shows that the new table replaces the former one and is not merged into it.
    EXPECT_FALSE(lines.contains("X-Requested-With: XMLHttpRequest"));
}

// ---- content kinds -----------------------------------------------------------------------------

TEST(HttpChannel, TheContentKindComesWithTheWholeBody) {
    struct Case {
        QByteArray type;
        int status;
        int32_t kind;
    };
    // An HTTP error status is no failure to the channel: 400, 404, 418 and 500 come through
    // DataArrived with their body, but with kind 0 whatever the type says.
    const QList<Case> cases = {
        {"text/javascript; charset=gbk", 200, 1},  // "text" is tested first
        {"text/html", 200, 1},
        {"application/json", 200, 2},
        {"application/x-JavaScript", 200, 2},
        {"application/octet-stream", 200, 3},
        {"image/png", 200, 0},
        {"text/html", 404, 0},
        {"text/html", 400, 0},  // Qt files 400 and 418 apart from the other statuses
        {"text/html", 418, 0},
        {"application/json", 500, 0},
    };
    LocalHttpServer server;
    for (const Case& c : cases)
        server.enqueue(ScriptedAnswer::Plain("body of " + c.type, "Content-Type: " + c.type + "\r\n" + kClose,
                                             c.status));
    cHttp http;
    Outcome out;
    record(http, out);
    QStringList started;
    // Collects the header text handed over at the start of a response, to be compared with the
    // scripted Content-Type.
    http.ResponseStart = [&started](const QString& h) { started << h; };
    for (int i = 0; i < cases.size(); ++i) {
        http.Download(local(server, QStringLiteral("/k%1").arg(i)));
        // Download returns before the answer is in, so the channel has to be busy here.
        EXPECT_TRUE(http.Busy());
        ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == i + 1; }));
        // By the time the event has been seen the channel is free again, which lets the next turn
        // of the loop reuse it.
        EXPECT_FALSE(http.Busy());
        // Guards the indexed reads below: an answer that ended as an error would leave kinds
        // shorter than i + 1.
        ASSERT_EQ(out.kinds.size(), i + 1) << out.descriptions.join(' ').toStdString();
        EXPECT_EQ(out.kinds[i], cases[i].kind) << cases[i].type.toStdString() << " " << cases[i].status;
        EXPECT_EQ(out.bodies[i], "body of " + cases[i].type);
        // The status can still be read after the transfer has ended.
        EXPECT_EQ(http.Status(), cases[i].status);
        // Exactly one start per response, also for the error statuses.
        ASSERT_EQ(started.size(), i + 1);
        EXPECT_TRUE(
            started[i].contains(QStringLiteral("Content-Type: ") + QString::fromLatin1(cases[i].type)));
    }
}

TEST(HttpChannel, ABodyArrivesAsSentWithoutUnpacking) {
    // the Accept-Encoding set by hand keeps Qt from unpacking: the channel gets the gzip
    const QByteArray page = pageOf(5000);
    LocalHttpServer server;
    server.enqueue(ScriptedAnswer::Gzip(page));
    cHttp http;
    Outcome out;
    record(http, out);
    http.Download(local(server, QStringLiteral("/gz")));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 1; }));
    ASSERT_EQ(out.bodies.size(), 1);
    // Compares packed bytes, so gzipBytes must give the same result each time for the same page.
    EXPECT_EQ(out.bodies[0], testing_support::gzipBytes(page));
    // The header stays readable, and the caller needs it to know how the body has to be unpacked.
    EXPECT_EQ(http.ResponseHeaderValue("content-encoding"), "gzip");
}

TEST(HttpChannel, ABusyChannelIsAbortedBeforeTheNextRequest) {
    LocalHttpServer server;
    // The first request takes this answer and stays open, so the channel is surely still busy when
    // it is aborted.
    server.enqueue(ScriptedAnswer::NoAnswer());
    server.enqueue(ScriptedAnswer::Plain("second", "Content-Type: text/html\r\n" + kClose));
    cHttp http;
    Outcome out;
    record(http, out);
    http.Download(local(server, QStringLiteral("/first")));
    // the first request must have reached the server: an open connection alone does not say
    // so, and a request dropped before it is sent leaves that connection to the next one
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return server.requestCount() == 1; }));
    ASSERT_TRUE(http.Busy());
    // Abort takes effect at once: Busy is false on return, and no event is raised for the dropped
    // request.
    http.Abort();
    EXPECT_FALSE(http.Busy());
    http.Download(local(server, QStringLiteral("/second")));
    // Waits for one event or more, not exactly one, so a surplus event is caught by the count
    // below and does not turn into a timeout.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() >= 1; }))
        << server.requests().join("|").toStdString();
    // The first request's connection was closed by the client, so no late event of it comes.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return server.closedByClient(0); }));
    // Runs whatever is still waiting in the event loop, so a late event of the first request would
    // be counted before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(out.events(), 1);
    EXPECT_EQ(out.bodies.value(0), "second");
    EXPECT_TRUE(out.errors.isEmpty());
}

// Three failures follow one another on the same channel, which shows that it can be used again
// after each of them.
TEST(HttpChannel, FailuresComeThroughOnError) {
    cHttp http;
    Outcome out;
    record(http, out);
    QStringList log;
    http.AttachTextBox([&log](const QString& line) { log << line; });

    // an address that cannot be requested: at once, not busy
    http.Download(QStringLiteral("ftp://example/x"));
    // There is no wait here: the error has to be raised inside Download itself.
    ASSERT_EQ(out.errors.size(), 1);
    EXPECT_EQ(out.errors[0], net::kHttpErrorBadUrl);
    EXPECT_FALSE(http.Busy());
    ASSERT_EQ(log.size(), 1);
    // The colon in the expected text is the full-width one, so the source has to be read as UTF-8.
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("mHttp_OnError：12005 - ")));

    // nobody listening
    quint16 port = 0;
    {
        // The server lives only for this block. Its port was valid a moment ago and has no
        // listener once the block ends, so the connection attempt fails.
        LocalHttpServer gone;
        port = gone.port();
    }
    http.Download(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.errors.size() == 2; }));
    EXPECT_FALSE(http.Busy());

    // a stalled transfer ends after the timeout
    LocalHttpServer silent;
    silent.enqueue(ScriptedAnswer::NoAnswer());
    // All four limits are lowered so that the stalled request fails soon. The wait below has to
    // stay longer than they are, or the test would give up before the channel does.
    http.Timeouts(300, 300, 300, 300);
    http.Download(local(silent, QStringLiteral("/slow")));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.errors.size() == 3; }, 5000));
    // Covers all three requests: none of the failures may also deliver a body.
    EXPECT_TRUE(out.kinds.isEmpty());
}

TEST(HttpChannel, TheLogBoxGetsTheBoundsOfEachChunk) {
    LocalHttpServer server;
    ScriptedAnswer answer;
    // The first piece carries the headers and four bytes of the body, the second the other six,
    // matching the Content-Length of 10.
    answer.pieces = {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 10\r\n" + kClose +
                         "\r\n0123",
                     "456789"};
    // The pause keeps the two pieces from being read as one chunk, which would leave a single log
    // line.
    answer.dripMs = 150;
    server.enqueue(answer);
    cHttp http;
    Outcome out;
    record(http, out);
    QStringList log;
    http.AttachTextBox([&log](const QString& line) { log << line; });
    http.Download(local(server, QStringLiteral("/drip")));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 1; }));
    ASSERT_EQ(out.bodies.value(0), "0123456789");
    // The bounds are relative to the chunk, not to the body: four bytes log as 0 - 3, and the next
    // six as 0 - 5 rather than 4 - 9.
    EXPECT_EQ(log, (QStringList{QStringLiteral("mHttp_OnResponseDataAvailable：0 - 3\r\n"),
                                QStringLiteral("mHttp_OnResponseDataAvailable：0 - 5\r\n")}));
}

TEST(HttpChannel, RedirectsAreBounded) {
    LocalHttpServer server;
    // every answer sends the client back to the server
    server.enqueue(ScriptedAnswer::Plain(
        "", "Location: http://127.0.0.1:" + QByteArray::number(server.port()) + "/again\r\n" + kClose, 302));
    cHttp http;
    Outcome out;
    record(http, out);
    http.Download(local(server, QStringLiteral("/start")));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 1; }));
    // The endless chain has to end as an error, not as a delivered 302 answer.
    ASSERT_EQ(out.errors.size(), 1);
    // Requests, not connections: the network layer may open a spare connection it never uses.
    EXPECT_EQ(server.requestCount(), net::kMaxRedirects + 1);
}

TEST(HttpChannel, TheBodyIsBounded) {
    LocalHttpServer server;
    server.enqueue(ScriptedAnswer::Plain(QByteArray(3000, 'x'), kClose));
    // Uses the transfer directly, without the channel, because the limit is a field of its
    // request.
    net::HttpTransfer t;
    int errors = 0;
    int32_t number = 0;
    bool finished = false;
    t.OnError = [&](int32_t n, const QString&) {
        ++errors;
        number = n;
    };
    t.OnFinished = [&] { finished = true; };
    net::HttpRequest r;
    r.url = local(server, QStringLiteral("/big"));
    // A third of the 3000 bytes the server sends, so the limit is passed while the body is coming
    // in.
    r.maxBodyBytes = 1000;
    ASSERT_TRUE(t.Start(r));
    // Either outcome ends the wait, so a transfer that wrongly finishes is reported at once by the
    // checks below.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return errors > 0 || finished; }));
    // One error only, although the server has more of the body to send, and no OnFinished after
    // it.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(number, net::kHttpErrorTooLarge);
    EXPECT_FALSE(finished);
}

// ---- gzip --------------------------------------------------------------------------------------

TEST(Gzip, OnlyAWholeGzipStreamIsUnpacked) {
    // ten bytes with the magic are too few
    QByteArray ten("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    // GzipDecompress works in place, so a copy is needed to show that a refusal leaves the buffer
    // as it was. Ten bytes are just the fixed gzip header, with no data and no trailer behind it.
    const QByteArray tenCopy = ten;
    EXPECT_FALSE(net::GzipDecompress(ten));
    EXPECT_EQ(ten, tenCopy);

    // a plain page is left alone
    QByteArray plain = "<html><body>" + pageOf(300) + "</body></html>";
    const QByteArray plainCopy = plain;
    // False here means only that nothing was unpacked; the page can still be used as it stands.
    EXPECT_FALSE(net::GzipDecompress(plain));
    EXPECT_EQ(plain, plainCopy);

    // a page of more than 1 MB comes back whole
    const QByteArray big = pageOf(3 * 1024 * 1024 + 17);
    QByteArray packed = testing_support::gzipBytes(big);
    ASSERT_TRUE(net::GzipDecompress(packed));
    EXPECT_EQ(packed, big);

    // a stream cut short, or damaged, is not taken in part
    const QByteArray whole = testing_support::gzipBytes(big);
    // The first half unpacks without complaint until the input runs out, so success has to depend
    // on reaching the end of the stream.
    QByteArray cut = whole.left(whole.size() / 2);
    const QByteArray cutCopy = cut;
    EXPECT_FALSE(net::GzipDecompress(cut));
    EXPECT_EQ(cut, cutCopy);
    QByteArray damaged = whole;
    // XOR with a value other than zero is sure to change the byte. The damage lies in the middle
    // of the compressed data and leaves header and length intact.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
    damaged[damaged.size() / 2 + 1] = char(damaged[damaged.size() / 2 + 1] ^ 0x33);
    EXPECT_FALSE(net::GzipDecompress(damaged));

    // two members one after the other
    QByteArray two = testing_support::gzipBytes("first ") + testing_support::gzipBytes("second");
    // The gzip format allows several members in a row. Stopping at the end of the first would give
    // just "first " and lose the rest.
    ASSERT_TRUE(net::GzipDecompress(two));
    EXPECT_EQ(two, "first second");
}

TEST(Gzip, UnpackingPastTheBoundAnswersFalse) {
    // just over the fixed bound: refused whole
    const QByteArray zeros(qsizetype(net::kMaxInflatedBytes + 1), '\0');
    // Zeros pack to a small fraction of their size, so it is the unpacked length that meets the
    // bound, not the input.
    QByteArray packed = testing_support::gzipBytes(zeros);
    const QByteArray copy = packed;
    EXPECT_FALSE(net::GzipDecompress(packed));
    EXPECT_EQ(packed, copy);
    // exactly at a bound: taken
    QByteArray small = testing_support::gzipBytes(QByteArray(4096, 'a'));
    // The refusal leaves small packed, which is why the next line can try the same buffer again.
    // The bound is inclusive: 4096 bytes pass with 4096 and fail with 4095.
    EXPECT_FALSE(net::GzipDecompress(small, 4095));
    EXPECT_TRUE(net::GzipDecompress(small, 4096));
    EXPECT_EQ(small.size(), 4096);
}

TEST(Gzip, TheContentEncodingIsUndone) {
    const QByteArray page = pageOf(20000);
    struct Case {
        QByteArray encoding;
        QByteArray body;
    };
    // The names are matched in any letter case. With "deflate, gzip" the codings stand in the
    // order they were applied, so gzip is undone first and deflate second. An identity or empty
    // coding leaves the body unchanged.
    const QList<Case> cases = {
        {"gzip", testing_support::gzipBytes(page)},
        {"X-Gzip", testing_support::gzipBytes(page)},
        {"deflate", deflateBytes(page, 15)},   // zlib-wrapped
        {"Deflate", deflateBytes(page, -15)},  // raw, as some servers send it
        {"identity", page},
        {"", page},
        {"deflate, gzip", testing_support::gzipBytes(deflateBytes(page, 15))},
    };
    for (const Case& c : cases) {
        // Decoding replaces the buffer's content, so it works on a copy of the constant case.
        QByteArray body = c.body;
        QString error;
        ASSERT_TRUE(net::DecodeContentEncoding(body, c.encoding, &error)) << c.encoding.toStdString();
        EXPECT_EQ(body, page) << c.encoding.toStdString();
    }
    QByteArray body = page;
    QString error;
    // An unknown coding is refused with an error text instead of passing the packed bytes on as a
    // page.
    EXPECT_FALSE(net::DecodeContentEncoding(body, "br", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(net::DecodeContentEncoding(body, "gzip", &error));  // not gzip at all
    // Neither of the two refusals may have touched the body.
    EXPECT_EQ(body, page);
}

// ---- TLS ---------------------------------------------------------------------------------------

namespace {

// A key and a self-signed certificate for the odds portal's host, made now with openssl.
struct OwnCertificate {
    QSslKey key;
    QSslCertificate certificate;
    // Stays false on every early return and becomes true only when both key and certificate could
    // be read.
    bool ok = false;
};

// Runs openssl to write the key and certificate as PEM files into dir, then loads both. The host
// goes into the subject and the alternative name, so a client checking the name accepts it for
// this host only. With -nodes the key is stored without a passphrase and can be read back
// directly.
OwnCertificate makeCertificate(const QString& dir, const QString& host) {
    OwnCertificate c;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) return c;
    QProcess p;
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                      dir + QStringLiteral("/k.pem"), QStringLiteral("-out"), dir + QStringLiteral("/c.pem"),
                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=") + host, QStringLiteral("-addext"),
                      QStringLiteral("subjectAltName=DNS:") + host});
    // Also ends here if openssl could not be started, since waitForFinished then returns false.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return c;
    QFile k(dir + QStringLiteral("/k.pem")), cf(dir + QStringLiteral("/c.pem"));
    if (!k.open(QIODevice::ReadOnly) || !cf.open(QIODevice::ReadOnly)) return c;
    // The algorithm has to match the rsa:2048 asked for above, or the key would come out null.
    c.key = QSslKey(k.readAll(), QSsl::Rsa);
    c.certificate = QSslCertificate(cf.readAll());
    c.ok = !c.key.isNull() && !c.certificate.isNull();
    return c;
}

// An HTTPS server on 127.0.0.1 answering every request with `answer`.
class LocalHttpsServer {
public:
    // Sets up TLS before listening, so the first connection already gets the certificate.
    LocalHttpsServer(const OwnCertificate& own, QByteArray answer) : answer_(std::move(answer)) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(own.certificate);
        config.setPrivateKey(own.key);
        // The server asks the client for no certificate. The client's own check of the server is
        // not affected.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(config);
        // Port 0 lets the system pick a free port; port() reports it afterwards.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                ++connections;
                QObject::connect(s, &QIODevice::readyRead, s, [this, s] {
                    // The request may arrive in several pieces, which are gathered until the blank
                    // line. The buffer is shared by all connections, so the tests send one request
                    // at a time.
                    request_ += s->readAll();
                    if (!request_.contains("\r\n\r\n")) return;
                    request_.clear();
                    s->write(answer_);
                    s->flush();
                    // Closes only after the bytes still waiting have been written, so the answer
                    // is not cut off.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    int connections = 0;

private:
    QSslServer server_;
    QByteArray answer_;
    QByteArray request_;
};

// Trusts one more certificate authority while alive.
struct TrustCertificate {
    // The default configuration belongs to the whole process, so it is saved first and put back
    // whole by the destructor. The object has to exist before the request whose connection should
    // trust the certificate.
    explicit TrustCertificate(const QSslCertificate& c) : saved(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration config = saved;
        config.addCaCertificate(c);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    ~TrustCertificate() { QSslConfiguration::setDefaultConfiguration(saved); }
    QSslConfiguration saved;
};

}  // namespace

class HttpChannelTls : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also skips the test body, so the tests below can rely on a usable
        // certificate.
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
        ASSERT_TRUE(dir_.isValid());
        own_ = makeCertificate(dir_.path(), model::VotePortalHost);
        if (!own_.ok) GTEST_SKIP() << "openssl could not make a certificate";
    }
    // Removes the key and certificate files with the fixture. The tests use the loaded objects in
    // own_.
    QTemporaryDir dir_;
    OwnCertificate own_;
};

TEST_F(HttpChannelTls, AnUntrustedCertificateIsAnError) {
    LocalHttpsServer server(own_,
                            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nok");
    MapHosts map(server.port());
    cHttp http;
    Outcome out;
    record(http, out);
    // The host is the one named in the certificate, so the missing trust is the only reason left
    // for a refusal.
    http.Download(QStringLiteral("https://") + model::VotePortalHost + QStringLiteral("/zucai/9069/"));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 1; }, 10000));
    ASSERT_EQ(out.errors.size(), 1);
    // The channel passes on Qt's own error number for a failed handshake.
    EXPECT_EQ(out.errors[0], int32_t(QNetworkReply::SslHandshakeFailedError))
        << out.descriptions.join(' ').toStdString();
    EXPECT_TRUE(out.kinds.isEmpty());
    EXPECT_FALSE(http.Busy());
}

TEST_F(HttpChannelTls, ATrustedCertificateOfTheHostIsAccepted) {
    // The certificate is self-signed, so adding it as an authority makes it its own root.
    TrustCertificate trust(own_.certificate);
    LocalHttpsServer server(own_,
                            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\n\r\nok");
    MapHosts map(server.port());
    cHttp http;
    Outcome out;
    record(http, out);
    http.Download(QStringLiteral("https://") + model::VotePortalHost + QStringLiteral("/zucai/9069/"));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 1; }, 10000));
    ASSERT_EQ(out.kinds.size(), 1) << out.descriptions.join(' ').toStdString();
    EXPECT_EQ(out.kinds[0], 1);
    EXPECT_EQ(out.bodies[0], "ok");

    // the same certificate does not do for another host name
    http.Download(QStringLiteral("https://") + model::PortalResultsHost +
                  QStringLiteral("/shtml/sfc/9069.shtml"));
    // The resolver sends this host to the same server, so the certificate is equally trusted and
    // only the name differs. The second event therefore has to be an error.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 2; }, 10000));
    EXPECT_EQ(out.errors.size(), 1);
}

TEST_F(HttpChannelTls, ARedirectToPlainHttpIsRefused) {
    TrustCertificate trust(own_.certificate);
    LocalHttpServer plain;
    plain.enqueue(ScriptedAnswer::Plain("unsafe", "Content-Type: text/html\r\n" + kClose));
    // The Location holds the plain server's port, so that server must already be listening when
    // this answer is built.
    LocalHttpsServer server(own_, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" +
                                      QByteArray::number(plain.port()) + "/x\r\nContent-Length: 0\r\n\r\n");
    MapHosts map(server.port());
    cHttp http;
    Outcome out;
    record(http, out);
    http.Download(QStringLiteral("https://") + model::VotePortalHost + QStringLiteral("/zucai/9069/"));
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return out.events() == 1; }, 10000));
    // The refused redirect is reported through OnError, like any other failure.
    EXPECT_EQ(out.errors.size(), 1);
    EXPECT_EQ(plain.connectionCount(), 0);
}

TEST(LocalHttpServerScript, AnswersGoToRequestsInTheOrderTheyArrive) {
    // An HTTP client may open a connection for a request, drop that request before sending it
    // and carry the next one over the same connection; the script follows the requests.
    LocalHttpServer server;
    for (const QByteArray body : {"one", "two"}) {
        ScriptedAnswer kept = ScriptedAnswer::Plain(body, "Connection: keep-alive\r\n");
        // Keeps the connection open after the answer, so that a later request can use it again.
        kept.closeAfter = false;
        server.enqueue(kept);
    }
    server.enqueue(ScriptedAnswer::Plain("three"));
    QTcpSocket idle, busy;
    idle.connectToHost(QHostAddress::LocalHost, server.port());
    busy.connectToHost(QHostAddress::LocalHost, server.port());
    // Both connections are accepted before anything is sent, so the order of connecting and the
    // order of requests can differ.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return server.connectionCount() == 2; }));
    EXPECT_EQ(server.requestCount(), 0);
    QByteArray onBusy, onIdle;
    // Looks for the blank line and the body at the end, so a partly received answer does not
    // count.
    auto ends = [](const QByteArray& got, const QByteArray& body) { return got.endsWith("\r\n\r\n" + body); };
    // the connection opened last carries the first request
    busy.write("GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
    // The condition is tried repeatedly and readAll returns only new bytes, so they are added up
    // in onBusy.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return ends(onBusy += busy.readAll(), "one"); })) << onBusy.data();
    // the idle one's first request gets the next answer
    idle.write("GET /b HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return ends(onIdle += idle.readAll(), "two"); })) << onIdle.data();
    // a kept-open connection answers its next request too
    onBusy.clear();
    busy.write("GET /c HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return ends(onBusy += busy.readAll(), "three"); })) << onBusy.data();
    // Three requests over two connections: the counters are independent of each other.
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(server.connectionCount(), 2);
}

}  // namespace test_http_channel
