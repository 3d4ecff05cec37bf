#pragma once
// One asynchronous HTTP request at a time over QNetworkAccessManager, with the events of a
// request object: response start, data chunks, finish, error. Certificates are always
// verified (a failed check is an error), redirects follow only to places at least as safe
// and at most kMaxRedirects times, the body is bounded, and a stalled transfer ends after
// the request's timeout. Headers are sent as given; a hand-set Accept-Encoding keeps Qt from
// unpacking the body, so the data arrive as the server sent them.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

inline constexpr int kMaxRedirects = 5;
inline constexpr int64_t kMaxHttpBodyBytes = int64_t(64) * 1024 * 1024;

// Error numbers of failures found here rather than by Qt.
inline constexpr int32_t kHttpErrorBadUrl = 12005;    // the address cannot be requested
inline constexpr int32_t kHttpErrorTooLarge = 12152;  // the body passed the bound

struct HttpRequest {
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;  // sent in this order
    QByteArray method = "GET";
    QByteArray body;
    int timeoutMs = 8000;  // without progress for this long the transfer fails
    // When set, the connection goes here instead of the address's own host and port; the
    // certificate is still checked against the address's host.
    QString connectHost;
    int connectPort = 0;
    int64_t maxBodyBytes = kMaxHttpBodyBytes;
};

struct HttpResponseHead {
    int32_t status = 0;
    QString contentType;
    QString headers;  // every header line, each ended by CR LF
    QList<QPair<QByteArray, QByteArray>> fields;
};

class HttpTransfer : public QObject {
public:
    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Starts the request, dropping any running one first (no event of the old one follows).
    // False when the request could not be started; *error then holds why.
    bool Start(const HttpRequest& request, int32_t* errorNumber = nullptr, QString* error = nullptr);
    // Drops the running request; no event follows.
    void Abort();
    bool Running() const { return reply_ != nullptr; }

    std::function<void(const HttpResponseHead& head)> OnResponseStart;
    std::function<void(const QByteArray& chunk)> OnData;
    // The response is complete (any HTTP status).
    std::function<void()> OnFinished;
    std::function<void(int32_t number, const QString& description)> OnError;

private:
    void metaData();
    void readChunk();
    void finished();
    void fail(int32_t number, const QString& description);
    void drop();

    QNetworkAccessManager* manager_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    bool started_ = false;
    int64_t received_ = 0;
    int64_t maxBody_ = kMaxHttpBodyBytes;
};

}  // namespace net
