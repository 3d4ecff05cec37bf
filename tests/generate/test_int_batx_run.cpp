/*
 * Runs a batch generation of media files in a temporary folder and checks the files on disk
 * against the result's status, counts and flags. Each test starts from the fixture's issue with
 * fresh odds and votes, changes fields of a standard input, calls RunIntBatX with a filter and
 * hooks, then parses what was written. Hooks let a test raise the stop flag from inside a running
 * draw. The random start is state outside the fixture, so tests that rely on it reset it just
 * before the run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "OneIssueRunFixture.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "generate/BetCountIndex.h"
#include "generate/IntBatXRun.h"
#include "generate/IntMediaBuilder.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace test_int_batx_run {

// One row for each of the 14 matches, three odds to a row, tab between them and CRLF after each
// row.
const char* const kOdds =
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";
// Each row adds up to 100, and the last one holds a 0 (58, 0, 42). Runs on another basis don't
// mind that zero; the test that sets basis 1 depends on it.
const char* const kVoteZero =
    "45\t30\t25\r\n40\t30\t30\r\n50\t28\t22\r\n38\t32\t30\r\n35\t30\t35\r\n42\t31\t27\r\n47\t29\t24\r\n"
    "36\t33\t31\r\n39\t31\t30\r\n52\t27\t21\r\n55\t26\t19\r\n33\t32\t35\r\n44\t30\t26\r\n58\t0\t42\r\n";

class IntBatXRunTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override { SetUpIssue(kOdds, kVoteZero); }
    // The counts go in as text because the run parses its boxes itself, which lets other tests
    // overwrite a field with text that is no number. The task offers two amounts, 512 and 2048,
    // and the sorting test needs both to be possible.
    generate::IntBatXInput input(int groups, int size) const {
        generate::IntBatXInput in;
        in.outputText = out_.path();
        in.groupText = QString::number(groups);
        in.sizeText = QString::number(size);
        in.taskText = QStringLiteral("512x10 2048x100");
        return in;
    }
    QString file(const QString& name) const { return out_.path() + QLatin1Char('/') + name; }

    // Left as built, for tests where the filter should not decide the outcome.
    filter::cFilter open_;
};

// Author numbers run on from file to file, while the sorting by amount holds within each file. If
// the first file ends at 05, the second starts at 06.
TEST_F(IntBatXRunTest, GroupsAreSortedNamedAndNumberedAcrossTheRun) {
    generate::ResetRunRandom(true);
    const generate::IntBatXResult r = generate::RunIntBatX(input(3, 5), open_, {});
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(r.files, 3);
    int expected = 1;
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
        const auto ms = media(file(QString::fromLatin1(name)));
        ASSERT_FALSE(ms.empty());
        for (size_t i = 0; i < ms.size(); ++i) {
            EXPECT_EQ(ms[i].Name(), QStringLiteral("智能媒体"));
            // The counter moves inside the comparison, once for each media read, so a gap, a
            // repeat or a restart in a later file fails here. Two digits are enough because 3
            // groups of 5 end at 15 at most.
            EXPECT_EQ(ms[i].Author(), QStringLiteral("智能媒体%1").arg(expected++, 2, 10, QChar('0')));
            EXPECT_TRUE(ms[i].Amount() == 512 || ms[i].Amount() == 2048);
            if (i) EXPECT_LE(ms[i - 1].Amount(), ms[i].Amount());
        }
    }
    // An upper bound, not an equality: a group may hold fewer than the 5 asked for, and the test
    // accepts that.
    EXPECT_LE(expected - 1, 15);
}

// Widths follow the requested totals: 12 groups give two-digit file names, and 12 x 100 = 1200
// media give four-digit author numbers. The last author must carry the number r.media, so the
// count in the result and the numbering have to agree. Its length is 8, four characters of text
// plus four digits.
TEST_F(IntBatXRunTest, FileAndAuthorDigitsFollowTheCounts) {
    generate::IntBatXInput in = input(12, 100);
    in.taskText = QStringLiteral("2");
    const generate::IntBatXResult r = generate::RunIntBatX(in, open_, {});
    ASSERT_EQ(r.files, 12);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("01.txt"))));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("12.txt"))));
    const auto last = media(file(QStringLiteral("12.txt")));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().Author(), QStringLiteral("智能媒体%1").arg(r.media, 4, 10, QChar('0')));
    EXPECT_EQ(last.back().Author().size(), 8);
}

// Each row breaks one input and expects the message for it. The amount of 2048 is 2 to the 11th,
// so 9 matches are too few for it, while the task of 512 in the rows above would still fit into 9.
TEST_F(IntBatXRunTest, ChecksRefuseInOrder) {
    struct Case {
        const char* games;
        const char* groups;
        const char* size;
        const char* task;
        const char* status;
    } cases[] = {
        {"0", "3", "5", "512", "任选场次设置错误。"},
        {"14", "a", "5", "512", "生成组数/每组条数设置错误。"},
        {"14", "0", "5", "512", "每组条数/生成组数不能设置为零。"},
        {"9", "3", "5", "2048", "媒体注数序列设置错误。"},  // 2048 needs 11 doubles
        {"14", "3", "5", "", "媒体注数序列设置错误。"},
    };
    for (const Case& c : cases) {
        generate::IntBatXInput in = input(1, 1);
        in.gamesText = QString::fromUtf8(c.games);
        in.groupText = QString::fromUtf8(c.groups);
        in.sizeText = QString::fromUtf8(c.size);
        in.taskText = QString::fromUtf8(c.task);
        bool busy = false;
        generate::IntBatXHooks h;
        h.busy = &busy;
        const generate::IntBatXResult r = generate::RunIntBatX(in, open_, h);
        EXPECT_TRUE(r.refused) << c.task;
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
        // A refused run must leave the caller's busy flag down, or the caller would go on looking
        // occupied.
        EXPECT_FALSE(busy);
    }
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    generate::IntBatXInput in = input(1, 1);
    // The output path runs through 1.txt, which is a plain file, so the folder can't be created.
    // That file is made after the check for an empty folder above, which it would otherwise upset.
    in.outputText = file(QStringLiteral("1.txt")) + QStringLiteral("/x");
    QFile f(file(QStringLiteral("1.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The folder that cannot be made is named with the reason.
    EXPECT_EQ(generate::RunIntBatX(in, open_, {}).status,
              QStringLiteral("智能媒体输出目录设置错误。无法建立文件夹：") + in.outputText +
                  QStringLiteral("（路径中有一段不是文件夹）"));
}

// A number of attempts beyond a Long ends the run with the overflow after the checks, before
// anything is written; a text that is no number still means 10.
TEST_F(IntBatXRunTest, AttemptsBeyondALongEndTheRunWithTheOverflow) {
    // The middle value is the smallest that overflows, one above 2147483647. The last has 20
    // digits and is too big even for 64 bits, so the parser must still see it as a number and not
    // fall back to 10.
    for (const char* repeat : {"99999999999", "2147483648", "99999999999999999999"}) {
        generate::IntBatXInput in = input(2, 3);
        in.repeatText = QString::fromLatin1(repeat);
        const generate::IntBatXResult r = generate::RunIntBatX(in, open_, {});
        EXPECT_TRUE(r.failed) << repeat;
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出")) << repeat;
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty()) << repeat;
    }
    generate::IntBatXInput in = input(2, 3);
    in.repeatText = QStringLiteral("x");
    EXPECT_EQ(generate::RunIntBatX(in, open_, {}).status, QStringLiteral("批量智能媒体生成完毕。"));
}

// A number of groups or of media per group beyond a Long is a number the run cannot take: the
// run ends with the overflow before anything is drawn or written; a box that holds no number
// is still refused first.
TEST_F(IntBatXRunTest, GroupsOrSizeBeyondALongEndTheRunWithTheOverflow) {
    // The last two rows pair an overflowing box with one that holds no number, once in each order.
    // Both expect the refusal, so both boxes must be tested for being numbers before either
    // overflow is reported.
    struct Case {
        const char* groups;
        const char* size;
        bool failed;
        const char* status;
    } cases[] = {
        {"99999999999", "3", true, "批量智能媒体生成失败：溢出"},
        {"3", "2147483648", true, "批量智能媒体生成失败：溢出"},
        {"99999999999999999999", "3", true, "批量智能媒体生成失败：溢出"},
        {"a", "99999999999", false, "生成组数/每组条数设置错误。"},
        {"99999999999", "", false, "生成组数/每组条数设置错误。"},
    };
    for (const Case& c : cases) {
        generate::IntBatXInput in = input(1, 1);
        in.groupText = QString::fromLatin1(c.groups);
        in.sizeText = QString::fromLatin1(c.size);
        bool busy = false;
        generate::IntBatXHooks h;
        h.busy = &busy;
        const generate::IntBatXResult r = generate::RunIntBatX(in, open_, h);
        EXPECT_EQ(r.failed, c.failed) << c.groups << "/" << c.size;
        // The two outcomes exclude each other: an overflow sets failed, a bad text sets refused.
        EXPECT_EQ(r.refused, !c.failed) << c.groups << "/" << c.size;
        EXPECT_EQ(r.status, QString::fromUtf8(c.status)) << c.groups << "/" << c.size;
        EXPECT_FALSE(busy);
    }
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
}

// The media count of the run, groups times media per group, is a Long: beyond it the run ends
// with the overflow before anything is drawn or written.
TEST_F(IntBatXRunTest, AMediaCountBeyondALongEndsTheRunWithTheOverflow) {
    // Each count fits a Long on its own, but the product is 10,000,000,000, far above 2147483647.
    generate::IntBatXInput in = input(100000, 100000);
    generate::IntBatXHooks h;
    bool stop = false;
    h.stop = &stop;
    h.setProgress = [&stop](int32_t) { stop = true; };  // a run that does start ends at once
    const generate::IntBatXResult r = generate::RunIntBatX(in, open_, h);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"));
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
}

// Basis 1 makes the run use the votes, where the last match has a zero. The run gives up with no
// file written, yet it still has to close the progress display and lower the busy flag.
TEST_F(IntBatXRunTest, VotesWithAZeroEndTheRunAtOnce) {
    generate::IntBatXInput in = input(3, 5);
    in.basis = 1;
    bool busy = false, stopped = false;
    generate::IntBatXHooks h;
    h.busy = &busy;
    h.stopProgress = [&] { stopped = true; };
    const generate::IntBatXResult r = generate::RunIntBatX(in, open_, h);
    EXPECT_EQ(r.status, QStringLiteral("赔率/投票/注码分布数据错误。"));
    EXPECT_FALSE(busy);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(r.files, 0);
}

// Ten groups give two-digit names. The group being drawn when the stop arrives is still written
// with what it has, and later groups are not started.
TEST_F(IntBatXRunTest, EscInGroupFourKeepsTheGroupsUpToIt) {
    generate::IntBatXInput in = input(10, 5);
    bool stop = false;
    int group = 0;
    generate::IntBatXHooks h;
    h.stop = &stop;
    h.groupStarted = [&](int32_t g, int32_t) { group = g; };
    int inGroup = 0;
    h.setProgress = [&](int32_t) {
        // The counter advances only while group 4 is current, because the first test
        // short-circuits. The stop therefore comes at that group's third progress report, early
        // enough to leave it short of 5 media.
        if (group == 4 && ++inGroup == 3) stop = true;
    };
    h.yield = [] {};
    const generate::IntBatXResult r = generate::RunIntBatX(in, open_, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    for (const char* n : {"01.txt", "02.txt", "03.txt", "04.txt"})
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(n))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("05.txt"))));
    EXPECT_LT(media(file(QStringLiteral("04.txt"))).size(), 5u);
}

TEST_F(IntBatXRunTest, EscDuringAFilteredDrawWritesNoFailingMedia) {
    // A filter nothing meets: the drawing runs until Esc, and the draw in hand is dropped.
    filter::cFilter none;
    none.Stakes_Min = 3;
    none.Stakes_Max = 3;
    bool stop = false;
    int turns = 0;
    generate::IntBatXHooks h;
    h.stop = &stop;
    h.yield = [&] {
        // The stop is raised from yield, since no media is ever accepted here and the draw would
        // otherwise not end.
        if (++turns == 3) stop = true;
    };
    const generate::IntBatXResult r = generate::RunIntBatX(input(2, 5), none, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.files, 0);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("1.txt"))));
}

TEST_F(IntBatXRunTest, AWriteFailureShowsItsText) {
    // Group 1 is written before the failure and stays on disk; group 3 is never reached. Failing
    // at the second of three groups shows both sides.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("2.txt"))));  // a folder where group 2's file goes
    const generate::IntBatXResult r = generate::RunIntBatX(input(3, 2), open_, {});
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("批量智能媒体生成失败：")));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("1.txt"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("3.txt"))));
}

// The random start is reset before each run, as the first run has moved it on. Both runs write the
// same names, so the first texts are read before the second run replaces them.
TEST_F(IntBatXRunTest, TheFixedStartRepeatsTheFiles) {
    generate::ResetRunRandom(true);
    generate::RunIntBatX(input(2, 6), open_, {});
    bool ok = false;
    const QString first = text::readText(file(QStringLiteral("1.txt")), &ok) +
                          text::readText(file(QStringLiteral("2.txt")), &ok);
    generate::ResetRunRandom(true);
    generate::RunIntBatX(input(2, 6), open_, {});
    const QString second = text::readText(file(QStringLiteral("1.txt")), &ok) +
                           text::readText(file(QStringLiteral("2.txt")), &ok);
    EXPECT_EQ(first, second);
    // Two empty texts would also compare equal, so this makes sure there was something to compare.
    EXPECT_FALSE(first.isEmpty());
}

}  // namespace test_int_batx_run
