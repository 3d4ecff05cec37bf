// The media hit statistics window's issue lists: the refresh from the issue data, the side
// files and the .issue import and export, the copy buttons with their range texts, the
// clearing, and the window's settings.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "OmbrastFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/hithistory/ombrast/OmbrastRangeTexts.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "uikit/IssueChooser.h"

namespace test_ombrast_issues {

using ombrast::frmOmbrast;
using ombrast_fixture::IssueData;

// Adds three things to the shared data fixture: the removal of the side files these tests leave,
// helpers that flatten list rows for comparison, and a scripted dialog service. A test queues its
// answers on dialogs_ and later reads the recorded requests; the service is not passed to the
// window or to the chooser.
class OmbrastIssuesTest : public ombrast_fixture::OmbrastDataTest {
protected:
    void SetUp() override { OmbrastDataTest::SetUp(); }
    // QFile::remove only returns false for a file that does not exist, and the result is ignored,
    // so a test need not have written all six files.
    void TearDown() override {
        for (const QString& f : sideFiles()) QFile::remove(f);
        OmbrastDataTest::TearDown();
    }
    // The files through which one window hands its lists and histories to the next. A side file
    // missing from this list is not removed by this class, and its content could then reach the
    // following test.
    static QStringList sideFiles() {
        return {frmOmbrast::LeftIssueFile(),     frmOmbrast::RightIssueFile(),
                issueselect::MoneyHistoryFile(), issueselect::SequHistoryFile(),
                issueselect::SequenceFile(),     app::SideFile(QStringLiteral("mlist"))};
    }
    // The cells are joined with their padding, so a comparison also pins the column widths: " 0"
    // and "0" are different results.
    static QStringList joined(const QList<issueselect::IssueRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.join(QLatin1Char('|'));
        return out;
    }
    // Takes cell 0, the issue number as text, and keeps the row order. The rows must not be empty,
    // because r[0] is read without a check.
    static QStringList issuesOf(const QList<issueselect::IssueRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r[0];
        return out;
    }
    // Rows of the first list for the copy buttons: prize and sequence as shown.
    static QList<issueselect::IssueRow> someRows() {
        using issueselect::MakeIssueRow;
        // The values sit on the edges that the copy tests probe. 2004027 is just below the band
        // that starts at 2004028. The prizes 501 and 500 separate "0-501" from "0-500", and the
        // sequence numbers 0 and 4782969 lie just outside and exactly on the range "1-4782969".
        return {MakeIssueRow(2004027, QStringLiteral("旧"), 10, 5, 5, 4, 9),
                MakeIssueRow(2010001, QStringLiteral("甲"), 12.5, 9, 3, 2, 120),
                MakeIssueRow(2010002, QStringLiteral("乙"), 501, 6, 5, 3, 0),
                MakeIssueRow(2010003, QStringLiteral("丙"), 500, 7, 4, 3, 4782969)};
    }
    // Each dialog takes its answer from what was queued, so the answer has to be queued before the
    // command that opens the dialog. The requests stay readable in openRequests and saveRequests.
    ui::ScriptedDialogService dialogs_;
};

// The refresh lists exactly the issues with odds, 14 results and a prize line, in the order
// of the issue table; sequence numbers come from the sequence file.
TEST_F(OmbrastIssuesTest, RefreshListsDrawnIssuesOnly) {
    writeIssue(2010001);
    // Issues 2010002 to 2010004 each differ from the default data in one point only, so a row that
    // shows up wrongly points at the one condition that was not checked.
    IssueData noPrize;
    noPrize.prizes.clear();
    writeIssue(2010002, noPrize);
    IssueData noResult;
    noResult.result.clear();
    writeIssue(2010003, noResult);
    IssueData noOdds;
    noOdds.odds = false;
    writeIssue(2010004, noOdds);
    // Zeros in the second and third fields still make a prize line, so 2010005 is listed. Its
    // prize cell reads 501.00 and its empty title is shown as 未定义.
    IssueData noWinner;
    noWinner.title.clear();
    noWinner.prizes = QStringLiteral("30000000,0,0,60,20000,3000,4000");
    writeIssue(2010005, noWinner);
    listIssues({2010001, 2010002, 2010003, 2010004, 2010005});
    // The four line cases: number first and last, a repeated issue, a line ending with a
    // blank, a last line without a line end.
    ASSERT_TRUE(
        text::writeTextAtomic(issueselect::SequenceFile(),
                              QStringLiteral("2010001 x\t1234\r\n2010001 99\r\n2010005 77 \r\n2010004 5")));
    frmOmbrast w(&main_);
    w.chooser()->cmdRefresh();
    EXPECT_EQ(joined(w.chooser()->leftRows()),
              (QStringList{QStringLiteral("2010001|测试联赛|100.00| 0| 0|14|   1234"),
                           QStringLiteral("2010005|未定义|501.00| 0|14| 0|      0")}));
    EXPECT_EQ(w.chooser()->leftCount(), QStringLiteral("2"));
    // Both lists keep all seven columns left-aligned.
    w.chooser()->cmdAddAll();
    // An item without an alignment of its own returns 0 here. Even an explicit Qt::AlignLeft would
    // set a bit inside the mask and fail, so the test asks for no horizontal flag at all.
    for (QTreeWidget* list : {w.chooser()->lvwLeft, w.chooser()->lvwRight}) {
        ASSERT_EQ(list->topLevelItemCount(), 2);
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(list->topLevelItem(1)->textAlignment(c) & Qt::AlignHorizontal_Mask, 0) << c;
    }
    // The first line of an issue wins, so 2010001 keeps 1234 and not the later 99. The line
    // "2010005 77 " ends in a blank and gives no number, which is why that row shows 0 above. The
    // last line has no line end and is not read, so 2010004 is missing too.
    EXPECT_EQ(issueselect::SequenceIndex().value(2010001), 1234);
    EXPECT_FALSE(issueselect::SequenceIndex().contains(2010004));
    EXPECT_FALSE(issueselect::SequenceIndex().contains(2010005));
    // The progress runs over all five issues of the table, not over the two that end up in the
    // list.
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:5:1:刷新并加载历史数据")));
    w.close();
    // The first list comes back from QuarnelbyCenter.Left.issue, not from the data.
    frmOmbrast again(&main_);
    EXPECT_EQ(again.chooser()->leftRows().size(), 2);
    again.close();
}

// Takes the same rows through import, export, a failed export, clearing, a new import and the
// window's own side file. The copy in `before` is the yardstick at each stop after the first
// import.
TEST_F(OmbrastIssuesTest, ImportExportAndTheChosenListFile) {
    const QString file = app::AppFolder() + QStringLiteral("选.issue");
    ASSERT_TRUE(text::writeTextAtomic(
        file, QStringLiteral("2010001\t甲\t 12.50\t 9\t 3\t 2\t    120\r\n"
                             "2010002\t乙\tx\t501.00\t      0\r\n"           // five fields
                             "x\t2010009\t丙\ty\t 20.00\t     77\r\n"        // six fields: not here
                             "2004027\t旧\t 10.00\t 5\t 5\t 4\t      9\r\n"  // below the band
                             "20x0003\t丁\t 10.00\t 5\t 5\t 4\t      9\r\n"  // not a number
                             "\r\n")));
    frmOmbrast w(&main_);
    issueselect::IssueChooser& c = *w.chooser();
    dialogs_.queueOpen(QStringList{file});
    c.cmdRightImport();
    // Two of the six lines are taken. The other four, the blank one included, are passed over
    // without a message of their own.
    EXPECT_EQ(main_.panelText, QStringLiteral("导入期次：2期。"));
    // The seven-field line is taken cell for cell. From the five-field line, fields 1, 2, 4 and 5
    // go to cells 1, 2, 3 and 7; the third field "x" is dropped and cells 4 to 6 stay empty.
    EXPECT_EQ(joined(c.rightRows()), (QStringList{QStringLiteral("2010001|甲| 12.50| 9| 3| 2|    120"),
                                                  QStringLiteral("2010002|乙|501.00||||      0")}));
    EXPECT_EQ(c.rightCount(), QStringLiteral("2"));
    // The same file once more: both issues are in the list already, so nothing is added and the
    // count reported is 0.
    dialogs_.queueOpen(QStringList{file});
    c.cmdRightImport();
    EXPECT_EQ(main_.panelText, QStringLiteral("导入期次：0期。"));
    EXPECT_EQ(dialogs_.openRequests.last().fileName, file);  // the last file is offered again

    // Export, clear, import: the same rows cell for cell.
    const QString out = app::AppFolder() + QStringLiteral("出.issue");
    // Held by value, since the list itself is cleared before the rows are compared again.
    const QList<issueselect::IssueRow> before = c.rightRows();
    dialogs_.queueSave(out);
    c.cmdRightExport();
    EXPECT_EQ(main_.panelText, QStringLiteral("导出期次：2期。"));
    {
        // A file that cannot be written is reported as a failure, naming it; the old file stays.
        const QByteArray kept = testing_support::fileBytes(out);
        // The enclosing braces end this fault object before the clear and the second import, so
        // only the export inside the block meets the fault.
        const testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("出.issue"));
        dialogs_.queueSave(out);
        c.cmdRightExport();
        EXPECT_EQ(main_.panelText,
                  QStringLiteral("期号文件写入失败：") + out + QStringLiteral("（写入中断）"));
        EXPECT_EQ(testing_support::fileBytes(out), kept);
    }
    c.cmdRightClearAll();
    EXPECT_EQ(main_.panelText, QStringLiteral("清除期次：2期。"));
    dialogs_.queueOpen(QStringList{out});
    c.cmdRightImport();
    EXPECT_EQ(c.rightRows(), before);
    // The statistics work from the right list: its issue cells come back as numbers, in list
    // order.
    EXPECT_EQ(w.StatIssueList(), (std::vector<int32_t>{2010001, 2010002}));
    w.close();
    // The chosen list is now in its side file. Reading that file with the band 2004028 to 2099999
    // must give the same cells, padding and empty cells included.
    EXPECT_EQ(issueselect::ReadIssueFile(frmOmbrast::RightIssueFile(), {}, {2004028, 2099999, false}),
              before);

    // The next opening marks them chosen; an emptied list deletes the file when it closes.
    frmOmbrast again(&main_);
    EXPECT_EQ(again.chooser()->rightRows(), before);
    // Of these four rows only 2010003 can be added: 2004027 is below the band and the other two
    // came back with the side file.
    again.chooser()->setLeftRows(someRows());
    again.chooser()->cmdAddAll();
    EXPECT_EQ(main_.panelText, QStringLiteral("添加期次：1期。"));  // 2010001 and 2010002 are chosen
    again.chooser()->cmdRightClearAll();
    again.close();
    // Leaving the old file in place would bring the cleared choice back at the next opening. The
    // left list still has rows, so its file stays.
    EXPECT_FALSE(QFile::exists(frmOmbrast::RightIssueFile()));
    EXPECT_TRUE(QFile::exists(frmOmbrast::LeftIssueFile()));
}

// The two dialogs of the chosen list, as this window words them: its import filter writes
// "所有文件(*.*)" without the blank that the export filter has.
TEST_F(OmbrastIssuesTest, ImportAndExportDialogTexts) {
    frmOmbrast w(&main_);
    issueselect::IssueChooser& c = *w.chooser();
    // The export is run on a list that has rows, as it would be in use.
    c.setLeftRows(someRows());
    c.cmdAddAll();
    // The empty answers mean that no file was picked. Both commands end there, and the test looks
    // only at the requests they made.
    dialogs_.queueSave(QString());
    c.cmdRightExport();
    dialogs_.queueOpen(QStringList{});
    c.cmdRightImport();
    // ASSERT and not EXPECT, because the lines below index element 0 of both lists and must not
    // run when a request is missing.
    ASSERT_EQ(dialogs_.saveRequests.size(), 1);
    ASSERT_EQ(dialogs_.openRequests.size(), 1);
    const ui::FileDialogRequest& save = dialogs_.saveRequests[0];
    const ui::FileDialogRequest& open = dialogs_.openRequests[0];
    EXPECT_EQ(save.title, QStringLiteral("导出期号数据"));
    EXPECT_EQ(save.filters,
              (QList<ui::FileFilter>{{QStringLiteral("期号文件(*.issue)"), QStringLiteral("*.issue")},
                                     {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}}));
    EXPECT_EQ(save.defaultExt, QStringLiteral("issue"));
    EXPECT_TRUE(save.overwritePrompt);
    EXPECT_EQ(open.title, QStringLiteral("打开期号文件"));
    EXPECT_EQ(open.filters, (QList<ui::FileFilter>{
                                {QStringLiteral("期号文件(*.issue;*.txt)"), QStringLiteral("*.issue;*.txt")},
                                {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}}));
    EXPECT_EQ(open.defaultExt, QStringLiteral("issue"));
    EXPECT_TRUE(open.mustExist);
    w.close();
}

TEST_F(OmbrastIssuesTest, CopyButtonsAndRangeTexts) {
    // The same range twice in the history file, to show that the box drops repeats while loading.
    ASSERT_TRUE(text::writeLinesAtomic(issueselect::MoneyHistoryFile(),
                                       {QStringLiteral("0-501"), QStringLiteral("0-501")}));
    frmOmbrast w(&main_);
    issueselect::IssueChooser& c = *w.chooser();
    EXPECT_EQ(c.cboMoney->count(), 1);  // listed once
    c.setLeftRows(someRows());

    c.cmdAddAll();
    EXPECT_EQ(main_.panelText, QStringLiteral("添加期次：3期。"));  // never 2004027
    // Rows already chosen are skipped, so a second press reports 0 instead of doubling the list.
    c.cmdAddAll();
    EXPECT_EQ(main_.panelText, QStringLiteral("添加期次：0期。"));
    c.cmdRightClear();  // nothing selected
    EXPECT_EQ(main_.panelText, QStringLiteral("清除期次：0期。"));

    // `money` picks the prize box and its button, otherwise the sequence box is used. `issues` is
    // the right list expected afterwards, in the order of the left list.
    struct Case {
        bool money;
        const char* text;
        QStringList issues;
    };
    // The prizes are 12.5, 501 and 500, so "0-500" leaves out 2010002, and "501,12" is read as 12
    // to 501 and takes all three. The sequence numbers are 120, 0 and 4782969, so "1-4782969"
    // leaves out 2010002 and the empty text takes only that one. "1,2,3" is not a pair of bounds
    // and leaves out no issue, not even the one with 0.
    const Case cases[] = {
        {true, "0-501", {QStringLiteral("2010001"), QStringLiteral("2010002"), QStringLiteral("2010003")}},
        {true, "0-500", {QStringLiteral("2010001"), QStringLiteral("2010003")}},
        {true, "501,12", {QStringLiteral("2010001"), QStringLiteral("2010002"), QStringLiteral("2010003")}},
        {false, "1-4782969", {QStringLiteral("2010001"), QStringLiteral("2010003")}},
        {false, "", {QStringLiteral("2010002")}},  // bounds 0 and 0
        {false, "1,2,3", {QStringLiteral("2010001"), QStringLiteral("2010002"), QStringLiteral("2010003")}},
    };
    for (const Case& k : cases) {
        // Without this, the issues added by the case before would still be there, and the
        // comparison would see the union of both.
        c.cmdRightClearAll();
        QComboBox* box = k.money ? c.cboMoney : c.cboSequ;
        box->setEditText(QString::fromUtf8(k.text));
        k.money ? c.cmdAddMoney() : c.cmdAddSequ();
        EXPECT_EQ(issuesOf(c.rightRows()), k.issues) << k.text;
    }
    // The panel still shows the last case, "1,2,3", which added three issues.
    EXPECT_EQ(main_.panelText, QStringLiteral("添加指定概率区间的期次：3期。"));
    // This text is in the history from the second case, so using it again must not add a second
    // entry.
    c.cboMoney->setEditText(QStringLiteral("0-500"));
    c.cmdAddMoney();  // the same text again: listed once
    QStringList money, sequ;
    for (int i = 0; i < c.cboMoney->count(); ++i) money << c.cboMoney->itemText(i);
    for (int i = 0; i < c.cboSequ->count(); ++i) sequ << c.cboSequ->itemText(i);
    // A range that was used joins the end of the list just as it was typed: "501,12" is not turned
    // round to "12-501". The empty text and "1,2,3" are not kept in the sequence list below.
    EXPECT_EQ(money,
              (QStringList{QStringLiteral("0-501"), QStringLiteral("0-500"), QStringLiteral("501,12")}));
    EXPECT_EQ(sequ, QStringList{QStringLiteral("1-4782969")});

    // 选定→ copies the selected rows; the empty list: the range buttons do nothing.
    c.cmdRightClearAll();
    // Item 3 is 2010003, the last of the four rows given to setLeftRows.
    c.lvwLeft->topLevelItem(3)->setSelected(true);
    c.cmdAddSelected();
    EXPECT_EQ(issuesOf(c.rightRows()), QStringList{QStringLiteral("2010003")});
    c.setLeftRows({});
    // Emptied here so that the check below sees only the calls made by the two range buttons.
    main_.calls.clear();
    c.cmdAddMoney();
    c.cmdAddSequ();
    EXPECT_TRUE(main_.calls.isEmpty());
    // The right list still holds 2010003, so this clear has work to do. The calls are forgotten
    // after it, and only then does the empty case follow.
    c.cmdRightClearAll();
    main_.calls.clear();
    c.cmdRightClearAll();  // an empty list: nothing at all
    EXPECT_TRUE(main_.calls.isEmpty());
    w.close();
}

// GetRange is the issue chooser's; the two readers of the window's own.
TEST(OmbrastRangeTexts, OffsetAndHitRanges) {
    // For a text that fails, lo and hi are 7, the value the loop presets: a failing call must
    // leave both outputs untouched.
    struct SngCase {
        const char* text;
        bool ok;
        float lo, hi;
    };
    // A dash separates two bounds, as in "8-11", but "-2.1-2.4", where it would have to be a sign
    // as well, fails. The comma form allows signs, and "+-2.1" counts as -2.1. Bounds in the wrong
    // order are swapped, and a single number such as "9.5" gives both. " 1e1 , 3 " reads as 10 and
    // 3 and comes back as 3 to 10.
    const SngCase sng[] = {{"-2.1,2.4", true, -2.1f, 2.4f},
                           {"-2.1-2.4", false, 7, 7},
                           {"2.4,+-2.1", true, -2.1f, 2.4f},
                           {"8-11", true, 8, 11},
                           {"11-8", true, 8, 11},
                           {"9.5", true, 9.5f, 9.5f},
                           {"", false, 7, 7},
                           {"1,2,3", false, 7, 7},
                           {"a,2", false, 7, 7},
                           // decimal notation only: no hex, no "D" exponent, no blank after a sign
                           {" 1e1 , 3 ", true, 3, 10},
                           {"&H10", false, 7, 7},
                           {"1D2", false, 7, 7},
                           {"- 3,4", false, 7, 7}};
    for (const SngCase& k : sng) {
        float lo = 7, hi = 7;
        EXPECT_EQ(ombrast::GetRangeSng(QString::fromUtf8(k.text), lo, hi), k.ok) << k.text;
        EXPECT_FLOAT_EQ(lo, k.lo) << k.text;
        EXPECT_FLOAT_EQ(hi, k.hi) << k.text;
    }
    struct LngCase {
        const char* text;
        bool ok;
        int32_t lo, hi;
    };
    // Differs from the offset reader in three ways. A missing or unreadable bound beside a good
    // one becomes the limit on its side, so "8-" ends at 1000000000 and "-11" means up to 11, not
    // minus 11. A text that cannot be read returns false but still writes the full range into lo
    // and hi. Only the empty text leaves the outputs at 7.
    const LngCase lng[] = {{"8-11", true, 8, 11},
                           {"8，11", true, 8, 11},
                           {"11", true, 11, 11},
                           {"11,8", true, 8, 11},
                           {"10.5-12.5", true, 10, 12},  // halves to even
                           {"8-", true, 8, 1000000000},
                           {"-11", true, -1000000000, 11},
                           {"", false, 7, 7},
                           {"x", false, -1000000000, 1000000000},
                           {"1-2-3", false, -1000000000, 1000000000},
                           // decimal notation only, as for the offset
                           {" 1e1 ", true, 10, 10},
                           {"&H10", false, -1000000000, 1000000000},
                           {"1D2", false, -1000000000, 1000000000},
                           {"8-&HB", true, 8, 1000000000}};
    for (const LngCase& k : lng) {
        int32_t lo = 7, hi = 7;
        EXPECT_EQ(ombrast::GetRangeLng(QString::fromUtf8(k.text), lo, hi), k.ok) << k.text;
        EXPECT_EQ(lo, k.lo) << k.text;
        EXPECT_EQ(hi, k.hi) << k.text;
    }
}

// Each inner block is one session of the window. The first shows the design values, changes them
// and closes; the second must find the changed values; the last window starts from settings that
// cannot be used.
TEST_F(OmbrastIssuesTest, FirstStartDefaultsAndSettingsRoundTrip) {
    {
        frmOmbrast w(&main_);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Ombrast媒体命中统计"));
        EXPECT_EQ(w.txtMediaRoot->text(), app::StoreRoot());
        EXPECT_EQ(w.chooser()->cboMoney->currentText(), QStringLiteral("0-501"));
        EXPECT_EQ(w.chooser()->cboSequ->currentText(), QStringLiteral("1-4782969"));
        EXPECT_EQ(w.cboMedia->currentText(), QStringLiteral(".*"));
        // The one entry is ".*", which stands in the list when there is no pattern history. As a
        // regular expression it matches any name.
        EXPECT_EQ(w.cboMedia->count(), 1);
        EXPECT_EQ(w.txtIssueLimit->text(), QStringLiteral("10"));
        EXPECT_EQ(w.txtLevelLimit->text(), QStringLiteral("10000"));
        EXPECT_EQ(w.txtFault->text(), QStringLiteral("5%-10%"));
        EXPECT_TRUE(w.chkFault->isChecked());
        EXPECT_TRUE(w.opt14R9[0]->isChecked());
        EXPECT_TRUE(w.chkHits->isChecked());
        EXPECT_EQ(w.txtHits->text(), QStringLiteral("8-11"));
        EXPECT_EQ(w.txtSingle->text(), QStringLiteral("20"));
        EXPECT_EQ(w.txtTotal->text(), QStringLiteral("80"));
        // The sign at the end of the caption is the state of the switch: √ for on, × for off.
        EXPECT_EQ(w.cmdMediaClass->text(), QStringLiteral("注数√"));
        EXPECT_EQ(w.cmdExpectClass->text(), QStringLiteral("期望√"));
        EXPECT_EQ(w.cmdFilter->text(), QStringLiteral("过滤×"));
        EXPECT_EQ(w.txtRecent->text(), QStringLiteral("10"));
        EXPECT_EQ(w.txtOffset->text(), QStringLiteral("-2.1,2.4"));
        EXPECT_TRUE(w.chkOffset->isChecked());
        EXPECT_EQ(w.cmdMediaClass->toolTip(), QStringLiteral("点击时按住Shift/Ctrl可切换状态"));
        EXPECT_EQ(w.chooser()->cmdAddAllButton->text(), QStringLiteral("全部→"));
        EXPECT_EQ(w.chooser()->cmdRefreshButton->text(), QStringLiteral("刷新↑"));

        w.txtMediaRoot->setText(QStringLiteral("/data/媒体/"));
        w.chooser()->cboMoney->setEditText(QStringLiteral("1-50"));
        w.chooser()->cboSequ->setEditText(QStringLiteral("2-9"));
        w.cboMedia->setEditText(QStringLiteral("晨报"));
        w.txtIssueLimit->setText(QStringLiteral("3"));
        w.txtLevelLimit->setText(QStringLiteral("0.5"));
        w.txtFault->setText(QStringLiteral("3"));
        w.chkFault->setChecked(false);
        w.opt14R9[1]->setChecked(true);
        w.chkHits->setChecked(false);
        w.txtHits->setText(QStringLiteral("7-9"));
        w.txtSingle->setText(QStringLiteral("30"));
        w.txtTotal->setText(QStringLiteral("70"));
        // 1, 2 and 4 are three different states of the held keys, and each of them flips its
        // switch. With 0 the same handlers open an editor or a dialog instead.
        w.cmdMediaClass_MouseUp(1);
        w.cmdExpectClass_MouseUp(2);
        w.cmdFilter_MouseUp(4);
        w.txtRecent->setText(QStringLiteral("5"));
        w.txtOffset->setText(QStringLiteral("-1,1"));
        w.chkOffset->setChecked(false);
        w.close();
    }
    // The switch is stored as its whole caption, sign included, so a change of the caption text
    // would also change what is stored.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("X_cmdMediaClass1")), QStringLiteral("注数×"));
    // The pair of radio buttons is stored as the index of the checked one, not as its caption.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("X_opt14R9")), QStringLiteral("1"));
    {
        frmOmbrast w(&main_);
        EXPECT_EQ(w.txtMediaRoot->text(), QStringLiteral("/data/媒体/"));
        EXPECT_EQ(w.chooser()->cboMoney->currentText(), QStringLiteral("1-50"));
        EXPECT_EQ(w.chooser()->cboSequ->currentText(), QStringLiteral("2-9"));
        EXPECT_EQ(w.cboMedia->currentText(), QStringLiteral("晨报"));
        EXPECT_EQ(w.txtIssueLimit->text(), QStringLiteral("3"));
        EXPECT_EQ(w.txtLevelLimit->text(), QStringLiteral("0.5"));
        EXPECT_EQ(w.txtFault->text(), QStringLiteral("3"));
        EXPECT_FALSE(w.chkFault->isChecked());
        EXPECT_TRUE(w.opt14R9[1]->isChecked());
        EXPECT_FALSE(w.chkHits->isChecked());
        EXPECT_EQ(w.txtHits->text(), QStringLiteral("7-9"));
        EXPECT_EQ(w.txtSingle->text(), QStringLiteral("30"));
        EXPECT_EQ(w.txtTotal->text(), QStringLiteral("70"));
        EXPECT_EQ(w.cmdMediaClass->text(), QStringLiteral("注数×"));
        EXPECT_EQ(w.cmdExpectClass->text(), QStringLiteral("期望×"));
        EXPECT_EQ(w.cmdFilter->text(), QStringLiteral("过滤√"));
        EXPECT_EQ(w.txtRecent->text(), QStringLiteral("5"));
        EXPECT_EQ(w.txtOffset->text(), QStringLiteral("-1,1"));
        EXPECT_FALSE(w.chkOffset->isChecked());
        w.close();
    }
    // Values that fail their test leave the design values.
    settings::SaveSetting(QStringLiteral("X_txtIssueLimit"), QStringLiteral("abc"));
    settings::SaveSetting(QStringLiteral("X_chkFault"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("X_opt14R9"), QStringLiteral("任9"));
    settings::SaveSetting(QStringLiteral("X_txtMediaRoot"), QString());
    frmOmbrast w(&main_);
    EXPECT_EQ(w.txtIssueLimit->text(), QStringLiteral("10"));
    EXPECT_TRUE(w.chkFault->isChecked());
    EXPECT_TRUE(w.opt14R9[0]->isChecked());
    EXPECT_EQ(w.txtMediaRoot->text(), app::StoreRoot());
    w.close();
}

// The media-name patterns: each once, ".*" when there are none; a text typed and left
// joins them.
TEST_F(OmbrastIssuesTest, PatternHistory) {
    const QString file = app::SideFile(QStringLiteral("mlist"));
    // One blank line and one repeated name, neither of which may reach the list or the file
    // written back.
    ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("晨报\r\n\r\n周刊\r\n晨报\r\n")));
    {
        frmOmbrast w(&main_);
        QStringList items;
        for (int i = 0; i < w.cboMedia->count(); ++i) items << w.cboMedia->itemText(i);
        EXPECT_EQ(items, (QStringList{QStringLiteral("晨报"), QStringLiteral("周刊")}));
        // The text shown does not come from the history: it is ".*" although the file does not
        // list it.
        EXPECT_EQ(w.cboMedia->currentText(), QStringLiteral(".*"));
        w.cboMedia->setEditText(QStringLiteral("体育"));
        // sendEvent delivers the event at once, so the handler for leaving the box runs without
        // the window being shown or holding the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w.cboMedia, &out);
        w.close();
    }
    // The file is rewritten from the cleaned list: the blank line and the second 晨报 are gone, the
    // new pattern is last, and each line ends with CR LF.
    EXPECT_EQ(text::readText(file), QStringLiteral("晨报\r\n周刊\r\n体育\r\n"));
}

// Every close counts as one from the window's close box.
struct CloseBoxOmbrast : frmOmbrast {
    using frmOmbrast::frmOmbrast;
    // A close() called from code sends a non-spontaneous event. The event is ignored here, so the
    // test can drive the close box path with a plain close().
    bool userClose(const QCloseEvent*) const override { return true; }
};

TEST_F(OmbrastIssuesTest, CloseRefusedWhileBusyAndKeyFilters) {
    CloseBoxOmbrast w(&main_);
    // Shown first, because isVisible() would be false anyway for a window that was never shown and
    // the refusal could not be seen.
    w.show();
    w.busyFlag() = true;
    w.close();
    EXPECT_TRUE(w.isVisible());
    // The refused close is dropped, not put off: the window must not close by itself once the work
    // ends.
    EXPECT_FALSE(w.closePending());
    w.busyFlag() = false;
    // Sends one key press per character, so each passes the key filter as in real typing; setText
    // would go past it. The key code is 0 and only the text of the event tells the character.
    auto type = [](QLineEdit* box, const QString& keys) {
        for (QChar ch : keys) {
            QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &k);
        }
    };
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* kept;
    };
    // The filters work on single characters and do not check the text as a whole. In "8-1.1,a" the
    // hits box drops the dot and the letter and keeps "8-11,", while "8,0" in the total box
    // becomes "80". The offset box refuses a typed "+", although its range reader accepts one.
    const Case cases[] = {{w.txtIssueLimit, "1a2-", "12"},     {w.txtFault, "5%-1x0%,.", "5%-10%,."},
                          {w.txtHits, "8-1.1,a", "8-11,"},     {w.txtLevelLimit, "1.5-x", "1.5"},
                          {w.txtOffset, "-2.1,+2%", "-2.1,2"}, {w.txtRecent, "1.0x", "10"},
                          {w.txtSingle, "2.5%", "2.5"},        {w.txtTotal, "8,0", "80"}};
    for (const Case& k : cases) {
        k.box->clear();
        type(k.box, QString::fromUtf8(k.typed));
        EXPECT_EQ(k.box->text(), QString::fromUtf8(k.kept)) << k.box->objectName().toStdString();
    }
    w.chooser()->cboMoney->setEditText(QString());
    // The keys go to the line edit inside the combo box, which is where typed text arrives. Dot
    // and comma pass, "x" and "%" do not.
    type(w.chooser()->cboMoney->lineEdit(), QStringLiteral("1.5,3x%"));
    EXPECT_EQ(w.chooser()->cboMoney->currentText(), QStringLiteral("1.5,3"));
    // The same call that was refused above goes through now that the busy flag is off.
    w.close();
    EXPECT_FALSE(w.isVisible());
}

}  // namespace test_ombrast_issues
