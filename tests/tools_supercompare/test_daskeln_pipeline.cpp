// One file of the super comparison batch over small media files: which stages run, what is
// written under which serial names, and what ends a file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/supercompare/pipeline/DaskelnPipeline.h"
#include "util/ListedInputs.h"

using namespace daskeln;

namespace test_daskeln_pipeline {

// The folder is created again on each call, so a test can write files right after clean() has
// removed it.
QString folder() {
    const QString d = testing_support::programFolder() + QStringLiteral("daskeln/");
    QDir().mkpath(d);
    return d;
}

// Tests call this first because outputs left by an earlier test would upset the checks that a file
// does or does not exist.
void clean() { QDir(folder()).removeRecursively(); }

// A media file of TAB lines "名 TAB author TAB items".
QString mediaFile(const QString& name, const QStringList& lines) {
    const QString p = folder() + name;
    QString t;
    for (const QString& l : lines) t += l + QStringLiteral("\r\n");
    text::writeTextAtomic(p, t);
    return p;
}

QString mediaLine(const QString& author, const QString& items) {
    return QStringLiteral("报\t") + author + u'\t' + items;
}

// A (6 bets), B (2 bets), C (1 bet), in this file order.
QStringList threeLines() {
    return {mediaLine("A", "3-31-310-3-3-3-3-3-3-3-3-3-3-3"), mediaLine("B", "3-31-3-3-3-3-3-3-3-3-3-3-3-3"),
            mediaLine("C", "1-1-1-1-1-1-1-1-1-1-1-1-1-1")};
}

// Takes the second field of the lines that start with "Y|" and keeps the file order, so the tests
// can check sorting as well as selection.
QStringList zsmAuthors(const QString& path) {
    QStringList out;
    for (const QString& l : text::readLines(path))
        if (l.startsWith("Y|")) out << l.section(u'|', 1, 1);
    return out;
}

// The name has no serial number yet. The pipeline changes the options it is given and puts the
// name it used back into fileZsm, so tests that run it again on the same object continue the
// numbering.
DaskelnOptions zsmOnly() {
    DaskelnOptions o = DaskelnOptionsCleared();
    o.zsm = true;
    o.fileZsm = folder() + QStringLiteral("m.zsm");
    return o;
}

}  // namespace test_daskeln_pipeline

using namespace test_daskeln_pipeline;

TEST(DaskelnPipeline, NothingForFilesWithoutBets) {
    clean();
    DaskelnOptions o = zsmOnly();
    const QString empty = mediaFile("none.txt", {"hello", "world"});
    const DaskelnFileResult r = DaskelnPipeline(empty, 3, o);
    EXPECT_EQ(r.loaded, 0);
    EXPECT_TRUE(r.written.isEmpty());
    // The name in the box changes only when a file gets as far as output, so an input without
    // media leaves no hole in the numbering.
    EXPECT_EQ(o.fileZsm, folder() + "m.zsm");  // no number taken
    EXPECT_FALSE(QFile::exists(folder() + "m_1.zsm"));
    EXPECT_EQ(DaskelnPipeline(folder() + "missing.txt", 3, o).loaded, 0);
}

TEST(DaskelnPipeline, StepOneWithBothBoxesClearPassesTheFile) {
    clean();
    const QString in = mediaFile("in.txt", threeLines());
    DaskelnOptions o = zsmOnly();
    // The step is ticked but neither sorting nor a range is chosen, so stage 1 has nothing to do.
    // It is not listed as run, and the media go to the output in file order.
    o.step[0] = true;
    DaskelnFileResult r = DaskelnPipeline(in, 1, o);
    EXPECT_TRUE(r.ranStages.isEmpty());
    ASSERT_EQ(r.written, QStringList{folder() + "m_1.zsm"});
    EXPECT_EQ(zsmAuthors(folder() + "m_1.zsm"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(o.fileZsm, folder() + "m_1.zsm");
    // 注数升序 ticked: stage 1 orders by bet count, and the next name is taken.
    o.sortUp = true;
    // The box now holds m_1.zsm from the first run, so this run writes m_2.zsm and the one after
    // it m_3.zsm.
    r = DaskelnPipeline(in, 1, o);
    EXPECT_EQ(r.ranStages, QStringList{"1"});
    EXPECT_EQ(zsmAuthors(folder() + "m_2.zsm"), (QStringList{"C", "B", "A"}));
    // A valid range alone runs it too, in file order.
    o.sortUp = false;
    o.range = true;
    // The range names positions counted from 1, not bet counts: positions 2 and 3 are B and C,
    // although C has only one bet.
    o.txtRange = "2,3";
    r = DaskelnPipeline(in, 1, o);
    EXPECT_EQ(zsmAuthors(folder() + "m_3.zsm"), (QStringList{"B", "C"}));
}

TEST(DaskelnPipeline, RunConditionsTable) {
    clean();
    // The bet-count table that stage 7's key test reads.
    ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
    model::LoadGlobalData();
    // The "compare keys" case can run stage 7 only when the table is loaded. Stopping here
    // separates a missing table from a wrong run condition.
    ASSERT_GE(generate::BetCountRow("12"), 0);
    const QString in = mediaFile("in.txt", threeLines());
    struct Case {
        const char* what;
        std::function<void(DaskelnOptions&)> set;
        QString stage;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"step 3 with its boxes clear", [](DaskelnOptions& o) { o.step[2] = true; }, "3", false},
        {"step 3 with MaxA", [](DaskelnOptions& o) { o.step[2] = o.delMaxA = true; }, "3", true},
        {"step 5 all clear", [](DaskelnOptions& o) { o.step[4] = true; }, "5", false},
        {"step 5 at 10 + 20 + 15",
         [](DaskelnOptions& o) {
             // A choice left clear counts as 15, so 10 + 20 + 15 makes 45 and the stage stays out,
             // just as with all three clear. The next case gives 14 + 15 + 15 = 44, which is
             // enough to run it.
             o.step[4] = o.sla = o.slb = true;
             o.txtSla = "10";
             o.txtSlb = "20";
         },
         "5", false},
        {"step 5 at 44",
         [](DaskelnOptions& o) {
             o.step[4] = o.sla = true;
             o.txtSla = "14";
         },
         "5", true},
        {"step 4 percent with an empty box",
         [](DaskelnOptions& o) {
             o.step[3] = true;
             o.offsetPercent = true;
             // The percent mode needs both boxes filled. The case after this one ticks step 4
             // alone, without percent, and runs.
             o.txtOffset = {"1.4", ""};
         },
         "4", false},
        {"step 4 offset", [](DaskelnOptions& o) { o.step[3] = true; }, "4", true},
        {"step 2 unique alone", [](DaskelnOptions& o) { o.step[1] = o.exclude = true; }, "2", true},
        {"step 2 cover 0",
         [](DaskelnOptions& o) {
             o.step[1] = o.cover = true;
             o.txtCover = "0";
         },
         "2", false},
        {"compare key with a leading zero",
         [](DaskelnOptions& o) {
             // "02" has the same value as the "2" that runs the stage below, so the key is matched
             // as it is written and not as a number.
             o.compare = true;
             o.txtCompareA = "02";
             o.txtCompareB = "6";
         },
         "7", false},
        {"compare keys",
         [](DaskelnOptions& o) {
             o.compare = true;
             o.txtCompareA = "2";
             o.txtCompareB = "6";
         },
         "7", true},
        {"sort without a key",
         [](DaskelnOptions& o) {
             o.sort = true;
             o.sortKey = -1;
         },
         "6", false},
        {"left A at another count",
         [](DaskelnOptions& o) {
             o.leftA = true;
             // The list is compared with the number of media still in the set. Three are loaded,
             // so "5,6" keeps the stage out, while "2-4" in the next case includes 3 and lets it
             // run.
             o.txtLeftA = "5,6";
         },
         "13", false},
        {"left A at 3",
         [](DaskelnOptions& o) {
             o.leftA = true;
             o.txtLeftA = "2-4";
         },
         "13", true},
        {"left B without a hit range",
         [](DaskelnOptions& o) {
             o.leftB = true;
             // The count matches the three media, so the unreadable hit range alone is what keeps
             // stage 14 out.
             o.txtLeftB = "3";
             o.txtQWB = "x";
         },
         "14", false},
    };
    for (const Case& c : cases) {
        // Each case starts from cleared options, so a box ticked by one case can't make a stage
        // run in the next.
        DaskelnOptions o = DaskelnOptionsCleared();
        c.set(o);
        const DaskelnFileResult r = DaskelnPipeline(in, 1, o);
        // Only the case's own stage is looked up, and the text in what names the failing row of
        // the table.
        EXPECT_EQ(r.ranStages.contains(c.stage), c.runs) << c.what;
    }
}

TEST(DaskelnPipeline, ThreeBetCountsWithCompareWriteNoPlan) {
    clean();
    const QString in = mediaFile("in.txt", threeLines());
    DaskelnOptions o = zsmOnly();
    o.compare = true;
    o.txtExpect = "";  // stage 7 does not run; the box still picks the grouped plan
    o.zcp = o.ave = true;
    o.fileZcp = folder() + "p.zcp";
    o.fileAve = folder() + "a.zcp";
    const DaskelnFileResult r = DaskelnPipeline(in, 1, o);
    // The media have three different bet counts, 6, 2 and 1, and the grouped plan is written only
    // for two. The other two outputs don't depend on that and are still written.
    EXPECT_EQ(r.written, (QStringList{folder() + "m_1.zsm", folder() + "a_1.zcp"}));
    EXPECT_EQ(o.fileZcp, folder() + "p_1.zcp");  // the name stays taken
    EXPECT_FALSE(QFile::exists(folder() + "p_1.zcp"));
    // Two bet counts left: the grouped plan, the first count met first.
    o.step[0] = o.range = true;
    // Positions 2 and 3 leave B and C with 2 bets and 1 bet, which are the two groups the plan
    // needs.
    o.txtRange = "2,3";
    const DaskelnFileResult two = DaskelnPipeline(in, 1, o);
    // The name p_1.zcp is used again because the first run took it without writing a file. Once it
    // exists, the run below moves on to p_2.zcp.
    EXPECT_TRUE(two.written.contains(folder() + "p_1.zcp"));
    EXPECT_TRUE(text::readText(folder() + "p_1.zcp").contains("B|"));
    // 对比 clear: every pair.
    o.compare = false;
    o.txtRange = "1,3";
    const DaskelnFileResult all = DaskelnPipeline(in, 1, o);
    EXPECT_TRUE(all.written.contains(folder() + "p_2.zcp"));
    // Two separators come from the entries ahead of the pairs, and three from the pairs A-B, A-C
    // and B-C.
    EXPECT_EQ(text::readText(folder() + "p_2.zcp").count(";\a"), 2 + 3);
}

TEST(DaskelnPipeline, SerialNamesAcrossTwelveFiles) {
    clean();
    const QString in = mediaFile("in.txt", threeLines());
    DaskelnOptions o = zsmOnly();
    // The second argument is the number of files in the batch. Twelve has two digits, so the
    // serial numbers are padded to two, where a batch of one gives m_1. All three runs share the
    // same options, which is what moves the number on.
    for (int i = 1; i <= 3; ++i) DaskelnPipeline(in, 12, o);
    EXPECT_TRUE(QFile::exists(folder() + "m_01.zsm"));
    EXPECT_TRUE(QFile::exists(folder() + "m_02.zsm"));
    EXPECT_TRUE(QFile::exists(folder() + "m_03.zsm"));
    EXPECT_EQ(o.fileZsm, folder() + "m_03.zsm");
}

TEST(DaskelnPipeline, DegreeTrimCanEmptyTheSet) {
    clean();
    const QString in = mediaFile("in.txt", threeLines());
    DaskelnOptions o = zsmOnly();
    o.degree = true;
    // The two numbers are added up as media to remove: 1 + 2 takes all three and ends the file at
    // stage 15. With "1,1" below, one media survives.
    o.txtDegree = "1,2";
    DaskelnFileResult r = DaskelnPipeline(in, 1, o);
    EXPECT_EQ(r.emptiedAtStage, 15);
    EXPECT_TRUE(r.written.isEmpty());
    // A file that loses all its media takes no serial number, so the next run still starts from
    // m.zsm.
    EXPECT_EQ(o.fileZsm, folder() + "m.zsm");
    o.txtDegree = "1,1";
    r = DaskelnPipeline(in, 1, o);
    EXPECT_EQ(r.survivors, 1);
}

TEST(DaskelnPipeline, AnOverflowEndsThatFileOnly) {
    clean();
    const QString three = mediaFile("three.txt", threeLines());
    QStringList four = threeLines();
    four << mediaLine("D", "0-0-0-0-0-0-0-0-0-0-0-0-0-0");
    const QString fourFile = mediaFile("four.txt", four);
    DaskelnOptions o = zsmOnly();
    o.leftA = true;
    // Stage 13 runs only for a set of three media. The first file has three, so the limit is read
    // and overflows; the second has four, so the same text is never looked at.
    o.txtLeftA = "3";
    o.txtQWA = "1e39";  // beyond a Single: read only when the stage runs
    DaskelnFileResult r = DaskelnPipeline(three, 2, o);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.written.isEmpty());
    r = DaskelnPipeline(fourFile, 2, o);
    EXPECT_TRUE(r.error.isEmpty());
    // The second file gets number 1, so the file that failed before it used none up.
    EXPECT_EQ(r.written, QStringList{folder() + "m_1.zsm"});
    // A whole number beyond a Long likewise.
    o.leftA = false;
    // Stage 13 is switched off, so the error below can come only from the cover limit of stage 2,
    // which is beyond 2147483647.
    o.step[1] = o.cover = true;
    o.txtCover = "99999999999";
    r = DaskelnPipeline(fourFile, 2, o);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.written.isEmpty());
}

// The stages add the limits they read as Longs: a sum beyond a Long is an overflow that ends
// the file like any other, never a stage that quietly runs or stays out.
TEST(DaskelnPipeline, ASumOfLimitsBeyondALongEndsThatFile) {
    clean();
    const QString in = mediaFile("in.txt", threeLines());
    // One such number still fits a 32-bit Long, whose largest value is 2147483647, but two add up
    // to 4000000000. Each box is therefore readable on its own, and only the sum overflows.
    const QString big = QStringLiteral("2000000000");
    struct Case {
        const char* what;
        std::function<void(DaskelnOptions&)> set;
    };
    const std::vector<Case> cases = {
        {"删首选大值 + 次选",
         [&](DaskelnOptions& o) {
             o.step[2] = o.delMaxA = o.delMaxB = true;
             o.txtMaxA = o.txtMaxB = big;
         }},
        {"sla + slb",
         [&](DaskelnOptions& o) {
             o.step[4] = o.sla = o.slb = true;
             o.txtSla = o.txtSlb = big;
         }},
        {"从第 + 连续选取",
         [&](DaskelnOptions& o) {
             o.sort = o.sortRange = true;
             o.txtFrom = o.txtSize = big;
         }},
        {"冷热",
         [&](DaskelnOptions& o) {
             o.degree = true;
             o.txtDegree = big + QStringLiteral(",") + big;
         }},
        {"QW去大小",
         [&](DaskelnOptions& o) {
             o.leftB = true;
             // The count must equal the three loaded media; with another number the stage would
             // stay out and the two limits would not be added.
             o.txtLeftB = QStringLiteral("3");
             o.txtQWB = big + QStringLiteral(",") + big;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DaskelnOptions o = zsmOnly();
        c.set(o);
        const DaskelnFileResult r = DaskelnPipeline(in, 1, o);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(r.written.isEmpty());
        // The overflow comes before an output name is taken, so the box keeps its unnumbered name.
        EXPECT_EQ(o.fileZsm, folder() + "m.zsm");
    }
}

TEST(DaskelnPipeline, NeverWritesOverAnInputFile) {
    clean();
    // A name whose number cannot be raised comes back as it is; here it is an input file.
    const QString in = mediaFile("in_2147483647.zsm", threeLines());
    // The bytes are saved before the run so that the check at the end shows the input's content is
    // unchanged, not just that the file still exists.
    const QByteArray before = testing_support::fileBytes(in);
    DaskelnOptions o = zsmOnly();
    o.fileZsm = in;
    util::ListedInputs inputs({in});
    DaskelnHooks hooks;
    // The hooks hold only a pointer, so the set of inputs must live as long as the runs that use
    // it. Sharing one set is also what lets it count across both runs below.
    hooks.inputs = &inputs;
    const DaskelnFileResult r = DaskelnPipeline(in, 1, o, hooks);
    // The output takes the next copy number instead, and the box keeps it.
    const QString folder = QFileInfo(in).absolutePath();
    const QString numbered = folder + QStringLiteral("/in_2147483647(2).zsm");
    EXPECT_EQ(r.written, QStringList{numbered});
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(r.renamed, 1);
    EXPECT_EQ(o.fileZsm, numbered);
    EXPECT_EQ(testing_support::fileBytes(in), before);

    // The next file of the same run, on the same set of inputs: its result counts only its own
    // renamed output, while the set counts the run's.
    o.fileZsm = in;
    const DaskelnFileResult next = DaskelnPipeline(in, 1, o, hooks);
    // Copy number 2 was used by the previous run, so the same starting name now gives 3.
    EXPECT_EQ(next.written, QStringList{folder + QStringLiteral("/in_2147483647(3).zsm")});
    EXPECT_EQ(next.renamed, 1);
    EXPECT_EQ(inputs.renamed(), 2);
    EXPECT_EQ(testing_support::fileBytes(in), before);
}

TEST(DaskelnPipeline, GroupByAmountKeepsFirstAppearance) {
    MediaSet s(5);
    const int amounts[] = {12, 2, 12, 6, 2};
    for (int i = 0; i < 5; ++i) s[size_t(i)].Amount = amounts[i];
    // The groups come in the order in which their amounts first appear, 12, 2, 6, and not by size.
    // Each holds positions in the set, so amount 2 gives 1 and 4. The grouped plan relies on this
    // order to put the first count met first.
    const auto g = GroupByAmount(s);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].first, 12);
    EXPECT_EQ(g[0].second, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(g[1].second, (std::vector<int32_t>{1, 4}));
    EXPECT_TRUE(GroupByAmount({}).empty());
}
