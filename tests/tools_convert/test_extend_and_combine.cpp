// The extension of single-bet sets and the pair-combined media, without windows: the lines
// and names of the extension files, the count estimates, the run's refusals, stop and write
// failures, the neighbour table built once; the combined lines in pair order, the progress
// steps, the stop after the pair in hand and a failed write that keeps the old output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "model/ChangePatterns.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/CorvelExtendEngine.h"
#include "tools/convert/Ombrast1Engine.h"
#include "util/InputFiles.h"

namespace test_extend_and_combine {

using testing_support::fileBytes;
using testing_support::putBytes;
using namespace convert;

namespace {

// The global data file is written and loaded once for the suite, before the first test asks for a
// neighbour table. A failed write ends the setup at once, so nothing is loaded from a missing
// file.
class ExtendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
    }
};

// Turns 14 characters into the codes of a stake: '3' is 0, '1' is 1, '0' is 2 and any other
// character, such as '*', is 3. The text must have at least 14 characters, as the loop reads that
// many without looking for its end.
model::Stake stakeOf(const char* t) {
    model::Stake s{};
    for (int m = 0; m < 14; ++m) s[size_t(m)] = t[m] == '3' ? 0 : t[m] == '1' ? 1 : t[m] == '0' ? 2 : 3;
    return s;
}

// Splits at LF and drops the empty piece behind the last line end, then cuts one character from
// each line without looking at it. It fits CRLF files only: with a bare LF a line would lose its
// last digit.
QList<QByteArray> linesOf(const QString& path) {
    QList<QByteArray> out = fileBytes(path).split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    for (QByteArray& l : out) l.chop(1);  // the CR
    return out;
}

// Sorted by name, so the expected lists below follow the names and not the order of writing.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// The bet itself comes first, then two lines per match: 1 + 14 * 2 = 29. With matches and moves
// counted from 1, the line index is 2 * (match - 1) + move, so match 14 moved by two is at 2 * 13
// + 2 = 28.
TEST_F(ExtendTest, OneChangeLinesAndTheirOrder) {
    QTemporaryDir d;
    const QString out = d.path() + "/n1.txt";
    // The return value counts the lines written, the unchanged bet included.
    EXPECT_EQ(WriteNeighbourFile(stakeOf("33333333333333"), model::CachedNeighbourStakes(1), out), 29);
    const QList<QByteArray> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[0], "33333333333333");
    EXPECT_EQ(lines[1], "13333333333333");  // match 1 moved by one place: "1"
    EXPECT_EQ(lines[2], "03333333333333");  // ... and by two: "0"
    EXPECT_EQ(lines[3], "31333333333333");
    EXPECT_EQ(lines[28], "33333333333330");
    EXPECT_TRUE(fileBytes(out).endsWith("\r\n"));
    // A "1" moved by 1 is "0", by 2 "3"; a "0" moves to "3" and "1".
    WriteNeighbourFile(stakeOf("11111111111110"), model::CachedNeighbourStakes(1), out);
    // The second write replaced the file. Moves wrap round within the codes 0 to 2: the last "0"
    // has code 2, so one place gives 3 mod 3 = 0, a "3", and two give 4 mod 3 = 1, a "1".
    const QList<QByteArray> moved = linesOf(out);
    EXPECT_EQ(moved[1], "01111111111110");
    EXPECT_EQ(moved[2], "31111111111110");
    EXPECT_EQ(moved[27], "11111111111113");
    EXPECT_EQ(moved[28], "11111111111111");
}

// The count in an item covers bets with up to that many changed matches. For two it is 1 + 28 + 91
// * 4 = 393. For thirteen it is all 3^14 = 4782969 bets less the 2^14 = 16384 that differ in every
// match, which leaves 4766585.
TEST_F(ExtendTest, ItemsAndNames) {
    const QStringList items = ExtendItemTexts();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(items[0], QStringLiteral("N+1(1→29)"));
    EXPECT_EQ(items[1], QStringLiteral("N+2(1→393)"));
    EXPECT_EQ(items[12], QStringLiteral("N+13(1→4766585)"));
    // The type and the bet go between the base name and the extension, and the input's folder
    // gives way to the output folder.
    EXPECT_EQ(ExtendOutputPath("/out/", "/in/set.txt", 2, stakeOf("31031031031031")),
              QStringLiteral("/out/set_N+2_31031031031031.txt"));
    // A backslash also ends the folder part. The insertion is at the first dot, not the last, so
    // ".a.txt" stays whole behind it, and code 3 is written back as '*'.
    EXPECT_EQ(ExtendOutputPath("/out/", "D:\\in\\set.a.txt", 3, stakeOf("3103103103103*")),
              QStringLiteral("/out/set_N+3_3103103103103*.a.txt"));
    // Without a dot in the name nothing follows the bet.
    EXPECT_EQ(ExtendOutputPath("/out/", "/in/bets", 1, stakeOf("33333333333333")),
              QStringLiteral("/out/bets_N+1_33333333333333"));
}

TEST_F(ExtendTest, RunWritesOneFilePerBetAndBuildsTheTableOnce) {
    QTemporaryDir d;
    const QString set = d.path() + "/set.txt";
    // Two of the four lines count: "xx" is no bet, and the last one has no line end.
    putBytes(set, "31031031031031\r\nxx\r\n33333333333333\r\n11111111111111");  // last line unread
    const model::ChangePatternTable& table = model::CachedNeighbourStakes(2);
    // The address of the table's data before the run, compared afterwards to show that the run
    // used this same table.
    const uint8_t* built = table.data.data();
    int32_t started = 0, moves = 0;
    QStringList statuses;
    ExtendHooks hooks;
    hooks.status = [&](const QString& t) { statuses << t; };
    hooks.start = [&](int32_t n) { started = n; };
    hooks.progress = [&](int32_t) { ++moves; };
    ExtendSummary s;
    // The blanks round the input path are trimmed, and the output folder, which does not exist
    // yet, is made by the run.
    const QString status = RunCorvelExtend("  " + set + " ", d.path() + "/out", 2, hooks, &s);
    EXPECT_EQ(status, QStringLiteral("足彩单注批量扩展完毕。"));
    // The hook gets only the texts of the preparation; the closing text comes back as the return
    // value.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("准备扩展 ...请稍候。"),
                                     QStringLiteral("加载单注数据 ...请稍候。")}));
    // The start hook gets the number of valid bets, and progress then moves once for each of them.
    EXPECT_EQ(started, 2);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(s.written, 2);
    EXPECT_EQ(filesIn(d.path() + "/out"),
              (QStringList{"set_N+2_31031031031031.txt", "set_N+2_33333333333333.txt"}));
    EXPECT_EQ(linesOf(d.path() + "/out/set_N+2_31031031031031.txt").size(), 393);
    // The table for n = 2 was taken from the cache, not built again.
    EXPECT_EQ(model::CachedNeighbourStakes(2).data.data(), built);

    // Without a folder the files go beside the input; Esc stops after the bet in hand.
    hooks.stopped = [] { return true; };
    // The hook asks for a stop from its first call, and still one file is written, because it is
    // asked after a bet's file and not before. The same summary is passed again: 1 and not 3 shows
    // that the count starts anew.
    RunCorvelExtend(set, QString(), 1, hooks, &s);
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.written, 1);
    EXPECT_TRUE(QFileInfo::exists(d.path() + "/set_N+1_31031031031031.txt"));
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/set_N+1_33333333333333.txt"));
}

TEST_F(ExtendTest, RefusalsAndFailedFiles) {
    QTemporaryDir d;
    const QString set = d.path() + "/set.txt";
    putBytes(set, "31031031031031\r\n33333333333333\r\n");
    // Thirteen digits are one short of a bet, so this file exists but holds nothing to extend.
    const QString noBets = d.path() + "/none.txt";
    putBytes(noBets, "3103103103103\r\n");
    // Type 0 lies below the first item, N+1. Here the input is good, so the refusal can only come
    // from the type.
    EXPECT_EQ(RunCorvelExtend(set, {}, 0, {}), QStringLiteral("扩展类型设置错误。"));
    // A blank path and a missing file give the same text.
    EXPECT_EQ(RunCorvelExtend("  ", {}, 1, {}), QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。"));
    EXPECT_EQ(RunCorvelExtend(d.path() + "/gone.txt", {}, 1, {}),
              QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。"));
    putBytes(d.path() + "/blocker", "a file where a folder should go");
    // A plain file stands where a parent folder is needed, so the folder cannot be made, and the
    // text names the whole path.
    EXPECT_EQ(RunCorvelExtend(set, d.path() + "/blocker/out", 1, {}),
              QStringLiteral("指定的输出目录不存在。无法建立文件夹：") + d.path() +
                  QStringLiteral("/blocker/out（路径中有一段不是文件夹）"));
    EXPECT_EQ(RunCorvelExtend(noBets, {}, 1, {}), QStringLiteral("指定的单注集文件中没有有效的投注数据。"));

    // Files that cannot be written are counted in the closing text, and the run goes on.
    ExtendSummary s;
    {
        // Only paths with this bet in their name fail, at the rename step. The scope ends with the
        // block, so the later writes are not touched.
        testing_support::WriteFaultScope faults(text::WriteStage::AtRename,
                                                QStringLiteral("_31031031031031"));
        const QString status = RunCorvelExtend(set, d.path() + "/out", 1, {}, &s);
        EXPECT_EQ(status, QStringLiteral("足彩单注批量扩展完毕。无法写入的文件：1个。无法写入文件：") +
                              d.path() + QStringLiteral("/out/set_N+1_31031031031031.txt（写入中断）"));
    }
    // Only the second bet counts as written, and the failed one leaves no file under its final
    // name.
    EXPECT_EQ(s.written, 1);
    EXPECT_EQ(filesIn(d.path() + "/out"), QStringList{"set_N+1_33333333333333.txt"});
    const QString target = d.path() + "/out/set_N+1_33333333333333.txt";
    // The first function puts the old content back, the second tries the write and reports success
    // as a line count above zero.
    testing_support::expectFailedWritesKeepTarget(
        target, [&] { putBytes(target, "old\r\n"); },
        [&] {
            return WriteNeighbourFile(stakeOf("33333333333333"), model::CachedNeighbourStakes(1), target) > 0;
        });
}

// The estimate divides the file size by 16 and, if that leaves a rest, by 29. 464 fits both and
// must give 29 bets, not 16; 58 fits only 29 and gives 2. For n bets there are n(n-1)/2 media: 29
// * 28 / 2 = 406.
TEST(StakeToMedia, EstimatesBySizeSixteenFirst) {
    QTemporaryDir d;
    const struct {
        int bytes;
        int64_t bets, media;
    } cases[] = {{1600, 100, 4950}, {464, 29, 406}, {58, 2, 1}, {1601, -1, -1}, {100, -1, -1}, {0, -1, -1}};
    for (const auto& c : cases) {
        const QString f = d.path() + QStringLiteral("/s%1.txt").arg(c.bytes);
        // The content is one run of digits without line ends, so only the size can lead to the
        // result.
        putBytes(f, QByteArray(c.bytes, '3'));
        const std::optional<StakeMediaEstimate> e = EstimateStakeMedia(" " + f);
        // A negative bet count in the table marks a size that neither 16 nor 29 divides, or an
        // empty file; both functions must then return no value.
        if (c.bets < 0) {
            EXPECT_FALSE(e) << c.bytes;
            EXPECT_FALSE(util::ExactStakeFileCount(f)) << c.bytes;
        } else {
            ASSERT_TRUE(e) << c.bytes;
            EXPECT_EQ(e->bets, c.bets);
            EXPECT_EQ(e->media, c.media);
        }
    }
    EXPECT_FALSE(EstimateStakeMedia(d.path() + "/missing.txt"));
    // n(n-1) must fit 32 bits: up to 46,341 bets the media count is shown, beyond it only the
    // bet count.
    const struct {
        // 46341 * 46340 = 2147441940 is still below 2^31 - 1 = 2147483647, while 46342 * 46341 =
        // 2147534622 is above it. The product counts before it is halved.
        int64_t bets;
        std::optional<int64_t> media;
    } limits[] = {{46341, int64_t(46341) * 46340 / 2}, {46342, std::nullopt}, {50000, std::nullopt}};
    for (const auto& c : limits) {
        const QString big = d.path() + QStringLiteral("/big%1.txt").arg(c.bets);
        {
            QFile f(big);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Setting the length is enough, as the estimate needs no real bets. The block closes
            // the file before it is measured.
            ASSERT_TRUE(f.resize(c.bets * 16));
        }
        const std::optional<StakeMediaEstimate> e = EstimateStakeMedia(big);
        ASSERT_TRUE(e) << c.bets;
        EXPECT_EQ(e->bets, c.bets);
        EXPECT_EQ(e->media, c.media) << c.bets;
    }
}

// One bet more than the largest set whose n(n-1) fits 32 bits. The run returns the text of error
// 6, overflow, after counting the bets but before the start hook and the output file.
TEST(StakeToMedia, ASetBeyondTheLimitEndsWithTheOverflowAndWritesNoLine) {
    QTemporaryDir d;
    const QString in = d.path() + "/s.txt";
    const QString out = d.path() + "/m.txt";
    QByteArray bets;
    // All lines are the same bet, and s.bets below still expects 46342: repeated bets are not
    // merged.
    for (int i = 0; i < 46342; ++i) bets += "31031031031031\r\n";
    putBytes(in, bets);
    putBytes(out, "old\r\n");
    Ombrast1Summary s;
    int started = 0;
    Ombrast1Hooks h;
    h.start = [&](int32_t) { ++started; };
    EXPECT_EQ(RunStakeToMedia(in, out, h, &s), vb::standardDescription(6));
    EXPECT_EQ(s.bets, 46342);
    EXPECT_EQ(s.pairs, 0);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(s.written);
    EXPECT_EQ(fileBytes(out), QByteArray("old\r\n"));  // a failed run replaces no older file
}

// Three bets give the pairs 1-2, 1-3 and 2-3, in that order. Equal results stay a single digit,
// different ones are bracketed in the order 3, 1, 0. A '*' adds nothing: in match 5 the third bet
// leaves "1" on the second line and "3" on the third.
TEST(StakeToMedia, PairsInOrder) {
    QTemporaryDir d;
    const QString in = d.path() + "/s.txt";
    const QString out = d.path() + "/m.txt";
    putBytes(in, "31031031031031\r\n33333333333333\r\n1111*111111111\r\n");
    Ombrast1Summary s;
    EXPECT_EQ(RunStakeToMedia(in, " " + out + " ", {}, &s), QStringLiteral("足彩单注集组合媒体生成完毕。"));
    EXPECT_EQ(s.pairs, 3);
    EXPECT_EQ(fileBytes(out), QByteArray("3(31)(30)3(31)(30)3(31)(30)3(31)(30)3(31)\r\n"
                                         "(31)1(10)(31)1(10)(31)1(10)(31)1(10)(31)1\r\n"
                                         "(31)(31)(31)(31)3(31)(31)(31)(31)(31)(31)(31)(31)(31)\r\n"));
    // One bet: an empty file and the completion text.
    putBytes(in, "31031031031031\r\n");
    // One bet has no pair, yet the run counts as complete and the three lines of the run before
    // are replaced by an empty file.
    EXPECT_EQ(RunStakeToMedia(in, out, {}, &s), QStringLiteral("足彩单注集组合媒体生成完毕。"));
    EXPECT_TRUE(QFileInfo::exists(out));
    EXPECT_EQ(fileBytes(out), QByteArray());

    EXPECT_EQ(RunStakeToMedia(d.path() + "/gone.txt", out, {}),
              QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。"));
    EXPECT_EQ(RunStakeToMedia(in, "  ", {}), QStringLiteral("尚未指定媒体集文件名。"));
    // Four digits are no bet, so the file exists but the run refuses it.
    putBytes(in, "3103\r\n");
    EXPECT_EQ(RunStakeToMedia(in, out, {}), QStringLiteral("指定的单注集文件中没有有效的投注数据。"));
}

// 200 bets make 200 * 199 / 2 = 19900 pairs. Progress is reported in 100 steps of 199 pairs, from
// 199 up to the full 19900, not once per pair.
TEST(StakeToMedia, ProgressStopAndFailedWrite) {
    QTemporaryDir d;
    const QString in = d.path() + "/s.txt";
    const QString out = d.path() + "/m.txt";
    QByteArray bets;
    for (int i = 0; i < 200; ++i) {
        int v = i;
        QByteArray b(14, '3');
        // Writes i in base 3 with the lowest digit in match 14, so all 200 bets differ. For i = 5
        // the digits are 1 and 2, and the bet ends in "10".
        for (int m = 13; m >= 0; --m, v /= 3) b[m] = "310"[v % 3];
        bets += b + "\r\n";
    }
    putBytes(in, bets);
    int32_t max = 0;
    QList<int32_t> values;
    Ombrast1Hooks hooks;
    hooks.start = [&](int32_t n) { max = n; };
    hooks.progress = [&](int32_t v) { values << v; };
    Ombrast1Summary s;
    RunStakeToMedia(in, out, hooks, &s);
    EXPECT_EQ(max, 19900);
    EXPECT_EQ(s.pairs, 19900);
    ASSERT_EQ(values.size(), 100);
    EXPECT_EQ(values.first(), 199);
    EXPECT_EQ(values.last(), 19900);
    EXPECT_EQ(fileBytes(out).count('\n'), 19900);

    // Esc: no line after the pair in hand; the lines made so far are in the file.
    int64_t seen = 0;
    // Asked once per pair, after the pair is made: the 150th call stops the run and the 150th line
    // is still in the file. The closing text is the same as for a full run, so only s.stopped
    // tells them apart.
    hooks.stopped = [&] { return ++seen == 150; };
    EXPECT_EQ(RunStakeToMedia(in, out, hooks, &s), QStringLiteral("足彩单注集组合媒体生成完毕。"));
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.pairs, 150);
    EXPECT_EQ(fileBytes(out).count('\n'), 150);

    // A failed write keeps the old output and says why.
    hooks.stopped = {};
    // Success is judged by the closing text here, since the run returns a text in every case.
    testing_support::expectFailedWritesKeepTarget(
        out, [&] { putBytes(out, "old\r\n"); },
        [&] { return RunStakeToMedia(in, out, hooks) == QStringLiteral("足彩单注集组合媒体生成完毕。"); });
}

}  // namespace test_extend_and_combine
