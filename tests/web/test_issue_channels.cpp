/*
 * Exercises the four channels that fetch draw results, vote shares and odds, then checks how
 * answers end up in the issue record, the issue's files, the clipboard and the message panel. Most
 * tests call a channel's arrival handler directly with a built page, and one goes through a local
 * HTTP server. The two results channels share pending values: a result text and eight prize
 * figures that the page readers fill and the storing step writes out. The later tests call those
 * readers and that step on their own. The fixture redirects the global issue table and data root,
 * so its set-up and tear-down must stay paired.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "formats/IssueFiles.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/LocalHttpServer.h"
#include "support/RecordingMainServices.h"
#include "web/DrawResultPages.h"
#include "web/IssueChannels.h"
#include "web/JobSockets.h"
#include "web/cHttp.h"

namespace test_issue_channels {

using namespace web;
using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;

namespace {

// SetUp lists the issues in this order, so 2009068 is record(0) and 2009069 is record(1). The
// pages name the same issues by their last five digits, 09068 and 09069.
constexpr int32_t kOther = 2009068;
constexpr int32_t kCurrent = 2009069;
const QString kNoData = QStringLiteral("网络错误，或请求的数据不存在。");

// The portal's draw page. Empty parts are left out; cells holds the 14 (or other) results.
struct DrawPage {
    QString issue = QStringLiteral("09069");
    QString sales14 = QStringLiteral("12,345,678元");
    QString salesAny9 = QStringLiteral("5,000,000元");
    // Three pairs in page order. Page figure i ends up in pending slot i + 2, because slots 0 and
    // 1 hold the two sales totals.
    QStringList prizes = {QStringLiteral("12"),     QStringLiteral("1,234,567"), QStringLiteral("100"),
                          QStringLiteral("12,345"), QStringLiteral("1000"),      QStringLiteral("678")};
    QStringList cells = QStringLiteral("3 1 0 3 1 0 3 1 0 3 1 0 3 1").split(' ');
    QString text() const {
        QString s = QStringLiteral("<html><h2>第") + issue + QStringLiteral("期开奖</h2>\n");
        // The two sales figures share one block: an empty sales14 drops salesAny9 as well.
        if (!sales14.isEmpty())
            s += QStringLiteral("<span>胜负彩销量：<em>") + sales14 +
                 QStringLiteral("</em></span><span>任九销量：<em>") + salesAny9 +
                 QStringLiteral("</em></span>\n");
        // A list that is not empty must hold six entries, since prizes[0] to prizes[5] are read
        // without a size check.
        if (!prizes.isEmpty())
            s += QStringLiteral(
                     "<table><tr><td>一等奖</td><td>%1</td><td>%2</td></tr>"
                     "<tr><td>二等奖</td><td>%3</td><td>%4</td></tr>"
                     "<tr><td>任九</td><td>%5</td><td>%6</td></tr></table>\n")
                     .arg(prizes[0], prizes[1], prizes[2], prizes[3], prizes[4], prizes[5]);
        // The number of cells is left to the test: 14 make a complete result, and 13 stand for a
        // page whose results cannot be used.
        for (const QString& c : cells)
            s += QStringLiteral("<span class=\"cfont5\">") + c + QStringLiteral("</span>");
        return s + QStringLiteral("</html>");
    }
};

// The odds portal's draw-information page.
QString infoPage(const QString& issue, const QStringList& cells) {
    QString s = QStringLiteral("<div>") + issue + QStringLiteral("期开奖信息</div><table><tr>");
    for (const QString& c : cells)
        s += QStringLiteral("<td class=\"tdfx font_red td8\">") + c + QStringLiteral("</td>");
    return s + QStringLiteral("</tr></table>");
}

// Match keys and outcome keys both count from 1, while the stored table counts from 0: match "1",
// outcome "1" is read back as Votes(0, 0). The shares are percentages, so "45.30" becomes 0.453.
QString voteJson(int matches) {
    QStringList entries;
    for (int m = 1; m <= matches; ++m)
        entries << QStringLiteral("\"%1\":{\"1\":\"45.30\",\"2\":\"30.20\",\"3\":\"24.50\"}").arg(m);
    return QStringLiteral("{\"data\":{") + entries.join(',') + QStringLiteral("}}");
}

// arg() replaces both occurrences of %1, so match 3 gets 主队3 and 客队3. The number in the name lets
// a test see that a team landed in the right column.
QString oddsXml() {
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><matches>\n");
    for (int m = 0; m < 14; ++m)
        s += QStringLiteral(
                 "<m hometeam=\"主队%1\" guestteam=\"客队%1\" simplegbname=\"英超\" "
                 "plurl=\"odds.php?o=2.10,3.20,3.40\"/>\n")
                 .arg(m);
    return s + QStringLiteral("</matches>");
}

// Both draw pages are sent as GBK bytes because they contain Chinese text. The vote JSON is plain
// ASCII and the odds XML goes out as UTF-8, so neither needs this.
QByteArray gbk(const QString& s) { return text::toGbk(s); }

// Two listed issues, 2009069 current, both folders under a temporary data root.
class IssueChannelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test writes to a data root
        // that was not redirected.
        ASSERT_TRUE(root_.isValid());
        // The root must be set before IssueFolder() is asked for paths, or the folders would be
        // made under the previous root.
        app::SetStoreRoot(root_.path() + "/");
        QDir().mkpath(app::IssueFolder(kOther));
        QDir().mkpath(app::IssueFolder(kCurrent));
        model::SetIssueList({kOther, kCurrent});
        // Index and issue number are two separate globals and have to agree: position 1 in the
        // list is 2009069.
        model::setCurrentIssueIndex(1);
        model::setCurrentIssue(kCurrent);
        // Collecting the copied text in a list keeps the system clipboard out of the tests and
        // also shows how often something was copied.
        channels_.SetClipboardWriter([this](const QString& t) { clipboard_ << t; });
        channels_.PendingPrizes().assign(8, 0);
    }
    void TearDown() override {
        // The issue table and the store root are process-wide, so leaving them changed would leak
        // into later tests. This runs before root_ is destroyed, so the root stops pointing at the
        // temporary folder before that folder is removed.
        model::ResetIssueTable();
        app::SetStoreRoot(app::DefaultStoreRoot());
    }
    // Takes the position in the issue list, not the issue number, and returns a reference into the
    // global table, so a test can also use it to plant or clear data.
    model::IssueRecord& record(int32_t position) { return model::IssueTable()[size_t(position)]; }
    static QStringList fileLines(const QString& path) { return text::readLines(path); }
    // Primes the pending values as a results task does.
    void prime(const QString& typed, const std::vector<int32_t>& pagePrizes = std::vector<int32_t>(8, 0)) {
        // The accessors hand out references to the values both results channels work on. A test
        // that primes once and calls two handlers therefore lets the second one see what the first
        // one left; priming again starts over.
        channels_.PendingResultText() = typed;
        channels_.PendingPrizes() = pagePrizes;
    }

    QTemporaryDir root_;
    // Declared before channels_, which keeps a pointer to it, so it is built first and destroyed
    // last.
    RecordingMainServices sv_;
    IssueChannels channels_{&sv_};
    QStringList clipboard_;
};

}  // namespace

// ---- what every channel shows ------------------------------------------------------------------

TEST_F(IssueChannelsTest, AFailedRequestIsReportedOnAllButTheSecondResultsChannel) {
    // The 0 marks the request as failed. The body is a complete page on purpose: the status has to
    // win over content that could be read.
    channels_.m_Http500_DataArrived(kCurrent, 0, gbk(DrawPage().text()));
    EXPECT_EQ(sv_.panelHistory, QStringList{kNoData});
    channels_.m_Http14_DataArrived(kCurrent, 0, testing_support::gzipBytes(gbk(infoPage("09069", {}))));
    channels_.m_HttpVote_DataArrived(kCurrent, 0, voteJson(14).toLatin1());
    channels_.m_HttpOdds_DataArrived(kCurrent, 0, oddsXml().toUtf8());
    // Four failed requests leave three messages, because Http14 adds none.
    EXPECT_EQ(sv_.panelHistory, (QStringList{kNoData, kNoData, kNoData}));
    // nothing was stored on the way
    EXPECT_TRUE(record(1).Results.empty());
    // UBound() is -1 for an empty table and 13 for a full one of 14 matches.
    EXPECT_EQ(record(1).Votes.UBound(), -1);
    EXPECT_TRUE(clipboard_.isEmpty());

    channels_.ChannelError(IssueChannel::Http500, 12002, QStringLiteral("超时"));
    channels_.ChannelError(IssueChannel::Http14, 12002, QStringLiteral("超时"));
    channels_.ChannelError(IssueChannel::HttpVote, 6, QStringLiteral("证书错误"));
    channels_.ChannelError(IssueChannel::HttpOdds, 1, QStringLiteral("拒绝连接"));
    // mid(3) skips the three messages from the failed requests above. Four errors add three
    // entries, again with nothing from Http14.
    EXPECT_EQ(sv_.panelHistory.mid(3),
              (QStringList{QStringLiteral("传输错误：超时"), QStringLiteral("传输错误：证书错误"),
                           QStringLiteral("传输错误：拒绝连接")}));
}

// ---- the portal's draw page (A) ----------------------------------------------------------------

TEST_F(IssueChannelsTest, TheDrawPageIsStoredAndCopied) {
    prime(QString());
    const QString page = DrawPage().text();
    channels_.m_Http500_DataArrived(kCurrent, 1, testing_support::gzipBytes(gbk(page)), "gzip");
    // The copy has to equal the page text itself, so this covers both the unpacking and the
    // conversion from GBK.
    ASSERT_EQ(clipboard_, QStringList{page});
    // The record holds codes instead of the page's figures: 3 becomes 0, 1 stays 1 and 0 becomes
    // 2. A match that is still open is stored as 3.
    EXPECT_EQ(record(1).Results, (std::vector<int32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
    // The record's order differs from that of the pending values and the file: the second sales
    // figure, 5000000, moves from slot 1 to the last slot, and the six prize figures shift down by
    // one.
    EXPECT_EQ(record(1).Prizes,
              (std::vector<int32_t>{12345678, 12, 1234567, 100, 12345, 1000, 678, 5000000}));
    const QStringList lines = fileLines(formats::IssueResultFile(kCurrent));
    // Fatal, because the indexing below would run past the end of a shorter list.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    // The file keeps the pending order, with both sales totals first. Compare the record above,
    // where 5000000 comes last.
    EXPECT_EQ(lines[2], QStringLiteral("12345678,5000000,12,1234567,100,12345,1000,678"));
    EXPECT_GT(record(1).ResultDate, 0);
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("LoadBasicInfo:1")));
    EXPECT_TRUE(sv_.panelHistory.isEmpty());  // no message on success
}

TEST_F(IssueChannelsTest, ADrawPageOfAnotherIssueStoresNothing) {
    prime(QString());
    DrawPage other;
    other.issue = QStringLiteral("09068");
    channels_.m_Http500_DataArrived(kCurrent, 1, gbk(other.text()));
    EXPECT_EQ(sv_.panelText, QStringLiteral("本期开奖数据尚未更新。"));
    EXPECT_TRUE(record(1).Results.empty());
    EXPECT_TRUE(record(1).Prizes.empty());
    EXPECT_FALSE(QFile::exists(formats::IssueResultFile(kCurrent)));
    // The issue is checked before figures are taken over. Otherwise the other issue's sales and
    // prizes would wait in the pending values and be stored with the next results.
    EXPECT_EQ(channels_.PendingPrizes(), std::vector<int32_t>(8, 0));
}

TEST_F(IssueChannelsTest, AnUndecodableOrUnreadableDrawPageShowsItsError) {
    prime(QString());
    // said to be gzip but is not: the handler ends with the reason
    channels_.m_Http500_DataArrived(kCurrent, 1, gbk(DrawPage().text()), "gzip");
    EXPECT_EQ(sv_.panelText, QStringLiteral("网页内容无法解压。"));
    // Unpacking comes before copying, so a body that cannot be unpacked never reaches the
    // clipboard.
    EXPECT_TRUE(clipboard_.isEmpty());
    // a prize figure that is no number: the error text, figures before it kept, nothing stored
    DrawPage bad;
    // Figure 2 belongs to pending slot 4. Slots 0 to 3 are already filled when the conversion
    // fails, and slots 4 to 7 keep their zeros.
    bad.prizes[2] = QStringLiteral("待定");
    channels_.m_Http500_DataArrived(kCurrent, 1, gbk(bad.text()));
    EXPECT_EQ(sv_.panelText, QStringLiteral("类型不匹配"));
    EXPECT_EQ(channels_.PendingPrizes(), (std::vector<int32_t>{12345678, 5000000, 12, 1234567, 0, 0, 0, 0}));
    // The pending values may be half filled after an error, but the record and the file are only
    // touched once the whole page has been read.
    EXPECT_TRUE(record(1).Prizes.empty());
    EXPECT_FALSE(QFile::exists(formats::IssueResultFile(kCurrent)));
}

// ---- the odds portal's draw page (B) -----------------------------------------------------------

TEST_F(IssueChannelsTest, TheSecondResultsChannelTakesOnlyGzipAndSaysNothing) {
    prime(QString());
    // None of the calls in this test passes an encoding, so what counts is whether the body itself
    // is gzip data.
    const QStringList cells = QStringLiteral("3 1 0 3 1 0 3 1 0 3 1 0 3 1").split(' ');
    // a plain body is ignored
    channels_.m_Http14_DataArrived(kCurrent, 1, gbk(infoPage("09069", cells)));
    EXPECT_TRUE(record(1).Results.empty());
    // another issue's page
    channels_.m_Http14_DataArrived(kCurrent, 1, testing_support::gzipBytes(gbk(infoPage("09068", cells))));
    EXPECT_TRUE(record(1).Results.empty());
    EXPECT_TRUE(sv_.calls.isEmpty());
    // the packed page of the issue
    QStringList open = cells;
    open[4] = QString();  // an empty cell: the match is still open
    channels_.m_Http14_DataArrived(kCurrent, 1, testing_support::gzipBytes(gbk(infoPage("09069", open))));
    // The fifth match has an empty cell: it is stored as code 3 and written as "*" in the file,
    // while the other 13 keep their results.
    EXPECT_EQ(record(1).Results, (std::vector<int32_t>{0, 1, 2, 0, 3, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(fileLines(formats::IssueResultFile(kCurrent)).value(0),
              QStringLiteral("3-1-0-3-*-0-3-1-0-3-1-0-3-1"));
    EXPECT_TRUE(sv_.panelHistory.isEmpty());
}

TEST_F(IssueChannelsTest, EitherResultsChannelOrderGivesTheSameRecordAndFile) {
    const QStringList cells = QStringLiteral("3 1 0 3 1 0 3 1 0 3 1 0 3 1").split(' ');
    DrawPage draw;
    // With 13 cells this page supplies only sales and prizes, so the result text has to come from
    // the other channel. Neither page alone gives the complete file.
    draw.cells = QStringLiteral("1 1 1 1 1 1 1 1 1 1 1 1 1").split(' ');  // 13: no results from this page
    const QByteArray info = testing_support::gzipBytes(gbk(infoPage("09069", cells)));

    prime(QString());
    channels_.m_Http500_DataArrived(kCurrent, 1, gbk(draw.text()));
    channels_.m_Http14_DataArrived(kCurrent, 1, info);
    // A copy, not a reference: the record is cleared below and filled a second time for the
    // comparison.
    const model::IssueRecord first = record(1);
    const QStringList firstFile = fileLines(formats::IssueResultFile(kCurrent));

    // File, record and pending values all have to be reset. Anything left from the first round
    // could make the second order look right without having done the work.
    QFile::remove(formats::IssueResultFile(kCurrent));
    record(1).Results.clear();
    record(1).Prizes.clear();
    prime(QString());
    channels_.m_Http14_DataArrived(kCurrent, 1, info);
    channels_.m_Http500_DataArrived(kCurrent, 1, gbk(draw.text()));
    EXPECT_EQ(record(1).Results, first.Results);
    EXPECT_EQ(record(1).Prizes, first.Prizes);
    EXPECT_EQ(fileLines(formats::IssueResultFile(kCurrent)), firstFile);
    // Comparing the two rounds would also succeed if both were wrong in the same way, so the
    // expected lines are spelled out too.
    EXPECT_EQ(firstFile.value(0), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_EQ(firstFile.value(2), QStringLiteral("12345678,5000000,12,1234567,100,12345,1000,678"));
}

// ---- votes (C) and odds (D) --------------------------------------------------------------------

TEST_F(IssueChannelsTest, VoteSharesNeedAllFourteenMatches) {
    // The first index is the outcome, 0 to 2, and the second the match, 0 to 13. The old share of
    // 0.5 differs from the 0.453 in voteJson(), so any overwriting shows.
    model::SingleTable old;
    old.dim(14);
    for (int m = 0; m < 14; ++m) old(0, m) = 0.5f, old(1, m) = 0.25f, old(2, m) = 0.25f;
    record(1).Votes = old;
    ASSERT_EQ(formats::SaveVoteFile(kCurrent, old), formats::IssueFileOk);
    const QStringList oldFile = fileLines(formats::IssueVoteFile(kCurrent));

    channels_.m_HttpVote_DataArrived(kCurrent, 2, voteJson(13).toLatin1());
    EXPECT_EQ(sv_.panelText, QStringLiteral("本期投注人气比例尚未更新。"));
    EXPECT_FLOAT_EQ(record(1).Votes(0, 0), 0.5f);
    EXPECT_EQ(fileLines(formats::IssueVoteFile(kCurrent)), oldFile);

    // A key outside 1..3 is a subscript error: its text is shown and nothing is stored.
    QString badKey = voteJson(14);
    // Only match 7 gets the bad key, leaving valid entries around it. A table stored while it was
    // still being read would show up as a changed Votes(0, 0).
    badKey.replace(QStringLiteral("\"7\":{\"1\""), QStringLiteral("\"7\":{\"4\""));
    channels_.m_HttpVote_DataArrived(kCurrent, 2, badKey.toLatin1());
    EXPECT_EQ(sv_.panelText, vb::standardDescription(9));
    // Keeps the comparison above from passing merely because both texts are empty.
    EXPECT_FALSE(sv_.panelText.isEmpty());
    EXPECT_FLOAT_EQ(record(1).Votes(0, 0), 0.5f);
    EXPECT_EQ(fileLines(formats::IssueVoteFile(kCurrent)), oldFile);

    channels_.m_HttpVote_DataArrived(kCurrent, 2, voteJson(14).toLatin1());
    EXPECT_EQ(sv_.panelText, QStringLiteral("投注人气比例数据采集完毕。"));
    EXPECT_FLOAT_EQ(record(1).Votes(0, 0), 0.453f);
    // The record holds fractions but the file holds percentages: 0.453 is written as 45.3, with
    // tabs between the three outcomes.
    EXPECT_EQ(fileLines(formats::IssueVoteFile(kCurrent)).value(0), QStringLiteral("45.3\t30.2\t24.5"));
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("ShowBasicList")));
}

TEST_F(IssueChannelsTest, AnswersGoToTheIssueTheyWereRequestedFor) {
    // the user moved on to 2009069 after the requests for 2009068 went out
    channels_.m_HttpVote_DataArrived(kOther, 2, voteJson(14).toLatin1());
    EXPECT_EQ(record(0).Votes.UBound(), 13);
    EXPECT_EQ(record(1).Votes.UBound(), -1);
    EXPECT_TRUE(QFile::exists(formats::IssueVoteFile(kOther)));
    EXPECT_FALSE(QFile::exists(formats::IssueVoteFile(kCurrent)));

    // the draw page of 2009068 is its own issue's page, not another issue's
    prime(QString());
    DrawPage page;
    page.issue = QStringLiteral("09068");
    channels_.m_Http500_DataArrived(kOther, 1, gbk(page.text()));
    // The page's issue is compared with the one requested, 2009068, not with the current one.
    // Checking against the current issue would reject this page.
    EXPECT_EQ(record(0).Results.size(), 14u);
    EXPECT_TRUE(record(1).Results.empty());
    // The view shows 2009069, so data stored for another issue must not redraw it.
    EXPECT_FALSE(sv_.calls.contains(QStringLiteral("LoadBasicInfo:1")));
}

TEST_F(IssueChannelsTest, TheOddsFileIsDecodedAndRead) {
    channels_.m_HttpOdds_DataArrived(kCurrent, 1, testing_support::gzipBytes(oddsXml().toUtf8()), "gzip");
    EXPECT_EQ(sv_.panelText, QStringLiteral("对阵/赔率数据采集完毕。"));
    ASSERT_EQ(record(1).Odds.UBound(), 13);
    EXPECT_FLOAT_EQ(record(1).Odds(0, 0), 2.1f);
    ASSERT_EQ(record(1).Teams.UBound(), 13);
    // Index 0 is the home team. This name has three characters and is stored unchanged, whereas a
    // two-character name would be widened with blanks.
    EXPECT_EQ(record(1).Teams(0, 3), QStringLiteral("主队3"));
}

// ---- through the network -----------------------------------------------------------------------

TEST_F(IssueChannelsTest, TheStartersFetchAndHandTheAnswersOn) {
    // Scripted answers are used up in request order: the information page, a request left hanging,
    // then the vote shares. The requests below must be sent in that order.
    LocalHttpServer server;
    server.enqueue(ScriptedAnswer::Plain(
        testing_support::gzipBytes(
            gbk(infoPage("09069", QStringLiteral("3 1 0 3 1 0 3 1 0 3 1 0 3 1").split(' ')))),
        "Content-Type: text/html; charset=gbk\r\nContent-Encoding: gzip\r\nConnection: close\r\n"));
    server.enqueue(ScriptedAnswer::NoAnswer());
    server.enqueue(ScriptedAnswer::Plain(voteJson(14).toLatin1(),
                                         "Content-Type: application/json\r\nConnection: close\r\n"));
    const quint16 port = server.port();
    // Put back even when an assertion below ends the test early: a resolver left pointing at
    // this closed server would send every later test's requests there.
    struct RestoreResolver {
        web::EndpointResolver old;
        // The setter returns the resolver it replaces, which is how the old one got into this
        // struct. As restore is declared after server, it is destroyed first, so the resolver is
        // back before the server goes away.
        ~RestoreResolver() { SetEndpointResolver(std::move(old)); }
    } restore{SetEndpointResolver([port](const QString&, const QString&, int32_t) {
        return Endpoint{QStringLiteral("127.0.0.1"), port};
    })};
    prime(QString());
    // A channel object exists only after a start with an address; the empty address below must not
    // create one either.
    EXPECT_EQ(channels_.Channel(IssueChannel::Http14), nullptr);
    channels_.StartHttp14(QString(), kCurrent);  // no address: nothing
    EXPECT_EQ(channels_.Channel(IssueChannel::Http14), nullptr);
    // The host name does not matter for the connection, because the resolver sends it to the local
    // port.
    channels_.StartHttp14(QStringLiteral("http://") + model::VotePortalHost + QStringLiteral("/zucai/9069/"),
                          kCurrent);
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return record(1).Results.size() == 14; }));
    EXPECT_EQ(channels_.RequestedIssue(IssueChannel::Http14), kCurrent);

    // a vote request that hangs is aborted by the next one
    const QString voteUrl =
        QStringLiteral("http://") + model::VotePortalHost + QStringLiteral("/ajax/?method=x");
    channels_.StartHttpVote(voteUrl, kOther);
    // Counts the information page too, so 2 means the first vote request has reached the server
    // and taken the hanging answer. Without this wait the second vote request could take it
    // instead.
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return server.requestCount() == 2; }));
    ASSERT_TRUE(channels_.Channel(IssueChannel::HttpVote)->Busy());
    channels_.StartHttpVote(voteUrl, kCurrent);
    ASSERT_TRUE(LocalHttpServer::waitFor([&] { return record(1).Votes.UBound() == 13; }));
    // The aborted request was for 2009068 and must leave its record empty. The single message
    // below shows that the abort is not reported as an error.
    EXPECT_EQ(record(0).Votes.UBound(), -1);
    EXPECT_EQ(sv_.panelHistory, QStringList{QStringLiteral("投注人气比例数据采集完毕。")});
}

// ---- the page readers --------------------------------------------------------------------------

TEST(DrawResultPages, SalesFiguresLoseSeparatorsAndOnlyNumbersCount) {
    struct Case {
        QString sales14, salesAny9;
        int32_t want0, want1;
    };
    const QList<Case> cases = {
        {QStringLiteral("12,345,678元"), QStringLiteral("5,000,000元"), 12345678, 5000000},
        {QStringLiteral("987654"), QStringLiteral("1,000"), 987654, 1000},
        {QStringLiteral("约1200万元"), QStringLiteral("12.5"), 7, 12},  // not numeric: the old value stays
    };
    // Prizes and cells are removed so that only the sales are found, which gives the return value
    // 1. Slots 0 and 1 start as 7 and 8 to tell a kept value from one that was read: 12.5 counts
    // as a number and replaces the 8 with 12.
    for (const Case& c : cases) {
        DrawPage page;
        page.sales14 = c.sales14;
        page.salesAny9 = c.salesAny9;
        page.prizes.clear();
        page.cells.clear();
        QString pending;
        std::vector<int32_t> prizes = {7, 8, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(ParsePrizeResultPage(page.text(), kCurrent, pending, prizes), 1) << c.sales14.toStdString();
        EXPECT_EQ(prizes[0], c.want0) << c.sales14.toStdString();
        EXPECT_EQ(prizes[1], c.want1) << c.salesAny9.toStdString();
    }
}

TEST(DrawResultPages, TypedValuesSurviveWhatThePageLacks) {
    DrawPage page;
    page.cells = QStringLiteral("3 1 0 3 1 0 3 1 0 3 1 0 3").split(' ');  // 13 cells
    QString pending = QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0");
    // Slot 3 already holds an amount, so the page's 1,234,567 does not replace it. The sales in
    // slots 0 and 1 are overwritten even though they are not zero.
    std::vector<int32_t> prizes = {1, 2, 0, 5000000, 0, 0, 0, 0};  // a typed first-prize amount
    // The value counts the parts found: sales and prizes make 2, and 14 result cells would make 3.
    // With 13 cells the typed text stays as it was.
    EXPECT_EQ(ParsePrizeResultPage(page.text(), kCurrent, pending, prizes), 2);
    EXPECT_EQ(pending, QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"));
    EXPECT_EQ(prizes, (std::vector<int32_t>{12345678, 5000000, 12, 5000000, 100, 12345, 1000, 678}));

    // "-" and any other cell text become "*"; 14 unknown cells leave the text empty
    page.cells = QStringLiteral("3 - 0 3 1 0 3 1 0 3 1 0 3 延").split(' ');
    EXPECT_EQ(ParsePrizeResultPage(page.text(), kCurrent, pending, prizes), 3);
    EXPECT_EQ(pending, QStringLiteral("3-*-0-3-1-0-3-1-0-3-1-0-3-*"));
    page.cells = QStringLiteral("- - - - - - - - - - - - - -").split(' ');
    EXPECT_EQ(ParsePrizeResultPage(page.text(), kCurrent, pending, prizes), 3);
    // The 14 cells still count as found, hence the 3 above, but a text of nothing but "*" is
    // emptied so that it is not taken for a result.
    EXPECT_TRUE(pending.isEmpty());

    // a page without an issue line passes the issue check
    DrawPage noIssue;
    // Puts 第第期 in the heading, so there is no number to compare with the requested issue.
    noIssue.issue = QStringLiteral("第");
    QString p2;
    std::vector<int32_t> z(8, 0);
    EXPECT_EQ(ParsePrizeResultPage(noIssue.text(), kCurrent, p2, z), 3);

    // the information page: another issue gives false, its own 14 cells true
    QString info = QStringLiteral("*-*-*-*-*-*-*-*-*-*-*-*-*-*");
    EXPECT_FALSE(
        ParseResultInfoPage(infoPage("09070", QStringList(14, QStringLiteral("3"))), kCurrent, info));
    EXPECT_TRUE(info.isEmpty());  // the all-open text is cleared on every path
    EXPECT_FALSE(
        ParseResultInfoPage(infoPage("09069", QStringList(13, QStringLiteral("3"))), kCurrent, info));
    EXPECT_TRUE(ParseResultInfoPage(infoPage("09069", QStringList(14, QStringLiteral("1"))), kCurrent, info));
    EXPECT_EQ(info, QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
}

TEST(DrawResultPages, ANonNumericPrizeFigureIsAConversionError) {
    DrawPage page;
    // Page figure 3 belongs to pending slot 5. The five figures before it are written straight
    // into the caller's vector and remain there after the throw, so a caller must not take a
    // changed vector for a complete one.
    page.prizes[3] = QStringLiteral("--");
    QString pending;
    std::vector<int32_t> prizes(8, 0);
    EXPECT_THROW(ParsePrizeResultPage(page.text(), kCurrent, pending, prizes), vb::Error);
    EXPECT_EQ(prizes, (std::vector<int32_t>{12345678, 5000000, 12, 1234567, 100, 0, 0, 0}));
}

TEST_F(IssueChannelsTest, WhatIsWrittenDependsOnWhatWasFound) {
    // prize figures alone: the record changes in memory; no file, no refresh
    ApplyDrawResults(kCurrent, QString(), {0, 0, 12, 1234567, 100, 12345, 1000, 678}, &sv_);
    // Both sales are 0 here, so the first and last places stay 0. Prize figures without sales are
    // not enough to trigger a refresh of the view.
    EXPECT_EQ(record(1).Prizes, (std::vector<int32_t>{0, 12, 1234567, 100, 12345, 1000, 678, 0}));
    EXPECT_FALSE(QFile::exists(formats::IssueResultFile(kCurrent)));
    EXPECT_TRUE(sv_.calls.isEmpty());

    // sales and prizes without the results: the view shows them, the file is not written
    ApplyDrawResults(kCurrent, QString(), {10, 20, 12, 1234567, 100, 12345, 1000, 678}, &sv_);
    // The sales arrive in slots 0 and 1 and are stored in places 0 and 7. Being non-zero, they
    // also cause the refresh checked below.
    EXPECT_EQ(record(1).Prizes[0], 10);
    EXPECT_EQ(record(1).Prizes[7], 20);
    EXPECT_FALSE(QFile::exists(formats::IssueResultFile(kCurrent)));
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("LoadBasicInfo:1")));

    // with 14 results the file is written; a write that fails is reported
    ASSERT_TRUE(QDir().mkpath(formats::IssueResultFile(kCurrent)));  // a folder in the file's place
    ApplyDrawResults(kCurrent, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"), {10, 20, 0, 0, 0, 0, 0, 0},
                     &sv_);
    // The record is updated even though the file cannot be written, so the new results can still
    // be shown.
    EXPECT_EQ(record(1).Results.size(), 14u);
    EXPECT_TRUE(sv_.panelText.startsWith(QStringLiteral("数据已采集，但写入文件失败：")))
        << sv_.panelText.toStdString();
}

}  // namespace test_issue_channels
