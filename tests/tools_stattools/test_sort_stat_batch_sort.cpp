// The batch sort of frmSortStat: the checks and their messages, the worked example, the size
// of a slice, keys that do not depend on the issue, the by-key run, the merge with its repeated
// base names and inputs, Esc, failed files and the current issue.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "StatToolsFixture.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/panel/FileListPanel.h"
#include "tools/stattools/SortStatBatchSort.h"
#include "tools/stattools/frmSortStat.h"
#include "util/RangeTexts.h"

namespace test_sort_stat_batch_sort {

using namespace stattools;

// A media line (name TAB author TAB items) with n3 matches on "3", n1 on "1", the rest on "0".
QString countsLine(const QString& name, int n3, int n1) {
    // The three item values fill from the left, so n3 + n1 must not pass 14. countsLine("M1", 5,
    // 9) gives five "3", nine "1" and no "0".
    QStringList items;
    for (int m = 0; m < 14; ++m) items << (m < n3 ? "3" : m < n3 + n1 ? "1" : "0");
    return name + "\ta\t" + items.join('-');
}

// Gives the media names of an output in file order, repeats included, so one comparison checks
// both selection and rank. Blank lines are dropped, so tests that expect an empty file read its
// text or check that it exists instead.
QStringList fileLines(const QString& path) {
    QStringList out;
    for (const QString& l : text::readText(path).split("\r\n"))
        if (!l.isEmpty()) out << l.section('\t', 0, 0);
    return out;
}

// Inputs and outputs live in separate subfolders of outDir_, so a test can list the output folder
// without meeting its own source files.
class SortStatBatchSortTest : public stattools_fixture::StatDataTest {
protected:
    void SetUp() override {
        StatDataTest::SetUp();
        // Every match: "3" the favourite, "1" the second, "0" the outsider.
        model::SingleTable odds(14);
        for (int m = 0; m < 14; ++m) {
            odds(0, m) = 1.5f;
            odds(1, m) = 3.4f;
            odds(2, m) = 5.1f;
        }
        // Only 2009001 gets its odds here. A fatal failure in SetUp keeps the test body from
        // running, so no test goes on to compare ranks built on missing odds.
        ASSERT_EQ(formats::SaveOddsFile(2009001, odds), 0);
        inDir_ = outDir_ + "in/";
        out_ = outDir_ + "out/";
        QDir().mkpath(inDir_);
        QDir().mkpath(out_);
    }
    QString input(const QString& rel, const QStringList& lines) { return WriteLines(inDir_ + rel, lines); }
    // In keyMask, bits 0 to 6 are the seven keys ascending and bits 7 to 13 the same keys
    // descending, so bit 6 is expectation ascending and bit 13 expectation descending. The rank in
    // from counts from 1. The size text must parse, because the optional is dereferenced
    // unchecked. Fields not set here keep their defaults, which leave out repeated media within a
    // slice and write one file per input and issue.
    SortStatSortJob job(const std::vector<int32_t>& issues, uint32_t mask, int from, const QString& size) {
        SortStatSortJob j;
        j.outFolder = out_;
        j.issues = issues;
        j.keyMask = mask;
        j.from = from;
        j.share = size.contains('%');
        j.size = *util::ParseSelectSize(size);
        return j;
    }
    // Six media: 3-counts 6..1 (one a media); expectations ascending M4, M5, M2, M3, M0, M1.
    QString sixMedia(const QString& rel) {
        // The "1" matches are spread so that the order by expectation differs from the order by
        // count of 3. A slice taken by the wrong key or direction therefore shows other names.
        return input(rel, {countsLine("M0", 6, 0), countsLine("M1", 5, 9), countsLine("M2", 4, 0),
                           countsLine("M3", 3, 11), countsLine("M4", 2, 0), countsLine("M5", 1, 13)});
    }
    QString inDir_, out_;
};

// One valid input is broken in a single field per case, and the message must name that field. The
// valid input is then checked last to see the job it fills in.
TEST_F(SortStatBatchSortTest, ChecksComeInOrderAndWriteNothing) {
    SortStatSortInput in;
    in.outputText = "";
    in.issues = {2009001};
    in.keyMask = 1;
    in.fromText = "1";
    in.sizeText = "50%";
    in.files = {sixMedia("a.txt")};
    SortStatSortJob j;
    struct Case {
        std::function<void(SortStatSortInput&)> change;
        QString message;
    };
    // The out-of-range cases sit just past their types: 3000000000 is above the Long limit of
    // 2147483647, and 1 followed by 40 zeros is above the Single limit of about 3.4e38. The /proc
    // case needs a place where no folder can be made, and its message names the first folder that
    // failed, not the whole path.
    const Case cases[] = {
        {[&](SortStatSortInput& i) { i.outputText = ""; }, "媒体输出目录设置错误。"},
        // A folder that cannot be made is named with the reason.
        {[&](SortStatSortInput& i) { i.outputText = "/proc/no/such/place"; },
         "媒体输出目录设置错误。无法建立文件夹：/proc/no（" + text::writeErrorReason(ENOENT) + "）"},
        {[&](SortStatSortInput& i) { i.issues.clear(); }, "尚未设定期次，或设置的期次有误。"},
        // A range bound beyond a Long is no usable range.
        {[&](SortStatSortInput& i) {
             // The overflow arrives as an error beside an empty issue list. The user still gets
             // the ordinary issue message, not the error's own text.
             i.issues.clear();
             i.issuesError = vb::Error(6, QString(), QStringLiteral("溢出"));
         },
         "尚未设定期次，或设置的期次有误。"},
        {[&](SortStatSortInput& i) { i.keyMask = 0; }, "尚未勾选排序项目。"},
        {[&](SortStatSortInput& i) { i.fromText = "x"; }, "媒体选取区间设置错误。"},
        {[&](SortStatSortInput& i) { i.sizeText = "%"; }, "媒体选取区间设置错误。"},
        // A start beyond a Long, a size beyond a Single.
        {[&](SortStatSortInput& i) { i.fromText = "3000000000"; }, "媒体选取区间设置错误。"},
        {[&](SortStatSortInput& i) { i.sizeText = "1" + QString(40, '0'); }, "媒体选取区间设置错误。"},
        {[&](SortStatSortInput& i) { i.files.clear(); }, "尚未添加排序媒体文件。"},
    };
    // Each check fails alone after the ones before it pass.
    SortStatSortInput good = in;
    // Blanks around the path and two missing folder levels test trimming and creation together.
    // The accepted job must hold the path without blanks and with a closing slash.
    good.outputText = "  " + out_ + "new/deeper  ";
    for (const Case& c : cases) {
        SortStatSortInput i = good;
        c.change(i);
        EXPECT_EQ(CheckSortStatSort(i, j), c.message) << c.message.toStdString();
    }
    // The check may create the output folder itself, but nothing may be put into it.
    EXPECT_EQ(QDir(out_ + "new/deeper").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    ASSERT_EQ(CheckSortStatSort(good, j), QString());
    EXPECT_EQ(j.outFolder, out_ + "new/deeper/");
    EXPECT_TRUE(j.share);
    EXPECT_FLOAT_EQ(j.size, 0.5f);
}

// 50% of six media is three, so each key gives ranks 2 to 4. Expectation ascending (bit 6) gives
// M5, M2, M3, and count of 3 descending (bit 7) gives M1, M2, M3. The lower bit is written first,
// and M2 and M3 stay in twice because slices of different keys are not compared with each other.
TEST_F(SortStatBatchSortTest, WorkedExample) {
    const QString f = sixMedia("six.txt");
    const SortStatSortResult r = RunSortStatSort({f}, job({2009001}, (1u << 7) | (1u << 6), 2, "50%"), {});
    EXPECT_EQ(r.status, "批量媒体排序并输出完毕。");
    EXPECT_EQ(fileLines(out_ + "six/2009001_six.txt"), QStringList({"M5", "M2", "M3", "M1", "M2", "M3"}));
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
}

// Halves round to the even number: 50% of 7 is 3.5 and gives 4, 50% of 5 is 2.5 and gives 2. 10%
// of 25 gives 3 because the float nearest 0.1 lies slightly above it, which puts the product just
// over 2.5. The result is capped at count - from + 1, so size 10 from rank 3 of 6 gives 4, and a
// start at 9 gives -2. Callers must take zero or less as an empty slice.
TEST_F(SortStatBatchSortTest, TheSizeOfASlice) {
    struct Case {
        const char* size;
        int count, from, take;
    };
    const Case cases[] = {{"50%", 7, 1, 4},  {"50%", 5, 1, 2},  {"50%", 1, 1, 0}, {"10%", 25, 1, 3},
                          {"100%", 6, 1, 6}, {"0.5", 6, 1, 0},  {"10", 6, 3, 4},  {"0", 6, 1, 0},
                          {"0%", 6, 1, 0},   {"50％", 6, 1, 3}, {"3", 6, 9, -2}};
    for (const Case& c : cases) {
        const QString s = QString::fromUtf8(c.size);
        // The full-width percent sign counts as a share too, so "50％" of 6 gives 3 and not 50
        // capped to 6.
        const bool share = s.contains('%') || s.contains(QChar(0xFF05));
        const std::optional<float> size = util::ParseSelectSize(s);
        ASSERT_TRUE(size) << c.size;
        EXPECT_EQ(SortTakeCount(*size, share, c.count, c.from), c.take) << c.size;
    }
    // Through files: 50% of 1 media and a start beyond the count give empty files.
    const QString one = input("one.txt", {countsLine("A", 1, 0)});
    const QString six = sixMedia("s.txt");
    RunSortStatSort({one}, job({2009001}, 1, 1, "50%"), {});
    // Rank 7 of six leaves 6 - 7 + 1 = 0 media. The file must still be created, which the separate
    // exists check shows, since its text alone is empty.
    RunSortStatSort({six}, job({2009001}, 1, 7, "10"), {});
    EXPECT_EQ(text::readText(out_ + "one/2009001_one.txt"), QString());
    EXPECT_EQ(text::readText(out_ + "s/2009001_s.txt"), QString());
    EXPECT_TRUE(QFile::exists(out_ + "s/2009001_s.txt"));
    // This run writes to the same path as the one before, so it also shows that an earlier output
    // is replaced.
    RunSortStatSort({six}, job({2009001}, 1u << 7, 3, "10"), {});  // 3降 from rank 3: four media
    EXPECT_EQ(fileLines(out_ + "s/2009001_s.txt"), QStringList({"M2", "M3", "M4", "M5"}));
}

TEST_F(SortStatBatchSortTest, IssueFreeKeysUniqueAndTheLastLine) {
    const QString f = input("k.txt", {countsLine("A", 5, 0), countsLine("B", 5, 0), countsLine("C", 2, 3),
                                      countsLine("D", 7, 0), countsLine("E", 9, 0)});
    // The last line of the file loses its CR LF.
    QString t = text::readText(f);
    t.chop(2);
    ASSERT_TRUE(text::writeTextAtomic(f, t));
    // Boxes 0, 1, 2 and 7, 8, 9: the counts of 3, 1 and 0 in both directions.
    const SortStatSortJob j = job({2009001, 2009002, 2009003}, 0x387u, 1, "100%");
    RunSortStatSort({f}, j, {});
    const QString a = text::readText(out_ + "k/2009001_k.txt");
    // Without this check, three empty files would pass the comparisons below.
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(text::readText(out_ + "k/2009002_k.txt"), a);
    EXPECT_EQ(text::readText(out_ + "k/2009003_k.txt"), a);
    const QStringList names = fileLines(out_ + "k/2009001_k.txt");
    EXPECT_FALSE(names.contains("B"));  // the masks of A again
    EXPECT_FALSE(names.contains("E"));  // no CR LF after it
    EXPECT_TRUE(names.contains("D"));
    SortStatSortJob all = j;
    // B has the same items as A and was left out only as a repeat, so it must return once unique
    // is off.
    all.unique = false;
    RunSortStatSort({f}, all, {});
    EXPECT_TRUE(fileLines(out_ + "k/2009001_k.txt").contains("B"));
}

TEST_F(SortStatBatchSortTest, ByKeyRunWritesAFolderPerKeyAndNeverMerges) {
    const QString f = sixMedia("b.zsm");
    // Bit 13 is expectation descending and bit 0 wins ascending, so two key folders are expected.
    // Merge is switched on as well to show that byKey overrides it.
    SortStatSortJob j = job({2009001, 2009002}, (1u << 13) | 1u, 1, "2");
    j.byKey = true;
    j.merge = true;
    RunSortStatSort({f}, j, {});
    EXPECT_EQ(SortKeyCaption(6, 1), "期望降序");
    EXPECT_EQ(SortKeyCaption(0, 0), "胜局升序");
    EXPECT_EQ(SortKeyCaption(5, 1), "末赔降序");
    QStringList dirs = QDir(out_ + "b").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    dirs.sort();
    EXPECT_EQ(dirs, QStringList({"期望降序", "胜局升序"}));
    // The key caption goes into both the folder and the file name, and the input's own extension
    // is kept. The two highest expectations are M1 and then M0.
    EXPECT_EQ(fileLines(out_ + "b/期望降序/2009001_b_期望降序.zsm"), QStringList({"M1", "M0"}));
    EXPECT_TRUE(QFile::exists(out_ + "b/胜局升序/2009002_b_胜局升序.zsm"));
    EXPECT_FALSE(QFile::exists(out_ + "2009001.zsm"));
}

// x.txt and X.txt have base names that differ only in case, so the second takes the folder X(2)
// and cannot overwrite the first. The merge joins the outputs of this run in list order, then
// removes them along with folders left empty.
TEST_F(SortStatBatchSortTest, MergeTakesEachOutputOnceAndLeavesOtherFiles) {
    const QString x1 = input("a/x.txt", {countsLine("A1", 6, 0)});
    const QString x2 = input("b/X.txt", {countsLine("B1", 5, 0)});
    const QString z = input("c/z.zsm", {countsLine("C1", 4, 0)});
    const QString noMedia = input("d/none.txt", {"nothing"});
    // A file of the user's own in a per-file folder, and an old output nobody asked for.
    WriteLines(out_ + "z/mine.txt", {"keep"});
    WriteLines(out_ + "none/2009001_none.txt", {"stale"});
    SortStatSortJob j = job({2009001, 2008999}, 1, 1, "100%");
    j.merge = true;
    // The last input has no media line. It gives no output and is not counted as a failure, so the
    // status stays plain.
    const SortStatSortResult r = RunSortStatSort({x1, x2, z, noMedia}, j, {});
    EXPECT_EQ(r.status, "批量媒体排序并输出完毕。");
    EXPECT_EQ(fileLines(out_ + "2009001.txt"), QStringList({"A1", "B1", "C1"}));
    EXPECT_TRUE(QFile::exists(out_ + "2008999.txt"));  // an unknown issue: an empty merged file
    EXPECT_EQ(text::readText(out_ + "2008999.txt"), QString());
    // Both folders held nothing but merged outputs, so they go. The folder z stays because of
    // mine.txt, and the stale file in none is neither merged nor deleted, since this run did not
    // write it.
    EXPECT_FALSE(QDir(out_ + "x").exists());
    EXPECT_FALSE(QDir(out_ + "X(2)").exists());
    EXPECT_TRUE(QFile::exists(out_ + "z/mine.txt"));
    EXPECT_FALSE(QFile::exists(out_ + "z/2009001_z.zsm"));
    EXPECT_TRUE(QFile::exists(out_ + "none/2009001_none.txt"));

    // Without merge the repeated base name has a folder of its own.
    j.merge = false;
    RunSortStatSort({x1, x2}, j, {});
    EXPECT_EQ(fileLines(out_ + "x/2009001_x.txt"), QStringList({"A1"}));
    EXPECT_EQ(fileLines(out_ + "X(2)/2009001_X.txt"), QStringList({"B1"}));
}

TEST_F(SortStatBatchSortTest, AMergedFileNeverReplacesAnInput) {
    // The input lies in the output folder under the exact name the merge would use for issue
    // 2009001. Writing there would destroy the user's source.
    const QString in = WriteLines(out_ + "2009001.txt", {countsLine("I", 3, 0)});
    SortStatSortJob j = job({2009001, 2009002}, 1, 1, "100%");
    j.merge = true;
    const SortStatSortResult r = RunSortStatSort({in}, j, {});
    // The merged file of the input's name takes the next copy number.
    EXPECT_EQ(r.renamed, 1);
    EXPECT_EQ(r.status, "批量媒体排序并输出完毕，1 个输出文件与列表中的输入文件同名，另存为编号文件名。");
    EXPECT_EQ(fileLines(in), QStringList({"I"}));
    EXPECT_EQ(fileLines(out_ + "2009001(2).txt"), QStringList({"I"}));
    EXPECT_FALSE(QFile::exists(out_ + "2009001/2009001_2009001.txt"));
    EXPECT_FALSE(QFile::exists(out_ + "2009001/2009002_2009001.txt"));
    // The copy number is chosen per issue: 2009002 clashes with no input and keeps its plain name,
    // so renamed is 1.
    EXPECT_EQ(fileLines(out_ + "2009002.txt"), QStringList({"I"}));

    // Another listed file (the window's other list) is spared as well.
    const QString other = WriteLines(out_ + "2009002.txt", {"mine"});
    j.listed = {other};
    RunSortStatSort({in}, j, {});
    EXPECT_EQ(fileLines(other), QStringList({"mine"}));
    EXPECT_EQ(fileLines(out_ + "2009002(2).txt"), QStringList({"I"}));
}

TEST_F(SortStatBatchSortTest, FailuresAreCountedAndTheIssueComesBack) {
    // 2009002 without odds: the expectation key fails there.
    QFile::remove(formats::IssueOddsFile(2009002));
    const QString a = sixMedia("a.txt");
    const QString b = sixMedia("b.txt");
    SortStatSortJob j = job({2009001, 2009002}, 1u << 6, 1, "2");
    const SortStatSortResult r = RunSortStatSort({a, b}, j, {});
    // Both inputs are reported, so a failure in the first does not end the run. The count is of
    // files, not of issues.
    EXPECT_EQ(r.failedFiles, QStringList({a, b}));
    EXPECT_EQ(r.status, "批量媒体排序并输出完毕，2 个文件处理失败。");
    EXPECT_TRUE(QFile::exists(out_ + "a/2009001_a.txt"));  // written before the failure
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    // A write that fails.
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        // The fault is aimed at the output of b, so a must succeed at each write stage. The scope
        // object lives for one pass of the loop, so the faults do not pile up. A failed write adds
        // the path and reason to the status, unlike the missing odds above.
        testing_support::WriteFaultScope fault(stage, "2009001_b");
        const SortStatSortResult w = RunSortStatSort({a, b}, job({2009001}, 1, 1, "2"), {});
        EXPECT_EQ(w.failedFiles, QStringList({b}));
        EXPECT_EQ(w.status, "批量媒体排序并输出完毕，1 个文件处理失败。无法写入文件：" + out_ +
                                "b/2009001_b.txt（写入中断）");
    }
}

TEST_F(SortStatBatchSortTest, EscEndsAfterTheCurrentFileAndNothingIsMerged) {
    const QString a = sixMedia("a.txt");
    const QString b = sixMedia("b.txt");
    bool stop = false;
    SortStatSortHooks hooks;
    hooks.stop = &stop;
    // The flag is raised at the first yield but acted on only between files. Input a therefore
    // still gets its outputs for both issues, b is not started, and the merge is skipped so that
    // no merged file holds only part of the list.
    hooks.yield = [&] { stop = true; };  // Esc while the first file runs
    SortStatSortJob j = job({2009001, 2009002}, 3, 1, "2");
    j.merge = true;
    const SortStatSortResult r = RunSortStatSort({a, b}, j, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.filesDone, 1);
    EXPECT_TRUE(QFile::exists(out_ + "a/2009002_a.txt"));  // the current file was finished
    EXPECT_FALSE(QDir(out_ + "b").exists());
    EXPECT_FALSE(QFile::exists(out_ + "2009001.txt"));
}

TEST_F(SortStatBatchSortTest, TheWindowChecksRunsAndStops) {
    // Stored settings and the side file are cleared before the window is built, because the first
    // checks expect an empty output folder, no issues and no files.
    for (const char* k :
         {"Velsprin_txtOutput", "Velsprin_txtIssue", "Velsprin_optIssue", "Velsprin_chkSort",
          "Velsprin_txtFrom", "Velsprin_txtSize", "Velsprin_chkCombine", "Velsprin_chkExclude"})
        settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(app::SideFile("Velsprin.lst"));
    RecordingMainServices main;
    frmSortStat f(&main);
    // Each click comes after exactly one more field is put right, so the panel text shows the
    // order of the checks through the window itself.
    f.cmdSort_MouseUp(0);
    EXPECT_EQ(main.panelText, "媒体输出目录设置错误。");
    f.txtOutput->setText(out_);
    f.cmdSort_MouseUp(0);
    EXPECT_EQ(main.panelText, "尚未设定期次，或设置的期次有误。");
    f.fraIssue->txtIssue->setText("2009001-2009002");
    f.lblUnCheck_MouseUp(0);
    f.cmdSort_MouseUp(0);
    EXPECT_EQ(main.panelText, "尚未勾选排序项目。");
    f.chkSort[7]->setChecked(true);
    f.txtSize->setText("");
    f.cmdSort_MouseUp(0);
    EXPECT_EQ(main.panelText, "媒体选取区间设置错误。");
    f.txtSize->setText("50%");
    f.cmdSort_MouseUp(0);
    EXPECT_EQ(main.panelText, "尚未添加排序媒体文件。");
    // Five refused clicks must leave the existing output folder empty.
    EXPECT_EQ(QDir(out_).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    const QString a = sixMedia("a.txt");
    const QString b = sixMedia("b.txt");
    f.sortList()->addPaths({a, b}, false);
    f.chkCombine->setChecked(true);
    int turns = 0;
    // The hook runs in the middle of the job, the only time the busy state can be seen. The turns
    // count below proves that it ran, since otherwise its checks would pass unseen.
    f.onRunYield = [&] {
        ++turns;
        EXPECT_TRUE(f.busy());
        EXPECT_FALSE(f.cmdSort->isEnabled());
        f.cmdCancel_MouseUp(0);  // refused while busy
    };
    // Earlier calls are dropped so that both progress starts, first sorting and then merging, must
    // come from this run.
    main.calls.clear();
    f.cmdSort_MouseUp(0);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(main.panelText, "批量媒体排序并输出完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:2:1:批量排序并输出"));
    EXPECT_TRUE(main.calls.contains("StartProgress:2:1:合并文件"));
    EXPECT_FALSE(main.progressRunning);
    // Box 7 with 50% takes M0, M1 and M2 from each file. The merge joins the slices as they are,
    // so names shared by two inputs appear twice.
    EXPECT_EQ(fileLines(out_ + "2009001.txt"), QStringList({"M0", "M1", "M2", "M0", "M1", "M2"}));

    // Esc during the first file: nothing merged.
    QFile::remove(out_ + "2009001.txt");
    f.onRunYield = [&] { f.requestStop(); };
    f.cmdSort_MouseUp(0);
    EXPECT_FALSE(QFile::exists(out_ + "2009001.txt"));
    EXPECT_TRUE(QFile::exists(out_ + "a/2009001_a.txt"));
    EXPECT_FALSE(QDir(out_ + "b").exists());
    f.onRunYield = nullptr;
    f.close();
}

}  // namespace test_sort_stat_batch_sort
