/*
 * Drives the batch generation form through its handlers, key events and close, then checks its
 * lists, labels, stored settings and side files. The form reads its settings and class list when
 * built and its task list at the first activation, and it writes them back at close, so each test
 * begins with those settings and files removed. File and folder dialogs are answered from a queue
 * that must be filled before the click that opens them. Status messages land in the recording
 * services' panelText, which holds one text, so tests that expect silence or a particular failure
 * clear it first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/text/WriteFaults.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SideFileList.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/kit/IssueRangePanel.h"

namespace test_frm_int_bat9 {

using intbat9::frmIntBat9;

// Settings outlive a single form, so each of these keys is deleted before a test. A key that the
// form stores but this list lacks would carry its value into the next test. The prefixes are not
// uniform and must match the stored names exactly.
const char* const kKeys[] = {
    "Toto_IntBat9_cboDisperse",   "Toto_IntBat9_IntGamesCount", "Toto_IntBat9_Games",
    "Toto_IntBat9_IntStakeCount", "IntBat9_IntTextMedia",       "IntBat9_IntTextRepeat",
    "IntBat9_IntTextLoop",        "Toto_IntBat9_cboClass",      "Toto_IntBat9_IntEnhanced",
    "Toto_IntBat9_IntTextCount",  "Toto_IntBat9_IntTextGroup",  "Toto_IntBat9_txtTimes",
    "Toto_IntBat9_txtIssue",      "Toto_IntBat9_optIssue",      "Toto_IntBat9_txtOutputXX",
    "Toto_IntBat9_optFormat",     "Toto_IntBat9_optBase",       "Toto_IntBat9_optGames",
    "Toto_IntBat9_chkDisperse",   "Toto_IntBat9_Pos2",          "Toto_IntBat9_IntReverse"};

class FrmIntBat9Test : public ::testing::Test {
protected:
    // The global data file is written and loaded before any form is built. The side files are
    // removed by their fixed paths, because they lie outside the temporary folder.
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntBat9::TaskListFile());
        QFile::remove(frmIntBat9::ClassListFile());
        ASSERT_TRUE(dir_.isValid());
    }
    // Removes the side files again, so nothing this class leaves behind is picked up by a later
    // form.
    void TearDown() override {
        QFile::remove(frmIntBat9::TaskListFile());
        QFile::remove(frmIntBat9::ClassListFile());
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // The file is closed when f goes out of scope, so the bytes are on disk on return. Without
    // text mode the \r\n pairs stay exactly as given.
    static void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Column 0 is the row number, 1 the stakes of one media, 2 the repeat count and 3 their
    // product.
    static QStringList rowTexts(const frmIntBat9& f, int column) {
        QStringList out;
        for (int i = 0; i < f.lvwTask->topLevelItemCount(); ++i)
            out << f.lvwTask->topLevelItem(i)->text(column);
        return out;
    }
    static QStringList comboItems(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Members outlive the forms, which are locals of the test bodies, so the services pointer
    // given to a form stays valid until the form is destroyed.
    RecordingMainServices services_;
    ui::ScriptedDialogService dialogs_;
    QTemporaryDir dir_;
};

TEST_F(FrmIntBat9Test, FirstOpeningShowsTheDesignValues) {
    frmIntBat9 f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量任选N场智能媒体生成"));
    EXPECT_EQ(f.txtOutput->text(), intbat9::DefaultOutputTemplate());
    EXPECT_TRUE(f.txtOutput->text().contains(QStringLiteral("_Q<次序>_")));
    EXPECT_EQ(f.cboGames->count(), 14);
    EXPECT_EQ(f.cboGames->itemText(0), QStringLiteral("14"));
    // The list runs from 14 down to 1, so index i stands for N = 14 - i and the design value 9
    // sits at index 5.
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("9"));
    EXPECT_EQ(f.GamesCount(), 9);
    EXPECT_EQ(comboItems(f.cboMedia), intbat9::LayoutItems(9));
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_EQ(f.cboDisperse->count(), 14);
    EXPECT_EQ(f.cboDisperse->currentText(), QStringLiteral("N-1"));
    EXPECT_EQ(f.cboDisperse->itemText(13), QStringLiteral("N-14"));
    EXPECT_EQ(f.cboClass->currentText(), QStringLiteral(".*"));
    // Without a class file the list falls back to the single pattern that matches everything.
    EXPECT_EQ(comboItems(f.cboClass), QStringList{QStringLiteral(".*")});
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("0条，0注。"));
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("0"));
    EXPECT_EQ(f.txtMedia->text(), QStringLiteral("8,32,2048,6561,19683"));
    EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008001-2008086"));
    EXPECT_TRUE(f.optFormat[0]->isChecked() && f.optBase[0]->isChecked() && f.optGames[0]->isChecked());
    EXPECT_TRUE(f.chkEnhanced->isChecked() && f.chkDisperse->isChecked() && !f.chkReverse->isChecked());
    // isHidden() is used because the form is never shown: isVisible() would be false for each
    // control and prove nothing.
    EXPECT_TRUE(f.optFormat[2]->isHidden());
    EXPECT_TRUE(f.lblProgress->isHidden());
}

TEST_F(FrmIntBat9Test, StoredSettingsAreReadBackByTheirRules) {
    // The size of the N 9 list serves as an index: it is one past the end for N 9 but valid for N
    // 10, whose list is longer.
    const int nine = int(intbat9::LayoutItems(9).size());
    const int ten = int(intbat9::LayoutItems(10).size());
    ASSERT_GT(ten, nine);
    auto set = [](const char* k, const QString& v) { settings::SaveSetting(QString::fromLatin1(k), v); };
    // A layout index that only N 10 has: restored, as cboGames fills cboMedia first.
    set("Toto_IntBat9_IntGamesCount", QStringLiteral("4"));
    set("Toto_IntBat9_IntStakeCount", QString::number(nine));
    set("Toto_IntBat9_Games", QStringLiteral("1~0~2~x~0~0~0~0~0~0~0~0~0~0"));
    set("Toto_IntBat9_optFormat", QStringLiteral("2"));
    set("Toto_IntBat9_cboDisperse", QStringLiteral("3"));
    set("Toto_IntBat9_optBase", QStringLiteral("1.0"));  // not exactly "0".."2"
    set("Toto_IntBat9_IntEnhanced", QStringLiteral("0"));
    set("Toto_IntBat9_txtOutputXX", QString());
    {
        frmIntBat9 f(&services_);
        // The stored "4" is an index and not a match count: 14 - 4 = 10.
        EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("10"));
        EXPECT_EQ(f.cboMedia->count(), ten);
        EXPECT_EQ(f.cboMedia->currentIndex(), nine);
        // Only an exact "1" ticks a box, so of the fields 1, 0, 2 and x just the first counts.
        EXPECT_EQ(f.lblCount->text(), QStringLiteral("1"));
        EXPECT_TRUE(f.chkGame[0]->isChecked());
        for (int i = 1; i < 14; ++i) EXPECT_FALSE(f.chkGame[size_t(i)]->isChecked()) << i;
        EXPECT_TRUE(f.optFormat[2]->isChecked());
        for (int i : {0, 1, 3}) EXPECT_FALSE(f.optFormat[size_t(i)]->isChecked()) << i;
        EXPECT_EQ(f.ChosenFormat(), 2);
        EXPECT_EQ(f.cboDisperse->currentIndex(), 3);
        // A value that fails its check leaves the design choice in place, and an empty output
        // template likewise gives way to the default.
        EXPECT_TRUE(f.optBase[0]->isChecked());
        EXPECT_FALSE(f.chkEnhanced->isChecked());
        EXPECT_EQ(f.txtOutput->text(), intbat9::DefaultOutputTemplate());
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat9_optFormat")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat9_IntStakeCount")), QString::number(nine));
    // Closing writes the state of the boxes, not the text that was read, so the "2" and "x" come
    // back as 0.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat9_Games")),
              QStringLiteral("1~0~0~0~0~0~0~0~0~0~0~0~0~0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat9_txtOutputXX")),
              intbat9::DefaultOutputTemplate());

    // The same index with the stored N 9 is beyond its list: the first item stays.
    set("Toto_IntBat9_IntGamesCount", QStringLiteral("5"));
    // These lists hold 13 and 15 fields. The count must be exactly 14, otherwise the whole text is
    // ignored and no box is ticked, even for the fields that are there.
    for (const char* games : {"1~1~1~1~1~1~1~1~1~1~1~1~1", "1~1~1~1~1~1~1~1~1~1~1~1~1~1~1"}) {
        set("Toto_IntBat9_Games", QString::fromLatin1(games));
        frmIntBat9 f(&services_);
        EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("9"));
        EXPECT_EQ(f.cboMedia->currentIndex(), 0);
        EXPECT_EQ(f.lblCount->text(), QStringLiteral("0")) << games;
    }
}

TEST_F(FrmIntBat9Test, ListIndexesMustLieInTheListBeforeRounding) {
    // Settings are stored as text, so a fraction, a sign or blanks can reach the form and have to
    // be dealt with there.
    auto set = [](const char* k, const char* v) {
        settings::SaveSetting(QString::fromLatin1(k), QString::fromLatin1(v));
    };
    struct Case {
        const char* games;
        const char* disperse;
        const char* wantGames;
        int wantDisperse;
    };
    // A refused value leaves the design choice: "9" for the match count and index 0 for the other
    // list. Accepted ones go through the index, so "3.6" becomes 4 and shows "10", while " 2 "
    // becomes 2 and shows "12".
    const Case cases[] = {
        {"-0.4", "-0.4", "9", 0},  // below 0: refused, though its whole number is 0
        {"3.6", "1.6", "10", 2},   // whole numbers by rounding
        {"13.6", "13.5", "9", 0},  // rounds to 14, past the list: refused
        {" 2 ", "2.5", "12", 2},   // blanks allowed; halves to even
    };
    for (const Case& c : cases) {
        set("Toto_IntBat9_IntGamesCount", c.games);
        set("Toto_IntBat9_cboDisperse", c.disperse);
        // The settings are read when the form is built, so each case needs a form of its own.
        frmIntBat9 f(&services_);
        EXPECT_EQ(f.cboGames->currentText(), QString::fromLatin1(c.wantGames)) << c.games;
        EXPECT_EQ(f.cboDisperse->currentIndex(), c.wantDisperse) << c.disperse;
    }
}

TEST_F(FrmIntBat9Test, TabOrderFollowsTheControlTables) {
    frmIntBat9 f(&services_);
    // These are checkpoints along the chain, not all of its controls. The loop below skips other
    // names, so new controls do not disturb the test while the relative order holds.
    const QStringList want = {"optBase0",      "cboClass",      "optGames0", "chkGame0",    "chkGame13",
                              "cmdGamesAll",   "cmdGamesClear", "cboGames",  "chkDisperse", "cboDisperse",
                              "chkReverse",    "chkEnhanced",   "cboMedia",  "txtCount",    "txtGroup",
                              "txtMedia",      "txtRepeat",     "txtLoop",   "cmdAdd",      "cmdImportTask",
                              "cmdExportTask", "cmdDelete",     "cmdClear",  "lvwTask",     "txtOutput",
                              "cmdBrowse",     "optFormat0",    "optFormat3"};
    QStringList chain;
    QWidget* w = &f;
    // The chain is a ring and normally ends back at the form. The limit keeps a chain that never
    // returns there from hanging the test.
    for (int i = 0; i < 500; ++i) {
        w = w->nextInFocusChain();
        if (w == &f) break;
        if (want.contains(w->objectName()) && !chain.contains(w->objectName())) chain << w->objectName();
    }
    EXPECT_EQ(chain, want);
}

TEST_F(FrmIntBat9Test, MatchCountAndMatchBoxes) {
    frmIntBat9 f(&services_);
    f.cboMedia->setCurrentIndex(3);
    // Choosing the value already in force must not refill the layouts, or the choice at index 3
    // would be lost.
    f.cboGames_Click();  // "9" after "9": nothing
    EXPECT_EQ(f.cboMedia->currentIndex(), 3);
    EXPECT_EQ(comboItems(f.cboMedia), intbat9::LayoutItems(9));
    // A real change refills the layouts for N 10 and goes back to the first, since an index from
    // the old list has no meaning in the new one.
    f.cboGames->setCurrentIndex(4);  // "10"
    EXPECT_EQ(f.GamesCount(), 10);
    EXPECT_EQ(comboItems(f.cboMedia), intbat9::LayoutItems(10));
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);

    f.cmdGamesAll_MouseUp(0);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("14"));
    f.cboGames->setCurrentIndex(9);  // "5"
    f.cmdGamesAll_MouseUp(2);        // Ctrl: matches 01 to 05
    // With N 5 the Ctrl click ticks the first five boxes and also unticks the other nine, which
    // were ticked by the plain click before.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.chkGame[size_t(i)]->isChecked(), i < 5) << i;
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("5"));
    f.cmdGamesClear_MouseUp(1);  // Shift inverts
    // Inverting turns the 5 ticked boxes into 9, namely matches 6 to 14.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(f.chkGame[size_t(i)]->isChecked(), i >= 5) << i;
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("9"));
    f.cmdGamesClear_MouseUp(0);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("0"));
    // The boxes leave N and the layouts alone.
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("5"));
    EXPECT_EQ(comboItems(f.cboMedia), intbat9::LayoutItems(5));
}

TEST_F(FrmIntBat9Test, AddingDeletingAndClearingTasks) {
    frmIntBat9 f(&services_);
    // The design values give five sizes in two rounds, so 10 rows, each repeated twice: 20 media.
    // The sizes add up to 28332, and 28332 * 2 * 2 = 113328 stakes.
    f.cmdAdd_MouseUp();
    ASSERT_EQ(f.lvwTask->topLevelItemCount(), 10);
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("20条，113328注。"));
    EXPECT_EQ(services_.panelText, QStringLiteral("添加智能媒体任务：10个。"));
    EXPECT_EQ(rowTexts(f, 0).last(), QStringLiteral("10"));
    // The fifth row is the last size of the first round, 19683 * 2 = 39366, so a round lists all
    // the sizes before the next one starts.
    EXPECT_EQ(rowTexts(f, 3)[4], QStringLiteral("39366"));
    // With N 9 the runs would skip the rows of 2048.
    EXPECT_EQ(f.GetValidTasks(9).size(), 8u);
    f.cmdClear_MouseUp();
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 0);
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("0条，0注。"));

    // Blanks, colons and commas all separate sizes, and the empty piece between two commas is
    // skipped. 99 = 9 * 11 is not a product of twos and threes, so it gives no row.
    f.txtMedia->setText(QStringLiteral("8 32:2048,,99"));
    f.txtLoop->setText(QStringLiteral("1"));
    f.cmdAdd_MouseUp();
    EXPECT_EQ(rowTexts(f, 1), (QStringList{"8", "32", "2048"}));
    services_.panelText.clear();
    // A size must be written plainly: the leading zero has it refused, with no row and no message.
    f.txtMedia->setText(QStringLiteral("08"));
    f.cmdAdd_MouseUp();
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 3);
    EXPECT_TRUE(services_.panelText.isEmpty());

    f.cmdClear_MouseUp();
    f.txtMedia->setText(QStringLiteral("8,32"));
    f.txtRepeat->setText(QStringLiteral("0"));
    f.cmdAdd_MouseUp();
    // A repeat count of 0 is accepted: the rows are added and ticked, but their product is 0.
    EXPECT_EQ(rowTexts(f, 3), (QStringList{"0", "0"}));
    EXPECT_EQ(f.lvwTask->topLevelItem(1)->checkState(0), Qt::Checked);
    f.txtRepeat->setText(QStringLiteral("2"));
    f.txtLoop->setText(QStringLiteral("0"));
    // Zero rounds add no rows, yet the message still appears and reports 0. The two rows from
    // before remain.
    f.cmdAdd_MouseUp();
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 2);
    EXPECT_EQ(services_.panelText, QStringLiteral("添加智能媒体任务：0个。"));

    // Unticking rows 2 and 4 of five, then delete: rows 1 to 3 remain.
    f.cmdClear_MouseUp();
    f.txtLoop->setText(QStringLiteral("1"));
    f.txtMedia->setText(QStringLiteral("8,32,2048,6561,19683"));
    f.cmdAdd_MouseUp();
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("10条，56664注。"));
    // clickCheck counts from 0, so these are the rows of 32 and 6561. Their 2 * 32 + 2 * 6561 =
    // 13186 stakes leave the total: 56664 - 13186 = 43478.
    f.clickCheck(1, false);
    f.clickCheck(3, false);
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("6条，43478注。"));
    f.clickCheck(3, true);
    // Ticking 6561 again brings back two media and 13122 stakes: 43478 + 13122 = 56600.
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("8条，56600注。"));
    f.clickCheck(3, false);
    f.cmdDelete_MouseUp();
    // Delete removes the unticked rows and renumbers the rest without gaps. The total stays the
    // same, since unticked rows were not in it.
    EXPECT_EQ(rowTexts(f, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(rowTexts(f, 1), (QStringList{"8", "2048", "19683"}));
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("6条，43478注。"));
}

TEST_F(FrmIntBat9Test, TaskFileLinesAndWideProducts) {
    // Five lines are taken. A third field of exactly 0 unticks the row, while 1, x or no field
    // leaves it ticked, and 2.5 is rounded to 2. Refused are 2049, the size with a leading blank,
    // the line without a count and the count of 0, which the add button would accept.
    write(path("t.imt"),
          "2048\t3\r\n2048\t3\t0\r\n2048\t3\t1\r\n2048\t3\tx\r\n"
          "2049\t3\r\n 2048\t3\r\n2048\r\n2048\t0\r\n\r\n2048\t2.5\r\n"
          "4782969\t1000\r\n8\t1\r\n");
    frmIntBat9 f(&services_);
    EXPECT_EQ(f.LoadTaskList(path("t.imt")), 5);
    EXPECT_EQ(rowTexts(f, 1), (QStringList{"2048", "2048", "2048", "2048", "2048"}));
    EXPECT_EQ(rowTexts(f, 2), (QStringList{"3", "3", "3", "3", "2"}));
    EXPECT_EQ(rowTexts(f, 3)[0], QStringLiteral("6144"));
    EXPECT_EQ(f.lvwTask->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.lvwTask->topLevelItem(3)->checkState(0), Qt::Checked);
    // A product past a Long (4782969 x 1000) ends the load at its line: the 8 after it
    // is not read, and the totals are those of the rows before it.
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("11条，22528注。"));
}

TEST_F(FrmIntBat9Test, SaveLoadExportImportAndValidTasks) {
    frmIntBat9 f(&services_);
    f.txtMedia->setText(QStringLiteral("8,32"));
    f.txtLoop->setText(QStringLiteral("1"));
    f.cmdAdd_MouseUp();
    f.clickCheck(1, false);
    dialogs_.queueSave(path("e.imt"), 1);
    f.cmdExportTask_MouseUp();
    ASSERT_EQ(dialogs_.saveRequests.size(), 1);
    EXPECT_EQ(dialogs_.saveRequests[0].title, QStringLiteral("导出任务清单"));
    EXPECT_EQ(dialogs_.saveRequests[0].filterIndex, 1);
    EXPECT_EQ(dialogs_.saveRequests[0].filters[1].patterns, QStringLiteral("*.imt"));
    // A ticked row is written as two fields and an unticked one gets a third field 0, which is the
    // form LoadTaskList reads back.
    EXPECT_EQ(text::readBytes(path("e.imt")), QByteArray("8\t2\r\n32\t2\t0\r\n"));

    frmIntBat9 g(&services_);
    EXPECT_EQ(g.LoadTaskList(path("e.imt")), 2);
    EXPECT_EQ(g.lvwTask->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(g.lvwTask->topLevelItem(1)->checkState(0), Qt::Unchecked);
    // Only the ticked row counts: two media of 8 stakes.
    EXPECT_EQ(g.lblTotal->text(), QStringLiteral("2条，16注。"));

    // Two files chosen together join in the dialog's order, numbered on.
    write(path("a.imt"), "6561\t1\r\n");
    write(path("b.imt"), "19683\t1\r\n59049\t1\r\n");
    dialogs_.queueOpen(QStringList{path("a.imt"), path("b.imt")});
    g.cmdImportTask_MouseUp();
    ASSERT_EQ(dialogs_.openRequests.size(), 1);
    EXPECT_EQ(dialogs_.openRequests[0].title, QStringLiteral("导入任务清单"));
    EXPECT_TRUE(dialogs_.openRequests[0].multiSelect);
    EXPECT_EQ(dialogs_.openRequests[0].filters[0].patterns, QStringLiteral("*.imt"));
    // An import appends to the rows already there and numbering carries on after them; it does not
    // replace the list.
    EXPECT_EQ(rowTexts(g, 0), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(rowTexts(g, 1), (QStringList{"8", "32", "6561", "19683", "59049"}));

    // N 9: 19683 (nine three-result matches) is taken, 59049 (ten) is not, nor the unticked 32.
    const std::vector<generate::IntTask> want = {{8, 2}, {6561, 1}, {19683, 1}};
    EXPECT_EQ(g.GetValidTasks(9), want);
    // N must lie between 1 and 14, and outside that range no task is valid.
    EXPECT_TRUE(g.GetValidTasks(0).empty());
    EXPECT_TRUE(g.GetValidTasks(15).empty());
    g.cboGames->setCurrentIndex(4);  // 10
    // The argument is still 9, so it is the form's own N of 10 that now lets in 59049 = 3^10
    // beside 8, 6561 and 19683.
    EXPECT_EQ(g.GetValidTasks(9).size(), 4u);
}

TEST_F(FrmIntBat9Test, SideFilesAtActivationAndUnload) {
    // The class file holds a blank line and a repeated "a"; both are dropped on reading and are
    // gone from the file once the form has saved it.
    write(frmIntBat9::ClassListFile(), "a\r\n\r\na\r\nb\r\n");
    write(frmIntBat9::TaskListFile(), "8\t2\r\n");
    {
        frmIntBat9 f(&services_);
        EXPECT_EQ(comboItems(f.cboClass), (QStringList{"a", "b"}));
        EXPECT_EQ(f.cboClass->currentText(), QStringLiteral(".*"));
        // The tasks are not read while the form is built, only at its first activation. A second
        // load would append the same rows again.
        EXPECT_EQ(f.lvwTask->topLevelItemCount(), 0);
        f.Form_Activate();
        f.Form_Activate();  // a second activation loads nothing
        EXPECT_EQ(f.lvwTask->topLevelItemCount(), 1);
        f.clickCheck(0, false);
        f.cboClass->setEditText(QStringLiteral("^c"));
        // Setting the edit text alone does not add it to the list. This call does, and so the
        // pattern reaches the class file at close.
        ui::rememberComboText(f.cboClass);
        f.close();
    }
    // Unticked rows are kept; the typed pattern joins the class file.
    EXPECT_EQ(text::readBytes(frmIntBat9::TaskListFile()), QByteArray("8\t2\t0\r\n"));
    EXPECT_EQ(text::readBytes(frmIntBat9::ClassListFile()), QByteArray("a\r\nb\r\n^c\r\n"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat9_cboClass")), QStringLiteral("^c"));
    {
        frmIntBat9 f(&services_);
        f.Form_Activate();
        f.cmdClear_MouseUp();
        f.close();
    }
    // Closing with an empty list deletes the task file rather than leaving an empty one.
    EXPECT_FALSE(QFile::exists(frmIntBat9::TaskListFile()));
    QFile::remove(frmIntBat9::ClassListFile());
    frmIntBat9 f(&services_);
    EXPECT_EQ(comboItems(f.cboClass), QStringList{QStringLiteral(".*")});
    // The list and the current text have separate sources: the items fall back to the default
    // without a class file, while the text comes from the stored setting.
    EXPECT_EQ(f.cboClass->currentText(), QStringLiteral("^c"));
}

TEST_F(FrmIntBat9Test, AFailedSaveOfTheTaskListAtCloseIsShownAndKeepsTheOldFile) {
    // A write that fails as a full disk would: the old list stays and the main status says so.
    write(frmIntBat9::TaskListFile(), "8\t2\r\n");
    {
        frmIntBat9 f(&services_);
        // The list has to be loaded first, otherwise the form would close with an empty list and
        // take the path that removes the file.
        f.Form_Activate();
        f.clickCheck(0, false);
        // Fails only the final rename and only for .imt files, so the new content has been
        // prepared and the other files that are saved at close go through.
        text::setWriteFaultHook([](text::WriteStage stage, const QString& path) {
            return stage == text::WriteStage::AtRename && path.endsWith(QStringLiteral(".imt"));
        });
        services_.panelText.clear();
        f.close();
        // The hook is global, so it is taken out again before any later write.
        text::setWriteFaultHook({});
    }
    EXPECT_TRUE(services_.panelText.startsWith(QStringLiteral("任务清单保存失败：")));
    EXPECT_EQ(text::readBytes(frmIntBat9::TaskListFile()), QByteArray("8\t2\r\n"));

    // An emptied list whose old file cannot be removed (a folder stands in its place).
    QFile::remove(frmIntBat9::TaskListFile());
    // A folder with something in it cannot be removed as a file, which makes the deletion fail
    // without any hook.
    ASSERT_TRUE(QDir().mkpath(frmIntBat9::TaskListFile() + QStringLiteral("/keep")));
    {
        // Never activated, so the list is empty and closing tries to remove the old file.
        frmIntBat9 f(&services_);
        services_.panelText.clear();
        f.close();
    }
    EXPECT_TRUE(services_.panelText.startsWith(QStringLiteral("任务清单保存失败：")));
    EXPECT_TRUE(QFileInfo(frmIntBat9::TaskListFile()).isDir());
    // TearDown removes files only, so the folder has to go here or it would stand in the way of
    // later tests.
    QDir(frmIntBat9::TaskListFile()).removeRecursively();
}

TEST_F(FrmIntBat9Test, KeysEscBusyAndBrowse) {
    frmIntBat9 f(&services_);
    // Sends only the character with key code 0, so the result depends on the field's filter and
    // not on a particular key.
    auto type = [](QWidget* w, QChar c) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    };
    f.txtMedia->clear();
    for (QChar c : QStringLiteral("8a,-3: 2")) type(f.txtMedia, c);
    // The size field takes digits and separators, so "a" and "-" are dropped. The count field
    // below takes digits alone and loses its comma, blank and "x".
    EXPECT_EQ(f.txtMedia->text(), QStringLiteral("8,3: 2"));
    f.txtCount->clear();
    for (QChar c : QStringLiteral("1,2 x3")) type(f.txtCount, c);
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("123"));

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.txtCount, &esc);
    // The key goes to a text field, not to the form, and still has to raise the stop request that
    // a run looks at.
    EXPECT_TRUE(f.stopRequested());

    f.show();
    // While a run is marked busy, cancel() must not close the form under it. The flag is cleared
    // again so that the last cancel() can close it.
    f.busyFlag() = true;
    f.cancel();
    EXPECT_TRUE(f.isVisible());
    f.busyFlag() = false;

    // The folder picker starts nowhere for a template and writes the folder with a separator.
    dialogs_.queueFolder(dir_.path());
    f.cmdBrowse_Click();
    // value() returns an empty default when the entry is missing, so a picker that never opened
    // fails the check instead of reading past the list.
    EXPECT_EQ(dialogs_.folderTitles.value(0), QStringLiteral("请选择媒体筛选结果存放目录："));
    EXPECT_TRUE(dialogs_.folderStarts.value(0).isEmpty());
    EXPECT_EQ(f.txtOutput->text(), dir_.path() + QStringLiteral("/"));
    // A chosen folder that does not exist is not taken over. The picker itself starts from the
    // folder written before.
    dialogs_.queueFolder(dir_.filePath(QStringLiteral("missing")));
    f.cmdBrowse_Click();
    EXPECT_EQ(dialogs_.folderStarts.value(1), dir_.path() + QStringLiteral("/"));
    EXPECT_EQ(f.txtOutput->text(), dir_.path() + QStringLiteral("/"));
    // "..." is a click: the keyboard or the left button.
    dialogs_.queueFolder(QString());
    f.cmdBrowse->click();
    EXPECT_EQ(dialogs_.folderTitles.size(), 3);
    f.cancel();
    EXPECT_FALSE(f.isVisible());
}

}  // namespace test_frm_int_bat9
