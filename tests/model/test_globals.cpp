#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

#include "model/GlobalTables.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"

namespace test_globals {

using namespace model;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A private program folder for one test; the shared one is restored afterwards.
class GlobalsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder;

    void SetUp() override {
        folder = dir.path() + QLatin1Char('/');
        app::SetAppFolder(folder);
    }
    void TearDown() override { app::SetAppFolder(testing_support::programFolder()); }

    void put(const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(text::writeBytesAtomic(folder + name, bytes));
    }
    void putShippedData() {
        put(QStringLiteral("QuarnelbyCenter.dat"), fileBytes(testing_support::examplesPath(QStringLiteral("QuarnelbyCenter.dat"))));
    }
    void putFixture(const QString& fixtureName, const QString& as) {
        put(as, fileBytes(testing_support::fixture(QStringLiteral("globals/") + fixtureName)));
    }
    void putIni(const QStringList& lines) {
        ASSERT_TRUE(text::writeLinesAtomic(folder + QStringLiteral("QuarnelbyCenter.ini"), lines));
    }
};

}  // namespace

TEST(GlobalDataFile, ShippedFileIsTheComputedLayout) {
    const QByteArray shipped = fileBytes(testing_support::examplesPath(QStringLiteral("QuarnelbyCenter.dat")));
    ASSERT_EQ(shipped.size(), kDataFileSize);
    EXPECT_TRUE(shipped == BuildGlobalDataBytes());
}

// The even shares: a third for "3" and "0" as a 32-bit float, and for "1" what is left of 1,
// so that the three shares of every match add up to exactly 1 (a "1" share worked out in
// 32-bit floats falls one step short).
TEST(EvenShares, EachMatchAddsUpToOne) {
    const OutcomeShares& even = EvenProbTable();
    ASSERT_EQ(even.UBound(), 13);
    const float third = 1.0f / 3.0f;
    for (int m = 0; m < 14; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(even(0, m), third);
        EXPECT_EQ(even(2, m), third);
        EXPECT_EQ(even(1, m), static_cast<float>(1.0 - double(third) - double(third)));
        EXPECT_EQ(double(even(0, m)) + double(even(1, m)) + double(even(2, m)), 1.0);
    }
}

TEST_F(GlobalsTest, ShippedDataFillsBetCountsAndSubsets) {
    putShippedData();
    const GlobalLoadReport report = LoadGlobalData();
    EXPECT_TRUE(report.dataFileOk);

    // Bet counts: every (triples, doubles) pair once, by ascending bet count.
    ASSERT_EQ(BetCountTable.size(), 120u);
    std::set<std::pair<int, int>> pairs;
    for (size_t i = 0; i < BetCountTable.size(); ++i) {
        const BetCountRecord& r = BetCountTable[i];
        ASSERT_GE(r.Triples, 0);
        ASSERT_GE(r.Doubles, 0);
        ASSERT_LE(r.Triples + r.Doubles, 14);
        EXPECT_EQ(r.BetCount, Pow3[size_t(r.Triples)] * (1 << r.Doubles));
        pairs.insert({r.Triples, r.Doubles});
        if (i > 0) EXPECT_LT(BetCountTable[i - 1].BetCount, r.BetCount);
    }
    EXPECT_EQ(pairs.size(), 120u);
    EXPECT_EQ(BetCountTable.back().BetCount, 4782969);

    EXPECT_TRUE(BetCountsUpTo(0).empty());
    EXPECT_TRUE(BetCountsUpTo(15).empty());
    EXPECT_EQ(BetCountsUpTo(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(BetCountsUpTo(14).size(), 120u);
    EXPECT_EQ(BetCountsUpTo(2), (std::vector<int32_t>{1, 2, 3, 4, 6, 9}));

    // Subsets: each size's rows list every subset once, ascending inside a row and in
    // lexicographic order from row to row; the bytes after the size are 0.
    for (int k = 0; k <= 14; ++k) {
        std::vector<uint8_t> prev;
        std::set<std::vector<uint8_t>> seen;
        for (int i = 0; i < SubsetCounts[size_t(k)]; ++i) {
            const uint8_t* row = SubsetTable.data() + size_t(SubsetOffsets[size_t(k)] + i) * 14;
            const std::vector<uint8_t> sub(row, row + k);
            for (int p = 0; p < k; ++p) ASSERT_LE(row[p], 13);
            for (int p = 1; p < k; ++p) ASSERT_LT(row[p - 1], row[p]);
            for (int p = k; p < 14; ++p) ASSERT_EQ(row[p], 0);
            if (i > 0) ASSERT_LT(prev, sub);
            seen.insert(sub);
            prev = sub;
        }
        EXPECT_EQ(int(seen.size()), SubsetCounts[size_t(k)]);
    }
}

TEST_F(GlobalsTest, FixtureTaskFileAndIniFillEveryTable) {
    putShippedData();
    putFixture(QStringLiteral("QuarnelbyCenter.std"), QStringLiteral("QuarnelbyCenter.std"));
    putFixture(QStringLiteral("QuarnelbyCenter.ini"), QStringLiteral("QuarnelbyCenter.ini"));
    StakeDistribution.dim(14);
    const GlobalLoadReport report = LoadGlobalData();
    EXPECT_TRUE(report.dataFileOk);
    EXPECT_TRUE(report.taskFileOk);
    EXPECT_TRUE(report.messages.isEmpty()) << report.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(StakeDistribution.isEmpty());
    EXPECT_EQ(MediaList.Count(), 0);
    EXPECT_EQ(MediaList.AllocationSize(), 300);

    // Combinatorial tables.
    EXPECT_EQ(NeighbourOffsets[15], 4782969);
    EXPECT_EQ(NeighbourOffsets[2], 29);
    EXPECT_EQ(CombinTable[14][7], 3432);
    EXPECT_EQ(CombinTable[7][14], 3432);
    EXPECT_EQ(CombinTable[0][5], 1);
    for (int i = 0; i <= 14; ++i)
        for (int j = 0; j <= 14; ++j) {
            EXPECT_EQ(CombinTable[size_t(i)][size_t(j)], CombinTable[size_t(j)][size_t(i)]);
            EXPECT_GT(CombinTable[size_t(i)][size_t(j)], 0);
        }
    for (int k = 0; k <= 14; ++k) {
        EXPECT_EQ(SubsetCounts[size_t(k)], CombinTable[14][size_t(k)]);
        EXPECT_EQ(NeighbourCounts[size_t(k)], SubsetCounts[size_t(k)] * (1 << k));
        if (k > 0)
            EXPECT_EQ(SubsetOffsets[size_t(k)], SubsetOffsets[size_t(k - 1)] + SubsetCounts[size_t(k - 1)]);
    }
    for (const ChangePatternTable& t : NeighbourCache) EXPECT_TRUE(t.isEmpty());

    // Options: comment cut, "0" turns the cover off, halves to even, non-numeric default.
    EXPECT_FLOAT_EQ(FirstPrizeRate, 0.5f);
    EXPECT_FALSE(LocalMediaCover);
    EXPECT_FLOAT_EQ(TableFontSize, 10.5f);
    EXPECT_EQ(TableWidth, 3502);
    EXPECT_EQ(GroupSize, 36);
    EXPECT_EQ(MatchPrecision, 3);
    EXPECT_EQ(app::StoreRoot(), QStringLiteral("D:/Toto/Data/"));

    // Tasks: URLs restored from their mirrored form, both hosts replaced, entry 6 forced.
    EXPECT_DOUBLE_EQ(TaskDefsStamp, 45000.5);
    ASSERT_EQ(TaskDefs.size(), 7u);
    EXPECT_EQ(TaskDefs[0].Code, 100);
    EXPECT_EQ(TaskDefs[0].Title, QStringLiteral("Ostrel综合数据"));
    EXPECT_EQ(TaskDefs[0].Url, QStringLiteral("http://data2.quarnelby.example/toto14/<issue>.txt"));
    EXPECT_EQ(TaskDefs[0].pRecognize, QStringLiteral("|||"));
    EXPECT_EQ(TaskDefs[0].DayOffset, -2);
    EXPECT_EQ(TaskDefs[1].Url,
              QStringLiteral("http://www.mirror500.example/static/public/sfc/daigou/xml/<isu>.xml"));
    EXPECT_EQ(TaskDefs[1].Host, QStringLiteral("www.zucai500.example"));  // only the URL changes
    EXPECT_EQ(
        TaskDefs[3].Url,
        QStringLiteral("http://www.mirror500.example/ajax/?LotteryNo=<isu>&Host=www.mirror500.example"));
    EXPECT_EQ(TaskDefs[5].pRecognize, QStringLiteral("胜负彩媒体擂台\\d{5}期"));
    EXPECT_EQ(TaskDefs[5].RowCells, 25);
    EXPECT_EQ(TaskDefs[5].AuthorCell, 2);
    EXPECT_EQ(TaskDefs[5].FirstPickCell, 3);
    EXPECT_EQ(TaskDefs[5].LastPickCell, 16);
    EXPECT_EQ(TaskDefs[5].Url, QStringLiteral("http://sports.example/l/zucaileitai/<isu>.html"));
    EXPECT_EQ(TaskDefs[6].Url, TaskFileUrl);
    EXPECT_EQ(TaskDefs[2].Code, 0);
    EXPECT_TRUE(TaskDefs[2].Url.isEmpty());

    // League lists and the team index.
    EXPECT_EQ(LeagueTeams[0][3], QStringLiteral("尤  文"));
    EXPECT_EQ(LeagueTeams[3][11], QStringLiteral("TP47  "));
    EXPECT_EQ(LeagueTeams[2].size(), 27);
    EXPECT_EQ(TeamIndex.value(QStringLiteral("尤文")), 3);
    EXPECT_EQ(TeamIndex.value(QStringLiteral("桑德兰")), 1014);
    EXPECT_EQ(TeamIndex.value(QStringLiteral("日耳曼")), 6012);
    EXPECT_EQ(TeamIndex.value(QStringLiteral("桑德菲")), 4014);
    EXPECT_EQ(TeamIndex.value(QStringLiteral("TP47")), 3011);
    EXPECT_EQ(TeamIndex.value(QStringLiteral("曼联")), 1000);
    EXPECT_FALSE(TeamIndex.contains(QStringLiteral("尤  文")));
}

TEST_F(GlobalsTest, SixTasksGiveWayToTheBuiltInTable) {
    putShippedData();
    putFixture(QStringLiteral("six-tasks.std"), QStringLiteral("QuarnelbyCenter.std"));
    // A data-service value other than the one alternative host is not taken.
    putIni({QStringLiteral("[Url]"), QStringLiteral("data.quarnelby.example=evil.example")});
    const GlobalLoadReport report = LoadGlobalData();
    // Six records leave no URL-configuration entry: the built-in table is used instead.
    EXPECT_FALSE(report.taskFileOk);
    ASSERT_EQ(TaskDefs.size(), 15u);
    EXPECT_EQ(TaskDefs[6].Url, TaskFileUrl);
    EXPECT_DOUBLE_EQ(TaskDefsStamp, 45000.25);
    EXPECT_EQ(TaskDefs[0].Url, QStringLiteral("http://data.quarnelby.example/toto14/<issue>.txt"));
    EXPECT_EQ(TaskDefs[1].Url,
              QStringLiteral("http://www.zucai500.example/static/public/sfc/daigou/xml/<isu>.xml"));
    EXPECT_EQ(app::StoreRoot(), app::DefaultStoreRoot());
}

TEST_F(GlobalsTest, EveryHostComesFromTheUrlSectionWithTheBuiltInOneAsDefault) {
    putShippedData();
    putIni({QStringLiteral("[Url]"), QStringLiteral("www.okooo.example=votes.mirror.example:8080"),
            QStringLiteral("kaijiang.zucai500.example=results.mirror.example"),
            QStringLiteral("leitai.zucai500.example=contest.mirror.example"),
            QStringLiteral("www.diyicai.example=orders.mirror.example"),
            QStringLiteral("sports.sina.example=sports.mirror.example"),
            QStringLiteral("live.bifen.example=live.mirror.example"),
            QStringLiteral("push.tuisong.example=push.mirror.example"),
            // Not a plain host: ignored, the built-in one stays.
            QStringLiteral("www.zucai500.example=evil.example/steal?x=")});
    (void)LoadGlobalData();
    EXPECT_EQ(VotePortalHost, QStringLiteral("votes.mirror.example:8080"));
    EXPECT_EQ(PortalResultsHost, QStringLiteral("results.mirror.example"));
    EXPECT_EQ(PortalContestHost, QStringLiteral("contest.mirror.example"));
    EXPECT_EQ(OrderListHost, QStringLiteral("orders.mirror.example"));
    EXPECT_EQ(SportsPagesHost, QStringLiteral("sports.mirror.example"));
    EXPECT_EQ(LiveScoreHost, QStringLiteral("live.mirror.example"));
    EXPECT_EQ(PushServiceHost, QStringLiteral("push.mirror.example"));
    EXPECT_EQ(PortalHost, kBuiltInPortalHost);
    // The built-in task table takes them too: no task address keeps a replaced host.
    const QStringList replaced = {kBuiltInVotePortalHost, kBuiltInPortalResultsHost,
                                  kBuiltInPortalContestHost, kBuiltInOrderListHost, kBuiltInSportsPagesHost};
    int mirrored = 0;
    for (const TaskDef& t : TaskDefs) {
        for (const QString& h : replaced) EXPECT_FALSE(t.Url.contains(h)) << t.Url.toStdString();
        if (t.Url.contains(QStringLiteral("mirror.example"))) ++mirrored;
    }
    EXPECT_GE(mirrored, 5);
    EXPECT_EQ(TaskDefs[6].Url, TaskFileUrl);

    // Without the section every host is the built-in one again.
    QFile::remove(app::IniFile());
    (void)LoadGlobalData();
    EXPECT_EQ(VotePortalHost, kBuiltInVotePortalHost);
    EXPECT_EQ(PushServiceHost, kBuiltInPushServiceHost);
    bool anyMirror = false;
    for (const TaskDef& t : TaskDefs) anyMirror = anyMirror || t.Url.contains(QStringLiteral("mirror"));
    EXPECT_FALSE(anyMirror);
}

TEST_F(GlobalsTest, BadOrMissingFilesAreReported) {
    // No files at all: empty tables, defaults, and a message for each data file.
    GlobalLoadReport report = LoadGlobalData();
    EXPECT_FALSE(report.dataFileOk);
    EXPECT_FALSE(report.taskFileOk);
    ASSERT_EQ(report.messages.size(), 2);
    EXPECT_TRUE(report.messages[0].contains(QStringLiteral("QuarnelbyCenter.dat")));
    EXPECT_TRUE(report.messages[1].contains(QStringLiteral("QuarnelbyCenter.std")));
    EXPECT_EQ(BetCountTable.size(), 120u);
    EXPECT_TRUE(std::all_of(BetCountTable.begin(), BetCountTable.end(),
                            [](const BetCountRecord& r) { return r == BetCountRecord{}; }));
    EXPECT_TRUE(std::all_of(SubsetTable.begin(), SubsetTable.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(TaskDefs.size(), 15u);  // the built-in table
    EXPECT_EQ(TaskDefsStamp, 0.0);
    EXPECT_FLOAT_EQ(FirstPrizeRate, 0.455f);
    EXPECT_TRUE(LocalMediaCover);
    EXPECT_FLOAT_EQ(TableFontSize, 9.0f);
    EXPECT_EQ(TableWidth, 4200);  // the offscreen screen is not a 120-dpi one
    EXPECT_EQ(GroupSize, 36);
    EXPECT_EQ(MatchPrecision, 2);

    // A short data file: what is there is read, the rest stays zero, and it is reported.
    const QByteArray shipped = fileBytes(testing_support::examplesPath(QStringLiteral("QuarnelbyCenter.dat")));
    put(QStringLiteral("QuarnelbyCenter.dat"), shipped.left(kBetCountBytes + 14 * 20));
    // A task file whose check value is 31497 is ignored entirely.
    QByteArray std31497 = fileBytes(testing_support::fixture(QStringLiteral("globals/QuarnelbyCenter.std")));
    std31497[0] = char(0x09);
    put(QStringLiteral("QuarnelbyCenter.std"), std31497);
    report = LoadGlobalData();
    EXPECT_FALSE(report.dataFileOk);
    ASSERT_EQ(report.messages.size(), 2);
    EXPECT_TRUE(report.messages[0].contains(QStringLiteral("不完整")));
    EXPECT_EQ(BetCountTable.back().BetCount, 4782969);
    EXPECT_EQ(SubsetTable[size_t(15) * 14 + 1], 1);      // row 15 = {0, 1}, within the part read
    EXPECT_EQ(SubsetTable[size_t(16383) * 14 + 13], 0);  // the last row was not in the file
    EXPECT_EQ(TaskDefs.size(), 15u);
    EXPECT_EQ(TaskDefsStamp, 0.0);

    // A task file cut inside its fourth record holds too few whole records: built-in table.
    const QByteArray tasks =
        fileBytes(testing_support::fixture(QStringLiteral("globals/QuarnelbyCenter.std")));
    put(QStringLiteral("QuarnelbyCenter.std"), tasks.left(tasks.size() - 300));
    report = LoadGlobalData();
    EXPECT_FALSE(report.taskFileOk);
    EXPECT_TRUE(report.messages.last().contains(QStringLiteral("不完整")));
    EXPECT_EQ(TaskDefs.size(), 15u);
    EXPECT_EQ(TaskDefs[0].Url, QStringLiteral("http://data.quarnelby.example/toto14/<issue>.txt"));
}

TEST_F(GlobalsTest, OptionValues) {
    struct Case {
        QString cover, width;
        bool coverOn;
        int32_t widthValue;
    };
    const Case cases[] = {
        {QStringLiteral("0"), QStringLiteral("3500.5"), false, 3500},
        {QStringLiteral("1"), QStringLiteral("3501.5"), true, 3502},
        {QStringLiteral("no"), QStringLiteral("1e3"), true, 1000},
        {QString(), QStringLiteral("9e99"), true, 4200},  // beyond 32 bits: the default
        {QStringLiteral("0 // off"), QStringLiteral("12\t00"), false, 1200},
    };
    for (const Case& c : cases) {
        putIni({QStringLiteral("[Option]"), QStringLiteral("局部媒体覆盖=") + c.cover,
                QStringLiteral("总表宽度=") + c.width});
        LoadGlobalData();
        EXPECT_EQ(LocalMediaCover, c.coverOn) << c.cover.toStdString();
        EXPECT_EQ(TableWidth, c.widthValue) << c.width.toStdString();
    }
}

TEST_F(GlobalsTest, BettingProgramLibraryPath) {
    // The matching windows write this path into their operation records; it is never loaded.
    putIni({QStringLiteral("[Option]")});
    LoadGlobalData();
    EXPECT_EQ(BettingDllFile, QStringLiteral("C:\\Program Files\\智能投注师钻石版\\com\\ZZMTPJ.dll"));
    putIni({QStringLiteral("[Option]"), QStringLiteral("BettingDll=D:\\智能投注师\\ZZMTPJ.dll // 钻石版")});
    LoadGlobalData();
    EXPECT_EQ(BettingDllFile, QStringLiteral("D:\\智能投注师\\ZZMTPJ.dll"));
    putIni({QStringLiteral("[Option]")});
    LoadGlobalData();
    EXPECT_EQ(BettingDllFile, DefaultBettingDllFile());
}

}  // namespace test_globals
