/*
 * Checks the hit statistics of media files at two levels. CorvelFileStats turns one file and a
 * parsed result into a row of text cells, and RunCorvelStat takes the result as text, walks a list
 * of files and hands each row to the setRow hook. The fixture writes small media files whose hits
 * against kResult are known beforehand, so the expected cells can be worked out by hand. Runs that
 * can't start are told apart by their status text.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "CorvelStatFixture.h"
#include "groups/cMediaGroup.h"
#include "model/BetCodes.h"
#include "tools/customgen/CorvelIntStat.h"

namespace test_corvel_int_stat {

using namespace customgen;
using corvel_stat_fixture::kResult;
using corvel_stat_fixture::MediaHitting;

class CorvelIntStatTest : public corvel_stat_fixture::CorvelStatFixture {};

TEST_F(CorvelIntStatTest, MediaThatAllHitNineFillTheirColumns) {
    const QString f =
        mediaFile(QStringLiteral("nine.txt"), {MediaHitting(9), MediaHitting(9), MediaHitting(9)});
    const QStringList cells = CorvelFileStats(f, *model::Str2Stake(kResult));
    // One media count, 15 counts for 14 hits down to 0, and six groups of average, lowest and
    // highest: 1 + 15 + 18 = 34.
    ASSERT_EQ(cells.size(), 34);
    EXPECT_EQ(cells[0], QStringLiteral("3"));
    for (int j = 0; j <= 14; ++j)  // column 2 + j counts the media hitting 14 - j
        EXPECT_EQ(cells[1 + j], j == 5 ? QStringLiteral("3") : QStringLiteral("0")) << j;
    // 命中, 段数, 连中, 连错, 中间隔, 错间隔: the types 0, 1, 3, 2, 5, 4 of the table.
    const QStringList expected = {QStringLiteral(" 9.0000"), QStringLiteral("9"), QStringLiteral("9"),
                                  QStringLiteral(" 2.0000"), QStringLiteral("2"), QStringLiteral("2"),
                                  QStringLiteral(" 4.0000"), QStringLiteral("4"), QStringLiteral("4"),
                                  QStringLiteral(" 3.0000"), QStringLiteral("3"), QStringLiteral("3"),
                                  QStringLiteral(" 6.0000"), QStringLiteral("6"), QStringLiteral("6"),
                                  QStringLiteral(" 5.0000"), QStringLiteral("5"), QStringLiteral("5")};
    EXPECT_EQ(cells.mid(16), expected);
}

TEST_F(CorvelIntStatTest, AveragesLowestAndHighestOfMixedHits) {
    const QString f = mediaFile(QStringLiteral("mixed.txt"),
                                {MediaHitting(8), MediaHitting(9), MediaHitting(14), MediaHitting(2)});
    const QStringList cells = CorvelFileStats(f, *model::Str2Stake(kResult));
    EXPECT_EQ(cells[1], QStringLiteral("1"));   // 中14
    EXPECT_EQ(cells[13], QStringLiteral("1"));  // 中2
    // (8 + 9 + 14 + 2) / 4 = 8.25, written with four decimals and padded to seven characters; the
    // lowest and highest stay plain integers.
    EXPECT_EQ(cells[16], QStringLiteral(" 8.2500"));
    EXPECT_EQ(cells[17], QStringLiteral("2"));
    EXPECT_EQ(cells[18], QStringLiteral("14"));
    EXPECT_EQ(CorvelAverageText(0.5), QStringLiteral(" 0.5000"));
    EXPECT_EQ(CorvelAverageText(14), QStringLiteral("14.0000"));
}

TEST_F(CorvelIntStatTest, ResultBoxFormsAndOpenMatches) {
    const QString f = mediaFile(QStringLiteral("all.txt"), {MediaHitting(14)});
    QStringList files{f};
    // The 27-character form and the 14 digits alone are both read.
    for (const QString& result : {kResult, QString::fromLatin1(corvel_stat_fixture::kResultDigits)}) {
        // Declared inside the loop so that the second form can't pass on the cells of the first:
        // if setRow isn't called, the size check fails.
        QStringList row;
        CorvelStatHooks h;
        h.setRow = [&](int32_t, const QStringList& cells) { row = cells; };
        const CorvelStatResult r = RunCorvelStat(result, files, h);
        EXPECT_EQ(r.status, QStringLiteral("媒体分布命中统计完毕。"));
        ASSERT_EQ(row.size(), 34);
        EXPECT_EQ(row[16], QStringLiteral("14.0000"));
    }
    // "*" at match 1 is a miss for every media.
    QString open = kResult;
    // The media hits all 14 matches of kResult, so losing this one leaves 13.
    open[0] = QLatin1Char('*');
    const QStringList cells = CorvelFileStats(f, *model::Str2Stake(open));
    EXPECT_EQ(cells[16], QStringLiteral("13.0000"));
}

TEST_F(CorvelIntStatTest, RunChecksTheResultTheListAndTheTable) {
    const QString f = mediaFile(QStringLiteral("a.txt"), {MediaHitting(9)});
    // Each call spoils one input only. A refusal needs no hooks, so an empty CorvelStatHooks will
    // do.
    EXPECT_EQ(RunCorvelStat(QStringLiteral("3-1-0"), {f}, {}).status,
              QStringLiteral("主窗口没有有效的开奖号码，无法统计。"));
    EXPECT_EQ(RunCorvelStat(kResult, {}, {}).status, QStringLiteral("媒体文件列表为空，无法统计。"));
    // Without QuarnelbyCenter.dist the run says so instead of ending quietly.
    groups::UnloadDistTable();
    QFile::remove(groups::DistTableFile());
    int rows = 0;
    CorvelStatHooks h;
    h.setRow = [&](int32_t, const QStringList&) { ++rows; };
    const CorvelStatResult r = RunCorvelStat(kResult, {f}, h);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.status, QStringLiteral("缺少分布数据文件QuarnelbyCenter.dist，无法统计。"));
    EXPECT_EQ(rows, 0);
}

TEST_F(CorvelIntStatTest, AFileWithoutMediaKeepsItsRow) {
    const QString empty = mediaFile(QStringLiteral("empty.txt"), {QStringLiteral("no media here")});
    const QString ok = mediaFile(QStringLiteral("ok.txt"), {MediaHitting(9)});
    // Sized before the run because the hook stores by index, and that index is the file's position
    // in the list.
    std::vector<QStringList> rows(3);
    CorvelStatHooks h;
    h.setRow = [&](int32_t i, const QStringList& cells) { rows[size_t(i)] = cells; };
    const CorvelStatResult r =
        RunCorvelStat(kResult, {empty, dir_.filePath(QStringLiteral("missing.txt")), ok}, h);
    // The file without media and the one that doesn't exist are counted too, so the rows stay
    // aligned with the list.
    EXPECT_EQ(r.rows, 3);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(rows[size_t(i)].size(), 34);
        EXPECT_EQ(rows[size_t(i)][0], QStringLiteral("0"));
        // Cells 16, 19, 22, 25, 28 and 31 are the averages. Without media they hold a bare "0",
        // not the padded " 0.0000".
        for (int c = 16; c < 34; c += 3) EXPECT_EQ(rows[size_t(i)][c], QStringLiteral("0")) << c;
    }
    EXPECT_EQ(rows[2][16], QStringLiteral(" 9.0000"));
}

}  // namespace test_corvel_int_stat
