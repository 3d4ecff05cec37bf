// The any, extended and single-stake matching engines on small media files written by the
// tests: empty inputs, the head columns, the range columns, the split files, the row
// layouts of the single-bet tables and the steps that fail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <span>

#include "model/IssueRecord.h"
#include "model/cStakeSet.h"
#include "platform/text/TextFile.h"
#include "stats/MatchTableFiles.h"
#include "stats/StakeTableScorer.h"

namespace test_match_table_files {

using stats::MatchConditionTable;

// Builds one media line of six fields parted by "|": the mark Y, the author, the items, two ranges
// and a closing word. Both ranges start as 0-14, so a test can tell when a written super-media
// line carries ranges of its own.
QString zsm(const QString& author, const QString& items) {
    return QStringLiteral("Y|") + author + u'|' + items + QStringLiteral("|0-14|0-14|保留");
}

// Turns each string into one stake of 14 choices, stored as indexes: '3' gives 0, '1' gives 1, and
// every other character gives 2. Each string must have at least 14 characters, because the loop
// reads b[0] to b[13] without looking at the length.
model::cStakeSet stakes(std::initializer_list<const char*> bets) {
    model::cStakeSet s;
    for (const char* b : bets) {
        model::Stake st{};
        for (int m = 0; m < 14; ++m) st[size_t(m)] = b[m] == '3' ? 0 : b[m] == '1' ? 1 : 2;
        s.AddStake(st);
    }
    return s;
}

// Gives each test a fresh temporary folder. Media files go straight into it and results go below
// its "out" subfolder, so a check on the results never meets an input file.
class MatchTableFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // Only the path is set here and the folder is not made. Tests that expect no output rely
        // on this when they check that out does not exist.
        out = tmp.path() + QStringLiteral("/out");
        issue.Issue = 2025009;
        for (int m = 0; m < 14; ++m) withResult.Results.push_back(0);  // all "3"
        withResult.Issue = 2025009;
    }
    QString write(const QString& name, const QStringList& lines) {
        const QString path = tmp.path() + u'/' + name;
        EXPECT_TRUE(text::writeLinesAtomic(path, lines));
        return path;
    }
    QString file(const QString& rel) const { return out + u'/' + rel; }
    // Reads a result file as rows of cells split at TABs. Empty cells are kept, so a cell's index
    // is its true column number. A failed read is reported with the file's name and the test goes
    // on, which is why callers check the row count before they index a row.
    std::vector<QStringList> rows(const QString& rel) {
        bool ok = false;
        const QStringList lines = text::readLines(file(rel), &ok);
        EXPECT_TRUE(ok) << rel.toStdString();
        std::vector<QStringList> r;
        for (const QString& l : lines) r.push_back(l.split(u'\t'));
        return r;
    }
    QByteArray bytes(const QString& rel) const { return text::readBytes(file(rel)); }

    // The folder is removed when the fixture is destroyed, which happens after every single test,
    // so no result file is carried over into the next one.
    QTemporaryDir tmp;
    QString out;
    model::IssueRecord issue;  // no result, no odds order
    model::IssueRecord withResult;
};

// The media file has content, but its lines are an E line, an S line and blanks, none of which is
// a media. All three engines must still succeed and create every result file with size 0. This
// differs from a file of zero bytes, for which nothing is made at all.
TEST_F(MatchTableFilesTest, FileWithoutMediaStillGetsItsFolderAndEmptyFiles) {
    const QString path = write(QStringLiteral("h.zsm"), {QStringLiteral("E|10-14"), QString(),
                                                         QStringLiteral("S|3-5"), QStringLiteral("   ")});
    const auto table = MatchConditionTable::FromText(QStringLiteral("33333333333333\r\n-11111111111111"));
    const std::vector<model::cStakeSet> sets{stakes({"33333333333333"}), stakes({"11111111111111"})};
    const stats::StakeTableScorer scorer(sets);
    EXPECT_EQ(stats::AnyMatchFile(path, out, table, issue), 0);
    // The arguments after the table are the marked index, the amount of the last range shift, and
    // the modifier. The modifier 2 is what makes the _1 and _2 files appear in the list below.
    EXPECT_EQ(stats::ExtMatchFile(path, out, table, 1, 4, 2, issue), 0);
    EXPECT_EQ(stats::SingleMatchFile(path, out, scorer, {QStringLiteral("a"), QStringLiteral("b")}, issue),
              0);
    for (const char* rel : {"任意匹配_2025009/[任意匹配]h.txt", "扩展匹配_2025009/[扩展匹配]h.txt",
                            "扩展匹配_2025009/[扩展匹配]h_1.txt", "扩展匹配_2025009/[扩展匹配]h_2.txt",
                            "单注匹配_2025009/[单注匹配]h.txt", "单注匹配_2025009/[新格式]h.txt",
                            "单注匹配_2025009/超级媒体_a/[超级媒体][单注匹配]h.zsm",
                            "单注匹配_2025009/超级媒体_b/[超级媒体][单注匹配]h.zsm"}) {
        const QString f = file(QString::fromUtf8(rel));
        EXPECT_TRUE(QFileInfo(f).isFile()) << rel;
        EXPECT_EQ(QFileInfo(f).size(), 0) << rel;
    }
}

// Five cases lead to no output: a media file of zero bytes, a missing media file, and for a good
// media file an empty table in either table engine or a scorer without stake tables. None counts
// as a failure, so each call returns 0, and not even the result folder may be created.
TEST_F(MatchTableFilesTest, NothingWrittenWithoutMediaTableOrStakeTables) {
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const QString empty = tmp.path() + QStringLiteral("/empty.zsm");
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    const auto table = MatchConditionTable::FromText(QStringLiteral("33333333333333"));
    const std::vector<model::cStakeSet> sets{stakes({"33333333333333"})};
    const stats::StakeTableScorer scorer(sets);
    for (const QString& p : {empty, tmp.path() + QStringLiteral("/none.zsm")}) {
        EXPECT_EQ(stats::AnyMatchFile(p, out, table, issue), 0);
        EXPECT_EQ(stats::ExtMatchFile(p, out, table, 0, 4, 1, issue), 0);
        EXPECT_EQ(stats::SingleMatchFile(p, out, scorer, {QStringLiteral("a")}, issue), 0);
    }
    EXPECT_EQ(stats::AnyMatchFile(path, out, MatchConditionTable(), issue), 0);
    EXPECT_EQ(stats::ExtMatchFile(path, out, MatchConditionTable(), 0, 4, 1, issue), 0);
    EXPECT_EQ(stats::SingleMatchFile(path, out, stats::StakeTableScorer(), {}, issue), 0);
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Each row starts with five head columns: the author, the hits against the result, and three
// counts of matches whose item contains a given choice. The table's counts follow from column
// index 5.
TEST_F(MatchTableFilesTest, HeadColumns) {
    const QString longAuthor = QString(20, QChar(0x4E2D));  // 20 Chinese characters, 40 bytes
    const QString path =
        write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("佚名"), QString(14, u'3')),
                                        zsm(longAuthor, QStringLiteral("(31)(31)111111111111")),
                                        zsm(QStringLiteral("ab"), QStringLiteral("00000000000000"))});
    const auto table = MatchConditionTable::FromText(QStringLiteral("33333333333333"));
    stats::AnyMatchFile(path, out, table, issue);
    auto r = rows(QStringLiteral("任意匹配_2025009/[任意匹配]m.txt"));
    ASSERT_EQ(r.size(), 3u);
    // Authors are filled with blanks to 17 bytes, where a Chinese character counts as two: 佚名
    // takes 4 bytes and gets 13 blanks, "ab" takes 2 and gets 15. The 40-byte author is longer
    // than that and must stay uncut.
    EXPECT_EQ(r[0][0], QStringLiteral("佚名") + QString(13, u' '));
    EXPECT_EQ(r[1][0], longAuthor);
    EXPECT_EQ(r[2][0], QStringLiteral("ab") + QString(15, u' '));
    // No result: column 2 empty in every row. No odds order: 3, 1, 0 stand for the choices.
    for (const auto& row : r) EXPECT_EQ(row[1], QString());
    // A double counts for both of its choices. (31)(31) followed by twelve 1s contains 3 in 2
    // matches, 1 in all 14 and 0 in none, so the three counts may add up to more than 14.
    EXPECT_EQ(r[1].mid(2, 3), QStringList({"2", "14", "0"}));
    EXPECT_EQ(r[2].mid(2, 4), QStringList({"0", "0", "14", "0"}));

    // With a result and an odds order.
    withResult.OddsChoices.dim(14);
    // OddsChoices(k, m) holds the choice index at place k of the odds order in match m. With 2 -
    // k, place 0 holds index 2, which is "0", and place 2 holds index 0, which is "3", so the
    // three count columns come out in reverse.
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) withResult.OddsChoices(k, m) = 2 - k;  // 0 first, 3 last
    stats::AnyMatchFile(path, out, table, withResult);
    r = rows(QStringLiteral("任意匹配_2025009/[任意匹配]m.txt"));
    // The result is 3 in every match, so fourteen 3s score 14 hits. Their count of 14 moves from
    // the first of the three choice columns to the last, because 3 is now the last choice in the
    // odds order.
    EXPECT_EQ(r[0].mid(1, 4), QStringList({"14", "0", "0", "14"}));
    // Only the two doubles contain the result 3, which gives 2 hits. The counts in the order 0, 1,
    // 3 are then 0, 14 and 2.
    EXPECT_EQ(r[1].mid(1, 4), QStringList({"2", "0", "14", "2"}));
}

// The five columns are the range itself, then the range lowered by 3, by 2, by 1 and finally by
// the given amount, with each bound stopped at 0. For 2-9 and an amount of 4 this gives 2-9, 0-6,
// 0-7, 1-8 and 0-5.
TEST_F(MatchTableFilesTest, RangeColumns) {
    struct Case {
        int lo, hi, minus;
        QStringList want;
    } cases[] = {
        {14, 0, 4, {"14-0", "11-0", "12-0", "13-0", "10-0"}},
        {2, 9, 4, {"2-9", "0-6", "0-7", "1-8", "0-5"}},
        {3, 3, 0, {"3-3", "0-0", "1-1", "2-2", "3-3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stats::ExtRangeColumns(c.lo, c.hi, c.minus), c.want) << c.lo << "-" << c.hi;
}

TEST_F(MatchTableFilesTest, ExtendedRowsAroundTheMark) {
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    struct Case {
        const char* what;
        QString table;
        int marked;
        QStringList tail;  // the columns after the head
    } cases[] = {
        {"no mark: ranges first, then every count",
         QStringLiteral("33111111111111\r\n33333333311111\r\n33333111111111"),
         0,
         {"2-9", "0-6", "0-7", "1-8", "0-5", "2", "9", "5"}},
        {"marked line 2: one fixed count, ranges over the rest",
         QStringLiteral("33111111111111\r\n-33333333311111\r\n33333111111111"),
         1,
         {"2", "5-9", "2-6", "3-7", "4-8", "1-5", "9", "5"}},
        {"no numeric count from the mark on",
         QStringLiteral("33111111111111\r\n-x\r\ny"),
         1,
         {"2", "14-0", "11-0", "12-0", "13-0", "10-0", "", ""}},
    };
    for (const Case& c : cases) {
        const auto table = MatchConditionTable::FromText(c.table);
        // The index counts from 0, and a table without a mark also gives 0. An unmarked table is
        // therefore handled like one whose first line is marked.
        ASSERT_EQ(table.MarkedIndex(), c.marked) << c.what;
        EXPECT_EQ(stats::ExtMatchFile(path, out, table, table.MarkedIndex(), 4, 0, issue), 0);
        const auto r = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]m.txt"));
        ASSERT_EQ(r.size(), 1u) << c.what;
        // The 10 are the five head columns and the five range columns. Each table line adds one
        // more, even when its count is empty.
        EXPECT_EQ(r[0].size(), table.Count() + 10) << c.what;
        EXPECT_EQ(r[0].mid(5), c.tail) << c.what;
    }
}

TEST_F(MatchTableFilesTest, ModifierWritesTheSplitFilesLineForLine) {
    const QString path =
        write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3')), QStringLiteral("垃圾"),
                                        zsm(QStringLiteral("乙"), QString(14, u'1'))});
    // Line 3 marked; line 4 has no pattern, so on split row 2 the first count may be empty.
    const auto table = MatchConditionTable::FromText(
        QStringLiteral("33111111111111\r\n11333333333333\r\n-x\r\n33333111111111"));
    // With the modifier 0 only the main file is written. This call has to come before the loop,
    // since the loop leaves split files behind and the check on the next line would then fail.
    EXPECT_EQ(stats::ExtMatchFile(path, out, table, table.MarkedIndex(), 4, 0, issue), 0);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("扩展匹配_2025009/[扩展匹配]m_1.txt"))));
    // Every nonzero modifier tried here must give the same split, so what counts is that it is not
    // 0 and not its size. The unreadable line 垃圾 produces no row in any of the three files, which
    // keeps their rows in step.
    for (int mod : {1, 2, 4, 7}) {
        EXPECT_EQ(stats::ExtMatchFile(path, out, table, table.MarkedIndex(), 4, mod, issue), 0);
        const auto main = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]m.txt"));
        const auto one = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]m_1.txt"));
        const auto two = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]m_2.txt"));
        ASSERT_EQ(main.size(), 2u);
        ASSERT_EQ(one.size(), 2u);
        ASSERT_EQ(two.size(), 2u);
        // Split row 1 is the main row up to the end of the ranges: five head columns, the two
        // counts before the mark and five range columns, 12 in all. The counts from the mark on go
        // to split row 2.
        EXPECT_EQ(one[0], main[0].mid(0, 2 + 10));
        // The empty first count of the marked part is dropped from split row 2.
        EXPECT_EQ(main[0].mid(12), QStringList({"", "5"}));
        EXPECT_EQ(two[0], QStringList({"5"}));
    }
}

// The number goes before the extension of the file name, whatever its case, or to the end of a
// name without one. If a name came back unchanged, the split file would be written over the main
// file.
TEST_F(MatchTableFilesTest, SplitFilesNeverTakeTheMainFilesPlace) {
    EXPECT_EQ(stats::ExtSplitPath(QStringLiteral("/o/[扩展匹配]a.txt"), 1),
              QStringLiteral("/o/[扩展匹配]a_1.txt"));
    // A dot in a folder's name must not be taken for the start of the extension.
    EXPECT_EQ(stats::ExtSplitPath(QStringLiteral("/o.txt/[扩展匹配]a.txt"), 2),
              QStringLiteral("/o.txt/[扩展匹配]a_2.txt"));
    EXPECT_EQ(stats::ExtSplitPath(QStringLiteral("/o/[扩展匹配]B.Zsm"), 1),
              QStringLiteral("/o/[扩展匹配]B_1.Zsm"));
    EXPECT_EQ(stats::ExtSplitPath(QStringLiteral("/o/[扩展匹配]noext"), 2),
              QStringLiteral("/o/[扩展匹配]noext_2"));

    // A media file whose extension keeps its mixed case: three files, the main one intact.
    const QString path = write(QStringLiteral("B.Zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const auto table = MatchConditionTable::FromText(QStringLiteral("33111111111111\r\n-33333111111111"));
    EXPECT_EQ(stats::ExtMatchFile(path, out, table, table.MarkedIndex(), 4, 1, issue), 0);
    const auto main = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]B.Zsm"));
    const auto one = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]B_1.Zsm"));
    const auto two = rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]B_2.Zsm"));
    ASSERT_EQ(main.size(), 1u);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    // Five head columns, one count before the mark, five ranges and one count after it make 12.
    // The first split row takes the first 11 of these and the second takes the last.
    EXPECT_EQ(main[0].size(), 12);
    EXPECT_EQ(one[0].size(), 11);
    EXPECT_EQ(two[0], QStringList({"5"}));
    stats::AnyMatchFile(path, out, table, issue);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("任意匹配_2025009/[任意匹配]B.Zsm"))));
}

// The media is fourteen 3s, so a stake scores its number of 3s and each table gives the range from
// its lowest to its highest score. The first file puts an empty cell between neighbouring tables.
// The second sets tables side by side in pairs, with an empty cell before the first pair and after
// each pair, also when the last pair has only one table.
TEST_F(MatchTableFilesTest, SingleStakeLayoutsByTableCount) {
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const std::vector<model::cStakeSet> all{
        stakes({"33333333333333", "11111111111111"}), stakes({"33311111111111"}),
        stakes({"33333111111111", "33333333111111"}), stakes({"11111111111113"})};
    struct Case {
        int tables;
        QStringList first, paired;  // the columns after the head
    } cases[] = {
        {1, {"0-14"}, {"", "0-14", ""}},
        {2, {"0-14", "", "3-3"}, {"", "0-14", "3-3", ""}},
        {3, {"0-14", "", "3-3", "", "5-8"}, {"", "0-14", "3-3", "", "5-8", ""}},
        {4, {"0-14", "", "3-3", "", "5-8", "", "1-1"}, {"", "0-14", "3-3", "", "5-8", "1-1", ""}},
    };
    for (const Case& c : cases) {
        const stats::StakeTableScorer scorer(std::span<const model::cStakeSet>(all.data(), size_t(c.tables)));
        QStringList labels;
        for (int s = 0; s < c.tables; ++s) labels << QString::number(s + 1);
        EXPECT_EQ(stats::SingleMatchFile(path, out, scorer, labels, issue), 0);
        const auto first = rows(QStringLiteral("单注匹配_2025009/[单注匹配]m.txt"));
        const auto paired = rows(QStringLiteral("单注匹配_2025009/[新格式]m.txt"));
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(paired.size(), 1u);
        // Five head columns, one range per table and the empty cells between them make 5 + n + (n
        // - 1), which is 2n + 4.
        EXPECT_EQ(first[0].size(), 2 * c.tables + 4) << c.tables;
        EXPECT_EQ(first[0].mid(5), c.first) << c.tables;
        EXPECT_EQ(paired[0].mid(5), c.paired) << c.tables;
    }
}

// Each stake table gets a super-media file that repeats the media lines with the fourth field
// replaced by that media's score range for the table and the fifth set to 0-0. The E and S lines
// of the input are not carried over.
TEST_F(MatchTableFilesTest, EverySuperMediaLineCarriesItsOwnMediasRange) {
    const QString path =
        write(QStringLiteral("m.zsm"), {QStringLiteral("E|10-14"), QStringLiteral("S|3-5"),
                                        zsm(QStringLiteral("甲"), QString(14, u'3')),
                                        zsm(QStringLiteral("乙"), QStringLiteral("(31)(31)111111111111")),
                                        zsm(QStringLiteral("丙"), QString(14, u'0'))});
    const std::vector<model::cStakeSet> sets{stakes({"33333333333333", "33111111111111"}),
                                             stakes({"00000000000000"})};
    const stats::StakeTableScorer scorer(sets);
    EXPECT_EQ(stats::SingleMatchFile(path, out, scorer, {QStringLiteral("x"), QStringLiteral("y")}, issue),
              0);
    // Against table x, 甲 scores 14 and 2. 乙 scores 2 on the stake of fourteen 3s, through its two
    // doubles, and 14 on the other, so it has the same range 2-14. 丙 shares no choice with either
    // stake and gets 0-0.
    EXPECT_EQ(text::readLines(file(QStringLiteral("单注匹配_2025009/超级媒体_x/[超级媒体][单注匹配]m.zsm"))),
              QStringList({QStringLiteral("Y|甲|33333333333333|2-14|0-0|保留"),
                           QStringLiteral("Y|乙|(31)(31)111111111111|2-14|0-0|保留"),
                           QStringLiteral("Y|丙|00000000000000|0-0|0-0|保留")}));
    EXPECT_EQ(text::readLines(file(QStringLiteral("单注匹配_2025009/超级媒体_y/[超级媒体][单注匹配]m.zsm"))),
              QStringList({QStringLiteral("Y|甲|33333333333333|0-0|0-0|保留"),
                           QStringLiteral("Y|乙|(31)(31)111111111111|0-0|0-0|保留"),
                           QStringLiteral("Y|丙|00000000000000|14-14|0-0|保留")}));
}

TEST_F(MatchTableFilesTest, SuperMediaFolderTakesTheLabelAsItStands) {
    // Labels are cleaned file names: one may begin with a blank (an issue number removed
    // from its front) or be empty; only a separator is made harmless.
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const std::vector<model::cStakeSet> sets{stakes({"33333333333333"}), stakes({"11111111111111"}),
                                             stakes({"00000000000000"})};
    const stats::StakeTableScorer scorer(sets);
    // The label "../x" must end up as "__x" within one folder name. Taken as a path, it would lead
    // out of the folder meant for this table.
    EXPECT_EQ(stats::SingleMatchFile(path, out, scorer,
                                     {QStringLiteral(" 乙"), QString(), QStringLiteral("../x")}, issue),
              0);
    for (const char* rel : {"单注匹配_2025009/超级媒体_ 乙/[超级媒体][单注匹配]m.zsm",
                            "单注匹配_2025009/超级媒体_/[超级媒体][单注匹配]m.zsm",
                            "单注匹配_2025009/超级媒体___x/[超级媒体][单注匹配]m.zsm"})
        EXPECT_TRUE(QFileInfo(file(QString::fromUtf8(rel))).isFile()) << rel;
    // The count shows that the three labels gave three separate folders and that no further one
    // was made beside them.
    EXPECT_EQ(
        QDir(file(QStringLiteral("单注匹配_2025009"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
        3);
}

// The return value is the number of failed steps, not a yes or no. A failure at reading or at
// making the result folder ends the call with 1, while a failed split file or super-media file is
// counted and the other files are still written.
TEST_F(MatchTableFilesTest, FailedStepsAreCounted) {
    const auto table = MatchConditionTable::FromText(QStringLiteral("33333333333333"));
    const std::vector<model::cStakeSet> sets{stakes({"33333333333333"}), stakes({"11111111111111"})};
    const stats::StakeTableScorer scorer(sets);
    // A media file that exists but cannot be read.
    const QString unreadable = tmp.path() + QStringLiteral("/dir.zsm");
    // A folder with the name of a media file exists but cannot be read as a file, so it counts as
    // a failure, unlike a missing file, which returns 0.
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_EQ(stats::AnyMatchFile(unreadable, out, table, issue), 1);
    EXPECT_EQ(stats::ExtMatchFile(unreadable, out, table, 0, 4, 1, issue), 1);
    EXPECT_EQ(stats::SingleMatchFile(unreadable, out, scorer, {"a", "b"}, issue), 1);
    // Reading comes before any folder is made, so a failed read leaves nothing behind.
    EXPECT_FALSE(QFileInfo::exists(out));

    // A result folder that cannot be made (a file has its name).
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    // The folder out has to exist before the blocking file can be written into it, as no earlier
    // call in this test has made it.
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(text::writeTextAtomic(file(QStringLiteral("任意匹配_2025009")), QStringLiteral("x")));
    EXPECT_EQ(stats::AnyMatchFile(path, out, table, issue), 1);

    // The split files cannot be written (folders hold their names): two failures, the main file is there.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("扩展匹配_2025009/[扩展匹配]m_1.txt/x"))));
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("扩展匹配_2025009/[扩展匹配]m_2.txt/x"))));
    EXPECT_EQ(stats::ExtMatchFile(path, out, table, 0, 4, 1, issue), 2);
    EXPECT_EQ(rows(QStringLiteral("扩展匹配_2025009/[扩展匹配]m.txt")).size(), 1u);

    // One super-media folder blocked, one table without a label: both counted, the rest written.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("单注匹配_2025009"))));
    ASSERT_TRUE(
        text::writeTextAtomic(file(QStringLiteral("单注匹配_2025009/超级媒体_a")), QStringLiteral("x")));
    // The first failure is table a, whose folder name is taken by a file. The second is the other
    // stake table, for which the list holds no label. The two files that cover all tables do not
    // depend on labels and must still have their row.
    EXPECT_EQ(stats::SingleMatchFile(path, out, scorer, {"a"}, issue), 2);
    EXPECT_EQ(rows(QStringLiteral("单注匹配_2025009/[单注匹配]m.txt")).size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("单注匹配_2025009/[新格式]m.txt")).size(), 1u);
}

}  // namespace test_match_table_files
