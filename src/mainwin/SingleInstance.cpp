#include "mainwin/SingleInstance.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include "mainwin/MainStartup.h"
#include "platform/text/ReadableNames.h"

namespace mainwin {
namespace {

constexpr int kHeaderBytes = 4;
constexpr int kConnectionTimeoutMs = 3000;

}  // namespace

QString InstanceServerName() {
    // In the user's own runtime folder (mode 0700), so no other user can put a socket of
    // this name in the way; the shared temporary folder only when there is none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QStringLiteral("QuarnelbyCenter.%1").arg(uint(::getuid()));
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QLatin1Char('/') + name;
    return name;
}

InstanceServer::InstanceServer(QObject* parent) : QObject(parent) {}

InstanceServer::~InstanceServer() { close(); }

bool InstanceServer::listen(const QString& name) {
    close();
    // A live copy answers; a socket file without one is left over from a copy that ended
    // without cleaning up. (A socket made for this user only replaces any file of its name,
    // so the test comes first.)
    if (IsInstanceRunning(name, 300)) return false;
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
    if (server_->listen(name)) return true;
    delete server_;
    server_ = nullptr;
    return false;
}

void InstanceServer::close() {
    if (!server_) return;
    server_->close();
    delete server_;
    server_ = nullptr;
}

bool InstanceServer::isListening() const { return server_ && server_->isListening(); }
QString InstanceServer::serverName() const { return server_ ? server_->serverName() : QString(); }

void InstanceServer::onNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* s = server_->nextPendingConnection();
        if (!s) break;
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { onReadyRead(s); });
        // A sender that never completes its message is dropped.
        QPointer<QLocalSocket> guard(s);
        QTimer::singleShot(kConnectionTimeoutMs, this, [guard] {
            if (guard) guard->abort();
        });
        if (s->bytesAvailable() > 0) onReadyRead(s);
    }
}

void InstanceServer::onReadyRead(QLocalSocket* s) {
    if (s->property("qc_done").toBool()) {
        s->readAll();
        return;
    }
    if (s->bytesAvailable() < kHeaderBytes) return;
    QByteArray head = s->peek(kHeaderBytes);
    const quint32 len = qFromBigEndian<quint32>(head.constData());
    if (len == 0 || len > quint32(kMaxMessageBytes)) {
        finish(s, false);
        return;
    }
    if (s->bytesAvailable() < qint64(kHeaderBytes + len)) return;
    s->read(kHeaderBytes);
    const QByteArray body = s->read(len);
    if (s->bytesAvailable() > 0) {  // more than one message on a connection: malformed
        finish(s, false);
        return;
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(body);
    if (dec.hasError()) {
        finish(s, false);
        return;
    }
    s->setProperty("qc_done", true);
    // The handler only decides and queues; should it hand out a turn all the same, a sender
    // that gave up meanwhile has taken the socket with it.
    const QPointer<QLocalSocket> alive(s);
    const bool accepted = handler ? handler(text) : false;
    if (alive) finish(s, accepted);
    Q_EMIT messageHandled(text, accepted);
}

void InstanceServer::finish(QLocalSocket* s, bool accepted) {
    s->setProperty("qc_done", true);
    s->write(accepted ? "1" : "0");
    s->flush();
    s->disconnectFromServer();
}

bool IsInstanceRunning(const QString& name, int timeoutMs) {
    QLocalSocket s;
    s.connectToServer(name);
    const bool ok = s.waitForConnected(timeoutMs);
    if (ok) s.abort();
    return ok;
}

std::optional<bool> SendRawToInstance(const QString& name, const QByteArray& bytes, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(timeoutMs)) return std::nullopt;
    s.write(bytes);
    if (!s.waitForBytesWritten(timeoutMs)) return std::nullopt;
    while (s.bytesAvailable() < 1) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0 || !s.waitForReadyRead(left)) break;
    }
    if (s.bytesAvailable() < 1) return std::nullopt;
    char answer = 0;
    s.getChar(&answer);
    s.disconnectFromServer();
    return answer == '1';
}

std::optional<bool> SendToInstance(const QString& name, const QString& message, int timeoutMs) {
    const QByteArray body = message.toUtf8();
    QByteArray bytes(kHeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(body.size()), bytes.data());
    bytes += body;
    return SendRawToInstance(name, bytes, timeoutMs);
}

HandOverOutcome HandOverToRunningCopy(const QString& name, const QString& message, int timeoutMs) {
    HandOverOutcome o;
    const std::optional<bool> taken = SendToInstance(name, message, timeoutMs);
    if (taken.value_or(false)) return o;
    o.status = 1;
    // A file reached through its readable name is named as the user knows it.
    const QString named = text::shownPath(message);
    if (message == kWakeUpCommand)
        o.text = taken ? QStringLiteral("正在运行的Quarnelby没有接受这次启动。")
                       : QStringLiteral("正在运行的Quarnelby没有应答。");
    else
        o.text = taken ? QStringLiteral("正在运行的Quarnelby没有接受这次启动的命令行：") + named
                       : QStringLiteral("正在运行的Quarnelby没有应答，这次启动的命令行没有交给它：") + named;
    return o;
}

}  // namespace mainwin
