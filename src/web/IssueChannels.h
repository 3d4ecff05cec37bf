#pragma once
// The main window's four issue-data channels and what happens to their answers:
//   m_Http500   the portal's draw page      -> results, sales and prizes (ParsePrizeResultPage)
//   m_Http14    the odds portal's draw page -> results (gzip body, ParseResultInfoPage)
//   m_HttpVote  the vote-share JSON         -> vote shares (ParseVoteJson)
//   m_HttpOdds  the fixture/odds XML        -> fixtures and odds (ApplyFixtureOddsXml)
// Each answer goes to the issue its request was made for. Channels are made on first use and
// a busy channel is aborted before its next request. No widgets: the clipboard is written
// through the function given by the window.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MainServices;

namespace web {

class cHttp;

enum class IssueChannel : int { Http500 = 0, Http14 = 1, HttpVote = 2, HttpOdds = 3 };

class IssueChannels {
public:
    explicit IssueChannels(MainServices* services);
    ~IssueChannels();
    IssueChannels(const IssueChannels&) = delete;
    IssueChannels& operator=(const IssueChannels&) = delete;

    // Writes a text to the clipboard (the main window passes one that the clipboard watch
    // knows as its own, so the page is not read back as media).
    void SetClipboardWriter(std::function<void(const QString& text)> write) { clipboard_ = std::move(write); }
    // The pending draw values primed by the results task (the download queue's); without
    // them the channels keep their own.
    void AttachPending(QString* resultText, std::vector<int32_t>* prizes);
    QString& PendingResultText() { return *pendingResult_; }
    std::vector<int32_t>& PendingPrizes() { return *pendingPrizes_; }

    // The starters: an empty address does nothing; issue 0 means the current one.
    void StartHttp500(const QString& url, int32_t issue);
    void StartHttp14(const QString& url, int32_t issue);
    void StartHttpVote(const QString& url, int32_t issue);
    void StartHttpOdds(const QString& url, int32_t issue);

    // The channel object (nullptr before its first request) and the issue of its request.
    cHttp* Channel(IssueChannel which) const { return channels_[size_t(which)].get(); }
    int32_t RequestedIssue(IssueChannel which) const { return issues_[size_t(which)]; }

    // ---- the answers (called by the channels' events; tests may call them directly) ----
    // contentEncoding: the response's Content-Encoding, undone for the draw and odds pages.
    void m_Http500_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData,
                               const QByteArray& contentEncoding = {});
    void m_Http14_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData);
    void m_HttpVote_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData);
    void m_HttpOdds_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData,
                                const QByteArray& contentEncoding = {});
    void ChannelError(IssueChannel which, int32_t lErrNumber, const QString& szErrorDescription);

private:
    void start(IssueChannel which, const QString& url, int32_t issue);
    void dataArrived(IssueChannel which, int32_t lStatus, const QByteArray& bytData);
    void show(const QString& text);

    MainServices* services_;
    std::array<std::unique_ptr<cHttp>, 4> channels_;
    std::array<int32_t, 4> issues_{};
    std::function<void(const QString&)> clipboard_;
    QString ownResult_;
    std::vector<int32_t> ownPrizes_;
    QString* pendingResult_ = &ownResult_;
    std::vector<int32_t>* pendingPrizes_ = &ownPrizes_;
};

// The body decoder of the draw and odds channels: the response's Content-Encoding undone.
// False (body unchanged, *error set) when it cannot be.
bool DecodeChannelBody(QByteArray& body, const QByteArray& contentEncoding, QString* error);

}  // namespace web
