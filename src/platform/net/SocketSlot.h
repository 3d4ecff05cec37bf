#pragma once
// One download socket: a TCP client with the events of a socket control (connect, data
// arrival, send complete, close, error), built on QTcpSocket.
//
// Every Connect starts on a fresh connection and drops the previous one first, so a late
// event of an earlier attempt never reaches the handlers. Close drops the connection
// without raising Close. The peer's orderly close raises Close only (after any bytes still
// buffered have been delivered), never Error.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QTcpSocket;

namespace net {

// The socket control's State values.
enum SocketState : int32_t {
    kSockClosed = 0,
    kSockResolvingHost = 4,
    kSockConnecting = 6,
    kSockConnected = 7,
    kSockClosing = 8,
    kSockError = 9,
};

class SocketSlot {
public:
    explicit SocketSlot(int32_t index = 0);
    ~SocketSlot();
    SocketSlot(const SocketSlot&) = delete;
    SocketSlot& operator=(const SocketSlot&) = delete;

    int32_t Index() const { return index_; }

    QString RemoteHost;
    int32_t RemotePort = 0;
    // Kept for the callers that reset it; the system always picks the local port.
    int32_t LocalPort = 0;

    // Connects to RemoteHost:RemotePort on a new connection.
    void Connect();
    // Drops the connection; no event follows. State() is 0 afterwards.
    void Close();
    int32_t State() const;
    // Queues the bytes for sending; false when not connected.
    bool SendData(const QByteArray& bytes);

    // Events. Handlers may call Close or Connect.
    std::function<void()> OnConnect;
    std::function<void(const QByteArray& bytes)> OnDataArrival;
    std::function<void()> OnSendComplete;
    std::function<void()> OnClose;
    std::function<void(int32_t number, const QString& description)> OnError;

private:
    void drop();
    void readAll(QTcpSocket* s);

    int32_t index_ = 0;
    QTcpSocket* socket_ = nullptr;
    bool failed_ = false;
};

// The socket control's error number for a failure that Qt reports (Winsock numbers).
int32_t SocketErrorNumber(int qtSocketError);

}  // namespace net
