#include "support/LocalHttpServer.h"

#include <zlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace testing_support {

struct LocalHttpServer::State {
    QList<ScriptedAnswer> script;
    int nextAnswer = 0;
    QList<QByteArray> requests;
    int completeRequests = 0;
};

namespace LocalHttpServer_detail {

// The length of the request that starts at `from` once its header and the body its
// Content-Length announces have arrived; 0 while it is incomplete.
qsizetype completeRequestLength(const QByteArray& bytes, qsizetype from) {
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

void sendPieces(QPointer<QTcpSocket> socket, ScriptedAnswer answer, int index) {
    if (!socket) return;
    if (index >= answer.pieces.size()) {
        if (answer.closeAfter) socket->disconnectFromHost();
        return;
    }
    socket->write(answer.pieces.at(index));
    socket->flush();
    if (answer.dripMs > 0 && index + 1 < answer.pieces.size())
        QTimer::singleShot(answer.dripMs, socket,
                           [socket, answer, index] { sendPieces(socket, answer, index + 1); });
    else
        sendPieces(socket, answer, index + 1);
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

QByteArray gzipBytes(const QByteArray& bytes) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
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
    server_->listen(QHostAddress::LocalHost, 0);
    std::shared_ptr<State> st = state_;
    QTcpServer* server = server_;
    QObject::connect(server_, &QTcpServer::newConnection, server_, [st, server] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            socket->setParent(server);
            const int slot = int(st->requests.size());
            st->requests << QByteArray();
            // The script answers requests, not connections: a client may open a connection
            // for one request and, when that request is dropped before it is sent, carry the
            // next one over it. So the answer is taken when a whole request has arrived, and
            // a kept-open connection answers each request it carries.
            struct Conn {
                qsizetype answeredUpTo = 0;  // bytes of the requests already answered
                bool held = false;           // a silent or open-ended answer holds the line
            };
            auto conn = std::make_shared<Conn>();
            QPointer<QTcpSocket> guard(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [st, slot, socket, guard, conn] {
                st->requests[slot] += socket->readAll();
                while (!conn->held && guard) {
                    const qsizetype length =
                        LocalHttpServer_detail::completeRequestLength(st->requests[slot], conn->answeredUpTo);
                    if (length == 0) return;
                    conn->answeredUpTo += length;
                    ++st->completeRequests;
                    ScriptedAnswer answer;
                    if (!st->script.isEmpty()) {
                        answer = st->script.at(std::min<int>(st->nextAnswer, int(st->script.size()) - 1));
                        ++st->nextAnswer;
                    } else {
                        answer = ScriptedAnswer::Plain("no answer scripted", {}, 404);
                    }
                    if (answer.silent || answer.closeAfter || answer.dripMs > 0) conn->held = true;
                    if (!answer.silent) LocalHttpServer_detail::sendPieces(guard, answer, 0);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LocalHttpServer::~LocalHttpServer() {
    server_->close();
    delete server_;
}

bool LocalHttpServer::isListening() const { return server_->isListening(); }
quint16 LocalHttpServer::port() const { return server_->serverPort(); }
void LocalHttpServer::enqueue(const ScriptedAnswer& answer) { state_->script << answer; }
QList<QByteArray> LocalHttpServer::requests() const { return state_->requests; }
int LocalHttpServer::connectionCount() const { return int(state_->requests.size()); }
int LocalHttpServer::requestCount() const { return state_->completeRequests; }

bool LocalHttpServer::waitFor(const std::function<bool()>& cond, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return cond();
}

}  // namespace testing_support
