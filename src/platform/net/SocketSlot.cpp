/*
 * Wraps one QTcpSocket at a time and translates its signals and states into the callbacks and
 * numbers of the socket control. Connect makes a new socket current in socket_, and each signal
 * handler compares its own socket with that before acting. failed_ holds an error until the next
 * Connect or Close and keeps the disconnect that may follow from being reported as well.
 */
#include "platform/net/SocketSlot.h"

#include <QTcpSocket>

namespace net {

int32_t SocketErrorNumber(int qtSocketError) {
    switch (static_cast<QAbstractSocket::SocketError>(qtSocketError)) {
        case QAbstractSocket::ConnectionRefusedError:
            return 10061;
        case QAbstractSocket::RemoteHostClosedError:
            return 10054;
        case QAbstractSocket::HostNotFoundError:
            return 11001;
        case QAbstractSocket::SocketAccessError:
            return 10013;
        case QAbstractSocket::SocketResourceError:
            return 10055;
        case QAbstractSocket::SocketTimeoutError:
            return 10060;
        case QAbstractSocket::NetworkError:
            return 10050;
        case QAbstractSocket::AddressInUseError:
            return 10048;
        case QAbstractSocket::UnsupportedSocketOperationError:
            return 10045;
        default:
            // Failures without a number of their own share this one.
            return 10053;
    }
}

SocketSlot::SocketSlot(int32_t index) : index_(index) {}

SocketSlot::~SocketSlot() { drop(); }

void SocketSlot::drop() {
    failed_ = false;
    if (!socket_) return;
    QTcpSocket* old = socket_;
    socket_ = nullptr;
    old->disconnect();  // its late signals reach nobody
    old->abort();
    old->deleteLater();
}

void SocketSlot::Close() { drop(); }

int32_t SocketSlot::State() const {
    if (!socket_) return kSockClosed;
    // Checked before the socket's own state, which could otherwise show a failed connection as
    // merely closed.
    if (failed_) return kSockError;
    switch (socket_->state()) {
        case QAbstractSocket::HostLookupState:
            return kSockResolvingHost;
        case QAbstractSocket::ConnectingState:
            return kSockConnecting;
        case QAbstractSocket::ConnectedState:
            return kSockConnected;
        case QAbstractSocket::ClosingState:
            return kSockClosing;
        default:
            return kSockClosed;
    }
}

bool SocketSlot::SendData(const QByteArray& bytes) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
    return socket_->write(bytes) == bytes.size();
}

void SocketSlot::readAll(QTcpSocket* s) {
    // OnDataArrival may close or reconnect the slot, so the test repeats each round; s itself
    // stays alive because drop deletes it later.
    while (socket_ == s && s->bytesAvailable() > 0) {
        const QByteArray bytes = s->readAll();
        if (bytes.isEmpty()) break;
        if (OnDataArrival) OnDataArrival(bytes);
    }
}

void SocketSlot::Connect() {
    drop();
    QTcpSocket* s = new QTcpSocket;
    socket_ = s;
    // Each handler first checks that its socket is still the current one: a handler may
    // close or restart the slot.
    QObject::connect(s, &QTcpSocket::connected, s, [this, s] {
        if (socket_ == s && OnConnect) OnConnect();
    });
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { readAll(s); });
    QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s](qint64) {
        // bytesWritten comes for each portion sent; only one that leaves the buffer empty raises
        // OnSendComplete, so several SendData calls may share one event.
        if (socket_ == s && s->bytesToWrite() == 0 && OnSendComplete) OnSendComplete();
    });
    QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, s](QAbstractSocket::SocketError e) {
        if (socket_ != s || failed_) return;
        // The peer's close is the end of the page, reported by disconnected.
        if (e == QAbstractSocket::RemoteHostClosedError) return;
        // Set before the callback so that State already answers kSockError inside OnError.
        failed_ = true;
        if (OnError) OnError(SocketErrorNumber(int(e)), s->errorString());
    });
    QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
        if (socket_ != s || failed_) return;
        // Remaining bytes are delivered before drop, whose abort would discard them.
        readAll(s);
        if (socket_ != s) return;
        drop();
        if (OnClose) OnClose();
    });
    s->connectToHost(RemoteHost, quint16(RemotePort));
}

}  // namespace net
