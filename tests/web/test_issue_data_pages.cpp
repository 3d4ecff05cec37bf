#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "formats/IssueFiles.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "support/RecordingMainServices.h"
#include "web/GamePageTables.h"
#include "web/IssueDataPages.h"
#include "web/cDocument.h"
#include "web/cJob.h"

namespace test_issue_data_pages {

using namespace web;

namespace {

constexpr int32_t kOther = 2009068;
constexpr int32_t kCurrent = 2009069;

// n odds cells "<td>v</td>" with values 1.01, 1.02, ... (all above 1).
QString oddsCells(int n) {
    QString s;
    for (int i = 1; i <= n; ++i) s += QStringLiteral("<td>%1</td>").arg(1.0 + i / 100.0, 0, 'f', 2);
    return s;
}

// 43 font percents, the first few given, the rest 33.3.
QString fontPercents(const QStringList& first) {
    QString s;
    for (int i = 0; i < 43; ++i)
        s += QStringLiteral("<font color=red>") + (i < first.size() ? first[i] : QStringLiteral("33.3")) +
             QStringLiteral("%</font>");
    return s;
}

struct XmlMatch {
    QString home = QStringLiteral("主队");
    QString away = QStringLiteral("客队");
    QString league = QStringLiteral("英超");
    QString plurl = QStringLiteral("odds.php?o=2.10,3.20,3.40");
    bool withPlurl = true;
    bool withClose = false;
};

QString xmlOf(const std::vector<XmlMatch>& matches, const QString& tail = QString()) {
    QString s = QStringLiteral("<?xml version=\"1.0\"?><matches>\n");
    for (const XmlMatch& m : matches) {
        s += QStringLiteral("<m hometeam=\"%1\" guestteam=\"%2\" simplegbname=\"%3\"")
                 .arg(m.home, m.away, m.league);
        if (m.withPlurl) s += QStringLiteral(" plurl=\"%1\"").arg(m.plurl);
        if (m.withClose) s += QStringLiteral(" fsendtime=\"2009-06-20 22:00:00\"");
        s += QStringLiteral("/>\n");
    }
    return s + tail + QStringLiteral("</matches>");
}

// Two listed issues, 2009069 current, both folders under a temporary data root.
class IssueDataPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        app::SetStoreRoot(root_.path() + "/");
        QDir().mkpath(app::IssueFolder(kOther));
        QDir().mkpath(app::IssueFolder(kCurrent));
        model::SetIssueList({kOther, kCurrent});
        model::setCurrentIssueIndex(1);
        model::setCurrentIssue(kCurrent);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(app::DefaultStoreRoot());
    }
    model::IssueRecord& record(int32_t position) { return model::IssueTable()[size_t(position)]; }
    static cDocument page(const QString& text, int32_t qihao) {
        cDocument d;
        d.setSource(text);
        d.setQihao(qihao);
        return d;
    }
    static QStringList fileLines(const QString& path) { return text::readLines(path); }

    QTemporaryDir root_;
    RecordingMainServices sv_;
};

}  // namespace

// ---- number readers -------------------------------------------------------------------------

TEST(IssueDataReaders, OddsCellsTakeTheFirst42OddsAboveOne) {
    EXPECT_EQ(ExtractOddsCells(oddsCells(41)).UBound(), -1);
    const model::SingleTable t = ExtractOddsCells(oddsCells(60));
    ASSERT_EQ(t.UBound(), 13);
    EXPECT_FLOAT_EQ(t(0, 0), 1.01f);
    EXPECT_FLOAT_EQ(t(2, 0), 1.03f);
    EXPECT_FLOAT_EQ(t(0, 1), 1.04f);
    EXPECT_FLOAT_EQ(t(2, 13), 1.42f);  // the 42nd number; later ones are not read

    // 1.00 (odds must exceed 1) is skipped and does not count: 41 good ones stay short
    EXPECT_EQ(ExtractOddsCells(QStringLiteral("<td>1.00</td>") + oddsCells(41)).UBound(), -1);
    const model::SingleTable skipped = ExtractOddsCells(QStringLiteral("<td>1.00</td>") + oddsCells(42));
    ASSERT_EQ(skipped.UBound(), 13);
    EXPECT_FLOAT_EQ(skipped(0, 0), 1.01f);
}

TEST(IssueDataReaders, PercentReadersStoreFractions) {
    // font percents: 100.5 is skipped, 0.0 counts as a share of 0
    const model::SingleTable f = ExtractFontPercents(fontPercents({"100.5", "0.0", "45.3"}));
    ASSERT_EQ(f.UBound(), 13);
    EXPECT_EQ(f(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(f(1, 0), 0.453f);
    EXPECT_FLOAT_EQ(f(2, 13), 0.333f);  // the skipped value is made up by the 43rd number
    EXPECT_EQ(ExtractFontPercents(fontPercents({"100.5", "100.5"})).UBound(), -1);  // 41 left

    // comma percents (",45.30%"): the first 42
    QString comma;
    for (int i = 0; i < 45; ++i) comma += QStringLiteral("x,%1%").arg(double(10 + i), 0, 'f', 2);
    const model::SingleTable c = ExtractCommaPercents(comma);
    ASSERT_EQ(c.UBound(), 13);
    EXPECT_FLOAT_EQ(c(0, 0), 0.10f);
    EXPECT_FLOAT_EQ(c(2, 13), 0.51f);
    EXPECT_EQ(ExtractCommaPercents(comma.left(comma.indexOf(QStringLiteral(",51.00%")))).UBound(), -1);
}

// ---- fixture/odds XML -----------------------------------------------------------------------

TEST(IssueDataReaders, FixtureXmlReadsFixturesOddsDateAndTitle) {
    std::vector<XmlMatch> ms(14);
    ms[0].home = QStringLiteral("曼联");                            // two characters: two blanks between
    ms[0].away = QStringLiteral("A B");                             // three with a blank: blank doubled
    ms[1].home = QStringLiteral("a&amp;nbsp;b");                    // cleaned to "a b", then fitted
    ms[1].away = QStringLiteral("阿森纳");                          // three without a blank: unchanged
    ms[2].away = QStringLiteral("x&amp;nbsp;&amp;nbsp;y");          // two blanks, four characters
    ms[3].plurl = QStringLiteral("o=2.10,3.20");                    // no triple
    ms[4].plurl = QStringLiteral("1.50 3.60 5.20 1.60 3.70 5.30");  // two triples
    ms[1].league = QStringLiteral("西甲");
    ms[2].league = QStringLiteral("英超");
    ms[5].league = QStringLiteral("意甲");
    ms[7].withClose = true;  // a single close date
    FixtureOddsXml x;
    ASSERT_TRUE(ParseFixtureOddsXml(xmlOf(ms), x));
    ASSERT_EQ(x.fixtures.UBound(), 13);
    EXPECT_EQ(x.fixtures(0, 0), QStringLiteral("曼  联"));
    EXPECT_EQ(x.fixtures(1, 0), QStringLiteral("A  B"));
    EXPECT_EQ(x.fixtures(0, 1), QStringLiteral("a  b"));
    EXPECT_EQ(x.fixtures(1, 1), QStringLiteral("阿森纳"));
    EXPECT_EQ(x.fixtures(1, 2), QStringLiteral("x  y"));
    EXPECT_EQ(x.fixtures(0, 13), QStringLiteral("主  队"));
    ASSERT_EQ(x.odds.UBound(), 13);
    EXPECT_FLOAT_EQ(x.odds(0, 0), 2.10f);
    EXPECT_FLOAT_EQ(x.odds(2, 0), 3.40f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(x.odds(k, 3), 2.7f);
        EXPECT_FLOAT_EQ(x.odds(k, 4), 2.7f);
    }
    EXPECT_EQ(x.title, QStringLiteral("英超、西甲、意甲"));  // each league once, first seen first
    EXPECT_EQ(x.closeDate, vb::DateSerial(2009, 6, 20) + vb::TimeSerial(22, 0, 0));

    // fourteen close dates give none; 13 plurl give no odds; 13 matches give no fixtures
    for (XmlMatch& m : ms) m.withClose = true;
    ms[13].withPlurl = false;
    ASSERT_TRUE(ParseFixtureOddsXml(xmlOf(ms), x));
    EXPECT_EQ(x.closeDate, -1);
    EXPECT_EQ(x.odds.UBound(), -1);
    EXPECT_EQ(x.fixtures.UBound(), 13);
    ms.pop_back();
    EXPECT_FALSE(ParseFixtureOddsXml(xmlOf(ms), x));
    EXPECT_EQ(x.fixtures.UBound(), -1);
    EXPECT_FALSE(x.title.isEmpty());
}

// ---- publishing -----------------------------------------------------------------------------

TEST_F(IssueDataPagesTest, IncompleteOddsPageStoresNothing) {
    cDocument d = page(oddsCells(41), kCurrent);
    EXPECT_FALSE(ApplyOkoooOddsPage(d, &sv_));
    EXPECT_EQ(sv_.panelText, QStringLiteral("本期澳客赔率数据尚未更新，请您稍后采集。"));
    EXPECT_EQ(record(1).Odds.UBound(), -1);
    EXPECT_FALSE(QFileInfo::exists(formats::IssueOddsFile(kCurrent)));
    EXPECT_FALSE(sv_.calls.contains(QStringLiteral("ShowBasicList")));
}

TEST_F(IssueDataPagesTest, OddsPageIsPublishedForTheCurrentIssue) {
    cDocument d = page(oddsCells(42), kCurrent);
    ASSERT_TRUE(ApplyOkoooOddsPage(d, &sv_));
    ASSERT_EQ(record(1).Odds.UBound(), 13);
    EXPECT_FLOAT_EQ(record(1).Odds(1, 0), 1.02f);
    const QStringList lines = fileLines(formats::IssueOddsFile(kCurrent));
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], QStringLiteral("1.01\t1.02\t1.03"));
    EXPECT_EQ(record(1).ChoiceOrder.size(), 14u);  // the derived arrays were computed
    EXPECT_EQ(sv_.calls.filter(QStringLiteral("LoadBasicInfo:1")).size(), 1);
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("ShowBasicList")));
    EXPECT_EQ(sv_.panelText, QStringLiteral("澳客赔率数据采集完毕。"));
    // shown, then the basic list in front, then the message
    EXPECT_EQ(sv_.calls, QStringList({QStringLiteral("LoadBasicInfo:1"), QStringLiteral("ShowBasicList"),
                                      QStringLiteral("SetPanelText:澳客赔率数据采集完毕。")}));
}

TEST_F(IssueDataPagesTest, DataGoesToTheIssueTheJobWasMadeFor) {
    // a vote page of 2009068 arriving while 2009069 is current
    QString text;
    for (int i = 0; i < 42; ++i) text += QStringLiteral(",%1%").arg(double(20 + i % 3), 0, 'f', 2);
    cDocument d = page(text, kOther);
    ASSERT_TRUE(ApplyOkoooVotePage(d, &sv_));
    ASSERT_EQ(record(0).Votes.UBound(), 13);
    EXPECT_FLOAT_EQ(record(0).Votes(1, 5), 0.21f);
    EXPECT_EQ(record(1).Votes.UBound(), -1);
    EXPECT_TRUE(QFileInfo::exists(formats::IssueVoteFile(kOther)));
    EXPECT_FALSE(QFileInfo::exists(formats::IssueVoteFile(kCurrent)));
    // the view shows the current issue: it is not redrawn with another issue's data
    EXPECT_TRUE(sv_.calls.filter(QStringLiteral("LoadBasicInfo")).isEmpty());
    EXPECT_FALSE(sv_.calls.contains(QStringLiteral("ShowBasicList")));
    EXPECT_EQ(sv_.panelText, QStringLiteral("澳客投票数据采集完毕。"));

    // a page without an issue of its own belongs to the current one
    cDocument plain = page(text, 0);
    ASSERT_TRUE(ApplyOkoooVotePage(plain, &sv_));
    EXPECT_EQ(record(1).Votes.UBound(), 13);
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("ShowBasicList")));
}

TEST_F(IssueDataPagesTest, AFailedFileWriteIsReported) {
    // a folder where the odds file should be: the file cannot be replaced
    ASSERT_TRUE(QDir().mkpath(formats::IssueOddsFile(kCurrent)));
    cDocument d = page(oddsCells(42), kCurrent);
    EXPECT_TRUE(ApplyOkoooOddsPage(d, &sv_));
    EXPECT_TRUE(sv_.panelText.startsWith(QStringLiteral("数据已采集，但写入文件失败：")))
        << sv_.panelText.toStdString();
    EXPECT_TRUE(sv_.panelText.contains(QStringLiteral("odds.txt")));
    EXPECT_FALSE(sv_.panelHistory.contains(QStringLiteral("澳客赔率数据采集完毕。")));
    // the record, its arrays and the view are still brought up to date
    EXPECT_EQ(record(1).Odds.UBound(), 13);
    EXPECT_EQ(record(1).ChoiceOrder.size(), 14u);
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("ShowBasicList")));

    // the same for a direct call of the publishing steps
    EXPECT_FALSE(
        PublishIssueTable(kCurrent, IssueTableField::Odds, record(1).Odds, QStringLiteral("完毕"), &sv_));
    EXPECT_NE(sv_.panelText, QStringLiteral("完毕"));
}

TEST_F(IssueDataPagesTest, VoteSharePageComesFromTheJobBody) {
    cJob job;
    job.setQihao(kCurrent);
    const QByteArray body = fontPercents({"45.3", "30.2", "24.5"}).toLatin1();
    job.SaveData("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(ApplyVoteSharePage(job, &sv_));
    ASSERT_EQ(record(1).Votes.UBound(), 13);
    EXPECT_FLOAT_EQ(record(1).Votes(0, 0), 0.453f);
    EXPECT_EQ(sv_.panelText, QStringLiteral("投注人气比例采集完毕。"));
    const QStringList lines = fileLines(formats::IssueVoteFile(kCurrent));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("45.3\t30.2\t24.5"));

    // an incomplete table shows nothing
    cJob shortJob;
    const QByteArray few = QByteArrayLiteral(">45.3%</font>");
    shortJob.SaveData("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(few.size()) + "\r\n\r\n" +
                      few);
    sv_.calls.clear();
    EXPECT_FALSE(ApplyVoteSharePage(shortJob, &sv_));
    EXPECT_TRUE(sv_.calls.isEmpty());
}

TEST_F(IssueDataPagesTest, FixtureXmlKeepsOldOddsWhenTheyAreIncomplete) {
    // old odds in record and file
    model::SingleTable old(14);
    for (int m = 0; m < 14; ++m) old(0, m) = old(1, m) = old(2, m) = 3.0f;
    record(1).Odds = old;
    ASSERT_EQ(formats::SaveOddsFile(kCurrent, old), 0);
    const QString oddsBefore = text::readText(formats::IssueOddsFile(kCurrent));

    std::vector<XmlMatch> ms(14);
    ms[0].home = QStringLiteral("曼联");
    ms[1].league = QStringLiteral("西甲");
    ms[13].withPlurl = false;  // 13 plurl
    ASSERT_TRUE(ApplyFixtureOddsXml(xmlOf(ms), kCurrent, &sv_));
    EXPECT_EQ(record(1).Teams(0, 0), QStringLiteral("曼  联"));
    EXPECT_EQ(record(1).Title, QStringLiteral("英超、西甲"));
    EXPECT_EQ(record(1).Odds, old);
    EXPECT_EQ(text::readText(formats::IssueOddsFile(kCurrent)), oddsBefore);
    const QStringList game = fileLines(formats::IssueGameFile(kCurrent));
    EXPECT_TRUE(game.contains(QStringLiteral("竞猜：英超、西甲")));
    EXPECT_TRUE(game.contains(QStringLiteral("曼  联-客  队")));
    // no close date in the page and none in the record: no close-date line
    EXPECT_TRUE(game.filter(QStringLiteral("截止")).isEmpty()) << game.join('|').toStdString();
    EXPECT_EQ(sv_.panelText, QStringLiteral("对阵/赔率数据采集完毕。"));
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("ShowBasicList")));

    // full odds and a close date, for the other issue: its record and files only
    ms[13].withPlurl = true;
    ms[2].withClose = true;
    sv_.calls.clear();
    ASSERT_TRUE(ApplyFixtureOddsXml(xmlOf(ms), kOther, &sv_));
    EXPECT_FLOAT_EQ(record(0).Odds(2, 13), 3.40f);
    EXPECT_EQ(record(1).Odds, old);
    EXPECT_TRUE(fileLines(formats::IssueGameFile(kOther)).contains(QStringLiteral("截止：2009-06-20")));
    EXPECT_EQ(fileLines(formats::IssueOddsFile(kOther)).value(0), QStringLiteral("2.10\t3.20\t3.40"));
    EXPECT_FALSE(sv_.calls.contains(QStringLiteral("ShowBasicList")));

    // nothing readable
    EXPECT_FALSE(ApplyFixtureOddsXml(QStringLiteral("<matches/>"), kCurrent, &sv_));
    EXPECT_EQ(sv_.panelText, QStringLiteral("本期对阵/赔率数据尚未更新，请您稍后采集。"));
}

TEST_F(IssueDataPagesTest, FixtureXmlKeepsWhatTheFixtureFileHoldsAndThePageLacks) {
    // the other issue's fixture file has a title and a close date; its record was never read
    model::TeamNameTable teams(14);
    for (int m = 0; m < 14; ++m) {
        teams(0, m) = QStringLiteral("甲队");
        teams(1, m) = QStringLiteral("乙队");
    }
    const double close = vb::DateSerial(2009, 6, 20);
    ASSERT_EQ(formats::SaveGameFile(kOther, teams, QStringLiteral("旧标题"), close), 0);
    constexpr int32_t kUnlisted = 2009070;  // a folder that is not in the issue list
    ASSERT_EQ(formats::SaveGameFile(kUnlisted, teams, QStringLiteral("旧标题"), close), 0);
    ASSERT_EQ(record(0).Issue, 0);

    // the usual answer: fixtures, leagues and odds, a close date per match (so none taken)
    std::vector<XmlMatch> ms(14);
    for (XmlMatch& m : ms) m.withClose = true;
    for (const int32_t issue : {kOther, kUnlisted}) {
        ASSERT_TRUE(ApplyFixtureOddsXml(xmlOf(ms), issue, &sv_));
        const QStringList game = fileLines(formats::IssueGameFile(issue));
        EXPECT_TRUE(game.contains(QStringLiteral("截止：2009-06-20"))) << game.join('|').toStdString();
        EXPECT_TRUE(game.contains(QStringLiteral("竞猜：英超")));
        EXPECT_TRUE(game.contains(QStringLiteral("主  队-客  队")));
        EXPECT_EQ(sv_.panelText, QStringLiteral("对阵/赔率数据采集完毕。"));
    }
    EXPECT_EQ(record(0).CloseDate, close);
    EXPECT_EQ(record(1).Title, QString());  // the current record is not touched
}

TEST_F(IssueDataPagesTest, FixtureXmlWithOddsButNoFixturesIsNoWriteFailure) {
    // odds and leagues, no fixtures, and no fixture file to take fixtures from
    QString xml = QStringLiteral("<matches>");
    for (int m = 0; m < 14; ++m)
        xml += QStringLiteral("<m plurl=\"o=2.10,3.20,3.40\" simplegbname=\"英超\"/>");
    xml += QStringLiteral("</matches>");
    ASSERT_TRUE(ApplyFixtureOddsXml(xml, kCurrent, &sv_));
    EXPECT_EQ(sv_.panelText, QStringLiteral("对阵/赔率数据采集完毕。"));
    EXPECT_EQ(fileLines(formats::IssueOddsFile(kCurrent)).value(0), QStringLiteral("2.10\t3.20\t3.40"));
    EXPECT_FALSE(QFileInfo::exists(formats::IssueGameFile(kCurrent)));
    EXPECT_EQ(record(1).Title, QStringLiteral("英超"));
}

// ---- the data service's combined file ---------------------------------------------------------

namespace {

QString makerFile(bool withNotice) {
    QString text = QStringLiteral("竞猜：东陆联赛第2轮\r\n截止：2026-01-10\r\n");
    for (int m = 0; m < 14; ++m) text += QStringLiteral("主队%1-客队%1\r\n").arg(m);
    for (int m = 0; m < 14; ++m) text += QStringLiteral("1.%1 3.40 4.20\r\n").arg(10 + m);
    for (int m = 0; m < 14; ++m) text += QStringLiteral("45.5 30.0 24.5\r\n");
    text += QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    text += QStringLiteral("29139765,13579911,3,329579,295,17909,1232,13437\r\n");
    if (withNotice) text += QStringLiteral("通知：今晚维护\r\n");
    text += QStringLiteral("2009070 竞猜 东陆联赛第3轮\r\n");
    return text;
}

}  // namespace

TEST_F(IssueDataPagesTest, DataServiceFileFillsTheJobsIssueRecordAndFiles) {
    QStringList boxes;
    auto box = [&](const QString& text, const QString& title) { boxes << title + "|" + text; };
    cDocument d = page(makerFile(true), kOther);
    const std::vector<int32_t> counts = ApplyMakerDataFile(d, &sv_, box);
    ASSERT_EQ(counts.size(), 21u);
    EXPECT_EQ(counts[4], 14);
    EXPECT_EQ(counts[10], 1);

    const model::IssueRecord& r = record(0);  // the job's issue, not the current one
    EXPECT_EQ(r.Title, QStringLiteral("东陆联赛第2轮"));
    ASSERT_EQ(r.Teams.UBound(), 13);
    EXPECT_EQ(r.Teams(1, 13), QStringLiteral("客队13"));
    EXPECT_FLOAT_EQ(r.Odds(0, 13), 1.23f);
    EXPECT_FLOAT_EQ(r.Votes(0, 0), 0.455f);
    EXPECT_EQ(r.Results.size(), 14u);
    EXPECT_EQ(r.Notice, QStringLiteral("今晚维护"));
    EXPECT_EQ(r.OtherIssues, QStringLiteral("2009070 竞猜 东陆联赛第3轮\r\n"));
    EXPECT_EQ(record(1).Odds.UBound(), -1);

    model::SingleTable odds, votes;
    EXPECT_EQ(formats::LoadOddsFile(kOther, odds, false), formats::IssueFileOk);
    EXPECT_FLOAT_EQ(odds(0, 13), 1.23f);
    EXPECT_EQ(formats::LoadVoteFile(kOther, votes), formats::IssueFileOk);
    std::vector<int32_t> results, prizes;
    EXPECT_NE(formats::LoadResultFile(kOther, results, prizes), 0);
    EXPECT_EQ(results, r.Results);
    model::LongTable ids;
    model::TeamNameTable teams;
    QString title;
    double close = 0;
    EXPECT_EQ(formats::LoadGameFile(kOther, ids, teams, title, close), formats::IssueFileOk);
    EXPECT_EQ(title, QStringLiteral("东陆联赛第2轮"));

    EXPECT_EQ(sv_.panelText, QStringLiteral("足彩基本信息更新完毕。"));
    EXPECT_FALSE(sv_.calls.contains(QStringLiteral("ShowBasicList")));  // not the issue on show
    EXPECT_EQ(boxes, QStringList{QStringLiteral("系统通知|今晚维护")});

    // The same file again: the other issues' lines do not pile up; a file without a notice
    // shows no box, though the record keeps the last notice.
    ApplyMakerDataFile(d, &sv_, box);
    EXPECT_EQ(record(0).OtherIssues, QStringLiteral("2009070 竞猜 东陆联赛第3轮\r\n"));
    EXPECT_EQ(boxes.size(), 2);
    cDocument quiet = page(makerFile(false), kOther);
    ApplyMakerDataFile(quiet, &sv_, box);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(record(0).Notice, QStringLiteral("今晚维护"));
}

TEST_F(IssueDataPagesTest, DataServiceFileKeepsWhatItLacks) {
    record(1).Title = QStringLiteral("原标题");
    record(1).Votes.dim(14);
    record(1).Votes(0, 0) = 0.5f;
    QString text;
    for (int m = 0; m < 14; ++m) text += QStringLiteral("2.%1 3.10 3.30\r\n").arg(10 + m);
    cDocument d = page(text, 0);  // no issue on the job: the current one
    const std::vector<int32_t> counts = ApplyMakerDataFile(d, &sv_);
    EXPECT_EQ(counts[5], 14);
    EXPECT_FLOAT_EQ(record(1).Odds(0, 0), 2.10f);
    EXPECT_EQ(record(1).Title, QStringLiteral("原标题"));
    EXPECT_FLOAT_EQ(record(1).Votes(0, 0), 0.5f);
    EXPECT_TRUE(QFileInfo::exists(formats::IssueOddsFile(kCurrent)));
    EXPECT_FALSE(QFileInfo::exists(formats::IssueVoteFile(kCurrent)));
    EXPECT_FALSE(QFileInfo::exists(formats::IssueGameFile(kCurrent)));
    EXPECT_TRUE(sv_.calls.contains(QStringLiteral("LoadBasicInfo:1")));

    // With no issue on the job and none current there is nowhere to store the data: no
    // update is reported, the notice is still shown.
    sv_.panelText.clear();
    model::setCurrentIssueIndex(-1);
    model::setCurrentIssue(0);
    QStringList boxes;
    cDocument orphan = page(text + QStringLiteral("通知：今晚维护\r\n"), 0);
    EXPECT_EQ(ApplyMakerDataFile(orphan, &sv_, [&](const QString& t, const QString&) { boxes << t; })[5], 14);
    EXPECT_TRUE(sv_.panelText.isEmpty());
    EXPECT_EQ(boxes, QStringList{QStringLiteral("今晚维护")});
    model::setCurrentIssueIndex(1);
    model::setCurrentIssue(kCurrent);

    // An empty file changes nothing and says nothing.
    sv_.calls.clear();
    cDocument empty = page(QString(), kCurrent);
    EXPECT_TRUE(ApplyMakerDataFile(empty, &sv_).empty());
    EXPECT_TRUE(sv_.calls.isEmpty());
}

}  // namespace test_issue_data_pages
