/*
 * Drives one HTTP transfer object and turns its callbacks into the channel's events. Download
 * clears the previous response, builds a request from the header table that the address selects,
 * and hands it to the transfer. The start callback then stores the response head, the data
 * callback gathers the body, and the end or error callback frees the channel before raising its
 * event. The body text, timeouts and default table stay in force for later downloads until they
 * are set again.
 */
#include "web/cHttp.h"

#include <QUrl>
#include <algorithm>

#include "model/GlobalTables.h"
#include "platform/net/HttpTransfer.h"
#include "web/JobSockets.h"
#include "web/PageRegex.h"

namespace web {

namespace cHttp_detail {

const QString kIeAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko");

}  // namespace cHttp_detail

// The default table is built once, here, so a later change of model::LiveScoreHost does not reach
// it. The site tables are built anew for each Download and pick up the hosts as they are then.
cHttp::cHttp() : transfer_(std::make_unique<net::HttpTransfer>()), defaultTable_(DefaultHeaderTable()) {
    // The callbacks capture this, so the channel must stay at its address for as long as the
    // transfer lives; the deleted copy operations in the class see to that.
    transfer_->OnResponseStart = [this](const net::HttpResponseHead& h) { responseStart(h); };
    transfer_->OnData = [this](const QByteArray& chunk) { dataChunk(chunk); };
    transfer_->OnFinished = [this] { responseFinished(); };
    transfer_->OnError = [this](int32_t n, const QString& d) { responseError(n, d); };
}

// Defined here because the header only forward-declares HttpTransfer, and unique_ptr needs the
// complete type to delete it.
cHttp::~cHttp() = default;

void cHttp::AttachTextBox(std::function<void(const QString& line)> TextX) { log_ = std::move(TextX); }

void cHttp::log(const QString& line) {
    if (log_) log_(line);
}

void cHttp::Abort() {
    // The status, headers and partial body of the dropped request stay readable until the next
    // Download clears them.
    transfer_->Abort();
    busy_ = false;
}

void cHttp::RequestHeader(const HeaderTable& szHeaders) { defaultTable_ = szHeaders; }

void cHttp::Timeouts(int32_t lResolve, int32_t lConnect, int32_t lSend, int32_t lReceive) {
    timeouts_[0] = lResolve;
    timeouts_[1] = lConnect;
    timeouts_[2] = lSend;
    timeouts_[3] = lReceive;
}

void cHttp::SetBody(const QString& szBody) { body_ = szBody; }

QByteArray cHttp::ResponseHeaderValue(const QByteArray& name) const {
    // When a field occurs more than once, as Set-Cookie may, the first one wins.
    for (const auto& [n, v] : fields_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

int32_t cHttp::ContentKind(const QString& contentType) {
    static const regexp::VbRegExp textRe(QStringLiteral("text|html"), true, true, true);
    static const regexp::VbRegExp jsonRe(QStringLiteral("json|javascript"), true, true, true);
    static const regexp::VbRegExp binRe(QStringLiteral("octet-stream"), true, true, true);
    // The order decides mixed names: "text/javascript" gives 1 because of "text", while
    // "application/javascript" gives 2.
    if (textRe.Test(contentType)) return 1;
    if (jsonRe.Test(contentType)) return 2;
    if (binRe.Test(contentType)) return 3;
    return 0;
}

cHttp::HeaderTable cHttp::DefaultHeaderTable() {
    return {
        {QStringLiteral("Accept"), QStringLiteral("application/json, text/javascript, */*; q=0.01")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate")},
        {QStringLiteral("Accept-Language"), QStringLiteral("zh-CN")},
        {QStringLiteral("Connection"), QStringLiteral("Keep-Alive")},
        {QStringLiteral("Host"), model::LiveScoreHost},
        {QStringLiteral("Referer"), QStringLiteral("https://") + model::LiveScoreHost + QStringLiteral("/")},
        {QStringLiteral("User-Agent"), cHttp_detail::kIeAgent},
        {QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
    };
}

cHttp::HeaderTable cHttp::OkoooHeaderTable() {
    return {
        {QStringLiteral("Accept"), QStringLiteral("text/html, application/xhtml+xml, */*")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate")},
        {QStringLiteral("Accept-Language"), QStringLiteral("zh-CN")},
        {QStringLiteral("Host"), model::VotePortalHost},
        {QStringLiteral("Referer"),
         QStringLiteral("https://") + model::VotePortalHost + QStringLiteral("/zucai/")},
        {QStringLiteral("User-Agent"), cHttp_detail::kIeAgent},
    };
}

cHttp::HeaderTable cHttp::PortalHeaderTable() {
    return {
        {QStringLiteral("Accept"),
         QStringLiteral(
             "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,image/apng,*/*;"
             "q=0.8,application/signed-exchange;v=b3;q=0.7")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip,deflate")},
        {QStringLiteral("Accept-Language"), QStringLiteral("zh-CN,zh;q=0.9")},
        {QStringLiteral("Host"), model::PortalResultsHost},
        {QStringLiteral("Cache-Control"), QStringLiteral("max-age=0")},
        {QStringLiteral("Priority"), QStringLiteral("u=0,i")},
        {QStringLiteral("Sec-Ch-Ua"),
         QStringLiteral("\"Chromium\";v=\"134\",\"Not:A-Brand\";v=\"24\",\"Google Chrome\";v=\"134\"")},
        {QStringLiteral("Sec-Ch-Ua-Mobile"), QStringLiteral("?0")},
        {QStringLiteral("Sec-Ch-Ua-Platform"), QStringLiteral("\"Windows\"")},
        {QStringLiteral("Sec-Fetch-Dest"), QStringLiteral("document")},
        {QStringLiteral("Sec-Fetch-Mode"), QStringLiteral("navigate")},
        {QStringLiteral("Sec-Fetch-Site"), QStringLiteral("none")},
        {QStringLiteral("Sec-Fetch-User"), QStringLiteral("?1")},
        {QStringLiteral("Upgrade-Insecure-Requests"), QStringLiteral("1")},
        {QStringLiteral("User-Agent"),
         QStringLiteral("Mozilla/5.0 (Windows NT 10.0;Win64;x64)AppleWebKit/537.36(KHTML,like Gecko)"
                        "Chrome/134.0.0.0 Safari/537.36 Edg/134.0.0.0")},
    };
}

cHttp::HeaderTable cHttp::PushHeaderTable() {
    return {
        {QStringLiteral("Accept"), QStringLiteral("text/html, application/xhtml+xml, */*")},
        {QStringLiteral("Accept-Encoding"), QStringLiteral("gzip, deflate")},
        {QStringLiteral("Accept-Language"), QStringLiteral("zh-CN")},
        {QStringLiteral("Connection"), QStringLiteral("Keep-Alive")},
        {QStringLiteral("Host"), model::PushServiceHost},
        {QStringLiteral("User-Agent"), cHttp_detail::kIeAgent},
    };
}

cHttp::HeaderTable cHttp::HeaderTableFor(const QString& url) const {
    // By the built-in site names, and by the hosts the ini file put in their place.
    const auto has = [&url](const QString& part) { return url.contains(part, Qt::CaseSensitive); };
    // The whole address is searched, path and query included, and the first hit wins: one that
    // names both okooo and the portal gets the okooo table.
    if (has(QStringLiteral("okooo")) || has(model::VotePortalHost)) return OkoooHeaderTable();
    if (has(model::PortalDomain) || has(model::PortalResultsHost) || has(model::PortalHost) ||
        has(model::PortalContestHost))
        return PortalHeaderTable();
    if (has(model::PushServiceWord) || has(model::PushServiceHost)) return PushHeaderTable();
    return defaultTable_;
}

void cHttp::Download(const QString& szUrl) {
    // Cleared before the start, so a request that fails leaves no status, header or body of the
    // previous page behind.
    data_.clear();
    status_ = 0;
    contentType_.clear();
    headers_.clear();
    fields_.clear();

    net::HttpRequest request;
    request.url = szUrl;
    for (const auto& [name, value] : HeaderTableFor(szUrl)) {
        // A colon cannot be part of a header name, so an entry such as ":authority" is left out of
        // the request.
        if (name.contains(QLatin1Char(':'))) continue;
        request.headers << qMakePair(name.toLatin1(), value.toUtf8());
    }
    // The transfer takes a single limit, so the largest of the four counts: 8000, 8000, 8000 and
    // 15000 give 15000.
    request.timeoutMs = *std::max_element(std::begin(timeouts_), std::end(timeouts_));
    request.body = body_.toUtf8();
    if (HasEndpointResolver()) {
        const QUrl url(szUrl);
        // The address's own port, or else 443 for https and 80 for any other scheme; it is needed
        // for the comparison with the resolver's answer.
        const int port =
            url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
        const Endpoint ep = ResolveEndpoint(url.host(), QString(), 0);
        // Only a differing host or port redirects the connection. The address in request.url stays
        // as given, and so do the headers chosen from it.
        if (!ep.host.isEmpty() && (ep.host != url.host() || ep.port != port)) {
            request.connectHost = ep.host;
            request.connectPort = ep.port;
        }
    }
    int32_t number = 0;
    QString description;
    // Set before Start, because a failed start runs responseError, which clears the flag; set
    // afterwards, it would stay true with no request running.
    busy_ = true;
    if (!transfer_->Start(request, &number, &description)) responseError(number, description);
}

void cHttp::responseStart(const net::HttpResponseHead& head) {
    // Status and content type are kept until the body is complete, when responseFinished derives
    // the content kind from them.
    status_ = head.status;
    contentType_ = head.contentType;
    headers_ = head.headers;
    fields_ = head.fields;
    if (ResponseStart) ResponseStart(headers_);
}

void cHttp::dataChunk(const QByteArray& chunk) {
    // Each chunk is its own array: its bounds are 0 and its length - 1.
    if (log_)
        log(QStringLiteral("mHttp_OnResponseDataAvailable：0 - ") + QString::number(chunk.size() - 1) +
            QStringLiteral("\r\n"));
    data_ += chunk;
}

void cHttp::responseFinished() {
    // Any other status, 404 for example, reports kind 0, but its body is still delivered.
    const int32_t kind = status_ == 200 ? ContentKind(contentType_) : 0;
    // Moved into a local because the handler may call Download, which clears data_; the bytes it
    // was given must outlive that.
    const QByteArray data = std::move(data_);
    data_.clear();
    // Free before the event, so its handler may start the next request.
    busy_ = false;
    if (DataArrived) DataArrived(kind, data);
}

void cHttp::responseError(int32_t number, const QString& description) {
    log(QStringLiteral("mHttp_OnError：") + QString::number(number) + QStringLiteral(" - ") + description +
        QStringLiteral("\r\n"));
    // Idle before the event here too, so an OnError handler can start the next request without
    // having its busy flag cleared afterwards.
    busy_ = false;
    if (OnError) OnError(number, description);
}

}  // namespace web
