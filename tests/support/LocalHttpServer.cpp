/*
 * Answers HTTP requests from a script, on a loopback socket driven by the caller's Qt event loop,
 * so nothing is accepted, read or dripped unless that loop runs, for instance inside waitFor.
 * Bytes gather per connection in a State shared by the server object and its socket handlers. Once
 * a request is whole, its answer is taken from the keyed answers, then from the script, and
 * failing both is a 404. sendPieces then writes it, at once, on a timer, or when releaseHeld runs
 * the stored sends.
 */
#include "support/LocalHttpServer.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace testing_support {

// requests and closedByClient run in parallel, one entry per connection, and only grow, so an
// index taken at accept time stays valid. The answers are consumed per request instead, across all
// connections.
struct LocalHttpServer::State {
    QList<ScriptedAnswer> script;
    int nextAnswer = 0;
    QList<QPair<QByteArray, ScriptedAnswer>> keyed;
    QList<QByteArray> requests;
    QList<bool> closedByClient;
    int completeRequests = 0;
    bool released = false;
    QList<std::function<void()>> held;
};

namespace LocalHttpServer_detail {

// The length of the request that starts at `from` once its header and the body its
// Content-Length announces have arrived; 0 while it is incomplete.
qsizetype completeRequestLength(const QByteArray& bytes, qsizetype from) {
    // With "GET / HTTP/1.1" and no headers the blank line is found at 14, so the request is 18
    // bytes long. A "Content-Length: 5" header would add 5, and the result stays 0 until those
    // body bytes are in too.
    const qsizetype end = bytes.indexOf("\r\n\r\n", from);
    if (end < 0) return 0;
    qsizetype length = 0;
    for (const QByteArray& line : bytes.mid(from, end - from).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    const qsizetype total = end + 4 + length - from;
    return bytes.size() - from >= total ? total : 0;
}

// One accepted connection.
struct Conn {
    // An offset into the bytes recorded for the connection, which are kept whole for requests()
    // and never trimmed.
    qsizetype answeredUpTo = 0;  // bytes of the requests already answered
    bool held = false;           // a silent or open-ended answer holds the line
    bool sending = false;        // an answer is being sent or held back
    bool serverClosing = false;  // the server closes it after its answer
};

// Writes one piece and goes on to the next by calling itself, directly or through a timer. The
// answer is passed by value so that it outlives the handler that chose it, and the guarded pointer
// ends the chain once the socket is deleted.
void sendPieces(QPointer<QTcpSocket> socket, std::shared_ptr<Conn> conn, ScriptedAnswer answer, int index) {
    if (!socket) return;
    if (index >= answer.pieces.size()) {
        conn->sending = false;
        if (answer.closeAfter) {
            // Set before disconnectFromHost, which can emit disconnected before it returns; the
            // handler would otherwise have no sign that the server ended the connection.
            conn->serverClosing = true;
            socket->disconnectFromHost();
        }
        return;
    }
    socket->write(answer.pieces.at(index));
    socket->flush();
    // The delay applies only between pieces: three pieces at 50 ms go out at about 0, 50 and 100
    // ms, and the close follows the last one without another wait.
    if (answer.dripMs > 0 && index + 1 < answer.pieces.size())
        QTimer::singleShot(answer.dripMs, socket,
                           [socket, conn, answer, index] { sendPieces(socket, conn, answer, index + 1); });
    else
        sendPieces(socket, conn, answer, index + 1);
}

}  // namespace LocalHttpServer_detail

ScriptedAnswer ScriptedAnswer::Plain(const QByteArray& body, const QByteArray& extraHeaders, int status) {
    ScriptedAnswer a;
    a.pieces << "HTTP/1.1 " + QByteArray::number(status) +
                    " OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
                    "\r\n" + body;
    return a;
}

ScriptedAnswer ScriptedAnswer::Chunked(const QList<QByteArray>& chunks, bool finished) {
    QByteArray bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Sizes are hexadecimal, so 26 bytes are announced as "1a". An empty entry comes out as "0"
    // and a blank line, which is the closing chunk and ends the body there.
    for (const QByteArray& c : chunks) bytes += QByteArray::number(c.size(), 16) + "\r\n" + c + "\r\n";
    if (finished) bytes += "0\r\n\r\n";
    return Raw(bytes);
}

ScriptedAnswer ScriptedAnswer::Gzip(const QByteArray& body) {
    return Plain(gzipBytes(body), "Content-Encoding: gzip\r\n");
}

ScriptedAnswer ScriptedAnswer::Raw(const QByteArray& bytes) {
    ScriptedAnswer a;
    a.pieces << bytes;
    return a;
}

ScriptedAnswer ScriptedAnswer::Drip(const QByteArray& bytes, int pieceSize, int dripMs) {
    ScriptedAnswer a;
    // pieceSize must be above 0 or the loop would not advance. Ten bytes in pieces of 4 give 4, 4
    // and 2, and a cut may fall inside the headers.
    for (qsizetype i = 0; i < bytes.size(); i += pieceSize) a.pieces << bytes.mid(i, pieceSize);
    a.dripMs = dripMs;
    return a;
}

ScriptedAnswer ScriptedAnswer::NoAnswer() {
    ScriptedAnswer a;
    a.silent = true;
    a.closeAfter = false;
    return a;
}

ScriptedAnswer ScriptedAnswer::HeldUntilRelease(ScriptedAnswer answer) {
    answer.heldUntilRelease = true;
    return answer;
}

QByteArray gzipBytes(const QByteArray& bytes) {
    z_stream zs{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after the init, so it reckons with these settings; the buffer then
    // holds the whole output and a single Z_FINISH call is enough.
    QByteArray out(int(deflateBound(&zs, uLong(bytes.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

LocalHttpServer::LocalHttpServer() : state_(std::make_shared<State>()), server_(new QTcpServer) {
    // Port 0 lets the system pick a free port, which port() reports afterwards.
    server_->listen(QHostAddress::LocalHost, 0);
    std::shared_ptr<State> st = state_;
    QTcpServer* server = server_;
    QObject::connect(server_, &QTcpServer::newConnection, server_, [st, server] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            socket->setParent(server);
            const int slot = int(st->requests.size());
            st->requests << QByteArray();
            st->closedByClient << false;
            // The script answers requests, not connections: a client may open a connection
            // for one request and, when that request is dropped before it is sent, carry the
            // next one over it. So the answer is taken when a whole request has arrived, and
            // a kept-open connection answers each request it carries.
            using LocalHttpServer_detail::Conn;
            // Shared by both handlers of the socket and by any delayed or held send, whichever
            // ends last.
            auto conn = std::make_shared<Conn>();
            QPointer<QTcpSocket> guard(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [st, slot, socket, guard, conn] {
                st->requests[slot] += socket->readAll();
                // One read may bring several requests, or only part of one, so the loop runs until
                // no whole request is left. Once the connection is held, later bytes are still
                // recorded but get no answer.
                while (!conn->held && guard) {
                    const qsizetype length =
                        LocalHttpServer_detail::completeRequestLength(st->requests[slot], conn->answeredUpTo);
                    if (length == 0) return;
                    const QByteArray request = st->requests[slot].mid(conn->answeredUpTo, length);
                    conn->answeredUpTo += length;
                    ++st->completeRequests;
                    ScriptedAnswer answer;
                    // The match looks at the whole request, headers and body included, and the
                    // earliest added match wins. A keyed answer does not move the script on.
                    const auto keyed = std::find_if(st->keyed.begin(), st->keyed.end(),
                                                    [&](const auto& k) { return request.contains(k.first); });
                    if (keyed != st->keyed.end()) {
                        answer = keyed->second;
                        st->keyed.erase(keyed);
                    } else if (!st->script.isEmpty()) {
                        // With two answers scripted, requests one, two and three take indexes 0, 1
                        // and 1. nextAnswer keeps counting past the end.
                        answer = st->script.at(std::min<int>(st->nextAnswer, int(st->script.size()) - 1));
                        ++st->nextAnswer;
                    } else {
                        answer = ScriptedAnswer::Plain("no answer scripted", {}, 404);
                    }
                    // Set before anything is sent, so that a second request already in the buffer
                    // cannot start an answer on top of this one. Nothing clears it: only an
                    // undelayed answer with closeAfter false leaves the connection able to serve
                    // another request.
                    if (answer.silent || answer.closeAfter || answer.dripMs > 0 || answer.heldUntilRelease)
                        conn->held = true;
                    // Stays true for silent and held answers, which is how a client that gives up
                    // on them is noticed at disconnect.
                    conn->sending = true;
                    if (answer.silent) continue;
                    if (answer.heldUntilRelease && !st->released) {
                        st->held << [guard, conn, answer] {
                            LocalHttpServer_detail::sendPieces(guard, conn, answer, 0);
                        };
                        continue;
                    }
                    LocalHttpServer_detail::sendPieces(guard, conn, answer, 0);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [st, slot, conn, socket] {
                if (conn->sending && !conn->serverClosing) st->closedByClient[slot] = true;
                // Deferred because this runs inside a signal of the socket itself.
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() {
    server_->close();
    // The accepted sockets are children of the server and are deleted with it.
    delete server_;
}

bool LocalHttpServer::isListening() const { return server_->isListening(); }
quint16 LocalHttpServer::port() const { return server_->serverPort(); }
void LocalHttpServer::enqueue(const ScriptedAnswer& answer) { state_->script << answer; }
void LocalHttpServer::enqueueFor(const QByteArray& requestPart, const ScriptedAnswer& answer) {
    state_->keyed << qMakePair(requestPart, answer);
}
void LocalHttpServer::releaseHeld() {
    state_->released = true;
    // The list is taken out before any send runs, so it is not iterated while still reachable
    // through the state. With released already set, later held answers skip the list.
    const QList<std::function<void()>> held = std::exchange(state_->held, {});
    for (const auto& send : held) send();
}
// An index with no connection yet reads as false.
bool LocalHttpServer::closedByClient(int index) const { return state_->closedByClient.value(index, false); }
QList<QByteArray> LocalHttpServer::requests() const { return state_->requests; }
int LocalHttpServer::connectionCount() const { return int(state_->requests.size()); }
int LocalHttpServer::requestCount() const { return state_->completeRequests; }

// The condition is tested between short slices of event handling and once more at the end, so one
// that comes true in the last slice still counts.
bool LocalHttpServer::waitFor(const std::function<bool()>& cond, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return cond();
}

}  // namespace testing_support
