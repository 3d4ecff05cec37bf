/*
 * Drives the batch generation window from code, through its widgets and mouse handlers, and checks
 * its defaults, its stored settings, its file list and the files a run writes. The window takes
 * over stored settings when it is built and stores them again when it closes, so a test saves
 * settings before it constructs the form and reads them back after close(). The fixture clears the
 * keys and the list file on both sides of a test, which keeps one test's choices out of the next.
 * Run results are read from the recorded panel text and from files in a temporary folder, and
 * scripted dialogs answer the folder prompts.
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

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/RenderChecks.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchgen/frmIntCorvel.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_int_corvel {

using batchgen::frmIntCorvel;

// Settings deleted before and after a test. A key the window stores but that is absent here would
// carry its value into the next test and upset the checks of the defaults.
const char* const kKeysC[] = {
    "Int_Corvel_Output",        "Int_Corvel_chkEnhanced",   "Int_Corvel_chkSame",
    "Int_Corvel_IntGamesCount", "Int_Corvel_IntStakeCount", "Int_Corvel_IntTextCount",
    "Int_Corvel_IntTextGroup",  "Int_Corvel_optFormat",     "Int_Corvel_optType",
    "Int_Corvel_IntReverse",    "Int_Corvel_Position2"};

// Copies the item texts in index order, so one comparison covers content, count and order of the
// list.
QStringList itemsOfCorvelCombo(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// ASSERT_TRUE returns from this helper only, which is why it must be void; the caller goes on
// after a failed open. The file is flushed and closed when f goes out of scope, so it can be read
// as soon as the call returns.
void putCorvelBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FrmIntCorvelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data file is put in place before the load call. A failed ASSERT here ends SetUp, and
        // gtest then skips the test body.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kKeysC) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntCorvel::ListFile());
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        for (const char* k : kKeysC) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntCorvel::ListFile());
    }
    // Writes an input file of fourteen lines, one for each match, with three odds on a line, and
    // returns its path for addPaths().
    QString odds(const QString& name) {
        QByteArray b;
        for (int i = 0; i < 14; ++i) b += "2.10 3.20 3.50\r\n";
        const QString path = dir_.path() + QLatin1Char('/') + name;
        putCorvelBytes(path, b);
        return path;
    }
    RecordingMainServices services_;
    // The folder and the files written into it are deleted with this object; gtest builds a new
    // fixture for each test, so output names can repeat between tests.
    QTemporaryDir dir_;
};

// The list takes the left of the file frame; a column on its right holds, from the top, the
// folder, files, remove and clear buttons and the two count lines.
TEST_F(FrmIntCorvelTest, TheFileButtonsStandInAColumnRightOfTheList) {
    frmIntCorvel f(&services_);
    testing_support::expectColumnRightOfList(
        f, QStringLiteral("lvwFile"),
        {"cmdFolder", "cmdFiles", "cmdClearSelected", "cmdClear", "lblFiles", "lblLines"});
}

TEST_F(FrmIntCorvelTest, FirstOpening) {
    frmIntCorvel f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量注码分布→智能媒体"));
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("9"));
    EXPECT_EQ(itemsOfCorvelCombo(f.cboMedia), intbat9::LayoutItems(9));
    EXPECT_EQ(f.cboMedia->currentText(), QStringLiteral("1[9,0,0]"));
    EXPECT_EQ(f.txtGroup->text(), QStringLiteral("10"));
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("1000"));
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_TRUE(f.chkSame->isChecked());
    EXPECT_FALSE(f.chkReverse->isChecked());
    EXPECT_TRUE(f.optFormat[0]->isChecked());
    EXPECT_TRUE(f.optType[0]->isChecked());
    EXPECT_EQ(f.lvwFile->listFilePath(), app::AppFolder() + QStringLiteral("QuarnelbyCenter.Corvel_int.lst"));

    // isVisible() is false for any child of a window that is not shown, so the window must be up
    // before the three checks below can tell hidden widgets from shown ones.
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.optFormat[2]->isVisible());
    EXPECT_FALSE(f.optType[1]->isVisible());
    EXPECT_FALSE(f.lblProgress->isVisible());
    // A picture is saved only when the environment variable is set; no check depends on it.
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmIntCorvel.png"));
    f.close();
}

// A game count typed by hand counts for the run alone: 12 matches are played, while the layout
// list and GamesCount() stay at 9 and the next window opens with 9 again.
TEST_F(FrmIntCorvelTest, TypedGameCountRunsButIsNotStored) {
    const QString a = odds(QStringLiteral("a.txt"));
    {
        frmIntCorvel f(&services_);
        f.lvwFile->addPaths({a}, false);
        f.cboGames->setEditText(QStringLiteral("12"));
        EXPECT_EQ(itemsOfCorvelCombo(f.cboMedia), intbat9::LayoutItems(9));
        EXPECT_EQ(f.GamesCount(), 9);
        f.cboMedia->setCurrentIndex(0);  // 1[9,0,0]
        f.txtGroup->setText(QStringLiteral("1"));
        f.txtCount->setText(QStringLiteral("3"));
        f.cmdIntCorvel_MouseUp();
        EXPECT_EQ(services_.panelText, QStringLiteral("批量智能媒体生成完毕。"));
        // The name is built from the source name, the layout number counted from 1 (index 0 gives
        // 1), a 1 for the single group and the count in brackets, hence a_1_1(3).txt.
        QFile out(dir_.path() + QStringLiteral("/a_1_1(3).txt"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // Twelve single picks and two empty matches on every line.
        const QList<QByteArray> lines = out.readAll().split('\n');
        ASSERT_GE(lines.size(), 3);
        // The picks follow the last tab of the line, joined by dashes. trimmed() drops the
        // carriage return that splitting at the newline leaves behind.
        const QList<QByteArray> items = lines[0].trimmed().split('\t').last().split('-');
        ASSERT_EQ(items.size(), 14);
        int played = 0;
        // Only a lone 3, 1 or 0 counts as played. A double pick such as 31 would add nothing, so a
        // total of 12 also shows that the played matches are single picks.
        for (const QByteArray& it : items) played += (it == "3" || it == "1" || it == "0") ? 1 : 0;
        EXPECT_EQ(played, 12);
        f.show();
        f.close();
    }
    // The stored value is a list index, and -1 means that no entry was chosen. The window built
    // below meets this -1 and falls back to 9.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Int_Corvel_IntGamesCount")), QStringLiteral("-1"));
    EXPECT_TRUE(QFileInfo::exists(frmIntCorvel::ListFile()));
    frmIntCorvel g(&services_);
    EXPECT_EQ(g.cboGames->currentText(), QStringLiteral("9"));
    EXPECT_EQ(g.cboMedia->currentIndex(), 0);
}

// Stored numbers are indexes counted from 0: 3 selects the fourth layout, and 2 and 1 tick buttons
// that are hidden on screen. For chkSame a stored 2 reads as ticked.
TEST_F(FrmIntCorvelTest, StoredKeysReachTheHiddenButtons) {
    settings::SaveSetting(QStringLiteral("Int_Corvel_optFormat"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("Int_Corvel_optType"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("Int_Corvel_chkSame"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("Int_Corvel_IntGamesCount"), QStringLiteral("14"));
    settings::SaveSetting(QStringLiteral("Int_Corvel_IntStakeCount"), QStringLiteral("3"));
    frmIntCorvel f(&services_);
    EXPECT_TRUE(f.optFormat[2]->isChecked());
    EXPECT_TRUE(f.optType[1]->isChecked());
    EXPECT_TRUE(f.chkSame->isChecked());
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("9"));  // 14 is past the list
    EXPECT_EQ(f.cboMedia->currentIndex(), 3);
    f.optType[0]->setChecked(true);  // the mapped text needs a current issue
    f.lvwFile->addPaths({odds(QStringLiteral("b.txt"))}, false);
    f.txtGroup->setText(QStringLiteral("1"));
    f.txtCount->setText(QStringLiteral("2"));
    f.cmdIntCorvel_MouseUp();
    // Layout index 3 appears as 4 in the name, and with optFormat[2] ticked the name ends in
    // .mt.txt instead of .txt.
    EXPECT_TRUE(QFileInfo::exists(dir_.path() + QStringLiteral("/b_4_1(2).mt.txt")));
}

// The extension is matched without regard to case, and only the last one counts, so d.txt.bak is
// left out.
TEST_F(FrmIntCorvelTest, FolderAddTakesMediaAndOddsFiles) {
    for (const char* n : {"a.pl", "b.TXT", "c.Zsm", "d.txt.bak"})
        putCorvelBytes(dir_.path() + "/" + n, "x\r\n");
    // The form is never handed this object, so it has to be alive while addFolder() asks for a
    // folder.
    ui::ScriptedDialogService dlg;
    frmIntCorvel f(&services_);
    dlg.queueFolder(dir_.path());
    f.lvwFile->addFolder(0);
    QStringList names;
    for (const QString& p : f.lvwFile->GetListFiles()) names << QFileInfo(p).fileName();
    // Sorted because the order in which a folder is listed is not what this test is about.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.pl", "b.TXT", "c.Zsm"}));
}

// Keys typed one by one into the edit field of a combo box.
void typeIntoCorvelCombo(QComboBox* box, const QString& text) {
    // Selecting the old text makes the first key replace it instead of adding to it.
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    for (const QChar ch : text) {
        // Digits get their real key code, for example 5 gives Qt::Key_5; other characters go with
        // code 0 and are inserted from the event's text.
        const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        // sendEvent() delivers at once, so the event may live on the stack and the combo's text
        // can be checked right after the call.
        QApplication::sendEvent(box->lineEdit(), &press);
    }
}

TEST_F(FrmIntCorvelTest, CaptionsAndTypedCountsStayAsTyped) {
    frmIntCorvel f(&services_);
    EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("取 消"));
    EXPECT_EQ(f.cmdIntCorvel->text(), QStringLiteral("批量生成"));
    EXPECT_EQ(f.lblProgress->text(), QStringLiteral("正在处理：100 Of 100"));
    f.show();
    // The edit field can take the keyboard focus only in an active window, so activation and its
    // pending events come before the typing.
    f.activateWindow();
    QApplication::processEvents();
    // "1" is a game count of its own, not the start of "14"; the layouts stay those of 9.
    typeIntoCorvelCombo(f.cboGames, QStringLiteral("1"));
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("1"));
    EXPECT_EQ(f.RunControls().gamesText, QStringLiteral("1"));
    EXPECT_EQ(f.GamesCount(), 9);
    // A typed "2" is no layout of the list.
    typeIntoCorvelCombo(f.cboMedia, QStringLiteral("2"));
    EXPECT_EQ(f.cboMedia->currentText(), QStringLiteral("2"));
    // The combo still shows the typed 2, but the run is handed an empty layout text, since only
    // entries of the list are passed on.
    EXPECT_TRUE(f.RunControls().mediaText.isEmpty());
    f.close();
}

TEST_F(FrmIntCorvelTest, BrowseTakesTheFolderAsItComes) {
    frmIntCorvel f(&services_);
    ui::ScriptedDialogService dlg;
    const QString folder = dir_.path();  // no separator at its end
    f.txtOutput->setText(folder);
    dlg.queueFolder(folder + QStringLiteral("/sub"));  // no such folder: nothing changes
    f.cmdBrowse_MouseUp();
    EXPECT_EQ(f.txtOutput->text(), folder);
    dlg.queueFolder(folder);
    f.cmdBrowse_MouseUp();
    EXPECT_EQ(f.txtOutput->text(), folder);  // this window adds no separator
    // ASSERT rather than EXPECT, because the lines below index into the lists. The refused first
    // choice counts as a prompt too, which makes two.
    ASSERT_EQ(dlg.folderTitles.size(), 2);
    EXPECT_EQ(dlg.folderTitles[0], QStringLiteral("请选择输出文件夹："));
    EXPECT_EQ(dlg.folderStarts[0], folder);
}

}  // namespace test_frm_int_corvel
