/*
 * Carries one page download from an address to decoded text over a borrowed socket, and shows its
 * progress in a table row. AttachSock takes a slot, setUrl splits the address, and Download builds
 * the request and starts connecting; Connected, SendComplete, SaveData and PageClosed then follow
 * the transfer. SaveData gathers raw bytes and finds the end of the header, and body() extracts
 * the page from them for the result methods. JobSlots and RunningJobs are shared with other jobs,
 * so a finished job must still call DetachSock to give its slot back.
 */
#include "web/cJob.h"

#include <QLocale>
#include <cmath>

#include "model/GlobalTables.h"
#include "platform/net/SocketSlot.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "util/SystemHelpers.h"
#include "util/TextHelpers.h"
#include "web/JobSockets.h"

namespace web {

namespace cJob_detail {

const QString kInternetSettingsKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
const QString kDefaultAgent = QStringLiteral("Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)");
const QString kCrLf = QStringLiteral("\r\n");

// Whole number nearest to x, halves to even.
int64_t roundEven(double x) { return static_cast<int64_t>(std::nearbyint(x)); }

bool hasControlChars(const QString& s) {
    // Tab, CR and LF are caught as well as DEL; characters from 0x80 up pass, so Chinese text in
    // an address is accepted.
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// True when the header block announces a chunked body.
bool announcesChunked(const QByteArray& header) {
    // Splitting at LF and trimming copes with both CR LF and bare LF. A status line such as
    // "HTTP/1.1 200 OK" has no colon and is passed over.
    for (const QByteArray& rawLine : header.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        if (line.left(colon).trimmed().toLower() != "transfer-encoding") continue;
        if (line.mid(colon + 1).toLower().contains("chunked")) return true;
    }
    return false;
}

}  // namespace cJob_detail

// Walks the body chunk by chunk: a hexadecimal size line, that many bytes, then CR LF. Only the
// zero-size chunk sets complete to true; bad or cut framing ends the walk with what was decoded so
// far. The sizes and data 3, "abc", 2, "de", 0, each on its own line, give "abcde". The complete
// pointer may be null.
QByteArray DecodeChunkedBody(const QByteArray& framed, bool* complete) {
    QByteArray out;
    bool done = false;
    qsizetype pos = 0;
    const qsizetype n = framed.size();
    while (pos < n) {
        const qsizetype lineEnd = framed.indexOf("\r\n", pos);
        if (lineEnd < 0) break;
        QByteArray sizeText = framed.mid(pos, lineEnd - pos);
        // A semicolon starts a chunk extension, which is no part of the size: "1A;x=1" reads as
        // 26.
        const qsizetype semi = sizeText.indexOf(';');
        if (semi >= 0) sizeText.truncate(semi);
        sizeText = sizeText.trimmed();
        bool ok = false;
        const qlonglong size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0 || sizeText.isEmpty()) break;
        if (size == 0) {
            done = true;
            break;
        }
        const qsizetype dataStart = lineEnd + 2;
        // Compared by subtraction, because adding a huge announced size to dataStart could
        // overflow.
        if (size > n - dataStart) {
            out.append(framed.mid(dataStart));  // what arrived of the cut chunk
            break;
        }
        out.append(framed.constData() + dataStart, qsizetype(size));
        pos = dataStart + qsizetype(size);
        // The bytes of this chunk are already kept, but without their closing CR LF the body does
        // not count as complete.
        if (framed.mid(pos, 2) != "\r\n") break;
        pos += 2;
    }
    if (complete) *complete = done;
    return out;
}

cJob::~cJob() {
    // Both are tested because Finish clears sock_ while the slot is still held. Without this
    // release JobSlots could keep a pointer to a destroyed job.
    if (sock_ || slot_ >= 0) DetachSock();
}

// ---- row -------------------------------------------------------------------------------------

void cJob::touchRow() {
    if (row_ && row_->Changed) row_->Changed();
}

// Does not raise Changed itself; the callers fill the other cells first and then notify once
// through touchRow.
void cJob::setRowText(const QString& text, int32_t icon) {
    if (!row_) return;
    row_->Text = text;
    row_->Icon = icon;
}

// ---- socket slot ------------------------------------------------------------------------------

void cJob::AttachSock(int32_t index) {
    // An index outside the configured or existing sockets changes nothing, and RunningJobs is not
    // raised. A job left without a socket is turned down by Download.
    if (index < 0 || index >= JobOptions().OptSimulTask || index >= MediaSockCount()) return;
    slot_ = index;
    sock_ = MediaSock(index);
    ++RunningJobs;
}

void cJob::closeSocket() {
    if (sock_) sock_->Close();
}

void cJob::releaseSlot() {
    if (slot_ >= 0 && slot_ < static_cast<int32_t>(JobSlots.size())) {
        // Cleared only while the entry still names this job, so a slot that meanwhile belongs to
        // another job is left alone.
        if (JobSlots[size_t(slot_)] == this) JobSlots[size_t(slot_)] = nullptr;
        if (RunningJobs > 0) {
            --RunningJobs;
            LastJobEndTick = JobTick();
        }
    }
    // With -1 a second call skips the block above, so RunningJobs drops only once for an
    // attachment.
    slot_ = -1;
}

void cJob::DetachSock() {
    // The socket is closed before the slot becomes free for another job. After Finish sock_ is
    // already null, and only the slot is given back.
    closeSocket();
    sock_ = nullptr;
    releaseSlot();
}

// ---- transfer ---------------------------------------------------------------------------------

bool cJob::Download() {
    // The result is false on every path, a started connection included; status_ becoming
    // kJobConnecting is what marks the start.
    const int64_t now = JobTick();
    lastTick_ = startTick_ = now;
    received_.clear();
    percentage_ = 0;
    textCache_.clear();
    response_.reset();
    // A new answer brings its own header: nothing of the old one is kept.
    bodyOffset_ = 0;
    chunked_ = false;
    bodyCacheValid_ = false;
    if (row_) {
        row_->Cells[kJobCellPercentage].clear();
        row_->Cells[kJobCellSpeed].clear();
        touchRow();
    }

    // These refusals set only the error number and text. FailStart afterwards turns them into a
    // failed status and shows the text in the row.
    if (!IsOnline()) {
        errNumber_ = kJobErrOffline;
        errString_ = QStringLiteral("尚未连接Internet。");
        return false;
    }
    if (!sock_) {
        errNumber_ = kJobErrNoSocket;
        errString_ = QStringLiteral("Winsock尚未绑定。");
        return false;
    }
    if (url_.isEmpty()) {
        errNumber_ = kJobErrAddress;
        errString_ = QStringLiteral("无效的地址。");
        return false;
    }
    // The default cookie comes from a task file: one holding a line break (or another control
    // character) would add lines to the request, so it is not sent.
    if (cookie_.isEmpty() && !defaultCookie_.isEmpty() && !cJob_detail::hasControlChars(defaultCookie_))
        cookie_ = defaultCookie_;
    if (JobOptions().OptUseIeProxy) {
        if (!GetIeProxy(proxyHost_, proxyPort_)) {
            // Without this, a failed lookup would leave the proxy of an earlier attempt in use.
            proxyHost_.clear();
            proxyPort_ = 0;
        }
    }
    userAgent_ = GetIeAgent();
    // Has to follow the cookie, proxy and agent steps, since BuildRequest reads all three. It
    // returns an empty text for any method other than 1 (GET) and 3 (POST).
    requestText_ = BuildRequest();
    if (requestText_.isEmpty()) {
        errNumber_ = kJobErrMethod;
        errString_ = QStringLiteral("无效的方法。");
        return false;
    }

    sock_->Close();
    // Counted only after all checks have passed, so a refused start does not use up a try.
    ++retryTimes_;
    // Port 0 lets the system choose a free local port for each connection.
    sock_->LocalPort = 0;
    const Endpoint target = ResolveEndpoint(host_, proxyHost_, proxyPort_);
    sock_->RemoteHost = target.host;
    sock_->RemotePort = target.port;
    status_ = kJobConnecting;
    if (row_) {
        setRowText(QStringLiteral("连接"), kJobIconConnecting);
        row_->Cells[kJobCellRetry] = QString::number(retryTimes_);
        touchRow();
    }
    // Taken again right before connecting, so that ConnectingTime leaves out the preparation
    // above.
    lastTick_ = startTick_ = JobTick();
    sock_->Connect();
    return false;
}

void cJob::Connected() {
    // Sent as GBK, the same encoding in which BuildRequest counts the Content-Length of a POST.
    if (sock_) sock_->SendData(text::toGbk(requestText_));
    status_ = kJobConnected;
    if (row_) {
        row_->Text = QStringLiteral("接收");
        touchRow();
    }
    lastTick_ = startTick_ = JobTick();
    errNumber_ = 0;
    errString_.clear();
}

void cJob::SendComplete() {
    lastTick_ = startTick_ = JobTick();
    status_ = kJobReceiving;
    if (row_) {
        row_->Text = QStringLiteral("接收");
        touchRow();
    }
}

void cJob::failTooLarge() {
    closeSocket();
    status_ = kJobFailed;
    errNumber_ = kJobErrTooLarge;
    errString_ = QStringLiteral("页面超过%1字节，放弃下载。").arg(JobOptions().MaxPageBytes);
    if (row_) {
        setRowText(QStringLiteral("失败"), kJobIconFailed);
        row_->Cells[kJobCellComments] = errString_;
        touchRow();
    }
    DetachSock();
}

void cJob::SaveData(const QByteArray& ByteData) {
    // Checked before appending, and header bytes count too: with a limit of 1000 and 900 bytes
    // held, a piece of 101 ends the job. The socket and slot are gone when this returns.
    if (received_.size() + ByteData.size() > JobOptions().MaxPageBytes) {
        failTooLarge();
        return;
    }
    status_ = kJobReceiving;
    if (row_) setRowText(QStringLiteral("接收"), kJobIconReceiving);
    const int64_t now = JobTick();

    const qsizetype before = received_.size();
    received_.append(ByteData);
    // The cached body lacks the new bytes; body() rebuilds it on the next request.
    bodyCacheValid_ = false;

    if (!response_) {
        if (startTick_ == 0) startTick_ = now;
        // The empty line can only end in the new bytes (or straddle their start).
        const qsizetype end = received_.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
        if (end >= 0) {
            // The four bytes of the line ends belong to the header, so bodyOffset_ is the position
            // of the first body byte: a match at 200 gives 204.
            const QByteArray block = received_.left(end + 4);
            response_ = GetResponseObj(text::fromGbk(block));
            bodyOffset_ = static_cast<int32_t>(block.size());
            // Read from the raw block because cHttpResponse has no property for the transfer
            // encoding.
            chunked_ = cJob_detail::announcesChunked(block);
            if (response_->ContentLength() > 0 && row_)
                row_->Cells[kJobCellSize] = QString::number(response_->ContentLength());
        }
    }
    const double total = static_cast<double>(received_.size());
    // Skipped within the first tick, where the division would be by zero. The factor is 1000/1024,
    // so for millisecond ticks the speed is in KB per second: 20480 bytes in 500 ms give 40.00.
    if (startTick_ < now) {
        speed_ = total * 0.9765625 / static_cast<double>(now - startTick_);
        if (row_) row_->Cells[kJobCellSpeed] = QLocale().toString(speed_, 'f', 2);
    }
    if (response_ && response_->ContentLength() > 0) {
        // Header bytes are left out: 1204 bytes received, an offset of 204 and a length of 4000
        // give 0.25, shown as 25%.
        percentage_ = (total - bodyOffset_) / response_->ContentLength();
        if (row_)
            row_->Cells[kJobCellPercentage] =
                QString::number(cJob_detail::roundEven(percentage_ * 100)) + QLatin1Char('%');
    }
    lastTick_ = now;
    touchRow();
}

// Records the failure but keeps the socket and slot attached; DetachSock or StopIt gives them
// back.
void cJob::SockError(int32_t Number, const QString& Description) {
    status_ = kJobSockError;
    errNumber_ = Number;
    errString_ = Description;
    // Kept apart from errString_, which Connected clears and Failed overwrites.
    lastSockError_ = Description;
    if (row_) {
        row_->Text = QStringLiteral("错误");
        row_->SecondImage = kJobImageError;
        row_->Cells[kJobCellComments] = Description;
        touchRow();
    }
}

// Judges after the connection has closed whether the page is whole. A chunked page needs its final
// zero-size chunk, and any other page at least the announced length. With neither chunking nor a
// length there is nothing to compare, so the bytes received are accepted.
bool cJob::PageClosed() {
    if (!response_) {
        SockError(kJobErrIncomplete, QStringLiteral("连接在页面头收全之前关闭。"));
        return false;
    }
    // Must come before chunksComplete_ is read, because decoding the body is what sets that flag.
    const QByteArray& data = body();
    if (chunked_) {
        if (!chunksComplete_) {
            SockError(kJobErrIncomplete, QStringLiteral("连接在分块页面收全之前关闭。"));
            return false;
        }
    } else if (response_->ContentLength() > 0 && data.size() < response_->ContentLength()) {
        SockError(kJobErrIncomplete, QStringLiteral("连接在页面收全之前关闭：收到%1字节，应为%2字节。")
                                         .arg(data.size())
                                         .arg(response_->ContentLength()));
        return false;
    }
    return true;
}

// Changes only the error fields and the row; status_ and the slot stay as they are.
void cJob::Failed() {
    errNumber_ = kJobErrRetries;
    errString_ = QStringLiteral("超过重试次数，放弃下载。");
    if (row_) {
        setRowText(QStringLiteral("失败"), kJobIconFailed);
        row_->Cells[kJobCellComments] = errString_;
        touchRow();
    }
}

// Shows the reason that Download left in errString_, so it has to run before that text is
// replaced.
void cJob::FailStart() {
    status_ = kJobFailed;
    if (row_) {
        setRowText(QStringLiteral("失败"), kJobIconFailed);
        row_->Cells[kJobCellComments] = errString_;
        touchRow();
    }
}

void cJob::StopIt() {
    status_ = kJobStopped;
    if (row_) {
        setRowText(QStringLiteral("停止"), kJobIconStopped);
        row_->Cells[kJobCellComments] = QStringLiteral("停止下载。");
        touchRow();
    }
    if (sock_ || slot_ >= 0) DetachSock();
}

void cJob::Finish(int32_t MediaCount, int32_t StakeCount, int32_t NewJobCount, const QString& szMsg) {
    status_ = kJobFinished;
    if (row_) {
        // A negative count leaves both count cells with their earlier text.
        if (MediaCount >= 0 && StakeCount >= 0) {
            row_->Cells[kJobCellMediaCount] = QString::number(MediaCount);
            row_->Cells[kJobCellStakeCount] = QString::number(StakeCount);
        }
        setRowText(QStringLiteral("完成"), kJobIconFinished);
        row_->Cells[kJobCellPercentage] = QStringLiteral("100%");
        // A given message wins; otherwise the text depends on whether the page started further
        // jobs.
        if (!szMsg.isEmpty())
            row_->Cells[kJobCellComments] = szMsg;
        else if (NewJobCount == 0)
            row_->Cells[kJobCellComments] = QStringLiteral("下载完毕。");
        else
            row_->Cells[kJobCellComments] = QStringLiteral("本页下载完毕，启动%1个子任务。").arg(NewJobCount);
        touchRow();
    }
    sock_ = nullptr;  // the slot itself is given back by DetachSock
}

// Whole seconds since the connection attempt began, and 0 in any other state. Halves go to the
// even number: 2500 ticks give 2, 3500 give 4.
int32_t cJob::ConnectingTime() const {
    if (status_ != kJobConnecting) return 0;
    return static_cast<int32_t>(cJob_detail::roundEven(double(JobTick() - startTick_) / 1000.0));
}

int32_t cJob::ReceivingTime() const {
    if (status_ != kJobReceiving) return 0;
    // Measured from lastTick_, which each piece of data renews, so this is the time without new
    // data and not the length of the transfer.
    return static_cast<int32_t>(cJob_detail::roundEven(double(JobTick() - lastTick_) / 1000.0));
}

// ---- request ----------------------------------------------------------------------------------

void cJob::setUrl(const QString& UrlStr) {
    // Control characters would let an address from a page add lines to the request: such an
    // address is refused and changes nothing (an earlier address stays whole, Referer included).
    if (cJob_detail::hasControlChars(UrlStr)) return;
    // url_ keeps the "<idx>" mark, while the address actually requested has 1 in its place:
    // "list_<idx>.htm" is fetched as "list_1.htm".
    realUrl_ = UrlStr;
    realUrl_.replace(QStringLiteral("<idx>"), QStringLiteral("1"));
    QString host, folder, path;
    if (!model::SplitUrl(realUrl_, host, folder, path)) return;
    host_ = host;
    path_ = folder;
    requestPath_ = path;
    url_ = UrlStr;
    // No browser cookie store here: the cookie comes from DefaultCookie in Download.
}

QString cJob::BuildRequest() const {
    using cJob_detail::kCrLf;
    QString target;
    if (!proxyHost_.isEmpty()) {
        // A proxy takes the absolute URI.
        target = realUrl_.trimmed();
        if (target.left(7).compare(QStringLiteral("http://"), Qt::CaseInsensitive) != 0)
            target = QStringLiteral("http://") + target;
        if (requestPath_.isEmpty()) target += QLatin1Char('/');
    } else {
        target = requestPath_.isEmpty() ? QStringLiteral("/") : requestPath_;
    }
    QString r;
    if (method_ == 1) {
        r += QStringLiteral("GET ") + target + QStringLiteral(" HTTP/1.1") + kCrLf;
        r += QStringLiteral("Host: ") + host_ + kCrLf;
        r += QStringLiteral("Accept: */*") + kCrLf;
        // The data service gets a fixed agent and neither Referer nor Cookie.
        if (realUrl_.contains(model::DataServiceHost)) {
            r += QStringLiteral("User-Agent: Union") + kCrLf;
        } else {
            r += QStringLiteral("Referer: ") + realUrl_ + kCrLf;
            if (!cookie_.isEmpty()) r += QStringLiteral("Cookie: ") + cookie_ + kCrLf;
            r += QStringLiteral("User-Agent: ") + userAgent_ + kCrLf;
        }
        r += QStringLiteral("Pragma: no-cache") + kCrLf;
        r += QStringLiteral("Cache-Control: no-cache") + kCrLf;
        // HTTP/1.1 keeps connections open by default. Asking for the close lets PageClosed judge a
        // page that announces no length.
        r += QStringLiteral("Connection: close") + kCrLf;
        r += kCrLf;
        return r;
    }
    if (method_ == 3) {
        r += QStringLiteral("POST ") + target + QStringLiteral(" HTTP/1.1") + kCrLf;
        r += QStringLiteral(
                 "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
                 "application/vnd.ms-powerpoint, application/msword, application/x-shockwave-flash, */*") +
             kCrLf;
        r += QStringLiteral("Referer: ") + realUrl_ + kCrLf;
        r += QStringLiteral("Accept-Language: zh-cn") + kCrLf;
        r += QStringLiteral("Content-Type: application/x-www-form-urlencoded") + kCrLf;
        r += QStringLiteral("UA-CPU: x86") + kCrLf;
        r += QStringLiteral("Accept-Encoding: gzip , deflate") + kCrLf;
        r += QStringLiteral(
                 "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; SV1; .NET CLR 1.1.4322)") +
             kCrLf;
        r += QStringLiteral("Host: ") + host_ + kCrLf;
        // Counted in GBK bytes and not in characters: two Chinese characters in submit_ count as
        // 4.
        r += QStringLiteral("Content-Length: ") + QString::number(text::toGbk(submit_).size()) + kCrLf;
        r += QStringLiteral("Connection: close") + kCrLf;
        r += QStringLiteral("cache-Control: no-cache") + kCrLf;
        if (!cookie_.isEmpty()) r += QStringLiteral("Cookie: ") + cookie_ + kCrLf;
        r += kCrLf;
        r += submit_;
        return r;
    }
    return QString();
}

bool cJob::GetIeProxy(QString& ProxyAddr, int32_t& ProxyPort) {
    using util::RegRoot;
    const QVariant enable = util::GetRegValue(RegRoot::HKEY_CURRENT_USER, cJob_detail::kInternetSettingsKey,
                                              QStringLiteral("ProxyEnable"));
    if (enable.isNull() || enable.toInt() != 1) return false;
    const QVariant server = util::GetRegValue(RegRoot::HKEY_CURRENT_USER, cJob_detail::kInternetSettingsKey,
                                              QStringLiteral("ProxyServer"));
    if (server.isNull()) return false;
    const QString text = util::TrimNull(server.toString());
    if (!text.contains(QLatin1Char(':'))) return false;
    const QStringList pieces = text.split(QLatin1Char(':'));
    const std::optional<double> port = vb::parseNumber(pieces.value(1));
    if (!port || *port < 1 || *port > 65535) return false;
    // The outputs are written only after every check has passed, so a false result leaves them
    // untouched and the caller has to clear them. "proxy:8080" gives "proxy" and 8080.
    ProxyAddr = util::TrimBlanks(pieces.value(0));
    ProxyPort = static_cast<int32_t>(cJob_detail::roundEven(*port));
    return true;
}

QString cJob::GetIeAgent() {
    const QVariant agent = util::GetRegValue(util::RegRoot::HKEY_CURRENT_USER,
                                             cJob_detail::kInternetSettingsKey, QStringLiteral("User Agent"));
    if (agent.isNull()) return cJob_detail::kDefaultAgent;
    return util::TrimNull(agent.toString());
}

std::unique_ptr<cHttpResponse> cJob::GetResponseObj(const QString& v) {
    // A fresh object matters here: setResponse keeps properties whose pattern does not match, so a
    // reused one would carry over values from an earlier page.
    auto r = std::make_unique<cHttpResponse>();
    r->setResponse(v);
    return r;
}

// ---- results ----------------------------------------------------------------------------------

const QByteArray& cJob::body() {
    if (!bodyCacheValid_) {
        // Reset first, because only the chunked branch can set it; the flag means nothing for a
        // plain body. An offset of 0 means the header has not ended yet, and the body is then
        // empty.
        chunksComplete_ = false;
        if (bodyOffset_ <= 0 || bodyOffset_ > received_.size())
            bodyCache_.clear();
        else if (chunked_)
            bodyCache_ = DecodeChunkedBody(received_.mid(bodyOffset_), &chunksComplete_);
        else
            bodyCache_ = received_.mid(bodyOffset_);
        bodyCacheValid_ = true;
    }
    return bodyCache_;
}

QString cJob::Content() {
    // The text is kept until the next Download and new bytes do not renew it, so ask for it once
    // the page has arrived in full.
    if (textCache_.isEmpty() && bodyOffset_ > 0) textCache_ = text::fromGbk(body());
    return textCache_;
}

QString cJob::ContentUTF8() {
    // Decodes the body on each call and leaves textCache_ alone, since that holds the GBK reading.
    if (bodyOffset_ < 1) return QString();
    return util::Utf8ToText(body());
}

QByteArray cJob::BinaryData() { return body(); }

// Takes the first group that pIssue_ captures in the page text and reads it as a number. The
// result is 0 without text, pattern or match, and also when the group is not a number within 32
// bits.
int32_t cJob::Issue() {
    if (textCache_.isEmpty() && bodyOffset_ > 0) textCache_ = text::fromGbk(body());
    if (textCache_.isEmpty() || pIssue_.isEmpty()) return 0;
    try {
        regexp::VbRegExp& re = regexp::SharedRegExp();
        re.setPattern(pIssue_);
        const regexp::VbMatches m = re.Execute(textCache_);
        if (m.isEmpty() || m[0].SubMatches.isEmpty()) return 0;
        const std::optional<double> v = vb::parseNumber(m[0].SubMatches.at(0));
        // Tested while still a double, because casting an out-of-range double to int32_t is
        // undefined.
        if (!v || *v < 0 || *v > 2147483647.0) return 0;
        int32_t n = static_cast<int32_t>(*v);
        // Short numbers are brought to seven digits: 24015 becomes 2024015, while 2024015 stays as
        // it is.
        if (n < 100000) n += 2000000;
        return n;
    } catch (const vb::Error&) {
        return 0;  // a page reader never raises
    }
}

}  // namespace web
