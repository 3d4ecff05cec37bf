// Classification and merging of media by bet count without a window: the checks, the bet-count
// sequences, the pattern and its label, the formats of the written lines, the output choices
// with the run's own temporary folder, the merged files and workbooks, and failed writes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StatToolsFixture.h"
#include "XlsxProbe.h"
#include "filter/ValueSets.h"
#include "model/GlobalTables.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/stattools/Dist2ExcelClassify.h"

namespace test_dist2excel_classify {

using namespace stattools;
using xlsx_probe::readBook;

// Media of bet count 1, 2, 4 and 6.
const QString kOne = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
// The bet count is the product of the item lengths: one item of two outcomes and thirteen of one
// give 2.
const QString kTwo = QStringLiteral("31-1-0-3-1-0-3-1-0-3-1-0-3-1");
// Two items of two outcomes: 2 * 2 = 4.
const QString kFour = QStringLiteral("31-10-0-3-1-0-3-1-0-3-1-0-3-1");
// Here 2 * 3 = 6. The two leading fields before the dash items let the format test see which
// formats keep them.
const QString kSix = QStringLiteral("东报\t老周\t3-31-310-1-0-3-3-3-3-3-3-3-3-3");

QStringList tempFolders() {
    return QDir(QDir::tempPath()).entryList({"qc_media_temp_*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Sorted by name, so it cannot show the order of writing. A folder that does not exist gives an
// empty list as well.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Runs the classify and merge functions on real files and records what their hooks report. Around
// each test it also compares the run folders in the temporary directory.
class Dist2ExcelClassifyTest : public stattools_fixture::StatDataTest {
protected:
    // The base set-up comes first because it fills outDir_, from which both output folders are
    // built.
    void SetUp() override {
        StatDataTest::SetUp();
        mediaOut_ = outDir_ + "media/";
        excelOut_ = outDir_ + "excel/";
        // A temporary folder of this test's own: tests running beside it in other processes
        // make their run folders elsewhere, so the count below sees only this test's.
        savedTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", ownTemp_.path().toLocal8Bit());
        // Stops the test where TMPDIR does not steer QDir::tempPath(), since the folder comparison
        // would then look in a shared place.
        ASSERT_EQ(QDir::cleanPath(QDir::tempPath()), QDir::cleanPath(ownTemp_.path()));
        tempBefore_ = tempFolders();
    }
    void TearDown() override {
        // Must run before TMPDIR is put back, because tempFolders() asks for the temporary path
        // anew at each call.
        EXPECT_EQ(tempFolders(), tempBefore_);  // no run leaves its temporary folder
        // A null array means the variable was not set at all, so it is removed again instead of
        // being set to an empty text.
        if (savedTmp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
        StatDataTest::TearDown();
    }
    // Fields not set here, such as excelOn, mediaOn, exclusion and format, keep the defaults of
    // Dist2ExcelInputs. The tests rely on both outputs being on by default.
    Dist2ExcelInputs inputs(const QString& amount, const std::vector<int32_t>& issues = {2009001, 2009002}) {
        Dist2ExcelInputs in;
        in.mediaRoot = app::StoreRoot();
        in.pattern = "";
        in.excelFolder = excelOut_;
        in.mediaFolder = mediaOut_;
        in.output = outDir_ + "merged.xlsx";
        in.amount = amount;
        in.issues = [issues] { return issues; };
        return in;
    }
    // The records are not cleared between runs: a test with several runs finds the labels and
    // starts of all of them, while visible holds just the last state reported.
    Dist2ExcelHooks hooks() {
        Dist2ExcelHooks h;
        h.startProgress = [this](int32_t n, const QString& c) { starts << QString("%1:%2").arg(n).arg(c); };
        h.label = [this](const QString& t) { labels << t; };
        h.labelVisible = [this](bool on) { visible = on; };
        h.stopProgress = [this] { ++stops; };
        return h;
    }
    QStringList workbookLabels() const { return labels.filter("批量生成："); }
    // Media per bet count, 2009001 against 2009002: one and none of 1, two and one of 2, one and
    // none of 4, none and one of 6. The expected files and counts in the tests below follow from
    // this.
    void standardMedia() {
        WriteLines(app::IssueFolder(2009001) + "a.txt", {kOne, kTwo, kFour, kTwo});
        WriteLines(app::IssueFolder(2009002) + "b.txt", {kTwo, kSix});
    }

    QString mediaOut_, excelOut_;
    QStringList tempBefore_;
    // Created with the fixture object, before TMPDIR is changed, and removed only after TearDown,
    // so it exists for as long as the variable points to it.
    QTemporaryDir ownTemp_;
    QByteArray savedTmp_;
    QStringList starts, labels;
    bool visible = false;
    int stops = 0;
};

TEST_F(Dist2ExcelClassifyTest, ChecksInTheirOrder) {
    Dist2ExcelInputs in = inputs("1,2");
    in.mediaRoot = "";
    EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "尚未设置媒体文件夹。");
    EXPECT_EQ(RunMergeByBetCount(in, hooks()), "尚未设置媒体文件夹。");
    in.mediaRoot = app::StoreRoot();
    in.output = " ";
    // The bet count is wrong here too, yet the message about the output file is expected, which
    // pins the order of the two checks. The same bad count stays in place for the next check, on
    // the output choices.
    in.amount = "5";
    EXPECT_EQ(RunMergeByBetCount(in, hooks()), "尚未设置输出文件(.xls)。");
    in.excelOn = false;
    in.mediaOn = false;
    EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "“输出表格”与“输出媒体”，至少需要选择其中一项。");
    in.mediaOn = true;
    // A match takes one, two or three outcomes, so a bet count has only the factors 2 and 3, and 5
    // cannot occur.
    for (const char* bad : {"5", "0", "", "abc"}) {
        in.amount = bad;
        EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "未设置媒体注数序列，或注数序列设置错误。") << bad;
    }
    in.amount = "1";
    in.issues = [] { return std::vector<int32_t>{}; };
    EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "尚未设定期次，或设置的期次有误。");
    EXPECT_TRUE(starts.isEmpty());
    // The output folders are made by the checks that pass.
    EXPECT_TRUE(QFileInfo(mediaOut_).isDir());
    // excelOn is still false from above, so only the media folder is expected.
    EXPECT_FALSE(QFileInfo(excelOut_).isDir());
}

TEST_F(Dist2ExcelClassifyTest, BetCountSequences) {
    struct Case {
        QString text;
        std::vector<int32_t> counts;
    };
    // A repeated count is kept once, at its first place; a range drops the counts that cannot
    // occur, here 5 and 7, and gives the same ascending set when written backwards.
    const Case cases[] = {{"4,2,4", {4, 2}},
                          {"1-9", {1, 2, 3, 4, 6, 8, 9}},
                          {"9-1", {1, 2, 3, 4, 6, 8, 9}},
                          {"1,2,4,8,1028-2048", {}}};
    for (const Case& c : cases) {
        const filter::BetCountSet set = filter::ParseBetCountSet(c.text);
        // The last case has no expected list because the order within its large range is not fixed
        // here; it is checked in sorted form below.
        if (!c.counts.empty()) EXPECT_EQ(set.Keys, c.counts) << c.text.toStdString();
    }
    const filter::BetCountSet design = filter::ParseBetCountSet("1,2,4,8,1028-2048");
    // Four single counts and seven products of 2 and 3 between 1028 and 2048, for example 1152 =
    // 128 * 9 and 1458 = 2 * 729.
    ASSERT_EQ(design.Count(), 11);
    EXPECT_EQ(std::vector<int32_t>(design.Keys.begin(), design.Keys.begin() + 4),
              (std::vector<int32_t>{1, 2, 4, 8}));
    std::vector<int32_t> big(design.Keys.begin() + 4, design.Keys.end());
    std::sort(big.begin(), big.end());
    EXPECT_EQ(big, (std::vector<int32_t>{1152, 1296, 1458, 1536, 1728, 1944, 2048}));
    // With a matches of two outcomes and b of three, a + b is at most 14. That gives 15 + 14 + ...
    // + 1 = 120 pairs, each with its own product.
    EXPECT_EQ(filter::ParseBetCountSet(AllBetCountsText()).Count(), 120);

    // The run follows the set's order: classes, files and workbooks.
    standardMedia();
    EXPECT_EQ(RunClassifyByBetCount(inputs("4,2,4"), hooks()), "注码分布比例数据生成并输出完毕。");
    // The labels prove the order 4 before 2, which the sorted file lists below cannot show.
    EXPECT_EQ(workbookLabels(), QStringList({"批量生成：4注 ...", "批量生成：2注 ..."}));
    EXPECT_EQ(filesIn(excelOut_), QStringList({"全部媒体-2.xlsx", "全部媒体-4.xlsx"}));
    // No file for 2009002 with 4 bets: a class without media in an issue writes no media file for
    // it.
    EXPECT_EQ(filesIn(mediaOut_),
              QStringList({"2009001-全部媒体-2.txt", "2009001-全部媒体-4.txt", "2009002-全部媒体-2.txt"}));
    EXPECT_TRUE(starts.contains("2:加载媒体数据并按注数分类"));
    EXPECT_TRUE(starts.contains("2:批量生成注码分布数据并输出到Excel表格"));
    EXPECT_TRUE(labels.contains("加载数据：2009002 ..."));
    EXPECT_FALSE(visible);
    // The workbook of 4 lists 2009002 as without media; that of 2 has both blocks.
    const auto four = readBook(excelOut_ + "全部媒体-4.xlsx");
    EXPECT_EQ(four.value("A2"), "2009001");
    EXPECT_EQ(four.value("F2"), "1");
    EXPECT_EQ(four.columnValues("G", 2, 20), QStringList({"2009002"}));
    const auto two = readBook(excelOut_ + "全部媒体-2.xlsx");
    // Column F holds the media count of each block; the empty cells between the blocks are
    // skipped, leaving 2 for the first issue and 1 for the second.
    EXPECT_EQ(two.columnValues("F", 2, 29), QStringList({"2", "1"}));
}

TEST_F(Dist2ExcelClassifyTest, AllBetCountsGiveOneHundredAndTwentyWorkbooks) {
    standardMedia();
    // The media cover only the counts 1, 2, 4 and 6, but once something was found every class of
    // the set gets its workbook. A set that finds nothing at all gives none, as the test of the
    // output choices shows.
    EXPECT_EQ(RunClassifyByBetCount(inputs(AllBetCountsText()), hooks()), "注码分布比例数据生成并输出完毕。");
    EXPECT_EQ(filesIn(excelOut_).size(), 120);
    EXPECT_EQ(workbookLabels().size(), 120);
    EXPECT_EQ(workbookLabels().first(), "批量生成：1注 ...");
    const auto none = readBook(excelOut_ + "全部媒体-2048.xlsx");
    ASSERT_TRUE(none.ok);
    // No issue block is written, and both issues appear in column G as being without media.
    EXPECT_FALSE(none.has("A2"));
    EXPECT_EQ(none.columnValues("G", 2, 10), QStringList({"2009001", "2009002"}));
}

TEST_F(Dist2ExcelClassifyTest, PatternsAndLabels) {
    const QString folder = app::IssueFolder(2009001);
    // The files hold one, two and three lines, so the line total of a result helps to tell which
    // files were taken: the first and third give 1 + 3 = 4.
    WriteLines(folder + "甲.txt", {kOne});
    WriteLines(folder + "乙.txt", {kOne, kOne});
    WriteLines(folder + "丙.txt", {kOne, kOne, kOne});
    struct Case {
        QString pattern, exclusion, file;
        int lines;
    };
    const Case cases[] = {{"甲、乙", "", "2009001-甲,乙-1.txt", 3},
                          {"甲;乙；丙", "", "2009001-甲,乙,丙-1.txt", 6},
                          {"", "丙", "2009001-全部媒体不包含丙-1.txt", 3},
                          {".*", "甲|乙", "2009001-全部媒体不包含甲,乙-1.txt", 3},
                          {"甲|丙", "", "2009001-甲,丙-1.txt", 4},
                          {"a/b?", "", "2009001-a_b_-1.txt", 0}};
    // The media folder is not emptied between the cases; this works because each case expects a
    // file name of its own.
    for (const Case& c : cases) {
        Dist2ExcelInputs in = inputs("1", {2009001});
        in.excelOn = false;
        in.pattern = c.pattern;
        in.exclusion = c.exclusion;
        const QString status = RunClassifyByBetCount(in, hooks());
        // No media name matches this pattern, so nothing is written and the file name in the case
        // is not looked at.
        if (c.lines == 0) {
            EXPECT_EQ(status, "未搜索到有效的媒体数据。");
            continue;
        }
        EXPECT_EQ(status, "足彩媒体数据分类并保存完毕。") << c.pattern.toStdString();
        bool ok = false;
        const QStringList lines = text::readLines(mediaOut_ + c.file, &ok);
        EXPECT_TRUE(ok) << c.file.toStdString();
        EXPECT_EQ(lines.size(), c.lines) << c.file.toStdString();
    }
    // The label joins the alternatives with commas whatever separator was typed, and an exclusion
    // alone is put after the words for all media.
    EXPECT_EQ(PatternLabel("甲、乙", ""), "甲,乙");
    EXPECT_EQ(PatternLabel("", "x|y"), "全部媒体不包含x,y");
    // The exact replacement is left open; the label only must not hold parts that would change the
    // path when it becomes a file name.
    const QString unsafe = PatternLabel("..\\a:b", "");
    EXPECT_FALSE(unsafe.contains("..") || unsafe.contains('\\') || unsafe.contains(':'))
        << unsafe.toStdString();
    // An empty pattern matches everything. Separators, the full-width comma included, turn into
    // the alternation sign of a regular expression.
    EXPECT_EQ(Dist2ExcelPatternText(""), ".*");
    EXPECT_EQ(Dist2ExcelPatternText("a，b,c"), "a|b|c");
}

TEST_F(Dist2ExcelClassifyTest, FormatsWriteTheirLinesAndExtensions) {
    WriteLines(app::IssueFolder(2009001) + "a.txt", {kSix});
    struct Case {
        int index;
        QString file;
        QString line;
    };
    // The same six-bet line in each format: 0 keeps the leading fields, 1 writes fields parted by
    // bars, 2 keeps only the dash items, and 3 runs the items together with brackets around those
    // of more than one outcome.
    const Case cases[] = {
        {0, "2009001-全部媒体-6.txt", "东报\t老周\t3-31-310-1-0-3-3-3-3-3-3-3-3-3"},
        {1, "2009001-全部媒体-6.zsm", "Y|老周|3(31)(310)10333333333|0-14|0-14|保留"},
        {2, "2009001-全部媒体-6.txt", "3-31-310-1-0-3-3-3-3-3-3-3-3-3"},
        {3, "2009001-全部媒体-6.txt", "3(31)(310)10333333333"},
    };
    for (const Case& c : cases) {
        // Three of the formats share one file name, so a file left by an earlier case could hide a
        // missing write.
        QDir(mediaOut_).removeRecursively();
        Dist2ExcelInputs in = inputs("6", {2009001});
        in.excelOn = false;
        in.format = c.index;
        EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "足彩媒体数据分类并保存完毕。");
        EXPECT_EQ(filesIn(mediaOut_), QStringList({c.file})) << c.index;
        // Compares raw bytes, so the GBK encoding and the CR LF at the end are checked along with
        // the text.
        EXPECT_EQ(testing_support::fileBytes(mediaOut_ + c.file), text::toGbk(c.line + "\r\n")) << c.index;
    }
}

TEST_F(Dist2ExcelClassifyTest, OutputChoicesAndTheRunsOwnFolder) {
    standardMedia();
    // Only media: class files, no workbook.
    Dist2ExcelInputs in = inputs("2,6");
    in.excelOn = false;
    EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "足彩媒体数据分类并保存完毕。");
    // Three files and not four, since 2009001 has no media of 6 bets.
    EXPECT_EQ(filesIn(mediaOut_),
              QStringList({"2009001-全部媒体-2.txt", "2009002-全部媒体-2.txt", "2009002-全部媒体-6.txt"}));
    EXPECT_FALSE(QFileInfo(excelOut_).exists());
    // Only workbooks, or a media folder text that is empty: the run's own folder, gone after.
    for (const bool mediaOn : {false, true}) {
        // Without this, the workbooks of the previous pass would satisfy the checks of the next
        // one.
        QDir(excelOut_).removeRecursively();
        in = inputs("2,6");
        in.mediaOn = mediaOn;
        // The first pass names a folder that must be ignored because media output is off; the
        // second has the output on but only blanks as its folder.
        in.mediaFolder = mediaOn ? QString("  ") : mediaOut_ + "unused/";
        EXPECT_EQ(RunClassifyByBetCount(in, hooks()), "注码分布比例数据生成并输出完毕。");
        EXPECT_EQ(filesIn(excelOut_), QStringList({"全部媒体-2.xlsx", "全部媒体-6.xlsx"}));
        // The first block belongs to 2009002, because 2009001 has no media of 6 bets and takes no
        // block.
        EXPECT_EQ(readBook(excelOut_ + "全部媒体-6.xlsx").value("A2"), "2009002");
        EXPECT_FALSE(QFileInfo(mediaOut_ + "unused/").exists());
        // Checked after each run as well as in TearDown, so a folder left behind is tied to the
        // pass that made it.
        EXPECT_EQ(tempFolders(), tempBefore_);
    }
    // Nothing of the set found: no workbook.
    QDir(excelOut_).removeRecursively();
    // 8 is a valid bet count, so the run passes the checks and ends only because no media has it.
    EXPECT_EQ(RunClassifyByBetCount(inputs("8"), hooks()), "未搜索到有效的媒体数据。");
    EXPECT_TRUE(filesIn(excelOut_).isEmpty());
}

TEST_F(Dist2ExcelClassifyTest, MergeNamesFilesWithTheTrimmedSequence) {
    standardMedia();
    // The outer blanks must not reach the file names, while the comma inside stays part of them.
    Dist2ExcelInputs in = inputs(" 1,2 ");
    EXPECT_EQ(RunMergeByBetCount(in, hooks()), "注码分布比例数据生成并输出完毕。");
    EXPECT_EQ(filesIn(mediaOut_), QStringList({"2009001-全部媒体-1,2.txt", "2009002-全部媒体-1,2.txt"}));
    bool ok = false;
    // One media of 1 bet and two of 2 bets make 3 lines; the one of 4 bets is left out.
    EXPECT_EQ(text::readLines(mediaOut_ + "2009001-全部媒体-1,2.txt", &ok).size(), 3);
    EXPECT_TRUE(starts.contains("2:加载媒体数据并按注数合并"));
    EXPECT_TRUE(starts.contains("2:批量生成注码分布数据并输出到Excel表格"));
    const auto b = readBook(outDir_ + "merged.xlsx");
    ASSERT_TRUE(b.ok);
    // A merge makes a single workbook with one block for each issue: 3 media in 2009001, and 1 in
    // 2009002, whose other media has 6 bets.
    EXPECT_EQ(b.columnValues("F", 2, 29), QStringList({"3", "1"}));
    // Both issues have media in the merged set, so the list of issues without media is empty.
    EXPECT_FALSE(b.has("G2"));
    // Without a media folder the merged files live in the run's own folder.
    in.mediaOn = false;
    in.output = outDir_ + "merged2.xlsx";
    EXPECT_EQ(RunMergeByBetCount(in, hooks()), "注码分布比例数据生成并输出完毕。");
    EXPECT_TRUE(QFile::exists(outDir_ + "merged2.xlsx"));
}

TEST_F(Dist2ExcelClassifyTest, FailedWritesAreShownAndTheTemporaryFolderGoes) {
    standardMedia();
    Dist2ExcelInputs in = inputs("1,2");
    in.mediaOn = false;
    {
        // The name part occurs in the merged file names of both issues, yet one hit is expected:
        // the run ends at the first failed write.
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, "全部媒体-1,2");
        stops = 0;
        const QString status = RunMergeByBetCount(in, hooks());
        EXPECT_EQ(fault.hits(), 1);
        // The wording of the failure is left open; it must be neither empty nor the text of
        // success.
        EXPECT_NE(status, "注码分布比例数据生成并输出完毕。");
        EXPECT_FALSE(status.isEmpty());
        // A failed run must still end the progress display once and hide the label, as a finished
        // one does.
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(visible);
    }
    // The failure came while the merged media were written, so the workbook made from them must
    // not appear.
    EXPECT_FALSE(QFile::exists(outDir_ + "merged.xlsx"));
    EXPECT_EQ(tempFolders(), tempBefore_);
    // A workbook that cannot be saved ends a classify run with its reason.
    {
        // The fault strikes at the final rename, after the data was written. The set 1,2 would
        // give two workbooks, but one hit is expected, so the second is not tried.
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename, ".xlsx");
        const QString status = RunClassifyByBetCount(inputs("1,2"), hooks());
        EXPECT_TRUE(status.startsWith("表格文件保存失败：")) << status.toStdString();
        EXPECT_EQ(fault.hits(), 1);
    }
    // Neither a finished workbook nor a partly written one may stay under a visible name in the
    // output folder.
    EXPECT_TRUE(filesIn(excelOut_).isEmpty());
}

}  // namespace test_dist2excel_classify
