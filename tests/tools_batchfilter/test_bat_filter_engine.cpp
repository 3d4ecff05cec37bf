// The batch media filter's engine on small files: reading the lines, the sort keys, the
// slice, the two kinds of output and their names, the failures of one file, and the
// template extraction with its table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/batchfilter/BatFilterEngine.h"

namespace test_bat_filter_engine {

using testing_support::fileBytes;
using testing_support::putBytes;

using namespace batchfilter;

namespace {

// A media line: name TAB author TAB 14 groups.
QByteArray line(const char* name, const char* items, const char* author = "a") {
    // QByteArray(name) stands first so that the plus signs join byte strings; a bare const char*
    // plus '\t' would move the pointer instead. The result has no line end: callers append "\r\n"
    // themselves, which lets a test leave its last line unterminated.
    return QByteArray(name) + '\t' + author + '\t' + items;
}

// Bet counts 1, 2, 4, 8 by the number of doubled matches.
const char* const kOne = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
// A group lists the picks for one match, so "31" is two picks and the bets are the product over
// the 14 groups: 2 x 1 x ... x 1 = 2.
const char* const kTwo = "31-1-0-3-1-0-3-1-0-3-1-0-3-1";
const char* const kFour = "31-10-0-3-1-0-3-1-0-3-1-0-3-1";
// Three groups with two picks each give 2 x 2 x 2 = 8 bets.
const char* const kEight = "31-10-30-3-1-0-3-1-0-3-1-0-3-1";

// The pattern matches any name and the other conditions keep their defaults, so a readable line
// passes. A line that cannot be read as a media still yields nothing, as junk.txt shows below.
filter::cFilter passAll() {
    filter::cFilter f;
    f.MediaPtrn = QStringLiteral(".*");
    return f;
}

// Sorted by name so that the result can be compared with a fixed list. Folders are listed along
// with files, which lets a test also see that no per-media folder was made; a folder that does not
// exist gives an empty list.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(BatFilterEngine, LinesAsTheFilterReadsThem) {
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},              // an unterminated last line is read
        {"a\nb\nc", {"a", "b", "c"}},        // LF-only lines read alike
        {"a\r\nb\nc\r\n", {"a", "b", "c"}},  // and mixed ones
        {"a\r\n\r\n\r\nb\r\n", {"a", "b"}},  // empty lines skipped
        {"", {}},
    };
    // The case's text is streamed into the message because all cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(BatMediaLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(BatFilterEngine, WholeAndPerMediaNames) {
    QTemporaryDir dir;
    const QString in = dir.path() + "/in/", out = dir.path() + "/out/";
    const QByteArray body =
        line("m1", kOne) + "\r\n" + line("m2", kTwo) + "\r\n" + line("m3", kFour) + "\r\n";
    putBytes(in + "a.b.txt", body);
    putBytes(in + "list", body);
    QDir().mkpath(out);

    // Both modes are asked for together. The count returned is that of the media, 3, and not that
    // of the four files that result.
    BatFileOutcome r = FilterMediaFile(in + "a.b.txt", passAll(), {}, out, kBatWhole | kBatOneByOne);
    EXPECT_FALSE(r.failed) << r.error.toStdString();
    EXPECT_EQ(r.written, 3);
    // The name is split at its first dot: "a.b.txt" gives "a" and ".b.txt", and the count goes
    // between them. The part before the dot also names the folder of the per-media files.
    EXPECT_EQ(fileBytes(out + "过滤_a(3).b.txt"), body);
    EXPECT_EQ(filesIn(out + "a"), QStringList({"a(3)_1.b.txt", "a(3)_2.b.txt", "a(3)_3.b.txt"}));
    // Each per-media file holds its one line with CR LF after it, so the second file is exactly
    // the second line of the body.
    EXPECT_EQ(fileBytes(out + "a/a(3)_2.b.txt"), line("m2", kTwo) + "\r\n");

    r = FilterMediaFile(in + "list", passAll(), {}, out, kBatWhole | kBatOneByOne);
    EXPECT_FALSE(r.failed);
    // Without a dot there is no suffix to keep, and the count or the number ends the name.
    EXPECT_TRUE(QFile::exists(out + "过滤_list(3)"));
    EXPECT_EQ(filesIn(out + "list"), QStringList({"list(3)_1", "list(3)_2", "list(3)_3"}));

    // Without an output folder the outputs lie beside the input; one mode alone writes one kind.
    r = FilterMediaFile(in + "a.b.txt", passAll(), {}, QString(), kBatWhole);
    EXPECT_TRUE(QFile::exists(in + "过滤_a(3).b.txt"));
    EXPECT_FALSE(QFileInfo::exists(in + "a"));
}

TEST(BatFilterEngine, NumbersArePaddedToTheDigitsOfTheCount) {
    QTemporaryDir dir;
    QByteArray body;
    // The media are named 1 to 12 so that a file's number can be checked against the line in it.
    for (int i = 1; i <= 12; ++i) body += line(QByteArray::number(i).constData(), kOne) + "\r\n";
    putBytes(dir.path() + "/toto-2009069.txt", body);
    const QString out = dir.path() + "/o/";
    QDir().mkpath(out);
    ASSERT_EQ(FilterMediaFile(dir.path() + "/toto-2009069.txt", passAll(), {}, out, kBatOneByOne).written,
              12);
    const QStringList names = filesIn(out + "toto-2009069");
    // front() and back() need a list that is not empty, so a wrong size has to stop the test here.
    ASSERT_EQ(names.size(), 12);
    // 12 has two digits, so the numbers run from 01 to 12. Unpadded, the listing by name would put
    // 10, 11 and 12 before 2.
    EXPECT_EQ(names.front(), "toto-2009069(12)_01.txt");
    EXPECT_EQ(names.back(), "toto-2009069(12)_12.txt");
    EXPECT_EQ(fileBytes(out + "toto-2009069/toto-2009069(12)_09.txt"), line("9", kOne) + "\r\n");
}

TEST(BatFilterEngine, UnreadableLinesAndFailuresOfTheConditionAreNeverWritten) {
    QTemporaryDir dir;
    const QString f = dir.path() + "/m.txt";
    // Of the four lines, the second has no TAB fields to read, the third is readable but its name
    // "x" fails the pattern "^m", and the last has no line end.
    putBytes(f, line("m1", kOne) + "\r\nno media here\r\n" + line("x", kTwo) + "\r\n" + line("m3", kFour));
    filter::cFilter cond;
    cond.MediaPtrn = QStringLiteral("^m");
    const BatSelected s = SelectMediaFile(f, cond, {});
    // The selection returns the lines as they stood in the file, with author and name but without
    // the line end.
    EXPECT_EQ(s.lines,
              QStringList({QString::fromLatin1(line("m1", kOne)), QString::fromLatin1(line("m3", kFour))}));
    // A missing file, an empty file, a file without a media: nothing and no failure.
    putBytes(dir.path() + "/empty.txt", "");
    putBytes(dir.path() + "/junk.txt", "junk\r\n");
    for (const char* name : {"/missing.txt", "/empty.txt", "/junk.txt"}) {
        const BatFileOutcome r = FilterMediaFile(dir.path() + name, passAll(), {}, QString(), kBatWhole);
        EXPECT_FALSE(r.failed) << name;
        EXPECT_EQ(r.written, 0) << name;
    }
    // A run that wrote even an empty output would add a name here, since no output folder was
    // given and outputs go beside the input.
    EXPECT_EQ(filesIn(dir.path()), QStringList({"empty.txt", "junk.txt", "m.txt"}));
}

TEST(BatFilterEngine, TheSlice) {
    QTemporaryDir dir;
    const QString f = dir.path() + "/s.txt";
    // The names are the line numbers, so the expected lists below read directly as places in the
    // file.
    putBytes(f, line("1", kOne) + "\r\n" + line("2", kOne) + "\r\n" + line("3", kOne) + "\r\n" +
                    line("4", kOne) + "\r\n");
    struct Case {
        int first, size;
        QStringList names;
    };
    // The first place counts from 1 and the size is a number of media. First 3 with size 5 would
    // reach place 7 but stops at the fourth line, giving 3 and 4; first 10 lies past the end and
    // gives nothing.
    const Case cases[] = {
        {3, 5, {"3", "4"}},           {10, 5, {}},
        {2, 2, {"2", "3"}},           {0, 5, {"1", "2", "3", "4"}},  // a zero leaves the slice out
        {1, 0, {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        BatSelection sel;
        sel.first = c.first;
        sel.size = c.size;
        QStringList names;
        for (const QString& l : SelectMediaFile(f, passAll(), sel).lines) names << l.section('\t', 0, 0);
        EXPECT_EQ(names, c.names) << c.first << "," << c.size;
    }
    BatSelection sel;
    sel.first = 3;
    sel.size = 5;
    const QString out = dir.path() + "/o/";
    QDir().mkpath(out);
    // The count in the names is taken after the slice, 2 rather than 4, and the per-media numbers
    // start again at 1 although the slice starts at place 3.
    EXPECT_EQ(FilterMediaFile(f, passAll(), sel, out, kBatWhole | kBatOneByOne).written, 2);
    EXPECT_TRUE(QFile::exists(out + "过滤_s(2).txt"));
    EXPECT_EQ(filesIn(out + "s"), QStringList({"s(2)_1.txt", "s(2)_2.txt"}));
    sel.first = 10;
    // A fresh folder, because the previous run left files in the first one. An empty slice must
    // create neither the whole file nor the per-media folder.
    const QString out2 = dir.path() + "/o2/";
    QDir().mkpath(out2);
    EXPECT_EQ(FilterMediaFile(f, passAll(), sel, out2, kBatWhole | kBatOneByOne).written, 0);
    EXPECT_TRUE(filesIn(out2).isEmpty());
}

TEST(BatFilterEngine, SortKeys) {
    QTemporaryDir dir;
    const QString f = dir.path() + "/k.txt";
    putBytes(f, line("four", kFour) + "\r\n" + line("one", kOne) + "\r\n" + line("eight", kEight) + "\r\n" +
                    line("two", kTwo) + "\r\n");
    // Runs one selection over the same file and reduces each line to its first TAB field, so that
    // a sort order can be compared as a list of names.
    auto order = [&](int key, bool desc) {
        BatSelection sel;
        sel.sortKey = key;
        sel.descending = desc;
        QStringList names;
        for (const QString& l : SelectMediaFile(f, passAll(), sel).lines) names << l.section('\t', 0, 0);
        return names;
    };
    EXPECT_EQ(order(1, true), QStringList({"eight", "four", "two", "one"}));   // 注数 降序
    EXPECT_EQ(order(1, false), QStringList({"one", "two", "four", "eight"}));  // 注数 升序
    // Key 0 keeps the file order whatever the direction.
    EXPECT_EQ(order(0, true), QStringList({"four", "one", "eight", "two"}));

    // 胜局、平局、负局: the first count first, then the second, then the third.
    model::cQuarnelby q527, q530;
    // Five "3", two "1" and seven "0", hence the name 527.
    q527.setComboStd(QStringLiteral("3-3-3-3-3-1-1-0-0-0-0-0-0-0"));
    // The text has 13 hyphens and so 14 groups; the last six are empty and count for no result,
    // which leaves 5-3-0.
    q530.setComboStd(QStringLiteral("3-3-3-3-3-1-1-1------"));
    // The values expected for key 12 further down fit the weights 225, 15 and 1. That makes 5 x
    // 225 + 2 x 15 + 7 = 1162 here against 5 x 225 + 3 x 15 = 1170. A weight step of 15 leaves
    // room for counts up to 14, so a later count cannot outweigh an earlier one.
    EXPECT_LT(BatSortValue(q527, 12), BatSortValue(q530, 12));
    const QString g = dir.path() + "/g.txt";
    // The file holds the media in the reverse of the expected order, so a sort that did nothing
    // would fail.
    putBytes(g, line("608", "3-3-3-3-3-3-0-0-0-0-0-0-0-0") + "\r\n" +
                    line("536", "3-3-3-3-3-1-1-1-0-0-0-0-0-0") + "\r\n" +
                    line("527", "3-3-3-3-3-1-1-0-0-0-0-0-0-0") + "\r\n");
    BatSelection sel;
    sel.sortKey = 12;
    QStringList names;
    for (const QString& l : SelectMediaFile(g, passAll(), sel).lines) names << l.section('\t', 0, 0);
    EXPECT_EQ(names, QStringList({"527", "536", "608"}));
}

// One current issue whose odds and votes disagree: by odds "3" 0.5, "1" 0.3, "0" 0.2, by
// votes "3" 0.2, "1" 0.3, "0" 0.5; its odds order names "0" first, "3" second, "1" last.
class BatSortKeyTable : public ::testing::Test {
protected:
    // The order matters: the issue list has to exist and an index be chosen before the current
    // record is fetched, and the tables are sized for 14 matches before they are filled.
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::setCurrentIssueIndex(0);
        model::IssueRecord& r = *model::CurrentRecord();
        r.Probs.dim(14);
        r.Votes.dim(14);
        r.OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            // Rows 0, 1 and 2 stand for the results "3", "1" and "0"; the column is the match.
            r.Probs(0, m) = 0.5f;
            r.Probs(1, m) = 0.3f;
            r.Probs(2, m) = 0.2f;
            r.Votes(0, m) = 0.2f;
            r.Votes(1, m) = 0.3f;
            r.Votes(2, m) = 0.5f;
            // Here the row is the rank and the value is a result's row number, so 2 in row 0 makes
            // "0" the first choice. This contradicts the probabilities above on purpose: a key
            // that ranked them itself would name "3" first and fail.
            r.OddsChoices(0, m) = 2;
            r.OddsChoices(1, m) = 0;
            r.OddsChoices(2, m) = 1;
        }
        // ExpectBasis is a global shared with the other tests, so its value is kept and put back
        // in TearDown.
        saved_ = model::ExpectBasis;
        model::ExpectBasis = 2;
    }
    // Runs after a failed test too, so the one-issue table and the changed ExpectBasis do not
    // reach later tests.
    void TearDown() override {
        model::ResetIssueTable();
        model::ExpectBasis = saved_;
    }
    int32_t saved_ = 0;
};

TEST_F(BatSortKeyTable, EachKeyTakesItsMeasure) {
    model::cQuarnelby all3, all1, all0;
    all3.setComboStd(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    all1.setComboStd(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    all0.setComboStd(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"));
    struct Case {
        int key;
        float v3, v1, v0;  // the values of the all-3, all-1 and all-0 media
    };
    // Traced for the all-3 media: keys 2 to 4 count the "3", "1" and "0" picks, 14, 0 and 0. Keys
    // 5 to 7 count first, second and third choices, and "3" is second. Key 8 is 300 x 0.5 = 150 by
    // odds, key 9 is 300 x 0.2 = 60 by votes. Keys 10 and 11 add over the matches, 14 x 0.5 = 7
    // and 14 x 0.2 = 2.8. Key 12 is 14 x 225 = 3150, and key 13 weighs the results the other way
    // round.
    const Case cases[] = {
        {1, 1, 1, 1},        {2, 14, 0, 0},       {3, 0, 14, 0},       {4, 0, 0, 14},    {5, 0, 0, 14},
        {6, 14, 0, 0},       {7, 0, 14, 0},       {8, 150, 90, 60},    {9, 60, 90, 150}, {10, 7, 4.2f, 2.8f},
        {11, 2.8f, 4.2f, 7}, {12, 3150, 210, 14}, {13, 210, 14, 3150},
    };
    ASSERT_EQ(BatSortKeyNames().size(), kBatSortKeys);
    for (const Case& c : cases) {
        EXPECT_NEAR(BatSortValue(all3, c.key), c.v3, 1e-3) << c.key;
        EXPECT_NEAR(BatSortValue(all1, c.key), c.v1, 1e-3) << c.key;
        EXPECT_NEAR(BatSortValue(all0, c.key), c.v0, 1e-3) << c.key;
        // Checked after each key, so the message names the one that left the global changed.
        EXPECT_EQ(model::ExpectBasis, 2) << c.key;
    }
}

TEST(BatFilterEngine, WinDrawLossKeyOnMediaWithUnpickedMatches) {
    // A wildcard group leaves its match without a pick, so 5-3-0 is a readable media.
    QTemporaryDir dir;
    const QString g = dir.path() + "/w.txt";
    // The counts of the first media add up to 8 and not 14. It still ranks above 5-2-7, because
    // three "1" beat two before the "0" are looked at. It comes first in the file, so the
    // ascending order has to swap the two.
    putBytes(g, line("530", "3-3-3-3-3-1-1-1-*-*-*-*-*-*") + "\r\n" +
                    line("527", "3-3-3-3-3-1-1-0-0-0-0-0-0-0") + "\r\n");
    BatSelection sel;
    sel.sortKey = 12;
    QStringList names;
    for (const QString& l : SelectMediaFile(g, passAll(), sel).lines) names << l.section('\t', 0, 0);
    EXPECT_EQ(names, QStringList({"527", "530"}));
    sel.descending = true;
    names.clear();
    for (const QString& l : SelectMediaFile(g, passAll(), sel).lines) names << l.section('\t', 0, 0);
    EXPECT_EQ(names, QStringList({"530", "527"}));
}

TEST(BatFilterEngine, TheOddsAndVoteKeysPutExpectBasisBack) {
    // A value other than the 0 left at the end and the 2 of the fixture, so that a reset to a
    // fixed number would show.
    model::ExpectBasis = 5;
    QTemporaryDir dir;
    const QString f = dir.path() + "/e.txt";
    putBytes(f, line("a", kOne) + "\r\n" + line("b", kEight) + "\r\n" + line("c", kTwo) + "\r\n");
    // These four keys are the ones measured by odds or votes.
    for (int key = 8; key <= 11; ++key) {
        BatSelection sel;
        sel.sortKey = key;
        // Starts at a value ExpectBasis does not hold here, so a callback that is not called fails
        // the check as well.
        int seen = -1;
        SelectMediaFile(f, passAll(), sel, [&] { seen = model::ExpectBasis; });
        EXPECT_EQ(seen, 5) << key;  // what a message handler sees between lines
        EXPECT_EQ(model::ExpectBasis, 5) << key;
    }
    model::ExpectBasis = 0;
}

TEST(BatFilterEngine, AFailureEndsTheFileAndIsReported) {
    QTemporaryDir dir;
    const QString in = dir.path() + "/in/", out = dir.path() + "/out/";
    const QByteArray body = line("m1", kOne) + "\r\n" + line("m2", kTwo) + "\r\n";
    putBytes(in + "x.txt", body);
    putBytes(in + "y.txt", body);
    // The per-media folder of x cannot be made: a file holds its name.
    putBytes(out + "x", "in the way");
    const BatFileOutcome r = FilterMediaFile(in + "x.txt", passAll(), {}, out, kBatWhole | kBatOneByOne);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.isEmpty());
    // The failure on the folder also leaves no whole file, although that mode was asked for.
    EXPECT_FALSE(QFile::exists(out + "过滤_x(2).txt"));

    // The run goes on with the next file and its final status counts the failure.
    int calls = 0;
    // The callback returns true each time, so nothing but the end of the list stops the run, and
    // y.txt is reached after x.txt has failed. The file count includes the failed one.
    const BatRunSummary s = FilterMediaFiles({in + "x.txt", in + "y.txt"}, passAll(), {}, out,
                                             kBatWhole | kBatOneByOne, [&](int32_t) { return ++calls > 0; });
    EXPECT_EQ(s.files, 2);
    EXPECT_EQ(s.failed, QStringList({in + "x.txt"}));
    EXPECT_TRUE(QFile::exists(out + "过滤_y(2).txt"));
    // The first failure is named with its reason.
    EXPECT_EQ(BatRunStatus(s), QStringLiteral("批量媒体过滤完毕，1 个文件处理失败。无法创建文件夹：") + out +
                                   QStringLiteral("x（文件已存在）"));
    EXPECT_EQ(BatRunStatus(BatRunSummary{2, {}}), QStringLiteral("批量媒体过滤完毕"));
}

TEST(BatFilterEngine, TheRunLeavesTheLoopWhenAsked) {
    QTemporaryDir dir;
    QStringList paths;
    for (const char* n : {"/1.txt", "/2.txt", "/3.txt"}) {
        putBytes(dir.path() + n, line("m", kOne) + "\r\n");
        paths << dir.path() + n;
    }
    const BatRunSummary s =
        FilterMediaFiles(paths, passAll(), {}, QString(), kBatWhole, [](int32_t done) { return done < 1; });
    EXPECT_EQ(s.files, 1);
    EXPECT_TRUE(QFile::exists(dir.path() + "/过滤_1(1).txt"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/过滤_2(1).txt"));
}

TEST(BatFilterEngine, OutputFolderFromTheBox) {
    QTemporaryDir dir;
    // A blank box gives an empty folder, which the filter functions take as beside the input.
    EXPECT_EQ(BatOutputFolder("  "), QString());
    const QString deep = dir.path() + "/x/y";
    // The missing folders are made on the way, and a slash is added because output names are
    // appended to the result directly.
    EXPECT_EQ(BatOutputFolder(" " + deep + " "), deep + "/");
    EXPECT_TRUE(QFileInfo(deep).isDir());
    putBytes(dir.path() + "/file", "x");
    EXPECT_EQ(BatOutputFolder(dir.path() + "/file/sub"), QString());  // cannot be made
    // Only blanks are cut: a full-width space or a TAB at the end belongs to the folder name.
    const QString wide = dir.path() + QStringLiteral("/w\u3000");
    EXPECT_EQ(BatOutputFolder("  " + wide + " "), wide + "/");
    EXPECT_TRUE(QFileInfo(wide).isDir());
    EXPECT_EQ(BatOutputFolder(dir.path() + "/t\t"), dir.path() + "/t\t/");
}

TEST(MediaTemplates, TheTableCountsInFirstSeenOrder) {
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.txt", b = dir.path() + "/b.txt";
    // Two media that differ only in name and author share one template.
    putBytes(a, line("n1", kOne, "x") + "\r\n" + line("n2", kOne, "y") + "\r\n" + line("n3", kTwo) + "\r\n");
    // kTwo occurs once in each file, so its count of 2 shows that the table adds up across files.
    putBytes(b, line("n4", kFour) + "\r\n" + line("n5", kTwo) + "\r\n");
    MediaTemplateTable t;
    t.add(ExtractMediaTemplates(a, passAll(), {}));
    t.add(ExtractMediaTemplates(b, passAll(), {}));
    // A missing file extracts to an empty list and leaves the table as it was.
    t.add(ExtractMediaTemplates(dir.path() + "/missing.txt", passAll(), {}));
    EXPECT_EQ(t.size(), 3);
    EXPECT_EQ(t.count(kOne), 2);
    EXPECT_EQ(t.count(kTwo), 2);
    // Each line is the name, the count and the template. The name takes just the leading number of
    // its argument, 32 from "32-256". Equal counts do not reorder the lines, since the order is
    // that of first appearance.
    EXPECT_EQ(
        t.text(MediaTemplateName("32-256")),
        QString("媒体模板32\t2\t%1\r\n媒体模板32\t2\t%2\r\n媒体模板32\t1\t%3\r\n").arg(kOne, kTwo, kFour));
    // Raises kOne from 2 to 10. The largest count now has two digits, so the others are padded to
    // that width and kTwo shows 02.
    for (int i = 0; i < 8; ++i) t.add(kOne);
    EXPECT_EQ(t.largest(), 10);
    const QStringList lines = t.text(MediaTemplateName("")).split("\r\n");
    EXPECT_EQ(lines[0], QString("媒体模板\t10\t%1").arg(kOne));
    EXPECT_EQ(lines[1], QString("媒体模板\t02\t%1").arg(kTwo));
    EXPECT_EQ(MediaTemplateName("128,2048"), "媒体模板128");
}

TEST(MediaTemplates, ExtractionFollowsTheSelection) {
    QTemporaryDir dir;
    const QString f = dir.path() + "/s.txt";
    putBytes(f, line("1", kEight) + "\r\n" + line("2", kOne) + "\r\n" + line("3", kFour) + "\r\n");
    BatSelection sel;
    sel.sortKey = 1;
    sel.first = 1;
    sel.size = 2;
    // The sort comes before the slice: by bets the order is 1, 4, 8, and the first two are kOne
    // and kFour. Slicing the file order first would have kept kEight and kOne.
    EXPECT_EQ(ExtractMediaTemplates(f, passAll(), sel), QStringList({kOne, kFour}));
    // Nothing is written by the extraction.
    EXPECT_EQ(filesIn(dir.path()), QStringList({"s.txt"}));
}

}  // namespace test_bat_filter_engine
