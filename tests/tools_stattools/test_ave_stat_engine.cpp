// The average-hit statistics per issue without a window: the scan over issue folders, the
// game and filter choices, stops and failures, the summary records, the cells, the export
// text and the column sort order.
#include <QDir>
#include <QFile>

#include "StatToolsFixture.h"
#include "formats/IssueRefresh.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "tools/stattools/AveStatEngine.h"

namespace test_ave_stat_engine {

using namespace stattools;
using stattools_fixture::DashLine;

// A single bet that hits the first k matches of the result and misses the others.
QString betWithHits(const QString& result, int k) {
    QString s;
    for (int m = 0; m < 14; ++m) {
        const QChar c = result[m];
        s += m < k ? c : (c == u'3' ? QChar(u'1') : c == u'1' ? QChar(u'0') : QChar(u'3'));
    }
    return DashLine(s);
}

IssueHitStat row(int32_t issue, double prize, int32_t media, int32_t bets, double hits) {
    IssueHitStat s;
    s.Issue = issue;
    s.Result = stattools_fixture::Codes("31031031031031");
    s.Prize = prize;
    s.MediaTotal = media;
    s.BetTotal = bets;
    s.HitSum = hits;
    s.ExpectSum = hits - media;       // deviation 1 a media
    s.MathExpSum = hits - 2 * media;  // deviation 2 a media
    return s;
}

class AveStatEngineTest : public stattools_fixture::StatDataTest {
protected:
    QString root() const { return app::StoreRoot(); }
    QString put(int32_t issue, const QString& name, const QStringList& lines) {
        return WriteLines(app::IssueFolder(issue) + name, lines);
    }
    IssueHitTable scan(int32_t games, const std::vector<int32_t>& issues, bool filterOn = false,
                       const AveStatHooks& hooks = {}) {
        return ScanIssueHits(root(), games, issues, filterOn, filter_, hooks);
    }
    AveStatFilter filter_;
};

TEST_F(AveStatEngineTest, SummaryRecordsAndCells) {
    IssueHitTable t{row(2009001, 5000000, 2, 10, 17), row(2009002, 0, 1, 20, 9),
                    row(2009003, 1234567, 1, 30, 10)};
    t.resize(6);
    CalcStatExtremes(t, {0, 1, 2}, 501);
    EXPECT_EQ(SummaryRowCells(t, 0, 3, 2),
              QStringList({"最小值", "", "123.5", "1", "10", "8.50", "1.00", "2.00"}));
    EXPECT_EQ(SummaryRowCells(t, 1, 3, 2),
              QStringList({"最大值", "", "501.0", "2", "30", "10.00", "1.00", "2.00"}));
    // Media 2, 1, 1 give 4 \ 3 = 1; the prize mean (500 + 501 + 123.4567) / 3.
    EXPECT_EQ(SummaryRowCells(t, 2, 3, 2),
              QStringList({"平均值", "", "374.8", "1", "20", "9.17", "1.00", "2.00"}));
    EXPECT_EQ(IssueRowCells(t[1], 2, 501), QStringList({"2009002", "3-1-0-3-1-0-3-1-0-3-1-0-3-1", "501.0",
                                                        "1", "20", "9.00", "1.00", "2.00"}));
    EXPECT_EQ(IssueRowCells(t[0], 3, 501)[5], "8.500");

    // Without the 10.0 row.
    CalcStatExtremes(t, {0, 1}, 501);
    EXPECT_EQ(SummaryRowCells(t, 1, 2, 2)[5], "9.00");
    EXPECT_EQ(SummaryRowCells(t, 2, 2, 2)[5], "8.75");
    // Indices outside the rows are passed over.
    CalcStatExtremes(t, {0, 7, -1}, 501);
    EXPECT_EQ(SummaryRowCells(t, 1, 1, 2)[5], "8.50");

    // Media 10, 11, 11: 32 \ 3 = 10; bets above 1e8 everywhere keep the minimum's start.
    IssueHitTable u{row(1, 0, 10, 200000000, 90), row(2, 0, 11, 300000000, 99), row(3, 0, 11, 400000000, 99)};
    u.resize(6);
    CalcStatExtremes(u, {0, 1, 2}, 501);
    EXPECT_EQ(SummaryRowCells(u, 2, 3, 2)[3], "10");
    EXPECT_EQ(SummaryRowCells(u, 0, 3, 2)[4], "100000000");
    EXPECT_EQ(SummaryRowCells(u, 1, 3, 2)[4], "400000000");
    // A bet total beyond a Long stops the summary.
    IssueHitTable v{row(1, 0, 1, 2000000000, 9), row(2, 0, 1, 2000000000, 9)};
    v.resize(5);
    EXPECT_THROW(CalcStatExtremes(v, {0, 1}, 501), vb::Error);
}

TEST_F(AveStatEngineTest, ScanCountsTheIssuesThatHaveMediaAndAResult) {
    put(2009001, "a.txt", {betWithHits(kResult1, 14), betWithHits(kResult1, 12), "not a media"});
    put(2009001, "b.zsm", {betWithHits(kResult1, 10)});
    put(2009003, "c.txt", {betWithHits(kResult1, 10)});         // no result: no row
    put(2009002, "d任9.txt", {"3-1-0-3-1-0-3-1-0-#-#-#-#-#"});  // only the other game
    const int32_t current = model::CurrentIssueIndex();
    const IssueHitTable t = scan(14, {2009001, 2009002, 2009003, 2008999});
    ASSERT_EQ(IssueRowCount(t), 1);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].Issue, 2009001);
    EXPECT_EQ(t[0].MediaTotal, 3);
    EXPECT_EQ(t[0].BetTotal, 3);
    EXPECT_DOUBLE_EQ(t[0].HitSum, 36);
    EXPECT_DOUBLE_EQ(t[0].Prize, 5000000);
    EXPECT_EQ(model::Stake2DashText(t[0].Result), "3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    EXPECT_NEAR(t[0].MathExpSum, 3 * 14 / 3.0, 1e-4);  // one result a match: MathExp 14/3
    EXPECT_EQ(model::CurrentIssueIndex(), current);
    EXPECT_EQ(model::RecordAt(0)->Issue, 2009001);

    // The any-9 game: only the 任9 file of 2009002, none of 2009001.
    const IssueHitTable nine = scan(9, {2009001, 2009002});
    ASSERT_EQ(IssueRowCount(nine), 1);
    EXPECT_EQ(nine[0].Issue, 2009002);
    EXPECT_DOUBLE_EQ(nine[0].Prize, 0);

    // No usable issue, bad arguments: the empty table.
    EXPECT_TRUE(scan(14, {2009003}).empty());
    EXPECT_TRUE(scan(15, {2009001}).empty());
    EXPECT_TRUE(ScanIssueHits(root() + "missing/", 14, {2009001}, false, filter_).empty());
}

TEST_F(AveStatEngineTest, TheGameChoosesFilesByName) {
    for (const char* name : {"x任9.txt", "y-r9.zsm", "zR9.TXT", "plain.txt", "p.zsm", "notes.doc"})
        put(2009001, QString::fromUtf8(name), {"x"});
    QStringList nine, fourteen;
    for (const QString& f : AveStatMediaFiles(app::IssueFolder(2009001), 9)) nine << QFileInfo(f).fileName();
    for (const QString& f : AveStatMediaFiles(app::IssueFolder(2009001), 14))
        fourteen << QFileInfo(f).fileName();
    nine.sort();
    fourteen.sort();
    EXPECT_EQ(nine, QStringList({"x任9.txt", "y-r9.zsm", "zR9.TXT"}));
    EXPECT_EQ(fourteen, QStringList({"p.zsm", "plain.txt"}));  // the result file is no media file
    // The folder's own path does not count, only the file names.
    const QString r9 = app::StoreRoot() + "R9root/toto-2009001/";
    QDir().mkpath(r9);
    WriteLines(r9 + "m.txt", {"x"});
    EXPECT_EQ(AveStatMediaFiles(r9, 14).size(), 1);
    EXPECT_TRUE(AveStatMediaFiles(r9, 9).isEmpty());
}

TEST_F(AveStatEngineTest, FilterWithAHitRangeUsesEachIssueResult) {
    put(2009001, "a.txt", {betWithHits(kResult1, 14), betWithHits(kResult1, 9)});
    put(2009002, "a.txt", {betWithHits(kResult2, 13), betWithHits(kResult2, 5)});
    const QString file = outDir_ + "filter.txt";
    WriteLines(file, {"单注命中\t\t12,14"});
    filter_ = LoadAveStatFilter(file);
    EXPECT_TRUE(filter_.hitsByResult);
    EXPECT_EQ(filter_.condition.FilterCount(), 1);
    const IssueHitTable t = scan(14, {2009001, 2009002}, true);
    ASSERT_EQ(IssueRowCount(t), 2);
    EXPECT_EQ(t[0].MediaTotal, 1);
    EXPECT_DOUBLE_EQ(t[0].HitSum, 14);
    EXPECT_EQ(t[1].MediaTotal, 1);
    EXPECT_DOUBLE_EQ(t[1].HitSum, 13);
    // Switched off (or a filter without conditions): nothing is filtered.
    EXPECT_EQ(scan(14, {2009001}, false)[0].MediaTotal, 2);
    filter_ = LoadAveStatFilter(outDir_ + "none.txt");
    EXPECT_FALSE(filter_.hitsByResult);
    EXPECT_EQ(filter_.condition.FilterCount(), 0);
    EXPECT_EQ(scan(14, {2009001}, true)[0].MediaTotal, 2);
}

TEST_F(AveStatEngineTest, StopKeepsTheIssuesReadSoFar) {
    put(2009001, "a.txt", {betWithHits(kResult1, 14)});
    put(2009002, "a.txt", {betWithHits(kResult2, 13)});
    put(2009002, "b.txt", {betWithHits(kResult2, 11)});
    bool stop = false;
    int files = 0;
    AveStatHooks hooks;
    hooks.stop = &stop;
    hooks.yield = [&] {
        if (++files == 2) stop = true;  // after the first file of 2009002
    };
    const IssueHitTable t = scan(14, {2009001, 2009002, 2009003}, false, hooks);
    ASSERT_EQ(IssueRowCount(t), 2);
    EXPECT_EQ(t[1].Issue, 2009002);
    EXPECT_EQ(t[1].MediaTotal, 1);  // b.txt was not read
    EXPECT_EQ(files, 2);
}

TEST_F(AveStatEngineTest, FailuresEndTheScanAndGiveTheIssueBack) {
    // A bet total beyond a Long: 449 media of 4782969 bets each.
    QStringList full;
    for (int i = 0; i < 449; ++i)
        full << QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    put(2009001, "full.txt", full);
    model::setCurrentIssueIndex(1);
    model::RecordAt(1)->Results.clear();  // changed in memory; the scan's end refreshes it again
    model::RecordAt(1)->ResultDate = 0;
    int stops = 0;
    AveStatHooks hooks;
    hooks.stopProgress = [&] { ++stops; };
    try {
        scan(14, {2009001}, false, hooks);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 6);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_EQ(model::RecordAt(1)->Results.size(), 14u);
    QFile::remove(app::IssueFolder(2009001) + "full.txt");

    // A media file that cannot be opened (gone between the listing and the reading).
    put(2009001, "a.txt", {betWithHits(kResult1, 14)});
    const QString b = put(2009001, "b.txt", {betWithHits(kResult1, 14)});
    AveStatHooks removing;
    removing.yield = [&] { QFile::remove(b); };
    try {
        scan(14, {2009001}, false, removing);
        ADD_FAILURE() << "no failure";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description.contains("b.txt"));
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
}

TEST_F(AveStatEngineTest, ExportTextAndSortOrder) {
    std::vector<QStringList> rows;
    for (int i = 0; i < 20; ++i)
        rows.push_back({QString::number(2009001 + i), "3-1", "1.0", "1", "1", "9", "0", "0"});
    rows.push_back({});
    rows.push_back({"最小值", "", "1.0", "1", "1", "9", "0", "0"});
    rows.push_back({"最大值"});
    rows.push_back({"平均值"});
    int32_t written = 0;
    const QString text = AveStatExportText(AveStatColumnTitles(), rows, written);
    EXPECT_EQ(written, 23);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 27);  // 26 lines, each ended by CR LF
    EXPECT_EQ(lines[0], "期号\t开奖号码\t单注奖金\t媒体条数\t媒体注数\t平均命中\t平均偏差\t数学偏差");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[22], "");
    EXPECT_EQ(lines[24], "最大值\t\t\t\t\t\t\t");
    EXPECT_EQ(lines[2], "2009001\t3-1\t1.0\t1\t1\t9\t0\t0");

    const std::vector<QStringList> issues = {{"2009002", "1-0-3-3-3-3-3-3-3-3-3-3-3-3", "x"},
                                             {"2009001", "3-1-3-3-3-3-3-3-3-3-3-3-3-3", "1"},
                                             {"2009003", "3-3-0-0-0-0-0-0-0-0-0-0-0-0", "2"}};
    EXPECT_EQ(*AveStatSortOrder(issues, 0, false), (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(*AveStatSortOrder(issues, 0, true), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(*AveStatSortOrder(issues, 1, false), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_FALSE(AveStatSortOrder(issues, 2, false));  // "x" is no number
}

}  // namespace test_ave_stat_engine
