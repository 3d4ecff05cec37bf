/*
 * Checks how the generator's settings travel between a HarnelGenValues record and its
 * tab-separated text lines, in both directions and through files. Reading lays the lines over a
 * record the caller supplies, and the line 高级期次 also rewrites a separate issue file; writing takes
 * that line from the issue file, not from the record. Around this core stand opening the side
 * file, import and export with their panel messages, the exchange with other windows' files, and
 * helpers for names and folders. Each test has its own temporary folder, and the shared write
 * fault hook is cleared after each one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <utility>

#include "platform/text/TextFile.h"
#include "platform/text/WriteFaults.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "tools/batchgen/HarnelConditions.h"
#include "workset/save/NameTemplate.h"

namespace test_harnel_conditions {

using batchgen::HarnelGenValues;
using namespace batchfilter;

const QString CRLF = QStringLiteral("\r\n");

class HarnelConditionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // The hook is set through a free function and outlives the fixture; left in place, it would
    // make the file writes of later tests fail.
    void TearDown() override { text::setWriteFaultHook({}); }
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QString issueFile() const { return path("QuarnelbyCenter.r.issue"); }
    // A file that cannot be opened gives "<missing>", so that an emptied file and an absent one do
    // not compare equal.
    static QString bytesOf(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }
    // The key must be one of the schema, since the index is used unchecked. The result refers into
    // v and so shows what a later read changed.
    static const ConditionState& row(const HarnelGenValues& v, const char* key) {
        return v.filter[size_t(Gen13Schema().indexOf(QString::fromUtf8(key)))];
    }
    // v is not reset first: a read changes what its lines name and leaves the rest, which several
    // tests use by reading twice into one record.
    batchgen::GenReadOutcome read(const QString& t, HarnelGenValues& v) {
        return batchgen::ReadGenConditionsEx(t, v, issueFile());
    }
    QTemporaryDir dir_;
};

TEST_F(HarnelConditionsTest, CheckBoxFollowsTheNumberOfValues) {
    HarnelGenValues v;
    // The value alone switches the row on; the extra field 0 in the next read switches it off but
    // still replaces the text.
    read(QStringLiteral("注数范围\t128,2048"), v);
    EXPECT_TRUE(row(v, "注数范围").on);
    EXPECT_EQ(row(v, "注数范围").text, QStringLiteral("128,2048"));
    read(QStringLiteral("注数范围\t64,512\t0"), v);
    EXPECT_FALSE(row(v, "注数范围").on);
    EXPECT_EQ(row(v, "注数范围").text, QStringLiteral("64,512"));
    // The key alone, and a key with a leading blank, are skipped.
    read(QStringLiteral("注数范围") + CRLF + QStringLiteral(" 注数范围\t1,2"), v);
    EXPECT_EQ(row(v, "注数范围").text, QStringLiteral("64,512"));

    // 单注命中 with its one value: the hit range stays, the switch goes off.
    v.filter[size_t(Gen13Schema().indexOf(QStringLiteral("单注命中")))] = {true, QStringLiteral("x"),
                                                                           QStringLiteral("5,9")};
    read(QStringLiteral("单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3"), v);
    EXPECT_EQ(row(v, "单注命中").text, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    EXPECT_EQ(row(v, "单注命中").text2, QStringLiteral("5,9"));
    // This row holds two texts, so a single value is one short of what switches it on, whereas
    // 注数范围 above needs just one.
    EXPECT_FALSE(row(v, "单注命中").on);
}

TEST_F(HarnelConditionsTest, SortAndListIndexes) {
    HarnelGenValues v;
    // sortCount limits 排序依据: with 6 entries the index 5 is kept, and 6 falls back to 0 at the end
    // of this test.
    v.sortCount = 6;
    read(QStringLiteral("排序方式\t1"), v);
    EXPECT_TRUE(v.sortOn);
    EXPECT_EQ(v.sortOrder, 1);
    // -1 stands for "not sorted": it clears the switch and also puts the order back from 1 to 0.
    read(QStringLiteral("排序方式\t-1"), v);
    EXPECT_FALSE(v.sortOn);
    EXPECT_EQ(v.sortOrder, 0);

    // Each of these is outside 0 to 13 or no number, and each gives index 0 instead of ending the
    // read. The switch still goes on because the line has no third field. The record is set to 5
    // and off before each read, so an ignored line would show.
    for (const char* value : {"20", "-1", "x", "14"}) {
        v.disperse = 5;
        v.disperseOn = false;
        read(QStringLiteral("离散化\t") + QString::fromUtf8(value), v);
        EXPECT_EQ(v.disperse, 0) << value;
        EXPECT_TRUE(v.disperseOn) << value;
    }
    // 13 is the highest index taken as it stands; the third field 0 turns the switch off without
    // touching the index.
    read(QStringLiteral("离散化\t13\t0") + CRLF + QStringLiteral("排序依据\t5"), v);
    EXPECT_EQ(v.disperse, 13);
    EXPECT_FALSE(v.disperseOn);
    EXPECT_EQ(v.sortBy, 5);
    read(QStringLiteral("排序依据\t6"), v);
    EXPECT_EQ(v.sortBy, 0);
}

TEST_F(HarnelConditionsTest, ReadingStopsAtAValueItCannotApply) {
    // Values one step past the highest accepted, no number at all, or an empty value. 依据数据 2, 输出格式
    // 3 and 增强算法 2 still pass at the end of this test. Unlike 离散化 and 排序依据, these keys have no
    // fallback to 0.
    struct Case {
        const char* line;
    } cases[] = {{"依据数据\tx"}, {"依据数据\t3"}, {"输出格式\t4"}, {"期次类型\t2"},
                 {"增强算法\t3"}, {"相同媒体\tx"}, {"期次类型\t"}};
    for (const Case& c : cases) {
        HarnelGenValues v;
        // The bad line stands between two good ones: 50 must have been applied and 7 must not, so
        // a stopped read leaves the record partly changed.
        const QString t = QStringLiteral("每组条数\t50") + CRLF + QString::fromUtf8(c.line) + CRLF +
                          QStringLiteral("生成组数\t7") + CRLF;
        const batchgen::GenReadOutcome r = read(t, v);
        EXPECT_EQ(r.stoppedLine, 2) << c.line;
        EXPECT_EQ(v.size, QStringLiteral("50")) << c.line;
        EXPECT_TRUE(v.group.isEmpty()) << c.line;
    }
    {  // in a whole written file the line number counts the empty line 15
        HarnelGenValues w;
        w.size = QStringLiteral("66");
        QString t = batchgen::WriteGenConditionsEx(w, issueFile());
        // Needs a fresh record to write format 0; otherwise nothing would be replaced and the read
        // would run through.
        t.replace(QStringLiteral("输出格式\t0"), QStringLiteral("输出格式\t9"));
        HarnelGenValues v;
        const batchgen::GenReadOutcome r = read(t, v);
        EXPECT_EQ(r.stoppedLine, 25);
        EXPECT_EQ(r.stoppedText, QStringLiteral("输出格式\t9"));
        EXPECT_EQ(v.size, QStringLiteral("66"));
        EXPECT_FALSE(r.issueFileWritten);
    }
    HarnelGenValues v;
    const batchgen::GenReadOutcome r =
        read(QStringLiteral("依据数据\t2") + CRLF + QStringLiteral("输出格式\t3") + CRLF +
                 QStringLiteral("增强算法\t2"),
             v);
    // The highest values pass here. Basis 2 is accepted when read, although the writer never puts
    // it into a file, as the next test shows.
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(v.base, 2);
    EXPECT_EQ(v.format, 3);
    EXPECT_EQ(v.enhanced, 2);
}

TEST_F(HarnelConditionsTest, WrittenFileReadsBackAndBasisTwoBecomesZero) {
    // The writer takes the content of 高级期次 from this file, so it has to exist before
    // WriteGenConditionsEx is called.
    ASSERT_TRUE(text::writeTextAtomic(
        issueFile(), QStringLiteral("2009001\ta") + CRLF + QStringLiteral("2009002\tb") + CRLF));
    HarnelGenValues v;
    v.filter[2] = {true, QStringLiteral("100,200"), QString()};
    v.filter[12] = {true, QStringLiteral("31-31-31-31-31-31-31-31-31-31-31-31-31-31"),
                    QStringLiteral("精确匹配"), QStringLiteral("4,9")};
    // The blanks around the sequence are dropped on writing, which is why the record read back has
    // "2048*3".
    v.task = QStringLiteral("  2048*3 ");
    v.base = 2;
    v.enhanced = 1;
    v.disperse = 3;
    v.disperseOn = true;
    v.same = 1;
    v.size = QStringLiteral("100");
    v.group = QStringLiteral("10");
    v.sortOn = true;
    v.sortOrder = 1;
    v.sortBy = 2;
    v.sortCount = 4;
    v.output = QStringLiteral("/tmp/<期号>_<组号>.txt");
    v.format = 3;
    v.issueType = 1;
    v.issueText = QStringLiteral("2009001-2009002");

    const QString t = batchgen::WriteGenConditionsEx(v, issueFile());
    const QStringList lines = t.split(CRLF);
    ASSERT_EQ(lines.size(), 29);  // 28 lines, each ending in CR LF
    EXPECT_TRUE(lines[14].isEmpty());
    EXPECT_TRUE(lines[28].isEmpty());
    EXPECT_EQ(lines[13], QStringLiteral("注数序列\t2048*3"));
    EXPECT_EQ(lines[15], QStringLiteral("依据数据\t0"));
    EXPECT_EQ(lines[21], QStringLiteral("排序方式\t1"));
    // Each line of the issue file becomes one piece closed by "|", with its inner tab kept. The
    // reader must therefore not take that tab for a further field.
    EXPECT_EQ(lines[27], QStringLiteral("高级期次\t2009001\ta|2009002\tb|"));

    HarnelGenValues back;
    // The number of sort entries is no line of the file. The caller sets it before reading, since
    // the 2 of 排序依据 is checked against it.
    back.sortCount = 4;
    // With the file gone, the bytes compared below can only come from the read, not from the setup
    // above.
    QFile::remove(issueFile());
    const batchgen::GenReadOutcome r = read(t, back);
    EXPECT_TRUE(r.complete());
    // The issue numbers are what stands before the tab in each "|" piece.
    EXPECT_EQ(r.issues, (std::vector<int32_t>{2009001, 2009002}));
    // Two differences are expected after the round trip: basis 2 was written as 0, and the
    // sequence lost its outer blanks.
    HarnelGenValues expected = v;
    expected.base = 0;
    expected.task = QStringLiteral("2048*3");
    EXPECT_EQ(back, expected);
    EXPECT_EQ(bytesOf(issueFile()), QStringLiteral("2009001\ta\r\n2009002\tb\r\n"));

    // The two switches are stored differently. 离散化 keeps its index 3 and adds a 0, while 排序方式
    // writes -1 in place of the order, so the order 1 is not in the file. The missing issue file
    // gives the key with an empty value.
    v.sortOn = false;
    v.disperseOn = false;
    const QStringList off = batchgen::WriteGenConditionsEx(v, path("none")).split(CRLF);
    EXPECT_EQ(off[17], QStringLiteral("离散化\t3\t0"));
    EXPECT_EQ(off[21], QStringLiteral("排序方式\t-1"));
    EXPECT_EQ(off[27], QStringLiteral("高级期次\t"));
}

TEST_F(HarnelConditionsTest, InitialValuesWriteTheTwentyEightKeysInOrder) {
    const QStringList lines = batchgen::WriteGenConditionsEx(HarnelGenValues(), issueFile()).split(CRLF);
    ASSERT_EQ(lines.size(), 29);
    // The order is part of the file format, since line numbers are reported to the user. The empty
    // entry at index 14 stands for the blank line, so the index plus one is the line number in the
    // failure message.
    const char* keys[] = {"媒体名称", "媒体作者", "注数范围", "冷热指数", "期望命中", "胜局",     "平局",
                          "负局",     "首选",     "次选",     "末选",     "单注命中", "复式匹配", "注数序列",
                          "",         "依据数据", "增强算法", "离散化",   "相同媒体", "每组条数", "生成组数",
                          "排序方式", "排序依据", "输出目录", "输出格式", "期次类型", "指定期次", "高级期次"};
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(lines[i].section(QChar('\t'), 0, 0), QString::fromUtf8(keys[i])) << i + 1;
    EXPECT_TRUE(lines[14].isEmpty());
    // The initial filter rows: every switch off.
    EXPECT_EQ(lines[0], QStringLiteral("媒体名称\t.*\t0"));
    EXPECT_EQ(lines[1], QStringLiteral("媒体作者\t.*\t0"));
    EXPECT_EQ(lines[2], QStringLiteral("注数范围\t128,2048\t0"));
    EXPECT_EQ(lines[11], QStringLiteral("单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12\t0"));
    EXPECT_EQ(lines[12],
              QStringLiteral("复式匹配\t31-31-31-31-31-31-31-31-31-31-31-31-31-31\t模糊匹配\t3,9\t0"));
    // Nothing selected in either list, sort off.
    EXPECT_EQ(lines[17], QStringLiteral("离散化\t-1\t0"));
    // A fresh record holds -1 for both lists; a value of 0 would already mean the first entry.
    EXPECT_EQ(lines[21], QStringLiteral("排序方式\t-1"));
    EXPECT_EQ(lines[22], QStringLiteral("排序依据\t-1"));
    EXPECT_EQ(lines[26], QStringLiteral("指定期次\t2008001-2008086"));
    EXPECT_EQ(lines[23], QStringLiteral("输出目录\t") + batchgen::DefaultHarnelOutputTemplate());
}

TEST_F(HarnelConditionsTest, EmptyIssueLineEmptiesTheHandOverFile) {
    ASSERT_TRUE(text::writeTextAtomic(issueFile(), QStringLiteral("2009001\ta") + CRLF));
    HarnelGenValues v;
    const batchgen::GenReadOutcome r = read(QStringLiteral("高级期次\t"), v);
    // An empty value behind the tab is still a valid list, of no issues, and is written. The
    // comparison with an empty text below also proves that the file was emptied and not deleted.
    EXPECT_TRUE(r.issueFileWritten);
    EXPECT_TRUE(r.issues.empty());
    EXPECT_EQ(bytesOf(issueFile()), QString());
    EXPECT_EQ(batchgen::IssueCountText(r.issues.size()), QStringLiteral("0期"));
}

TEST_F(HarnelConditionsTest, IssueFileThatCannotBeWrittenStopsTheReading) {
    ASSERT_TRUE(text::writeTextAtomic(issueFile(), QStringLiteral("2009001\ta") + CRLF));
    text::setWriteFaultHook(
        [](text::WriteStage s, const QString&) { return s == text::WriteStage::AtRename; });
    HarnelGenValues v;
    const batchgen::GenReadOutcome r =
        read(QStringLiteral("高级期次\t2009005\tx|") + CRLF + QStringLiteral("每组条数\t9"), v);
    EXPECT_EQ(r.stoppedLine, 1);
    EXPECT_FALSE(r.issueFileWritten);
    EXPECT_TRUE(v.size.isEmpty());
    EXPECT_EQ(bytesOf(issueFile()), QStringLiteral("2009001\ta\r\n"));
}

TEST_F(HarnelConditionsTest, FirstActivationAppliesTheSideFile) {
    const QString side = path("QuarnelbyCenter.FilterHarnel.txt");
    // Gives the first case something to report: without a side file, the issues come from this
    // existing file.
    ASSERT_TRUE(text::writeTextAtomic(issueFile(), QStringLiteral("2009001\ta") + CRLF));
    {  // missing side file: the first entries of the two lists
        HarnelGenValues v;
        const batchgen::HarnelOpenOutcome o = batchgen::OpenHarnelConditions(side, issueFile(), v);
        EXPECT_FALSE(o.sideFileFound);
        // A fresh record has -1 here; opening without a side file changes both lists to 0.
        EXPECT_EQ(v.disperse, 0);
        EXPECT_EQ(v.sortBy, 0);
        EXPECT_EQ(o.issues, std::vector<int32_t>{2009001});
    }
    {  // a side file with two advanced issues rewrites the hand-over file
        ASSERT_TRUE(text::writeTextAtomic(side, QStringLiteral("期次类型\t1") + CRLF +
                                                    QStringLiteral("高级期次\t2009010\tx|2009011\ty|") +
                                                    CRLF));
        HarnelGenValues v;
        const batchgen::HarnelOpenOutcome o = batchgen::OpenHarnelConditions(side, issueFile(), v);
        EXPECT_TRUE(o.sideFileFound);
        // The issues returned are those of the side file, no longer the 2009001 that the issue
        // file held before this call.
        EXPECT_EQ(o.issues, (std::vector<int32_t>{2009010, 2009011}));
        EXPECT_EQ(batchgen::IssueCountText(o.issues.size()), QStringLiteral("2期"));
        EXPECT_EQ(bytesOf(issueFile()), QStringLiteral("2009010\tx\r\n2009011\ty\r\n"));
        EXPECT_EQ(v.issueType, 1);
    }
    {  // the batch filter window closed last: its twelve rows, nothing else, no list selection
        ConditionValues rows = DefaultValues(Select12Schema());
        rows[2] = {true, QStringLiteral("10,20"), QString()};
        rows[11] = {true, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"), QStringLiteral("8,14")};
        ASSERT_TRUE(text::writeTextAtomic(side, WriteConditions(Select12Schema(), rows)));
        HarnelGenValues v;
        batchgen::OpenHarnelConditions(side, issueFile(), v);
        HarnelGenValues expected;
        // The twelve rows of the other schema have the same places as the first twelve here, so
        // they are compared index by index. Row 12 keeps its initial value.
        for (size_t i = 0; i < 12; ++i) expected.filter[i] = rows[i];
        EXPECT_EQ(v, expected);
        // The side file was found, so the first-entry choice of the missing-file case does not
        // apply, and with no line for either list both stay at -1.
        EXPECT_EQ(v.disperse, -1);
        EXPECT_EQ(v.sortBy, -1);
    }
}

TEST_F(HarnelConditionsTest, FilesOfTheOtherWindowCross) {
    // The pick-n-games window's file here: the filter rows only.
    ConditionValues rows = DefaultValues(Gen13Schema());
    rows[0] = {true, QStringLiteral("abc"), QString()};
    // Only the switch changes; the row keeps its default texts, which must survive the crossing as
    // well.
    rows[12].on = true;
    HarnelGenValues v;
    read(WriteConditions(Gen13Schema(), rows), v);
    HarnelGenValues expected;
    expected.filter = rows;
    EXPECT_EQ(v, expected);

    // This window's file there: lines 1 to 14 (rows and the sequence line).
    HarnelGenValues h;
    h.filter[3] = {true, QStringLiteral("1,5"), QString()};
    h.task = QStringLiteral("512");
    h.size = QStringLiteral("77");
    const QString t = batchgen::WriteGenConditionsEx(h, issueFile());
    ConditionValues got = DefaultValues(Gen13Schema());
    // The result is the number of rows taken, 13. The sequence line and the settings behind it are
    // neither counted nor an error, and the sequence is fetched by its key below.
    EXPECT_EQ(ReadConditions(Gen13Schema(), t, got), 13);
    EXPECT_EQ(got, h.filter);
    EXPECT_EQ(ConditionLineField(t, QStringLiteral("注数序列")), QStringLiteral("512"));
}

TEST_F(HarnelConditionsTest, ImportNamesTheLineWhereItStopped) {
    RecordingMainServices main;
    std::vector<int32_t> issues;
    HarnelGenValues v;
    const QString bad = path("bad.txt");
    ASSERT_TRUE(text::writeTextAtomic(
        bad, QStringLiteral("每组条数\t5") + CRLF + QStringLiteral("输出格式\t9") + CRLF));
    EXPECT_FALSE(batchgen::ImportGenConditionsEx(bad, issueFile(), v, issues, &main));
    EXPECT_TRUE(main.panelText.contains(QStringLiteral("第2行"))) << main.panelText.toStdString();
    EXPECT_TRUE(main.panelText.contains(QStringLiteral("输出格式")));
    EXPECT_EQ(v.size, QStringLiteral("5"));

    const QString good = path("good.txt");
    HarnelGenValues w;
    w.size = QStringLiteral("33");
    ASSERT_TRUE(batchgen::ExportGenConditionsEx(good, issueFile(), w, &main));
    EXPECT_EQ(main.panelText, QStringLiteral("媒体过滤条件保存完毕。"));
    EXPECT_TRUE(batchgen::ImportGenConditionsEx(good, issueFile(), v, issues, &main));
    EXPECT_EQ(main.panelText, QStringLiteral("媒体过滤条件导入完毕。"));
    EXPECT_EQ(v.size, QStringLiteral("33"));

    // With a fault at each write step the export returns false, and the panel must not show the
    // success text left from the export above.
    text::setWriteFaultHook([](text::WriteStage, const QString&) { return true; });
    EXPECT_FALSE(batchgen::ExportGenConditionsEx(path("x.txt"), issueFile(), w, &main));
    EXPECT_NE(main.panelText, QStringLiteral("媒体过滤条件保存完毕。"));
}

TEST_F(HarnelConditionsTest, IssueFileLine) {
    ASSERT_TRUE(text::writeTextAtomic(issueFile(), QStringLiteral("a") + CRLF + QStringLiteral("b") + CRLF));
    EXPECT_EQ(batchgen::ReadIssueFileLine(issueFile()), QStringLiteral("a|b|"));
    // LF, CR and mixed line ends are joined alike: the record stays one line.
    ASSERT_TRUE(text::writeBytesAtomic(issueFile(), "a\nb\r\nc\rd\n"));
    // CR LF counts as one line end, so "b\r\nc" gives "b|c" and not "b||c". The last line gets its
    // "|" too.
    EXPECT_EQ(batchgen::ReadIssueFileLine(issueFile()), QStringLiteral("a|b|c|d|"));
    // A missing file gives an empty text, the same as a file with no issues.
    EXPECT_EQ(batchgen::ReadIssueFileLine(path("missing")), QString());
}

TEST_F(HarnelConditionsTest, FileNameTestAndFolderListing) {
    struct Case {
        const char *name, *pattern, *exclude;
        bool pass;
    } cases[] = {
        {"any.txt", "", "", true},       {"any.txt", ".*", "", true},          {"xABCy.txt", "abc", "", true},
        {"xy.txt", "abc", "", false},    {"abc_old.txt", "abc", "old", false}, {"abc.txt", "", "old", true},
        {"old.txt", ".*", "OLD", false},
    };
    // An empty pattern or ".*" lets a name pass, a pattern may match anywhere and ignores case
    // ("abc" finds xABCy.txt), and a match of a non-empty exclusion overrules the pattern:
    // abc_old.txt fits "abc" but is refused for "old".
    for (const Case& c : cases)
        EXPECT_EQ(batchgen::FileName2TestEx(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern),
                                            QString::fromUtf8(c.exclude)),
                  c.pass)
            << c.name << " " << c.pattern << " " << c.exclude;
    for (const auto& [pattern, exclude] :
         {std::pair{QStringLiteral("(["), QString()}, std::pair{QString(), QStringLiteral("([")}}) {
        // Stays 0 if nothing is thrown, so a broken expression that is silently accepted fails the
        // comparison below. Both arguments are tried.
        long number = 0;
        try {
            batchgen::FileName2TestEx(QStringLiteral("a"), pattern, exclude);
        } catch (const vb::Error& e) {
            number = e.number;
        }
        EXPECT_EQ(number, 5017) << pattern.toStdString() << " " << exclude.toStdString();
    }

    const QString folder = path("toto-2009069");
    // A folder whose name ends in .txt, to prove that the listing returns files and not folders.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub.txt")));
    for (const char* n : {"A1.txt", "b2.ZSM", "c3.doc", "a4.txt"})
        ASSERT_TRUE(
            text::writeTextAtomic(folder + QStringLiteral("/") + QString::fromUtf8(n), QStringLiteral("x")));
    QStringList names;
    for (const QString& p : batchgen::GetFolderMediaFilesEx(folder, QStringLiteral("a")))
        names << QFileInfo(p).fileName();
    // Sorted because the listing's own order is not what is checked; capitals sort first, hence A1
    // before a4.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A1.txt"), QStringLiteral("a4.txt")}));
    // A1.txt, a4.txt and b2.ZSM: the ending is compared without regard to case, and c3.doc is left
    // out.
    EXPECT_EQ(batchgen::GetFolderMediaFilesEx(folder, QString()).size(), 3);
    EXPECT_TRUE(batchgen::GetFolderMediaFilesEx(path("nowhere"), QString()).isEmpty());
}

TEST_F(HarnelConditionsTest, DefaultOutputTemplate) {
    const QString t = batchgen::DefaultHarnelOutputTemplate();
    EXPECT_TRUE(t.startsWith(QDir::homePath() + QStringLiteral("/我的媒体/")));
    EXPECT_EQ(wssave::FileName2Convert(t, QStringLiteral("赔率"), 2009069, QStringLiteral("2048"), 100,
                                       QStringLiteral("03")),
              QDir::homePath() + QStringLiteral("/我的媒体/2009069_赔率_2048_100_03.txt"));
    // <期> gives the last four digits, 9069 of 2009069, where <期号> gives the whole number. 条数 is
    // replaced inside round brackets too, which stay, and the unknown <作者> passes through
    // unchanged.
    EXPECT_EQ(wssave::FileName2Convert(QStringLiteral("<期>-<组号>(条数)<作者>"), QString(), 2009069,
                                       QString(), 100, QStringLiteral("03")),
              QStringLiteral("9069-03(100)<作者>"));
}

}  // namespace test_harnel_conditions
