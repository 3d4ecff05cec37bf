/*
 * Pins down how file names are split, numbered, sorted, counted and searched for. The parsing and
 * renaming checks work on plain strings, with both path separators, while the checks that depend
 * on existing files build them in a temporary folder first. The later tests rest on the earlier
 * rules: the search for a free name raises a number or adds a copy number, step by step, until a
 * name is not taken or the step limit is reached. What counts as taken is either a file on disk or
 * the answer of a function the caller passes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"

namespace test_filenames {

using namespace util;

namespace {

// The same path written with "\" and with "/".
QString slashes(const QString& p) {
    // QString::replace changes the string in place, so it works on a copy of the const argument.
    QString s = p;
    return s.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace

TEST(FileNames, ParseFileNameWithBothSeparators) {
    struct Case {
        const char* path;
        int32_t issue;
        const char* folder;
        const char* base;
        const char* ext;
    };
    // A number in a toto- folder wins over one in the file name: the second row gives 2009052, not
    // 2009069. The extension .mt.txt stays in one piece, and a dot with nothing after it belongs
    // to the base name.
    const Case cases[] = {
        {"D:\\Media\\toto-2009069\\足彩-媒体数据-2009069.txt", 2009069, "D:\\Media\\toto-2009069\\",
         "足彩-媒体数据-2009069", ".txt"},
        {"D:\\toto-2009052\\x-2009069.txt", 2009052, "D:\\toto-2009052\\", "x-2009069", ".txt"},
        {"D:\\a\\x-2009069-b.txt", 2009069, "D:\\a\\", "x-2009069-b", ".txt"},
        {"plan.txt", 0, "", "plan", ".txt"},
        {"D:\\a\\b", 0, "D:\\a\\", "b", ""},
        {"D:\\a\\toto-2009069.mt.txt", 2009069, "D:\\a\\", "toto-2009069", ".mt.txt"},
        {"D:\\a\\b.", 0, "D:\\a\\", "b.", ""},
        {"", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        for (const QString& path : {QString::fromUtf8(c.path), slashes(QString::fromUtf8(c.path))}) {
            // The outputs start as "x", so a parser that leaves one untouched when its part is
            // empty fails the comparison.
            QString folder = "x", base = "x", ext = "x";
            EXPECT_EQ(ParseFileName(path, folder, base, ext), c.issue) << path.toStdString();
            // The folder must come back with the separator it was given, so the expected one is
            // converted only for paths without a backslash.
            const bool back = path.contains('\\');
            const QString wantFolder =
                back ? QString::fromUtf8(c.folder) : slashes(QString::fromUtf8(c.folder));
            EXPECT_EQ(folder, wantFolder) << path.toStdString();
            EXPECT_EQ(base, QString::fromUtf8(c.base)) << path.toStdString();
            EXPECT_EQ(ext, QString::fromUtf8(c.ext)) << path.toStdString();
        }
    }
}

TEST(FileNames, ParseFileNameBAndMediaNames) {
    struct Case {
        const char* path;
        int32_t issue;
    };
    // Five digits are widened to seven, 09069 to 2009069. The neighbours 04027 and 04028 mark the
    // border: the first gives 0, the second 2004028.
    for (const Case& c : {Case{"D:\\a\\12-09069.zsm", 2009069}, Case{"D:\\a\\x04027.txt", 0},
                          Case{"D:\\a\\x04028.txt", 2004028}, Case{"/m/toto-2009069/notes.txt", 2009069},
                          Case{"D:\\a\\x-2009069.txt", 2009069}}) {
        QString f, b, e;
        EXPECT_EQ(ParseFileNameB(QString::fromUtf8(c.path), f, b, e), c.issue) << c.path;
    }

    struct MediaCase {
        const char* path;
        int32_t result;
        const char* base;
        const char* clean;
    };
    // The result is an issue number where there is one, the last of a range such as
    // 2009068-2009069, or else a plain number such as the 3 of abc-3. The clean name loses
    // numbers, a leading [tag] and a trailing (123), while the base keeps them all.
    const MediaCase media[] = {
        {"D:\\x\\足彩-媒体数据-2009069-abc(123).txt", 2009069, "足彩-媒体数据-2009069-abc(123)", "abc"},
        {"D:\\x\\abc-3.txt", 3, "abc-3", "abc"},
        {"D:\\x\\[rec]abc.txt", 0, "[rec]abc", "abc"},
        {"/x/2009068-2009069_abc.zsm", 2009069, "2009068-2009069_abc", "abc"},
        {"/x/09069_abc.txt", 2009069, "09069_abc", "abc"},
    };
    for (const MediaCase& c : media) {
        QString base, clean = "x";
        EXPECT_EQ(ParseMediaFileName(QString::fromUtf8(c.path), base, clean), c.result) << c.path;
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.path;
        EXPECT_EQ(clean, QString::fromUtf8(c.clean)) << c.path;
    }

    EXPECT_EQ(FileNameOfPath("D:\\a\\b.txt"), "b.txt");
    // A path that ends in a separator names a folder, so its file name is empty.
    EXPECT_EQ(FileNameOfPath("/a/b/"), "");
    EXPECT_EQ(FileNameOfPath(""), "");
    EXPECT_EQ(MediaFileName("D:\\a\\b.txt"), "b");
    EXPECT_EQ(MediaFileName("/a/b.ZSM"), "b");
    // Only the last extension goes here, so .mt stays, unlike in ParseFileName, which takes
    // .mt.txt as one extension.
    EXPECT_EQ(MediaFileName("/a/b.mt.txt"), "b.mt");
}

TEST(FileNames, SerialAndNumberedNames) {
    struct Case {
        const char* path;
        int32_t n;
        const char* expect;
    };
    // The number is padded to as many digits as n has: 12 turns 7 into 07, while 3 leaves it
    // alone. A name without a number gets an underscore and a padded 1, so 1000 gives _0001. A
    // 14-digit run is left as it is.
    for (const Case& c :
         {Case{"D:\\o\\plan7.zcp", 12, "D:\\o\\plan07.zcp"}, Case{"D:\\o\\plan7.zcp", 3, "D:\\o\\plan7.zcp"},
          Case{"D:\\o\\plan.zcp", 12, "D:\\o\\plan_01.zcp"}, Case{"D:\\o\\plan.zcp", 5, "D:\\o\\plan_1.zcp"},
          Case{"/o/plan.zcp", 1000, "/o/plan_0001.zcp"},
          Case{"/o/p20240101123456.zcp", 5, "/o/p20240101123456.zcp"}}) {
        EXPECT_EQ(PadSerialFileName(c.path, c.n), c.expect) << c.path << " " << c.n;
    }
    EXPECT_EQ(StartSerialFileName("D:\\a\\b.zsm", 1000), "D:\\a\\b_0001.zsm");
    // A name that already ends in a number is kept, without padding, even though 1000 has four
    // digits.
    EXPECT_EQ(StartSerialFileName("D:\\a\\b3.zsm", 1000), "D:\\a\\b3.zsm");

    // Leading zeros keep the width, 009 to 010, but 99 may grow to 100. With no digits in the file
    // name the folder's are stepped, out2 to out3. A number whose next value does not fit 32 bits,
    // such as 2147483647, leaves the path unchanged, and so does a 14-digit run.
    for (const Case& c :
         {Case{"D:\\o\\x_009.txt", 1, "D:\\o\\x_010.txt"}, Case{"D:\\o\\x.txt", 1, "D:\\o\\x.txt"},
          Case{"D:\\o\\x", 1, "D:\\o\\x"}, Case{"D:\\out2\\x.txt", 1, "D:\\out3\\x.txt"},
          Case{"/o/x_99.txt", 1, "/o/x_100.txt"}, Case{"/o/x_5.txt", -2, "/o/x_3.txt"},
          Case{"/o/x_2147483647.txt", 1, "/o/x_2147483647.txt"},
          Case{"/o/x20240101123456.txt", 1, "/o/x20240101123456.txt"}}) {
        EXPECT_EQ(BumpFileNumber(c.path, c.n), c.expect) << c.path;
    }

    // A copy number already there is replaced, (3) by (12), not followed by a second one. The
    // number goes before the whole of .mt.txt, and a .doc name comes back unchanged.
    for (const Case& c :
         {Case{"D:\\a\\b.zsm", 12, "D:\\a\\b(12).zsm"}, Case{"D:\\a\\b(3).txt", 12, "D:\\a\\b(12).txt"},
          Case{"/a/x.mt.txt", 12, "/a/x(12).mt.txt"}, Case{"D:\\a\\b.doc", 12, "D:\\a\\b.doc"},
          Case{"/a/B.TXT", 2, "/a/B(2).TXT"}}) {
        EXPECT_EQ(NumberedFileName(c.path, c.n), c.expect) << c.path;
    }
}

TEST(FileNames, FilterNames) {
    const QString folder = app::FilterFolder();
    EXPECT_EQ(FilterShortName(folder + "My.txt"), "My");
    // The filter folder is matched without regard to case, so an upper-case spelling is still
    // stripped.
    QString upper = folder.toUpper() + "My.txt";
    EXPECT_EQ(FilterShortName(upper), "My");
    EXPECT_EQ(FilterShortName("/elsewhere/My.txt"), "/elsewhere/My.txt");
    // A bare name has no folder to compare and gives an empty string, whereas a path in another
    // folder comes back whole.
    EXPECT_EQ(FilterShortName("My.txt"), "");
    EXPECT_EQ(FilterFullPath("My"), folder + "My.txt");

    QTemporaryDir dir;
    const QString existing = dir.path() + "/cond.txt";
    ASSERT_TRUE(text::writeTextAtomic(existing, "x"));
    // The full path of an existing file is returned as given, with no filter folder or second .txt
    // added.
    EXPECT_EQ(FilterFullPath(existing), existing);
}

TEST(FileNames, SortNamesByTheirNumbers) {
    QStringList names{"D:\\a\\y.txt", "D:\\a\\x10.txt", "D:\\a\\x9.txt"};
    // With 1 the order is ascending by value, so 9 comes before 10, and a name without a number
    // goes last. With 0 the whole order is reversed, which puts y first.
    SortNamesByNumber(names, 1);
    EXPECT_EQ(names, (QStringList{"D:\\a\\x9.txt", "D:\\a\\x10.txt", "D:\\a\\y.txt"}));
    SortNamesByNumber(names, 0);
    EXPECT_EQ(names, (QStringList{"D:\\a\\y.txt", "D:\\a\\x10.txt", "D:\\a\\x9.txt"}));

    // The input has 12.5 before 12, so cutting .5 off as an extension and keeping ties in input
    // order would fail here.
    QStringList whole{"/a/12.5", "/a/3", "/a/12"};
    SortNamesByNumber(whole, 1);
    EXPECT_EQ(whole, (QStringList{"/a/3", "/a/12", "/a/12.5"}));

    QStringList ab{"3B.zsm", "3A.zsm", "12A.zsm"};
    // The number decides first and the letter breaks ties: 3A, 3B, 12A. Descending order is asked
    // for with 2 here, where the plain sort above was given 0.
    SortNamesByNumberAB(ab, 1);
    EXPECT_EQ(ab, (QStringList{"3A.zsm", "3B.zsm", "12A.zsm"}));
    SortNamesByNumberAB(ab, 2);
    EXPECT_EQ(ab, (QStringList{"12A.zsm", "3B.zsm", "3A.zsm"}));

    QStringList one{"7B.zsm"};
    SortNamesByNumberAB(one, 1);
    EXPECT_EQ(one, QStringList{"7B.zsm"});
}

TEST(FileNames, LineCountsAndConcatenation) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    ASSERT_TRUE(text::writeBytesAtomic(d + "two.txt", "a\r\nb\r\n"));
    ASSERT_TRUE(text::writeBytesAtomic(d + "open.txt", "a\r\nb"));
    ASSERT_TRUE(text::writeBytesAtomic(d + "empty.txt", ""));
    ASSERT_TRUE(text::writeBytesAtomic(d + "lf.txt", "a\nb\nc\n"));
    // The count is the number of line feeds plus one, so a closing line end adds an empty last
    // line: two line ends give 3. An empty file therefore counts 1, which sets it apart from a
    // missing one with 0.
    EXPECT_EQ(GetFileLineCount(d + "two.txt"), 3);
    EXPECT_EQ(GetFileLineCount(d + "open.txt"), 2);
    EXPECT_EQ(GetFileLineCount(d + "empty.txt"), 1);
    EXPECT_EQ(GetFileLineCount(d + "lf.txt"), 4);
    EXPECT_EQ(GetFileLineCount(d + "missing.txt"), 0);
    // The file on disk is two.txt, so the lookup must ignore case even where the file system does
    // not.
    EXPECT_EQ(GetFileLineCount(d + "TWO.TXT"), 3);

    EXPECT_FALSE(ConcatTextFiles({}, d + "none.txt"));
    EXPECT_FALSE(QFileInfo::exists(d + "none.txt"));

    EXPECT_TRUE(
        ConcatTextFiles({d + "open.txt", d + "missing.txt", d + "empty.txt", d + "two.txt"}, d + "all.txt"));
    // The bytes are joined with nothing between them: the open last line "b" runs into the next
    // file's "a" and gives "ba". The missing file is skipped and the call still succeeds.
    EXPECT_EQ(text::readBytes(d + "all.txt"), QByteArray("a\r\nba\r\nb\r\n"));
}

TEST(FileNames, FindExistingFileWhateverTheCaseAndSeparator) {
    QTemporaryDir dir;
    const QString d = dir.path() + "/";
    // This makes Folder.txt a directory, which the search must not report as a file, and also
    // creates Sub for the file written next.
    ASSERT_TRUE(QDir().mkpath(d + "Sub/Folder.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(d + "Sub/Bets.TXT", "31031031031031\r\n"));
    // A match returns the spelling on disk, not the one asked for.
    const QString want = d + "Sub/Bets.TXT";
    const struct {
        QString given, found;
    } cases[] = {
        {want, want},
        {d + "Sub/bets.txt", want},
        {d + "Sub/BETS.txt", want},
        {QString(d + "Sub\\bets.Txt"), want},
        {d + "Sub/other.txt", ""},
        {d + "Sub/Folder.txt", ""},
        {d + "Sub/folder.TXT", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FindExistingFile(c.given), c.found) << c.given.toStdString();
}

TEST(FileNames, NextFreeFileNameKeepsWidthAndStopsAtItsLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    auto touch = [](const QString& path) { ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("x"))); };
    touch(at("a_0099.zsm"));
    // The step from 0099 to 0100 keeps four digits.
    EXPECT_EQ(NextFreeFileName(at("a_0099.zsm")), at("a_0100.zsm"));
    EXPECT_EQ(NextFreeFileName(at("a_0007.zsm")), at("a_0007.zsm"));  // free as given
    touch(at("a_0007.zsm"));
    touch(at("a_0008.zsm"));
    EXPECT_EQ(NextFreeFileName(at("a_0007.zsm")), at("a_0009.zsm"));
    // The step limit: with a_0007 .. a_0009 taken, one step stops at a_0008 (taken or not).
    touch(at("a_0009.zsm"));
    EXPECT_EQ(NextFreeFileName(at("a_0007.zsm"), 1), at("a_0008.zsm"));
    // With 7, 8 and 9 taken the third step reaches 0010, well inside the limit.
    EXPECT_EQ(NextFreeFileName(at("a_0007.zsm"), 10000), at("a_0010.zsm"));
    touch(at("plan.zsm"));
    EXPECT_EQ(NextFreeFileName(at("plan.zsm")), at("plan.zsm"));  // nothing to raise
}

TEST(FileNames, NextFreeFileNameCopyNumbersLeaveOtherDigitsAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    auto touch = [](const QString& path) { ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("x"))); };
    // The step limit stands before the mode in the argument list, so calls in this mode have to
    // spell it out.
    constexpr FreeName copy = FreeName::CopyNumber;
    EXPECT_EQ(NextFreeFileName(at("a.b.txt"), 10000, copy), at("a.b.txt"));  // free as given
    touch(at("a.b.txt"));
    // A name without a number gets one, before the extension from the first dot.
    EXPECT_EQ(NextFreeFileName(at("a.b.txt"), 10000, copy), at("a(2).b.txt"));
    touch(at("a(2).b.txt"));
    EXPECT_EQ(NextFreeFileName(at("a.b.txt"), 10000, copy), at("a(3).b.txt"));
    EXPECT_EQ(NextFreeFileName(at("a(2).b.txt"), 10000, copy), at("a(3).b.txt"));  // goes on from 2
    // An issue number is not a copy number: 2009069 stays.
    touch(at("2009069.txt"));
    EXPECT_EQ(NextFreeFileName(at("2009069.txt"), 10000, copy), at("2009069(2).txt"));
    EXPECT_EQ(NextFreeFileName(at("2009069.txt")), at("2009070.txt"));  // the other mode raises it
    touch(at("[替换]x(二等).zsm"));
    // Brackets that hold no number are part of the name, so (2) is added after them rather than
    // put in their place.
    EXPECT_EQ(NextFreeFileName(at("[替换]x(二等).zsm"), 10000, copy), at("[替换]x(二等)(2).zsm"));
    // The step limit gives the last name tried.
    touch(at("2009069(2).txt"));
    // One step reaches only (2), which exists, so a returned name may still be taken when the
    // limit is small. A second step finds (3).
    EXPECT_EQ(NextFreeFileName(at("2009069.txt"), 1, copy), at("2009069(2).txt"));
    EXPECT_EQ(NextFreeFileName(at("2009069.txt"), 2, copy), at("2009069(3).txt"));
    touch(at("noext"));
    // Without an extension the copy number goes at the very end.
    EXPECT_EQ(NextFreeFileName(at("noext"), 10000, copy), at("noext(2)"));
}

TEST(FileNames, NextFreeFileNameAsksTheCallerWhichNamesAreTaken) {
    // Names a run has handed out, whether or not anything exists under them.
    const QStringList taken = {"/r/a", "/r/a(2)", "/r/b_7.txt"};
    // The function replaces the look at the disk: none of these paths are created, yet /r/a and
    // /r/a(2) count as taken and the answer is (3).
    auto inRun = [&taken](const QString& name) { return taken.contains(name); };
    EXPECT_EQ(NextFreeFileName("/r/a", 10000, FreeName::CopyNumber, inRun), "/r/a(3)");
    EXPECT_EQ(NextFreeFileName("/r/c", 10000, FreeName::CopyNumber, inRun), "/r/c");
    EXPECT_EQ(NextFreeFileName("/r/b_7.txt", 10000, FreeName::TrailingNumber, inRun), "/r/b_8.txt");
}

// A name hunt stays in the folder it started in: a taken name without a number of its own
// comes back as it is, whatever digits the folders above it hold (BumpFileNumber itself steps
// the last digit run of the whole path, folders included).
TEST(FileNames, NextFreeFileNameNeverLeavesItsFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out2 = dir.filePath(QStringLiteral("out2"));
    // Both folders exist, so a hunt that stepped the folder's digit would find out3/plan.zsm free
    // and return it.
    ASSERT_TRUE(QDir().mkpath(out2) && QDir().mkpath(dir.filePath(QStringLiteral("out3"))));
    auto touch = [](const QString& path) { ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("x"))); };
    touch(out2 + QStringLiteral("/plan.zsm"));
    touch(out2 + QStringLiteral("/a_7.zsm"));
    touch(out2 + QStringLiteral("/noext"));
    EXPECT_EQ(BumpFileNumber(out2 + QStringLiteral("/plan.zsm"), 1),
              dir.filePath(QStringLiteral("out3/plan.zsm")));
    struct Case {
        const char* name;
        const char* expect;
    };
    // Only a_7 has a number of its own to raise. The other two come back although they exist, so a
    // caller cannot take the result as proof of a free name.
    for (const Case& c : {Case{"plan.zsm", "plan.zsm"}, Case{"a_7.zsm", "a_8.zsm"}, Case{"noext", "noext"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextFreeFileName(out2 + u'/' + QString::fromUtf8(c.name)),
                  out2 + u'/' + QString::fromUtf8(c.expect));
    }
    // Names a caller hands out, with either separator, and a folder that holds a dot.
    auto taken = [](const QString& name) {
        // In /r2.d/y the only digit and the only dot belong to the folder, so reading either from
        // the whole path would change the wrong part.
        return name == QLatin1String("D:\\out2\\x.txt") || name == QLatin1String("/r2.d/y");
    };
    EXPECT_EQ(NextFreeFileName("D:\\out2\\x.txt", 10000, FreeName::TrailingNumber, taken),
              QStringLiteral("D:\\out2\\x.txt"));
    EXPECT_EQ(NextFreeFileName("/r2.d/y", 10000, FreeName::TrailingNumber, taken), QStringLiteral("/r2.d/y"));
}

}  // namespace test_filenames
