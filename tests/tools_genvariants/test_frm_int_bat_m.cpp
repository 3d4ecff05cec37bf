/*
 * Drives the frmIntBatM window through its widgets: the values it opens with, the settings it
 * reads and writes, a generation run into a file, closing while busy, and the typing and file
 * choice. The fixture builds a one-issue model with odds for 14 games, which a run needs, and a
 * recording service object stands in for the main window. The window reads its settings in the
 * constructor and writes them when it closes, so tests store values first or open a second window
 * to see them return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/genvariants/frmIntBatM.h"
#include "tools/intbat9/IntBat9Panel.h"

namespace test_frm_int_bat_m {

using genvariants::frmIntBatM;

// Every key the window reads in these tests is listed, so that each test starts from the design
// values; a key left out would carry its value into the next test.
const char* const kIntBatMKeys[] = {"Toto_IntBatM_IntGamesCount", "Toto_IntBatM_IntStakeCount",
                                    "Toto_IntBatM_IntEnhanced",   "Toto_IntBatM_IntTextCount",
                                    "Toto_IntBatM_IntTextRepeat", "Toto_IntBatM_txtOutput1",
                                    "Toto_IntBatM_optFormat",     "Toto_IntBatM_optBase",
                                    "Toto_IntBatM_optSort",       "Toto_IntBatM_IntPosition2"};

class FrmIntBatMTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global data file has to exist in the application folder before LoadGlobalData()
        // runs, so it is written first.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kIntBatMKeys) settings::DeleteSetting(QString::fromLatin1(k));
        ASSERT_TRUE(dir_.isValid());
        model::ResetIssueTable();
        model::SetIssueList({2026501});
        model::IssueRecord& r = model::IssueTable()[0];
        r.Issue = 2026501;
        // The array is sized before it is filled; the loop then gives games 0 to 13 the same three
        // odds.
        r.Odds.dim(14);
        for (int m = 0; m < 14; ++m) {
            r.Odds(0, m) = 2.4f;
            r.Odds(1, m) = 3.1f;
            r.Odds(2, m) = 2.9f;
        }
        // This comes after the odds are in the record and before the issue is made current, so the
        // window finds the issue finished.
        model::CalcIssueArrays(0);
        model::setCurrentIssueIndex(0);
    }
    // The issue table is global, so it is reset here as well as in SetUp and the single test issue
    // does not outlive the test.
    void TearDown() override {
        for (const char* k : kIntBatMKeys) settings::DeleteSetting(QString::fromLatin1(k));
        model::ResetIssueTable();
    }
    void store(const char* key, const QString& value) {
        settings::SaveSetting(QString::fromLatin1(key), value);
    }
    RecordingMainServices services_;
    QTemporaryDir dir_;
};

TEST_F(FrmIntBatMTest, DesignValuesWithoutStoredSettings) {
    frmIntBatM f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量智能媒体生成与筛选"));
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("14"));
    EXPECT_EQ(f.GamesCount(), 14);
    // Position 73 is the design choice in the list for 14 games. Lists for fewer games can be
    // shorter, which is why the next test also tries it with 9 games.
    EXPECT_EQ(f.cboMedia->currentIndex(), 73);
    EXPECT_EQ(f.cboMedia->currentText(), intbat9::LayoutItems(14).at(73));
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("100"));
    EXPECT_EQ(f.txtRepeat->text(), QStringLiteral("1000"));
    EXPECT_TRUE(f.optBase[2]->isChecked());
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_TRUE(f.optSort[0]->isChecked());
    EXPECT_TRUE(f.optFormat[2]->isChecked());
    EXPECT_TRUE(f.txtOutput->text().isEmpty());
    f.show();
    QApplication::processEvents();
    f.close();
}

TEST_F(FrmIntBatMTest, StoredListPositionsAndOtherValues) {
    struct Case {
        const char *games, *media;
        int wantGames, wantMedia;
    };
    // Each row holds the two stored texts and the list positions expected from them. The games
    // list runs downward from 14, so position 5 is 9 games (14 - 5) and position 3 is 11.
    const Case cases[] = {
        {"20", "-1", 5, 0},     // beyond the list: item "9"; a negative layout: the first
        {"-1", "2", 5, 2},      //
        {"abc", "abc", 0, 73},  // no number: "14" and position 73
        {"5", "xyz", 5, 0},     // 9 games: position 73 is past the list, the first stays
        {"3", "4", 3, 4},
    };
    for (const Case& k : cases) {
        // Both keys are stored on each pass, before the window is built, because the constructor
        // does the reading; nothing from the previous case remains.
        store("Toto_IntBatM_IntGamesCount", QString::fromLatin1(k.games));
        store("Toto_IntBatM_IntStakeCount", QString::fromLatin1(k.media));
        frmIntBatM f(&services_);
        EXPECT_EQ(f.cboGames->currentIndex(), k.wantGames) << k.games;
        EXPECT_EQ(f.cboMedia->currentIndex(), k.wantMedia) << k.games << " " << k.media;
        EXPECT_EQ(f.GamesCount(), 14 - k.wantGames);
    }
    // A stored 2 still ticks the box. The format value 3 has no button, since the three are
    // numbered 0 to 2, so the design choice 2 stays. The x is no number and leaves the count at
    // 100.
    store("Toto_IntBatM_IntEnhanced", QStringLiteral("2"));
    store("Toto_IntBatM_optFormat", QStringLiteral("3"));
    store("Toto_IntBatM_optBase", QStringLiteral("0"));
    store("Toto_IntBatM_optSort", QStringLiteral("1"));
    store("Toto_IntBatM_IntTextCount", QStringLiteral("x"));
    store("Toto_IntBatM_IntTextRepeat", QStringLiteral("77"));
    store("Toto_IntBatM_IntPosition2", QStringLiteral("10~20~300"));
    frmIntBatM f(&services_);
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_TRUE(f.optFormat[2]->isChecked());
    EXPECT_TRUE(f.optBase[0]->isChecked());
    EXPECT_TRUE(f.optSort[1]->isChecked());
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("100"));
    EXPECT_EQ(f.txtRepeat->text(), QStringLiteral("77"));
    EXPECT_NE(f.width(), 300);  // three parts: the window keeps its size
}

TEST_F(FrmIntBatMTest, UnloadWritesTheSettingsAndTheyComeBack) {
    const QString out = dir_.path() + QStringLiteral("/pairs.txt");
    {
        frmIntBatM f(&services_);
        f.cboGames->setCurrentIndex(2);  // "12"
        // Choosing another number of games refills the layout list and returns it to its first
        // item. The layout must therefore be set after the games; in the other order the choice
        // would be lost.
        EXPECT_EQ(f.cboMedia->currentIndex(), 0);
        EXPECT_EQ(f.cboMedia->itemText(0), intbat9::LayoutItems(12).at(0));
        f.cboMedia->setCurrentIndex(6);
        f.txtCount->setText(QStringLiteral("30"));
        f.txtRepeat->setText(QStringLiteral("4"));
        f.txtOutput->setText(out);
        f.optFormat[1]->setChecked(true);
        f.optBase[1]->setChecked(true);
        f.optSort[1]->setChecked(true);
        f.chkEnhanced->setChecked(false);
        f.show();
        f.close();
    }
    // The list position is stored and not the shown text: 12 games is written as 2.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatM_IntGamesCount")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatM_IntStakeCount")), QStringLiteral("6"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatM_optSort")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatM_IntEnhanced")), QStringLiteral("0"));
    // A complete window position has four parts, which is why the three-part value in the previous
    // test left the window size alone.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatM_IntPosition2")).split(u'~').size(), 4);
    frmIntBatM g(&services_);
    EXPECT_EQ(g.cboGames->currentText(), QStringLiteral("12"));
    EXPECT_EQ(g.cboMedia->currentIndex(), 6);
    // RunControls() gathers everything a run needs from the widgets, with the modifier mask passed
    // in. Reading it from the second window shows that the stored values reach the run and not
    // just the display.
    const genvariants::IntBatMControls c = g.RunControls(0);
    EXPECT_EQ(c.output, out);
    EXPECT_EQ(c.countText, QStringLiteral("30"));
    EXPECT_EQ(c.repeatText, QStringLiteral("4"));
    EXPECT_EQ(c.format, 1);
    EXPECT_EQ(c.basis, 1);
    EXPECT_TRUE(c.descending);
    EXPECT_FALSE(c.enhanced);
    EXPECT_FALSE(c.fixedSeed);
    // A held modifier asks for a fixed seed, so the same input gives the same output; without one
    // the seed is left free.
    EXPECT_TRUE(g.RunControls(ui::kCtrlMask).fixedSeed);
    EXPECT_EQ(c.mediaText, intbat9::LayoutItems(12).at(6));
    // Text typed into the layout box is not one of the list's items, so no layout is passed on.
    g.cboMedia->setEditText(QStringLiteral("typed"));
    EXPECT_TRUE(g.RunControls(0).mediaText.isEmpty());
}

TEST_F(FrmIntBatMTest, GenerateWithAModifierRepeatsTheFile) {
    frmIntBatM f(&services_);
    const QString out = dir_.path() + QStringLiteral("/m.txt");
    f.txtOutput->setText(out);
    f.optBase[0]->setChecked(true);
    f.cboMedia->setCurrentIndex(0);  // 1[14,0,0]
    f.txtCount->setText(QStringLiteral("80"));
    f.txtRepeat->setText(QStringLiteral("5"));
    f.show();
    // Shift fixes the seed for this run and Alt for the next, so the two files can be compared
    // byte for byte.
    f.cmdGen->mouseUp(1, ui::kShiftMask, {});
    ASSERT_FALSE(f.LastResult().refused) << f.LastResult().status.toStdString();
    EXPECT_EQ(services_.panelText, genvariants::IntBatMDoneText(f.LastResult().pairs));
    // The 5 in the recorded call matches the repeat count typed above.
    EXPECT_TRUE(services_.calls.contains(QStringLiteral("StartProgress:5:1:批量智能媒体生成并筛选")));
    // The bytes are read before the second press, because that run writes to the same path.
    const QByteArray first = text::readBytes(out);
    f.cmdGen->mouseUp(2, ui::kAltMask, {});
    EXPECT_EQ(text::readBytes(out), first);
    f.txtOutput->clear();
    f.cmdGen->mouseUp(1, 0, {});
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未设置输出文件。"));
    f.close();
}

// The window whose closes count as the user's (the close box).
struct CloseBoxIntBatM : frmIntBatM {
    using frmIntBatM::frmIntBatM;
    // An event delivered by sendEvent is not spontaneous in Qt, so the test window declares each
    // close to be the user's and can then exercise the refusal while busy.
    bool userClose(const QCloseEvent*) const override { return true; }
};

TEST_F(FrmIntBatMTest, CloseRefusedWhileBusyAndTheBetCountList) {
    ui::ScriptedDialogService dlg;
    CloseBoxIntBatM f(&services_);
    f.show();
    // Setting the flag by hand puts the window in the state of a running generation without
    // starting one.
    f.busyFlag() = true;
    QCloseEvent closeBox;
    QApplication::sendEvent(&f, &closeBox);
    EXPECT_FALSE(closeBox.isAccepted());
    // The close is refused outright and not remembered, so the window does not close by itself
    // once the run is over.
    EXPECT_FALSE(f.closePending());
    f.cmdCancel->mouseUp(1, 0, {});
    EXPECT_TRUE(f.isVisible());
    f.cmdGen->mouseUp(1, 0, {});  // a press during a run does nothing
    // An empty call log shows that neither the refused close nor the press on cmdGen reached the
    // main window's services.
    EXPECT_TRUE(services_.calls.isEmpty());

    // Shift alone: the list of bet counts of 9 games on the clipboard.
    dlg.queueInput(QStringLiteral("9"));
    f.cmdCancel->mouseUp(1, ui::kShiftMask, {});
    ASSERT_EQ(dlg.inputRequests.size(), 1);
    EXPECT_EQ(dlg.inputRequests[0].title, QStringLiteral("场次选择"));
    EXPECT_EQ(dlg.inputRequests[0].prompt, QStringLiteral("请输入场次数(1-14)："));
    EXPECT_EQ(dlg.inputRequests[0].defaultText, QStringLiteral("9"));
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(dlg.messages[0].text, QStringLiteral("OK."));
    EXPECT_EQ(QApplication::clipboard()->text(), genvariants::IntBatMBetCountList(9));
    dlg.queueInput(QStringLiteral("15"));
    f.cmdCancel->mouseUp(1, ui::kShiftMask, {});
    // The count is still 1 from the first request, so the 15 brought up no further message.
    EXPECT_EQ(dlg.messages.size(), 1);  // outside 1..14: nothing
    EXPECT_TRUE(f.isVisible());

    f.busyFlag() = false;
    // Changing the sort order just before closing gives the last check something to find: the
    // value 1 is stored only if the accepted close wrote the settings.
    f.optSort[1]->setChecked(true);
    QCloseEvent again;
    QApplication::sendEvent(&f, &again);
    EXPECT_TRUE(again.isAccepted());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatM_optSort")), QStringLiteral("1"));
}

TEST_F(FrmIntBatMTest, TypingAndBrowse) {
    ui::ScriptedDialogService dlg;
    frmIntBatM f(&services_);
    f.show();
    f.txtCount->setFocus();
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(f.txtCount, &x);
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("100"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    // The cursor goes to the end so that Backspace removes the last digit, 100 becoming 10.
    // Backspace must pass the filter that refuses the x, or the number could not be corrected.
    f.txtCount->end(false);
    QApplication::sendEvent(f.txtCount, &back);
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("10"));

    dlg.queueSave(dir_.path() + QStringLiteral("/chosen"));
    f.cmdBrowse->click();
    // The chosen path is taken exactly as the dialog returns it; no extension is added to a name
    // without one.
    EXPECT_EQ(f.txtOutput->text(), dir_.path() + QStringLiteral("/chosen"));
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_EQ(dlg.saveRequests[0].title, QStringLiteral("媒体筛选结果保存为"));
    EXPECT_TRUE(dlg.saveRequests[0].overwritePrompt);
    // Nothing is queued for this second press, and the scripted dialog answers an empty queue as a
    // cancel.
    f.cmdBrowse->click();  // cancelled: the text stays
    EXPECT_EQ(f.txtOutput->text(), dir_.path() + QStringLiteral("/chosen"));
    f.close();
}

}  // namespace test_frm_int_bat_m
