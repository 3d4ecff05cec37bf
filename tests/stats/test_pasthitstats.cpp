// The hit statistics over past issues: which files are read, the line of each issue, the
// issues visited, unreadable files and the current issue on every end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "formats/IssueRefresh.h"
#include "formats/MediaTextParser.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "stats/PastIssueHitStats.h"
#include "support/TestSupport.h"

namespace test_pasthitstats {

using stats::PastIssueHitRecord;

// Results of the example issues:
//   2026001  0-3-3-1-1-1-1-3-0-3-1-0-3-0   prizes 0, 19041, 4327
//   2026002  1-3-1-3-3-1-*-3-1-1-3-1-1-3   prizes 329579, 17909, 13437
//   2026003  0-0-1-0-3-3-3-1-1-0-3-0-1-1   (the fixture drops its prize line)
//   2026004  no result file
class PastIssueHitStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(testing_support::copyExamples(tmp_.path()));
        root_ = tmp_.path() + QStringLiteral("/Media/");
        app::SetStoreRoot(root_);
        formats::SetMediaPretreatment(nullptr);
        model::ResetIssueTable();
        model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
        savedBasis_ = model::ExpectBasis;
        model::ExpectBasis = 3;  // even shares: Expect equals MathExp, the figures are exact

        // 2026001: three scored media (14, 13 and 0 hits; 1 + 2 + 1 bets), a line that is no
        // media, and files that are not read.
        write(2026001, QStringLiteral("足彩-媒体数据-2026001-甲.txt"),
              {QStringLiteral("对\t甲\t0-3-3-1-1-1-1-3-0-3-1-0-3-0"), QStringLiteral("这不是媒体"),
               QStringLiteral("半对\t甲\t31-3-3-1-1-1-1-3-0-3-1-0-3-0")});
        write(2026001, QStringLiteral("足彩-媒体数据-2026001-乙.txt"),
              {QStringLiteral("全错\t乙\t3-1-1-0-0-0-0-1-3-1-0-3-1-3")});
        write(2026001, QStringLiteral("足彩-媒体数据-任9-2026001.txt"),
              {QStringLiteral("任九\t丙\t0-3-3-1-1-1-1-3-0-3-1-0-3-0")});
        write(2026001, QStringLiteral("足彩-媒体数据"),
              {QStringLiteral("无名\t丙\t0-3-3-1-1-1-1-3-0-3-1-0-3-0")});
        write(2026001, QStringLiteral("媒体-2026001.txt"),
              {QStringLiteral("别的\t丙\t0-3-3-1-1-1-1-3-0-3-1-0-3-0")});

        // 2026002: "*" in match 7 is a hit for every media.
        write(2026002, QStringLiteral("足彩-媒体数据-2026002.txt"),
              {QStringLiteral("对\t丁\t1-3-1-3-3-1-0-3-1-1-3-1-1-3"),
               QStringLiteral("错\t丁\t0-1-0-1-1-0-0-1-0-0-1-0-0-1")});

        // 2026003: no prize line; one media with 14 hits and 3 bets.
        ASSERT_TRUE(text::writeLinesAtomic(root_ + QStringLiteral("toto-2026003/toto-2026003-result.txt"),
                                           {QStringLiteral("0-0-1-0-3-3-3-1-1-0-3-0-1-1")}));
        write(2026003, QStringLiteral("足彩-媒体数据-2026003.txt"),
              {QStringLiteral("三\t戊\t310-0-1-0-3-3-3-1-1-0-3-0-1-1")});

        // 2026004 has media but no result: never scored.
        write(2026004, QStringLiteral("足彩-媒体数据-2026004.txt"),
              {QStringLiteral("四\t己\t3-3-3-3-3-3-3-3-3-3-3-3-3-3")});
    }
    void TearDown() override {
        model::ExpectBasis = savedBasis_;
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }

    void write(int32_t issue, const QString& name, const QStringList& lines) {
        const QString path = root_ + QStringLiteral("toto-%1/%2").arg(issue).arg(name);
        ASSERT_TRUE(text::writeLinesAtomic(path, lines)) << path.toStdString();
    }
    void makeCurrent(int32_t position) {
        ASSERT_TRUE(formats::SelectIssue(position));
        ASSERT_EQ(model::CurrentIssueIndex(), position);
    }

    QTemporaryDir tmp_;
    QString root_;
    int32_t savedBasis_ = 0;
};

// 14 - 27 / 3 ... averages over (hits - expectation): with even shares both expectations are
// the picked results / 3.
const QString kLine2026001 = QStringLiteral(
    "2026001\t0-3-3-1-1-1-1-3-0-3-1-0-3-0\t0\t19041\t4327\t3\t4\t9.00\t4.22\t4.22"
    "\t1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\r\n");
const QString kLine2026002 = QStringLiteral(
    "2026002\t1-3-1-3-3-1-*-3-1-1-3-1-1-3\t329579\t17909\t13437\t2\t2\t7.50\t2.83\t2.83"
    "\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\r\n");
const QString kLine2026003 = QStringLiteral(
    "2026003\t0-0-1-0-3-3-3-1-1-0-3-0-1-1\t?\t?\t?\t1\t3\t14.00\t8.67\t8.67"
    "\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");

TEST(PastIssueMediaFileName, OnlyTheProgramsOwnFilesOfThe14MatchGame) {
    struct Case {
        const char16_t* name;
        bool taken;
    } const cases[] = {
        {u"足彩-媒体数据-2026001.txt", true},
        {u"足彩-媒体数据1", true},  // 8 characters
        {u"足彩-媒体数据", false},  // exactly the prefix
        {u"足彩-媒体数据-任9-2026001.txt", false},
        {u"足彩-媒体数据-2026001.txt任9", false},  // "任9" anywhere
        {u"足彩-媒体数据-任九.txt", true},         // only the digit form is the any-9 game
        {u"-足彩-媒体数据-2026001.txt", false},
        {u"媒体数据-2026001.txt", false},
        {u"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stats::IsPastIssueMediaFile(QString::fromUtf16(c.name)), c.taken)
            << QString::fromUtf16(c.name).toStdString();
}

TEST_F(PastIssueHitStatsTest, OneLinePerScoredIssueFromTheCurrentOne) {
    makeCurrent(0);
    EXPECT_EQ(stats::PastIssueHitStats(), kLine2026001 + kLine2026002 + kLine2026003);

    // From a later issue only it and the newer ones count.
    makeCurrent(1);
    EXPECT_EQ(stats::PastIssueHitStats(), kLine2026002 + kLine2026003);
}

TEST_F(PastIssueHitStatsTest, NewestIssueGivesAtMostOneLine) {
    // The newest issue without a result: nothing qualifies.
    makeCurrent(3);
    EXPECT_TRUE(stats::PastIssueHitStats().isEmpty());
    EXPECT_EQ(model::CurrentIssueIndex(), 3);

    // Once it has a result (read by the scan's own refresh) it is the one line.
    ASSERT_TRUE(text::writeLinesAtomic(root_ + QStringLiteral("toto-2026004/toto-2026004-result.txt"),
                                       {QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-1")}));
    EXPECT_EQ(stats::PastIssueHitStats(),
              QStringLiteral("2026004\t3-3-3-3-3-3-3-3-3-3-3-3-3-1\t?\t?\t?\t1\t1\t13.00\t8.33\t8.33"
                             "\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n"));
}

TEST_F(PastIssueHitStatsTest, IssuesWithoutMediaWriteNoLine) {
    // No saved media anywhere from the current issue on: the text is empty.
    for (int32_t issue : {2026002, 2026003, 2026004})
        for (const QString& path : stats::PastIssueMediaFiles(issue)) ASSERT_TRUE(QFile::remove(path));
    // Only lines without bets left in one issue.
    write(2026003, QStringLiteral("足彩-媒体数据-空.txt"), {QStringLiteral("无"), QString()});
    // One issue without its folder.
    ASSERT_TRUE(QDir(root_ + QStringLiteral("toto-2026002")).removeRecursively());
    makeCurrent(1);
    EXPECT_TRUE(stats::PastIssueHitStats().isEmpty());
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

TEST_F(PastIssueHitStatsTest, EachIssueIsCurrentWhileItsFilesAreScored) {
    makeCurrent(0);
    const std::vector<int32_t> before = model::RecordAt(0)->Results;
    ASSERT_TRUE(model::RecordAt(2)->Results.empty());  // not loaded yet: the scan's refresh reads it

    std::vector<int32_t> currentAtYield;
    std::vector<int32_t> progress;
    int32_t starts = 0, stops = 0, maximum = -1;
    QString caption;
    stats::PastIssueHitHooks hooks;
    hooks.startProgress = [&](int32_t max, bool showText, const QString& text) {
        ++starts;
        maximum = max;
        caption = text;
        EXPECT_TRUE(showText);
    };
    hooks.setProgress = [&](int32_t p) {
        EXPECT_LE(p, maximum);
        progress.push_back(p);
    };
    hooks.stopProgress = [&] { ++stops; };
    hooks.yield = [&] { currentAtYield.push_back(model::CurrentIssueIndex()); };

    EXPECT_EQ(stats::PastIssueHitStats(hooks), kLine2026001 + kLine2026002 + kLine2026003);
    // One yield per media file read: two files of 2026001, one each of 2026002 and 2026003.
    EXPECT_EQ(currentAtYield, (std::vector<int32_t>{0, 0, 1, 2}));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(caption, QStringLiteral("媒体命中统计"));
    EXPECT_GE(maximum, 3);
    EXPECT_EQ(progress, (std::vector<int32_t>{0, 1, 2}));

    // The current issue and its record as before; the visited records brought up to date.
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(model::RecordAt(0)->Results, before);
    EXPECT_EQ(model::RecordAt(0)->Probs.Matches(), 14);
    EXPECT_EQ(model::RecordAt(2)->Results.size(), 14u);
}

TEST_F(PastIssueHitStatsTest, ExpectationsUseTheScoredIssuesTables) {
    // Under the odds basis the deviation from the expectation is taken with 2026002's
    // probabilities, not with those of the issue current at the start.
    model::ExpectBasis = 0;
    const QString media = QStringLiteral("对\t丁\t1-3-1-3-3-1-0-3-1-1-3-1-1-3");
    double expectOwn = 0;
    {
        const formats::IssueSwitchGuard at(2026002);
        expectOwn = double(formats::ParseMediaText(media).Expect());
    }
    makeCurrent(0);
    const double expectOther = double(formats::ParseMediaText(media).Expect());
    ASSERT_GT(std::abs(expectOwn - expectOther), 0.01);

    ASSERT_TRUE(QFile::remove(root_ + QStringLiteral("toto-2026002/足彩-媒体数据-2026002.txt")));
    write(2026002, QStringLiteral("足彩-媒体数据-2026002.txt"), {media});
    const QStringList lines = stats::PastIssueHitStats().split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    const QStringList fields = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 25);
    EXPECT_EQ(fields[0], QStringLiteral("2026002"));
    EXPECT_EQ(fields[8], QString::number(14.0 - expectOwn, 'f', 2));
    EXPECT_EQ(fields[9], QStringLiteral("9.33"));  // 14 - 14 / 3
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
}

TEST_F(PastIssueHitStatsTest, UnreadableFileIsSkippedAndTheScanGoesOn) {
    // A dangling link named like a media file: listed, but it cannot be opened.
    const QString dangling = root_ + QStringLiteral("toto-2026001/足彩-媒体数据-2026001-丢失.txt");
    ASSERT_TRUE(QFile::link(root_ + QStringLiteral("no-such-file.txt"), dangling));
    ASSERT_EQ(stats::PastIssueMediaFiles(2026001).size(), 3u);

    PastIssueHitRecord record;
    record.MediaCount = 99;  // cleared by the scan
    int yields = 0;
    makeCurrent(0);
    stats::ScanIssueMediaHits(2026001, model::RecordAt(0)->Results, record, [&] { ++yields; });
    EXPECT_EQ(yields, 3);
    EXPECT_EQ(record.MediaCount, 3);
    EXPECT_EQ(record.BetTotal, 4);
    EXPECT_EQ(record.HitTotal, 27);

    makeCurrent(1);
    EXPECT_EQ(stats::PastIssueHitStats(), kLine2026002 + kLine2026003);
    makeCurrent(0);
    EXPECT_EQ(stats::PastIssueHitStats(), kLine2026001 + kLine2026002 + kLine2026003);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
}

TEST_F(PastIssueHitStatsTest, ScanOfAnIssueWithoutFolderIsEmpty) {
    PastIssueHitRecord record;
    record.HitCounts[3] = 5;
    stats::ScanIssueMediaHits(2030001, std::vector<int32_t>(14, 0), record);
    EXPECT_EQ(record.MediaCount, 0);
    EXPECT_EQ(record.HitCounts[3], 0);
    EXPECT_TRUE(stats::PastIssueMediaFiles(2030001).empty());
}

TEST_F(PastIssueHitStatsTest, NoCurrentIssueGivesNoText) {
    model::setCurrentIssueIndex(-1);
    EXPECT_TRUE(stats::PastIssueHitStats().isEmpty());
    EXPECT_EQ(model::CurrentIssueIndex(), -1);
}

}  // namespace test_pasthitstats
