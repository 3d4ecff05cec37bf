// Counters and scans of the batch tools' input files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "util/InputFiles.h"

namespace test_inputfiles {

using testing_support::putBytes;

using namespace util;

namespace {

// Relative names of the listed paths under root.
QStringList relative(const QString& root, const QStringList& paths) {
    QStringList out;
    // A path outside root comes through whole, so a scan that strays from the folder shows up in
    // the failed comparison.
    for (const QString& p : paths) out << (p.startsWith(root) ? p.mid(root.size()) : p);
    return out;
}

// The folder of the scan examples, with an issue data file beside them.
struct ScanFolder {
    // Stands before root because members are initialised in declaration order, and root is built
    // from this folder's path.
    QTemporaryDir dir;
    QString root;
    // The slash at the end lets names be joined to root directly, and relative() cuts it away with
    // the prefix.
    ScanFolder() : root(dir.path() + "/") {
        // Endings in upper case test letter case, "x.txt.bak" tells a pattern match from an ending
        // match, and the three folder levels tell the limited walk from the full one.
        for (const char* n : {"a.txt", "B.ZSM", "c.doc", "x.txt.bak", "sub/d.txt", "toto-2009069-game.txt",
                              "odds.PL", "sub/deeper/e.txt", "sub/deeper/deepest/f.txt"})
            putBytes(root + n, "x\r\n");
    }
};

}  // namespace

// The three line counts differ on purpose. CountFileLines gives the number of line ends, but 1 for
// text without any, so "a\r\nb" is 1 and not 2; GetFileLineCount gives line feeds plus one, here
// 2; TxtFileLines gives CR LF pairs, here 1.
TEST(InputFileCounters, TableOfFiles) {
    QTemporaryDir d;
    const QString root = d.path() + "/";
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t lines, raw, crlf;
    };
    const Case cases[] = {
        {"two.txt", "a\r\nb\r\n", 2, 3, 2},
        {"open.txt", "a\r\nb", 1, 2, 1},
        {"one.txt", "abc", 1, 1, 0},
        {"ended.txt", "a\r\n", 1, 2, 1},
        {"blank.txt", "a\r\n\r\n", 2, 3, 2},
        {"three.txt", "\r\n\r\n\r\n", 3, 4, 3},
        {"empty.txt", "", 0, 1, 0},
        {"lf.txt", "a\nb\n", 2, 3, 0},  // LF ends are line ends; only CR LF pairs count as pairs
    };
    for (const Case& c : cases) {
        const QString p = root + c.name;
        putBytes(p, c.bytes);
        EXPECT_EQ(CountFileLines(p), c.lines) << c.name;
        EXPECT_EQ(GetFileLineCount(p), c.raw) << c.name;
        EXPECT_EQ(TxtFileLines(p), c.crlf) << c.name;
        EXPECT_EQ(GetFileByteCount(p), c.bytes.size()) << c.name;
    }
    // A missing file gives 0 everywhere, also from GetFileLineCount, which gives 1 for a file that
    // exists but is empty.
    const QString missing = root + "missing.txt";
    EXPECT_EQ(CountFileLines(missing), 0);
    EXPECT_EQ(GetFileLineCount(missing), 0);
    EXPECT_EQ(TxtFileLines(missing), 0);
    EXPECT_EQ(GetFileByteCount(missing), 0);
    EXPECT_EQ(GetStakeFileCount(missing), 0);
    EXPECT_EQ(CountFileLines(QString()), 0);
}

// The bytes hold no line end, so the size alone decides. A multiple of 16 is divided by 16, else a
// multiple of 29 by 29, else the size by 16 rounded down: 464 fits both and gives 29, 290 gives
// 10, 100 gives 6.
TEST(InputFileCounters, StakeCountFromSize) {
    QTemporaryDir d;
    const QString root = d.path() + "/";
    const std::pair<int, int32_t> cases[] = {{160, 10}, {290, 10}, {464, 29}, {58, 2}, {100, 6},
                                             {45, 2},   {80, 5},   {145, 5},  {0, 0}};
    for (const auto& [size, bets] : cases) {
        const QString p = root + QString::number(size) + ".txt";
        putBytes(p, QByteArray(size, 'x'));
        EXPECT_EQ(GetStakeFileCount(p), bets) << size;
    }
}

// A bet file written with LF line ends (15 or 28 bytes a line) counts its bets too: the first
// line end tells the line size; a file without a line end in its first line counts as CR LF.
TEST(InputFileCounters, StakeCountOfFilesWithLfLineEnds) {
    QTemporaryDir d;
    const QString root = d.path() + "/";
    // 14 and 27 characters: 15 and 28 bytes a line with LF, 16 and 29 with CR LF. Sixteen plain LF
    // lines make 240 bytes, which also divides by 16, so a count from the size alone would give
    // 15.
    const QByteArray plain = "31031031031031", joined = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
    const struct {
        const char* what;
        QByteArray line;
        int lines;
        int32_t count, estimate;
        int64_t exact;  // -1: none
    } cases[] = {
        {"14 characters and LF", plain + "\n", 10, 10, 10, 10},
        {"16 lines of 14 characters and LF", plain + "\n", 16, 16, 16, 16},
        {"27 characters and LF", joined + "\n", 10, 10, 19, 10},
        {"14 characters and CR LF", plain + "\r\n", 10, 10, 10, 10},
        {"27 characters and CR LF", joined + "\r\n", 10, 10, 18, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = root + "bets.txt";
        putBytes(p, c.line.repeated(c.lines));
        EXPECT_EQ(GetStakeFileCount(p), c.count);
        // The estimate is not told the joined form: 280 bytes give 19 (280 / 15 = 18.67) and 290
        // give 18 (290 / 16 = 18.1), though both files hold 10 bets.
        EXPECT_EQ(EstimateStakeCount(p), c.estimate);
        EXPECT_EQ(ExactStakeFileCount(p).value_or(-1), c.exact);
    }
}

TEST(InputFileScans, TheExampleFolderThroughEachScan) {
    ScanFolder f;
    // Subfolders are not entered by this scan, and ".ZSM" counts as a media ending in either case.
    EXPECT_EQ(relative(f.root, GetFolderMediaFiles(f.root)),
              QStringList({"a.txt", "B.ZSM", "toto-2009069-game.txt"}));  // issue data files too
    EXPECT_EQ(relative(f.root, GetFolderExtFiles(f.root)), QStringList({"a.txt", "toto-2009069-game.txt"}));
    EXPECT_EQ(relative(f.root, GetFolderMediaOddsFiles(f.root)),
              QStringList({"a.txt", "B.ZSM", "odds.PL", "toto-2009069-game.txt"}));
    EXPECT_EQ(relative(f.root, ListFilesByEndings(f.root, {".jsm", ".doc"})), QStringList({"c.doc"}));
    // A path no longer than its ending is not taken.
    EXPECT_TRUE(ListFilesByEndings(f.root, {f.root + "a.txt"}).isEmpty());

    // The pattern may match anywhere in the name, which is why "x.txt.bak" is taken.
    EXPECT_EQ(relative(f.root, SearchFolderFiles(f.root, "\\.txt")), QStringList({"a.txt", "x.txt.bak"}));
    EXPECT_EQ(relative(f.root, SearchFolderFiles(f.root, ".*")),
              QStringList({"a.txt", "B.ZSM", "c.doc", "odds.PL", "x.txt.bak"}));  // never the issue file
    EXPECT_EQ(relative(f.root, SearchFolderFiles(f.root, "game")), QStringList());

    // This walk stops two folder levels below the root, so "sub/deeper/deepest/f.txt" is left out,
    // as is the issue data file. The next scan takes both.
    EXPECT_EQ(relative(f.root, ListFolderTreeFiles(f.root, "\\.txt|\\.zsm")),
              QStringList({"a.txt", "B.ZSM", "x.txt.bak", "sub/d.txt", "sub/deeper/e.txt"}));
    EXPECT_EQ(relative(f.root, ListMediaFilesDeep(f.root, "\\.txt|\\.zsm")),
              QStringList({"a.txt", "B.ZSM", "toto-2009069-game.txt", "x.txt.bak", "sub/d.txt",
                           "sub/deeper/e.txt", "sub/deeper/deepest/f.txt"}));

    for (const QString& missing : {f.root + "none/", QString()}) {
        EXPECT_TRUE(GetFolderMediaFiles(missing).isEmpty());
        EXPECT_TRUE(SearchFolderFiles(missing, ".*").isEmpty());
        EXPECT_TRUE(ListFolderTreeFiles(missing, ".*").isEmpty());
        EXPECT_TRUE(ListMediaFilesDeep(missing, ".*").isEmpty());
    }
    // A pattern that does not compile raises an error, so it cannot be mistaken for a folder
    // without matches.
    EXPECT_THROW(ListMediaFilesDeep(f.root, "("), vb::Error);
}

}  // namespace test_inputfiles
