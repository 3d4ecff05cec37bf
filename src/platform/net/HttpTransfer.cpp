/*
 * Turns the signals of one QNetworkReply into the four callbacks. Start checks the address, builds
 * the request and makes the new reply current in reply_; metaData, readChunk and finished then
 * pass on head, body and end. A callback may abort or start another request, so reply_ is compared
 * again wherever work continues after one, and it is cleared before OnFinished or OnError runs.
 * started_ keeps the head from being reported twice, and received_ counts body bytes against the
 * request's bound.
 */
#include "platform/net/HttpTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace net {

namespace HttpTransfer_detail {

// Errors that only report an HTTP status of 400 or more: the response itself arrived and is
// handed on. Qt files 400 and 418 under "invalid operation" and 407 under the proxy errors.
bool isStatusError(QNetworkReply::NetworkError e, int status) {
    if (status < 400) return false;
    // Qt numbers content errors 201 to 299 and server errors 401 to 499, so a 404 (error 203)
    // counts as a delivered response, while a connection lost during a 200 body has already
    // returned false above.
    const int n = int(e);
    return (n >= 201 && n <= 299) || (n >= 401 && n <= 499) ||
           e == QNetworkReply::ProtocolInvalidOperationError ||
           e == QNetworkReply::ProxyAuthenticationRequiredError;
}

HttpResponseHead headOf(QNetworkReply* reply) {
    HttpResponseHead h;
    h.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    for (const auto& pair : reply->rawHeaderPairs()) {
        h.fields << pair;
        h.headers += QString::fromLatin1(pair.first) + QStringLiteral(": ") +
                     QString::fromLatin1(pair.second) + QStringLiteral("\r\n");
    }
    return h;
}

}  // namespace HttpTransfer_detail

HttpTransfer::HttpTransfer(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // Proxies only where the program sets one; never taken from the system unasked.
    manager_->setProxy(QNetworkProxy::NoProxy);
}

HttpTransfer::~HttpTransfer() { drop(); }

void HttpTransfer::drop() {
    if (!reply_) return;
    // reply_ is cleared and the signals are cut before abort, because abort emits finished at once
    // and that must not reach the handlers.
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void HttpTransfer::Abort() { drop(); }

bool HttpTransfer::Start(const HttpRequest& request, int32_t* errorNumber, QString* error) {
    // The previous request goes first, so it is gone even when the new address is refused below.
    drop();
    started_ = false;
    received_ = 0;
    maxBody_ = request.maxBodyBytes;
    QUrl url(request.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        if (errorNumber) *errorNumber = kHttpErrorBadUrl;
        if (error) *error = QStringLiteral("无效的地址：") + request.url;
        return false;
    }
    const QString originalHost = url.host();
    if (!request.connectHost.isEmpty()) {
        url.setHost(request.connectHost);
        if (request.connectPort > 0) url.setPort(request.connectPort);
    }
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The manager has no cache; asking for "always network" would add Cache-Control and
    // Pragma lines that the caller's header table does not hold.
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    req.setMaximumRedirectsAllowed(kMaxRedirects);
    // Qt takes 0 as no timeout at all, so at least one millisecond is passed.
    req.setTransferTimeout(std::max(1, request.timeoutMs));
    req.setPeerVerifyName(originalHost);
    bool hostSet = false;
    for (const auto& [name, value] : request.headers) {
        if (name.compare("host", Qt::CaseInsensitive) == 0) hostSet = true;
        req.setRawHeader(name, value);
    }
    // With the URL rewritten to connectHost, Qt would name that host, so the address's own is put
    // back: port 8443 gives name:8443, no port the bare name.
    if (!hostSet && !request.connectHost.isEmpty()) {
        QByteArray host = originalHost.toUtf8();
        const int port = QUrl(request.url).port();
        if (port > 0) host += ':' + QByteArray::number(port);
        req.setRawHeader("Host", host);
    }

    QNetworkReply* r = request.body.isEmpty() && request.method == "GET"
                           ? manager_->get(req)
                           : manager_->sendCustomRequest(req, request.method, request.body);
    reply_ = r;
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        if (r == reply_) metaData();
    });
    connect(r, &QIODevice::readyRead, this, [this, r] {
        if (r == reply_) readChunk();
    });
    connect(r, &QNetworkReply::finished, this, [this, r] {
        if (r == reply_) finished();
    });
    return true;
}

void HttpTransfer::metaData() {
    if (started_ || !reply_) return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) return;
    // A redirect that will be followed is not the response.
    if (status >= 300 && status < 400 && reply_->hasRawHeader("Location")) return;
    started_ = true;
    if (OnResponseStart) OnResponseStart(HttpTransfer_detail::headOf(reply_));
}

void HttpTransfer::readChunk() {
    if (!reply_) return;
    QNetworkReply* r = reply_;
    if (!started_) metaData();
    if (r != reply_) return;  // a handler started another request
    const QByteArray chunk = r->readAll();
    if (chunk.isEmpty()) return;
    received_ += chunk.size();
    // A body of exactly maxBody_ bytes passes; the chunk that crosses the bound is dropped, though
    // earlier ones have already been delivered.
    if (received_ > maxBody_) {
        fail(kHttpErrorTooLarge, QStringLiteral("数据过大，已中止接收。"));
        return;
    }
    if (OnData) OnData(chunk);
}

void HttpTransfer::finished() {
    QNetworkReply* r = reply_;
    if (!r) return;
    const QNetworkReply::NetworkError e = r->error();
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (e != QNetworkReply::NoError && !HttpTransfer_detail::isStatusError(e, status)) {
        fail(int32_t(e), r->errorString());
        return;
    }
    readChunk();
    if (r != reply_) return;
    // A head not reported so far, such as one metaData held back for its Location, is handed out
    // before OnFinished.
    if (!started_) {
        started_ = true;
        if (OnResponseStart) OnResponseStart(HttpTransfer_detail::headOf(r));
        if (r != reply_) return;
    }
    // Cleared before the callback, so Running is false inside OnFinished and a Start there has no
    // old reply to drop.
    reply_ = nullptr;
    r->disconnect(this);
    r->deleteLater();
    if (OnFinished) OnFinished();
}

void HttpTransfer::fail(int32_t number, const QString& description) {
    // Dropping first lets OnError start a new request that this failure cannot then tear down.
    drop();
    if (OnError) OnError(number, description);
}

}  // namespace net
