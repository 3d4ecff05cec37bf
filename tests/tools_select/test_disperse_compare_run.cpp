// The compare-discretization run over two media files, without its window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/MediaLoaders.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/WriteFaults.h"
#include "tools/select/DisperseCompareRun.h"

namespace test_disperse_compare_run {

using namespace selecttool;

// A media line in code 0 from 14 results ("3", "1", "0").
QString line(const QString& name, const QString& author, const QString& results) {
    // Splits the result string into single characters and joins them with dashes, so 14 characters
    // give 13 dashes: line("nc", "c", kC) is nc, tab, c, tab, 3-3-...-3.
    QStringList items;
    for (QChar c : results) items << QString(c);
    return name + QLatin1Char('\t') + author + QLatin1Char('\t') + items.join(QLatin1Char('-'));
}

// The distances noted on the next three lines count the positions where two result strings differ.
// A media is far from another at k when that distance is at least k, so at k = 3 kM1 is still far
// from kC while kM3 is near.
const QString kC = QStringLiteral("33333333333333");
const QString kM1 = QStringLiteral("11133333333333");  // 3 from c
const QString kM2 = QStringLiteral("11111333333333");  // 5 from c, 2 from m1
const QString kM3 = QStringLiteral("13333333333333");  // 1 from c

class DisperseCompareRunTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder that goes away with the fixture, so files of one test cannot
    // satisfy the existence checks of another.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, const QStringList& lines) {
        const QString p = path(name);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(text::writeLinesAtomic(p, lines));
        return p;
    }
    // Fills in just the paths, k, output and code 0. The plan settings and keepB stay at their
    // defaults, and by default set A is the kept one.
    DisperseCompareRequest request(const QString& a, const QString& b, int32_t k, const QString& output) {
        DisperseCompareRequest r;
        r.pathA = a;
        r.pathB = b;
        r.k = k;
        r.output = output;
        r.code = 0;
        return r;
    }
    // Sorted by name, so a test can compare the whole folder with an exact list and notice a file
    // too many as well as one missing.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// At k = 3, m3 goes because it is 1 from c. m1 (3) and m2 (5) are far enough from c, but m2 is 2
// from m1, so thinning the survivors among themselves leaves m1 alone.
TEST_F(DisperseCompareRunTest, ExampleKeepsFarMediaAndWritesTwoRowPlan) {
    const QString a = write("a.txt", {line("n1", "m1", kM1), line("n2", "m2", kM2), line("n3", "m3", kM3)});
    const QString b = write("b.txt", {line("nc", "c", kC)});
    DisperseCompareRequest r = request(a, b, 3, path("res.txt"));
    r.zcp = true;
    r.range = QStringLiteral("-2~2|-4~4");
    r.basic = QStringLiteral("0-22");
    r.super = QStringLiteral("0-10");

    // The kept group is not const: the run marks its survivors in it, which AfterCompare() then
    // counts. The compared group is read without change.
    groups::cMediaGroupA kept = formats::LoadMediaGroupA(a);
    const groups::cMediaGroupA compared = formats::LoadMediaGroupA(b);
    // The return value counts the compared media that had survivors, not the survivors themselves;
    // here both happen to be 1.
    EXPECT_EQ(DisperseComparePerMedia(kept, compared, r, {}), 1);
    EXPECT_EQ(kept.AfterCompare(), 1);
    // The number of the compared media goes between the base name and the extension, res.txt
    // becoming res_1.txt. The compared media opens the file and its survivors follow.
    EXPECT_EQ(text::readText(path("res_1.txt")),
              line("nc", "c", kC) + "\r\n" + line("n1", "m1", kM1) + "\r\n");
    // Two rows: one pair item, the compared media first.
    const QString plan = text::readText(path("res_1.zcp"));
    // Each side of a pair is author and undashed results, joined by a bar. The media names n1 and
    // nc do not appear, and the range text follows the colon unchanged.
    EXPECT_TRUE(plan.contains(QStringLiteral("c|") + kC + "-m1|" + kM1 + ":-2~2|-4~4;\a"))
        << plan.toStdString();
    EXPECT_EQ(plan.count(QStringLiteral(";\a")), 3);  // E|, S| and the one pair item
    EXPECT_TRUE(plan.startsWith(QStringLiteral("[过滤]\r\n超级媒体对比过滤=E|0-22;\aS|0-10;\a")));

    // Through the file-level run: the per-media status counts the files.
    QFile::remove(path("res_1.txt"));
    EXPECT_EQ(RunDisperseCompare(r, false, {}, nullptr),
              QStringLiteral("对比离散化完毕，保存离散化媒体：1组。"));
    EXPECT_TRUE(QFile::exists(path("res_1.txt")));
}

// m3 is 1 from c, which is below k = 3, so the single compared media has no survivor in either
// pass.
TEST_F(DisperseCompareRunTest, NoSurvivorWritesNoMediaFileAndAnEmptyPlanOnlyWithoutLimit) {
    const QString a = write("a.txt", {line("n3", "m3", kM3)});
    const QString b = write("b.txt", {line("nc", "c", kC)});
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited);
        // The unlimited pass leaves an empty plan behind, and the limited pass must find no plan,
        // so the old one has to go first.
        QDir(dir.path()).remove("res_1.zcp");
        DisperseCompareInput in;
        in.zcp = true;
        // With the limit ticked, "3,23" asks for at least 3 rows and a plan of none falls below
        // it. Unticked, the lower bound is 0 and the empty plan is written.
        in.countRange = limited;
        in.countRangeText = QStringLiteral("3,23");
        in.range = QStringLiteral("-2~2|-4~4");
        in.basic = QStringLiteral("0-22");
        in.super = QStringLiteral("0-10");
        DisperseCompareRequest r = request(a, b, 3, path("res.txt"));
        // Besides checking, this call copies the plan settings into r, so it has to come after
        // request() and before the run. An empty text means that it passed.
        ASSERT_TRUE(CheckDisperseComparePlans(in, r).isEmpty());
        EXPECT_EQ(RunDisperseCompare(r, false, {}, nullptr),
                  QStringLiteral("对比离散化完毕，保存离散化媒体：0组。"));
        EXPECT_FALSE(QFile::exists(path("res_1.txt")));
        EXPECT_EQ(QFile::exists(path("res_1.zcp")), !limited);
        // The plan without pairs has no header either: the file exists with 0 bytes.
        if (!limited) EXPECT_EQ(QFileInfo(path("res_1.zcp")).size(), 0);
    }
}

TEST_F(DisperseCompareRunTest, PlanSettings) {
    DisperseCompareInput in;
    in.zcp = true;
    // The blanks around the range are trimmed on the way into the request, which each case below
    // checks as "r".
    in.range = QStringLiteral(" r ");
    in.basic = QStringLiteral("0-22");
    in.super = QStringLiteral("0-10");
    // An unticked limit ignores its text. Ticked, a text that holds no range falls back to the
    // same 0 to 999999999. Both a comma and a dash separate the bounds, and reversed bounds are
    // put in order: "9-4" gives 4 and 9.
    struct Case {
        bool use;
        const char* text;
        int32_t lo, hi;
    } cases[] = {{false, "3,23", 0, 999999999},
                 {true, "3,23", 3, 23},
                 {true, "abc", 0, 999999999},
                 {true, "", 0, 999999999},
                 {true, "9-4", 4, 9}};
    for (const Case& c : cases) {
        in.countRange = c.use;
        in.countRangeText = QString::fromLatin1(c.text);
        DisperseCompareRequest r;
        EXPECT_TRUE(CheckDisperseComparePlans(in, r).isEmpty());
        EXPECT_EQ(r.minRows, c.lo) << c.text;
        EXPECT_EQ(r.maxRows, c.hi) << c.text;
        EXPECT_EQ(r.range, QStringLiteral("r"));
    }
    // Goes through the three text fields by member pointer, blanking one at a time. Each pass
    // starts from a new copy of the good input, so one blank field alone must bring the error.
    for (QString DisperseCompareInput::*field :
         {&DisperseCompareInput::range, &DisperseCompareInput::basic, &DisperseCompareInput::super}) {
        DisperseCompareInput bad = in;
        // Blanks instead of an empty text, so the check has to trim before it tests for emptiness.
        bad.*field = QStringLiteral("  ");
        DisperseCompareRequest r;
        EXPECT_EQ(CheckDisperseComparePlans(bad, r), QStringLiteral("匹配范围/本级容错/超级容错设置错误。"));
    }
}

TEST_F(DisperseCompareRunTest, FileNumbersFollowTheDigitsOfTheComparedCount) {
    // Kept media far from every compared media, so every compared media writes a file.
    const QString a = write("a.txt", {line("k", "k", QStringLiteral("00000000000000"))});
    for (const int n : {9, 10}) {
        SCOPED_TRACE(n);
        QStringList compared;
        for (int i = 0; i < n; ++i) {
            QString r = kC;
            // Puts the single 1 in a different position for each i, so the compared media are all
            // distinct. i reaches 9 at most, inside the 14 results.
            r[i] = QLatin1Char('1');
            compared << line(QStringLiteral("c%1").arg(i), QStringLiteral("c%1").arg(i), r);
        }
        const QString b = write("b.txt", compared);
        // A separate folder for each pass, because the listing below must hold the files of this
        // pass and nothing else.
        QTemporaryDir out;
        // The two passes also differ in the extension. With "res.txt" the plan replaces .txt by
        // .zcp; with the bare "res" the media file has no extension and the plan adds .zcp.
        DisperseCompareRequest r = request(a, b, 1, out.filePath(n == 9 ? "res.txt" : "res"));
        r.zcp = true;
        r.range = r.basic = r.super = QStringLiteral("1");
        // Loaded again in each pass, since the run changes the kept group.
        groups::cMediaGroupA kept = formats::LoadMediaGroupA(a);
        EXPECT_EQ(DisperseComparePerMedia(kept, formats::LoadMediaGroupA(b), r, {}), n);
        QStringList expected;
        for (int i = 1; i <= n; ++i) {
            if (n == 9) {
                expected << QStringLiteral("res_%1.txt").arg(i) << QStringLiteral("res_%1.zcp").arg(i);
            } else {
                // Ten compared media need two digits, so 3 becomes 03 while 10 stays as it is.
                // With nine the numbers are not padded.
                const QString num = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
                expected << QStringLiteral("res_") + num << QStringLiteral("res_") + num + ".zcp";
            }
        }
        expected.sort();
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), expected);
    }
}

TEST_F(DisperseCompareRunTest, PlainFormatWritesCodeFourAndAMediaNeverSurvivesItself) {
    // The format index maps to a media line code: index 2 becomes code 4, the others tested stay
    // as they are.
    EXPECT_EQ(DisperseCompareCode(0), 0);
    EXPECT_EQ(DisperseCompareCode(1), 1);
    EXPECT_EQ(DisperseCompareCode(2), 4);
    EXPECT_EQ(DisperseCompareCode(3), 3);

    const QStringList results = {kC, kM1, kM2, kM3, QStringLiteral("00000000000000")};
    QStringList lines;
    for (int i = 0; i < results.size(); ++i)
        lines << line(QStringLiteral("n%1").arg(i), QStringLiteral("a%1").arg(i), results[i]);
    const QString same = write("same.txt", lines);
    // Both sets come from the same file. A media is 0 from itself, which is below each of these k
    // values, so it must never follow itself in its own file.
    for (const int k : {1, 3, 14}) {
        SCOPED_TRACE(k);
        QTemporaryDir out;
        DisperseCompareRequest r = request(same, same, k, out.filePath("res.txt"));
        r.code = DisperseCompareCode(2);
        groups::cMediaGroupA kept = formats::LoadMediaGroupA(same);
        const groups::cMediaGroupA compared = formats::LoadMediaGroupA(same);
        DisperseComparePerMedia(kept, compared, r, {});
        for (int i = 1; i <= compared.Count(); ++i) {
            const QString file = out.filePath(QStringLiteral("res_%1.txt").arg(i));
            // A compared media without survivors writes no file, so a gap in the numbers is
            // allowed here.
            if (!QFile::exists(file)) continue;
            QStringList got = text::readLines(file);
            ASSERT_FALSE(got.isEmpty());
            // MediaString counts from 1, like the file numbers, so i names the same media in both.
            const QString own = compared.MediaString(i, 4);
            // takeFirst also removes the heading line; otherwise the next check would find the
            // compared media there and fail.
            EXPECT_EQ(got.takeFirst(), own);
            EXPECT_FALSE(got.contains(own)) << i;
            for (const QString& l : got) EXPECT_EQ(l.count(QLatin1Char('-')), 13) << l.toStdString();
        }
    }
    // k = 1 with distinct media: every other media survives in each file.
    QTemporaryDir out;
    DisperseCompareRequest r = request(same, same, 1, out.filePath("res.txt"));
    groups::cMediaGroupA kept = formats::LoadMediaGroupA(same);
    EXPECT_EQ(DisperseComparePerMedia(kept, formats::LoadMediaGroupA(same), r, {}), 5);
    // Its own line plus the four others. The first media is among them although the pass before,
    // which compared it with itself, rejected it: each compared media starts again from the whole
    // kept set.
    EXPECT_EQ(text::readLines(out.filePath("res_2.txt")).size(), 5);
}

// Here the survivors are not thinned among themselves: m1 and m2 are only 2 apart at k = 3, yet
// both stay, where the per-media run keeps m1 alone. The status counts media instead of files.
TEST_F(DisperseCompareRunTest, WholeSetRun) {
    const QString a = write("a.txt", {line("n1", "m1", kM1), line("n2", "m2", kM2), line("n3", "m3", kM3)});
    const QString b = write("b.txt", {line("nc", "c", kC)});
    // Set A kept: m3 is near c at k = 3, m1 and m2 are far.
    DisperseCompareRequest r = request(a, b, 3, path("whole.txt"));
    EXPECT_EQ(RunDisperseCompare(r, true, {}, nullptr),
              QStringLiteral("对比离散化完毕，保存离散化媒体：2条。"));
    EXPECT_EQ(text::readText(path("whole.txt")),
              line("n1", "m1", kM1) + "\r\n" + line("n2", "m2", kM2) + "\r\n");
    // Removed so that the folder listing at the end shows whether the emptied runs wrote anything.
    QFile::remove(path("whole.txt"));

    // k = 14: every media of A shares a match with c, so set A is emptied; nothing written.
    r.k = 14;
    EXPECT_EQ(RunDisperseCompare(r, true, {}, nullptr),
              QStringLiteral("离散化之后，媒体集A中没有符合条件的媒体数据。"));
    // Now set B is the kept one. c shares results with each media of A, so B is emptied as well
    // and the message names B.
    r.keepB = true;
    EXPECT_EQ(RunDisperseCompare(r, true, {}, nullptr),
              QStringLiteral("离散化之后，媒体集B中没有符合条件的媒体数据。"));
    EXPECT_EQ(files(), QStringList({"a.txt", "b.txt"}));
}

TEST_F(DisperseCompareRunTest, EmptySetsAreNamedKeptFirst) {
    const QString full = write("full.txt", {line("n1", "m1", kM1)});
    // A line without the tab-separated fields loads as no media, so this file exists but counts as
    // empty.
    const QString empty = write("empty.txt", {QStringLiteral("no media here")});
    // When both sets are empty the message names the kept one: A by default, B with keepB. When
    // one is empty it is named whichever side is kept, and both kinds of run must agree.
    struct Case {
        QString a, b;
        bool keepB;
        const char* message;
    } cases[] = {{empty, empty, false, "媒体集A文件中没有有效的媒体数据。"},
                 {empty, empty, true, "媒体集B文件中没有有效的媒体数据。"},
                 {full, empty, false, "媒体集B文件中没有有效的媒体数据。"},
                 {empty, full, true, "媒体集A文件中没有有效的媒体数据。"}};
    for (const Case& c : cases) {
        DisperseCompareRequest r = request(c.a, c.b, 1, path("res.txt"));
        r.keepB = c.keepB;
        for (const bool whole : {false, true})
            EXPECT_EQ(RunDisperseCompare(r, whole, {}, nullptr), QString::fromUtf8(c.message));
    }
}

TEST_F(DisperseCompareRunTest, ChecksInTheirOrder) {
    const QString a = write("a.txt", {line("n1", "m1", kM1)});
    // Each failing case but the last of them also has a later fault, so the message shows which
    // check comes first: type, output, file A, file B. Type indexes run from 0 to 13. Blanks
    // around a path are trimmed, and a folder does not count as a file.
    struct Case {
        int32_t type;
        QString output, pa, pb;
        const char* message;
    } cases[] = {{-1, "", "", "", "离散化类型设置错误。"},
                 {14, "x", a, a, "离散化类型设置错误。"},
                 {13, "  ", "", "", "尚未设置离散化结果的保存文件名。"},
                 {0, "x", path("none.txt"), "", "媒体集A文件不存在。"},
                 {0, "x", " " + a + " ", dir.path(), "媒体集B文件不存在。"},
                 {13, " x ", a, a, ""}};
    for (const Case& c : cases) {
        DisperseCompareInput in;
        in.formatIndex = 2;
        in.typeIndex = c.type;
        in.output = c.output;
        in.pathA = c.pa;
        in.pathB = c.pb;
        DisperseCompareRequest r;
        EXPECT_EQ(CheckDisperseCompare(in, r), QString::fromUtf8(c.message)) << c.type;
        if (!*c.message) {
            // k is the type index plus one, so 13 gives 14, and format index 2 gives code 4.
            EXPECT_EQ(r.k, 14);
            EXPECT_EQ(r.code, 4);
            EXPECT_EQ(r.output, QStringLiteral("x"));
            EXPECT_EQ(r.pathA, a);
        }
    }
}

TEST_F(DisperseCompareRunTest, AFileThatCannotBeWrittenEndsTheRunWithItsReason) {
    const QString a = write("a.txt", {line("k", "k", QStringLiteral("00000000000000"))});
    const QString b = write("b.txt", {line("c1", "c1", kC), line("c2", "c2", kM1)});
    // The zero media is 14 from both compared media, so each of them has a survivor and a file to
    // write.
    DisperseCompareRequest r = request(a, b, 1, path("res.txt"));
    {
        // The fault is limited to paths with "res_2" in them: the first file is written normally
        // and the second breaks off halfway through its data.
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("res_2"));
        try {
            RunDisperseCompare(r, false, {}, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const vb::Error& e) {
            EXPECT_FALSE(e.description.isEmpty());
        }
        EXPECT_EQ(fault.hits(), 1);
    }
    EXPECT_TRUE(QFile::exists(path("res_1.txt")));  // written before the failure, it stays
    // The write is atomic, so the half-written data never appears under the final name.
    EXPECT_FALSE(QFile::exists(path("res_2.txt")));
    {
        // The first scope has ended with its block, so just this fault is active. The zero media
        // survives the whole-set run too, which is why a write is attempted at all.
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("whole"));
        r.output = path("whole.txt");
        EXPECT_THROW(RunDisperseCompare(r, true, {}, nullptr), vb::Error);
    }
}

}  // namespace test_disperse_compare_run
