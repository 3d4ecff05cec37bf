/*
 * Drives the frmCorvelInt window through its public controls and handlers, with
 * RecordingMainServices standing in for the main window and a scripted service answering the
 * dialogs. The first fixture covers opening, stored settings, the list file, statistics and
 * export; the second sets up an issue with odds so that a generation run can really write files.
 * Settings and the list file outlive a window, so both are part of the state under test: a window
 * reads the settings when it is built and writes them when it closes, and SetUp has to clear them
 * first.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "CorvelStatFixture.h"
#include "generate/OneIssueRunFixture.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/customgen/frmCorvelInt.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_int {

using corvel_stat_fixture::kResult;
using corvel_stat_fixture::MediaHitting;
using customgen::frmCorvelInt;

// Both fixtures delete these settings before each test. A key left out of this list would carry a
// value from one test into the next and break the checks of design values.
const char* const kCorvelKeys[] = {"Corvel_IntStakeCount", "Corvel_IntSingle",    "Corvel_IntMedia",
                                   "Corvel_IntEnhanced",   "Corvel_IntTextCount", "Corvel_IntTextGroup",
                                   "Corvel_IntTextFolder", "Corvel_IntReverse",   "Corvel_Int_chkFilter",
                                   "Corvel_Int_txtCombo",  "Corvel_Int_cboMatch", "Corvel_Int_txtRange",
                                   "Corvel_Int_optFilter", "Corvel_IntPosition3"};

// The window keeps its file list here between sessions, so the fixture removes it both before and
// after a test.
QString listFile() { return app::SideFile(QStringLiteral("CorvelFiles.txt")); }

class FrmCorvelIntTest : public corvel_stat_fixture::CorvelStatFixture {
protected:
    // The data file has to be written before LoadGlobalData is called. The settings are cleared
    // before a test builds its window, because the constructor already applies them. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        CorvelStatFixture::SetUp();
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kCorvelKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(listFile());
        main_.resultText = kResult;
    }
    void TearDown() override {
        QFile::remove(listFile());
        CorvelStatFixture::TearDown();
    }
    // Holds the result text the window reads and records what it reports back. It is a fixture
    // member and the windows are locals of the test bodies, so it outlives each window that points
    // to it.
    RecordingMainServices main_;
};

TEST_F(FrmCorvelIntTest, OpensWithItsDesignValuesAndColumns) {
    frmCorvelInt f(&main_);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("智能媒体生成与统计(Corvel定制)"));
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_EQ(f.cboMedia->count(), int(model::BetCountTable.size()));
    EXPECT_EQ(f.cboMedia->itemText(f.cboMedia->count() - 1), QStringLiteral("4782969[0,0,14]"));
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("1000"));
    EXPECT_EQ(f.txtGroup->text(), QStringLiteral("10"));
    EXPECT_TRUE(f.chkEnhanced->isChecked() && f.chkMedia->isChecked() && f.chkSingle->isChecked());
    EXPECT_FALSE(f.chkReverse->isChecked());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(f.chkFilter[size_t(i)]->isChecked());
        EXPECT_EQ(f.cboMatch[size_t(i)]->currentText(), QStringLiteral("模糊匹配"));
        // The options lie in pairs: row i owns 2 * i and 2 * i + 1, so row 1 has options 2 and 3.
        // The even one is the design choice, and the odd one means drop.
        EXPECT_TRUE(f.optFilter[size_t(2 * i)]->isChecked());
        EXPECT_EQ(f.txtRange[size_t(i)]->text(), QStringLiteral("3,9"));
    }
    EXPECT_EQ(f.txtCombo[2]->text(), QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"));
    QTreeWidget* list = f.lvwFile->view();
    // The file name takes column 0 and the 34 statistics cells follow, so cell k of a row stands
    // in column k + 1.
    ASSERT_EQ(list->columnCount(), 35);
    QStringList titles;
    for (int c = 0; c < 35; ++c) titles << list->headerItem()->text(c);
    EXPECT_EQ(titles.mid(0, 3),
              (QStringList{QStringLiteral("文件名"), QStringLiteral("行数"), QStringLiteral("中14")}));
    // The hit columns run downwards from 中14 in column 2, so 中0 is column 2 + 14 = 16. The groups
    // of average, lowest and highest start at 17 and repeat every three columns up to 34.
    EXPECT_EQ(titles[16], QStringLiteral("中0"));
    EXPECT_EQ(titles.mid(17, 3), (QStringList{QStringLiteral("平均命中"), QStringLiteral("最低命中"),
                                              QStringLiteral("最高命中")}));
    EXPECT_EQ(titles[23], QStringLiteral("平均连中"));
    EXPECT_EQ(titles[26], QStringLiteral("平均连错"));
    EXPECT_EQ(titles[29], QStringLiteral("平均中间隔"));
    EXPECT_EQ(titles[34], QStringLiteral("最高错间隔"));
    // A picture of the window is saved only on request through the environment; the test result
    // doesn't depend on it.
    if (qEnvironmentVariableIsSet("QC_GRAB")) f.grab().save(QStringLiteral("/tmp/frmCorvelInt.png"));
}

TEST_F(FrmCorvelIntTest, StoredArraysApplyOnlyInTheirForm) {
    // The parts are joined by "~" and the design index is 1. A text without exactly three parts is
    // ignored as a whole, while in a text of three parts a bad one falls back alone: "3~x~0" gives
    // 3, 1, 0.
    struct Case {
        const char* stored;
        int expected[3];
    } cases[] = {
        {"0~2~3", {0, 2, 3}}, {"1~1~1", {1, 1, 1}}, {"a~b~c", {1, 1, 1}},
        {"3~x~0", {3, 1, 0}}, {"0~2", {1, 1, 1}},  // not three parts
    };
    for (const Case& c : cases) {
        settings::SaveSetting(QStringLiteral("Corvel_Int_cboMatch"), QString::fromLatin1(c.stored));
        frmCorvelInt f(&main_);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(f.cboMatch[i]->currentIndex(), c.expected[i]) << c.stored;
    }
    // Six parts, two for each row: row 0 takes option 1, row 1 takes option 2 and row 2 takes
    // option 5.
    settings::SaveSetting(QStringLiteral("Corvel_Int_optFilter"),
                          QStringLiteral("False~True~True~False~False~True"));
    // A part is the box's value: 2 is a grey box, which does not take part in a run.
    settings::SaveSetting(QStringLiteral("Corvel_Int_chkFilter"), QStringLiteral("1~0~2"));
    settings::SaveSetting(QStringLiteral("Corvel_Int_txtRange"),
                          QStringLiteral("1,2~3,4"));  // two parts: ignored
    // Since "~" separates the parts, the dashes of a pattern and the comma of a range can stand
    // inside them.
    settings::SaveSetting(QStringLiteral("Corvel_Int_txtCombo"), QStringLiteral("3-3~1-1~0-0"));
    // The setting holds a list position, not a stake count. 999 is no position of the list, so the
    // window opens at row 0.
    settings::SaveSetting(QStringLiteral("Corvel_IntStakeCount"), QStringLiteral("999"));
    {
        frmCorvelInt f(&main_);
        EXPECT_TRUE(f.optFilter[1]->isChecked());
        EXPECT_TRUE(f.optFilter[2]->isChecked());
        EXPECT_TRUE(f.optFilter[5]->isChecked());
        EXPECT_FALSE(f.chkFilter[1]->isChecked());
        EXPECT_EQ(f.chkFilter[2]->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(f.GenInput().screen[0].checked);
        // QCheckBox::isChecked() is also true for a partly checked box, so the flag handed to a
        // run has to rest on the full check state.
        EXPECT_FALSE(f.GenInput().screen[2].checked);
        EXPECT_EQ(f.txtRange[0]->text(), QStringLiteral("3,9"));
        EXPECT_EQ(f.txtCombo[1]->text(), QStringLiteral("1-1"));
        EXPECT_EQ(f.cboMedia->currentIndex(), 0);
        f.cboMatch[1]->setCurrentIndex(3);
        f.cboMedia->setCurrentIndex(5);
        // Closing is what stores the settings, so the values below are read after it.
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Corvel_Int_optFilter")),
              QStringLiteral("False~True~True~False~False~True"));
    // The last stored text was "0~2", which was ignored, so the window opened with 1, 1, 1;
    // setting the middle box to 3 gives "1~3~1".
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Corvel_Int_cboMatch")), QStringLiteral("1~3~1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Corvel_Int_chkFilter")), QStringLiteral("1~0~2"));
    // The ignored two-part text is replaced by the three values the window really showed.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Corvel_Int_txtRange")), QStringLiteral("3,9~3,9~3,9"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Corvel_IntStakeCount")), QStringLiteral("5"));
    // Only the text "True" chooses an option; other parts leave the design choice.
    settings::SaveSetting(QStringLiteral("Corvel_Int_optFilter"), QStringLiteral("1~1~1~1~1~1"));
    frmCorvelInt f(&main_);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(f.optFilter[2 * i]->isChecked()) << i;
}

// GenInput() copies the controls into a plain structure that a run works from. Each row is changed
// in a different way here, so a mix-up of row indexes or option pairs would show.
TEST_F(FrmCorvelIntTest, TheRunReadsTheScreeningRowsFromTheirControls) {
    frmCorvelInt f(&main_);
    f.chkFilter[0]->setChecked(false);
    f.optFilter[3]->setChecked(true);  // row 1: 滤除
    f.cboMatch[1]->setCurrentIndex(3);
    // The 14 parts are passed on as typed, as are the range and the two counts; reading the
    // controls doesn't parse them.
    f.txtCombo[1]->setText(QStringLiteral("31-*-0-1-3-0-1-3-0-1-3-0-1-3"));
    f.txtRange[2]->setText(QStringLiteral("5"));
    const customgen::CorvelGenInput in = f.GenInput();
    EXPECT_FALSE(in.screen[0].checked);
    EXPECT_FALSE(in.screen[0].drop);
    EXPECT_TRUE(in.screen[1].checked);
    EXPECT_TRUE(in.screen[1].drop);
    EXPECT_EQ(in.screen[1].matchType, 3);
    EXPECT_EQ(in.screen[1].pattern, QStringLiteral("31-*-0-1-3-0-1-3-0-1-3-0-1-3"));
    EXPECT_FALSE(in.screen[2].drop);
    EXPECT_EQ(in.screen[2].matchType, 1);
    EXPECT_EQ(in.screen[2].range, QStringLiteral("5"));
    EXPECT_EQ(in.countText, QStringLiteral("1000"));
    EXPECT_EQ(in.groupText, QStringLiteral("10"));
    EXPECT_TRUE(in.media && in.singles && in.enhanced && !in.reverse);
}

TEST_F(FrmCorvelIntTest, TheListFileComesBackAndHandEditedLinesDrop) {
    QStringList cells;
    // Each cell names its own column, so a shift by one while loading or saving would show up as a
    // wrong text in column 34.
    for (int c = 1; c < 35; ++c) cells << QStringLiteral("c%1").arg(c);
    cells[0] = QStringLiteral("    12");
    const QString row = QStringLiteral("/gone/a.txt\t") + cells.join(QLatin1Char('\t'));
    // 33 cells and the path make 34 fields, one short of a full row, so the line is dropped.
    QStringList shortCells = cells.mid(0, 33);
    QStringList wordCells = cells;
    // The first cell is the media count. A line whose count isn't a number is dropped even though
    // it has all 35 fields.
    wordCells[0] = QStringLiteral("abc");
    // The heading has only two titles here, yet the row below it loads; on closing, the window
    // writes a heading with all 35.
    const QString body = QStringLiteral("文件名\t行数\r\n\r\n") + row + QStringLiteral("\r\n/b.txt\t") +
                         shortCells.join(QLatin1Char('\t')) + QStringLiteral("\r\n/c.txt\t") +
                         wordCells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    ASSERT_TRUE(text::writeTextAtomic(listFile(), body));
    {
        frmCorvelInt f(&main_);
        f.lvwFile->activate();
        ASSERT_EQ(f.lvwFile->rowCount(), 1);
        EXPECT_EQ(f.lvwFile->rowText(0, 0), QStringLiteral("/gone/a.txt"));  // kept though missing
        EXPECT_EQ(f.lvwFile->rowText(0, 34), QStringLiteral("c34"));
        // The total adds up the count column, and the padded "    12" is read as 12.
        EXPECT_EQ(f.lvwFile->total(), 12);
        f.close();
    }
    bool ok = false;
    const QStringList lines = text::readText(listFile(), &ok).split(QStringLiteral("\r\n"));
    ASSERT_TRUE(ok);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), 35);
    EXPECT_TRUE(lines[1].isEmpty());
    // The row comes back character for character, with the padding of its count, behind the
    // heading and one empty line.
    EXPECT_EQ(lines[2], row);
    // Closing with an empty list deletes the file.
    {
        frmCorvelInt f(&main_);
        f.lvwFile->activate();
        f.lvwFile->clearList();
        f.close();
    }
    EXPECT_FALSE(QFile::exists(listFile()));
}

TEST_F(FrmCorvelIntTest, StatisticsFillTheRowsInTheirOrderAndExport) {
    // The window isn't handed this object, yet its dialogs arrive here. Answers are queued before
    // the click that asks for them, and a dialog without a queued answer counts as cancelled.
    ui::ScriptedDialogService dialogs;
    const QString a = mediaFile(QStringLiteral("a.txt"), {MediaHitting(9), MediaHitting(9)});
    const QString b = mediaFile(QStringLiteral("b.txt"), {MediaHitting(14)});
    frmCorvelInt f(&main_);
    f.lvwFile->addPaths({a, b}, false);
    f.lvwFile->sortByColumn(0);
    // A refused run leaves the sort on: a row that sorts between the two goes between them.
    main_.resultText = QStringLiteral("3-1-0");
    f.cmdStat_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("主窗口没有有效的开奖号码，无法统计。"));
    // "aa.txt" sorts between "a.txt" and "b.txt" in either direction, so the middle row proves
    // that sorting is on without fixing its order.
    const QString between0 = dir_.filePath(QStringLiteral("aa.txt"));
    f.lvwFile->addPaths({between0}, true);
    EXPECT_EQ(f.lvwFile->rowText(1, 0), between0);
    // The path has no file behind it, so it is taken out again before the real run.
    f.lvwFile->selectRow(1);
    f.lvwFile->removeSelected();
    main_.resultText = kResult;
    f.cmdStat_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体分布命中统计完毕。"));
    // The test doesn't fix the sort direction, so it looks up which of the two rows belongs to a;
    // the other one is 1 - ra.
    const int ra = f.lvwFile->rowText(0, 0) == a ? 0 : 1;
    EXPECT_EQ(f.lvwFile->rowText(ra, 1), QStringLiteral("2"));
    EXPECT_EQ(f.lvwFile->rowText(ra, 7), QStringLiteral("2"));  // 中9
    EXPECT_EQ(f.lvwFile->rowText(ra, 17), QStringLiteral(" 9.0000"));
    EXPECT_EQ(f.lvwFile->rowText(1 - ra, 17), QStringLiteral("14.0000"));
    // The run switched the sort off: a row that would sort between the two is appended.
    const QString between = dir_.filePath(QStringLiteral("ab.txt"));
    f.lvwFile->addPaths({between}, true);
    EXPECT_EQ(f.lvwFile->rowText(2, 0), between);

    const QString exported = dir_.filePath(QStringLiteral("out.txt"));
    dialogs.queueSave(exported);
    f.cmdExport_MouseUp();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("统计结果保存为"));
    EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);
    EXPECT_EQ(main_.panelText, QStringLiteral("统计结果保存完毕。"));
    bool ok = false;
    const QStringList lines = text::readText(exported, &ok).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // Two media in the file and none of them with 14 hits.
    EXPECT_TRUE(lines[1 + ra].startsWith(a + QStringLiteral("\t2\t0\t")));
    EXPECT_EQ(lines[1 + ra].split(QLatin1Char('\t')).size(), 35);

    // A failed export is reported as such, and the file keeps what it held.
    testing_support::WriteFaultScope fault(text::WriteStage::AtRename);
    dialogs.queueSave(exported);
    f.cmdExport_MouseUp();
    EXPECT_EQ(main_.panelText,
              QStringLiteral("统计结果保存失败：") + exported + QStringLiteral("（写入中断）"));
    EXPECT_EQ(text::readText(exported).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 4);
}

// The list is checked before the save dialog opens, so the user isn't asked for a name that would
// go unused.
TEST_F(FrmCorvelIntTest, ExportOfAnEmptyListAsksNothing) {
    ui::ScriptedDialogService dialogs;
    frmCorvelInt f(&main_);
    f.cmdExport_MouseUp();
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体文件列表为空，没有可导出的统计结果。"));
}

TEST_F(FrmCorvelIntTest, TheFolderButtonStartsAtTheGenerationFolder) {
    ui::ScriptedDialogService dialogs;
    frmCorvelInt f(&main_);
    f.txtFolder->setText(dir_.path());
    // The argument is the Shift state, 0 for a plain click and 1 for Shift.
    f.lvwFile->addFolder(0);  // cancelled: nothing chosen, nothing remembered
    ASSERT_EQ(dialogs.folderStarts.size(), 1);
    EXPECT_EQ(dialogs.folderStarts[0], dir_.path());
    EXPECT_EQ(dialogs.folderTitles[0], QStringLiteral("请选择存放媒体文件的文件夹："));
    // Shift picks only the .zsm files of the chosen folder, uncounted.
    mediaFile(QStringLiteral("x.zsm"), {MediaHitting(3)});
    mediaFile(QStringLiteral("y.txt"), {MediaHitting(3)});
    dialogs.queueFolder(dir_.path());
    f.lvwFile->addFolder(1);
    ASSERT_EQ(f.lvwFile->rowCount(), 1);
    EXPECT_TRUE(f.lvwFile->rowText(0, 0).endsWith(QStringLiteral("x.zsm")));
    // An uncounted file shows 0 padded to six characters, while a statistics run writes its count
    // without padding.
    EXPECT_EQ(f.lvwFile->rowText(0, 1), QStringLiteral("     0"));
    // The browse button of the generation frame opens at that folder too.
    f.cmdBrowseFolder_MouseUp();
    EXPECT_EQ(dialogs.folderTitles.last(), QStringLiteral("请选择智能媒体存放文件夹："));
}

// Generation needs odds and a selected issue, which the statistics fixture doesn't set up, so this
// one builds on the issue fixture and calls SetUpIssue itself. The issue listed in main_ has to be
// the one set up there.
class FrmCorvelIntRunTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override {
        SetUpIssue(test_frm_corvel_int_odds(), nullptr, 2009069);
        for (const char* k : kCorvelKeys) settings::DeleteSetting(QString::fromLatin1(k));
        main_.issues = {QStringLiteral("2009069")};
        main_.issueIndex = 0;
    }
    // 14 lines of three tab-separated odds, one line for each match.
    static const char* test_frm_corvel_int_odds() {
        return "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n"
               "2.43\t2.56\t3.11\r\n2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n"
               "2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n"
               "1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";
    }
    RecordingMainServices main_;
};

TEST_F(FrmCorvelIntRunTest, ARunWritesItsGroupsAndASecondStartIsRefused) {
    frmCorvelInt f(&main_);
    f.txtFolder->setText(out_.path());
    f.cboMedia->setCurrentIndex(generate::BetCountRow(QStringLiteral("128")));
    f.txtCount->setText(QStringLiteral("300"));
    f.txtGroup->setText(QStringLiteral("2"));
    // While the run yields, a second press is refused and Esc stops it.
    bool secondRefused = false;
    // The timer can fire only once the first run processes events, so its body executes inside
    // that run. If the run never yielded, secondRefused would stay false and the test would fail.
    QTimer::singleShot(0, &f, [&] {
        const int before = main_.calls.size();
        f.cmdGen_MouseUp();
        // Busy alone would also hold for a run started twice; the unchanged number of recorded
        // calls shows that the second press did nothing.
        secondRefused = f.busy() && main_.calls.size() == before;
        f.requestStop();
    });
    f.cmdGen_MouseUp();
    EXPECT_TRUE(secondRefused);
    EXPECT_FALSE(f.busy());
    EXPECT_EQ(main_.panelText, QStringLiteral("智能媒体生成被终止。（已停止：已写出2个文件）"));
    // The progress range covers all groups: 2 groups of 300 media give 600.
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:600:1:智能媒体分组生成")));
    EXPECT_FALSE(main_.progressRunning);
    const QStringList names = QDir(out_.path()).entryList(QDir::Files);
    // A stopped run keeps the files it has written, and the status text gives the same number.
    ASSERT_EQ(names.size(), 2);
    // The name is built from the issue, the stake count, the group number and the group size.
    EXPECT_TRUE(names.contains(QStringLiteral("2009069_128_1(300).zsm")));
}

}  // namespace test_frm_corvel_int
