#pragma once
// One page download of the download queue over a socket slot: the job builds its HTTP/1.1
// request, collects the answer's bytes, reads the response header once, and shows its state
// on its own row of the job list (a plain row, shown by the list's model).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "web/cHttpResponse.h"

namespace net {
class SocketSlot;
}

namespace web {

// The columns of a job row after the row text ("状态").
enum JobCell : int {
    kJobCellTask = 1,        // 任务
    kJobCellPage = 2,        // 页码
    kJobCellSize = 3,        // 大小(字节)
    kJobCellPercentage = 4,  // 进度(%)
    kJobCellSpeed = 5,       // 速度(KB/S)
    kJobCellRetry = 6,       // 重试
    kJobCellMediaCount = 7,  // 媒体
    kJobCellStakeCount = 8,  // 注数
    kJobCellComments = 9,    // 注释
};

// Picture numbers of the rows.
inline constexpr int32_t kJobIconFinished = 32;
inline constexpr int32_t kJobIconFailed = 37;
inline constexpr int32_t kJobIconConnecting = 41;
inline constexpr int32_t kJobIconReceiving = 42;
inline constexpr int32_t kJobImageQueued = 53;
inline constexpr int32_t kJobIconStopped = 54;
inline constexpr int32_t kJobImageError = 73;

// Error numbers kept on a job.
inline constexpr int32_t kJobErrOffline = 1;
inline constexpr int32_t kJobErrNoSocket = 2;
inline constexpr int32_t kJobErrAddress = 3;
inline constexpr int32_t kJobErrMethod = 4;
inline constexpr int32_t kJobErrRetries = 10;
inline constexpr int32_t kJobErrTooLarge = 11;       // page over the size cap, not retried
inline constexpr int32_t kJobErrIncomplete = 10054;  // closed before the page was whole

// One row of the job list: the row text, the cells 1..9 (index 0 unused), the icon and the
// second image. Changed, when set, runs after every write of the job.
struct JobRow {
    QString Text;
    std::array<QString, 10> Cells;
    int32_t Icon = 0;
    int32_t SecondImage = 0;
    std::function<void()> Changed;
};

// Job states.
enum JobStatus : int32_t {
    kJobQueued = 0,
    kJobConnecting = 1,
    kJobConnected = 2,
    kJobReceiving = 4,
    kJobStopped = 5,
    kJobFinished = 6,
    kJobSockError = 7,
    kJobFailed = 8,
};

class cJob {
public:
    cJob() = default;
    ~cJob();
    cJob(const cJob&) = delete;
    cJob& operator=(const cJob&) = delete;

    // ---- socket slot and row ----
    // Takes slot `index` when 0 <= index < the number of socket slots; else nothing.
    void AttachSock(int32_t index);
    // Closes and gives back the socket: frees JobSlots(slot), lowers RunningJobs and sets
    // LastJobEndTick; slot -1.
    void DetachSock();
    void AttachItem(std::shared_ptr<JobRow> row) { row_ = std::move(row); }
    void DetachItem() { row_.reset(); }
    const std::shared_ptr<JobRow>& Row() const { return row_; }

    // ---- transfer ----
    // Starts or restarts the transfer; the outcome is in Status, ErrNumber and ErrString.
    // Always false.
    bool Download();
    void Connected();
    void SendComplete();
    void SaveData(const QByteArray& ByteData);
    void SockError(int32_t Number, const QString& Description);
    // The peer closed the connection. True when the page is whole: a header arrived and the
    // body is as long as Content-Length says, or its chunked framing ended. Otherwise the
    // close is a transfer error (SockError, retried by the scheduler) and the answer false.
    bool PageClosed();
    void Failed();
    // Download stopped before connecting (errors 1 to 4): the job fails with that error's
    // text (Status 8, "失败", the text in "注释"); the socket stays for the caller to free.
    void FailStart();
    void StopIt();
    void Finish(int32_t MediaCount, int32_t StakeCount, int32_t NewJobCount, const QString& szMsg);

    // Seconds (halves to even) since connecting began while connecting, since the last data
    // while receiving; 0 otherwise.
    int32_t ConnectingTime() const;
    int32_t ReceivingTime() const;
    double Speed() const { return speed_; }
    double Percentage() const { return percentage_; }

    // ---- request ----
    // Replaces "<idx>" by "1" and splits the address; the address is kept only when its host
    // holds a ".". An address with control characters is refused and changes nothing.
    void setUrl(const QString& UrlStr);
    const QString& Url() const { return url_; }
    const QString& Host() const { return host_; }
    const QString& Path() const { return path_; }
    const QString& RealUrl() const { return realUrl_; }
    // The request text of the current settings (empty for an unknown method).
    QString BuildRequest() const;

    int32_t Method() const { return method_; }
    void setMethod(int32_t hMethod) { method_ = hMethod; }
    const QString& Submit() const { return submit_; }
    void setSubmit(const QString& szSubmit) { submit_ = szSubmit; }
    // Sent when the job has no cookie of its own; one with control characters is not sent.
    const QString& DefaultCookie() const { return defaultCookie_; }
    void setDefaultCookie(const QString& Cookie) { defaultCookie_ = Cookie; }
    int32_t Code() const { return code_; }
    void setCode(int32_t lCode) { code_ = lCode; }
    int32_t Qihao() const { return qihao_; }
    void setQihao(int32_t lQihao) { qihao_ = lQihao; }
    const QString& Title() const { return title_; }
    void setTitle(const QString& tStr) { title_ = tStr; }
    const QString& MediaClass() const { return mediaClass_; }
    void setMediaClass(const QString& szMediaName) { mediaClass_ = szMediaName; }
    int32_t PageIndex() const { return pageIndex_; }
    void setPageIndex(int32_t lPageIndex) { pageIndex_ = lPageIndex; }
    const QString& pIssue() const { return pIssue_; }
    void setpIssue(const QString& pStr) { pIssue_ = pStr; }
    const QString& pHrefs() const { return pHrefs_; }
    void setpHrefs(const QString& pStr) { pHrefs_ = pStr; }
    const QString& pPageMax() const { return pPageMax_; }
    void setpPageMax(const QString& szPageMax) { pPageMax_ = szPageMax; }
    bool NextOnly() const { return nextOnly_; }
    void setNextOnly(bool bNextOnly) { nextOnly_ = bNextOnly; }
    int32_t Limit() const { return limit_; }
    void setLimit(int32_t DepthLimit) { limit_ = DepthLimit; }
    int32_t Depth() const { return depth_; }
    void setDepth(int32_t lDepth) { depth_ = lDepth; }
    int32_t Status() const { return status_; }
    void setStatus(int32_t jStatus) { status_ = jStatus; }
    int32_t RetryTimes() const { return retryTimes_; }
    void setRetryTimes(int32_t RetryTimes) { retryTimes_ = RetryTimes; }
    int32_t SockIndex() const { return slot_; }
    int32_t ErrNumber() const { return errNumber_; }
    const QString& ErrString() const { return errString_; }
    // The last transfer error the socket reported ("连接被拒绝", "主机未找到"...); it stays when
    // the job later gives up with "超过重试次数，放弃下载。", so the reason behind that is known.
    const QString& LastSockError() const { return lastSockError_; }

    // The proxy of the Internet settings: true with address and port when it is enabled and
    // reads as host:port; false (arguments untouched) otherwise.
    static bool GetIeProxy(QString& ProxyAddr, int32_t& ProxyPort);
    // The "User Agent" of the Internet settings, or the default agent.
    static QString GetIeAgent();
    static std::unique_ptr<cHttpResponse> GetResponseObj(const QString& v);
    const cHttpResponse* Response() const { return response_.get(); }

    // ---- results ----
    // The body (chunked framing removed when the header announces it) as GBK text, kept
    // after the first call; empty without a header.
    QString Content();
    // The body as UTF-8 text.
    QString ContentUTF8();
    // The body's bytes.
    QByteArray BinaryData();
    // The issue number printed on the page (pIssue's first group; five digits get 2000000
    // added); 0 without text, pattern or match.
    int32_t Issue();

private:
    void touchRow();
    void setRowText(const QString& text, int32_t icon);
    void closeSocket();
    void releaseSlot();
    void failTooLarge();
    // The body bytes, decoded once per received state.
    const QByteArray& body();

    net::SocketSlot* sock_ = nullptr;
    int32_t slot_ = -1;
    std::shared_ptr<JobRow> row_;

    int32_t status_ = kJobQueued;
    int32_t code_ = 0;
    int32_t qihao_ = 0;
    QString title_;
    QString url_;
    QString host_;
    QString path_;
    QString requestPath_;
    QString realUrl_;
    int32_t method_ = 0;
    int32_t retryTimes_ = -1;
    QString cookie_;
    QString defaultCookie_;
    int32_t pageIndex_ = 0;
    QString pIssue_, pHrefs_, pPageMax_;
    bool nextOnly_ = false;
    int32_t limit_ = 0, depth_ = 0;
    QString mediaClass_;
    QString submit_;

    std::unique_ptr<cHttpResponse> response_;
    bool chunked_ = false;
    QByteArray received_;
    int32_t bodyOffset_ = 0;
    QString textCache_;
    QByteArray bodyCache_;
    bool bodyCacheValid_ = false;
    bool chunksComplete_ = false;
    int64_t lastTick_ = 0;
    int64_t startTick_ = 0;
    double speed_ = 0;
    double percentage_ = 0;
    QString proxyHost_;
    int32_t proxyPort_ = 0;
    QString userAgent_;
    QString requestText_;
    int32_t errNumber_ = 0;
    QString errString_;
    QString lastSockError_;
};

// Decodes a chunked body (sizes in hex, either case, extensions and trailers ignored).
// `complete` tells whether the closing zero-size chunk was reached; the data decoded so far
// is returned either way.
QByteArray DecodeChunkedBody(const QByteArray& framed, bool* complete = nullptr);

}  // namespace web
