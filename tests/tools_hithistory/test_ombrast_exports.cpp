// The hit-range condition exports and the batch statistics of recent issues: tolerances, the
// three file texts byte for byte, the advanced files and their names, the window's export
// commands, the batch targets, files and summary, and failed writes.
#include <QDir>

#include "OmbrastFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/vb/VbError.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/hithistory/ombrast/BatchStatistics.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/hithistory/ombrast/OmbrastMediaList.h"
#include "tools/hithistory/ombrast/RangeExports.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "uikit/IssueChooser.h"

namespace test_ombrast_exports {

using namespace ombrast;
using ombrast_fixture::IssueData;

// Fourteen matches split by "-". The second and third carry two and three results, so the compact
// form has something to bracket.
const QString kItems = QStringLiteral("3-31-310-3-3-3-3-3-3-3-3-3-3-0");
// The form the zsm and flt texts use for kItems: no separators, a single result bare and several
// results in brackets, so "31" becomes "(31)".
const QString kCompact = QStringLiteral("3(31)(310)33333333330");
const QString kItems2 = QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1");

// The rows cover the cases the writers treat differently. "坏" has only two matches: the Kelvara
// text keeps it, the other two drop it. A row with an empty range is dropped by all three texts:
// "空" in the plain set, "阿湖" in the advanced one.
std::vector<ConditionRow> fixtureRows(bool advanced) {
    if (advanced)
        return {{QStringLiteral("老周"), QStringLiteral("9-10"), kItems},
                {QStringLiteral("阿湖"), QString(), kItems2},
                {QStringLiteral("坏"), QStringLiteral("5-6"), QStringLiteral("3-1")}};
    return {{QStringLiteral("老周"), QStringLiteral("8-11"), kItems},
            {QStringLiteral("阿湖"), QStringLiteral("7-10"), kItems2},
            {QStringLiteral("坏"), QStringLiteral("5-6"), QStringLiteral("3-1")},
            {QStringLiteral("空"), QString(), kItems}};
}

TEST(OmbrastExports, Tolerances) {
    // The count, 40, turns percentages into match conditions: 5% is 2 and 10% is 4. The last
    // argument picks the spelling, true for the "容错：" line and false for the "E|" line.
    EXPECT_EQ(FaultLine(true, QStringLiteral("5%-10%"), 40, true), QStringLiteral("容错：2,4"));
    EXPECT_EQ(FaultLine(true, QStringLiteral("5%-10%"), 40, false), QStringLiteral("E|2-4"));
    // 5% of 25 is 1.25 and gives 1. 10% is 2.5 and gives 2, not 3, because a half goes to the even
    // neighbour.
    EXPECT_EQ(FaultLine(true, QStringLiteral("5%-10%"), 25, false), QStringLiteral("E|1-2"));  // Round(2.5)
    // 5% of 23 is 1.15 and 10% is 2.3, so both ends go to the nearest whole number.
    EXPECT_EQ(FaultLine(true, QStringLiteral("5%-10%"), 23, true), QStringLiteral("容错：1,2"));
    // A single value is the upper end and the lower end becomes 0: 10% of 30 gives 0 to 3.
    EXPECT_EQ(FaultLine(true, QStringLiteral("10%"), 30, true), QStringLiteral("容错：0,3"));
    EXPECT_EQ(FaultLine(true, QStringLiteral("10%"), 12, true), QStringLiteral("容错：0,1"));
    // Without a percent sign the numbers are taken as they stand and the count plays no part, so 3
    // stays 3 with 30 rows.
    EXPECT_EQ(FaultLine(true, QStringLiteral("3"), 30, false), QStringLiteral("E|0-3"));
    EXPECT_EQ(FaultLine(true, QStringLiteral("3-6"), 30, true), QStringLiteral("容错：3,6"));
    // Text that is neither one value nor a pair gives an empty line, which the callers take as no
    // tolerance. The same result comes back when the switch, the first argument, is off.
    EXPECT_EQ(FaultLine(true, QStringLiteral("1,2,3"), 30, true), QString());
    EXPECT_EQ(FaultLine(false, QStringLiteral("5%-10%"), 40, true), QString());
    // The ends are read as decimal numbers: hex and D-exponent forms are no numbers, so the
    // text gives no tolerance line; blanks, a decimal point or an E exponent still read.
    EXPECT_EQ(FaultLine(true, QStringLiteral("&H2-&H4"), 30, true), QString());
    // The percent form follows the same rule as the plain one: a hex number before the sign makes
    // the whole text unreadable.
    EXPECT_EQ(FaultLine(true, QStringLiteral("&H8%"), 30, false), QString());
    EXPECT_EQ(FaultLine(true, QStringLiteral("2D0-4D0"), 30, false), QString());
    // The blanks around both ends are ignored, 2.5 becomes 2 and 4e0 reads as 4.
    EXPECT_EQ(FaultLine(true, QStringLiteral(" 2.5 - 4e0 "), 30, false), QStringLiteral("E|2-4"));
    EXPECT_EQ(FaultLine(true, QStringLiteral("2e0-4E0"), 30, true), QStringLiteral("容错：2,4"));
    // No tolerance: no "S|0-0" either.
    EXPECT_FALSE(SuperMediaConditionText(fixtureRows(false), QString()).contains(QStringLiteral("S|0-0")));
}

TEST(OmbrastExports, FileTextsByteForByte) {
    const std::vector<ConditionRow> rows = fixtureRows(false);
    // Kelvara lines hold the items as given, then the lower and upper end split by commas. The
    // two-match row stays in, and the tolerance comes last, after the conditions.
    EXPECT_EQ(
        KelvaraConditionText(rows, QStringLiteral("容错：2,5")),
        kItems + QStringLiteral(",8,11\r\n") + kItems2 + QStringLiteral(",7,10\r\n3-1,5,6\r\n容错：2,5\r\n"));
    // Here the tolerance comes first and brings the "S|0-0" line with it. Only the rows with
    // fourteen matches and a range remain, so two of the four appear.
    EXPECT_EQ(SuperMediaConditionText(rows, QStringLiteral("E|2-5")),
              QStringLiteral("E|2-5\r\nS|0-0\r\nY|老周|") + kCompact +
                  QStringLiteral("|8-11|0-14|保留\r\nY|阿湖|11111111111111|7-10|0-14|保留\r\n"));
    // The plan is one line under its section head. Each entry ends with ";", the range is written
    // with "~", and no line break follows the last entry.
    EXPECT_EQ(HitMatchPlanText(rows, QStringLiteral("E|2-5")),
              QStringLiteral("[过滤]\r\n命中场次过滤=E|2-5;K|") + kCompact +
                  QStringLiteral(":8~11;K|11111111111111:7~10;"));
    // With neither rows nor tolerance the text still has its head and key. The export for an empty
    // list therefore has to stop before writing, as checked at the end of this test.
    EXPECT_EQ(HitMatchPlanText({}, QString()), QStringLiteral("[过滤]\r\n命中场次过滤="));
    // The advanced column: rows without 高级匹配 are left out.
    EXPECT_EQ(KelvaraConditionText(fixtureRows(true), QString()),
              kItems + QStringLiteral(",9,10\r\n3-1,5,6\r\n"));

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/条件.txt");
    const ExportResult r = ExportItemRangeConditions(path, QStringLiteral("容错：2,5"), rows, {});
    EXPECT_TRUE(r.ok);
    // The count is of the rows handed in, not of the lines written: the row without a range is
    // counted although the text has only three conditions.
    EXPECT_EQ(r.rows, 4);
    // The file is compared as raw bytes, so the GBK encoding and the CRLF line ends are checked
    // along with the text.
    EXPECT_EQ(testing_support::fileBytes(path),
              text::toGbk(KelvaraConditionText(rows, QStringLiteral("容错：2,5"))));
    // No rows: nothing written.
    const QString none = dir.path() + QStringLiteral("/无.flt");
    EXPECT_EQ(ExportHitMatchPlan(none, QString(), {}, {}).rows, 0);
    EXPECT_FALSE(QFile::exists(none));
}

TEST(OmbrastExports, AdvancedAndBatchFileNames) {
    struct Case {
        const char* path;
        const char* advanced;
    };
    // The mark goes before the last extension, whose case is kept. In "/a.x/b" the dot belongs to
    // the folder, so the mark goes at the end of the path, and "/a/b.c.zsm" loses only its last
    // part to the split.
    const Case adv[] = {{"/a/b.txt", "/a/b_高级.txt"},
                        {"/a/b.flt", "/a/b_高级.flt"},
                        {"/a/b.ZSM", "/a/b_高级.ZSM"},
                        {"/a.x/b", "/a.x/b_高级"},
                        {"/a/b.c.zsm", "/a/b.c_高级.zsm"}};
    for (const Case& k : adv)
        EXPECT_EQ(AdvancedFileName(QString::fromUtf8(k.path)), QString::fromUtf8(k.advanced));
    struct Batch {
        const char* summary;
        const char* suffix;
        const char* file;
    };
    // The issue number follows the summary's base name and then comes the suffix. A folder called
    // "x.txt" must stay untouched. With the suffix ".txt" a summary ending in ".TXT" keeps its own
    // spelling, while other suffixes replace the extension.
    const Batch batch[] = {{"/d/x.txt/sum.txt", ".txt", "/d/x.txt/sum_2010002.txt"},
                           {"/d/x.txt/sum.txt", ".Exp.txt", "/d/x.txt/sum_2010002.Exp.txt"},
                           {"/d/x.txt/sum.txt", ".zsm", "/d/x.txt/sum_2010002.zsm"},
                           {"/d/sum.TXT", ".txt", "/d/sum_2010002.TXT"},
                           {"/d/sum.TXT", ".Exp.txt", "/d/sum_2010002.Exp.txt"},
                           {"/d/sum", ".zsm", "/d/sum_2010002.zsm"},
                           {"/d/sum.zsm", ".txt", "/d/sum_2010002.txt"}};
    for (const Batch& k : batch)
        EXPECT_EQ(BatchTargetFile(QString::fromUtf8(k.summary), 2010002, QString::fromUtf8(k.suffix)),
                  QString::fromUtf8(k.file))
            << k.summary << k.suffix;
}

TEST(OmbrastExports, BatchLinesAndTargets) {
    // The arguments are the two fault counts and then the two row counts, but the line shows each
    // row count before its faults: 3 of 24 and 1 of 8 both give 12.5%.
    EXPECT_EQ(FormatBatchLine(3, 1, 24, 8).text, QStringLiteral("24\t3\t12.5%\t8\t1\t12.5%"));
    // With no rows there is nothing to divide by, so the share is 0 and is written "0%" without
    // the decimal that other shares carry.
    const BatchLine zero = FormatBatchLine(0, 0, 0, 0);
    EXPECT_EQ(zero.text, QStringLiteral("0\t0\t0%\t0\t0\t0%"));
    EXPECT_EQ(zero.share, 0.0f);
    QTemporaryDir dir;
    RangeSettings s;
    s.MediaRoot = dir.path() + QLatin1Char('/');
    s.MinIssues = 10;
    struct Case {
        int chosen;
        const char* recent;
        int first;
        const char* message;
    };
    // With MinIssues at 10 the first target has index 10 at the earliest, as ten issues must lie
    // before it. "5" asks for 12 - 5 = 7, which is raised to 10; "1" gives 12 - 1 = 11. Empty,
    // zero or unreadable text sets no limit. Ten chosen issues leave no target, hence the minimum
    // of 11 in the message.
    const Case cases[] = {{12, "5", 10, ""},
                          {12, "", 10, ""},
                          {12, "0", 10, ""},
                          {12, "1", 11, ""},
                          {11, "x", 10, ""},
                          {10, "5", 0, "统计期数不能少于：11期。"},
                          {0, "5", 0, "尚未指定统计期次，无法统计。"}};
    for (const Case& k : cases) {
        const BatchPlan p = PlanBatchStatistics(s, k.chosen, QString::fromUtf8(k.recent));
        EXPECT_EQ(p.message, QString::fromUtf8(k.message)) << k.chosen << k.recent;
        // The index is compared only for a usable plan, since a plan with a message has no
        // meaningful first target.
        if (p.message.isEmpty()) EXPECT_EQ(p.first, k.first) << k.chosen << k.recent;
    }
    // Enough issues are chosen here, so the missing folder is the only reason for the refusal.
    s.MediaRoot = dir.path() + QStringLiteral("/无/");
    EXPECT_EQ(PlanBatchStatistics(s, 12, QString()).message, QStringLiteral("尚未指定媒体文件夹。"));
}

const char* const kDigits[14] = {"3", "1", "0", "3", "1", "0", "3", "1", "0", "3", "1", "0", "3", "1"};
// The first `hits` matches repeat kDigits and the rest are sure misses, a 3 turned into 1 and
// anything else into 3. itemsOf(9) therefore scores exactly 9 against that result.
QString itemsOf(int hits) {
    QStringList items;
    for (int m = 0; m < 14; ++m) {
        const QString r = QString::fromLatin1(kDigits[m]);
        items << (m < hits ? r : (r == QStringLiteral("3") ? QStringLiteral("1") : QStringLiteral("3")));
    }
    return items.join(QLatin1Char('-'));
}
QString line(const QString& author, int hits) {
    return QStringLiteral("媒体\t") + author + QLatin1Char('\t') + itemsOf(hits) + QStringLiteral("\r\n");
}

class OmbrastBatchTest : public ombrast_fixture::OmbrastDataTest {
protected:
    void SetUp() override {
        OmbrastDataTest::SetUp();
        // A filter file left by an earlier test would change which conditions are judged, so every
        // test starts without one.
        QFile::remove(app::SideFile(QStringLiteral("Filter.txt")));
        for (int32_t i : {2010001, 2010002, 2010003}) writeIssue(i);
        // The last issue is listed and has media but no result, so it can be chosen as a target
        // yet not judged.
        IssueData open;
        open.result.clear();
        open.prizes.clear();
        writeIssue(2010004, open);
        listIssues({2010001, 2010002, 2010003, 2010004});
        // Over the first three issues 甲 scores 8, 10, 9 and 乙 scores 9, 12, 3. For target 2010003
        // the history gives the ranges 8-10 and 9-12, so 甲 is inside and 乙 is a fault.
        writeMedia(2010001, QStringLiteral("m.txt"),
                   line(QStringLiteral("甲"), 8) + line(QStringLiteral("乙"), 9));
        writeMedia(2010002, QStringLiteral("m.txt"),
                   line(QStringLiteral("甲"), 10) + line(QStringLiteral("乙"), 12));
        writeMedia(2010003, QStringLiteral("m.txt"),
                   line(QStringLiteral("甲"), 9) + line(QStringLiteral("乙"), 3));
        writeMedia(2010004, QStringLiteral("m.txt"), line(QStringLiteral("甲"), 9));
        // The folder name itself ends in ".txt", so a file name built by replacing text in the
        // whole path would go astray. The closing slash is needed because names are appended
        // directly.
        out_ = data_.path() + QStringLiteral("/x.txt/");
        ASSERT_TRUE(QDir().mkpath(out_));
        LoadClassTables(false, false);
    }
    // The plan is filled in by hand instead of through PlanBatchStatistics. `first` is an index
    // into `chosen`: the issues before it serve only as history, and each one from there on
    // becomes a target.
    BatchInput input(const std::vector<int32_t>& chosen, int first) {
        BatchInput in;
        in.settings.MediaRoot = root_;
        in.settings.MinIssues = 1;
        in.settings.MinLevel = 0;
        in.settings.SinglePercent = 20;
        in.settings.TotalPercent = 80;
        in.chosen = chosen;
        in.plan.first = first;
        in.plan.count = int32_t(chosen.size());
        in.faultOn = true;
        in.faultText = QStringLiteral("5%-60%");
        in.summaryPath = out_ + QStringLiteral("统计.txt");
        return in;
    }
    QString read(const QString& name) const { return text::readText(out_ + name); }
    QString out_;
};

TEST_F(OmbrastBatchTest, TargetsFilesAndSummary) {
    BatchInput in = input({2010001, 2010002, 2010003, 2010004}, 1);
    RunBatchStatistics(in, {});
    // For 2010002 the history is one issue, giving the ranges 8-8 and 9-9; the hits are 10 and 12,
    // so both rows are faults. The two closing lines take the smallest and largest values over all
    // targets, and the zeros of the target without a result count towards the minimum.
    EXPECT_EQ(read(QStringLiteral("统计.txt")),
              QStringLiteral("期号\t总数\t错误\t百分比\t总数\t错误\t百分比\r\n\r\n"
                             "2010002\t2\t2\t100.0%\t2\t2\t100.0%\r\n"
                             "2010003\t2\t1\t50.0%\t2\t1\t50.0%\r\n"
                             "2010004\t0\t0\t0%\t0\t0\t0%\r\n\r\n"
                             "最小值\t0\t0\t0.0%\t0\t0\t0.0%\r\n"
                             "最大值\t2\t2\t100.0%\t2\t2\t100.0%\r\n"));
    const QStringList table = read(QStringLiteral("统计_2010003.txt")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(table.size(), 5);  // two media, an empty line, the summary line, the end
    const QStringList first = table[0].split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 19);
    EXPECT_EQ(first[ColAuthor], QStringLiteral("甲"));
    EXPECT_EQ(first[ColRange], QStringLiteral("8-10"));
    // The hits are padded to two places, hence the blank before the 9.
    EXPECT_EQ(first[ColHits], QStringLiteral(" 9"));
    // The mark stands for hits inside the range: 9 lies in 8-10.
    EXPECT_EQ(first[ColMark], QStringLiteral("√"));
    EXPECT_EQ(table[2], QString());
    EXPECT_EQ(table[3], QStringLiteral("2\t1\t50.0%\t2\t1\t50.0%"));
    // 5% and 60% of 2 rows: 0 and 1; an empty line before the tolerance; "E|" first.
    EXPECT_EQ(
        read(QStringLiteral("统计_2010003.Exp.txt")),
        itemsOf(9) + QStringLiteral(",8,10\r\n") + itemsOf(3) + QStringLiteral(",9,12\r\n\r\n容错：0,1\r\n"));
    const QString zsm = read(QStringLiteral("统计_2010003.zsm"));
    EXPECT_TRUE(zsm.startsWith(QStringLiteral("E|0-1\r\nY|甲|")));
    // The batch file has the "E|" line but not the "S|0-0" line that SuperMediaConditionText adds
    // after a tolerance.
    EXPECT_FALSE(zsm.contains(QStringLiteral("S|0-0")));
    EXPECT_TRUE(zsm.endsWith(QStringLiteral("|9-12|0-14|保留\r\n")));
    // The target without a result: a table of zeros, no condition files.
    EXPECT_EQ(read(QStringLiteral("统计_2010004.txt")), QStringLiteral("\r\n0\t0\t0%\t0\t0\t0%\r\n"));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计_2010004.Exp.txt")));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计_2010004.zsm")));
    // The first chosen issue lies before index 1, so it is history only and gets no table.
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计_2010001.txt")));

    // Without a tolerance: no empty line, no "E|" line.
    in = input({2010001, 2010002, 2010003}, 2);
    // The switch stays on, but "x" does not read as a tolerance, so the files must look as if none
    // had been asked for.
    in.faultText = QStringLiteral("x");
    RunBatchStatistics(in, {});
    EXPECT_TRUE(read(QStringLiteral("统计_2010003.Exp.txt")).endsWith(QStringLiteral(",9,12\r\n")));
    EXPECT_TRUE(read(QStringLiteral("统计_2010003.zsm")).startsWith(QStringLiteral("Y|甲|")));
}

// An offset that stops reading during a run (the box is read for every target) makes that
// target one that cannot be judged: its line and its table are zeros, and the run goes on.
TEST_F(OmbrastBatchTest, AnOffsetThatStopsReadingGivesThatTargetZeros) {
    BatchInput in = input({2010001, 2010002, 2010003, 2010004}, 1);
    int reads = 0;
    // The callback runs once for each target, so the second call falls on 2010003. Only that
    // target sees the unreadable offset.
    in.reread = [&reads](RangeSettings& s) {
        s.OffsetOn = true;
        s.OffsetText = ++reads == 2 ? QStringLiteral("x") : QStringLiteral("0-0");
    };
    RunBatchStatistics(in, {});
    const QStringList summary = read(QStringLiteral("统计.txt")).split(QStringLiteral("\r\n"));
    ASSERT_GE(summary.size(), 5);
    EXPECT_TRUE(summary[2].startsWith(QStringLiteral("2010002\t2\t"))) << summary[2].toStdString();
    EXPECT_EQ(summary[3], QStringLiteral("2010003\t0\t0\t0%\t0\t0\t0%"));
    EXPECT_EQ(read(QStringLiteral("统计_2010003.txt")), QStringLiteral("\r\n0\t0\t0%\t0\t0\t0%\r\n"));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计_2010003.Exp.txt")));
    // The last target still gets its table, which shows that the run continued past the zeros.
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("统计_2010004.txt")));
}

// A condition file that stops reading during a run is a failure, not a target that cannot be
// judged: the run ends with its text, and no later target is written as zeros.
TEST_F(OmbrastBatchTest, AConditionFileReadOnlyInPartEndsTheRun) {
    BatchInput in = input({2010001, 2010002, 2010003}, 1);
    settings::SaveSetting(QStringLiteral("TotoFilterSetting_chkCurrent"), QStringLiteral("1"));
    int reads = 0;
    // The first call leaves a filter file that reads. The second adds a number too large for a
    // 32-bit Long, so reading breaks off after a good first line. The lambda returns nothing, as
    // ASSERT_TRUE requires.
    in.reread = [&reads](RangeSettings& s) {
        s.FilterSwitchOn = true;
        ASSERT_TRUE(text::writeTextAtomic(app::SideFile(QStringLiteral("Filter.txt")),
                                          ++reads == 1 ? QStringLiteral("胜局\t0,14\r\n")
                                                       : QStringLiteral("胜局\t0,14\r\n注数范围\t99999999999\r\n")));
    };
    try {
        RunBatchStatistics(in, {});
        // Reaching this line means no error was raised, so the test has to fail here explicitly.
        ADD_FAILURE() << "the run went on";
    } catch (const vb::Error& e) {
        EXPECT_FALSE(e.description.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计_2010003.txt")));
    // The summary is written after the targets, so a run that breaks off at the second one leaves
    // none.
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计.txt")));
    QFile::remove(app::SideFile(QStringLiteral("Filter.txt")));
}

// A target that cannot be judged reports nothing, whatever the outputs held before.
TEST_F(OmbrastBatchTest, TargetsThatCannotBeJudgedGiveEmptyOutputs) {
    struct Case {
        const char* what;
        std::vector<int32_t> issues;
        std::function<void(RangeSettings&)> change;
    };
    // One case for each reason: an issue absent from the list, a target without a result, an
    // offset that does not read, and a minimum of 5 issues where only two precede the target.
    const Case cases[] = {
        {"not listed", {2010001, 2010009}, [](RangeSettings&) {}},
        {"no result", {2010001, 2010002, 2010004}, [](RangeSettings&) {}},
        {"offset",
         {2010001, 2010002, 2010003},
         [](RangeSettings& s) {
             s.OffsetOn = true;
             s.OffsetText = QStringLiteral("-2.1-2.4");
         }},
        {"no row", {2010001, 2010002, 2010003}, [](RangeSettings& s) { s.MinIssues = 5; }},
    };
    for (const Case& k : cases) {
        RangeSettings s = input({}, 0).settings;
        k.change(s);
        RangeCheckOutput out;
        // The outputs start with leftovers from an imagined earlier target. With fresh ones the
        // test would pass even if nothing were reset.
        out.faults = 3;
        out.advancedFaults = 2;
        out.rows = 5;
        out.advancedRows = 4;
        out.tableText = QStringLiteral("旧表");
        out.LastRowCount = 5;
        out.ItemRangeText = QStringLiteral("旧条件");
        out.SuperMediaText = QStringLiteral("Y|旧");
        EXPECT_TRUE(RangeCheckIssue(k.issues, s, out, {}).empty()) << k.what;
        EXPECT_EQ(out.faults + out.advancedFaults + out.rows + out.advancedRows + out.LastRowCount, 0)
            << k.what;
        EXPECT_TRUE(out.tableText.isEmpty() && out.ItemRangeText.isEmpty() && out.SuperMediaText.isEmpty())
            << k.what;
    }
    // The same target judged: rows.
    RangeSettings s = input({}, 0).settings;
    RangeCheckOutput out;
    // The unchanged settings give one row each for 甲 and 乙, so the empty results above come from
    // the changed cases and not from the fixture.
    EXPECT_EQ(RangeCheckIssue({2010001, 2010002, 2010003}, s, out, {}).size(), 2u);
    EXPECT_EQ(out.LastRowCount, 2);
}

TEST_F(OmbrastBatchTest, FailedWritesKeepTheOldFiles) {
    const QString summary = out_ + QStringLiteral("统计.txt");
    // A first run leaves the target files, which the failing runs write again.
    BatchInput first = input({2010001, 2010002}, 1);
    RunBatchStatistics(first, {});
    // The first callback puts the old content in place. The second tries the write and returns
    // whether it succeeded, so the helper can compare the file after each failure.
    testing_support::expectFailedWritesKeepTarget(
        summary, [&] { ASSERT_TRUE(text::writeTextAtomic(summary, QStringLiteral("旧的"))); },
        [&] {
            BatchInput in = input({2010001, 2010002}, 1);
            try {
                RunBatchStatistics(in, {});
            } catch (const vb::Error& e) {
                // The run also writes target files, but the message must name the summary, the
                // file whose write broke.
                EXPECT_EQ(e.description,
                          QStringLiteral("文件写入失败：") + summary + QStringLiteral("（写入中断）"));
                return false;
            }
            return true;
        });
    const std::vector<ConditionRow> rows = fixtureRows(false);
    const QString path = out_ + QStringLiteral("条件.zsm");
    // The single exports report a failed write through `ok` instead of raising an error, so no
    // catch is needed here.
    testing_support::expectFailedWritesKeepTarget(
        path, [&] { ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("旧的"))); },
        [&] { return ExportSuperMediaConditions(path, QString(), rows, {}).ok; });
}

// The window's exports and its batch run.
class OmbrastWindowExportTest : public OmbrastBatchTest {
protected:
    // The list gets two rows, of which only the first has an advanced range. That gives a count of
    // 2 for the chosen file and 1 for the advanced one.
    void fill(frmOmbrast& w) {
        auto add = [&](const QString& author, const QString& range, const QString& adv, const QString& tag) {
            QStringList cells(kMediaColumns);
            cells[ColAuthor] = author;
            cells[ColRange] = range;
            cells[ColAdvRange] = adv;
            w.mediaList().appendRow(cells, tag);
        };
        // The tag carries the items followed by a note on the ranges. The exports must cut the
        // note off, as the expected texts contain the bare items.
        add(QStringLiteral("老周"), QStringLiteral("8-11"), QStringLiteral("9-10"),
            kItems + QStringLiteral("  [8-11][9-12]→[8-12]"));
        add(QStringLiteral("阿湖"), QStringLiteral("7-10"), QString(), kItems2);
    }
    // Dialogs are answered from a queue and each request is recorded. With nothing queued a dialog
    // counts as cancelled, which the batch test relies on.
    ui::ScriptedDialogService dialogs_;
};

TEST_F(OmbrastWindowExportTest, ExportsWriteTheChosenAndTheAdvancedFile) {
    frmOmbrast w(&main_);
    // Opening the window may already have called the main window, so the record is emptied before
    // calls are compared exactly.
    main_.calls.clear();
    // No rows: no dialog, and each export says why.
    for (void (frmOmbrast::*click)() : {&frmOmbrast::cmdExportExp_MouseUp, &frmOmbrast::cmdExportZsm_MouseUp,
                                        &frmOmbrast::cmdExportFlt_MouseUp}) {
        main_.calls.clear();
        (w.*click)();
        // The whole call list is compared, so a refused export must not start the progress display
        // either.
        EXPECT_EQ(main_.calls, QStringList{QStringLiteral("SetPanelText:媒体列表中没有媒体，无法导出。")});
    }
    EXPECT_TRUE(dialogs_.saveRequests.isEmpty());
    fill(w);
    // Percentages make the two files differ: 50% and 100% of 2 rows give 1 and 2, while for the 1
    // advanced row 0.5 goes to 0 and the upper end is 1.
    w.txtFault->setText(QStringLiteral("50%-100%"));
    const QString kel = out_ + QStringLiteral("k.TXT");
    dialogs_.queueSave(kel);
    w.cmdExportExp_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("Kelvara过滤条件导出完毕。"));
    EXPECT_EQ(dialogs_.saveRequests.last().title, QStringLiteral("导出为Kelvara过滤条件"));
    EXPECT_EQ(read(QStringLiteral("k.TXT")),
              kItems + QStringLiteral(",8,11\r\n") + kItems2 + QStringLiteral(",7,10\r\n容错：1,2\r\n"));
    // c = AdvancedCount (1) for the advanced file.
    EXPECT_EQ(read(QStringLiteral("k_高级.TXT")), kItems + QStringLiteral(",9,10\r\n容错：0,1\r\n"));
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:2:1:导出Kelvara过滤条件")));
    EXPECT_FALSE(w.busy());

    dialogs_.queueSave(out_ + QStringLiteral("p.flt"));
    w.cmdExportFlt_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("命中场次过滤条件导出完毕。"));
    // The advanced plan holds only 老周 with the range 9-10, and its tolerance is again worked out
    // from one row.
    EXPECT_EQ(read(QStringLiteral("p_高级.flt")),
              QStringLiteral("[过滤]\r\n命中场次过滤=E|0-1;K|") + kCompact + QStringLiteral(":9~10;"));
    // Each export remembers its own path.
    w.chkFault->setChecked(false);
    dialogs_.queueSave(out_ + QStringLiteral("z1.zsm"));
    w.cmdExportZsm_MouseUp();
    // The Kelvara and flt exports have paths by now, yet the first zsm dialog opens with an empty
    // name because the path is kept per export.
    EXPECT_EQ(dialogs_.saveRequests.last().fileName, QString());
    dialogs_.queueSave(out_ + QStringLiteral("s.zsm"));
    w.cmdExportZsm_MouseUp();
    EXPECT_EQ(dialogs_.saveRequests.last().fileName, out_ + QStringLiteral("z1.zsm"));
    // With the tolerance switched off both the "E|" and the "S|0-0" line are gone.
    EXPECT_EQ(read(QStringLiteral("s.zsm")),
              QStringLiteral("Y|老周|") + kCompact +
                  QStringLiteral("|8-11|0-14|保留\r\nY|阿湖|11111111111111|7-10|0-14|保留\r\n"));

    // No advanced rows: one file only. A failed write is reported.
    w.mediaModel()->setText(0, ColAdvRange, QString());
    {
        // The fault applies to this file name at the rename step and ends with the block, so the
        // export after it can succeed.
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("f.zsm"));
        dialogs_.queueSave(out_ + QStringLiteral("f.zsm"));
        w.cmdExportZsm_MouseUp();
    }
    EXPECT_EQ(main_.panelText, QStringLiteral("文件写入失败：") + out_ + QStringLiteral("f.zsm（写入中断）"));
    // The failure comes at the rename, so the target name must not exist afterwards.
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("f.zsm")));
    dialogs_.queueSave(out_ + QStringLiteral("one.zsm"));
    w.cmdExportZsm_MouseUp();
    EXPECT_TRUE(QFile::exists(out_ + QStringLiteral("one.zsm")));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("one_高级.zsm")));
    w.close();
}

// Each export's save dialog starts from that export's last chosen path, whether or not the
// file is still there, and with the first file type.
TEST_F(OmbrastWindowExportTest, TheSaveDialogStartsFromTheLastPathWithTheFirstType) {
    frmOmbrast w(&main_);
    fill(w);
    w.chkFault->setChecked(false);
    const QString first = out_ + QStringLiteral("k.txt");
    dialogs_.queueSave(first, 1);  // chosen under "所有文件 (*.*)"
    w.cmdExportExp_MouseUp();
    ASSERT_EQ(main_.panelText, QStringLiteral("Kelvara过滤条件导出完毕。"));
    // This is the index the dialog was opened with, not the one picked in it. The second call
    // below must again open with 0 although 1 was picked here.
    EXPECT_EQ(dialogs_.saveRequests.last().filterIndex, 0);
    EXPECT_EQ(dialogs_.saveRequests.last().filters.size(), 2);
    // The file is removed to show that the path is remembered as text and not dropped when the
    // file is gone.
    ASSERT_TRUE(QFile::remove(first));
    dialogs_.queueSave(out_ + QStringLiteral("k2.txt"));
    w.cmdExportExp_MouseUp();
    EXPECT_EQ(dialogs_.saveRequests.last().fileName, first);
    EXPECT_EQ(dialogs_.saveRequests.last().filterIndex, 0);
    // A cancelled dialog keeps the path.
    dialogs_.queueSave(ui::FileDialogResult{});
    w.cmdExportExp_MouseUp();
    dialogs_.queueSave(out_ + QStringLiteral("k3.txt"));
    w.cmdExportExp_MouseUp();
    EXPECT_EQ(dialogs_.saveRequests.last().fileName, out_ + QStringLiteral("k2.txt"));
    w.close();
}

// A tolerance bound beyond a Long ends the export with the overflow before anything is written.
TEST_F(OmbrastWindowExportTest, AToleranceBeyondALongEndsTheExportWithTheOverflow) {
    frmOmbrast w(&main_);
    fill(w);
    w.chkFault->setChecked(true);
    // The two texts reach the overflow by different ways: the first is too large as it stands, the
    // second only after scaling, where 999999999999% of 2 rows is about 20000000000 and a Long
    // ends at 2147483647.
    for (const char* fault : {"0-99999999999999999999", "1%-999999999999%"}) {
        w.txtFault->setText(QString::fromLatin1(fault));
        const QString path = out_ + QStringLiteral("o.txt");
        dialogs_.queueSave(path);
        w.cmdExportExp_MouseUp();
        EXPECT_EQ(main_.panelText, QStringLiteral("溢出")) << fault;
        EXPECT_FALSE(QFile::exists(path)) << fault;
        EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("o_高级.txt"))) << fault;
        // The busy state must be released on the error path too, or the next turn of this loop
        // could not export.
        EXPECT_FALSE(w.busy());
    }
    w.close();
}

TEST_F(OmbrastWindowExportTest, BatchFromTheWindow) {
    frmOmbrast w(&main_);
    w.txtMediaRoot->setText(root_);
    w.txtIssueLimit->setText(QStringLiteral("1"));
    w.txtLevelLimit->setText(QStringLiteral("0"));
    w.chkOffset->setChecked(false);
    // With three issues chosen and "2" recent ones the first target has index 3 - 2 = 1, which the
    // minimum of 1 history issue also allows. That makes two targets, as the progress call below
    // shows.
    w.txtRecent->setText(QStringLiteral("2"));
    w.chooser()->setLeftRows({issueselect::MakeIssueRow(2010001, QStringLiteral("a"), 10, 0, 0, 14, 0),
                              issueselect::MakeIssueRow(2010002, QStringLiteral("b"), 10, 0, 0, 14, 0),
                              issueselect::MakeIssueRow(2010003, QStringLiteral("c"), 10, 0, 0, 14, 0)});
    // No row is selected on the left, so this adds nothing and the chosen list stays empty.
    w.chooser()->cmdAddSelected();
    w.cmdRangeStat_MouseUp(1);  // nothing chosen
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未指定统计期次，无法统计。"));
    w.chooser()->cmdAddAll();
    w.cmdRangeStat_MouseUp(2);  // cancelled dialog: nothing
    EXPECT_EQ(dialogs_.saveRequests.last().title, QStringLiteral("批量统计结果保存为"));
    EXPECT_FALSE(QFile::exists(out_ + QStringLiteral("统计.txt")));
    dialogs_.queueSave(out_ + QStringLiteral("统计.txt"));
    // The calls pass 1, 2 and 4 as the button value, and each of them starts the command alike.
    w.cmdRangeStat_MouseUp(4);
    EXPECT_EQ(main_.panelText, QStringLiteral("批量统计完毕。"));
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:2:1: 批量统计")));
    EXPECT_TRUE(read(QStringLiteral("统计.txt")).contains(QStringLiteral("2010003\t2\t1\t50.0%")));
    EXPECT_EQ(w.mediaModel()->count(), 0);  // the media list is not touched
    EXPECT_FALSE(w.busy());
    dialogs_.queueSave(out_ + QStringLiteral("统计.txt"));
    {
        // The fault is tied to the summary's name, so the target files are written and the run
        // fails only at its end.
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData, QStringLiteral("统计.txt"));
        w.cmdRangeStat_MouseUp(1);
    }
    // The path of the finished run is offered again.
    EXPECT_EQ(dialogs_.saveRequests.last().fileName, out_ + QStringLiteral("统计.txt"));
    EXPECT_TRUE(main_.panelText.startsWith(QStringLiteral("文件写入失败：")));
    EXPECT_FALSE(w.busy());
    // A failed run must also stop the progress display that it started.
    EXPECT_FALSE(main_.progressRunning);
    // Three history issues plus one target make four, and only three are chosen, so the run is
    // refused with that minimum in the message.
    w.txtIssueLimit->setText(QStringLiteral("3"));
    w.cmdRangeStat_MouseUp(1);
    EXPECT_EQ(main_.panelText, QStringLiteral("统计期数不能少于：4期。"));
    w.close();
}

}  // namespace test_ombrast_exports
