// The hit-distribution statistics of frmSortStat without a window: the result each file is
// counted against, the row cells, the summary block and the two exports.
#include <QFile>

#include "StatToolsFixture.h"
#include "model/IssueTable.h"
#include "tools/stattools/SortStatEngine.h"

namespace test_sort_stat_engine {

using namespace stattools;
using stattools_fixture::DashLine;

// Tests hand the path that media() returns to the engine, so the file name matters as much as the
// text: an issue number such as 2009001 in it steers the engine to that issue's own result.
class SortStatEngineTest : public stattools_fixture::StatDataTest {
protected:
    QString media(const QString& name, const QStringList& lines) { return WriteLines(outDir_ + name, lines); }
};

TEST_F(SortStatEngineTest, TwoMediaOf14And12Hits) {
    const QString f = media("2009001-a.txt", {DashLine(kResult1), DashLine("13031031031031")});
    // The result box is empty here, so a result can come only from the issue number in the file
    // name. The ASSERT must pass before *result is read.
    const auto result = SortStatResultFor(f, QString());
    ASSERT_TRUE(result);
    const FileHits h = CountFileHits(f, *result);
    const QStringList c = FileHitCells(h);
    // Twenty cells are one media count, fifteen hit counts from 14 down to 0, and four figures:
    // average, lowest, highest and hit rate. The count for k hits therefore sits in cell 15 - k,
    // so 12 hits are in cell 3.
    ASSERT_EQ(c.size(), 20);
    EXPECT_EQ(c[0], "2");         // 行数
    EXPECT_EQ(c[1], "1");         // 中14
    EXPECT_EQ(c[3], "1");         // 中12
    EXPECT_EQ(c[2], "0");         // 中13
    EXPECT_EQ(c[15], "0");        // 中0
    EXPECT_EQ(c[16], "13.0000");  // 平均命中, seven bytes: no blank
    EXPECT_EQ(c[17], "12");
    EXPECT_EQ(c[18], "14");
    EXPECT_EQ(c[19], " 0.9286");  // 26 of 28 admitted results
}

TEST_F(SortStatEngineTest, WhichResultAFileIsCountedAgainst) {
    // "31" on a result "1" hits; the box holds the result of 2009002.
    const QString both = QStringLiteral("3-31-0-3-1-0-3-1-0-3-1-0-3-1");
    const QString sameIssueA = media("2009001-a.txt", {both});
    const QString sameIssueB = media("x2009001_b.txt", {both});
    const QString noIssue = media("plain.txt", {both});
    const QString undrawn = media("2009003-c.txt", {both});
    const QString unlisted = media("2008999-d.txt", {both});
    const QString box = kResult2;
    // Position 0 must still be unloaded here, otherwise the check for 2009001 further down would
    // not show that the lookup itself loaded the record.
    EXPECT_EQ(model::RecordAt(0)->Issue, 0);
    // The second name has a letter before the number and an underscore after it, so the issue
    // number need not start the name.
    for (const QString& f : {sameIssueA, sameIssueB}) {
        const auto r = SortStatResultFor(f, box);
        ASSERT_TRUE(r);
        EXPECT_EQ(CountFileHits(f, *r).most, 14) << f.toStdString();
    }
    // A name without an issue number and one whose issue is not in the list both fall back to the
    // box. The comparison goes through stake codes, so it does not depend on how the result text
    // is written.
    for (const QString& f : {noIssue, unlisted}) {
        const auto r = SortStatResultFor(f, box);
        ASSERT_TRUE(r);
        EXPECT_EQ(model::Stake2Code(*r), model::StakeStr2Code(kResult2));
    }
    // Listed but not drawn: skipped although the box holds a result; the record stays loaded.
    EXPECT_EQ(model::RecordAt(0)->Issue, 2009001);  // loaded once, and kept
    EXPECT_FALSE(SortStatResultFor(undrawn, box));
    // The lookup leaves the current issue at position 2 although it returned no result, so a
    // caller can't take an empty return to mean that the position is unchanged.
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    // An unreadable box.
    EXPECT_FALSE(SortStatResultFor(noIssue, QStringLiteral("3-1-0")));
    // "*" misses everywhere.
    const auto star = SortStatResultFor(noIssue, QStringLiteral("**************"));
    ASSERT_TRUE(star);
    const FileHits h = CountFileHits(noIssue, *star);
    // byHits is indexed by the number of hits itself, the opposite direction from the row cells,
    // which begin with 14.
    EXPECT_EQ(h.byHits[0], 1);
    EXPECT_EQ(h.most, 0);
}

TEST_F(SortStatEngineTest, AFileWithoutMediaIsShownButNotCounted) {
    const QString empty = media("2009001-e.txt", {QStringLiteral("no media here")});
    const QString missing = outDir_ + "2009001-gone.txt";
    SortStatRunHooks hooks;
    std::vector<std::pair<int, QStringList>> rows;
    int yields = 0;
    hooks.row = [&](int32_t r, const QStringList& c) { rows.emplace_back(r, c); };
    hooks.yield = [&] { ++yields; };
    // Both names carry issue 2009001, so a result is available and the rows stay at zero only
    // because no media was read.
    const auto summary = RunSortStatistics({empty, missing}, QString(), hooks);
    EXPECT_TRUE(summary.empty());
    ASSERT_EQ(rows.size(), 2u);
    // The row hook receives the position in the file list, and a file that can't be opened keeps
    // its position: the missing file reports as row 1.
    EXPECT_EQ(rows[1].first, 1);
    const QStringList& c = rows[0].second;
    EXPECT_EQ(c[0], "0");
    // Without media there is nothing to divide by: the average and the hit rate show a bare "0"
    // without decimals, and the lowest hit count stays blank.
    EXPECT_EQ(c[16], "0");
    EXPECT_EQ(c[19], "0");
    EXPECT_EQ(c[17], "");
    // The yield hook runs once per file, also for files that add nothing to the summary.
    EXPECT_EQ(yields, 2);
}

TEST_F(SortStatEngineTest, SummaryRows) {
    // 中14 counts 0, 1, 1 and media counts 3, 4, 5.
    const QString miss = DashLine("13031031031031");
    const QString hit = DashLine(kResult1);
    const QStringList files = {media("2009001-1.txt", {miss, miss, miss}),
                               media("2009001-2.txt", {hit, miss, miss, miss}),
                               media("2009001-3.txt", {hit, miss, miss, miss, miss})};
    const auto s = RunSortStatistics(files, QString(), {});
    ASSERT_EQ(s.size(), 4u);
    // Summary rows have 21 columns because column 0 holds the label. File cell n therefore appears
    // in summary column n + 1, so the media count is in column 1 and the 14-hit count in column 2.
    EXPECT_EQ(s[0], QStringList(QVector<QString>(21)));  // the empty row
    EXPECT_EQ(s[1][0], "最小值");
    EXPECT_EQ(s[2][0], "最大值");
    EXPECT_EQ(s[3][0], "平均值");
    EXPECT_EQ(s[1][2], "0");
    EXPECT_EQ(s[2][2], "1");
    // The mean of 0, 1 and 1 is 2/3, shown with two decimals, while the mean media count is shown
    // as a whole number: (3 + 4 + 5) / 3 = 4.
    EXPECT_EQ(s[3][2], "0.67");
    EXPECT_EQ(s[1][1], "3");
    EXPECT_EQ(s[2][1], "5");
    EXPECT_EQ(s[3][1], "4");
    EXPECT_EQ(s[1][18], "12");  // 最低命中
    EXPECT_EQ(s[2][19], "14");  // 最高命中
    // The smallest average comes from the first file, whose three media each hit 12.
    EXPECT_EQ(s[1][17], "12.0000");
    EXPECT_EQ(s[3][20].size(), 7);

    // Media counts 2 and 3: 2.5 rounds to the even 2.
    const auto t = RunSortStatistics(
        {media("2009001-4.txt", {hit, hit}), media("2009001-5.txt", {hit, hit, hit})}, QString(), {});
    EXPECT_EQ(t[3][1], "2");
    EXPECT_EQ(t[3][17], "14.0000");
}

TEST_F(SortStatEngineTest, SummaryBlockRule) {
    EXPECT_FALSE(HasStatSummary({}));
    EXPECT_FALSE(HasStatSummary({"", "最小值", "最大值", "平均值"}));  // four rows only
    // The block needs at least one file row, then the blank row, then the three labelled rows in
    // this order. In the next case a path stands where the blank row belongs, so it is not a
    // block.
    EXPECT_TRUE(HasStatSummary({"/a.txt", "", "最小值", "最大值", "平均值"}));
    EXPECT_FALSE(HasStatSummary({"/a.txt", "/b.txt", "最小值", "最大值", "平均值"}));
}

TEST_F(SortStatEngineTest, TableExportByteExact) {
    const QStringList titles = SortStatColumnTitles();
    ASSERT_EQ(titles.size(), 21);
    // Rows shorter than the titles are padded: two cells hold one tab between them, and 19 more
    // make the 20 tabs of a 21-column row.
    const QString noStats = StatTableText(titles, {{"/m/a.txt", "     12"}, {"/m/b.txt", "      3"}});
    const QString tabs19(19, QLatin1Char('\t'));
    EXPECT_EQ(noStats, titles.join('\t') + "\r\n\r\n/m/a.txt\t     12" + tabs19 + "\r\n/m/b.txt\t      3" +
                           tabs19 + "\r\n");

    const QString hit = DashLine(kResult1);
    const QStringList files = {media("2009001-1.txt", {hit}), media("2009001-2.txt", {hit, hit}),
                               media("2009001-3.txt", {hit})};
    std::vector<QStringList> rows;
    for (const QString& f : files) rows.push_back({f, "      1"});
    SortStatRunHooks hooks;
    // The hook replaces the two-cell placeholder with the path and the 20 cells, which gives the
    // full 21 columns.
    hooks.row = [&](int32_t r, const QStringList& c) { rows[size_t(r)] = QStringList{files[r]} + c; };
    for (const QStringList& s : RunSortStatistics(files, QString(), hooks)) rows.push_back(s);
    const QStringList lines = StatTableText(titles, rows).split("\r\n");
    // Title line and empty line, three files, four summary rows, and the empty piece that split()
    // leaves after the last CR LF.
    ASSERT_EQ(lines.size(), 2 + 3 + 4 + 1);  // the text ends with CR LF
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[5], QString(20, QLatin1Char('\t')));
    EXPECT_EQ(lines[2], files[0] + "\t1\t1" + QString("\t0").repeated(14) + "\t14.0000\t14\t14\t 1.0000");
    // The media counts are 1, 2 and 1, and so are the 14-hit counts. Both means are 4/3, but the
    // media column is rounded to a whole number and the hit column keeps two decimals.
    EXPECT_TRUE(lines[8].startsWith("平均值\t1\t1.33\t0.00\t"));
}

TEST_F(SortStatEngineTest, ConditionLines) {
    std::vector<QStringList> rows;
    QStringList lo{"最小值", "3"}, hi{"最大值", "9"};
    for (int c = 2; c <= 16; ++c) {
        // Each column gets its own pair of limits, so a condition built from the wrong column
        // would show. Column c stands for 16 - c hits: column 2 gives 14 hits with 0,3 and column
        // 16 gives 0 hits with 16,17.
        lo << QString::number(c == 2 ? 0 : c);
        hi << QString::number(c == 2 ? 3 : c + 1);
    }
    // The leading blank belongs to the fixed-width cell, and the conditions below must come out
    // without it.
    lo << " 9.5000"
       << "7"
       << "12"
       << " 0.6786";
    hi << "10.2500"
       << "9"
       << "14"
       << " 0.7321";
    rows.push_back({"/m/2009001-a.txt", "1"});
    rows.push_back({"/m/2009002-b.txt", "2"});
    rows.push_back(QStringList(QVector<QString>(21)));
    rows.push_back(lo);
    rows.push_back(hi);
    rows.push_back({"平均值"});
    const QStringList lines = BuildStatConditions(rows).split("\r\n");
    // Fifteen hit conditions and four for the figures make 19 lines, plus the empty piece after
    // the final CR LF. The media counts 3 and 9 give no condition.
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[19], "");
    // The path is that of the last file row above the summary block, not the first, and the limits
    // are the minimum and maximum rows joined by a comma.
    EXPECT_EQ(lines[0], "{保留}[累计命中][/m/2009002-b.txt][][14]=0,3");
    EXPECT_EQ(lines[1], "{保留}[累计命中][/m/2009002-b.txt][][13]=3,4");
    EXPECT_EQ(lines[14], "{保留}[累计命中][/m/2009002-b.txt][][0]=16,17");
    EXPECT_EQ(lines[15], "{保留}[平均命中][/m/2009002-b.txt]=9.5000,10.2500");
    EXPECT_EQ(lines[16], "{保留}[最低命中][/m/2009002-b.txt]=7,9");
    EXPECT_EQ(lines[17], "{保留}[最高命中][/m/2009002-b.txt]=12,14");
    EXPECT_EQ(lines[18], "{保留}[命中率][/m/2009002-b.txt]=0.6786,0.7321");
    rows.pop_back();  // no summary block any more
    EXPECT_EQ(BuildStatConditions(rows), QString());
}

}  // namespace test_sort_stat_engine
