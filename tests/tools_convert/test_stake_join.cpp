// The join of single-bet files that the merge window and the splicing tool share: halves that
// splice into full bets, the "#" form of the plain join, a bet counted once per file, the
// name with the count, missing files, the line forms read, and the failures reported.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/StakeJoin.h"

namespace test_stake_join {

using testing_support::fileBytes;
using testing_support::putBytes;
using namespace convert;

namespace {

QByteArray lines(std::initializer_list<const char*> ls) {
    QByteArray out;
    for (const char* l : ls) out += QByteArray(l) + "\r\n";
    return out;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(StakeJoin, HalvesSpliceIntoTheirProduct) {
    QTemporaryDir d;
    const QString a = d.path() + "/front.txt";
    const QString b = d.path() + "/back.txt";
    putBytes(a, lines({"3103103*******", "0000000*******"}));
    putBytes(b, lines({"*******1111111", "*******3333333"}));
    const QString out = d.path() + "/out.txt";
    for (const JoinOutput mode : {JoinOutput::Full, JoinOutput::Hash}) {
        const JoinResult r = JoinStakeFiles({a, b}, out, mode);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.count, 4);
        EXPECT_EQ(r.files, 2);
        EXPECT_EQ(r.path, d.path() + "/out(4).txt");
        EXPECT_EQ(fileBytes(r.path),
                  lines({"31031033333333", "31031031111111", "00000003333333", "00000001111111"}));
        QFile::remove(r.path);
    }
}

TEST(StakeJoin, OpenMatchesAreHashedOnceOrWrittenInFull) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    const QString b = d.path() + "/b.txt";
    // Matches 11-14 are fixed by no line of any file.
    putBytes(a, lines({"3333333333****", "1111111111****", "0000000000????"}));
    putBytes(b, lines({"3333333333****", "0000000000####"}));
    const QString out = d.path() + "/j.txt";
    const JoinResult hashed = JoinStakeFiles({a, b}, out, JoinOutput::Hash);
    ASSERT_TRUE(hashed.ok());
    EXPECT_EQ(hashed.count, 2);
    EXPECT_EQ(fileBytes(d.path() + "/j(2).txt"), lines({"3333333333####", "0000000000####"}));
    const JoinResult full = JoinStakeFiles({a, b}, out, JoinOutput::Full);
    EXPECT_EQ(full.count, 81 + 81);
    const QByteArray all = fileBytes(d.path() + "/j(162).txt");
    EXPECT_TRUE(all.startsWith("33333333333333\r\n33333333333331\r\n"));
    EXPECT_TRUE(all.endsWith("00000000000000\r\n"));
}

TEST(StakeJoin, ABetCountsOncePerFileAndAFileListedTwiceChangesNothing) {
    QTemporaryDir d;
    const QString twice = d.path() + "/twice.txt";
    const QString other = d.path() + "/other.txt";
    putBytes(twice, lines({"31031031031031", "31031031031031", "3103103103103*"}));
    putBytes(other, lines({"11111111111111"}));
    const QString out = d.path() + "/out.txt";
    // Counted twice for its own file, the bet would pass as common to both files.
    JoinResult r = JoinStakeFiles({twice, other}, out, JoinOutput::Full);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(filesIn(d.path()).contains("out.txt") == false);

    r = JoinStakeFiles({twice, twice}, out, JoinOutput::Full);
    EXPECT_EQ(r.count, 3);
    const QByteArray once = fileBytes(r.path);
    r = JoinStakeFiles({twice}, d.path() + "/single.txt", JoinOutput::Full);
    EXPECT_EQ(fileBytes(r.path), once);
    EXPECT_EQ(once, lines({"31031031031033", "31031031031031", "31031031031030"}));
}

TEST(StakeJoin, MissingFilesArePassedOverAndNoneAtAllIsRefused) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, lines({"31031031031031"}));
    const QString out = d.path() + "/out.txt";
    JoinResult r = JoinStakeFiles({d.path() + "/gone.txt", a, QStringLiteral("合计")}, out, JoinOutput::Full);
    EXPECT_EQ(r.files, 1);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.path, d.path() + "/out(1).txt");

    // Every listed file gone: all 4,782,969 bets would pass; nothing is written instead.
    putBytes(out, "keep\r\n");
    r = JoinStakeFiles({d.path() + "/gone.txt", d.path() + "/gone2.txt"}, out, JoinOutput::Full);
    EXPECT_EQ(r.end, JoinResult::End::NoFiles);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(fileBytes(out), QByteArray("keep\r\n"));
    EXPECT_FALSE(AnyJoinFileExists({d.path() + "/gone.txt", QStringLiteral("合计")}));
    EXPECT_TRUE(AnyJoinFileExists({d.path() + "/gone.txt", a}));
}

TEST(StakeJoin, LineFormsRead) {
    QTemporaryDir d;
    const QString wide = d.path() + "/wide.txt";
    const QString lf = d.path() + "/lf.txt";
    // 27 characters: the results at the odd positions, whatever stands between them; other
    // lengths and a last line without CR LF are skipped.
    putBytes(wide, "3x1-0,3 1-0-3-1-0-3-1-0-3-1\r\n3103103103103\r\n310310310310310\r\n00000000000000");
    putBytes(lf, "31031031031031\n31031031031031\n");
    JoinResult r = JoinStakeFiles({wide}, d.path() + "/w.txt", JoinOutput::Full);
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(fileBytes(r.path), lines({"31031031031031"}));

    // LF-only lines read as CR LF lines: the chosen file (left from before) is replaced.
    const QString out = d.path() + "/lfout.txt";
    putBytes(out, "old\r\n");
    r = JoinStakeFiles({lf}, out, JoinOutput::Full);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.lines, 2);
    EXPECT_EQ(fileBytes(r.path), lines({"31031031031031"}));
}

TEST(StakeJoin, TheCountGoesIntoTheName) {
    EXPECT_EQ(JoinCountedName("/x/out.txt", 12), QStringLiteral("/x/out(12).txt"));
    EXPECT_EQ(JoinCountedName("/x/out.TXT", 12), QStringLiteral("/x/out.TXT"));
    EXPECT_EQ(JoinCountedName("/x.txt/a.txt.txt", 3), QStringLiteral("/x.txt/a(3).txt(3).txt"));

    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, lines({"333333333333**", "1111111111111*"}));
    JoinResult twelve = JoinStakeFiles({a}, d.path() + "/out.txt", JoinOutput::Full);
    EXPECT_EQ(twelve.count, 12);
    EXPECT_EQ(filesIn(d.path()), (QStringList{"a.txt", "out(12).txt"}));
    putBytes(a, lines({"333333333333**"}));
    const QString upper = d.path() + "/out.TXT";
    JoinResult r = JoinStakeFiles({a}, upper, JoinOutput::Full);
    EXPECT_EQ(r.count, 9);
    EXPECT_EQ(r.path, upper);
    EXPECT_TRUE(QFileInfo::exists(upper));
    // A file of the new name exists already: the output keeps the chosen name.
    putBytes(d.path() + "/taken(9).txt", "x");
    r = JoinStakeFiles({a}, d.path() + "/taken.txt", JoinOutput::Full);
    EXPECT_EQ(r.path, d.path() + "/taken.txt");
    EXPECT_EQ(fileBytes(d.path() + "/taken(9).txt"), QByteArray("x"));
}

TEST(StakeJoin, AFailedWriteIsReportedAndLeavesTheOldFile) {
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    putBytes(a, lines({"31031031031031"}));
    const QString out = d.path() + "/out.txt";
    testing_support::expectFailedWritesKeepTarget(
        out, [&] { putBytes(out, "old\r\n"); },
        [&] {
            const JoinResult r = JoinStakeFiles({a}, out, JoinOutput::Full);
            if (!r.ok()) {
                EXPECT_EQ(r.end, JoinResult::End::WriteFailed);
                EXPECT_FALSE(r.error.isEmpty());
            }
            return r.ok();
        });
}

}  // namespace test_stake_join
