/*
 * Runs pasted text through the single parsers and then through RunTextChain, which combines them:
 * sheet steps that write numbered files, a forecast step that gives one media for the current
 * issue, and a data step that takes odds into the record. The limits come from fourteen matches: a
 * sheet or forecast needs 14 rows, an odds or vote table 14 x 3 = 42 values, and less gives
 * nothing. The helpers build texts at or around these limits.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/IssueFiles.h"
#include "platform/text/TextFile.h"
#include "workset/import/TextImport.h"

namespace test_text_import {

using namespace wsimport;

namespace {
const QString kPicks[14] = {"3", "31", "10", "1", "0", "3", "310", "1", "0", "3", "1", "0", "31", "3"};

QString hintPost(const QString& header) {
    QString t = header + "\r\n";
    for (int i = 0; i < 14; ++i) t += QString("第%1场 主队 vs 客队 推荐：%2\r\n").arg(i + 1).arg(kPicks[i]);
    return t;
}
QString picksItems() {
    QStringList l;
    for (const auto& p : kPicks) l << p;
    return l.join('-');
}
// Sends the expected items through the media type itself, so a test compares with the text layout
// of GetString(0) and need not spell it out.
QString mediaText(const QString& items) {
    model::cQuarnelby m;
    m.Init("x", "y", items);
    return m.GetString(0);
}
// Eight groups per row; groups 2, 4 and 6 are the three verdict columns.
QString threeMethodRows(int rows) {
    // The first group changes from row to row while the others stay the same, so a parser that
    // counts the groups one off gives other items than 3, 31 and 10.
    QString t = QStringLiteral("三原法 分析\r\n");
    for (int r = 0; r < rows; ++r) t += QString("%1\t3\t1\t31\t0\t10\t3\t1\r\n").arg(r % 3 == 0 ? "3" : "1");
    return t;
}
QString oddsPage(const QString& issueWord, int count) {
    QString t = QStringLiteral("澳客 胜负彩 ") + issueWord + "\r\n";
    for (int i = 0; i < count; ++i) t += QString("%1 \r\n").arg(1.5 + (i % 10) * 0.1, 0, 'f', 2);
    return t;
}
}  // namespace

TEST(ImportForecast, HeaderExamples) {
    struct Case {
        QString header;
        int32_t issue;
        QString kind;
    };
    // The two-digit year grows to four, 09069 to 2009069, and the kind is the text between 期 and
    // either form of colon, a leading blank included. The two history headers instead give fixed
    // names that do not stand in the header.
    const Case cases[] = {
        {QStringLiteral("[胜负彩]09069期足彩Brisomar：精选"), 2009069, QStringLiteral("足彩Brisomar")},
        {QStringLiteral("[胜负彩]2009069期 足彩Brisomar:精选"), 2009069, QStringLiteral(" 足彩Brisomar")},
        {QStringLiteral("[胜负彩]09070期交锋历史记录"), 2009070, QStringLiteral("澳指交锋")},
        {QStringLiteral("[胜负彩]09070期埃罗交锋记录"), 2009070, QStringLiteral("埃罗预测")},
    };
    for (const auto& c : cases) {
        int32_t issue = -5;
        QString kind;
        EXPECT_EQ(ParseForecastText(hintPost(c.header), issue, kind), mediaText(picksItems()))
            << c.header.toStdString();
        EXPECT_EQ(issue, c.issue);
        EXPECT_EQ(kind, c.kind);
    }
    int32_t issue = -5;
    QString kind;
    // Without a header the picks are still read; the issue is then set to 0, not left at -5, and
    // the kind stays empty.
    EXPECT_FALSE(ParseForecastText(hintPost("no header"), issue, kind).isEmpty());
    EXPECT_EQ(issue, 0);
    EXPECT_TRUE(kind.isEmpty());
}

TEST(ImportForecast, TableColumnsTakeTheLargestRightmost) {
    // match number, team name, forecaster A, odds, forecaster B (more combinations), C = B
    QString t = QStringLiteral("[胜负彩]09069期表格\r\n");
    // Rows 1 and 2 hold 3+1 for B and 31 for C, the other rows 0, so each of these columns makes 2
    // x 2 = 4 combinations against 1 for A, whose cells are all single. The odds 1.85 must not be
    // taken for picks.
    for (int i = 0; i < 14; ++i)
        t += QString("%1\t球队\t%2\t1.85\t%3\t%4\r\n")
                 .arg(i + 1)
                 .arg(i % 2 ? "3" : "1")
                 .arg(i < 2 ? "3+1" : "0")
                 .arg(i < 2 ? "31" : "0");
    int32_t issue = 0;
    QString kind;
    QStringList want{"31", "31"};
    for (int i = 2; i < 14; ++i) want << "0";
    EXPECT_EQ(ParseForecastText(t, issue, kind), mediaText(want.join('-')));
    // A last row without its line break is not read: 13 usable cells give nothing.
    QString cut = t.left(t.size() - 2);
    cut.replace(QStringLiteral("\t1.85\t"), QStringLiteral("\tx\t"));
    EXPECT_TRUE(ParseForecastText(cut, issue, kind).isEmpty());
}

TEST(ImportSheets, ThirteenRowsAreNoSheetFourteenAre) {
    QStringList items;
    EXPECT_TRUE(ParseThreeMethodSheet(threeMethodRows(13), items).empty());
    EXPECT_TRUE(items.isEmpty());
    // Twenty rows still give items of fourteen groups. The columns read are the same in every row,
    // so this does not show which fourteen rows are used.
    const auto numbers = ParseThreeMethodSheet(threeMethodRows(20), items);
    ASSERT_EQ(numbers, (std::vector<int32_t>{2, 8, 7}));
    ASSERT_EQ(items.size(), 3);
    QStringList c2, c4, c6;
    for (int i = 0; i < 14; ++i) c2 << "3", c4 << "31", c6 << "10";
    EXPECT_EQ(items[0], c2.join('-'));
    EXPECT_EQ(items[1], c4.join('-'));
    EXPECT_EQ(items[2], c6.join('-'));
}

TEST(ImportSheets, ChainWritesSheetFiles) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/14/";
    model::IssueRecord rec;
    auto r = RunTextChain(threeMethodRows(14), 2009069, rec, folder);
    EXPECT_TRUE(r.sheetTaken);
    EXPECT_EQ(r.message, QStringLiteral("买彩网·三原法保存完毕。"));
    ASSERT_EQ(r.sheetFiles.size(), 3);
    // The files come in the parser's order 2, 8, 7, so entry 1 is file 08, and its content is
    // group 4 of the rows, 31.
    EXPECT_TRUE(r.sheetFiles[1].endsWith(QStringLiteral("顺08.txt")));
    EXPECT_TRUE(text::readText(SheetFilePath(folder, 8))
                    .startsWith(QStringLiteral("买彩网\t三原法·赛程形势\t31-31-")));

    // Thirteen rows go on past the sheet steps to the data step.
    r = RunTextChain(threeMethodRows(13), 2009069, rec, folder);
    EXPECT_FALSE(r.sheetTaken);
    EXPECT_EQ(r.message, QStringLiteral("不是本期的数据，放弃采集。"));

    // Index sheet: the longer key word wins, the last whole media line counts.
    const QString idx = QStringLiteral(
        "新版欧亚差异 与 欧亚差异\r\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n1-1-1-1-1-1-1-1-1-1-1-1-1-310\r\n");
    QString items;
    EXPECT_EQ(ParseIndexSheet(idx, items), 9);
    EXPECT_EQ(items, QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-310"));
    r = RunTextChain(idx, 2009069, rec, folder);
    EXPECT_EQ(r.message, QStringLiteral("买彩网\t新版欧亚差异保存完毕。"));
    EXPECT_TRUE(QFile::exists(SheetFilePath(folder, 9)));
    EXPECT_EQ(IndexSheetKind(QStringLiteral("全氏拐")), 4);
    // 欧亚差异 is also found inside 新版欧亚差异, so the longer word has to win, or a sheet meant for file 9
    // would go to file 12.
    EXPECT_EQ(IndexSheetKind(QStringLiteral("欧亚差异")), 12);

    // A 博天堂科技 text with one column only: no file, the message all the same.
    r = RunTextChain(QStringLiteral("博天堂科技\r\n") + threeMethodRows(0), 2009069, rec, folder);
    EXPECT_EQ(r.message, QStringLiteral("博天堂网大单、基本单保存完毕。"));
    EXPECT_FALSE(QFile::exists(SheetFilePath(folder, 22)));
}

TEST(ImportPastedData, OddsGoToTheIssueTheyName) {
    model::IssueRecord rec;
    const auto r0 = ImportOddsVoteText(oddsPage(QStringLiteral("第09070期"), 42), 2009069, rec);
    EXPECT_EQ(r0.message, QStringLiteral("不是本期的赔率数据，放弃采集。"));
    EXPECT_FALSE(r0.stored);
    EXPECT_TRUE(rec.Odds.isEmpty());

    // Naming no issue: the current one. The issue folder is missing, so the file write fails
    // while the record holds the table and the date keeps its old value.
    rec.OddsDate = 123;
    const auto r1 = ImportOddsVoteText(oddsPage(QString(), 50), 2009069, rec);
    EXPECT_TRUE(r1.stored);
    EXPECT_EQ(r1.targetIssue, 2009069);
    EXPECT_EQ(r1.message, QStringLiteral("澳客赔率数据采集完毕，但本期数据文件夹不存在，赔率文件未保存。"));
    ASSERT_EQ(rec.Odds.Matches(), 14);
    EXPECT_NE(r1.saveCode, 0);
    EXPECT_EQ(rec.OddsDate, 123);
    // Values fill one match before the next: value i goes to (i % 3, i / 3). The first two, 1.50
    // and 1.60, are thus entries 0 and 1 of match 0, and the 8 values past the 42nd have no place
    // in the table.
    EXPECT_FLOAT_EQ(rec.Odds(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(rec.Odds(1, 0), 1.6f);

    model::IssueRecord fresh;
    // The issue fits here, but 41 values leave the last match short, so the odds stay empty.
    EXPECT_FALSE(ImportOddsVoteText(oddsPage(QStringLiteral("第09069期"), 41), 2009069, fresh).stored);
    EXPECT_TRUE(fresh.Odds.isEmpty());
}

TEST(ImportPastedData, OddsAndVoteValueRules) {
    // 1.00 and 0.50 are skipped without breaking the order of the others.
    QString t = QStringLiteral("x\n1.00 \n0.50 \n");
    for (int i = 0; i < 42; ++i) t += QString("%1 \n").arg(2.0 + i * 0.01, 0, 'f', 2);
    const auto odds = ParsePastedOdds(t);
    ASSERT_EQ(odds.Matches(), 14);
    EXPECT_FLOAT_EQ(odds(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(odds(2, 13), 2.41f);

    // Values two blanks apart.
    QString v = " 0%  100.5%  ";
    for (int i = 0; i < 41; ++i) v += "33.3%  ";
    // 0% counts and 100.5% is dropped, so 1 + 41 values make exactly 42. With the drop, the first
    // 33.3% moves up to (1, 0) and is stored as the fraction 0.333.
    const auto votes = ParsePastedVotes(v);
    ASSERT_EQ(votes.Matches(), 14);
    EXPECT_FLOAT_EQ(votes(0, 0), 0.0f);
    EXPECT_NEAR(votes(1, 0), 0.333f, 1e-6);
    EXPECT_TRUE(ParsePastedVotes(" 10%  20%  ").isEmpty());

    // One blank, one LF or one TAB between values: every value is read, in order.
    for (const QString& sep : {QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("\t")}) {
        QString single = QStringLiteral("调查") + sep;
        for (int i = 0; i < 42; ++i) single += QString::number(i + 1) + QStringLiteral("%") + sep;
        const auto all = ParsePastedVotes(single);
        ASSERT_EQ(all.Matches(), 14) << sep.toStdString();
        // Value i is i + 1 percent, so a lost or doubled value would shift these: index 1 is 2% at
        // (1, 0) and index 41 is 42% at (2, 13).
        EXPECT_NEAR(all(1, 0), 0.02f, 1e-6);
        EXPECT_NEAR(all(2, 13), 0.42f, 1e-6);
    }
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        QString lines = QStringLiteral("澳客") + end;
        for (int i = 0; i < 42; ++i) lines += QString("%1").arg(1.5 + i * 0.01, 0, 'f', 2) + end;
        const auto all = ParsePastedOdds(lines);
        ASSERT_EQ(all.Matches(), 14) << end.size();
        EXPECT_FLOAT_EQ(all(1, 0), 1.51f);
        EXPECT_FLOAT_EQ(all(2, 13), 1.91f);
    }

    int32_t issue = 0;
    EXPECT_EQ(PastedDataKind(QStringLiteral("足球胜负彩第09071期新浪网调查"), issue), 2);
    EXPECT_EQ(issue, 2009071);
    // The 7 shows that a text of no known kind leaves the issue alone, unlike ParseForecastText,
    // which sets 0.
    issue = 7;
    EXPECT_EQ(PastedDataKind(QStringLiteral("plain prose"), issue), 0);
    EXPECT_EQ(issue, 7);
}

TEST(ImportTextChain, ForecastOfTheCurrentIssueGivesOneMedia) {
    model::IssueRecord rec;
    const QString post = hintPost(QStringLiteral("[胜负彩]09069期足彩Brisomar：精选"));
    auto r = RunTextChain(post, 2009069, rec, QDir::tempPath() + "/unused14/");
    ASSERT_TRUE(r.media.has_value());
    EXPECT_EQ(r.media->Author(), QStringLiteral("足彩Brisomar"));
    // The forecast step does not end the chain: the media is kept, and the data step still runs
    // and leaves its refusal as the message. The message alone therefore does not tell whether a
    // media was found.
    EXPECT_EQ(r.message, QStringLiteral("不是本期的数据，放弃采集。"));
    r = RunTextChain(post, 2009070, rec);
    EXPECT_FALSE(r.media.has_value());
    EXPECT_TRUE(RunTextChain(QString(), 2009069, rec).message.isEmpty());
}

TEST(ImportTextChain, LinesEndedByLineFeedAloneAreReadAsCrLf) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/14/";
    QString index = QStringLiteral("凯利指数\r\n");
    QString table = QStringLiteral("[胜负彩]09069期表格\r\n");
    for (int i = 1; i <= 14; ++i) {
        index += QString("%1 主队 客队 31\r\n").arg(i);
        table += QString("%1\t球队\t%2\t1.85\r\n").arg(i).arg(i % 2 ? "3" : "10");
    }
    struct Case {
        const char* label;
        QString crlf;
        QString message;
        int sheet;
        bool media;
    };
    const Case cases[] = {
        {"three-method sheet", threeMethodRows(14), QStringLiteral("买彩网·三原法保存完毕。"), 8, false},
        {"index sheet", index, QStringLiteral("买彩网\t凯利指数保存完毕。"), 6, false},
        {"forecast table", table, QStringLiteral("不是本期的数据，放弃采集。"), 0, true},
        // (No data folder here: the odds are taken, their file is not saved.)
        {"odds page", oddsPage(QStringLiteral("第09069期"), 42),
         QStringLiteral("澳客赔率数据采集完毕，但本期数据文件夹不存在，赔率文件未保存。"), 0, false},
    };
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        QString lf = c.crlf;
        lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        model::IssueRecord rec;
        const TextImportResult r = RunTextChain(lf, 2009069, rec, folder);
        EXPECT_EQ(r.message, c.message) << c.label;
        EXPECT_EQ(r.media.has_value(), c.media) << c.label;
        // The written file ends in CR LF though the input had only LF; sheet 0 stands for a case
        // that writes no sheet file.
        if (c.sheet) EXPECT_TRUE(text::readText(SheetFilePath(folder, c.sheet)).endsWith("\r\n")) << c.label;
    }
}

}  // namespace test_text_import
