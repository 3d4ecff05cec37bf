// The stake-distribution ratio run without a window: its checks, the choice of files, the
// workbook read back (blocks, missing issues, ratios, number format, font, selection) and a
// workbook that cannot be written.
#include <QDir>
#include <QFile>

#include "StatToolsFixture.h"
#include "XlsxProbe.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/stattools/Dist2ExcelEngine.h"
#include "tools/stattools/DistRatioWorkbook.h"

namespace test_dist_ratio_workbook {

using namespace stattools;
using xlsx_probe::readBook;

// 14 items joined by "-": match 1 takes `first`, match 2 `second`, the others "3".
QString items(const QString& first, const QString& second = QStringLiteral("3")) {
    // With one argument the whole line is single results, so the medium holds one bet. A
    // two-character entry such as "31" doubles the bet count, which is what the weighted ratios
    // below rely on.
    QStringList l = {first, second};
    while (l.size() < 14) l << QStringLiteral("3");
    return l.join('-');
}

// Builds a valid set of inputs that each test then spoils or narrows, and records what a run
// reports through its hooks. The recorded values live in the fixture and add up over all runs of
// one test, so a test that counts a single run must start from zero.
class DistRatioWorkbookTest : public stattools_fixture::StatDataTest {
protected:
    // The lambda keeps its own copy of the issues, because the vector passed in is usually a
    // temporary that is gone before the run asks for them.
    Dist2ExcelInputs inputs(const std::vector<int32_t>& issues) {
        Dist2ExcelInputs in;
        in.mediaRoot = app::StoreRoot();
        in.output = outDir_ + "ratio.xlsx";
        in.pattern = ".*";
        in.issues = [issues] { return issues; };
        return in;
    }
    // The hooks write into this fixture through the captured pointer, so they must not outlive the
    // test that made them.
    Dist2ExcelHooks hooks() {
        Dist2ExcelHooks h;
        h.startProgress = [this](int32_t n, const QString& c) { starts << QString("%1:%2").arg(n).arg(c); };
        h.progress = [this](int32_t v) { last = v; };
        h.stopProgress = [this] { ++stops; };
        return h;
    }
    QStringList starts;
    int32_t last = 0;
    int stops = 0;
};

TEST_F(DistRatioWorkbookTest, ChecksInTheirOrderStartNothing) {
    // Each step mends the previous fault and leaves a later one in place, so the message shows
    // which check comes first. A root of blanks counts as not set.
    Dist2ExcelInputs in = inputs({2009001});
    in.mediaRoot = "  ";
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "尚未设置媒体文件夹。");
    in.mediaRoot = outDir_ + "nowhere";
    // The output is emptied while the folder is still wrong: the folder message must win.
    in.output = "";
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "媒体文件夹设置错误。");
    in.mediaRoot = app::StoreRoot();
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "尚未设置输出文件(.xls)。");
    in.output = outDir_ + "x.xlsx";
    in.issues = [] { return std::vector<int32_t>{}; };
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "尚未设定期次，或设置的期次有误。");
    // A pattern or an exclusion that is no regular expression is named, before the run.
    in = inputs({2009001});
    in.pattern = "(abc";
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "文件名匹配表达式有误：(abc");
    in.pattern = ".*";
    in.exclusion = "[x";
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "不包含的表达式有误：[x");
    // No start was recorded over all the refused runs, so every check comes before the progress
    // and before any file is created.
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_FALSE(QFile::exists(outDir_ + "x.xlsx"));
    EXPECT_FALSE(QFile::exists(outDir_ + "ratio.xlsx"));
}

TEST_F(DistRatioWorkbookTest, BlocksAndMissingIssues) {
    WriteLines(app::IssueFolder(2009001) + "a.txt", {items("3"), items("1")});
    WriteLines(app::IssueFolder(2009003) + "b.txt", {items("0")});
    // Without its folder, 2009002 must be listed as missing rather than end the run.
    ASSERT_TRUE(QDir(app::IssueFolder(2009002)).removeRecursively());
    // The root typed without its final separator reads the same folders.
    Dist2ExcelInputs in = inputs({2009001, 2009002, 2009003});
    in.mediaRoot = app::StoreRoot().chopped(1);
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "注码分布比例数据生成并输出完毕。");
    // The progress runs over all three issues, the missing one included.
    EXPECT_EQ(starts, QStringList({"3:批量生成注码分布数据并输出到Excel表格"}));
    EXPECT_EQ(last, 3);
    EXPECT_EQ(stops, 1);
    const auto b = readBook(outDir_ + "ratio.xlsx");
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.sheets, QStringList({"Sheet1"}));
    EXPECT_EQ(b.columnValues("A", 1, 1) + b.columnValues("B", 1, 1) + b.columnValues("C", 1, 1) +
                  b.columnValues("D", 1, 1) + b.columnValues("E", 1, 1) + b.columnValues("F", 1, 1) +
                  b.columnValues("G", 1, 1),
              QStringList({"期号", "场次", "胜比例", "平比例", "负比例", "媒体数", "媒体数据缺"}));
    // Each issue with media takes 14 rows, one for each match: rows 2 to 15, then 16 to 29. The
    // missing issue leaves no gap between the blocks.
    EXPECT_EQ(b.columnValues("A", 2, 15), QStringList(14, "2009001"));
    EXPECT_EQ(b.value("B2"), "1");
    EXPECT_EQ(b.value("B15"), "14");
    EXPECT_EQ(b.columnValues("A", 16, 29), QStringList(14, "2009003"));
    // Just two values come back from 28 rows: the media count stands in the first row of a block
    // only, which the two cell checks below pin to rows 2 and 16.
    EXPECT_EQ(b.columnValues("F", 2, 29), QStringList({"2", "1"}));
    EXPECT_TRUE(b.has("F2"));
    EXPECT_TRUE(b.has("F16"));
    EXPECT_EQ(b.columnValues("G", 2, 29), QStringList({"2009002"}));
    EXPECT_EQ(b.lastRow(), 29);
    // Match 1 of 2009001: "3" and "1" once each; of 2009003: "0".
    EXPECT_EQ(b.value("C2"), "50");
    EXPECT_EQ(b.value("D2"), "50");
    EXPECT_EQ(b.value("E2"), "0");
    EXPECT_EQ(b.value("E16"), "100");
    // Match 2 is "3" in both media of 2009001.
    EXPECT_EQ(b.value("C3"), "100");
}

TEST_F(DistRatioWorkbookTest, NoMediaAnywhere) {
    Dist2ExcelInputs in = inputs({2009001, 2009002, 2009003});
    EXPECT_EQ(RunDistWorkbook(in, hooks()), "注码分布比例数据生成并输出完毕。");
    const auto b = readBook(outDir_ + "ratio.xlsx");
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.value("A1"), "期号");
    EXPECT_FALSE(b.has("A2"));
    // The missing issues fill column G from row 2 without gaps, independent of the blocks, of
    // which there are none here.
    EXPECT_EQ(b.columnValues("G", 2, 10), QStringList({"2009001", "2009002", "2009003"}));
}

TEST_F(DistRatioWorkbookTest, RatiosFormatFontAndSelection) {
    // Bet count 1: 100 for its result in every match.
    WriteLines(app::IssueFolder(2009001) + "one.txt", {stattools_fixture::DashLine("31031031031031")});
    // Two media of bet count 2: "3" and "31" in match 1 give 3 bets for "3" and 1 for "1".
    WriteLines(app::IssueFolder(2009002) + "two.txt", {items("3", "31"), items("31")});
    EXPECT_EQ(RunDistWorkbook(inputs({2009001, 2009002}), hooks()), "注码分布比例数据生成并输出完毕。");
    const auto b = readBook(outDir_ + "ratio.xlsx");
    ASSERT_TRUE(b.ok);
    // The line begins 3, 1, 0, so matches 1 to 3 in rows 2 to 4 put the 100 in the first, second
    // and third ratio column in turn.
    EXPECT_EQ(QStringList({b.value("C2"), b.value("D2"), b.value("E2")}), QStringList({"100", "0", "0"}));
    EXPECT_EQ(QStringList({b.value("C3"), b.value("D3"), b.value("E3")}), QStringList({"0", "100", "0"}));
    EXPECT_EQ(QStringList({b.value("C4"), b.value("D4"), b.value("E4")}), QStringList({"0", "0", "100"}));
    // The ratio is weighted by bets. The first medium has 1 x 2 = 2 bets, both with "3" in match
    // 1; the second has one with "3" and one with "1". That makes 3 of 4 and 1 of 4, so 75 and 25;
    // counting the marks alone would give 2 of 3.
    EXPECT_EQ(QStringList({b.value("C16"), b.value("D16"), b.value("E16")}), QStringList({"75", "25", "0"}));
    // C16 and E29 are opposite corners of the second block; the issue column keeps the general
    // format.
    EXPECT_EQ(b.style("C16").numberFormat, "0.00_ ");
    EXPECT_EQ(b.style("E29").numberFormat, "0.00_ ");
    EXPECT_EQ(b.style("A16").numberFormat, "");
    for (const QString ref : {"A1", "G1", "A2", "B29", "C16", "F16"}) {
        EXPECT_EQ(b.style(ref).font, "宋体") << ref.toStdString();
        EXPECT_EQ(b.style(ref).size, 9) << ref.toStdString();
    }
    // Every column has the font; the widths follow the longest text.
    ASSERT_GE(b.columns.size(), 8);
    for (const auto& c : b.columns) EXPECT_EQ(b.xfs.value(c.style).font, "宋体") << c.min;
    // 16384 is the last column an xlsx sheet can have, so the font also covers the columns without
    // data.
    EXPECT_EQ(b.columns.last().max, 16384);
    EXPECT_GT(b.columns[6].width, b.columns[1].width);  // "媒体数据缺" against "场次"
    // The selection rests on the first cell to the right of the seven headings.
    EXPECT_EQ(b.activeCell, "H1");
}

TEST_F(DistRatioWorkbookTest, ChoiceOfFiles) {
    const QString folder = app::IssueFolder(2009001);
    for (const QString n : {"甲乙.txt", "甲.txt", "乙.zsm", "other.TXT", "toto-2009001-willhill.txt"})
        WriteLines(folder + n, {items("3")});
    const auto names = [](const QStringList& paths) {
        QStringList out;
        for (const QString& p : paths) out << QFileInfo(p).fileName();
        return out;
    };
    // The expected order is part of the check: "甲.txt" stands before "甲乙.txt" although it was
    // written after it.
    const QStringList all = {"other.TXT", "toto-2009001-willhill.txt", "乙.zsm", "甲.txt", "甲乙.txt"};
    EXPECT_EQ(names(ListMatchedFiles(folder, "", "")), all);
    EXPECT_EQ(names(ListMatchedFiles(folder, ".*", "")), all);
    // The list separators stay literal here.
    EXPECT_EQ(names(ListMatchedFiles(folder, "甲、乙", "")), QStringList());
    // The pattern alone would take both names with 甲; the exclusion then drops "甲乙.txt".
    EXPECT_EQ(names(ListMatchedFiles(folder, "甲", "乙")), QStringList({"甲.txt"}));
    // The match ignores case and sees the extension, so "TXT$" also finds the names in ".txt" and
    // leaves out the ".zsm" file.
    EXPECT_EQ(names(ListMatchedFiles(folder, "TXT$", "")),
              QStringList({"other.TXT", "toto-2009001-willhill.txt", "甲.txt", "甲乙.txt"}));
    // A broken pattern selects nothing instead of falling back to all files, and a folder that
    // does not exist gives an empty list too.
    EXPECT_TRUE(ListMatchedFiles(folder, "(", "").isEmpty());
    EXPECT_TRUE(ListMatchedFiles(outDir_ + "none", "", "").isEmpty());
    // Index 13 is match 14: the array counts from 0, the matches from 1.
    EXPECT_EQ(IssueMatchColumns(2009001)[13], (std::array<int32_t, 2>{2009001, 14}));
}

TEST_F(DistRatioWorkbookTest, AWorkbookThatCannotBeWrittenIsReported) {
    WriteLines(app::IssueFolder(2009001) + "a.txt", {items("3")});
    const QString target = outDir_ + "ratio.xlsx";
    testing_support::expectFailedWritesKeepTarget(
        target,
        [&] { ASSERT_EQ(RunDistWorkbook(inputs({2009001}), {}), "注码分布比例数据生成并输出完毕。"); },
        [&] {
            // Cleared on each call, so the count below belongs to this run alone.
            stops = 0;
            const QString status = RunDistWorkbook(inputs({2009001}), hooks());
            EXPECT_TRUE(status.startsWith("表格文件保存失败：")) << status.toStdString();
            // The progress must be stopped exactly once even when saving fails, or the caller's
            // display would stay running.
            EXPECT_EQ(stops, 1);
            // Tells the helper whether the run claimed success.
            return status == "注码分布比例数据生成并输出完毕。";
        });
}

}  // namespace test_dist_ratio_workbook
