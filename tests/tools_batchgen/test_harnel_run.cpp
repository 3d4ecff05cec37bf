/*
 * Runs the batch generator and the batch converter from input record to written files, then reads
 * the files back to check names, counts and contents. The fixture builds a small store of three
 * issues with odds and points the program's global state at it: store root, issue table and
 * current issue. A test takes an input record, changes a few fields and calls RunHarnel or RunG2X,
 * which report through a status text, flags and a file count. Since runs also share the odds table
 * and the random source, the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "generate/BetCountIndex.h"
#include "generate/IntMediaBuilder.h"
#include "generate/StakeSequence.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "tools/batchgen/HarnelConditions.h"
#include "tools/batchgen/HarnelRun.h"

namespace test_harnel_run {

// Fourteen lines of three odds, one line for each of the 14 items of a media.
const char* const kOdds =
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";

class HarnelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global tables are loaded from this file, so it has to be written first.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(root_.isValid() && out_.isValid());
        // The closing slash is needed: the issue folders are appended to this text directly.
        data_ = root_.path() + QStringLiteral("/Media/");
        for (int issue : {2008001, 2008002, 2008003}) {
            const QString dir = data_ + QStringLiteral("toto-%1/").arg(issue);
            ASSERT_TRUE(QDir().mkpath(dir));
            ASSERT_TRUE(text::writeTextAtomic(dir + QStringLiteral("toto-%1-odds.txt").arg(issue),
                                              QString::fromLatin1(kOdds)));
        }
        // Kept before the switch, so that TearDown can give the tests that follow their store root
        // back.
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_);
        model::ResetIssueTable();
        model::SetIssueList({2008001, 2008002, 2008003});
        // Deliberately not 2008001, which the runs below work on; an index that a run failed to
        // put back would show.
        model::setCurrentIssueIndex(model::IssuePosition(2008002));
        generate::BetCountIndex();
    }
    // These are globals of the whole process, so they would carry over into the next test.
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
        model::IntEnhanced = false;
    }
    // The usual case: an output folder without placeholders, where the run makes up the file names
    // itself, one sequence of 2048 and one issue. Tests change single fields of it.
    batchgen::HarnelInput input(int groups, int size) const {
        batchgen::HarnelInput in;
        in.outputText = out_.path();
        in.taskText = QStringLiteral("2048");
        in.groupText = QString::number(groups);
        in.sizeText = QString::number(size);
        in.issues = {2008001};
        return in;
    }
    // Empty parts are skipped, so the closing line end does not count as a line and the size is
    // the number of media.
    static QStringList lines(const QString& path) {
        bool ok = false;
        const QString t = text::readText(path, &ok);
        EXPECT_TRUE(ok) << path.toStdString();
        return t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QString out(const QString& name) const { return out_.path() + QLatin1Char('/') + name; }

    QTemporaryDir root_, out_;
    QString data_, savedRoot_;
    filter::cFilter open_;
};

TEST_F(HarnelRunTest, FolderModeNamesAndRunningNumbersAcrossTenGroups) {
    const batchgen::HarnelResult r = batchgen::RunHarnel(input(10, 100), open_, {});
    ASSERT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    ASSERT_EQ(r.files, 10);
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008002));  // put back
    // Counts on across the groups: the first media of group 2 is number 101, so authors stay
    // distinct within the run.
    int expected = 1;
    for (int g = 1; g <= 10; ++g) {
        // With ten groups the number has two digits, 01 to 10; the runs with fewer than ten groups
        // below expect a plain 1.
        const QString name = QStringLiteral("2008001期2048媒体100条_%1.txt").arg(g, 2, 10, QChar('0'));
        const QStringList ls = lines(out(name));
        ASSERT_EQ(ls.size(), 100) << name.toStdString();
        for (const QString& l : ls) {
            const model::cQuarnelby m = formats::ParseMediaTextLine(l);
            EXPECT_EQ(m.Name(), QStringLiteral("智能媒体"));
            EXPECT_EQ(m.Author(), QStringLiteral("智能媒体%1").arg(expected++, 4, 10, QChar('0')));
            EXPECT_EQ(m.Amount(), 2048);
        }
    }
    EXPECT_EQ(expected, 1001);
}

TEST_F(HarnelRunTest, TemplateNamesEachFileByItsIssueWithTheCodesExtension) {
    batchgen::HarnelInput in = input(2, 3);
    // The folder "sub" does not exist yet; the run has to create it.
    in.outputText = out_.path() + QStringLiteral("/sub/<期号>_<依据>_<注数>_<条数>_<组号>.txt");
    in.issues = {2008001, 2008002, 2009999, 2008003};  // 2009999 is not listed: skipped
    in.format = 1;
    const batchgen::HarnelResult r = batchgen::RunHarnel(in, open_, {});
    ASSERT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    // Three listed issues times two groups. The unlisted one costs no file and does not end the
    // run.
    ASSERT_EQ(r.files, 6);
    for (int issue : {2008001, 2008002, 2008003})
        for (int g : {1, 2})
            EXPECT_TRUE(
                QFileInfo::exists(out(QStringLiteral("sub/%1_赔率_2048_3_%2.zsm").arg(issue).arg(g))));
    in.format = 2;  // 简约格式 writes code 4 into ".txt"
    in.issues = {2008001};
    ASSERT_EQ(batchgen::RunHarnel(in, open_, {}).files, 2);
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("sub/2008001_赔率_2048_3_1.txt"))));
}

TEST_F(HarnelRunTest, SequenceWithStarMakesAUsableFolderName) {
    batchgen::HarnelInput in = input(1, 4);
    in.taskText = QStringLiteral("2048*3,128");
    const batchgen::HarnelResult r = batchgen::RunHarnel(in, open_, {});
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    // "*" is not allowed in Windows file names, so it becomes "_", while the comma stays.
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("2008001期2048_3,128媒体4条_1.txt"))));
}

TEST_F(HarnelRunTest, WeightedSlotsAndFixedSeedRepeat) {
    // The weight 3 gives 2048 three times the slots of 128, so an even draw over the slots yields
    // the wanted ratio.
    const generate::StakeSlots rows =
        generate::ExpandStakeSequence(generate::ParseStakeSequence(QStringLiteral("2048*3,128"), 14));
    vb::RndGenerator rnd;
    // A fixed seed makes the 10000 draws the same on each run, so the tolerance below cannot fail
    // by chance.
    rnd.setSeed(0x50000u);
    int n2048 = 0, n128 = 0;
    for (int i = 0; i < 10000; ++i) {
        const int32_t bets =
            model::BetCountTable[size_t(rows[batchgen::HarnelSlotOf(rnd.next(), rows.size())])].BetCount;
        (bets == 2048 ? n2048 : n128)++;
    }
    EXPECT_EQ(n2048 + n128, 10000);
    // About 7500 to 2500 is expected; the tolerance accepts a ratio from 2.7 to 3.3.
    EXPECT_NEAR(double(n2048) / n128, 3.0, 0.3);

    batchgen::HarnelInput in = input(2, 20);
    in.taskText = QStringLiteral("2048*3,128");
    // Asks for the repeatable run: the same input must give the same media again.
    in.same = true;
    ASSERT_EQ(batchgen::RunHarnel(in, open_, {}).files, 2);
    // Read before the second run, which writes to the same file name.
    const QString a = text::readText(out(QStringLiteral("2008001期2048_3,128媒体20条_1.txt")));
    // Touches the random source between the runs, so the equal result has to come from the setting
    // and not from a state left over.
    generate::ResetRunRandom(false);
    ASSERT_EQ(batchgen::RunHarnel(in, open_, {}).files, 2);
    // Two empty texts would also compare equal.
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, text::readText(out(QStringLiteral("2008001期2048_3,128媒体20条_1.txt"))));
}

TEST_F(HarnelRunTest, EscInGroupThreeLeavesAShorterThirdFile) {
    bool stop = false, busy = false;
    batchgen::HarnelHooks h;
    h.stop = &stop;
    h.busy = &busy;
    // Sets the stop flag from inside the run, as a key press would. The step is announced before
    // its media is added: at 25 the files hold 10, 10 and 4 media, and the 25th is not written.
    h.setProgress = [&stop](int32_t c) {
        if (c == 25) stop = true;
    };
    const batchgen::HarnelResult r = batchgen::RunHarnel(input(5, 10), open_, h);
    EXPECT_TRUE(r.stopped);
    // The run has to clear the flag on the stopped path as well.
    EXPECT_FALSE(busy);
    // A stop is no failure: the status is that of a full run, the begun group is still written,
    // and just the stopped flag tells the difference.
    EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成完毕。"));
    ASSERT_EQ(r.files, 3);
    EXPECT_EQ(lines(out(QStringLiteral("2008001期2048媒体10条_1.txt"))).size(), 10);
    EXPECT_EQ(lines(out(QStringLiteral("2008001期2048媒体10条_2.txt"))).size(), 10);
    EXPECT_EQ(lines(out(QStringLiteral("2008001期2048媒体10条_3.txt"))).size(), 4);
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("2008001期2048媒体10条_4.txt"))));
}

// A number of draws per media beyond a Long ends the run with the overflow before anything is
// written; a text that is no number still means 10.
TEST_F(HarnelRunTest, AttemptsBeyondALongEndTheRunWithTheOverflow) {
    // The second value is one above the largest Long, 2147483647, and so tests the exact limit.
    for (const char* repeat : {"99999999999", "2147483648"}) {
        batchgen::HarnelInput in = input(2, 3);
        in.repeatText = QString::fromLatin1(repeat);
        const batchgen::HarnelResult r = batchgen::RunHarnel(in, open_, {});
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出")) << repeat;
        EXPECT_EQ(r.files, 0) << repeat;
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty()) << repeat;
    }
    batchgen::HarnelInput in = input(2, 3);
    in.repeatText = QStringLiteral("x");
    EXPECT_EQ(batchgen::RunHarnel(in, open_, {}).files, 2);
}

// The media counts of the run, groups times media per group and that times the issues, are
// Longs: beyond a Long the run ends with the overflow before anything is drawn or written.
TEST_F(HarnelRunTest, AMediaCountBeyondALongEndsTheRunWithTheOverflow) {
    // 100000 times 100000 is 10,000,000,000, far above 2,147,483,647, although each factor fits a
    // Long by itself.
    struct Case {
        int groups, size, issues;
    } const cases[] = {{100000, 100000, 1}, {50000, 50000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groups) + " x " + std::to_string(c.size) + " x " +
                     std::to_string(c.issues));
        batchgen::HarnelInput in = input(c.groups, c.size);
        // Repeats the same listed issue, so the number of issues counts and not how many different
        // ones there are.
        in.issues.assign(size_t(c.issues), 2008001);
        batchgen::HarnelHooks h;
        bool stop = false;
        h.stop = &stop;
        h.setProgress = [&stop](int32_t) { stop = true; };  // a run that does start ends at once
        const batchgen::HarnelResult r = batchgen::RunHarnel(in, open_, h);
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出"));
        EXPECT_EQ(r.files, 0);
        EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
    }
}

// A group count or a group size beyond a Long is a number whose whole value overflows: the run
// ends with the overflow before anything is drawn or written.
TEST_F(HarnelRunTest, ACountBeyondALongEndsTheRunWithTheOverflow) {
    // Too large in either field, and too far below zero in the first.
    const char* const cases[][2] = {{"99999999999", "5"}, {"2", "99999999999"}, {"-99999999999", "5"}};
    for (const auto& k : cases) {
        batchgen::HarnelInput in = input(1, 1);
        in.groupText = QString::fromLatin1(k[0]);
        in.sizeText = QString::fromLatin1(k[1]);
        const batchgen::HarnelResult r = batchgen::RunHarnel(in, open_, {});
        // Failed, not refused: the text is a number, unlike the "x" that ChecksAndFailures sees
        // refused with a message of its own.
        EXPECT_TRUE(r.failed) << k[0] << " " << k[1];
        EXPECT_EQ(r.status, QStringLiteral("批量智能媒体生成失败：溢出")) << k[0] << " " << k[1];
        EXPECT_EQ(r.files, 0);
    }
    EXPECT_TRUE(QDir(out_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(HarnelRunTest, ChecksAndFailures) {
    // A side file without 离散化 and 排序依据 leaves both lists unselected.
    batchgen::HarnelGenValues v;
    // Set so that an unselected sort list comes from the missing key and not from a list without
    // entries.
    v.sortCount = 10;
    batchgen::ReadGenConditionsEx(QStringLiteral("生成组数\t2\r\n"), v,
                                  root_.path() + QStringLiteral("/r.issue"));
    batchgen::HarnelInput in = input(1, 5);
    // Still the -1 of a fresh record, as the text read names neither list. With the switch on, the
    // run refuses it.
    in.disperse = v.disperse;
    in.disperseOn = true;
    EXPECT_EQ(batchgen::RunHarnel(in, open_, {}).status, QStringLiteral("离散化类型设置错误。"));
    // Index 0 is a valid choice, so the run now gets past this check while the switch stays on.
    in.disperse = 0;
    in.sortBy = v.sortBy;  // no sort key: the group stays unsorted, the run goes
    EXPECT_EQ(batchgen::RunHarnel(in, open_, {}).files, 1);

    // The three refusals have different texts: no number, a zero, and a sequence that cannot be
    // used though 7 is a number.
    const struct {
        const char* group;
        const char* size;
        const char* task;
        const char* status;
    } cases[] = {
        {"x", "5", "2048", "生成组数/每组条数设置错误。"},
        {"0", "5", "2048", "每组条数/生成组数不能设置为零。"},
        {"1", "5", "7", "媒体注数序列设置错误。"},
    };
    for (const auto& c : cases) {
        batchgen::HarnelInput e = input(1, 1);
        e.groupText = QString::fromUtf8(c.group);
        e.sizeText = QString::fromUtf8(c.size);
        e.taskText = QString::fromUtf8(c.task);
        const batchgen::HarnelResult r = batchgen::RunHarnel(e, open_, {});
        // Refused means a check turned the input down; an error during the run sets failed
        // instead, as in the last case below.
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
    }
    batchgen::HarnelInput none = input(1, 1);
    none.issues.clear();
    EXPECT_EQ(batchgen::RunHarnel(none, open_, {}).status,
              QStringLiteral("尚未设定期次，或设置的期次有误。"));

    // A file that cannot be written ends the run with its own text.
    QFile blocker(out(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    batchgen::HarnelInput bad = input(2, 2);
    bad.outputText = out(QStringLiteral("blocker/<期号>_<组号>.txt"));
    const batchgen::HarnelResult r = batchgen::RunHarnel(bad, open_, {});
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.status.startsWith(QStringLiteral("批量智能媒体生成失败："))) << r.status.toStdString();
    // The current issue has to be restored on the failure path too, not just after a full run.
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008002));  // put back
}

TEST_F(HarnelRunTest, SpacingWithinAGroupAndTheKeptTable) {
    // N-10: every two media of a group differ in at least ten matches.
    batchgen::HarnelInput in = input(2, 15);
    // The index is one less than the distance: 9 means at least 10 of the 14 items differ.
    in.disperse = 9;
    ASSERT_EQ(batchgen::RunHarnel(in, open_, {}).files, 2);
    for (int g : {1, 2}) {
        std::vector<model::MaskItems> masks;
        for (const QString& l : lines(out(QStringLiteral("2008001期2048媒体15条_%1.txt").arg(g)))) {
            const model::cQuarnelby m = formats::ParseMediaTextLine(l);
            masks.push_back(m.masks());
        }
        // A group that came out short would have fewer pairs to compare and could pass too easily;
        // 15 media give 105 pairs.
        ASSERT_EQ(masks.size(), 15u);
        for (size_t a = 0; a < masks.size(); ++a)
            for (size_t b = a + 1; b < masks.size(); ++b) {
                int differ = 0;
                // Items count as different when their masks are not equal, even if they have a
                // result in common.
                for (int j = 0; j < 14; ++j) differ += masks[a][size_t(j)] != masks[b][size_t(j)];
                EXPECT_GE(differ, 10) << g << ":" << a << "," << b;
            }
    }
    // The hidden third basis keeps the program's table: empty, the issue writes nothing.
    batchgen::HarnelInput kept = input(1, 3);
    // With this basis the run does not load the odds of its issue but works with whatever
    // OutcomeTable holds, so the calls before it decide the outcome.
    kept.basis = 2;
    kept.issues = {2008003};
    model::OutcomeTable.clear();
    EXPECT_EQ(batchgen::RunHarnel(kept, open_, {}).files, 0);
    ASSERT_EQ(batchgen::RunHarnel(input(1, 1), open_, {}).files, 1);  // leaves the odds table of 2008001
    // A copy, not a reference: it is compared after the run to show that the table was left as it
    // was.
    const auto table = model::OutcomeTable;
    EXPECT_EQ(batchgen::RunHarnel(kept, open_, {}).files, 1);
    EXPECT_TRUE(model::OutcomeTable == table);
}

TEST_F(HarnelRunTest, ConversionPicksByKeywordAndRenamesTargets) {
    const QString dir = data_ + QStringLiteral("toto-2008001/");
    // Name, author and 14 items; an item may hold several results, such as 31 or 310.
    const QString media = QStringLiteral("a\tb\t3-1-0-31-3-1-0-3-1-0-3-1-0-310\r\n");
    for (const char* n : {"足彩-媒体数据-xyz.txt", "2008媒体.ZSM", "other.txt"})
        ASSERT_TRUE(text::writeTextAtomic(dir + QString::fromUtf8(n), media));
    batchgen::G2XInput in;
    in.outputText = out_.path();
    in.issues = {2008001};
    in.format = 2;
    batchgen::G2XResult r = batchgen::RunG2X(in, QStringLiteral("媒体"), {});
    ASSERT_EQ(r.status, QStringLiteral("批量媒体数据转换完毕。"));
    // Two of the names contain 媒体. The prefix 足彩-媒体数据- is dropped from the target name, and
    // 2008媒体.ZSM has no such prefix and keeps its name and ending.
    EXPECT_EQ(r.files, 2);
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("xyz.txt"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("2008媒体.ZSM"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("other.txt"))));
    // 简约格式: the 14 mapped items joined by "-", one line per media.
    const QStringList ls = lines(out(QStringLiteral("xyz.txt")));
    ASSERT_EQ(ls.size(), 1);
    EXPECT_EQ(ls[0].split(QLatin1Char('-')).size(), 14);
    EXPECT_FALSE(ls[0].contains(QLatin1Char('\t')));

    // The keyword is a pattern. toto-2008001-odds.txt in the same folder contains 2008 as well,
    // yet it is not among the files counted.
    EXPECT_EQ(batchgen::RunG2X(in, QStringLiteral("2008.*"), {}).files, 1);
    // An empty keyword takes the three media files, again without the odds file.
    EXPECT_EQ(batchgen::RunG2X(in, QString(), {}).files, 3);
    EXPECT_EQ(batchgen::G2XTargetName(QStringLiteral("足彩-媒体数据-xyz.txt")), QStringLiteral("xyz.txt"));

    // Unlike RunHarnel, the conversion takes a folder here and refuses a template with
    // placeholders.
    in.outputText = batchgen::DefaultHarnelOutputTemplate();
    EXPECT_EQ(batchgen::RunG2X(in, QString(), {}).status, QStringLiteral("媒体输出目录设置错误。"));
    // The valid folder is put back first, so the missing issues are the one thing left to complain
    // about.
    in.outputText = out_.path();
    in.issues.clear();
    EXPECT_EQ(batchgen::RunG2X(in, QString(), {}).status, QStringLiteral("尚未设置期次，无法转换。"));
}

}  // namespace test_harnel_run
