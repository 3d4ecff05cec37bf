/*
 * Drives the repeated form of the batch run, where one press may generate the whole set of files
 * several times, and checks folders, matches used, status and counts. A test edits the shared
 * input, then run() wraps it in a press whose callbacks hand over the input and a plain filter.
 * The files are then parsed from the output folder. The tests cover which matches may be filled,
 * how repetitions are named and counted, and how refusals, failures and a stop end the press.
 * Global model tables are shared with the run, and one test empties such a table on purpose.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "OneIssueRunFixture.h"
#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "generate/BetCountIndex.h"
#include "generate/IntBatZRun.h"
#include "generate/IntMediaBuilder.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace test_int_batz_run {

// Match 11 has the lowest favourite odds (1.36).
const char* const kOdds =
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";

// The input is a member and not an argument, so a test can run, change one field and run again
// with everything else kept.
class IntBatZRunTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    // No votes are loaded, so these tests work from the odds unless they set another basis. The
    // output folder "o" is not created here; the run has to make it.
    void SetUp() override {
        SetUpIssue(kOdds, nullptr);
        in_.outputText = out_.path() + QStringLiteral("/o");
        in_.groupText = QStringLiteral("2");
        in_.sizeText = QStringLiteral("20");
        in_.taskText = QStringLiteral("2048");
        in_.gamesText = QStringLiteral("14");
    }
    // The input is read through the callback when the run asks for it, so edits to in_ made before
    // the call take effect. One loop and the same random start are the defaults, which makes
    // repeated calls comparable.
    generate::IntBatZResult run(const QString& loops = QStringLiteral("1"), bool same = true) {
        generate::IntBatZPress p;
        p.readInput = [this] { return in_; };
        p.buildFilter = [] { return filter::cFilter(); };
        p.loopText = loops;
        p.same = same;
        return generate::RunIntBatZ(p, {});
    }
    QString path(const QString& rel) const { return out_.path() + QLatin1Char('/') + rel; }
    // Positions count from 0, so match 11 appears as 10. A mask of zero means no outcome is chosen
    // for that match.
    static std::set<int> filledMatches(const model::cQuarnelby& m) {
        std::set<int> s;
        for (int i = 0; i < 14; ++i)
            if (m.masks()[size_t(i)] != 0) s.insert(i);
        return s;
    }

    generate::IntBatXInput in_;
};

// With 14 games every match is filled even though 8 needs just three doubles; the others hold a
// single outcome. With 9 games, five matches stay empty.
TEST_F(IntBatZRunTest, AnyGamesLeavesTheRestEmptyAndVaries) {
    in_.taskText = QStringLiteral("8");
    in_.gamesText = QStringLiteral("14");
    EXPECT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    for (const auto& m : media(path(QStringLiteral("o/1.txt")))) EXPECT_EQ(filledMatches(m).size(), 14u);
    in_.gamesText = QStringLiteral("9");
    ASSERT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    std::set<std::set<int>> layouts;
    for (const auto& m : media(path(QStringLiteral("o/1.txt")))) {
        EXPECT_EQ(filledMatches(m).size(), 9u);
        layouts.insert(filledMatches(m));
    }
    // More than one layout must turn up, so the 9 matches are chosen per media and not once for
    // the whole file.
    EXPECT_GT(layouts.size(), 1u);
}

// In mode 2 the boxes are positions on the ticket; in mode 1 they are ranks by odds. The first run
// is refused because the task is still 2048, while three matches give at most 3 x 3 x 3 = 27.
TEST_F(IntBatZRunTest, TicketAndOddsOrderFixTheMatches) {
    in_.gamesMode = 2;
    in_.checkedBoxes = {0, 4, 13};
    EXPECT_EQ(run().status, QStringLiteral("媒体注数序列设置错误。"));
    // Both amounts can be built from exactly three matches: 8 = 2 x 2 x 2 and 12 = 2 x 2 x 3.
    in_.taskText = QStringLiteral("8,12");
    ASSERT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    for (const auto& m : media(path(QStringLiteral("o/2.txt")))) {
        const std::set<int> f = filledMatches(m);
        EXPECT_EQ(f, (std::set<int>{0, 4, 13}));
    }
    EXPECT_EQ(model::OutcomeTable.size(), 3000u);  // stays narrowed after the run

    in_.gamesMode = 1;
    // Box 0 now means the match with the lowest favourite odds. That is 1.36, just below the 1.38
    // of match 14, so position 10 is filled. One match can give 1, 2 or 3 bets, hence the new
    // task.
    in_.checkedBoxes = {0};
    in_.taskText = QStringLiteral("1,2,3");
    ASSERT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    for (const auto& m : media(path(QStringLiteral("o/1.txt"))))
        EXPECT_EQ(filledMatches(m), (std::set<int>{10}));

    in_.checkedBoxes.clear();
    EXPECT_EQ(run().status, QStringLiteral("尚未勾选场次，无法生成。"));
}

// Both amounts fit into 12 matches, needing 7 and 11 doubles. An even split of 400 media would
// give 200 of each, and the bounds allow 50 either way.
TEST_F(IntBatZRunTest, StakeMixSortsAndRepeatsWithTheSameStart) {
    in_.taskText = QStringLiteral("128,2048");
    in_.gamesText = QStringLiteral("12");
    in_.groupText = QStringLiteral("1");
    in_.sizeText = QStringLiteral("400");
    ASSERT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    const auto ms = media(path(QStringLiteral("o/1.txt")));
    ASSERT_EQ(ms.size(), 400u);
    int small = 0;
    for (size_t i = 0; i < ms.size(); ++i) {
        if (ms[i].Amount() == 128) ++small;
        if (i) EXPECT_LE(ms[i - 1].Amount(), ms[i].Amount());
    }
    EXPECT_GT(small, 150);
    EXPECT_LT(small, 250);
    bool ok = false;
    // Read before the second run, which writes to the same file. The equality below relies on
    // run() asking for the same start by default.
    const QString first = text::readText(path(QStringLiteral("o/1.txt")), &ok);
    ASSERT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_EQ(text::readText(path(QStringLiteral("o/1.txt")), &ok), first);
}

// With several loops the repetition number is appended to the folder name, after the trailing
// slash is dropped: "/o/" becomes o1, o2, o3. Author numbers start again at 01 in each folder, two
// digits wide for 12 groups of one media.
TEST_F(IntBatZRunTest, RepetitionsGetPaddedFoldersAndOwnAuthors) {
    in_.taskText = QStringLiteral("4");
    in_.outputText = out_.path() + QStringLiteral("/o/");
    in_.groupText = QStringLiteral("12");
    in_.sizeText = QStringLiteral("1");
    const generate::IntBatZResult r = run(QStringLiteral("3"));
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。总计生成：3次。"));
    for (const char* d : {"o1", "o2", "o3"}) {
        const auto first = media(path(QString::fromLatin1(d) + QStringLiteral("/01.txt")));
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0].Author(), QStringLiteral("智能媒体01"));
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(d) + QStringLiteral("/12.txt"))));
    }
    in_.outputText = out_.path() + QStringLiteral("/p");
    // Zero loops behaves like one: the set is generated once, in the folder as named, and the
    // status carries no total.
    EXPECT_EQ(run(QStringLiteral("0")).status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("p/01.txt"))));
    // Outer spaces and the closing backslash go before the number is added, otherwise "03" would
    // end up as a subfolder.
    EXPECT_EQ(generate::IntBatZFolder(QStringLiteral(" D:\\out\\ "), QStringLiteral("03")),
              QStringLiteral("D:\\out03"));
}

// Each row repairs one more input and leaves the later ones bad, so the message shows which check
// came first. The order is output folder, loops, games, counts that are no numbers, counts of
// zero, task.
TEST_F(IntBatZRunTest, ButtonChecksInOrder) {
    struct Case {
        const char* out;
        const char* loops;
        const char* games;
        const char* groups;
        const char* task;
        const char* status;
    } cases[] = {
        {"  ", "x", "0", "0", "", "智能媒体输出目录设置错误。"},
        {"o", "x", "0", "0", "", "循环次数设置错误。"},
        {"o", "2", "15", "0", "", "任选场次设置错误。"},
        {"o", "2", "14", "a", "", "生成组数/每组条数设置错误。"},
        {"o", "2", "14", "0", "", "每组条数/生成组数不能设置为零。"},
        {"o", "2", "14", "1", "", "媒体注数序列设置错误。"},
    };
    for (const Case& c : cases) {
        // A blank output is passed on as it is; joined to the temporary folder it would no longer
        // be blank.
        in_.outputText = QString::fromLatin1(c.out).trimmed().isEmpty() ? QString::fromLatin1(c.out)
                                                                        : path(QString::fromLatin1(c.out));
        in_.gamesText = QString::fromLatin1(c.games);
        in_.groupText = QString::fromLatin1(c.groups);
        in_.taskText = QString::fromLatin1(c.task);
        const generate::IntBatZResult r = run(QString::fromLatin1(c.loops));
        EXPECT_TRUE(r.refused) << c.status;
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
    }
    EXPECT_FALSE(QDir(path(QStringLiteral("o"))).exists());

    // A number beyond a Long in the loop, group or size box ends the press with the overflow;
    // nothing is drawn or written.
    struct Beyond {
        const char* loops;
        const char* groups;
        const char* size;
    } beyond[] = {
        {"99999999999", "2", "20"},
        {"2", "99999999999", "20"},
        {"2", "2", "99999999999999999999"},
    };
    for (const Beyond& b : beyond) {
        // All fields are set again because the loop above left bad values in them. Each row then
        // has a single overflowing box.
        in_.outputText = path(QStringLiteral("o"));
        in_.gamesText = QStringLiteral("14");
        in_.groupText = QString::fromLatin1(b.groups);
        in_.sizeText = QString::fromLatin1(b.size);
        in_.taskText = QStringLiteral("2048");
        const generate::IntBatZResult r = run(QString::fromLatin1(b.loops));
        // Here an overflow counts as a refusal of the press, unlike in RunIntBatX, where the same
        // message comes with failed.
        EXPECT_TRUE(r.refused) << b.loops << "/" << b.groups << "/" << b.size;
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"))
            << b.loops << "/" << b.groups << "/" << b.size;
        EXPECT_EQ(r.done, 0);
    }
    EXPECT_FALSE(QDir(path(QStringLiteral("o"))).exists());
}

TEST_F(IntBatZRunTest, FailedRepetitionsAreReportedAndNotCounted) {
    // Replaces the global distribution with an empty one, which basis 2 then finds unusable.
    model::StakeDistribution = model::OutcomeShares();
    in_.basis = 2;
    generate::IntBatZResult r = run();
    // A single repetition shows its own error as the status. With two, the summary is shown
    // instead, with the failures counted and the reason at the end.
    EXPECT_EQ(r.status, QStringLiteral("没有有效的注码分布数据。"));
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(r.failed, 1);
    r = run(QStringLiteral("2"));
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(r.status,
              QStringLiteral("批量智能媒体生成完毕。总计生成：0次。失败2次：没有有效的注码分布数据。"));
    // Usable afterwards.
    in_.basis = 0;
    in_.taskText = QStringLiteral("4");
    EXPECT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
}

// The press is built by hand because run() passes no hooks. The stop comes at the first yield,
// during the first of three repetitions, which still counts as done.
TEST_F(IntBatZRunTest, EscEndsTheLoopAndTheStoppedRepetitionCounts) {
    in_.taskText = QStringLiteral("4");
    bool stop = false;
    generate::IntBatXHooks h;
    h.stop = &stop;
    h.yield = [&stop] { stop = true; };
    generate::IntBatZPress p;
    p.readInput = [this] { return in_; };
    p.loopText = QStringLiteral("3");
    const generate::IntBatZResult r = generate::RunIntBatZ(p, h);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。总计生成：1次。"));
    // The folder is o1 although just one repetition ran, since the suffix depends on the loops
    // asked for.
    const auto written = media(path(QStringLiteral("o1/1.txt")));
    EXPECT_EQ(written.size(), 1u);  // the media in hand still joins the group
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("o1/2.txt"))));
    EXPECT_FALSE(QDir(path(QStringLiteral("o2"))).exists());
}

// The extension is given with its dot and follows the group number directly, making 1.txt.
TEST_F(IntBatZRunTest, SimpleFormatWritesCodeFourText) {
    in_.taskText = QStringLiteral("4");
    in_.formatCode = 4;
    in_.extension = QStringLiteral(".txt");
    ASSERT_EQ(run().status, QStringLiteral("批量智能媒体生成完毕。"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("o/1.txt"))));
}

}  // namespace test_int_batz_run
