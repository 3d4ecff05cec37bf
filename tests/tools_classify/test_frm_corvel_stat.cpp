// frmCorvelStat offscreen: settings, the box buttons, the issue choice, the refusals in their
// order, the single comparisons, the batch hit statistics with its per-file pass read only
// when the list changed, Esc in that pass, the batch comparison over issues and the panel held
// during a run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/CheckValue.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/classify/frmCorvelStat.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_stat {

using classify::frmCorvelStat;
using testing_support::child;
using testing_support::putBytes;

namespace {

// The settings of this window, deleted by exact name around each test. Several tests close the
// window, which stores its settings, so a key left out here would reach the next test.
const char* const kKeys[] = {"CorvelStat_txtAfter", "CorvelStat_chkGames",    "CorvelStat_txtOutput",
                             "CorvelStat_txtDiff",  "CorvelStat_txtIssue",    "CorvelStat_optIssue",
                             "CorvelStat_optStat",  "CorvelStat_frmPosition3"};

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("CorvelStat.lst")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Builds a GBK media file with one row per entry: h times "3", then "1" up to 14 matches. Against
// a result of fourteen 3s a row therefore has exactly h hits. The rows are nested, so two rows
// differ in as many matches as their hit counts do: 14 and 10 differ in 4.
QByteArray fileOfHits(const std::vector<int>& hits) {
    QString t;
    for (int h : hits) {
        QStringList parts;
        for (int m = 0; m < 14; ++m) parts << (m < h ? "3" : "1");
        t += QStringLiteral("名\t作者\t") + parts.join('-') + "\r\n";
    }
    return text::toGbk(t);
}

// Records the progress captions; posts Esc to the window at a progress value; watches the
// panel while the bar moves.
class Services : public RecordingMainServices {
public:
    // Both pointers are borrowed and may stay null, which switches off the Esc or the panel watch.
    // They must be set before the run they are meant for.
    QWidget* window = nullptr;
    QWidget* panel = nullptr;
    // -1 matches no step of the bar, so no Esc is posted until a test chooses a value.
    int32_t escAt = -1;
    // Once true it stays true: a single step with the panel enabled is enough to fail the check
    // after the run.
    bool panelEnabledDuringRun = false;
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (panel && panel->isEnabled()) panelEnabledDuringRun = true;
        // The key is posted, not sent, so it reaches the window when the run next lets the message
        // loop turn, as a real key press would. Qt owns the posted event and deletes it.
        if (v == escAt && window)
            QCoreApplication::postEvent(window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

}  // namespace

class FrmCorvelStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        model::ResetIssueTable();
        // Fourteen 3s are the result that fileOfHits builds its rows against; tests that change it
        // to provoke a refusal must set a full result again before a real run.
        main.resultText = "3-3-3-3-3-3-3-3-3-3-3-3-3-3";
    }
    // The issue table is reset here as well, because several tests fill it and it outlives the
    // fixture.
    void TearDown() override {
        freshStart();
        model::ResetIssueTable();
    }
    // Column 2 holds the statistic; the path and the line count stand in the columns before it, as
    // the saved list rows show.
    QString cell(frmCorvelStat& w, int row) { return w.fileList()->rowText(row, 2); }
    // Counts the recorded calls that carry the caption of the per-file pass. The display phase has
    // a caption of its own and is not counted, so a run that reuses what was read leaves the
    // number unchanged. The records are never cleared here, so the count grows over a whole test.
    int readPasses() const { return int(main.calls.filter(" 批量媒体统计 ").size()); }
    Services main;
    QTemporaryDir dir;
};

TEST_F(FrmCorvelStatTest, StoredBoxPartsAreCheckValues) {
    // Each part is the value of its box: 2 makes the box grey, which no run counts as chosen
    // (they take the boxes of value 1), and closing stores the 2 again. A part that is no
    // check value leaves its box and the later ones as designed (unchecked).
    struct Case {
        // The setting as stored, the value expected in each of the 15 boxes, and the setting
        // expected after closing.
        const char* stored;
        std::array<int, 15> values;
        const char* saved;
    } cases[] = {
        {"2~1~0~0~0~0~0~0~0~0~0~0~0~0~1",
         {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         "2~1~0~0~0~0~0~0~0~0~0~0~0~0~1"},
        {"1~x~1~0~0~0~0~0~0~0~0~0~0~0~1",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "1~0~0~0~0~0~0~0~0~0~0~0~0~0~0"},
        {"1.0~0.4~3~1~0~0~0~0~0~0~0~0~0~0~0",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "1~0~0~0~0~0~0~0~0~0~0~0~0~0~0"},
    };
    // In the second case the x ends the reading, so the 1s at boxes 2 and 14 are lost and closing
    // stores 0 for them. In the third, 1.0 reads as 1 and 0.4 as 0; 3 is no check value, so the 1
    // after it is not taken either.
    for (const Case& c : cases) {
        settings::SaveSetting("CorvelStat_chkGames", QString::fromLatin1(c.stored));
        {
            frmCorvelStat w(&main);
            const std::array<bool, 15> chosen = w.boxes();
            for (int i = 0; i < 15; ++i) {
                auto* box = child<QCheckBox>(w, QStringLiteral("chkGames_%1").arg(i).toLatin1().constData());
                EXPECT_EQ(ui::CheckValue(box), c.values[size_t(i)]) << c.stored << " box " << i;
                EXPECT_EQ(chosen[size_t(i)], c.values[size_t(i)] == 1) << c.stored << " box " << i;
            }
            // Closing is what writes the boxes back, so the stored text can be compared only after
            // it.
            w.show();
            w.close();
        }
        EXPECT_EQ(settings::GetSetting("CorvelStat_chkGames"), QString::fromLatin1(c.saved)) << c.stored;
    }
}

TEST_F(FrmCorvelStatTest, SettingsBoxesAndIssueChoice) {
    // Three parts instead of fifteen: the whole setting is ignored and even box 0 stays unticked,
    // unlike a full-length text with a bad part, which keeps the parts before it. The 3 for
    // optStat is no choice either and falls back to option 0.
    settings::SaveSetting("CorvelStat_chkGames", "1~0~1");
    settings::SaveSetting("CorvelStat_optStat", "3");
    // A list file without a usable line: the list stays empty and closing deletes the file.
    putBytes(app::SideFile("CorvelStat.lst"), "x\r\n");
    {
        frmCorvelStat w(&main);
        for (bool b : w.boxes()) EXPECT_FALSE(b);
        EXPECT_TRUE(child<QRadioButton>(w, "optStat_0")->isChecked());
        // Without a stored choice neither issue option is set, so the user has to pick one.
        EXPECT_FALSE(child<QRadioButton>(w, "optIssue_0")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(w, "optIssue_1")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtIssue")->text(), "2011001-2011071");
        // Shift on 全选 with 0 and 14 ticked: 1 to 13.
        child<QCheckBox>(w, "chkGames_0")->setChecked(true);
        child<QCheckBox>(w, "chkGames_14")->setChecked(true);
        w.cmdAll(1);
        for (int h = 0; h <= 14; ++h) EXPECT_EQ(w.boxes()[size_t(h)], h >= 1 && h <= 13) << h;
        // With 1 to 13 ticked before, this leaves exactly the other two boxes, 0 and 14.
        w.cmdNull(4);
        for (int h = 0; h <= 14; ++h) EXPECT_EQ(w.boxes()[size_t(h)], h == 0 || h == 14) << h;
        // cmdNull(0) clears whatever cmdAll(0) ticked, so box 2, ticked next, is the only 1 in the
        // text stored on closing.
        w.cmdAll(0);
        w.cmdNull(0);
        for (bool b : w.boxes()) EXPECT_FALSE(b);
        child<QCheckBox>(w, "chkGames_2")->setChecked(true);
        child<QRadioButton>(w, "optStat_2")->setChecked(true);
        // A reversed range names the same issues.
        model::SetIssueList({2011001, 2011002, 2011003});
        child<QLineEdit>(w, "txtIssue")->setText("2011003-2011002");
        EXPECT_EQ(w.issuePanel()->GetIssueSet(), (std::vector<int32_t>{2011002, 2011003}));
        // The second option gives no issues here, although txtIssue still names a valid range.
        child<QRadioButton>(w, "optIssue_1")->setChecked(true);
        EXPECT_TRUE(w.issuePanel()->GetIssueSet().empty());
        w.show();
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("CorvelStat_chkGames"), "0~0~1~0~0~0~0~0~0~0~0~0~0~0~0");
    EXPECT_EQ(settings::GetSetting("CorvelStat_optStat"), "2");
    EXPECT_EQ(settings::GetSetting("CorvelStat_optIssue"), "1");
    // The list was empty: the list file is gone.
    EXPECT_FALSE(QFile::exists(app::SideFile("CorvelStat.lst")));
    // A second window reads what the first one stored on closing.
    frmCorvelStat again(&main);
    EXPECT_TRUE(again.boxes()[2]);
    EXPECT_TRUE(child<QRadioButton>(again, "optIssue_1")->isChecked());
}

TEST_F(FrmCorvelStatTest, SingleComparisonsAndRefusals) {
    frmCorvelStat w(&main);
    // With nothing listed and nothing ticked the empty list is reported, so it is checked before
    // the boxes.
    w.cmdDist();
    EXPECT_EQ(main.panelText, "尚未添加媒体文件，无法统计。");
    const QString a = dir.path() + "/a.txt", one = dir.path() + "/one.txt";
    putBytes(a, fileOfHits({14, 13, 13, 10}));
    putBytes(one, fileOfHits({9}));
    // The missing file gets a row of its own between the other two, so the results stand in rows 0
    // and 2.
    w.fileList()->addPaths({a, dir.path() + "/missing.txt", one}, false);
    w.cmdDist();
    EXPECT_EQ(main.panelText, "尚未勾选命中场次，无法统计。");
    // cmdDistVal takes its differences from txtDiff and not from the boxes: it complains about the
    // lone dash while no box is ticked yet.
    child<QLineEdit>(w, "txtDiff")->setText("-");
    w.cmdDistVal();
    EXPECT_EQ(main.panelText, "尚未输入差值，或差值设置错误。");
    child<QCheckBox>(w, "chkGames_0")->setChecked(true);
    child<QCheckBox>(w, "chkGames_1")->setChecked(true);
    // A result of three matches counts as not drawn.
    main.resultText = "3-3-3";
    w.cmdDist();
    EXPECT_EQ(main.panelText, "本期尚未开奖，无法统计。");
    // Every refusal so far came before the progress bar was started.
    EXPECT_TRUE(main.calls.filter("StartProgress").isEmpty());

    // The result is accepted without dashes too.
    main.resultText = "33333333333333";
    // From here on the recorder watches whether the list is disabled at each step of the bar.
    main.panel = w.fileList();
    w.cmdDist();
    EXPECT_EQ(main.panelText, "媒体对比(绝对值)统计完毕");
    EXPECT_TRUE(main.calls.contains("StartProgress:3:1: 对比分布统计(绝对值) "));
    // The hits 14, 13, 13, 10 make six pairs with the distances 1, 1, 4, 0, 3 and 3. Three of them
    // are 0 or 1, the ticked boxes, hence 50.00%. The leading blank pads the text.
    EXPECT_EQ(cell(w, 0), " 50.00%");
    EXPECT_EQ(cell(w, 1), "");
    // A single row makes no pair. That is shown as -100.00%, so that it differs from a true 0%;
    // the missing file keeps an empty cell.
    EXPECT_EQ(cell(w, 2), "-100.00%");
    EXPECT_EQ(child<QLabel>(w, "lblProgress")->text(), "3 Of 3");
    EXPECT_FALSE(main.panelEnabledDuringRun);
    EXPECT_TRUE(w.fileList()->isEnabled());

    // Blanks around the list of differences are accepted. With optStat_1 the cell is a plain count
    // instead of a percentage, and -1 stands for a file without a pair.
    child<QLineEdit>(w, "txtDiff")->setText(" -1,0,1 ");
    child<QRadioButton>(w, "optStat_1")->setChecked(true);
    w.cmdDistVal();
    EXPECT_EQ(main.panelText, "媒体对比(非绝对值)统计完毕");
    EXPECT_EQ(cell(w, 0), "2");
    EXPECT_EQ(cell(w, 2), "-1");
}

TEST_F(FrmCorvelStatTest, BatchHitStatisticsReadsFilesOnlyWhenTheListChanged) {
    frmCorvelStat w(&main);
    main.window = &w;
    w.show();
    const QString a = dir.path() + "/a.txt", b = dir.path() + "/b.txt";
    // Twelve rows, two with 14 hits and one with 13. Both boxes ticked give 3 of 12, or 25.00%;
    // box 14 alone gives 2 of 12, or 16.67%.
    putBytes(a, fileOfHits({14, 14, 13, 12, 11, 10, 9, 9, 8, 7, 6, 5}));
    putBytes(b, fileOfHits({13, 13}));
    w.fileList()->addPaths({a, b, dir.path() + "/missing.txt"}, false);
    w.cmdStat();
    EXPECT_EQ(main.panelText, "尚未勾选命中场次，无法统计。");
    child<QCheckBox>(w, "chkGames_14")->setChecked(true);
    child<QCheckBox>(w, "chkGames_13")->setChecked(true);
    // An empty result is refused as not drawn, and the full one set below lets the same boxes run.
    main.resultText = "";
    w.cmdStat();
    EXPECT_EQ(main.panelText, "本期尚未开奖，无法统计。");
    main.resultText = "3-3-3-3-3-3-3-3-3-3-3-3-3-3";
    // The first run has two phases with a progress bar each: it reads the files, then shows the
    // figures. The missing file counts in both totals but gets no figure.
    w.cmdStat();
    EXPECT_EQ(main.panelText, "批量媒体统计完毕");
    EXPECT_EQ(readPasses(), 1);
    EXPECT_EQ(child<QLabel>(w, "lblProgress")->text(), "3 Of 3 ...");
    EXPECT_TRUE(main.calls.contains("StartProgress:3:1: 显示统计结果 "));
    EXPECT_EQ(cell(w, 0), " 25.00%");
    EXPECT_EQ(cell(w, 1), "100.00%");
    EXPECT_EQ(cell(w, 2), "");

    // Other boxes, same list: no file is read.
    child<QCheckBox>(w, "chkGames_13")->setChecked(false);
    w.cmdStat();
    EXPECT_EQ(readPasses(), 1);
    EXPECT_EQ(cell(w, 0), " 16.67%");
    EXPECT_EQ(cell(w, 1), "  0.00%");
    // A row removed: every file is read again.
    w.fileList()->selectRow(2);
    w.fileList()->removeSelected();
    w.cmdStat();
    EXPECT_EQ(readPasses(), 2);

    // Esc during the per-file pass: the cells stay, the next run reads again.
    ui::ScriptedDialogService dialogs;
    dialogs.queueOpen({b});
    // The dialog hands over b a second time, and it gets its own row 2: a file may be listed
    // twice.
    w.fileList()->addFiles(0);
    child<QCheckBox>(w, "chkGames_13")->setChecked(true);
    // The Esc is posted when the bar reaches 1, with files still to come. The display phase is
    // then skipped, so row 0 keeps 16.67% although box 13 is ticked again and would make it
    // 25.00%.
    main.escAt = 1;
    w.cmdStat();
    EXPECT_EQ(main.panelText, QStringLiteral("批量媒体统计完毕。（已停止）"));
    EXPECT_EQ(cell(w, 0), " 16.67%");
    EXPECT_EQ(cell(w, 2), "");
    // The broken-off pass must leave the list marked as changed, or the next run would show
    // figures from half-read data.
    EXPECT_TRUE(w.listChanged());
    main.escAt = -1;
    w.cmdStat();
    // The stopped pass and its repetition both count, which takes the number from 2 to 4.
    EXPECT_EQ(readPasses(), 4);
    EXPECT_EQ(cell(w, 2), "100.00%");
    EXPECT_FALSE(w.listChanged());

    // The close box is refused while busy.
    w.busyFlag() = true;
    w.close();
    EXPECT_TRUE(w.isVisible());
    w.busyFlag() = false;
    w.close();
    EXPECT_FALSE(w.isVisible());
    // The rows are saved with their statistic as a third column, and this list file starts without
    // a title line.
    EXPECT_TRUE(text::readText(app::SideFile("CorvelStat.lst")).startsWith(a + "\t     12\t 25.00%\r\n"));
}

TEST_F(FrmCorvelStatTest, BatchComparisonOverIssues) {
    const QString root = dir.path() + "/Media/";
    // The store root is shared by the whole process and TearDown does not touch it, so the test
    // keeps the old value and sets it again at its end.
    const QString saved = app::StoreRoot();
    app::SetStoreRoot(root);
    // Issue 2011003 gets no result file, so it can yield no line in the output.
    for (int32_t i : {2011001, 2011002})
        putBytes(root + QStringLiteral("toto-%1/toto-%1-result.txt").arg(i),
                 "3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    const QString listed = root + "toto-2011001/专家A-2011001(3).txt";
    putBytes(listed, fileOfHits({14, 13, 13, 10}));
    // The counterpart of the listed file for the second issue. Its number in brackets is 5 instead
    // of 3, so the two cannot be matched by swapping the issue in the full name.
    putBytes(root + "toto-2011002/专家A-2011002(5).txt", fileOfHits({14, 14}));
    model::SetIssueList({2011001, 2011002, 2011003});
    // The current issue is 2011003, which the runs must leave current although they work through
    // the others.
    model::setCurrentIssueIndex(2);

    frmCorvelStat w(&main);
    // The output folder is checked first, before the list, the boxes or differences, and the
    // issues.
    w.cmdDistBat();
    EXPECT_EQ(main.panelText, "尚未指定输出目录，或输出目录不存在。");
    const QString out = dir.path() + "/new/out";
    child<QLineEdit>(w, "txtOutput")->setText(out);
    w.cmdDistBat();
    EXPECT_EQ(main.panelText, "尚未添加媒体文件，无法统计。");
    // The folder, both levels of it, is created even though the run was then refused for its empty
    // list.
    EXPECT_TRUE(QFileInfo(out).isDir());
    // The same file is listed twice, so a run handles two files that write to one and the same
    // output name.
    w.fileList()->addPaths({listed, listed}, false);
    w.cmdDistBat();
    EXPECT_EQ(main.panelText, "尚未勾选命中场次，无法统计。");
    child<QLineEdit>(w, "txtDiff")->setText("x");
    w.cmdDistValBat();
    EXPECT_EQ(main.panelText, "尚未输入差值，或差值设置错误。");
    child<QCheckBox>(w, "chkGames_0")->setChecked(true);
    child<QCheckBox>(w, "chkGames_1")->setChecked(true);
    child<QRadioButton>(w, "optIssue_1")->setChecked(true);  // never chosen: no issue
    w.cmdDistBat();
    EXPECT_EQ(main.panelText, "尚未设定期次，或设置的期次有误。");
    child<QRadioButton>(w, "optIssue_0")->setChecked(true);
    // A bound beyond a Long is no usable range: the window's own message, nothing written.
    for (const char* range : {"2011001-99999999999", "99999999999-2011001", "99999999999"}) {
        // Cleared so that the message must come from this run; the previous refusal had the same
        // text.
        main.panelText.clear();
        child<QLineEdit>(w, "txtIssue")->setText(QString::fromLatin1(range));
        w.cmdDistBat();
        EXPECT_EQ(main.panelText, "尚未设定期次，或设置的期次有误。") << range;
    }
    EXPECT_TRUE(QDir(out).isEmpty());
    child<QLineEdit>(w, "txtIssue")->setText("2011001-2011003");

    w.cmdDistBat();
    EXPECT_EQ(main.panelText, "批量对比分布统计完毕。");
    EXPECT_TRUE(main.calls.contains("StartProgress:2:1:对比分布统计"));
    EXPECT_EQ(child<QLabel>(w, "lblProgress")->text(), "2 Of 2");
    // Issue 2011001 has 3 of 6 pairs at distance 0 or 1, so 50.00%; 2011002 has one pair at
    // distance 0, so 100.00%. The smallest and largest value follow below an empty line. The
    // output name is the listed name plus the kind of comparison and the ticked boxes.
    EXPECT_EQ(
        text::fromGbk(testing_support::fileBytes(out + "/专家A-2011001(3)_两两对比_0,1.txt")),
        "期号\t0,1\r\n\r\n2011001\t50.00%\r\n2011002\t100.00%\r\n\r\n最小值\t50.00%\r\n最大值\t100.00%\r\n");
    EXPECT_EQ(model::CurrentIssueIndex(), 2);

    child<QLineEdit>(w, "txtDiff")->setText("0,1");
    child<QRadioButton>(w, "optStat_1")->setChecked(true);
    {
        // Writes fail while this scope lives. Both list entries try to write, which gives two hits
        // and two files in the message; the run does not end at the first failure.
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData);
        w.cmdDistValBat();
        EXPECT_EQ(fault.hits(), 2);
    }
    EXPECT_EQ(main.panelText, "批量对比(非绝对值)统计完毕，2 个文件未能写出结果。无法写入文件：" + out +
                                  "/专家A-2011001(3)_顺序差A_0,1.txt（写入中断）");
    EXPECT_TRUE(main.calls.contains("StartProgress:2:1: 批量对比(非绝对值)统计 "));
    // With the fault gone the same run succeeds, so the failure left nothing behind that blocks
    // the output name.
    w.cmdDistValBat();
    EXPECT_EQ(main.panelText, "批量对比(非绝对值)统计完毕。");
    EXPECT_EQ(text::fromGbk(testing_support::fileBytes(out + "/专家A-2011001(3)_顺序差A_0,1.txt")),
              "期号\t0,1\r\n\r\n2011001\t2\r\n2011002\t1\r\n\r\n最小值\t1\r\n最大值\t2\r\n");
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    app::SetStoreRoot(saved);
}

// Esc stops only the per-file pass of the batch hit statistics: the comparisons, the batch
// comparisons and the display phase run to their end and end with their plain texts.
TEST_F(FrmCorvelStatTest, EscStopsOnlyThePerFilePass) {
    const QString root = dir.path() + "/Media/";
    const QString saved = app::StoreRoot();
    app::SetStoreRoot(root);
    putBytes(root + "toto-2011001/toto-2011001-result.txt", "3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    const QString a = root + "toto-2011001/专家A-2011001(4).txt";
    const QString b = root + "toto-2011001/专家B-2011001(2).txt";
    putBytes(a, fileOfHits({14, 13, 13, 10}));
    putBytes(b, fileOfHits({14, 14}));
    model::SetIssueList({2011001});
    model::setCurrentIssueIndex(0);

    frmCorvelStat w(&main);
    main.window = &w;
    w.show();
    // Two files, so that an Esc at bar value 1 still has work it could cut short.
    w.fileList()->addPaths({a, b}, false);
    child<QCheckBox>(w, "chkGames_0")->setChecked(true);
    child<QCheckBox>(w, "chkGames_1")->setChecked(true);
    const QString out = dir.path() + "/out";
    child<QLineEdit>(w, "txtOutput")->setText(out);
    child<QRadioButton>(w, "optIssue_0")->setChecked(true);
    child<QLineEdit>(w, "txtIssue")->setText("2011001-2011001");
    w.cmdStat();  // the per-file pass, so that the next 批量统计 only shows
    // The display-phase case relies on this: with a changed list cmdStat would run the per-file
    // pass, which Esc does stop.
    ASSERT_FALSE(w.listChanged());

    const struct {
        // The name appears in failure messages alone; run starts the button's method, and done is
        // the text of a complete run.
        const char* button;
        std::function<void()> run;
        QString done;
    } cases[] = {
        {"对比(绝对值)", [&] { w.cmdDist(); }, "媒体对比(绝对值)统计完毕"},
        {"对 比", [&] { w.cmdDistVal(); }, "媒体对比(非绝对值)统计完毕"},
        {"批量统计 (display phase)", [&] { w.cmdStat(); }, "批量媒体统计完毕"},
        {"批量对比(绝对值)", [&] { w.cmdDistBat(); }, "批量对比分布统计完毕。"},
        {"批量对比", [&] { w.cmdDistValBat(); }, "批量对比(非绝对值)统计完毕。"},
    };
    for (const auto& c : cases) {
        // Output, cells and panel text are emptied before each case, so nothing left by the case
        // before can pass for a result of this one. The file checked after the loop must therefore
        // come from the last case.
        QDir(out).removeRecursively();
        for (int row = 0; row < 2; ++row) w.fileList()->view()->topLevelItem(row)->setText(2, QString());
        main.panelText.clear();
        main.escAt = 1;
        c.run();
        main.escAt = -1;
        EXPECT_EQ(main.panelText, c.done) << c.button;
        EXPECT_FALSE(w.busyFlag()) << c.button;
    }
    // The last listed file was compared after the Esc.
    EXPECT_EQ(text::fromGbk(testing_support::fileBytes(out + "/专家B-2011001(2)_两两差_-1,0,1.txt")),
              "期号\t-1,0,1\r\n\r\n2011001\t100.00%\r\n\r\n最小值\t100.00%\r\n最大值\t100.00%\r\n");
    // An Esc outside the per-file pass does not mark the list as changed, so the figures already
    // read stay usable.
    EXPECT_FALSE(w.listChanged());
    app::SetStoreRoot(saved);
}

}  // namespace test_frm_corvel_stat
