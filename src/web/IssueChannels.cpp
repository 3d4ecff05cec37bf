/*
 * Takes four HTTP channels from request to applied data. Starting a channel notes the issue the
 * request is for and hands the address to that channel's cHttp object; when the answer arrives,
 * the noted issue and the body go to that channel's handler. The handler unpacks and converts the
 * body, parses it, then either applies the values or reports that there are none yet. The two draw
 * handlers share one pending result text and one prize list, so what one of them leaves there is
 * seen by the other.
 */
#include "web/IssueChannels.h"

#include <exception>

#include "model/IssueTable.h"
#include "platform/net/gZip.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"
#include "web/DrawResultPages.h"
#include "web/IssueDataPages.h"
#include "web/VoteJson.h"
#include "web/cHttp.h"

namespace web {

namespace IssueChannels_detail {

const QString kNoData = QStringLiteral("网络错误，或请求的数据不存在。");

// A run-time error of a handler ends it; the Main panel shows its description.
template <typename F>
void runHandler(MainServices* services, F&& body) {
    // With null services the error is dropped without a word. An exception that is neither of the
    // two caught types still leaves this function.
    try {
        body();
    } catch (const vb::Error& e) {
        if (services) services->SetPanelText(e.description);
    } catch (const std::exception& e) {
        if (services) services->SetPanelText(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace IssueChannels_detail

using namespace IssueChannels_detail;

bool DecodeChannelBody(QByteArray& body, const QByteArray& contentEncoding, QString* error) {
    return net::DecodeContentEncoding(body, contentEncoding, error);
}

IssueChannels::IssueChannels(MainServices* services) : services_(services) {}

IssueChannels::~IssueChannels() = default;

// Each null argument falls back to the member kept here, independently of the other. Only the
// addresses are kept, so the caller's objects must live as long as answers can arrive, or be
// replaced by another call.
void IssueChannels::AttachPending(QString* resultText, std::vector<int32_t>* prizes) {
    pendingResult_ = resultText ? resultText : &ownResult_;
    pendingPrizes_ = prizes ? prizes : &ownPrizes_;
}

void IssueChannels::show(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

void IssueChannels::start(IssueChannel which, const QString& url, int32_t issue) {
    if (url.isEmpty()) return;
    auto& channel = channels_[size_t(which)];
    if (!channel) {
        channel = std::make_unique<cHttp>();
        cHttp* http = channel.get();
        // The callbacks are set once, when the channel is made, and capture only the channel's
        // number. The issue is looked up on arrival, so one pair of callbacks serves every later
        // request.
        http->DataArrived = [this, which](int32_t lStatus, const QByteArray& bytData) {
            dataArrived(which, lStatus, bytData);
        };
        http->OnError = [this, which](int32_t number, const QString& description) {
            ChannelError(which, number, description);
        };
    }
    // The abort comes before the issue slot is overwritten: an answer to the old request would
    // otherwise be filed under the new issue.
    if (channel->Busy()) channel->Abort();
    // The current issue is settled here, not on arrival, so choosing another issue during the
    // download does not redirect the answer.
    issues_[size_t(which)] = issue > 0 ? issue : model::CurrentIssue();
    channel->Download(url);
}

void IssueChannels::StartHttp500(const QString& url, int32_t issue) {
    start(IssueChannel::Http500, url, issue);
}
void IssueChannels::StartHttp14(const QString& url, int32_t issue) {
    start(IssueChannel::Http14, url, issue);
}
void IssueChannels::StartHttpVote(const QString& url, int32_t issue) {
    start(IssueChannel::HttpVote, url, issue);
}
void IssueChannels::StartHttpOdds(const QString& url, int32_t issue) {
    start(IssueChannel::HttpOdds, url, issue);
}

void IssueChannels::dataArrived(IssueChannel which, int32_t lStatus, const QByteArray& bytData) {
    const int32_t issue = issues_[size_t(which)];
    const cHttp* http = Channel(which);
    // Read for every channel but passed on for two: the Http14 handler expects gzip whatever the
    // header says, and the vote handler takes the body as plain text.
    const QByteArray encoding = http ? http->ResponseHeaderValue("Content-Encoding") : QByteArray();
    switch (which) {
        case IssueChannel::Http500:
            m_Http500_DataArrived(issue, lStatus, bytData, encoding);
            break;
        case IssueChannel::Http14:
            m_Http14_DataArrived(issue, lStatus, bytData);
            break;
        case IssueChannel::HttpVote:
            m_HttpVote_DataArrived(issue, lStatus, bytData);
            break;
        case IssueChannel::HttpOdds:
            m_HttpOdds_DataArrived(issue, lStatus, bytData, encoding);
            break;
    }
}

void IssueChannels::ChannelError(IssueChannel which, int32_t lErrNumber, const QString& szErrorDescription) {
    // Transfer errors of this channel stay off the panel, in line with its handler, which also
    // ends silently.
    if (which == IssueChannel::Http14) return;
    show(QStringLiteral("传输错误：") + szErrorDescription);
}

void IssueChannels::m_Http500_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData,
                                          const QByteArray& contentEncoding) {
    // Only status 0 counts as no answer; any other status, 404 included, goes on to decoding and
    // parsing.
    if (lStatus == 0) {
        show(kNoData);
        return;
    }
    runHandler(services_, [&] {
        QByteArray body = bytData;
        QString error;
        // A failed decoding is thrown so that runHandler puts its text on the panel.
        if (!DecodeChannelBody(body, contentEncoding, &error)) throw vb::Error(5, QString(), error);
        const QString text = text::fromGbk(body);
        // The page is copied before it is parsed, so the clipboard has it even when no draw data
        // is found.
        if (clipboard_) clipboard_(text);
        const int32_t parts = ParsePrizeResultPage(text, issue, *pendingResult_, *pendingPrizes_);
        if (parts > 0)
            ApplyDrawResults(issue, *pendingResult_, *pendingPrizes_, services_);
        else
            show(QStringLiteral("本期开奖数据尚未更新。"));
    });
}

void IssueChannels::m_Http14_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData) {
    if (lStatus == 0) return;
    try {
        QByteArray body = bytData;
        if (!net::GzipDecompress(body)) return;
        // This page yields only the result text; the prizes passed along are whatever the shared
        // list holds at that moment.
        if (ParseResultInfoPage(text::fromGbk(body), issue, *pendingResult_))
            ApplyDrawResults(issue, *pendingResult_, *pendingPrizes_, services_);
    } catch (...) {
        // This channel never reports anything.
    }
}

void IssueChannels::m_HttpVote_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData) {
    if (lStatus == 0) {
        show(kNoData);
        return;
    }
    runHandler(services_, [&] {
        const model::SingleTable votes = ParseVoteJson(text::fromGbk(bytData));
        // An upper bound of 13 means matches 0..13, the full table; a shorter one is reported as
        // not yet updated and nothing is stored.
        if (votes.UBound() == 13)
            PublishIssueTable(issue, IssueTableField::Votes, votes,
                              QStringLiteral("投注人气比例数据采集完毕。"), services_);
        else
            show(QStringLiteral("本期投注人气比例尚未更新。"));
    });
}

void IssueChannels::m_HttpOdds_DataArrived(int32_t issue, int32_t lStatus, const QByteArray& bytData,
                                           const QByteArray& contentEncoding) {
    if (lStatus == 0) {
        show(kNoData);
        return;
    }
    runHandler(services_, [&] {
        QByteArray body = bytData;
        QString error;
        if (!DecodeChannelBody(body, contentEncoding, &error)) throw vb::Error(5, QString(), error);
        // This body is read as UTF-8, unlike the GBK of the other three. The return value can be
        // ignored because the called function reports success and failure on the panel itself.
        ApplyFixtureOddsXml(util::Utf8ToText(body), issue, services_);
    });
}

}  // namespace web
