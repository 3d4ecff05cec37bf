#pragma once
// One HTTP channel of the main window: a GET with browser-like request headers picked by the
// site named in the address, the body collected whole, then DataArrived or OnError. Download
// returns at once; the outcome arrives through the events on the event loop. The channel's
// host may be sent elsewhere by the download endpoint resolver (tests use a local server);
// certificates are still checked against the address's own host.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace net {
class HttpTransfer;
struct HttpResponseHead;
}  // namespace net

namespace web {

class cHttp {
public:
    using HeaderTable = QList<QPair<QString, QString>>;

    cHttp();
    ~cHttp();
    cHttp(const cHttp&) = delete;
    cHttp& operator=(const cHttp&) = delete;

    // A sink for log lines (each ended by CR LF); empty: none.
    void AttachTextBox(std::function<void(const QString& line)> TextX);
    bool Busy() const { return busy_; }
    void setBusy(bool blnBusy) { busy_ = blnBusy; }
    // Drops the current request; no event of it follows. Busy becomes false.
    void Abort();
    // Replaces the default header table (the site tables stay).
    void RequestHeader(const HeaderTable& szHeaders);
    // Milliseconds; a transfer that makes no progress for the longest of them fails.
    void Timeouts(int32_t lResolve, int32_t lConnect, int32_t lSend, int32_t lReceive);
    void SetBody(const QString& szBody);
    // Starts a GET of the address. A request that cannot even start raises OnError at once.
    void Download(const QString& szUrl);

    // ---- events ----
    // lStatus: the content kind when the status is 200, else 0; bytData: the body as received.
    std::function<void(int32_t lStatus, const QByteArray& bytData)> DataArrived;
    std::function<void(const QString& szHeaders)> ResponseStart;
    std::function<void(int32_t lErrNumber, const QString& szErrorDescription)> OnError;

    // ---- the current response ----
    int32_t Status() const { return status_; }
    QString ContentType() const { return contentType_; }
    QString ResponseHeaders() const { return headers_; }
    // A response header's value (name without regard to case); empty when absent.
    QByteArray ResponseHeaderValue(const QByteArray& name) const;

    // 1 "text|html", 2 "json|javascript", 3 "octet-stream", else 0 (tested in that order,
    // without regard to case).
    static int32_t ContentKind(const QString& contentType);
    // The built-in tables, and the one an address picks: okooo, then the portal's domain,
    // then the push service's word, else the default table (or its replacement).
    static HeaderTable DefaultHeaderTable();
    static HeaderTable OkoooHeaderTable();
    static HeaderTable PortalHeaderTable();
    static HeaderTable PushHeaderTable();
    HeaderTable HeaderTableFor(const QString& url) const;

private:
    void log(const QString& line);
    void responseStart(const net::HttpResponseHead& head);
    void dataChunk(const QByteArray& chunk);
    void responseFinished();
    void responseError(int32_t number, const QString& description);

    std::unique_ptr<net::HttpTransfer> transfer_;
    bool busy_ = false;
    int32_t status_ = 0;
    QString contentType_;
    QString headers_;
    QList<QPair<QByteArray, QByteArray>> fields_;
    HeaderTable defaultTable_;
    int32_t timeouts_[4] = {8000, 8000, 8000, 8000};
    QString body_;
    QByteArray data_;
    std::function<void(const QString&)> log_;
};

}  // namespace web
