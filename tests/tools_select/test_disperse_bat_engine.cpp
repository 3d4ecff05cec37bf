// The engines of the batch media window without a window: the discretization pass and its
// ranking by key text, the range of the sort-and-select split, and what each writes for a
// file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/select/DisperseBatEngine.h"

namespace test_disperse_bat_engine {

using namespace selecttool;

namespace {

using testing_support::fileBytes;
using testing_support::putBytes;

// A media line: name TAB author TAB the 14 items joined by "-".
QByteArray line(const char* name, const QByteArray& items) { return QByteArray(name) + "\ta\t" + items; }

// 14 single results "3" with the first `d` matches changed to "1": d matches apart from the
// plain "3" media.
QByteArray apart(int d) {
    QList<QByteArray> parts;
    for (int i = 0; i < 14; ++i) parts << (i < d ? "1" : "3");
    return parts.join('-');
}

model::MaskItems masksOf(const QByteArray& items) {
    return formats::ParseMediaTextLine(QString::fromUtf8(line("x", items))).masks();
}

}  // namespace

TEST(DisperseKeepTest, NearMediaAreDroppedAndOnlyByKeptOnes) {
    struct Case {
        const char* what;
        std::vector<int> distances;  // each media as its distance from the plain "3" media
        int k;
        std::vector<bool> keep;
    };
    // Media built by apart(d) differ from each other in |d1 - d2| matches.
    const Case cases[] = {
        {"N-1 drops exact repeats only", {0, 0, 1, 1, 2}, 1, {true, false, true, false, true}},
        {"k-1 away is dropped, k away stays", {0, 2, 3}, 3, {true, false, true}},
        {"k away stays", {0, 3}, 3, {true, true}},
        {"k-1 away is dropped", {0, 2}, 3, {true, false}},
        {"a dropped media drops no other", {0, 1, 2}, 2, {true, false, true}},
        {"the first always stays", {5}, 13, {true}},
        {"N-13 keeps only media 13 or more apart", {0, 12, 13, 14}, 13, {true, false, true, false}},
    };
    for (const Case& c : cases) {
        std::vector<model::MaskItems> ranked;
        for (int d : c.distances) ranked.push_back(masksOf(apart(d)));
        EXPECT_EQ(DisperseKeep(ranked, c.k), c.keep) << c.what;
    }
}

TEST(DisperseKeepTest, MatchesTheMatchByMatchPassOnRandomMasks) {
    // The pass as written out plainly: compare match by match, stop at k differences.
    auto plain = [](const std::vector<model::MaskItems>& r, int k) {
        std::vector<bool> dropped(r.size(), false);
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            if (dropped[i]) continue;
            for (size_t j = i + 1; j < r.size(); ++j) {
                if (dropped[j]) continue;
                int d = 0;
                for (int t = 0; t < 14 && d < k; ++t) d += r[i][size_t(t)] != r[j][size_t(t)];
                if (d < k) dropped[j] = true;
            }
        }
        std::vector<bool> keep(r.size());
        for (size_t i = 0; i < r.size(); ++i) keep[i] = !dropped[i];
        return keep;
    };
    std::mt19937 gen(20261217);
    // Few byte values so that near pairs are common: masks alone, then bytes with the high
    // bit set as well.
    const uint8_t maskValues[] = {0, 1, 2, 4, 7, 3, 6};
    const uint8_t byteValues[] = {0, 1, 2, 4, 7, 0x80, 0xff};
    std::uniform_int_distribution<int> pickValue(0, 6), pickBase(0, 9), pickPos(0, 13), pickChanges(0, 6);
    for (int round = 0; round < 40; ++round) {
        const uint8_t* values = round % 2 ? byteValues : maskValues;
        std::vector<model::MaskItems> bases(10);
        for (auto& b : bases)
            for (auto& m : b) m = values[pickValue(gen)];
        std::vector<model::MaskItems> ranked;
        for (int n = 0; n < 150; ++n) {
            model::MaskItems m = bases[size_t(pickBase(gen))];
            for (int c = pickChanges(gen); c > 0; --c) m[size_t(pickPos(gen))] = values[pickValue(gen)];
            ranked.push_back(m);
        }
        for (int k = 1; k <= 14; ++k)
            ASSERT_EQ(DisperseKeep(ranked, k), plain(ranked, k)) << round << " k " << k;
    }
}

TEST(DisperseKeepTest, EveryUnequalMaskCountsOnce) {
    // Masks that differ in every bit pattern, at the first and at the last positions of
    // each packed word.
    model::MaskItems a{}, b{};
    for (int i = 0; i < 14; ++i) a[i] = b[i] = 1;
    b[0] = 7;   // differs
    b[7] = 3;   // differs
    b[8] = 5;   // differs
    b[13] = 2;  // differs
    EXPECT_EQ(DisperseKeep({a, b}, 4), (std::vector<bool>{true, true}));
    EXPECT_EQ(DisperseKeep({a, b}, 5), (std::vector<bool>{true, false}));
}

TEST(DisperseKeyTextTest, BetCountsAreRightAlignedAndRankAscending) {
    // 96 = 2^5 x 3 and 1296 = 2^4 x 3^4.
    const model::cQuarnelby m96 =
        formats::ParseMediaTextLine(QString::fromUtf8(line("a", "31-31-31-31-31-310-3-3-3-3-3-3-3-3")));
    const model::cQuarnelby m1296 =
        formats::ParseMediaTextLine(QString::fromUtf8(line("b", "31-31-31-31-310-310-310-310-3-3-3-3-3-3")));
    ASSERT_EQ(m96.Amount(), 96);
    ASSERT_EQ(m1296.Amount(), 1296);
    EXPECT_EQ(DisperseKeyText(m96, 1), QStringLiteral("     96"));
    EXPECT_EQ(DisperseKeyText(m1296, 1), QStringLiteral("   1296"));
    const QStringList keys{DisperseKeyText(m1296, 1), DisperseKeyText(m96, 1)};
    EXPECT_EQ(RankByText(keys, false), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(RankByText(keys, true), (std::vector<int32_t>{0, 1}));
    // The counts: one leading blank below 10.
    EXPECT_EQ(DisperseKeyText(m96, 2), QStringLiteral("14"));
    EXPECT_EQ(DisperseKeyText(m96, 3), QStringLiteral(" 6"));
    EXPECT_EQ(DisperseKeyText(m96, 4), QStringLiteral(" 1"));
}

TEST(DisperseKeyTextTest, EqualTextsKeepFileOrderBothWays) {
    const QStringList keys{" 5", " 3", " 5", " 3", " 5"};
    EXPECT_EQ(RankByText(keys, false), (std::vector<int32_t>{1, 3, 0, 2, 4}));
    EXPECT_EQ(RankByText(keys, true), (std::vector<int32_t>{0, 2, 4, 1, 3}));
}

TEST(RunPositionNameTest, PositionsArePaddedToTheDigitsOfTheFileCount) {
    EXPECT_EQ(RunPositionName(QStringLiteral("离散"), 1, 12, ".txt"), QStringLiteral("离散01.txt"));
    EXPECT_EQ(RunPositionName(QStringLiteral("离散"), 12, 12, ".txt"), QStringLiteral("离散12.txt"));
    EXPECT_EQ(RunPositionName(QStringLiteral("离散"), 9, 9, ".zsm"), QStringLiteral("离散9.zsm"));
    EXPECT_EQ(RunPositionName(QString(), 3, 100, ".txt"), QStringLiteral("003.txt"));
}

class DisperseFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out() const { return dir.path() + "/out/"; }
};

TEST_F(DisperseFileTest, WritesTheKeptLinesInRankedOrder) {
    // Bet counts 2, 1, 1 (ended by LF alone), 2 (a repeat of the first), 4; unreadable lines
    // skipped; the last line has no line break.
    const QByteArray in = line("a", "31-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n" + "junk\r\n" + "\r\n" +
                          line("b", apart(0)) + "\r\n" + line("lf", apart(7)) + "\n" +
                          line("c", "31-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n" +
                          line("d", "31-31-3-3-3-3-3-3-3-3-3-3-3-3");
    putBytes(dir.path() + "/m.txt", in);
    QDir().mkpath(out());
    DisperseJob job;
    job.k = 1;
    job.outputFolder = out();
    job.fileCount = 12;
    // Key off: file order, the repeat dropped.
    auto r = DisperseMediaFile(dir.path() + "/m.txt", job, 3);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(fileBytes(out() + "离散03.txt"),
              line("a", "31-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n" + line("b", apart(0)) + "\r\n" +
                  line("lf", apart(7)) + "\r\n" + line("d", "31-31-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n");
    // 注数 descending: 4, 2, 2 (c dropped as a repeat of a), 1, 1; an older file is replaced.
    job.sortKey = 1;
    job.descending = true;
    r = DisperseMediaFile(dir.path() + "/m.txt", job, 3);
    EXPECT_EQ(r.written, 4);
    EXPECT_EQ(fileBytes(out() + "离散03.txt"), line("d", "31-31-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n" +
                                                   line("a", "31-3-3-3-3-3-3-3-3-3-3-3-3-3") + "\r\n" +
                                                   line("b", apart(0)) + "\r\n" + line("lf", apart(7)) +
                                                   "\r\n");
}

TEST_F(DisperseFileTest, NothingIsWrittenWithoutAReadableMedia) {
    putBytes(dir.path() + "/junk.txt", "junk\r\nmore junk\r\n");
    putBytes(dir.path() + "/one.txt", line("a", apart(0)));
    DisperseJob job;
    job.outputFolder = out();
    QDir().mkpath(out());
    EXPECT_FALSE(DisperseMediaFile(dir.path() + "/junk.txt", job, 1).failed);
    EXPECT_FALSE(DisperseMediaFile(dir.path() + "/gone.txt", job, 2).failed);
    EXPECT_FALSE(DisperseMediaFile(dir.path() + "/one.txt", job, 3).failed);
    EXPECT_EQ(QDir(out()).entryList(QDir::Files), QStringList{QStringLiteral("离散3.txt")});
    EXPECT_EQ(fileBytes(out() + "离散3.txt"), line("a", apart(0)) + "\r\n");
}

TEST_F(DisperseFileTest, AFailedWriteIsReportedAndLeavesNoFile) {
    putBytes(dir.path() + "/m.txt", line("a", apart(0)) + "\r\n");
    DisperseJob job;
    job.outputFolder = out();
    QDir().mkpath(out());
    testing_support::WriteFaultScope fault(text::WriteStage::HalfData);
    const auto r = DisperseMediaFile(dir.path() + "/m.txt", job, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(out() + "离散1.txt"));
}

TEST(SelectRangeTest, TheRangeOfRankedPlaces) {
    struct Case {
        const char* from;
        const char* size;
        int32_t m;
        int32_t u, v;  // v < u: nothing
    };
    const Case cases[] = {
        {"1", "50%", 9, 1, 4},    // 4.5 rounds to 4
        {"1", "3", 9, 1, 3},      // a count
        {"1", "0.5", 9, 1, 4},    // below 1 without "%": a share
        {"1", "1.5", 9, 1, 2},    // halves to even
        {"1", "2.5", 9, 1, 2},    // halves to even
        {"1", "1%", 20, 1, 20},   // a share rounding to 0: all
        {"0", "3", 10, 1, 10},    // from 0: all
        {"8", "5", 10, 8, 10},    // cut at the last
        {"11", "5", 10, 11, 10},  // behind the last: nothing
        {"1", "100%", 7, 1, 1},   // 1.0 is no share below 1: one media, not all
        {"1", "150%", 7, 1, 2},   // 1.5 media round to two
        {"1", "250%", 7, 1, 2},   // 2.5 to the even two
        {"2", "100％", 7, 2, 2},  // the full-width sign
        {" 3 ", " 2 ", 7, 3, 4},  // blanks trimmed
        {"1", "10%", 25, 1, 3},   // a Single share: 0.1f x 25 is just above 2.5
        {"1", "2,000", 9, 1, 2},  // the size is the number at the start of its text
        {"1", "5%0", 100, 1, 5},  // ... as typed: the "%" ends the number (5%, not 50%)
        {"1", "%50", 9, 1, 9},    // a text that starts with "%" is a share of 0: all
    };
    for (const Case& c : cases) {
        SelectRange r;
        ASSERT_TRUE(ParseSelectRange(QString::fromUtf8(c.from), QString::fromUtf8(c.size), r)) << c.size;
        int32_t u = -1, v = -1;
        const bool any = ResolveSelectRange(r, c.m, u, v);
        EXPECT_EQ(any, c.v >= c.u) << c.from << " " << c.size;
        EXPECT_EQ(u, c.u) << c.from << " " << c.size;
        EXPECT_EQ(v, c.v) << c.from << " " << c.size;
    }
    // The range box unticked: both 0, all.
    int32_t u = -1, v = -1;
    EXPECT_TRUE(ResolveSelectRange(SelectRange{}, 5, u, v));
    EXPECT_EQ(u, 1);
    EXPECT_EQ(v, 5);
}

TEST(SelectRangeTest, TextsThatAreNotNumbersAreRefused) {
    SelectRange r;
    for (const auto& [from, size] : std::vector<std::pair<const char*, const char*>>{
             {"", "50%"}, {"1", ""}, {"1", "%"}, {"x", "3"}, {"1", "5a"}})
        EXPECT_FALSE(ParseSelectRange(QString::fromUtf8(from), QString::fromUtf8(size), r)) << from << size;
    // Numeric texts beyond a Long or a Single raise the overflow.
    EXPECT_THROW(ParseSelectRange("1", "1e39", r), vb::Error);
    EXPECT_THROW(ParseSelectRange("3000000000", "5", r), vb::Error);
}

class SortSelectFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString out() const { return dir.path() + "/out/"; }
    void SetUp() override {
        QDir().mkpath(out());
        MakeSelectFolders(out());
    }
};

TEST(SortSelectValueTest, KeyTenRanksByWinsThenDrawsThenLosses) {
    // (t3, t1, t0) = (5, 4, 5) against (5, 5, 0): the first ranks first ascending.
    model::MaskItems a{}, b{};
    for (int i = 0; i < 5; ++i) a[i] = b[i] = 1;
    for (int i = 5; i < 9; ++i) a[i] = 2;
    for (int i = 9; i < 14; ++i) a[i] = 4;
    for (int i = 5; i < 10; ++i) b[i] = 2;  // the last four matches stay empty
    model::cQuarnelby ma, mb;
    ma.setMasks(a);
    mb.setMasks(b);
    ASSERT_EQ(mb.t1(), 5);
    ASSERT_EQ(mb.t0(), 0);
    EXPECT_LT(SortSelectValue(ma, 10), SortSelectValue(mb, 10));
    EXPECT_EQ(SortSelectValue(ma, 10), 5 * 225 + 4 * 15 + 5);
}

TEST_F(SortSelectFileTest, KeyTenOrdersAFile) {
    const QByteArray c = line("c", "3-3-3-3-3-1-1-1-1-0-0-0-0-0");  // 5, 4, 5
    const QByteArray d = line("d", "3-3-3-3-3-1-1-1-1-1-0-0-0-0");  // 5, 5, 4
    const QByteArray e = line("e", "3-3-3-3-3-1-1-1-1-1-1-1-1-1");  // 5, 9, 0
    putBytes(dir.path() + "/n.txt", e + "\r\n" + d + "\r\n" + c + "\r\n");
    SortSelectJob job;
    job.sortKey = 10;
    job.outputFolder = out();
    job.range.first = 1;
    job.range.size = 1;
    const auto r = SortSelectMediaFile(dir.path() + "/n.txt", job, 2);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(fileBytes(out() + "提取前/2.txt"), c + "\r\n");
    EXPECT_EQ(fileBytes(out() + "提取后/2.txt"), d + "\r\n" + e + "\r\n");
    // Descending: the largest first.
    job.descending = true;
    SortSelectMediaFile(dir.path() + "/n.txt", job, 2);
    EXPECT_EQ(fileBytes(out() + "提取前/2.txt"), e + "\r\n");
    // The range box unticked: everything inside, the rest file written empty.
    job.range = {};
    SortSelectMediaFile(dir.path() + "/n.txt", job, 2);
    EXPECT_EQ(fileBytes(out() + "提取前/2.txt"), e + "\r\n" + d + "\r\n" + c + "\r\n");
    EXPECT_EQ(fileBytes(out() + "提取后/2.txt"), QByteArray());
}

TEST_F(SortSelectFileTest, SplitsByTheRangeAndSkipsUnreadableLines) {
    QByteArray in;
    for (int i = 0; i < 9; ++i) {
        in += line(QByteArray::number(i).constData(), apart(i)) + "\r\n";
        if (i == 4) in += "junk\r\n";
    }
    putBytes(dir.path() + "/m.txt", in);
    SortSelectJob job;
    job.outputFolder = out();
    job.fileCount = 12;
    ASSERT_TRUE(ParseSelectRange("1", "50%", job.range));
    // Key 0 with 降序: file order all the same.
    job.descending = true;
    SortSelectMediaFile(dir.path() + "/m.txt", job, 3);
    QByteArray inside, outside;
    for (int i = 0; i < 9; ++i)
        (i < 4 ? inside : outside) += line(QByteArray::number(i).constData(), apart(i)) + "\r\n";
    EXPECT_EQ(fileBytes(out() + "提取前/03.txt"), inside);
    EXPECT_EQ(fileBytes(out() + "提取后/03.txt"), outside);
    // From behind the last: nothing written.
    ASSERT_TRUE(ParseSelectRange("11", "5", job.range));
    SortSelectMediaFile(dir.path() + "/m.txt", job, 4);
    EXPECT_FALSE(QFile::exists(out() + "提取前/04.txt"));
    EXPECT_FALSE(QFile::exists(out() + "提取后/04.txt"));
}

TEST_F(SortSelectFileTest, AFailedWriteIsReported) {
    putBytes(dir.path() + "/m.txt", line("a", apart(0)) + "\r\n");
    SortSelectJob job;
    job.outputFolder = out();
    testing_support::WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("提取后"));
    const auto r = SortSelectMediaFile(dir.path() + "/m.txt", job, 1);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(QFile::exists(out() + "提取后/1.txt"));
}

}  // namespace test_disperse_bat_engine
