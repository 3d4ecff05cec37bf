// The cold/warm/hot generator window: its stored settings, the task list with its keys,
// totals, the Shift and Ctrl variants of "添加", the side file, import and export, and the
// run's checks, end and stop by Esc.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTreeWidget>

#include "ColdHotFixture.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/coldhot/frmLRW.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/IssueSelectFile.h"

namespace test_frm_lrw {

using coldhot::frmLRW;
using coldhot_fixture::ColdHotDataTest;

// SetUp deletes these keys so that every test starts from the defaults. A setting newly stored by
// the window belongs here too, or its value would carry over from one test to the next.
const char* const kKeys[] = {"LRW_StakeCount", "LRW_Type",     "frmLRW_Position2", "LRW_txtFolder",
                             "LRW_txtIssue",   "LRW_optIssue", "LRW_optSave"};

class FrmLrwTest : public ColdHotDataTest {
protected:
    // The two files are removed before a test as well as after it. A window reads both at its
    // first activation, so one left behind would fill the lists of the next test.
    void SetUp() override {
        ColdHotDataTest::SetUp();
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmLRW::TaskListFile());
        QFile::remove(issueselect::RightFile());
    }
    void TearDown() override {
        QFile::remove(frmLRW::TaskListFile());
        QFile::remove(issueselect::RightFile());
        ColdHotDataTest::TearDown();
    }
    // The seven columns are row number, class, singles, doubles, triples, bets and lines. A
    // missing row gives an empty list, so comparing a whole row fails instead of following a null
    // item.
    static QStringList rowTexts(const frmLRW& f, int row) {
        QStringList t;
        const QTreeWidgetItem* it = f.lvwTask->topLevelItem(row);
        for (int c = 0; it && c < 7; ++c) t << it->text(c);
        return t;
    }
    // Looks a task up by class and bet count, the pair that forms its key; -1 means it is not
    // listed.
    static int rowOf(const frmLRW& f, const QString& cls, const QString& bet) {
        for (int i = 0; i < f.lvwTask->topLevelItemCount(); ++i)
            if (f.lvwTask->topLevelItem(i)->text(1) == cls && f.lvwTask->topLevelItem(i)->text(5) == bet)
                return i;
        return -1;
    }
    // The window keeps a pointer to these services, so they must outlive it. Windows are locals of
    // the test bodies and are gone before the fixture's members.
    RecordingMainServices main_;
    ui::ScriptedDialogService dialogs_;
};

// Takes the settings through a full round: defaults in a first window, changed values stored by
// its close, the same values in a second window, and fallbacks for unusable ones in a third.
TEST_F(FrmLrwTest, ControlsAndStoredSettings) {
    {
        frmLRW f(&main_);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("冷热温赔率超媒生成器"));
        // The classes stand in the order 冷1 to 冷3, 温1 to 温3, 热1 to 热3, so index 3 is 温1 and index
        // 6 is 热1.
        EXPECT_EQ(f.cboType->count(), 9);
        EXPECT_EQ(f.cboType->itemText(3), QStringLiteral("温1"));
        // There are 120 ways to split 14 matches into singles, doubles and triples, C(16,2). An
        // item shows the bets and then the split: 2304[4,8,2] is 2^8 × 3^2 bets.
        ASSERT_EQ(f.cboMedia->count(), 120);
        EXPECT_EQ(f.cboMedia->currentIndex(), 0);
        EXPECT_EQ(f.cboMedia->itemText(0), QStringLiteral("1[14,0,0]"));
        EXPECT_EQ(f.lblCount->text(), QStringLiteral("1"));
        const int i2304 = f.cboMedia->findText(QStringLiteral("2304[4,8,2]"));
        ASSERT_GE(i2304, 0);
        f.cboMedia->setCurrentIndex(i2304);
        // The line count follows the chosen layout without any further action.
        EXPECT_EQ(f.lblCount->text(), QStringLiteral("45045"));
        // No stored folder: the data root.
        EXPECT_EQ(f.txtFolder->text(), app::StoreRoot());
        EXPECT_TRUE(f.optSave[0]->isChecked());
        EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008001-2008086"));
        EXPECT_EQ(f.fraIssue->cmdSelect->text(), QStringLiteral("期次选择"));

        f.cboType->setCurrentIndex(8);
        f.txtFolder->setText(root_);
        f.optSave[1]->setChecked(true);
        f.fraIssue->txtIssue->setText(QStringLiteral("2009001-2009003"));
        f.fraIssue->optIssue[1]->setChecked(true);
        // Closing is what stores the settings, so it has to come before they are read back.
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("LRW_Type")), QStringLiteral("8"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("LRW_txtFolder")), root_);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("LRW_optSave")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("LRW_optIssue")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("LRW_txtIssue")), QStringLiteral("2009001-2009003"));
    // The position depends on the screen, so the test only asks that the stored text can be
    // parsed.
    EXPECT_EQ(settings::ParsePosition(settings::GetSetting(QStringLiteral("frmLRW_Position2"))).has_value(),
              true);
    {
        frmLRW f(&main_);
        EXPECT_EQ(f.cboType->currentIndex(), 8);
        // The layout was never checked in the settings above; its return here shows that it was
        // stored as well.
        EXPECT_EQ(f.cboMedia->itemText(f.cboMedia->currentIndex()), QStringLiteral("2304[4,8,2]"));
        EXPECT_EQ(f.txtFolder->text(), root_);
        EXPECT_TRUE(f.optSave[1]->isChecked());
        EXPECT_TRUE(f.fraIssue->optIssue[1]->isChecked());
    }
    // Values out of form: the first items, the data root, the design options.
    settings::SaveSetting(QStringLiteral("LRW_StakeCount"), QStringLiteral("120"));
    settings::SaveSetting(QStringLiteral("LRW_Type"), QStringLiteral("x"));
    settings::SaveSetting(QStringLiteral("LRW_txtFolder"), QString());
    settings::SaveSetting(QStringLiteral("LRW_optSave"), QStringLiteral("2"));
    // A stored value that is not a number or fits no item must end in item 0, not in a list with
    // nothing selected.
    frmLRW f(&main_);
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_EQ(f.cboType->currentIndex(), 0);
    EXPECT_EQ(f.txtFolder->text(), app::StoreRoot());
    EXPECT_TRUE(f.optSave[0]->isChecked());
}

TEST_F(FrmLrwTest, TasksKeysTotalsAndTheAddVariants) {
    frmLRW f(&main_);
    // The test never shows the window, so it calls the activation itself. The first one reads the
    // stored task list.
    f.Form_Activate();
    ASSERT_TRUE(f.AddTask(QStringLiteral("冷1"), 2304, true));
    EXPECT_EQ(rowTexts(f, 0), (QStringList{"1", "冷1", "4", "8", "2", "2304", "45045"}));
    EXPECT_EQ(f.lvwTask->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(f.lblStakes->text(), QStringLiteral("2304"));
    EXPECT_EQ(f.lblLines->text(), QStringLiteral("45045"));
    // AddTask returns false and leaves the list as it was when the key is already listed, the
    // class is unknown or no layout has that bet count. A layout has 2^doubles × 3^triples bets,
    // so the bet count alone identifies it, and 2305, a multiple of 5, can match none.
    EXPECT_FALSE(f.AddTask(QStringLiteral("冷1"), 2304, true));  // the key is listed
    EXPECT_FALSE(f.AddTask(QStringLiteral("冷4"), 2304, true));
    EXPECT_FALSE(f.AddTask(QStringLiteral("冷1"), 2305, true));
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 1);

    // Shift: every layout of the chosen class; a second time none.
    f.cboType->setCurrentIndex(0);
    // 冷1 with 2304 is already in the list, so this adds the other 119 layouts and the list ends at
    // 120.
    f.cmdAdd_MouseUp(ui::kShiftMask);
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 120);
    // Comparing with the sum over the whole table shows that the task listed earlier was not
    // counted twice.
    EXPECT_EQ(f.Tasks().TotalStakes(), [] {
        int64_t s = 0;
        for (const model::BetCountRecord& r : model::BetCountTable) s += r.BetCount;
        return s;
    }());
    f.cmdAdd_MouseUp(ui::kShiftMask);
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 120);
    EXPECT_EQ(rowTexts(f, 119)[0], QStringLiteral("120"));
    // 4782969 is 3^14, the layout with triples throughout and the largest bet count.
    EXPECT_GE(rowOf(f, QStringLiteral("冷1"), QStringLiteral("4782969")), 0);

    // Ctrl: the nine classes of the chosen layout.
    f.cmdClear_Click();
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 0);
    EXPECT_EQ(f.lblStakes->text(), QStringLiteral("0"));
    EXPECT_EQ(f.lblLines->text(), QStringLiteral("0"));
    f.cboMedia->setCurrentIndex(f.cboMedia->findText(QStringLiteral("2304[4,8,2]")));
    // The class selection is still 冷1, but Ctrl ignores it and goes through all nine.
    f.cmdAdd_MouseUp(ui::kCtrlMask);
    ASSERT_EQ(f.lvwTask->topLevelItemCount(), 9);
    EXPECT_EQ(rowTexts(f, 0)[1], QStringLiteral("冷1"));
    EXPECT_EQ(rowTexts(f, 8)[1], QStringLiteral("热3"));
    // 9 × 2304 = 20736 bets and 9 × 45045 = 405405 lines.
    EXPECT_EQ(f.lblStakes->text(), QStringLiteral("20736"));
    EXPECT_EQ(f.lblLines->text(), QStringLiteral("405405"));
    // A plain click (or Shift with Ctrl) adds the one chosen task: already listed here.
    f.cmdAdd_MouseUp(ui::kShiftMask | ui::kCtrlMask);
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 9);
    f.cboType->setCurrentIndex(6);
    f.cboMedia->setCurrentIndex(f.cboMedia->findText(QStringLiteral("4[12,2,0]")));
    f.cmdAdd_MouseUp(0);
    EXPECT_EQ(rowTexts(f, 9), (QStringList{"10", "热1", "12", "2", "0", "4", "91"}));

    // Unchecking lowers both totals; 删除 removes the unchecked rows and renumbers.
    f.clickCheck(0, false);
    // The total drops by row 0 and includes the 热1 task just added: 20736 - 2304 + 4 = 18436.
    EXPECT_EQ(f.lblStakes->text(), QString::number(20736 - 2304 + 4));
    EXPECT_EQ(f.lblLines->text(), QString::number(405405 - 45045 + 91));
    // Row 4 is 温2. With row 0 also unchecked, eight of the ten rows survive the deletion, and 冷2
    // and 温3 move up to rows 0 and 3.
    f.clickCheck(4, false);
    f.cmdDelete_MouseUp();
    ASSERT_EQ(f.lvwTask->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rowTexts(f, i)[0], QString::number(i + 1));
    EXPECT_EQ(rowTexts(f, 0)[1], QStringLiteral("冷2"));
    EXPECT_EQ(rowTexts(f, 3)[1], QStringLiteral("温3"));
    // Deleting takes nothing more off the totals, since unchecked rows had already left them:
    // 20736 - 4608 + 4 = 16132.
    EXPECT_EQ(f.lblStakes->text(), QString::number(20736 - 2 * 2304 + 4));
    // The removed key may be added again.
    EXPECT_TRUE(f.AddTask(QStringLiteral("冷1"), 2304, false));
    // A task added unchecked is listed but leaves the totals alone.
    EXPECT_EQ(f.lblStakes->text(), QString::number(20736 - 2 * 2304 + 4));
}

// Follows one task list through its whole life: written on close, read at activation, exported,
// imported together with other files, and deleted once it is empty.
TEST_F(FrmLrwTest, SideFileExportAndImport) {
    {
        frmLRW f(&main_);
        f.Form_Activate();
        f.AddTask(QStringLiteral("冷1"), 2304, true);
        f.AddTask(QStringLiteral("热1"), 4, true);
        f.clickCheck(0, false);
        f.close();
    }
    // Each line holds the class and the bet count with a tab between them, and ends in CR LF. A
    // third field of 0 is written for an unchecked task only; a checked one has no third field.
    EXPECT_EQ(text::readText(frmLRW::TaskListFile()), QStringLiteral("冷1\t2304\t0\r\n热1\t4\r\n"));
    const QString exported = root_ + QStringLiteral("tasks.lst");
    {
        frmLRW f(&main_);
        EXPECT_EQ(f.lvwTask->topLevelItemCount(), 0);  // read at the first activation
        f.Form_Activate();
        ASSERT_EQ(f.lvwTask->topLevelItemCount(), 2);
        EXPECT_EQ(f.lvwTask->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(f.lvwTask->topLevelItem(1)->checkState(0), Qt::Checked);
        // Only the checked 热1 task counts, although both are listed.
        EXPECT_EQ(f.lblStakes->text(), QStringLiteral("4"));
        EXPECT_EQ(f.lblLines->text(), QStringLiteral("91"));

        // The answer is queued before the click, because the scripted dialog has to have it ready
        // when the window asks.
        dialogs_.queueSave(exported);
        f.cmdExportTask_MouseUp();
        ASSERT_EQ(dialogs_.saveRequests.size(), 1);
        EXPECT_EQ(dialogs_.saveRequests[0].title, QStringLiteral("导出任务清单"));
        EXPECT_EQ(dialogs_.saveRequests[0].defaultExt, QStringLiteral("txt"));
        EXPECT_TRUE(dialogs_.saveRequests[0].overwritePrompt);
        // The export has the same form as the side file, so an unchecked task keeps its state when
        // imported again.
        EXPECT_EQ(text::readText(exported), QStringLiteral("冷1\t2304\t0\r\n热1\t4\r\n"));
        // A list that cannot be written names the file and the reason; the old file stays.
        {
            // Breaks off the write of tasks.lst halfway through the data. The fault lasts only for
            // this block, so the files written further down are not affected.
            testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("tasks.lst"));
            dialogs_.queueSave(exported);
            f.cmdExportTask_MouseUp();
            EXPECT_EQ(fault.hits(), 1);
        }
        EXPECT_EQ(main_.panelText,
                  QStringLiteral("任务清单导出失败：") + exported + QStringLiteral("（写入中断）"));
        // The old content is still whole after the broken write, so an export never leaves half a
        // list in its place.
        EXPECT_EQ(text::readText(exported), QStringLiteral("冷1\t2304\t0\r\n热1\t4\r\n"));

        // The window's own export adds nothing.
        dialogs_.queueOpen(QStringList{exported});
        // Both keys in the file are already listed, and an import skips duplicates just as AddTask
        // does.
        f.cmdImportTask_MouseUp();
        EXPECT_EQ(f.lvwTask->topLevelItemCount(), 2);
        ASSERT_EQ(dialogs_.openRequests.size(), 1);
        EXPECT_TRUE(dialogs_.openRequests[0].multiSelect);
        EXPECT_EQ(dialogs_.openRequests[0].defaultExt, QStringLiteral("lst"));

        // Several chosen files: each is read. The last line without a line end is not.
        const QString a = root_ + QStringLiteral("a.lst"), b = root_ + QStringLiteral("b.txt");
        // Only the first line is usable. The others have an unknown class, a bet count that is no
        // number, no bet count at all, and 7, which no layout has.
        ASSERT_TRUE(
            text::writeTextAtomic(a, QStringLiteral("温1\t2304\r\n坏\t8\r\n温2\tx\r\n温3\r\n温1\t7\r\n")));
        // The stray line feed and the empty line after 热3 must not stop the reading, and a third
        // field of 1 means checked. 热1 at the end has no line end and is left out.
        ASSERT_TRUE(text::writeTextAtomic(b, QStringLiteral("热3\t8\t1\n\r\n热2\t8\t0\r\n热1\t8")));
        dialogs_.queueOpen(QStringList{a, b});
        f.cmdImportTask_MouseUp();
        // Two rows from before, one from a.lst and two from b.txt.
        ASSERT_EQ(f.lvwTask->topLevelItemCount(), 5);
        EXPECT_EQ(rowTexts(f, 2)[1], QStringLiteral("温1"));
        EXPECT_EQ(rowTexts(f, 3)[1], QStringLiteral("热3"));
        EXPECT_EQ(f.lvwTask->topLevelItem(3)->checkState(0), Qt::Checked);
        EXPECT_EQ(rowTexts(f, 4)[1], QStringLiteral("热2"));
        EXPECT_EQ(f.lvwTask->topLevelItem(4)->checkState(0), Qt::Unchecked);
        // The next import offers the first file of the last one.
        dialogs_.queueOpen(ui::FileDialogResult{});
        f.cmdImportTask_MouseUp();
        EXPECT_EQ(dialogs_.openRequests.last().fileName, a);

        // The list has to be empty at the close for the deletion checked below.
        f.cmdClear_Click();
        f.close();
    }
    // An empty list deletes the side file.
    EXPECT_FALSE(QFile::exists(frmLRW::TaskListFile()));

    // A window closed before its first activation leaves the side file alone.
    ASSERT_TRUE(text::writeTextAtomic(frmLRW::TaskListFile(), QStringLiteral("冷1\t2304\r\n")));
    {
        // This window's list is empty only because it was never filled. Its close must not take
        // that for a cleared list and delete the file.
        frmLRW f(&main_);
        f.close();
    }
    EXPECT_EQ(text::readText(frmLRW::TaskListFile()), QStringLiteral("冷1\t2304\r\n"));
}

TEST_F(FrmLrwTest, ChosenIssuesAtFirstActivation) {
    ASSERT_TRUE(
        text::writeTextAtomic(issueselect::RightFile(), QStringLiteral("2009001\ta\r\n2009003\tb\r\n")));
    frmLRW f(&main_);
    // The constructor does not read the chosen issues; the count stays at 0 until the first
    // activation.
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("0期"));
    f.Form_Activate();
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("2期"));
    EXPECT_EQ(f.fraIssue->chosenIssues(), (std::vector<int32_t>{2009001, 2009003}));
    // Loading a choice does not switch the issue option over to it; that is left to the user.
    EXPECT_FALSE(f.fraIssue->optIssue[1]->isChecked());
}

TEST_F(FrmLrwTest, IssueChoiceOpensOnTheReleaseOfAnyMouseButton) {
    // "期次选择" acts on the release of the mouse button that was pressed on it, whichever
    // button it is; the dialog's choice is read after each showing.
    frmLRW f(&main_);
    int shown = 0;
    // Stands in for the selection dialog. The choice comes back through the file and not as a
    // return value, so writing the file is all it has to do.
    f.fraIssue->setSelectDialog([&shown] {
        ++shown;
        text::writeTextAtomic(issueselect::RightFile(), QStringLiteral("2009002\tx\r\n"));
    });
    // Sends a press and then a release at a point inside the button, for the release acts only
    // after a press on the same widget. On the release no button is held any more, hence NoButton.
    const auto click = [&f](Qt::MouseButton b) {
        const QPointF p(3, 3);
        QWidget* w = f.fraIssue->cmdSelect;
        QMouseEvent down(QEvent::MouseButtonPress, p, w->mapToGlobal(p), b, b, {});
        QApplication::sendEvent(w, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), b, Qt::NoButton, {});
        QApplication::sendEvent(w, &up);
    };
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) click(b);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("1期"));
    // All three showings wrote the same file. The single issue shows that each reading replaces
    // the choice and does not add to it.
    EXPECT_EQ(f.fraIssue->chosenIssues(), (std::vector<int32_t>{2009002}));
    EXPECT_FALSE(f.fraIssue->optIssue[1]->isChecked());
}

// Clears the obstacles one at a time, which shows the order of the checks: output folder, then
// issues, then tasks. Each refusal leaves its reason in the panel text.
TEST_F(FrmLrwTest, RunChecksAndAWholeRun) {
    frmLRW f(&main_);
    f.Form_Activate();
    f.txtFolder->setText(QStringLiteral("  "));
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未指定媒体输出文件夹。"));
    f.txtFolder->setText(root_ + QStringLiteral("x/y"));
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("指定的媒体输出文件夹不存在。无法建立文件夹：") + root_ +
                                   QStringLiteral("x/y（文件夹不存在：") + root_ + QStringLiteral("x）"));
    // Only the last level is missing now, so the folder can be made and the check moves on to the
    // issues.
    f.txtFolder->setText(root_ + QStringLiteral("out"));
    // The range is well formed, but none of its issues is listed, which counts as no issues at
    // all.
    f.fraIssue->txtIssue->setText(QStringLiteral("2010001-2010003"));
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));
    // The number does not fit 32 bits. It must end in the ordinary message and not in an overflow
    // error.
    f.fraIssue->txtIssue->setText(QStringLiteral("99999999999-2009003"));  // beyond a Long
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));
    f.fraIssue->txtIssue->setText(QStringLiteral("2009001-2009003"));
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("任务表为空，或未选定任务。"));
    // The list is no longer empty, but its one task is unchecked, so there is still nothing to do.
    f.AddTask(QStringLiteral("冷1"), 2304, false);
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("任务表为空，或未选定任务。"));
    // None of the refused attempts may have opened the progress display.
    EXPECT_FALSE(main_.calls.join(u'\n').contains(QStringLiteral("StartProgress")));

    f.clickCheck(0, true);
    f.AddTask(QStringLiteral("热1"), 4, true);
    f.optSave[1]->setChecked(true);
    // Drops the calls recorded so far, so that first() below is the first call of this run.
    main_.calls.clear();
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("冷热温媒体生成完毕。"));
    EXPECT_EQ(main_.calls.first(), QStringLiteral("StartProgress:3:1:冷热温媒体生成"));
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StopProgress")));
    // busy() has to be false again after the run, or the window would still look occupied.
    EXPECT_FALSE(f.busy());
    // One file for each of the three issues in each class folder.
    EXPECT_EQ(QDir(root_ + QStringLiteral("out/冷1-2304")).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(QDir(root_ + QStringLiteral("out/热1-4")).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
}

// Presses Esc in the window when the run reaches the second issue.
class EscAtSecondIssue : public RecordingMainServices {
public:
    // While this is null no key is sent, so the test can set it once the window exists.
    QWidget* target = nullptr;
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        // The key is posted, not sent: it waits in the queue until the run yields and lets events
        // through, as a real key press would. Qt takes ownership of the posted event.
        if (v == 2 && target)
            QCoreApplication::postEvent(target,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

TEST_F(FrmLrwTest, EscStopsAfterTheIssueInHand) {
    // Declared before the window, so it is destroyed after it.
    EscAtSecondIssue main;
    frmLRW f(&main);
    f.Form_Activate();
    // The key goes to the task list and not to the window itself, so the window has to notice Esc
    // while a child control has the focus.
    main.target = f.lvwTask;
    f.AddTask(QStringLiteral("冷1"), 2304, true);
    f.AddTask(QStringLiteral("热1"), 4, true);
    f.txtFolder->setText(root_);
    f.fraIssue->txtIssue->setText(QStringLiteral("2009001-2009003"));
    f.cmdLRW_MouseUp();
    // Two issues with two tasks each make the 4 files. The window puts this note about the stop
    // after the normal finish text.
    EXPECT_EQ(main.panelText, QStringLiteral("冷热温媒体生成完毕。（已停止：已写出4个文件）"));
    EXPECT_EQ(QDir(root_ + QStringLiteral("toto-2009002")).entryList(QDir::Files).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("toto-2009003")));
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_FALSE(f.busy());
}

// A failure during the run: it ends with a message saying so and the current issue back.
class FailAtSecondIssue : public RecordingMainServices {
public:
    // Records the value first and then throws from inside the run, before the second issue has
    // written anything.
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (v == 2) throw vb::Error(7, QStringLiteral("test"), QStringLiteral("内存不足"));
    }
};

TEST_F(FrmLrwTest, AFailureEndsTheRunWithAMessage) {
    FailAtSecondIssue main;
    frmLRW f(&main);
    f.Form_Activate();
    f.AddTask(QStringLiteral("热1"), 4, true);
    f.txtFolder->setText(root_);
    f.fraIssue->txtIssue->setText(QStringLiteral("2009001-2009003"));
    // The error must not leave this call: the window catches it and turns it into the message
    // checked next.
    f.cmdLRW_MouseUp();
    EXPECT_EQ(main.panelText, QStringLiteral("冷热温媒体生成失败：内存不足"));
    // The progress display is closed and busy() reset on this path just as after a normal end.
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StopProgress")));
    EXPECT_FALSE(f.busy());
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    // The first issue's single file stays on disk, and the second issue did not get as far as
    // making its folder.
    EXPECT_EQ(QDir(root_ + QStringLiteral("toto-2009001")).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("toto-2009002")));
}

}  // namespace test_frm_lrw
