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
#include <algorithm>

#include "mainwin/MainStartup.h"
#include "platform/text/ReadableNames.h"

namespace mainwin {
namespace {

constexpr int kHeaderBytes = 4;
constexpr int kConnectionTimeoutMs = 3000;
// The sender's word that it had the answer '1' in time and counts its message as taken.
constexpr char kConfirm = '+';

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
    offered_.clear();  // what was not confirmed by now is not taken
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
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            // A confirmation read together with the end still counts; without one the sender
            // gave up.
            if (offered_.count(s)) onConfirmation(s);
            s->deleteLater();
        });
        connect(s, &QObject::destroyed, this, [this, s] { offered_.erase(s); });
        connect(s, &QLocalSocket::readyRead, this, [this, s] { onReadyRead(s); });
        // A sender that never completes its message, or never confirms, is dropped. The loop
        // may come here late (it stalled): what the sender wrote meanwhile is read first, so a
        // confirmation sent in time is never lost.
        QPointer<QLocalSocket> guard(s);
        QTimer::singleShot(kConnectionTimeoutMs, this, [this, guard] {
            if (guard && offered_.count(guard.data())) {
                guard->waitForReadyRead(0);
                if (guard && offered_.count(guard.data())) onConfirmation(guard.data());
            }
            if (guard) guard->abort();
        });
        if (s->bytesAvailable() > 0) onReadyRead(s);
    }
}

void InstanceServer::onReadyRead(QLocalSocket* s) {
    if (offered_.count(s)) {
        onConfirmation(s);
        return;
    }
    if (s->property("qc_done").toBool()) {
        s->readAll();
        return;
    }
    if (s->bytesAvailable() < kHeaderBytes) return;
    QByteArray head = s->peek(kHeaderBytes);
    const quint32 len = qFromBigEndian<quint32>(head.constData());
    if (len == 0 || len > quint32(kMaxMessageBytes)) {
        refuse(s);
        return;
    }
    if (s->bytesAvailable() < qint64(kHeaderBytes + len)) return;
    s->read(kHeaderBytes);
    const QByteArray body = s->read(len);
    if (s->bytesAvailable() > 0) {  // more than one message on a connection: malformed
        refuse(s);
        return;
    }
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(body);
    if (dec.hasError()) {
        refuse(s);
        return;
    }
    s->setProperty("qc_done", true);
    // The handler only decides; should it hand out a turn all the same, a sender that gave
    // up meanwhile has taken the socket with it.
    const QPointer<QLocalSocket> alive(s);
    Take take = handler ? handler(text) : Take();
    if (!alive) return;
    if (!take) {
        refuse(s);
        Q_EMIT messageHandled(text, false);
        return;
    }
    // Taken only once the sender, still there to hear it, confirms.
    offered_[s] = std::move(take);
    s->write("1");
    s->flush();
    Q_EMIT messageHandled(text, true);
}

void InstanceServer::onConfirmation(QLocalSocket* s) {
    const auto it = offered_.find(s);
    if (it == offered_.end()) return;
    if (s->bytesAvailable() < 1 && s->state() == QLocalSocket::ConnectedState) return;  // not yet
    Take take = std::move(it->second);
    offered_.erase(it);
    char c = 0;
    const bool confirmed = s->bytesAvailable() == 1 && s->getChar(&c) && c == kConfirm;
    if (s->bytesAvailable() > 0) s->readAll();
    // Taken before the connection ends: a sender that waits for the end knows it is done.
    if (confirmed) take();
    s->disconnectFromServer();
}

void InstanceServer::refuse(QLocalSocket* s) {
    s->setProperty("qc_done", true);
    s->write("0");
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
    auto left = [&] { return std::max(0, timeoutMs - int(clock.elapsed())); };
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(timeoutMs)) return std::nullopt;
    s.write(bytes);
    if (!s.waitForBytesWritten(std::max(1, left()))) return std::nullopt;
    while (s.bytesAvailable() < 1) {
        if (left() <= 0 || !s.waitForReadyRead(left())) break;
    }
    // No answer within the wait: the socket closes unconfirmed, and the copy drops the message
    // whenever it reads it.
    if (s.bytesAvailable() < 1) return std::nullopt;
    char answer = 0;
    s.getChar(&answer);
    if (answer != '1') {
        s.disconnectFromServer();
        return false;
    }
    // The answer came in time: confirmed, the message is the copy's.
    if (s.write(&kConfirm, 1) != 1) return std::nullopt;
    if (!s.waitForBytesWritten(std::max(1, left())) && s.bytesToWrite() > 0) return std::nullopt;
    // The copy ends the connection once it has taken the message; this start ends after it
    // (within its wait), so that what it asked for is under way when it is gone.
    if (s.state() == QLocalSocket::ConnectedState) s.waitForDisconnected(std::max(1, left()));
    return true;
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
    // A file reached through its readable name is named as the user knows it.
    const QString named = text::shownPath(message);
    // A command line that names no file that exists (and no link) is nothing to hand over.
    if (ParseHandOff(message).action == HandOffAction::Ignored && !QFileInfo::exists(message)) {
        o.status = 1;
        o.text = QStringLiteral("这次启动的命令行指定的文件不存在：") + named;
        return o;
    }
    const std::optional<bool> taken = SendToInstance(name, message, timeoutMs);
    if (taken.value_or(false)) return o;
    o.status = 1;
    if (message == kWakeUpCommand)
        o.text = taken ? QStringLiteral("正在运行的Quarnelby没有接受这次启动。")
                       : QStringLiteral("正在运行的Quarnelby没有应答。");
    else
        o.text = taken ? QStringLiteral("正在运行的Quarnelby没有接受这次启动的命令行：") + named
                       : QStringLiteral("正在运行的Quarnelby没有应答，这次启动的命令行没有交给它：") + named;
    return o;
}

}  // namespace mainwin
