/*
 * Tests the batch window that generates media for n chosen matches, where the matches come from
 * fourteen tick boxes and a run can be repeated. It follows the ticked boxes and options into
 * RunInput, through the settings into the next window, and the conditions and stake sequence
 * through export and import. The condition file is the one belonging to frmIntBatX, so it is
 * removed around each test along with this window's keys. Dialog answers are queued before the
 * button that consumes them, and an unanswered dialog counts as cancelled. The last tests run the
 * generator on a prepared issue and compare the panel text with the files found.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "generate/OneIssueRunFixture.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/frmIntBatX.h"
#include "tools/batchgen/frmIntBatZ.h"

namespace test_frm_int_batz {

using batchgen::frmIntBatZ;

// Cleared before and after each test, because a closing window stores its state under these keys
// and the next one would open with it.
const char* const kKeys[] = {
    "IntBatZZ_txtOutput",   "IntBatZZ_ComboIndexMedia", "IntBatZZ_ComboIndexAuthor", "IntBatZZ_cboGames",
    "IntBatZZ_Games",       "IntBatZZ_optFormat",       "IntBatZZ_optGames",         "IntBatZZ_optBase",
    "IntBatZZ_chkEnhanced", "IntBatZZ_txtTask",         "IntBatZZ_txtGroup",         "IntBatZZ_txtSize",
    "IntBatZZ_txtLoop",     "IntBatZZ_chkSame",         "IntBatZZ_txtRepeat",        "IntBatZZ_frmPosition2"};

class FrmIntBatZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        // This window keeps its conditions in the same file as frmIntBatX, so a leftover from
        // either window would show up on the panel.
        QFile::remove(batchgen::frmIntBatX::ConditionFile());
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        QFile::remove(batchgen::frmIntBatX::ConditionFile());
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
    }
    // Counts the ticked boxes directly, as an independent check on the number in lblCount.
    static int checked(const frmIntBatZ& f) {
        int n = 0;
        for (QCheckBox* c : f.chkGame) n += c->isChecked() ? 1 : 0;
        return n;
    }
    QTemporaryDir dir_;
    RecordingMainServices main_;
};

TEST_F(FrmIntBatZTest, FirstOpeningShowsTheDefaults) {
    frmIntBatZ f(&main_);
    // Child widgets report themselves invisible before this, so the check that txtRepeat is hidden
    // would pass for the wrong reason.
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量任选n场智能媒体生成"));
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("14"));
    EXPECT_EQ(checked(f), 0);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.optGames[0]->isChecked());
    EXPECT_TRUE(f.optBase[0]->isChecked());
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_FALSE(f.chkSame->isChecked());
    EXPECT_TRUE(f.optFormat[0]->isChecked());
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("2048"));
    EXPECT_EQ(f.txtSize->text(), QStringLiteral("100"));
    EXPECT_EQ(f.txtGroup->text(), QStringLiteral("10"));
    EXPECT_EQ(f.txtLoop->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.txtRepeat->isVisible());
    EXPECT_EQ(f.txtRepeat->text(), QStringLiteral("100"));
    if (qEnvironmentVariableIsSet("QC_GRAB")) f.grab().save(QStringLiteral("/tmp/frmIntBatZ.png"));
    f.optFormat[2]->setChecked(true);
    // Button position 2 maps to format code 4, so the position must not be used as the code.
    EXPECT_EQ(f.RunInput().formatCode, 4);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".txt"));
    f.optFormat[3]->setChecked(true);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".zsm"));
}

TEST_F(FrmIntBatZTest, MatchButtonsFollowTheModifiers) {
    frmIntBatZ f(&main_);
    f.cboGames->setEditText(QStringLiteral("9"));
    // The modifier 2 makes the button use the typed count: with 9, boxes 0 to 8 are ticked and box
    // 9 stays clear.
    f.cmdGames_MouseUp(true, 2);
    EXPECT_EQ(checked(f), 9);
    EXPECT_TRUE(f.chkGame[8]->isChecked());
    EXPECT_FALSE(f.chkGame[9]->isChecked());
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("9"));
    // The modifier 1 inverts the selection: 14 - 9 = 5 boxes are left, among them the last one.
    f.cmdGames_MouseUp(false, 1);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("5"));
    EXPECT_TRUE(f.chkGame[13]->isChecked());
    // Without a modifier the second button clears all boxes and the first one ticks all fourteen.
    f.cmdGames_MouseUp(false, 0);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("0"));
    f.cmdGames_MouseUp(true, 0);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("14"));
    f.cboGames->setEditText(QStringLiteral("0"));
    // All fourteen boxes are ticked at this point, so a typed 0 is a real count that clears them
    // and not a value to be ignored.
    f.cmdGames_MouseUp(true, 2);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("0"));
    f.cboGames->setEditText(QStringLiteral("20"));
    // A count above the number of boxes is limited to all of them, so 20 ends as 14.
    f.cmdGames_MouseUp(false, 2);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("14"));
    f.cboGames->setEditText(QStringLiteral("x"));
    // A text that is no number leaves the count at 14.
    f.cmdGames_MouseUp(false, 2);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("14"));
    // The boxes go into the run in ascending order.
    f.cmdGames_MouseUp(false, 0);
    // Box 13 is ticked before box 4, so the ascending result cannot simply be the order of the
    // clicks.
    f.chkGame[13]->setChecked(true);
    f.chkGame[4]->setChecked(true);
    f.optGames[2]->setChecked(true);
    EXPECT_EQ(f.RunInput().checkedBoxes, (std::vector<int32_t>{4, 13}));
    EXPECT_EQ(f.RunInput().gamesMode, 2);
}

TEST_F(FrmIntBatZTest, ATypedGameCountDoesNotJoinTheList) {
    frmIntBatZ f(&main_);
    QLineEdit* edit = f.cboGames->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("20"));
    // By default an editable Qt combo box adds the typed text to its list on Return. Here the
    // count must stay at 14 and the index at 0 while the typed 20 remains visible, so text and
    // index can disagree.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(f.cboGames->count(), 14);
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("20"));
    EXPECT_EQ(f.cboGames->currentIndex(), 0);
}

TEST_F(FrmIntBatZTest, SingleBetRefusesTheDigitTwo) {
    frmIntBatZ f(&main_);
    f.show();
    QLineEdit* single = f.panel->box(QStringLiteral("单注命中"));
    ASSERT_NE(single, nullptr);
    single->clear();
    single->setFocus();
    for (const QChar c : QStringLiteral("3210")) {
        // The key code is unknown, so the box has to decide by the text. Of "3210" the digit 2 is
        // dropped and the others keep their order.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(single, &press);
    }
    EXPECT_EQ(single->text(), QStringLiteral("310"));
}

TEST_F(FrmIntBatZTest, SettingsComeBackAndAShortGamesListIsIgnored) {
    {
        frmIntBatZ f(&main_);
        f.chkGame[2]->setChecked(true);
        f.optGames[1]->setChecked(true);
        // The list runs downwards from 14, so position 5 is 14 - 5 = 9, the text expected in the
        // next window.
        f.cboGames->setCurrentIndex(5);
        f.txtLoop->setText(QStringLiteral("3"));
        f.chkSame->setChecked(true);
        // The close stores the state. The next window is built in its own block and must show it
        // without further help.
        f.close();
    }
    {
        frmIntBatZ g(&main_);
        EXPECT_TRUE(g.chkGame[2]->isChecked());
        EXPECT_EQ(g.lblCount->text(), QStringLiteral("1"));
        EXPECT_TRUE(g.optGames[1]->isChecked());
        EXPECT_EQ(g.cboGames->currentText(), QStringLiteral("9"));
        EXPECT_EQ(g.txtLoop->text(), QStringLiteral("3"));
        EXPECT_TRUE(g.chkSame->isChecked());
    }
    // Thirteen marks are stored for fourteen boxes. A list of the wrong length is dropped as a
    // whole, so no box is ticked instead of the first thirteen.
    settings::SaveSetting(QStringLiteral("IntBatZZ_Games"), QStringLiteral("1~1~1~1~1~1~1~1~1~1~1~1~1"));
    frmIntBatZ h(&main_);
    EXPECT_EQ(checked(h), 0);
}

TEST_F(FrmIntBatZTest, ExportAndImportCarryTheStakes) {
    ui::ScriptedDialogService dialogs;
    const QString exported = dir_.filePath(QStringLiteral("c.txt"));
    const QString bare = dir_.filePath(QStringLiteral("bare.txt"));
    // This file has a condition but no sequence line, which makes it possible to see what an
    // import does to txtTask when the line is absent.
    ASSERT_TRUE(text::writeTextAtomic(bare, QStringLiteral("胜局\t5,13\t1\r\n")));
    frmIntBatZ f(&main_);
    f.txtTask->setText(QStringLiteral("128,2048"));
    f.panel->check(QStringLiteral("平局"))->setChecked(true);
    dialogs.queueSave(exported);
    // The export is started through the button, so its connection to the action is tested as well.
    // The queued answer has to be there before the call.
    f.cmdExport->mouseUp(1, 0, {});
    bool ok = false;
    EXPECT_TRUE(text::readText(exported, &ok).endsWith(QStringLiteral("注数序列\t128,2048\r\n")));
    // Both the sequence and the tick are changed, so that finding the old values again proves the
    // import restored them.
    f.txtTask->setText(QStringLiteral("4"));
    f.panel->check(QStringLiteral("平局"))->setChecked(false);
    dialogs.queueOpen(QStringList{exported});
    f.cmdImport->mouseUp(1, 0, {});
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("128,2048"));
    EXPECT_TRUE(f.panel->check(QStringLiteral("平局"))->isChecked());
    dialogs.queueOpen(QStringList{bare});
    f.cmdImport->mouseUp(1, 0, {});
    // Without a sequence line in the file the earlier text stays; it is not emptied.
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("128,2048"));
    EXPECT_EQ(main_.panelHistory.last(), QStringLiteral("媒体过滤条件导入完毕。"));
    // An empty file applies nothing and claims no import.
    const QString empty = dir_.filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    // The history is emptied first, so the single message expected below also shows that no
    // completion text was added.
    main_.panelHistory.clear();
    dialogs.queueOpen(QStringList{empty});
    f.cmdImport->mouseUp(1, 0, {});
    EXPECT_EQ(main_.panelHistory, QStringList{QStringLiteral("所选的条件文件是空文件，没有导入任何条件。")});
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("128,2048"));
    EXPECT_TRUE(f.panel->check(QStringLiteral("平局"))->isChecked());
}

// Export and import share one remembered path; each dialog leaves its result there, an empty
// text after a cancel, so the next dialog then starts without a file name.
TEST_F(FrmIntBatZTest, ConditionDialogsShareThePathAndACancelEmptiesIt) {
    // In frmIntBatX a cancelled dialog keeps the remembered path; this window clears it. Six
    // dialogs are opened here, four for saving and two for opening, and each recorded request
    // shows the path left by the dialog before it, whichever kind that was.
    ui::ScriptedDialogService dialogs;
    const QString exported = dir_.filePath(QStringLiteral("c.txt"));
    frmIntBatZ f(&main_);
    dialogs.queueSave(exported);
    f.cmdExport->mouseUp(1, 0, {});
    f.cmdImport->mouseUp(1, 0, {});  // cancelled
    f.cmdExport->mouseUp(1, 0, {});  // cancelled
    dialogs.queueSave(exported);
    f.cmdExport->mouseUp(1, 0, {});
    f.cmdExport->mouseUp(1, 0, {});  // cancelled
    f.cmdImport->mouseUp(1, 0, {});  // cancelled
    ASSERT_EQ(dialogs.saveRequests.size(), 4);
    ASSERT_EQ(dialogs.openRequests.size(), 2);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QString());
    EXPECT_EQ(dialogs.openRequests[0].fileName, exported);   // the export's file
    EXPECT_EQ(dialogs.saveRequests[1].fileName, QString());  // emptied by the cancelled import
    // The third export was answered, so the fourth starts from its file. Cancelling the fourth
    // then empties the path for the last import.
    EXPECT_EQ(dialogs.saveRequests[3].fileName, exported);
    EXPECT_EQ(dialogs.openRequests[1].fileName, QString());  // emptied by the cancelled export
}

TEST_F(FrmIntBatZTest, WhileBusyCloseAndCancelAreRefusedButExportWorks) {
    ui::ScriptedDialogService dialogs;
    frmIntBatZ f(&main_);
    f.show();
    // Any modifier value used here flips the repeat box, 2 to show it and 4 to hide it, and
    // neither call closes the window.
    f.cmdCancel_MouseUp(2);
    EXPECT_TRUE(f.txtRepeat->isVisible());
    f.cmdCancel_MouseUp(4);
    EXPECT_FALSE(f.txtRepeat->isVisible());
    // Imitates a running generation by hand. The flag is reset before the final cancel, which
    // would be refused otherwise.
    f.busyFlag() = true;
    f.cmdCancel_MouseUp(0);
    EXPECT_TRUE(f.isVisible());
    // A close event starts out accepted, so finding it not accepted means that the window itself
    // refused it.
    QCloseEvent ev;
    QApplication::sendEvent(&f, &ev);
    EXPECT_FALSE(ev.isAccepted());
    const QString exported = dir_.filePath(QStringLiteral("busy.txt"));
    // The export does not depend on the busy flag, so the file has to appear while the run is
    // still marked as active.
    dialogs.queueSave(exported);
    f.cmdExport->mouseUp(1, 0, {});
    EXPECT_TRUE(QFile::exists(exported));
    f.busyFlag() = false;
    f.cmdCancel_MouseUp(0);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrmIntBatZTest, ARefusedRunReportsAndStaysIdle) {
    frmIntBatZ f(&main_);
    f.txtOutput->setText(dir_.path());
    // Mode 2 takes its matches from the tick boxes, and none is ticked. The folder is already
    // valid, so the refusal names the missing matches.
    f.optGames[2]->setChecked(true);
    f.cmdInt_MouseUp();
    EXPECT_EQ(main_.panelHistory.last(), QStringLiteral("尚未勾选场次，无法生成。"));
    EXPECT_FALSE(f.busy());
}

// A range box whose bound does not fit its type fails every repetition with the overflow:
// no media are written that would ignore the condition, and no completion text.
class FrmIntBatZIssueTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override {
        SetUpIssue(testing_support::kIssueOdds[0], nullptr);
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(batchgen::frmIntBatX::ConditionFile());
    }
    void TearDown() override {
        QFile::remove(batchgen::frmIntBatX::ConditionFile());
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        // Called last and explicitly, because the override hides the base version and its cleanup
        // would not run by itself.
        OneIssueRunFixture::TearDown();
    }
    RecordingMainServices main_;
};

TEST_F(FrmIntBatZIssueTest, ARangeBeyondItsTypeFailsTheRunWithTheOverflowAndWritesNothing) {
    // One and two repetitions are both tried, since they end with different panel texts, and each
    // is run with a bound that overflows and one that fits.
    for (const char* loops : {"1", "2"}) {
        for (const bool overflow : {true, false}) {
            SCOPED_TRACE(std::string(loops) + (overflow ? " overflow" : " fits"));
            QTemporaryDir out;
            frmIntBatZ f(&main_);
            f.txtOutput->setText(out.path() + QStringLiteral("/o"));  // repetitions: o1, o2 beside it
            f.txtGroup->setText(QStringLiteral("2"));
            f.txtSize->setText(QStringLiteral("3"));
            f.txtTask->setText(QStringLiteral("2048"));
            f.txtLoop->setText(QString::fromLatin1(loops));
            // The condition is ticked on purpose: in this window an unticked range is not read, so
            // the overflow would not occur.
            f.panel->check(QStringLiteral("注数范围"))->setChecked(true);
            f.panel->box(QStringLiteral("注数范围"))
                ->setText(overflow ? QStringLiteral("1,99999999999") : QStringLiteral("1,99999"));
            // The services are shared by all four combinations, so a completion text from an
            // earlier one has to be removed before the run.
            main_.panelHistory.clear();
            f.cmdInt_MouseUp();
            // Folders are left out, so an output folder created before the failure is not mistaken
            // for a generated file.
            QStringList written;
            for (const QString& e : testing_support::folderListing(out.path()))
                if (QFileInfo(out.path() + QLatin1Char('/') + e).isFile()) written << e;
            if (overflow) {
                EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
                // One repetition fails with the overflow; several end on their count of failures.
                EXPECT_TRUE(main_.panelText.contains(QStringLiteral("溢出")))
                    << main_.panelText.toStdString();
                EXPECT_FALSE(main_.panelHistory.contains(QStringLiteral("批量智能媒体生成完毕。")));
                // The failure text must not claim that both repetitions were generated.
                EXPECT_FALSE(main_.panelText.contains(QStringLiteral("总计生成：2次")));
            } else {
                EXPECT_FALSE(written.isEmpty());
                // Just the beginning is compared, because the text can go on after the completion
                // phrase.
                EXPECT_TRUE(main_.panelText.startsWith(QStringLiteral("批量智能媒体生成完毕")))
                    << main_.panelText.toStdString();
            }
            EXPECT_FALSE(f.busy());
        }
    }
}

// A box whose condition is not ticked takes no part in a repetition, whatever it holds.
TEST_F(FrmIntBatZIssueTest, AnUntickedRangeBeyondItsTypeDoesNotStopTheRepetitions) {
    QTemporaryDir out;
    frmIntBatZ f(&main_);
    f.txtOutput->setText(out.path() + QStringLiteral("/o"));
    f.txtGroup->setText(QStringLiteral("2"));
    f.txtSize->setText(QStringLiteral("3"));
    f.txtTask->setText(QStringLiteral("2048"));
    f.txtLoop->setText(QStringLiteral("1"));
    f.panel->check(QStringLiteral("注数范围"))->setChecked(false);
    // The upper bound exceeds 2147483647 and would end the run if it were read. In frmIntBatX the
    // same box is read even when unticked, so the two windows differ on this point.
    f.panel->box(QStringLiteral("注数范围"))->setText(QStringLiteral("1,99999999999"));
    f.cmdInt_MouseUp();
    EXPECT_TRUE(main_.panelText.startsWith(QStringLiteral("批量智能媒体生成完毕")))
        << main_.panelText.toStdString();
    // The completion text alone would not show that anything was written, so the folder is checked
    // too.
    EXPECT_FALSE(testing_support::folderListing(out.path()).isEmpty());
    EXPECT_FALSE(f.busy());
}

}  // namespace test_frm_int_batz
