// The fixed-banker engines on small media files written by the tests: rank order, the
// 3定3胆 order taken from the 4定4胆 run, file names, short tables, author ranges and the
// steps that fail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/IssueRecord.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "stats/FixedBankerMatch.h"
#include "util/cArraySort.h"

namespace test_fixed_banker {

using stats::BankerMatchState;
using stats::MatchConditionTable;

QString zsm(const QString& author, const QString& items) {
    return QStringLiteral("Y|") + author + u'|' + items + QStringLiteral("|0-14|0-14|保留");
}

// Line 1 all "3"; line 2 the same but "1" on match 14: a media of k leading "3"s then "0"s
// counts k and k; ending in "1" instead adds one to the second count.
const QString kTable2 = QStringLiteral("33333333333333\r\n33333333333331\r\n");

class FixedBankerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        out = tmp.path() + QStringLiteral("/out/");
        issue.Issue = 2025007;
        state.Reset();
    }
    QString write(const QString& name, const QStringList& lines) {
        const QString path = tmp.path() + u'/' + name;
        EXPECT_TRUE(text::writeLinesAtomic(path, lines));
        return path;
    }
    // Rows of a written file split into cells.
    std::vector<QStringList> rows(const QString& rel) {
        bool ok = false;
        const QStringList lines = text::readLines(out + rel, &ok);
        EXPECT_TRUE(ok) << rel.toStdString();
        std::vector<QStringList> r;
        for (const QString& l : lines) r.push_back(l.split(u'\t'));
        return r;
    }
    // The trimmed author cells of a written file.
    QStringList authors(const QString& rel) {
        QStringList a;
        for (const QStringList& r : rows(rel)) a << r[0].trimmed();
        return a;
    }
    bool exists(const QString& rel) const { return QFileInfo::exists(out + rel); }

    QTemporaryDir tmp;
    QString out;
    model::IssueRecord issue;
    BankerMatchState state;
    stats::InsertionOrderedMap<QString, int32_t> currentAuthors;
};

TEST_F(FixedBankerTest, RankValuesOfListedAndOtherPairs) {
    struct Case {
        int c1, c2, value;
    } cases[] = {{8, 8, 1},    {8, 7, 2},    {7, 8, 3},    {6, 6, 11},    {8, 4, 12},  // listed pairs
                 {9, 9, 9451}, {5, 3, 9755}, {3, 5, 9757}, {0, 0, 10000}, {14, 14, 9146}};
    for (const Case& c : cases)
        EXPECT_EQ(stats::BankerRankValue(state, c.c1, c.c2), c.value) << c.c1 << "/" << c.c2;
    // A state never reset ranks every pair by the formula.
    EXPECT_EQ(stats::BankerRankValue(BankerMatchState{}, 8, 8), 10000 - 30 * 16 - 8);
}

TEST_F(FixedBankerTest, SortedOutputFollowsThePairRanks) {
    const QString path =
        write(QStringLiteral("m.zsm"),
              {zsm(QStringLiteral("B"), QStringLiteral("33333333300000")),
               zsm(QStringLiteral("C"), QStringLiteral("33333330000001")), QStringLiteral("垃圾"),
               zsm(QStringLiteral("A"), QStringLiteral("33333333000000"))});
    EXPECT_EQ(stats::FixedBankerMatch4(path, out, MatchConditionTable::FromText(kTable2), issue, state), 0);
    const auto r = rows(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt"));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(authors(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt")),
              QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    EXPECT_EQ((QStringList{r[0][2], r[0][3], r[1][2], r[1][3], r[2][2], r[2][3]}),
              QStringList({"8", "8", "7", "8", "9", "9"}));
    for (const auto& row : r) EXPECT_EQ(row.size(), 28);
    // The re-ordered media file: the media lines themselves, in the same order.
    bool ok = false;
    const QStringList media = text::readLines(out + QStringLiteral("N定N胆_排序_2025007/m.zsm"), &ok);
    EXPECT_EQ(media, QStringList({zsm(QStringLiteral("A"), QStringLiteral("33333333000000")),
                                  zsm(QStringLiteral("C"), QStringLiteral("33333330000001")),
                                  zsm(QStringLiteral("B"), QStringLiteral("33333333300000"))}));
    EXPECT_EQ(state.Order.value(stats::BankerOrderKey(path, QStringLiteral("B"),
                                                      QStringLiteral("3-3-3-3-3-3-3-3-3-0-0-0-0-0"))),
              3);
}

TEST_F(FixedBankerTest, ThreeTableFollowsTheFourTableOrderUnknownKeysLast) {
    const QString path =
        write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("B"), QStringLiteral("33333333300000")),
                                        zsm(QStringLiteral("X"), QStringLiteral("11111111111111")),
                                        zsm(QStringLiteral("C"), QStringLiteral("33333330000001")),
                                        zsm(QStringLiteral("A"), QStringLiteral("33333333000000"))});
    const auto table = MatchConditionTable::FromText(kTable2);
    EXPECT_EQ(stats::FixedBankerMatch4(path, out, table, issue, state), 0);
    EXPECT_EQ(authors(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt")),
              QStringList({"A", "C", "B", "X"}));
    // A media the 4定4胆 run did not record goes after all others.
    state.Order.remove(
        stats::BankerOrderKey(path, QStringLiteral("A"), QStringLiteral("3-3-3-3-3-3-3-3-0-0-0-0-0-0")));
    EXPECT_EQ(stats::FixedBankerMatch3(path, out, table, issue, state, currentAuthors), 0);
    const QString three = QStringLiteral("3定3胆_统计_2025007/[3定3胆][排序]m.txt");
    EXPECT_EQ(authors(three), QStringList({"C", "B", "X", "A"}));
    for (const auto& row : rows(three)) EXPECT_EQ(row.size(), 27);
}

TEST_F(FixedBankerTest, RepeatedLineKeepsTheFirstPositionForBoth) {
    // A, then Z with the same counts, then A again: the 4定4胆 order is A, Z, A; both A rows
    // take position 1 in the 3定3胆 order, so they come before Z there.
    const QStringList lines = {zsm(QStringLiteral("甲"), QStringLiteral("33333333000000")),
                               zsm(QStringLiteral("乙"), QStringLiteral("33333333000000")),
                               zsm(QStringLiteral("甲"), QStringLiteral("33333333000000"))};
    const QString path = write(QStringLiteral("m.zsm"), lines);
    const auto table = MatchConditionTable::FromText(kTable2);
    stats::FixedBankerMatch4(path, out, table, issue, state);
    EXPECT_EQ(authors(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt")),
              QStringList({"甲", "乙", "甲"}));
    EXPECT_EQ(state.Order.size(), 2);
    EXPECT_EQ(state.Order.value(stats::BankerOrderKey(path, QStringLiteral(" 甲 "),
                                                      QStringLiteral("3-3-3-3-3-3-3-3-0-0-0-0-0-0"))),
              1);
    stats::FixedBankerMatch3(path, out, table, issue, state, currentAuthors);
    EXPECT_EQ(authors(QStringLiteral("3定3胆_统计_2025007/[3定3胆][排序]m.txt")),
              QStringList({"甲", "甲", "乙"}));
}

TEST_F(FixedBankerTest, EqualRanksComeOutInTheSharedIndexSortOrder) {
    // Rows of equal rank take the order the shared sorted list's index sort gives them, in
    // the 4定4胆 file, the re-ordered media file and, through the recorded positions, the
    // 3定3胆 file. The fixture: three media of one rank around a better and a worse one.
    const QStringList items = {QStringLiteral("33333330000000"), QStringLiteral("33333333000000"),
                               QStringLiteral("33333330000000"), QStringLiteral("33333300000000"),
                               QStringLiteral("33333330000000")};
    const QStringList names = {"P", "Q", "R", "S", "T"};
    QStringList lines;
    for (int i = 0; i < 5; ++i) lines << zsm(names[i], items[i]);
    const QString path = write(QStringLiteral("m.zsm"), lines);
    const auto table = MatchConditionTable::FromText(kTable2);
    ASSERT_EQ(stats::FixedBankerMatch4(path, out, table, issue, state), 0);

    // The expected order: the index sort of the rows' rank values (counts k and k).
    cArraySort ranks;
    for (const QString& it : items) {
        const int32_t k = int32_t(it.count(u'3'));
        ranks.Add(float(stats::BankerRankValue(state, k, k)));
    }
    QStringList expected, expectedLines;
    for (int i = 1; i <= 5; ++i) {
        const int idx = ranks.ItemIdx(i) - 1;
        expected << names[idx];
        expectedLines << lines[idx];
    }
    // The three rows of equal rank do not keep their file order here.
    ASSERT_NE(expected, QStringList({"Q", "P", "R", "T", "S"}));
    EXPECT_EQ(authors(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt")), expected);
    EXPECT_EQ(text::readLines(out + QStringLiteral("N定N胆_排序_2025007/m.zsm")), expectedLines);
    ASSERT_EQ(stats::FixedBankerMatch3(path, out, table, issue, state, currentAuthors), 0);
    EXPECT_EQ(authors(QStringLiteral("3定3胆_统计_2025007/[3定3胆][排序]m.txt")), expected);
}

TEST_F(FixedBankerTest, SortingOffKeepsFileOrderUnderStatisticsNames) {
    state.SortFlag = false;
    const QStringList lines = {zsm(QStringLiteral("B"), QStringLiteral("33333333300000")),
                               zsm(QStringLiteral("A"), QStringLiteral("33333333000000"))};
    const QString path = write(QStringLiteral("m.zsm"), lines);
    const auto table = MatchConditionTable::FromText(kTable2);
    stats::FixedBankerMatch4(path, out, table, issue, state);
    stats::FixedBankerMatch3(path, out, table, issue, state, currentAuthors);
    EXPECT_TRUE(state.Order.isEmpty());
    EXPECT_EQ(authors(QStringLiteral("4定4胆_统计_2025007/[4定4胆][统计]m.txt")), QStringList({"B", "A"}));
    EXPECT_EQ(authors(QStringLiteral("3定3胆_统计_2025007/[3定3胆][统计]m.txt")), QStringList({"B", "A"}));
    EXPECT_FALSE(exists(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt")));
    EXPECT_EQ(text::readLines(out + QStringLiteral("N定N胆_排序_2025007/m.zsm")), lines);
}

TEST_F(FixedBankerTest, ShortFourTableLeavesTheSecondGroupEmptyAndZero) {
    // Ten lines: line 6 counts 10 on an all-"3" media, lines 7..10 count 3, 4, 5 and 6.
    QStringList t;
    for (int k : {14, 14, 14, 14, 14, 10, 3, 4, 5, 6}) t << QString(k, u'3') + QString(14 - k, u'1');
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    stats::FixedBankerMatch4(path, out, MatchConditionTable::FromText(t.join(QStringLiteral("\r\n"))), issue,
                             state);
    const auto r = rows(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt"));
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 28);
    EXPECT_EQ(r[0].mid(7, 9), QStringList({"10", "3", "13", "4", "14", "5", "15", "6", "16"}));
    EXPECT_EQ(r[0][16], QStringLiteral("13-16"));  // 13 + 0 and 16 + 0
    EXPECT_EQ(r[0].mid(17), QStringList({"", "", "", "", "0", "", "0", "", "0", "", "0"}));
    EXPECT_EQ(r[0][1], QString());  // no result: no hits
}

// A table line of k "3"s then "1"s counts k on an all-"3" media, so every count cell of a
// row is known beforehand and each sum cell can be worked out by hand.
QString linesOfThrees(const std::vector<int>& ks) {
    QStringList t;
    for (int k : ks) t << QString(k, u'3') + QString(14 - k, u'1');
    return t.join(QStringLiteral("\r\n"));
}

TEST_F(FixedBankerTest, ThreeTableSumCellsAddLinesSevenAndEightToEachOfNineToTwelve) {
    // Line L counts L (lines 1 to 14); line 15 counts 14.
    std::vector<int> ks;
    for (int line = 1; line <= 14; ++line) ks.push_back(line);
    ks.push_back(14);
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    state.SortFlag = false;
    EXPECT_EQ(stats::FixedBankerMatch3(path, out, MatchConditionTable::FromText(linesOfThrees(ks)), issue,
                                       state, currentAuthors),
              0);
    const auto r = rows(QStringLiteral("3定3胆_统计_2025007/[3定3胆][统计]m.txt"));
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 27);
    EXPECT_EQ(r[0].mid(5, 4), QStringList({"1", "2", "3", "4"}));
    // Lines 7 and 8 count 7 and 8; lines 9 to 12 count 9 to 12; line 13 counts 13.
    EXPECT_EQ(r[0].mid(14, 11),
              QStringList({"7", "8", "9", QString::number(7 + 8 + 9), "10", QString::number(7 + 8 + 10), "11",
                           QString::number(7 + 8 + 11), "12", QString::number(7 + 8 + 12), "13"}));
}

TEST_F(FixedBankerTest, FourTableSumCellsAndTheirRange) {
    // Line 6 counts 2 and lines 7 to 10 count 3, 4, 5, 6; line 13 counts 1 and lines 14 to
    // 17 count 10, 11, 12, 13. The other lines count 14.
    const std::vector<int> ks = {14, 14, 14, 14, 14, 2, 3, 4, 5, 6, 14, 14, 1, 10, 11, 12, 13};
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    state.SortFlag = false;
    EXPECT_EQ(
        stats::FixedBankerMatch4(path, out, MatchConditionTable::FromText(linesOfThrees(ks)), issue, state),
        0);
    const auto r = rows(QStringLiteral("4定4胆_统计_2025007/[4定4胆][统计]m.txt"));
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 28);
    EXPECT_EQ(r[0].mid(7, 9), QStringList({"2", "3", "5", "4", "6", "5", "7", "6", "8"}));
    EXPECT_EQ(r[0].mid(19, 9), QStringList({"1", "10", "11", "11", "12", "12", "13", "13", "14"}));
    // Lowest sums 5 + 11, highest 8 + 14.
    EXPECT_EQ(r[0][16], QStringLiteral("16-22"));
}

TEST_F(FixedBankerTest, LinesWithoutAPatternCountZeroForTheRank) {
    // Line 1 holds no pattern: cell 2 shows 0 (not empty) and the pair (0, c2) ranks by the
    // formula (甲 0/13 before 乙 0/1); the 3定3胆 row leaves the count of such a line empty.
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("乙"), QString(14, u'1')),
                                                         zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const auto table = MatchConditionTable::FromText(QStringLiteral("\r\n33333333333331\r\n33333333333333"));
    ASSERT_EQ(table.Count(), 3);
    stats::FixedBankerMatch4(path, out, table, issue, state);
    const auto r = rows(QStringLiteral("4定4胆_统计_2025007/[4定4胆][排序]m.txt"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ((QStringList{r[0][0].trimmed(), r[0][2], r[0][3], r[0][4]}),
              QStringList({"甲", "0", "13", "14"}));
    EXPECT_EQ((QStringList{r[1][0].trimmed(), r[1][2], r[1][3], r[1][4]}),
              QStringList({"乙", "0", "1", "0"}));
    stats::FixedBankerMatch3(path, out, table, issue, state, currentAuthors);
    const auto three = rows(QStringLiteral("3定3胆_统计_2025007/[3定3胆][排序]m.txt"));
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].mid(5, 4), QStringList({"", "13", "14", ""}));  // 甲, in the 4定4胆 order
}

TEST_F(FixedBankerTest, NamesKeepAnExtensionInOtherCases) {
    const auto table = MatchConditionTable::FromText(kTable2);
    const QString mixed = write(QStringLiteral("x.Zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const QString upper = write(QStringLiteral("y.ZSM"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    state.SortFlag = false;
    for (const QString& p : {mixed, upper}) {
        stats::FixedBankerMatch4(p, out, table, issue, state);
        stats::FixedBankerMatch3(p, out, table, issue, state, currentAuthors);
    }
    for (const char* rel :
         {"4定4胆_统计_2025007/[4定4胆][统计]x.Zsm", "N定N胆_排序_2025007/x.Zsm",
          "3定3胆_统计_2025007/[3定3胆][统计]x.Zsm", "4定4胆_统计_2025007/[4定4胆][统计]y.txt",
          "N定N胆_排序_2025007/y.ZSM", "3定3胆_统计_2025007/[3定3胆][统计]y.txt"})
        EXPECT_TRUE(exists(QString::fromUtf8(rel))) << rel;
}

TEST_F(FixedBankerTest, AuthorRangesComeFromTheCurrentAuthors) {
    currentAuthors[QStringLiteral("甲")] = model::PackBase15({3, 9, 5, 7, 0, 0, 0});
    currentAuthors[QStringLiteral("乙")] = model::PackBase15({14, 0, 4, 4, 0, 0, 0});  // no first-equal issue
    currentAuthors[QStringLiteral("丁")] = model::PackBase15({2, 2, 14, 0, 0, 0, 0});
    const QString path =
        write(QStringLiteral("m.zsm"),
              {zsm(QStringLiteral("甲"), QString(14, u'3')), zsm(QStringLiteral("乙"), QString(14, u'3')),
               zsm(QStringLiteral("丁"), QString(14, u'3')), zsm(QStringLiteral("丙"), QString(14, u'3'))});
    state.SortFlag = false;
    stats::FixedBankerMatch3(path, out, MatchConditionTable::FromText(kTable2), issue, state, currentAuthors);
    const auto r = rows(QStringLiteral("3定3胆_统计_2025007/[3定3胆][统计]m.txt"));
    ASSERT_EQ(r.size(), 4u);
    const std::pair<const char*, const char*> want[] = {{"3-9", "5-7"}, {"", "4-4"}, {"2-2", ""}, {"", ""}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i][9], QString::fromUtf8(want[i].first)) << i;
        EXPECT_EQ(r[i][10], QString::fromUtf8(want[i].second)) << i;
        EXPECT_EQ(r[i][11], QString()) << i;
    }
}

TEST_F(FixedBankerTest, NothingWrittenWithoutMediaOrTable) {
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    const QString empty = tmp.path() + QStringLiteral("/empty.zsm");
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    const auto table = MatchConditionTable::FromText(kTable2);
    EXPECT_EQ(stats::FixedBankerMatch4(tmp.path() + QStringLiteral("/none.zsm"), out, table, issue, state),
              0);
    EXPECT_EQ(stats::FixedBankerMatch4(empty, out, table, issue, state), 0);
    EXPECT_EQ(stats::FixedBankerMatch4(path, out, MatchConditionTable(), issue, state), 0);
    EXPECT_EQ(stats::FixedBankerMatch3(path, out, MatchConditionTable(), issue, state, currentAuthors), 0);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(FixedBankerTest, FailedStepsAreCountedAndTheRestGoesOn) {
    const auto table = MatchConditionTable::FromText(kTable2);
    // A media file that exists but cannot be read.
    const QString unreadable = tmp.path() + QStringLiteral("/dir.zsm");
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_EQ(stats::FixedBankerMatch4(unreadable, out, table, issue, state), 1);
    EXPECT_EQ(stats::FixedBankerMatch3(unreadable, out, table, issue, state, currentAuthors), 1);
    EXPECT_FALSE(QFileInfo::exists(out));

    // The statistics folder cannot be made (a file stands in its place): the re-ordered
    // media file is still written and the 3定3胆 engine still runs.
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(text::writeTextAtomic(out + QStringLiteral("4定4胆_统计_2025007"), QStringLiteral("x")));
    const QString path = write(QStringLiteral("m.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    EXPECT_EQ(stats::FixedBankerMatch4(path, out, table, issue, state), 1);
    EXPECT_TRUE(exists(QStringLiteral("N定N胆_排序_2025007/m.zsm")));
    EXPECT_EQ(stats::FixedBankerMatch3(path, out, table, issue, state, currentAuthors), 0);
    EXPECT_EQ(authors(QStringLiteral("3定3胆_统计_2025007/[3定3胆][排序]m.txt")), QStringList({"甲"}));

    // A result file that cannot be written (a folder holds its name).
    const QString other = write(QStringLiteral("n.zsm"), {zsm(QStringLiteral("甲"), QString(14, u'3'))});
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("3定3胆_统计_2025007/[3定3胆][排序]n.txt/sub")));
    EXPECT_EQ(stats::FixedBankerMatch3(other, out, table, issue, state, currentAuthors), 1);
}

}  // namespace test_fixed_banker
