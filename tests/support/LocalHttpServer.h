#pragma once
// A scripted HTTP server on 127.0.0.1 for network tests: it listens on a free port, records
// the raw bytes of every connection and answers each whole request with the next scripted
// answer (the last one repeats when the script runs out). Answers go to requests in the
// order they arrive, whatever connection carries them. Nothing leaves the machine.
#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

class QTcpServer;

namespace testing_support {

struct ScriptedAnswer {
    // Sent in this order, dripMs apart (0: back to back).
    QList<QByteArray> pieces;
    int dripMs = 0;
    // Close the connection after the last piece (else hold it open).
    bool closeAfter = true;
    // Send nothing and hold the connection open.
    bool silent = false;
    // Send nothing until the server's releaseHeld() (at once when that has been called).
    bool heldUntilRelease = false;

    // "HTTP/1.1 <status> OK", Content-Length, the extra header lines (each ending in CR LF),
    // the body.
    static ScriptedAnswer Plain(const QByteArray& body, const QByteArray& extraHeaders = {},
                                int status = 200);
    // Transfer-Encoding: chunked, one chunk per entry (sizes in lower-case hex), the closing
    // zero-size chunk; `finished` false leaves the closing chunk out.
    static ScriptedAnswer Chunked(const QList<QByteArray>& chunks, bool finished = true);
    // The body gzip-compressed, with Content-Encoding: gzip and its Content-Length.
    static ScriptedAnswer Gzip(const QByteArray& body);
    // These bytes exactly, then close.
    static ScriptedAnswer Raw(const QByteArray& bytes);
    // The bytes cut into pieces of `pieceSize`, dripMs apart.
    static ScriptedAnswer Drip(const QByteArray& bytes, int pieceSize, int dripMs);
    // Accepts, reads, never answers.
    static ScriptedAnswer NoAnswer();
    // The answer, sent only once the test calls releaseHeld().
    static ScriptedAnswer HeldUntilRelease(ScriptedAnswer answer);
};

// gzip (RFC 1952) of the bytes.
QByteArray gzipBytes(const QByteArray& bytes);

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Listening on 127.0.0.1 at a free port (started by the constructor).
    bool isListening() const;
    quint16 port() const;

    void enqueue(const ScriptedAnswer& answer);
    // An answer kept apart from the script for the first request whose bytes contain
    // `requestPart` (say "GET /slow "); it is used once.
    void enqueueFor(const QByteArray& requestPart, const ScriptedAnswer& answer);
    // Sends the answers held until release, and any such answer later asked for at once.
    void releaseHeld();
    // The raw bytes each connection sent, in order of connection.
    QList<QByteArray> requests() const;
    int connectionCount() const;
    // Whole requests received so far. A connection may be open before its request is sent, so
    // a test that needs the server to hold a request waits on this, not on connectionCount.
    int requestCount() const;
    // Whether the client closed connection `index` (in order of connection) before the
    // server had sent all of its answer, or while the server held it unanswered. Once it
    // holds, nothing more of that connection can reach the client.
    bool closedByClient(int index) const;

    // Runs the event loop until cond() holds or timeoutMs pass; the final cond().
    static bool waitFor(const std::function<bool()>& cond, int timeoutMs = 5000);

private:
    struct State;
    std::shared_ptr<State> state_;
    QTcpServer* server_ = nullptr;
};

}  // namespace testing_support
