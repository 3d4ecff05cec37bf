// The group statistics window: first start and stored settings, key filters, the grouping
// clicks with their messages, the list with and without a result, sort, export, the Shift
// aid of 取  消 and what a run refuses while it yields.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include "StatToolsFixture.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/stattools/GroupAveMemory.h"
#include "tools/stattools/frmGroupAve.h"
#include "workset/MediaWorkingSet.h"

namespace test_frm_group_ave {

using stattools::frmGroupAve;

// Settings that SetUp deletes, so that a test starts from the design state whatever an earlier
// window stored when it closed.
const char* const kGroupAveKeys[] = {
    "GroupAveClassCheck",     "GroupAveClassName",     "GroupAveSize",
    "GroupAveDigits",         "GroupAveCount",         "GroupAveDb",
    "GroupAvePosition5",      "GroupAveExcludeCheck",  "GroupAveMedia2DbCheck",
    "GroupAveStat2DbCheck",   "GroupAveCheckFilter",   "GroupAveTextFilter",
    "GroupAveCheckFilter310", "GroupAveTextFilter310", "GroupAveCheckFilterUse"};

const QString kResult = QStringLiteral("31031031031031");

// Admits the result in the first `hits` matches; `doubles` matches admit a second result.
model::cQuarnelby groupMedia(int hits, int doubles = 0) {
    // Builds one mask for each of the 14 matches, with one bit per outcome: '3' is bit 0, '1' is
    // bit 1 and '0' is bit 2.
    model::MaskItems items{};
    for (int m = 0; m < 14; ++m) {
        const int r = kResult[m] == u'3' ? 0 : kResult[m] == u'1' ? 1 : 2;
        // From match `hits` on, the next outcome in the circle is taken, which is a sure miss. For
        // a '3', r is 0, so a hit gives mask 1 and a miss gives own = 1 and mask 2.
        const int own = m < hits ? r : (r + 1) % 3;
        uint8_t mask = uint8_t(1 << own);
        // Adds a second outcome to the last `doubles` matches. For a missed match own is r + 1, so
        // (own + 2) % 3 is r again and the result is admitted after all: groupMedia(3, 5) admits
        // it in matches 0 to 2 and 9 to 13, eight in total.
        if (m >= 14 - doubles) mask |= uint8_t(1 << ((own + 2) % 3));
        items[size_t(m)] = mask;
    }
    model::cQuarnelby q;
    q.setMasks(items);
    q.setName(QStringLiteral("M"));
    return q;
}

// Types through key press events so that the key filter of the box runs; sendEvent delivers at
// once, so the text can be checked right after the call.
void typeInto(QLineEdit* box, const QString& chars) {
    for (const QChar c : chars) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Fixture with a working set of its own, which the window reaches through the recording services.
// Tests fill it with made-up media and read the outcome from the list model, the status text and
// the recorded calls.
class FrmGroupAveTest : public stattools_fixture::StatDataTest {
protected:
    // The group memory keeps the sort state and the last export name beyond the life of a window,
    // so it is reset here together with the settings. Without that, a sort test could start with
    // the direction another test left behind.
    void SetUp() override {
        StatDataTest::SetUp();
        for (const char* k : kGroupAveKeys) settings::DeleteSetting(QString::fromLatin1(k));
        stattools::groupAveMemory() = {};
        ws_.setServices(&main_);
        ws_.Yield = nullptr;
        main_.workingSet = &ws_;
    }
    // Adds media that admit the result in 9 and 10 matches by turns, starting with 9; `doublesOf0`
    // changes the first one alone. The averages expected in the tests rest on this order.
    void fill(int count, int doublesOf0 = 0) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(ws_.AddMedia(groupMedia(9 + i % 2, i == 0 ? doublesOf0 : 0)));
    }
    static QStringList column(const frmGroupAve& f, int c) {
        QStringList out;
        for (int i = 0; i < f.model()->count(); ++i) out << f.model()->text(i, c);
        return out;
    }

    ui::ScriptedDialogService dlg_;
    RecordingMainServices main_;
    MediaWorkingSet ws_;
};

// Three windows in a row: the first shows the defaults and stores changes, the second must show
// them again, and the third meets hand-made values, some of them malformed.
TEST_F(FrmGroupAveTest, FirstStartDefaultsAndSettings) {
    {
        frmGroupAve f(&main_);
        EXPECT_EQ(f.windowTitle(), "媒体分组统计");
        EXPECT_EQ(f.txtSize->text(), "100");
        EXPECT_EQ(f.txtDigits->text(), "2");
        EXPECT_EQ(f.txtGroupCount->text(), "自动");
        EXPECT_TRUE(f.chkFilter->isChecked());
        EXPECT_TRUE(f.chkMedia2Db->isChecked());
        EXPECT_TRUE(f.chkStat2Db->isChecked());
        EXPECT_TRUE(f.chkExclude->isChecked());
        EXPECT_FALSE(f.chkClass->isChecked());
        EXPECT_FALSE(f.chkStakes->isChecked());
        EXPECT_FALSE(f.chkDegree->isChecked());
        EXPECT_FALSE(f.chkExpect->isChecked());
        for (QCheckBox* c : f.chk310) EXPECT_FALSE(c->isChecked());
        EXPECT_EQ(f.txtStakes->text(), "128,2048");
        EXPECT_EQ(f.txtDegree->text(), "98.2,128.8");
        EXPECT_EQ(f.txtExpect->text(), "8.2,13.6");
        EXPECT_EQ(f.txt310[0]->text(), "5,13");
        EXPECT_EQ(f.txt310[5]->text(), "4,12");
        EXPECT_EQ(f.cmdDb->text(), "统计数据入库");
        EXPECT_FALSE(f.cmdExport->isEnabled());
        // Only digits in the size and precision boxes; Backspace works.
        f.txtSize->clear();
        typeInto(f.txtSize, "1a-2");
        EXPECT_EQ(f.txtSize->text(), "12");
        // Backspace arrives as a key press with character 8, which is no digit, so the filter has
        // to let it through separately or the box could not be corrected.
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        QApplication::sendEvent(f.txtSize, &backspace);
        EXPECT_EQ(f.txtSize->text(), "1");
        f.txtDigits->clear();
        typeInto(f.txtDigits, "x3.");
        EXPECT_EQ(f.txtDigits->text(), "3");
        f.chk310[1]->setChecked(true);
        f.txt310[2]->setText("1,9");
        f.chkDegree->setChecked(true);
        f.chkFilter->setChecked(false);
        f.txtGroupCount->setText("自动");
        f.close();
    }
    // One part per box, in the order stakes, degree, expect; the degree box was the one ticked,
    // hence "0~1~0". The six-part values below follow the index of chk310 and txt310 in the same
    // way.
    EXPECT_EQ(settings::GetSetting("GroupAveCheckFilter"), "0~1~0");
    EXPECT_EQ(settings::GetSetting("GroupAveCheckFilter310"), "0~1~0~0~0~0");
    EXPECT_EQ(settings::GetSetting("GroupAveTextFilter310"), "5,13~4,12~1,9~6,14~5,13~4,12");
    EXPECT_EQ(settings::GetSetting("GroupAveCheckFilterUse"), "0");
    EXPECT_EQ(settings::GetSetting("GroupAveSize"), "1");
    {
        frmGroupAve g(&main_);
        EXPECT_TRUE(g.chk310[1]->isChecked());
        EXPECT_EQ(g.txt310[2]->text(), "1,9");
        EXPECT_TRUE(g.chkDegree->isChecked());
        EXPECT_FALSE(g.chkFilter->isChecked());
        EXPECT_EQ(g.txtSize->text(), "1");
        g.close();
    }
    // Arrays: part by part for the checks, whole or nothing for the texts.
    settings::SaveSetting("GroupAveCheckFilter", "1~x~0");
    // Stored after the second window has closed, because a close would write the window's own
    // state over these values. This one has five parts where six boxes want a text, so even its
    // valid parts are left unused.
    settings::SaveSetting("GroupAveTextFilter310", "1,2~1,2~1,2~1,2~1,2");
    settings::SaveSetting("GroupAveTextFilter", "1,5~2,6~3,7");
    settings::SaveSetting("GroupAveSize", "abc");
    settings::SaveSetting("GroupAveExcludeCheck", "2");
    frmGroupAve h(&main_);
    EXPECT_TRUE(h.chkStakes->isChecked());
    EXPECT_FALSE(h.chkDegree->isChecked());  // "x" keeps the design state
    EXPECT_FALSE(h.chkExpect->isChecked());
    EXPECT_EQ(h.txt310[2]->text(), "3,11");  // five parts: none of the six applied
    EXPECT_EQ(h.txt310[0]->text(), "5,13");
    EXPECT_EQ(h.txtExpect->text(), "3,7");
    EXPECT_EQ(h.txtSize->text(), "100");
    EXPECT_TRUE(h.chkExclude->isChecked());
}

// Goes through the refusals in the order in which the window meets them: no media, a bad group
// size, then a filter that nothing passes. The database caption changes with a completed grouping
// and not with a refused one.
TEST_F(FrmGroupAveTest, GroupingMessagesAndTheDatabaseCaption) {
    frmGroupAve f(&main_);
    f.cmdForward_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未导入媒体，或没有符合条件的媒体，无法统计。");
    f.cmdBack_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未导入媒体数据，无法统计。");
    fill(10);
    // Eleven is one more than the ten media present, so not even one group can be filled and the
    // size counts as wrong.
    f.txtSize->setText("11");
    f.cmdForward_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未设置每组媒体条数，或媒体条数设置错误。");
    EXPECT_EQ(f.selectedMedia().size(), 10u);  // replaced before the check
    EXPECT_TRUE(f.groupStat().empty());
    for (const char* bad : {"0", "", "abc"}) {
        f.txtSize->setText(bad);
        f.cmdForward_MouseUp();
        EXPECT_EQ(main_.panelText, "尚未设置每组媒体条数，或媒体条数设置错误。") << bad;
    }
    f.txtSize->setText("10");
    f.cmdBack_MouseUp();
    EXPECT_EQ(f.model()->count(), 1);
    EXPECT_EQ(f.cmdDb->text(), "反向分组入库");
    EXPECT_TRUE(main_.calls.contains("StartProgress:10:1:媒体分组统计"));
    // A filter that no media meets: the empty-selection message, the table stays.
    f.chkStakes->setChecked(true);
    f.txtStakes->setText("5000,6000");
    // Filtering has its own progress over the ten media and comes before the grouping. As nothing
    // passes, the grouping does not start, and the one-row table and its caption from the backward
    // run remain.
    f.cmdForward_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未导入媒体，或没有符合条件的媒体，无法统计。");
    EXPECT_EQ(f.model()->count(), 1);
    EXPECT_EQ(f.cmdDb->text(), "反向分组入库");
    EXPECT_TRUE(main_.calls.contains("StartProgress:10:1:媒体过滤"));
    // Killed media are grouped like the others.
    ASSERT_TRUE(ws_.KillMedia(3));
    f.chkStakes->setChecked(false);
    f.txtSize->setText("5");
    f.cmdForward_MouseUp();
    // Ten media, the killed one included, make two groups of five.
    EXPECT_EQ(f.model()->count(), 2);
    EXPECT_EQ(f.cmdDb->text(), "正向分组入库");
}

// Runs the same six media without a result, with one, and with the same result written with
// dashes. The columns that need a result stay empty in the first run.
TEST_F(FrmGroupAveTest, ListWithAndWithoutResultAndPrecision) {
    fill(6);
    frmGroupAve f(&main_);
    f.txtSize->setText("3");
    f.txtDigits->setText("0");
    f.cmdForward_MouseUp();
    ASSERT_EQ(f.model()->count(), 2);
    EXPECT_EQ(column(f, 0), QStringList({"1", "2"}));
    EXPECT_EQ(column(f, 3), QStringList({"", ""}));  // no result
    EXPECT_EQ(column(f, 41), QStringList({"", ""}));
    EXPECT_FALSE(f.model()->text(0, 4).contains('.'));
    main_.resultText = kResult;
    // "x" is no number, so the precision goes back to two decimals. The first group has hits 9, 10
    // and 9, 28 / 3 = 9.33; the second has 10, 9 and 10, 29 / 3 = 9.67.
    f.txtDigits->setText("x");
    f.cmdForward_MouseUp();
    // hits 9, 10, 9 and 10, 9, 10
    EXPECT_EQ(column(f, 3), QStringList({"9.33", "9.67"}));
    // Two of the three media in the first group have nine hits.
    EXPECT_EQ(f.model()->text(0, 16), "2");  // 中9
    EXPECT_EQ(f.model()->text(0, 26), "2");  // 断点
    EXPECT_EQ(f.model()->text(0, 41), "0");  // C0
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR")) {
        f.show();
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmGroupAve.png"));
    }
    // The separators are ignored: the same 14 results give the same averages.
    main_.resultText = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
    f.cmdForward_MouseUp();
    EXPECT_EQ(column(f, 3), QStringList({"9.33", "9.67"}));
}

// The sort keeps a key and a direction. Clicking the same column again turns the direction round,
// while clicking another column changes the key alone.
TEST_F(FrmGroupAveTest, SortByColumnAndRefusedHitColumns) {
    fill(9);
    frmGroupAve f(&main_);
    f.txtSize->setText("3");
    f.cmdForward_MouseUp();
    ASSERT_EQ(f.model()->count(), 3);
    f.lvwStat_ColumnClick(0);
    EXPECT_EQ(column(f, 0), QStringList({"3", "2", "1"}));  // first click on 组序号: descending
    f.lvwStat_ColumnClick(1);
    EXPECT_EQ(column(f, 0), QStringList({"3", "2", "1"}));  // another column keeps the direction
    f.lvwStat_ColumnClick(1);
    EXPECT_EQ(column(f, 0), QStringList({"1", "2", "3"}));
    // 均命中 without a result: nothing.
    f.lvwStat_ColumnClick(3);
    EXPECT_EQ(f.model()->count(), 3);
    // With a result entered since, its empty cells are no numbers: the list empties.
    main_.resultText = kResult;
    // The rows were filled before the result was known and are not filled again by the click, so
    // the hit cells are still empty when the sort reads them. With no rows left, the export is
    // switched off as well.
    f.lvwStat_ColumnClick(3);
    EXPECT_EQ(f.model()->count(), 0);
    EXPECT_FALSE(f.cmdExport->isEnabled());
    // The sort state outlives the window.
    EXPECT_EQ(stattools::groupAveMemory().sort.key, 3);
}

// Every row of the list, as a run fills it and as a sort puts it back, shows the list's small
// icon beside its group number.
TEST_F(FrmGroupAveTest, EveryRowShowsTheSmallIcon) {
    fill(9);
    frmGroupAve f(&main_);
    f.txtSize->setText("3");
    // Asks the model for the decoration as a view would. An index without an icon gives a null
    // icon, which counts as false here.
    const auto icons = [&f] {
        std::vector<bool> out;
        for (int i = 0; i < f.model()->count(); ++i)
            out.push_back(
                !f.model()->data(f.model()->index(i, 0), Qt::DecorationRole).value<QIcon>().isNull());
        return out;
    };
    f.cmdForward_MouseUp();
    ASSERT_EQ(f.model()->count(), 3);
    EXPECT_EQ(icons(), std::vector<bool>(3, true));
    EXPECT_FALSE(f.model()->data(f.model()->index(0, 1), Qt::DecorationRole).isValid());
    // The sort puts the rows into the list anew, so the icons are checked again once the order has
    // turned to 3, 2, 1.
    f.lvwStat_ColumnClick(0);
    ASSERT_EQ(column(f, 0), QStringList({"3", "2", "1"}));
    EXPECT_EQ(icons(), std::vector<bool>(3, true));
}

// Covers three exports: one that succeeds, one whose write breaks halfway and one whose dialog is
// cancelled. The last name used is kept in the group memory and offered by the next dialog.
TEST_F(FrmGroupAveTest, ExportWritesFortyTwoFieldsAndReportsFailures) {
    fill(9);
    frmGroupAve f(&main_);
    f.txtSize->setText("3");
    f.cmdForward_MouseUp();
    const QString path = outDir_ + "groups.txt";
    dlg_.queueSave(path);
    f.cmdExport_MouseUp();
    EXPECT_EQ(main_.panelText, "导出媒体分组统计数据：3条。");
    ASSERT_EQ(dlg_.saveRequests.size(), 1);
    EXPECT_EQ(dlg_.saveRequests[0].title, "导出媒体分组统计数据");
    EXPECT_EQ(dlg_.saveRequests[0].defaultExt, "txt");
    bool ok = false;
    const QString text = text::readText(path, &ok);
    ASSERT_TRUE(ok);
    const QStringList lines = text.split("\r\n");
    // Three groups give four parts, since the last line also ends with a line break and leaves an
    // empty part behind it.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], "");
    for (int i = 0; i < 3; ++i) {
        const QStringList fields = lines[i].split('\t');
        ASSERT_EQ(fields.size(), 42);
        EXPECT_EQ(fields[0], QString::number(i + 1));
        EXPECT_EQ(fields[3], "");
        // Without a result, field 3 and fields 10 to 41 are empty but still written, so a line has
        // 42 fields in either case.
        for (int k = 10; k < 42; ++k) EXPECT_EQ(fields[k], "") << k;
        EXPECT_FALSE(fields[4].isEmpty());
    }
    // The next dialog offers the last name; a failed write is reported as a failure.
    const QByteArray before = testing_support::fileBytes(path);
    {
        // Breaks the write after half the data. The hit count shows that the export really reached
        // the fault, and the comparison with `before` shows that the earlier file is still whole.
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData);
        dlg_.queueSave(path);
        f.cmdExport_MouseUp();
        EXPECT_EQ(fault.hits(), 1);
    }
    EXPECT_EQ(dlg_.saveRequests.last().fileName, path);
    EXPECT_EQ(main_.panelText,
              QStringLiteral("导出媒体分组统计数据失败：") + path + QStringLiteral("（写入中断）"));
    EXPECT_EQ(testing_support::fileBytes(path), before);
    // A cancelled dialog writes nothing and forgets the name.
    f.cmdExport_MouseUp();
    EXPECT_EQ(stattools::groupAveMemory().exportFile, "");
}

// The first media admits two outcomes in three matches, 2 * 2 * 2 = 8 combinations, and the other
// three media have one each. The range 2 to 100 therefore passes the first alone, and the message
// gives its position, counted from 1.
TEST_F(FrmGroupAveTest, ShiftOnCancelListsThePositions) {
    fill(4, 3);
    frmGroupAve f(&main_);
    f.chkStakes->setChecked(true);
    f.txtStakes->setText("2,100");
    f.cmdCancel_MouseUp(1);
    ASSERT_EQ(dlg_.messages.size(), 1);
    EXPECT_EQ(dlg_.messages[0].text, "1");
    EXPECT_TRUE(f.selectedMedia().empty());  // the selection is not touched
}

TEST_F(FrmGroupAveTest, ARunRefusesOtherCommandsAndSurvivesAChangedWorkingSet) {
    fill(70);
    frmGroupAve f(&main_);
    f.show();
    f.txtSize->setText("10");
    main_.resultText = kResult;
    f.cmdForward_MouseUp();
    // A copy, not a reference, as the second run fills the window's statistics anew. It is the
    // yardstick for what the disturbed run must produce.
    const std::vector<stattools::GroupStatValues> undisturbed = f.groupStat().groups;
    ASSERT_EQ(undisturbed.size(), 7u);
    int turns = 0;
    // The interference happens on the first turn; without the early return the later turns would
    // repeat it.
    f.onRunYield = [&] {
        if (++turns != 1) return;
        // As the handlers of events that arrived in the turn would.
        const turns::Turn turn;
        EXPECT_TRUE(f.busy());
        EXPECT_FALSE(f.cmdForward->isEnabled());
        // Taken before the refused commands and compared after them, so a command that started
        // progress or wrote to the status bar would show up as an added call.
        const QStringList before = main_.calls;
        f.cmdBack_MouseUp();  // refused
        f.lvwStat_ColumnClick(2);
        dlg_.queueSave(outDir_ + "x.txt");
        f.cmdExport_MouseUp();
        EXPECT_EQ(main_.calls, before);
        f.cmdCancel_MouseUp(0);  // refused, and it says why
        EXPECT_EQ(main_.notices, QStringList{f.busyCloseText()});
        EXPECT_FALSE(QFile::exists(outDir_ + "x.txt"));
        // The working set is replaced under the run by other media.
        ws_.MediaClearAll();
        // The replacements admit the result in eight matches instead of nine or ten, so a run that
        // read the live working set after this point would end with other group values.
        for (int i = 0; i < 70; ++i) ASSERT_TRUE(ws_.AddMedia(groupMedia(3, 5)));
    };
    f.cmdForward_MouseUp();
    EXPECT_GE(turns, 2);
    EXPECT_TRUE(f.isVisible());
    // The run grouped the media as they were when it started.
    EXPECT_EQ(f.groupStat().groups, undisturbed);
    EXPECT_EQ(f.model()->count(), 7);
    EXPECT_EQ(f.groupStat().media.size(), 70u);
    EXPECT_EQ(f.cmdDb->text(), "正向分组入库");
    EXPECT_TRUE(f.cmdForward->isEnabled());
    EXPECT_TRUE(f.cmdExport->isEnabled());
}

}  // namespace test_frm_group_ave
