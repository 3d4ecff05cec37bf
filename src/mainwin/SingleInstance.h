#pragma once
// One running copy per user. The first copy listens on a local socket that only this user
// may open; a later start connects, sends its command line as one message and ends.
//
// Wire form of a message: 4 bytes of length (big-endian) and that many bytes of UTF-8 text.
// The running copy answers one byte as soon as the message is read: '0' refused (empty,
// malformed, or nothing it would do), '1' it would take it. A sender that has the '1' within
// its wait confirms with one byte '+' and counts the message as taken; only then does the
// running copy act on it, and then it ends the connection (the sender waits for that end, at
// most to the end of its wait). A sender that gave up waiting (the running copy's loop stalled, or
// the copy was stopped) closes without confirming, and the message, which may still be read
// from the connection long after, is dropped unrun: a start told that it was not taken is
// never taken later. What the message asks for (an import that hands the message loop turns)
// runs after the confirmation, and the connection is never touched again.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace mainwin {

// The socket of this user: "QuarnelbyCenter.<user id>" in the user's runtime folder.
QString InstanceServerName();

// The running copy's end.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts listening under `name`, readable and writable by this user only. A leftover
    // socket of a copy that is gone is removed first. False when the name is in use by a
    // live copy or the socket cannot be made.
    bool listen(const QString& name);
    void close();
    bool isListening() const;
    QString serverName() const;

    // What taking a message does.
    using Take = std::function<void()>;
    // Decides on one message: what taking it does, or nothing to refuse it. Malformed
    // messages never reach it. It only decides and hands the message loop no turn (the
    // sender waits for the answer); what it gives runs once the sender has confirmed, and
    // never when the sender gave up.
    std::function<Take(const QString& message)> handler;

    // Largest message in bytes; longer ones are refused unread.
    static constexpr int kMaxMessageBytes = 128 * 1024;

Q_SIGNALS:
    // Every message that reached the handler, right after its answer went out (for logs and
    // tests).
    void messageHandled(const QString& message, bool accepted);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* s);
    // A message answered '1' whose sender has confirmed is taken; one whose sender is gone
    // or sent anything else is dropped.
    void onConfirmation(QLocalSocket* s);
    void refuse(QLocalSocket* s);

    QLocalServer* server_ = nullptr;
    std::map<QLocalSocket*, Take> offered_;  // answered '1', waiting for the confirmation
};

// A later start's end. Whether a copy answers under `name` (waits at most timeoutMs).
bool IsInstanceRunning(const QString& name, int timeoutMs = 500);
// Sends one message to the copy under `name`: nothing when no copy answered within
// timeoutMs (the copy then drops it), else whether it took the message. Blocks at most about
// timeoutMs; call it from a thread whose event loop the running copy does not need.
std::optional<bool> SendToInstance(const QString& name, const QString& message, int timeoutMs = 2000);
// Sends raw bytes (tests of malformed messages); the answer byte as above.
std::optional<bool> SendRawToInstance(const QString& name, const QByteArray& bytes, int timeoutMs = 2000);

// A later start hands `message` to the copy under `name`: status 0 when that copy took it;
// otherwise status 1 and the text that tells the user the command line was not taken. A
// message that names neither a file that exists, nor a link, nor the wake-up is not sent:
// the text says that the file does not exist.
struct HandOverOutcome {
    int status = 0;
    QString text;
};
HandOverOutcome HandOverToRunningCopy(const QString& name, const QString& message, int timeoutMs = 2000);

}  // namespace mainwin
