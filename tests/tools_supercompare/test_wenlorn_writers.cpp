// The block writers of the Wenlorn media processing window: the super-media file and the
// plan byte for byte, the numbered names, the trimmed and untrimmed texts, the save command's
// refusals, failures and its step to the next file.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "SuperCompareFixture.h"
#include "WenlornRowsFixture.h"
#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"
#include "tools/supercompare/blockeditor/WenlornWriters.h"

namespace test_wenlorn_writers {

using namespace supercompare;
using namespace wenlorn_fixture;

namespace {

// Fourteen items joined by dashes, a mix of one, two and three digits, so that both ways of
// writing an item turn up in the expected texts.
const QString kItems = QStringLiteral("3-1-0-31-3-3-10-1-0-3-310-1-3-0");
// What media A with kItems becomes under the ranges 8-10|7-11. The dashes go, one-digit items
// stand bare and longer ones get parentheses, so 3-1-0-31-3 starts as 310(31)3. The ranges carry a
// bar of their own, which adds one more field to the line.
const QString kLine = QStringLiteral("Y|A|310(31)33(10)103(310)130|8-10|7-11|保留");

// Positions are zero-based rows of the WenlornRows. The order given here matters, since {1, 0}
// makes the writer put the second row's line first.
util::cIndexCollection positions(std::initializer_list<int32_t> p) {
    util::cIndexCollection c;
    for (int32_t i : p) c.Add(i);
    return c;
}

// Leaves the output ticks, the numbering flags, secondRange and inputFile at the struct's own
// defaults. The tests count on both outputs and numbering being on there, because
// FailuresAreReportedAndTheFileStays gets its plan without setting them.
WenlornSaveInputs designInputs(const QString& dir) {
    WenlornSaveInputs in;
    in.zsmRanges = QStringLiteral("8-10|7-11");
    in.zsmFirst = QStringLiteral("E|0-33");
    in.zsmSecond = QStringLiteral("S|0-14");
    in.zsmFile = dir + QStringLiteral("/Wenlorn-Zsm-00001.zsm");
    in.zcpRange0 = QStringLiteral("-1~1|-1~1");
    in.zcpRange1 = QStringLiteral("-2~2|-2~2");
    in.zcpBasic = QStringLiteral("0-22");
    in.zcpSuper = QStringLiteral("0-10");
    in.zcpFile = dir + QStringLiteral("/Wenlorn-Zcp-00001.zcp");
    return in;
}

// A file that can't be read gives a marker instead of an empty text, so a missing file and an
// empty one fail a comparison differently.
QString read(const QString& path) {
    bool ok = false;
    const QString t = text::readText(path, &ok);
    return ok ? t : QStringLiteral("<missing>");
}

}  // namespace

TEST(WenlornWriters, SuperMediaFileByteForByte) {
    QTemporaryDir d;
    const WenlornRows rs = {row("A", kItems), row("B", QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"))};
    const QString path = d.path() + QStringLiteral("/a.zsm");
    ASSERT_TRUE(WriteUnitZsm(rs, positions({0, 1}), path, QStringLiteral("8-10|7-11"), QStringLiteral("E|0-33"),
                             QStringLiteral("S|0-14")));
    // Compares raw bytes, which pins the GBK encoding and the CR LF endings as well as the words.
    // The two header texts come first, a line each, then one line per position.
    EXPECT_EQ(testing_support::fileBytes(path),
              text::toGbk(QStringLiteral("E|0-33\r\nS|0-14\r\n") + kLine +
                          QStringLiteral("\r\nY|B|33333333333333|8-10|7-11|保留\r\n")));
    // An empty first text drops its whole line. The file then starts with S|0-14 and has no blank
    // line on top.
    ASSERT_TRUE(WriteUnitZsm(rs, positions({0}), path, QStringLiteral("8-10|7-11"), QString(), QStringLiteral("S|0-14")));
    EXPECT_EQ(read(path), QStringLiteral("S|0-14\r\n") + kLine + QStringLiteral("\r\n"));
    // With both header texts empty only media lines remain, B before A as the positions say. The
    // ranges text is copied as it is, here a plain x.
    ASSERT_TRUE(WriteUnitZsm(rs, positions({1, 0}), path, QStringLiteral("x"), QString(), QString()));
    EXPECT_EQ(read(path), QStringLiteral("Y|B|33333333333333|x|保留\r\nY|A|310(31)33(10)103(310)130|x|保留\r\n"));
    // No media: nothing written.
    const QString none = d.path() + QStringLiteral("/none.zsm");
    // An empty choice counts as success, so the caller must not take true as proof that the file
    // exists.
    EXPECT_TRUE(WriteUnitZsm(rs, positions({}), none, QStringLiteral("x"), QString(), QString()));
    EXPECT_FALSE(QFileInfo::exists(none));
    // A failed write leaves the old file.
    testing_support::expectFailedWritesKeepTarget(
        path, [&] { testing_support::putBytes(path, "old"); },
        [&] { return WriteUnitZsm(rs, positions({0}), path, QStringLiteral("x"), QString(), QString()); });
}

// Three media give 3 x 2 / 2 = 3 pairs in the order K1-K2, K1-K3, K2-K3. The earlier position is
// on the left of its pair, and the range follows after a colon.
TEST(WenlornWriters, PlanOfAllPairsInBlockOrder) {
    QTemporaryDir d;
    const WenlornRows rs = {row("K1", kItems), row("K2", QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3")),
                            row("K3", QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"))};
    const QString path = d.path() + QStringLiteral("/p.zcp");
    int turns = 0;
    // The blank in front of 0-22 is deliberate: the writer must carry the tolerance into the E|
    // item untrimmed.
    ASSERT_TRUE(WriteUnitZcp(rs, positions({0, 1, 2}), QStringLiteral("-1~1|-1~1"), QStringLiteral(" 0-22"),
                             QStringLiteral("0-10"), path, [&] { ++turns; }));
    const QString k1 = QStringLiteral("K1|310(31)33(10)103(310)130"), k2 = QStringLiteral("K2|33333333333333"),
                  k3 = QStringLiteral("K3|11111111111111");
    const QString r = QStringLiteral(":-1~1|-1~1");
    EXPECT_EQ(read(path), supercompare_fixture::planText(QStringLiteral("E| 0-22;\aS|0-10;\a|QuarnelbyCenter;"),
                                                         {k1 + u'-' + k2 + r, k1 + u'-' + k3 + r, k2 + u'-' + k3 + r}));
    // The callback runs once for this whole plan of three pairs, not once per pair.
    EXPECT_EQ(turns, 1);
    // One media: the five lines with the prefix alone.
    ASSERT_TRUE(WriteUnitZcp(rs, positions({2}), QStringLiteral("x"), QString(), QStringLiteral("0-10"), path));
    EXPECT_EQ(read(path), supercompare_fixture::planText(QStringLiteral("S|0-10;\a|QuarnelbyCenter;"), {}));
}

// The calls build on one another: `in`, the files on disk and the step counter carry over, so the
// expected numbers depend on the order of the saves.
TEST(WenlornWriters, SaveCommand) {
    QTemporaryDir d;
    const WenlornRows rs = {row("A", kItems), row("B", QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"))};
    WenlornSaveInputs in = designInputs(d.path());
    int steps = 0;
    const auto next = [&] { ++steps; };
    // An empty block: nothing at all.
    WenlornSaveResult r = SaveUnitCommand(in, rs, positions({}), next);
    EXPECT_FALSE(r.acted);
    EXPECT_TRUE(r.status.isEmpty());
    // Neither output ticked.
    in.zsm = in.zcp = false;
    r = SaveUnitCommand(in, rs, positions({0}), next);
    // A refusal is told in the status, but it neither writes a file nor steps to the next input.
    EXPECT_EQ(r.status, QStringLiteral("未勾选任何输出项目，无法保存。"));
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(supercompare_fixture::filesIn(d.path()).isEmpty());

    // One media, both outputs, numbering on: 00001 is free, so it is written.
    in.zsm = in.zcp = true;
    r = SaveUnitCommand(in, rs, positions({0}), next);
    EXPECT_EQ(r.status, QStringLiteral("过滤条件文本保存完毕。"));
    // Two files were written, yet the step is taken once per successful save.
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(read(in.zsmFile), QStringLiteral("E|0-33\r\nS|0-14\r\n") + kLine + QStringLiteral("\r\n"));
    EXPECT_EQ(read(in.zcpFile), supercompare_fixture::planText(supercompare_fixture::defaultPrefix(), {}));
    // 00001 and 00002 present: the next save writes 00003 and the boxes show it.
    testing_support::putBytes(d.path() + QStringLiteral("/Wenlorn-Zsm-00002.zsm"), "x");
    r = SaveUnitCommand(in, rs, positions({0, 1}), next);
    EXPECT_EQ(r.zsmFile, d.path() + QStringLiteral("/Wenlorn-Zsm-00003.zsm"));
    EXPECT_EQ(r.zcpFile, d.path() + QStringLiteral("/Wenlorn-Zcp-00002.zcp"));
    EXPECT_TRUE(QFileInfo::exists(r.zsmFile));
    // Numbering off: the named file is replaced.
    in.increaseZsm = in.increaseZcp = false;
    r = SaveUnitCommand(in, rs, positions({1}), next);
    EXPECT_EQ(r.zsmFile, in.zsmFile);
    EXPECT_TRUE(read(in.zsmFile).endsWith(QStringLiteral("Y|B|33333333333333|8-10|7-11|保留\r\n")));
    // Three complete saves so far. The empty block and the unticked outputs have added nothing.
    EXPECT_EQ(steps, 3);

    // The second range, trimmed; the tolerances as typed; an empty ranges part skips the
    // super-media file without a word.
    in.secondRange = true;
    // The blanks around the range are cut by the command, whereas the one before 0-22 below must
    // survive into the plan.
    in.zcpRange1 = QStringLiteral(" -2~2|-2~2 ");
    in.zcpBasic = QStringLiteral(" 0-22");
    in.zsmRanges.clear();
    // The bytes are kept from before the save, because the status reads as a success even though
    // this output is skipped.
    const QByteArray zsmBefore = testing_support::fileBytes(in.zsmFile);
    r = SaveUnitCommand(in, rs, positions({0, 1}), next);
    EXPECT_EQ(r.status, QStringLiteral("过滤条件文本保存完毕。"));
    EXPECT_EQ(testing_support::fileBytes(in.zsmFile), zsmBefore);
    EXPECT_EQ(read(in.zcpFile),
              supercompare_fixture::planText(QStringLiteral("E| 0-22;\aS|0-10;\a|QuarnelbyCenter;"),
                                             {QStringLiteral("A|310(31)33(10)103(310)130-B|33333333333333:-2~2|-2~2")}));
}

TEST(WenlornWriters, FailuresAreReportedAndTheFileStays) {
    QTemporaryDir d;
    const WenlornRows rs = {row("A", kItems)};
    WenlornSaveInputs in = designInputs(d.path());
    int steps = 0;
    const auto next = [&] { ++steps; };
    // The open input file is never replaced.
    in.inputFile = d.path() + QStringLiteral("/in-001.txt");
    testing_support::putBytes(in.inputFile, "media\r\n");
    in.zsmFile = in.inputFile;
    // Numbering has to be off here. With it on, the existing in-001.txt would make the command
    // choose a free number, and the clash with the input file would not arise.
    in.increaseZsm = false;
    WenlornSaveResult r = SaveUnitCommand(in, rs, positions({0}), next);
    EXPECT_EQ(testing_support::fileBytes(in.inputFile), QByteArray("media\r\n"));
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("过滤条件文本保存失败")));
    EXPECT_EQ(r.failed, QStringList({in.inputFile}));
    // The outputs are handled separately: the refused super-media file does not stop the plan. One
    // failure is enough to hold back the step, though.
    EXPECT_EQ(r.written, QStringList({in.zcpFile}));
    EXPECT_EQ(steps, 0);
    // A write that fails is reported the same way.
    in = designInputs(d.path());
    {
        // The fault strikes halfway through the data and only for names with .zcp, so the
        // super-media file still succeeds and exactly one failure is listed.
        testing_support::WriteFaultScope faults(text::WriteStage::HalfData, QStringLiteral(".zcp"));
        r = SaveUnitCommand(in, rs, positions({0}), next);
    }
    EXPECT_EQ(r.failed.size(), 1);
    EXPECT_NE(r.status, QStringLiteral("过滤条件文本保存完毕。"));
    EXPECT_EQ(steps, 0);
    // One missing folder level is made; two are not.
    in.zsmFile = d.path() + QStringLiteral("/one/z-1.zsm");
    in.zcpFile = d.path() + QStringLiteral("/two/levels/z-1.zcp");
    r = SaveUnitCommand(in, rs, positions({0}), next);
    EXPECT_TRUE(QFileInfo::exists(in.zsmFile));
    EXPECT_EQ(r.failed, QStringList({in.zcpFile}));
    // Where two levels are missing, not even the upper one is made, so a failed save leaves no
    // stray folder behind.
    EXPECT_FALSE(QFileInfo::exists(d.path() + QStringLiteral("/two")));
    // A name without a number that is still free comes back unchanged.
    EXPECT_EQ(NextFreeNumberedName(d.path() + QStringLiteral("/none.zsm")), d.path() + QStringLiteral("/none.zsm"));
}

// The neighbours of a numbered file are files of its own folder: the last number of the file
// name is stepped, never a number of a folder above it.
TEST(WenlornWriters, NeighboursOfANumberedFileStayInItsFolder) {
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // run2 has z-1 and z-3 but no z-2, which leaves a gap to step over. run3/plan.zsm is there to
    // be found by mistake if the folder's number were stepped.
    for (const char* f : {"run2/plan.zsm", "run3/plan.zsm", "run2/z-1.zsm", "run2/z-3.zsm", "run1/z-3.zsm"}) {
        const QString path = d.filePath(QString::fromUtf8(f));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("x")));
    }
    const QString run2 = d.filePath(QStringLiteral("run2/"));
    // plan.zsm has no digits of its own, so there is no neighbour in either direction and the same
    // path comes back.
    EXPECT_EQ(NextExistingNumberedFile(run2 + QStringLiteral("plan.zsm"), 1),
              run2 + QStringLiteral("plan.zsm"));
    EXPECT_EQ(NextExistingNumberedFile(run2 + QStringLiteral("plan.zsm"), -1),
              run2 + QStringLiteral("plan.zsm"));
    // The search goes on past the missing z-2 and stops at the first file that exists. Backwards
    // from z-3 it reaches z-1 in the same way.
    EXPECT_EQ(NextExistingNumberedFile(run2 + QStringLiteral("z-1.zsm"), 1),
              run2 + QStringLiteral("z-3.zsm"));
    EXPECT_EQ(NextExistingNumberedFile(run2 + QStringLiteral("z-3.zsm"), -1),
              run2 + QStringLiteral("z-1.zsm"));
}

}  // namespace test_wenlorn_writers
