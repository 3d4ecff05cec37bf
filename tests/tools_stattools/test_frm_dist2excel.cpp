// The distribution-ratio window: first start, stored settings, the pattern history and its
// selection, the issue choice kept for the program run, the file and folder buttons through
// the shell-open hook, the key filter and a run from the window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "StatToolsFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ShellOpen.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/stattools/frmDist2Excel.h"
#include "uikit/IssueSelectFile.h"

namespace test_frm_dist2excel {

using stattools::frmDist2Excel;

// Settings that SetUp deletes before a test. Closing the window stores its state under such keys,
// so a value left by one test would otherwise become the start value of the next, and the
// first-start checks would depend on the order of the tests.
const char* const kDistKeys[] = {"Dist2Excel_cboPtrn",    "Dist2Excel_txtMediaRoot", "Dist2Excel_txtIssue",
                                 "Dist2Excel_optIssue",   "Dist2Excel_txtOutput",    "Dist2Excel_txtAmount",
                                 "Dist2Excel_chkExcel",   "Dist2Excel_chkMedia",     "Dist2Excel_txtExcel",
                                 "Dist2Excel_txtMedia",   "Dist2Excel_optFormat",    "Dist2Excel_chkExclude",
                                 "Dist2Excel_txtExclude", "Dist2Excel_Position3"};

QString historyFile() { return app::SideFile("Tusvell.txt"); }

// Reads the list entries in index order, without the edit text. The two can differ: at first start
// the box shows ".*" while the list has no entry.
QStringList items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// Fixture that puts a recording lambda in place of the shell-open hook. A path handed to the hook
// lands in `opened`, and `opens` is what the window gets back as the answer, so a test can play a
// refusing desktop without starting a program.
class FrmDist2ExcelTest : public stattools_fixture::StatDataTest {
protected:
    // What is cleared here outlives a window: the settings, the history side file, the issue
    // answer file and the in-memory issue choice. The hook is installed last and captures `this`,
    // so it must not stay in place longer than the fixture; TearDown takes it out.
    void SetUp() override {
        StatDataTest::SetUp();
        for (const char* k : kDistKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(historyFile());
        QFile::remove(issueselect::RightFile());
        stattools::Dist2ExcelChosenIssues().clear();
        ui::ShellOpen() = [this](const QString& p) {
            opened << p;
            return opens;
        };
    }
    // Empties the hook first, because its lambda points into this fixture. The history is removed
    // again since closing a window may have written it, and the base class is torn down last, in
    // the reverse order of SetUp.
    void TearDown() override {
        ui::ShellOpen() = {};
        QFile::remove(historyFile());
        StatDataTest::TearDown();
    }
    // Types a text and calls the lost-focus handler directly, so the window need not be shown or
    // active. Setting the edit text alone does not put it in the list; the handler does that.
    void leavePattern(frmDist2Excel& f, const QString& text) {
        f.cboPattern->setEditText(text);
        f.cboPattern_LostFocus();
    }
    QStringList opened;
    bool opens = true;  // what the desktop answers
    ui::ScriptedDialogService dlg_;
    RecordingMainServices main_;
};

TEST_F(FrmDist2ExcelTest, FirstStartDefaults) {
    // A history of empty lines only is an empty list.
    testing_support::putBytes(historyFile(), "\r\n\r\n");
    // The history file has to be written before this line, because the window reads it while it is
    // being built.
    frmDist2Excel f(&main_);
    EXPECT_EQ(f.windowTitle(), "批量注码分布比例生成");
    EXPECT_EQ(f.txtMediaRoot->text(), app::StoreRoot());
    EXPECT_EQ(f.fraIssue->txtIssue->text(), "2008001-2008086");
    EXPECT_EQ(f.txtAmount->text(), "1,2,4,8,1028-2048");
    EXPECT_EQ(f.cboPattern->currentText(), ".*");
    // The default ".*" is edit text and no list entry, so the count stays 0 and the close at the
    // end finds an empty history to delete.
    EXPECT_EQ(f.cboPattern->count(), 0);
    EXPECT_TRUE(f.fraIssue->optIssue[0]->isChecked());
    EXPECT_TRUE(f.chkExcel->isChecked());
    EXPECT_TRUE(f.chkMedia->isChecked());
    EXPECT_FALSE(f.chkExclude->isChecked());
    EXPECT_TRUE(f.optFormat[0]->isChecked());
    EXPECT_EQ(f.fraIssue->lblProCount->text(), "0期");
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR")) {
        f.show();
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmDist2Excel.png"));
    }
    // Digits, "-" and "," only in the bet-count sequence.
    f.txtAmount->clear();
    // Sends real key presses, because setText would go past the key filter. Key code 0 leaves the
    // character text as the thing to judge by. Of "1a,2 -%9" the letter, the blank and the percent
    // sign are dropped, which leaves "1,2-9".
    for (const QChar c : QString("1a,2 -%9")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.txtAmount, &press);
    }
    EXPECT_EQ(f.txtAmount->text(), "1,2-9");
    f.cmdAll_Click();
    EXPECT_EQ(f.txtAmount->text(), "1-4782969");
    f.cmdClear_MouseUp();
    EXPECT_EQ(f.txtAmount->text(), "");
    f.close();
    // An empty history deletes the side file.
    EXPECT_FALSE(QFile::exists(historyFile()));
}

// Closes one window and builds a second to see what was stored. The last pattern left is the
// second entry, so index 1 is stored, not the pattern text; the format and issue choices are
// likewise stored as the index of the checked button.
TEST_F(FrmDist2ExcelTest, SettingsAndATypedPatternComeBackSelected) {
    {
        frmDist2Excel f(&main_);
        leavePattern(f, "甲|乙");
        leavePattern(f, "丙");
        leavePattern(f, "甲|乙");  // already there: only selected
        EXPECT_EQ(items(f.cboPattern), QStringList({"甲|乙", "丙"}));
        EXPECT_EQ(f.cboPattern->currentIndex(), 0);
        leavePattern(f, "丙");
        f.txtOutput->setText(outDir_ + "a.xlsx");
        f.optFormat[2]->setChecked(true);
        f.chkExcel->setChecked(false);
        f.fraIssue->optIssue[1]->setChecked(true);
        f.close();
    }
    EXPECT_EQ(settings::GetSetting("Dist2Excel_cboPtrn"), "1");
    EXPECT_EQ(settings::GetSetting("Dist2Excel_optFormat"), "2");
    EXPECT_EQ(settings::GetSetting("Dist2Excel_optIssue"), "1");
    frmDist2Excel g(&main_);
    EXPECT_EQ(items(g.cboPattern), QStringList({"甲|乙", "丙"}));
    EXPECT_EQ(g.cboPattern->currentText(), "丙");
    EXPECT_EQ(g.txtOutput->text(), outDir_ + "a.xlsx");
    EXPECT_TRUE(g.optFormat[2]->isChecked());
    EXPECT_FALSE(g.chkExcel->isChecked());
    EXPECT_TRUE(g.fraIssue->optIssue[1]->isChecked());
}

// Works with real focus events instead of the direct handler call. Opening the list moves the
// focus to the popup, so the box sees a focus loss although the user has not left it; that loss
// must not add the typed text.
TEST_F(FrmDist2ExcelTest, OpeningThePatternListIsNoLeavingOfTheBox) {
    frmDist2Excel f(&main_);
    leavePattern(f, "甲");
    f.show();
    // A widget gets the keyboard focus only in the active window, so the window is shown and
    // activated first. The assertion below ends the test early if the focus did not arrive, since
    // the later steps would prove nothing.
    QApplication::setActiveWindow(&f);
    f.cboPattern->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.cboPattern->hasFocus());
    // A text typed and then the list opened to look at it: the text is not taken in yet.
    f.cboPattern->setEditText("乙");
    f.cboPattern->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(items(f.cboPattern), QStringList({"甲"}));
    // Closing the popup and handling the events lets the focus settle before it is moved to
    // another control; that later move is the real leaving.
    f.cboPattern->hidePopup();
    QApplication::processEvents();
    // Leaving the box for another control takes it in.
    f.txtExclude->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(items(f.cboPattern), QStringList({"甲", "乙"}));
    EXPECT_EQ(f.cboPattern->currentText(), "乙");
}

// The file holds p0 to p9, a second p3 and an empty line. Ten entries remain, so the repeat and
// the empty line are dropped. With no stored index the selection is 7, which is p7.
TEST_F(FrmDist2ExcelTest, TenStoredPatternsSelectTheEighth) {
    QString t;
    for (int i = 0; i < 10; ++i) t += QString("p%1\r\n").arg(i);
    t += "p3\r\n\r\n";
    testing_support::putBytes(historyFile(), t.toLatin1());
    {
        frmDist2Excel f(&main_);
        EXPECT_EQ(f.cboPattern->count(), 10);
        EXPECT_EQ(f.cboPattern->currentText(), "p7");
        f.close();
    }
    // Stored after the first window has closed, as a close would write its own index over it. 12
    // lies outside 0 to 9, so the selection falls back to 7; the 3 stored later is in range and is
    // used as it stands.
    settings::SaveSetting("Dist2Excel_cboPtrn", "12");
    {
        frmDist2Excel f(&main_);
        EXPECT_EQ(f.cboPattern->currentIndex(), 7);
    }
    settings::SaveSetting("Dist2Excel_cboPtrn", "3");
    frmDist2Excel f(&main_);
    EXPECT_EQ(f.cboPattern->currentIndex(), 3);
}

TEST_F(FrmDist2ExcelTest, FileAndFolderButtons) {
    frmDist2Excel f(&main_);
    // 查 看 on a file that does not exist yet opens its folder; an existing file opens itself.
    f.txtOutput->setText(outDir_ + "later.xlsx");
    // The output file is still missing here, so the first entry in `opened` is its folder without
    // the final separator.
    f.cmdView_MouseUp();
    f.cmdBrowse_MouseUp(2);  // with Ctrl: only an existing file
    testing_support::putBytes(outDir_ + "later.xlsx", "x");
    f.cmdView_MouseUp();
    f.cmdBrowse_MouseUp(1);
    f.txtExcel->setText(outDir_);
    f.txtMedia->setText(outDir_ + "none/");
    // Of the six button calls so far and here, four reach the hook: Ctrl with a missing file and
    // the media folder "none/" open nothing. The empty status text checked below shows that
    // neither of them reports anything.
    f.cmdOpenExcel_Click();
    f.cmdOpenMedia_Click();
    EXPECT_EQ(opened,
              QStringList({outDir_.chopped(1), outDir_ + "later.xlsx", outDir_ + "later.xlsx", outDir_}));
    EXPECT_TRUE(main_.panelText.isEmpty());
    // An open the desktop refuses is said in the status bar.
    opens = false;
    f.cmdOpenExcel_Click();
    EXPECT_EQ(main_.panelText, QStringLiteral("无法打开") + outDir_ +
                                   QStringLiteral("：系统中没有可以打开它的浏览器或程序。"));
    // The save dialog offers .xlsx.
    dlg_.queueSave(outDir_ + "b.xlsx");
    f.cmdBrowse_MouseUp(0);
    ASSERT_EQ(dlg_.saveRequests.size(), 1);
    EXPECT_EQ(dlg_.saveRequests[0].title, "注码分布比例数据保存到表格文件");
    EXPECT_EQ(dlg_.saveRequests[0].defaultExt, "xlsx");
    EXPECT_EQ(dlg_.saveRequests[0].filters.value(0).description, "Excel表格文件(*.xlsx)");
    // The dialog starts from the name in the output box, and its answer then replaces that text.
    EXPECT_EQ(dlg_.saveRequests[0].fileName, outDir_ + "later.xlsx");
    EXPECT_EQ(f.txtOutput->text(), outDir_ + "b.xlsx");
    // Folder pickers take an existing folder with its final separator.
    dlg_.queueFolder(outDir_);
    f.cmdBrowseMedia_Click();
    EXPECT_EQ(f.txtMedia->text(), outDir_);
    EXPECT_EQ(dlg_.folderTitles.value(0), "请选择媒体分类文件输出文件夹：");
    dlg_.queueFolder(outDir_ + "missing/");
    // The picker answers with a folder that does not exist, so the box keeps the store root it had
    // from the start.
    f.cmdMediaRoot_Click();
    EXPECT_EQ(f.txtMediaRoot->text(), app::StoreRoot());
}

TEST_F(FrmDist2ExcelTest, IssueChoiceAndARunFromTheWindow) {
    WriteLines(app::IssueFolder(2009001) + "a.txt", {stattools_fixture::DashLine("31031031031031")});
    {
        frmDist2Excel f(&main_);
        f.txtOutput->setText(outDir_ + "w.xlsx");
        // 高级选择 before any 选择期次: no issues.
        f.fraIssue->optIssue[1]->setChecked(true);
        // The choice is checked before the progress display starts, so a refused run leaves no
        // StartProgress among the recorded calls.
        f.cmdDist_MouseUp();
        EXPECT_EQ(main_.panelText, "尚未设定期次，或设置的期次有误。");
        EXPECT_FALSE(main_.calls.join(' ').contains("StartProgress"));
        // So is a range whose bound does not fit a Long.
        f.fraIssue->optIssue[0]->setChecked(true);
        // Puts the oversized bound once on each side. 99999999999 is too large for 32 bits but
        // fits 64, while 99999999999999999999 is too large for 64 as well; both must give the
        // message instead of a wrapped number.
        for (const char* range : {"99999999999-2009003", "2009001-99999999999999999999"}) {
            f.fraIssue->txtIssue->setText(QString::fromLatin1(range));
            // Cleared on each pass, since the same message still stands from the run before and
            // would satisfy the check by itself.
            main_.panelText.clear();
            f.cmdDist_MouseUp();
            EXPECT_EQ(main_.panelText, "尚未设定期次，或设置的期次有误。") << range;
        }
        EXPECT_FALSE(main_.calls.join(' ').contains("StartProgress"));
        f.fraIssue->optIssue[1]->setChecked(true);
        // Takes the place of the selection dialog: it writes the answer file with two issues, and
        // cmdSelect_Click reads that file after the call. A failed assertion in here leaves just
        // the lambda.
        f.fraIssue->setSelectDialog([] {
            ASSERT_TRUE(text::writeTextAtomic(issueselect::RightFile(), "2009001\tx\r\n2009003\ty\r\n"));
        });
        f.fraIssue->cmdSelect_Click();
        EXPECT_EQ(f.fraIssue->lblProCount->text(), "2期");
        f.close();
    }
    // With the answer file gone, the second window can get its issues only from the choice kept in
    // memory. Its output path and the selected issue option come from the settings stored by the
    // close above.
    QFile::remove(issueselect::RightFile());
    frmDist2Excel g(&main_);
    g.show();
    EXPECT_EQ(g.fraIssue->chosenIssues(), (std::vector<int32_t>{2009001, 2009003}));
    int turns = 0;
    // Called from inside the run. The checks are made on the first call; later calls are just
    // counted, and the two turns expected below match the two chosen issues.
    g.onRunYield = [&] {
        if (++turns != 1) return;
        // The window stays open and refuses another run while one goes on.
        EXPECT_TRUE(g.busy());
        EXPECT_FALSE(g.cmdDist->isEnabled());
        EXPECT_FALSE(g.cmdExit->isEnabled());
        // The handlers are called directly, past the disabled buttons, so their own check for a
        // running job is what keeps the window open.
        g.cmdExit_MouseUp(0);
        g.cmdClass_MouseUp();
        EXPECT_TRUE(g.isVisible());
    };
    g.cmdDist_MouseUp();
    EXPECT_EQ(turns, 2);
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(g.cmdDist->isEnabled());
    EXPECT_EQ(main_.panelText, "注码分布比例数据生成并输出完毕。");
    EXPECT_TRUE(main_.calls.contains("StartProgress:2:1:批量生成注码分布数据并输出到Excel表格"));
    EXPECT_TRUE(QFile::exists(outDir_ + "w.xlsx"));
    EXPECT_FALSE(g.busy());
}

}  // namespace test_frm_dist2excel
