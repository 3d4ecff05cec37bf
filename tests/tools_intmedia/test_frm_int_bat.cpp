/*
 * Drives the batch media window without a user: each test builds a frmIntBat on a recording
 * service object, sets its child widgets directly, calls its button handlers and then reads the
 * panel text, the recorded calls and the files written. The fixture gives the tests a temporary
 * data root, an issue table with a known current issue and cleared settings, then puts the global
 * state back. Since settings, issue table, store root and the chosen-issue file are shared by the
 * whole process, a test that skipped this cleaning would see what an earlier one left. Checks on
 * settings depend on order: the window reads them when constructed and writes them on close.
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
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "generate/IntBatchRun.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/intmedia/frmIntBat.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/IssueSelectFile.h"

namespace test_frm_int_bat {

using intmedia::frmIntBat;

// The settings keys wiped before and after each test. A key the window saves but this list lacks
// would carry its value into the next test and upset the checks of the design state.
const QStringList kKeys = {"Toto_IntBat_IntStakeCount", "Toto_IntBat_IntEnhanced", "Toto_IntBat_IntTextCount",
                           "Toto_IntBat_IntTextGroup",  "Toto_IntBat_txtIssue",    "Toto_IntBat_optIssue",
                           "Toto_IntBat_txtOutput",     "Toto_IntBat_optFormat",   "Toto_IntBat_optBase",
                           "Toto_IntBat_optType",       "Toto_IntBat_IntPosition3"};

// Sends one key press straight to the line edit and tells whether its text changed, so a filtered
// character gives false. The key code is 0 because the character travels in the event's text. The
// cast is unchecked: pass nothing but a QLineEdit.
bool typeKey(QWidget* w, QChar c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    const QString before = static_cast<QLineEdit*>(w)->text();
    QApplication::sendEvent(w, &press);
    return static_cast<QLineEdit*>(w)->text() != before;
}

// Shared ground of the window tests. A test's windows are locals of its body, so they are
// destroyed before services_, whose address they hold.
class FrmIntBatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here leaves SetUp at once and the test body does not run, so no test
        // works on missing tables.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        // Cleared here as well as in TearDown, because a run that was broken off never reaches its
        // TearDown.
        for (const QString& k : kKeys) settings::DeleteSetting(k);
        QFile::remove(issueselect::RightFile());
        // A data root of three issues with odds; a longer issue list around them.
        const QString data = root_.path() + QStringLiteral("/Media/");
        for (int32_t issue : {2008001, 2008002, 2008003})
            ASSERT_TRUE(testing_support::writeIssueData(data, issue, testing_support::kIssueOdds[0]));
        // The old root must be read before the next line replaces it; TearDown hands it back to
        // later tests in the same process.
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data);
        model::ResetIssueTable();
        // Only 2008001 to 2008003 have data on disk. The other four are listed so that ranges have
        // neighbours to include or leave out.
        model::SetIssueList({2007050, 2008001, 2008002, 2008003, 2008086, 2008090, 2009001});
        // The index counts from 0, so 4 is issue 2008086, the upper end of the default range text
        // expected below. Tests that run the generator expect to find 4 again afterwards.
        model::setCurrentIssueIndex(4);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
        QFile::remove(issueselect::RightFile());
        for (const QString& k : kKeys) settings::DeleteSetting(k);
    }
    // The window set for a run of 1024-bet media into the output folder.
    void prepare(frmIntBat& f, const QString& range, int groups, int count) {
        // The layout is found by its text, not by a fixed row. findText gives -1 for an unknown
        // text, which would leave the box with no selection.
        f.cboMedia->setCurrentIndex(f.cboMedia->findText(QStringLiteral("1024[4,10,0]")));
        f.txtGroup->setText(QString::number(groups));
        f.txtCount->setText(QString::number(count));
        f.fraIssue->txtIssue->setText(range);
        f.txtOutput->setText(out_.path());
    }
    // Path of an output file: each issue has its own folder, for example toto-2008001, below the
    // chosen output folder.
    QString file(int32_t issue, const QString& name) const {
        return out_.path() + QStringLiteral("/toto-%1/").arg(issue) + name;
    }
    // Counts the lines that hold text. Empty parts are skipped, so a closing CR LF does not add
    // one.
    static int lineCount(const QString& path) {
        return text::readText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size();
    }

    RecordingMainServices services_;
    ui::ScriptedDialogService dialogs_;
    QTemporaryDir root_, out_;
    QString savedRoot_;
};

// A window opened with no stored settings shows its design values; after that the key filters of
// the three text fields are tried.
TEST_F(FrmIntBatTest, DesignStateAndKeyFilters) {
    frmIntBat f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量智能媒体生成"));
    EXPECT_TRUE(f.optBase[0]->isChecked());
    EXPECT_EQ(f.optBase[1]->text(), QStringLiteral("依据投票"));
    EXPECT_TRUE(f.optType[0]->isChecked());
    EXPECT_EQ(f.optType[1]->text(), QStringLiteral("映射(sxString)"));
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    ASSERT_EQ(f.cboMedia->count(), int(model::BetCountTable.size()));
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_GE(f.cboMedia->findText(QStringLiteral("1024[4,10,0]")), 0);
    EXPECT_EQ(f.cboMedia->findText(QStringLiteral("4782969[0,0,14]")), f.cboMedia->count() - 1);
    EXPECT_EQ(f.txtGroup->text(), QStringLiteral("10"));
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("1000"));
    EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008001-2008086"));
    EXPECT_TRUE(f.fraIssue->optIssue[0]->isChecked());
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("0期"));
    EXPECT_TRUE(f.txtOutput->text().isEmpty());
    const QStringList formats = {"Quarnelby/Kelvara", "大赢家超级媒体", "欢乐足彩", "大赢家标准媒体"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.optFormat[size_t(i)]->text(), formats[i]);
    EXPECT_TRUE(f.optFormat[0]->isChecked());
    EXPECT_EQ(f.cmdGen->text(), QStringLiteral("生 成"));
    EXPECT_EQ(f.cmdCancel->text(), QStringLiteral("取 消"));

    // The number fields take digits only, while the range field also needs the dash and the comma
    // that join two issues.
    f.txtGroup->clear();
    EXPECT_TRUE(typeKey(f.txtGroup, QLatin1Char('7')));
    EXPECT_FALSE(typeKey(f.txtGroup, QLatin1Char('a')));
    EXPECT_FALSE(typeKey(f.txtCount, QLatin1Char('-')));
    EXPECT_TRUE(typeKey(f.fraIssue->txtIssue, QLatin1Char('-')));
    EXPECT_TRUE(typeKey(f.fraIssue->txtIssue, QLatin1Char(',')));
    EXPECT_FALSE(typeKey(f.fraIssue->txtIssue, QLatin1Char('x')));

    // QC_INTBAT_SHOT=<file>: a picture of the window to look at.
    if (const QString shot = qEnvironmentVariable("QC_INTBAT_SHOT"); !shot.isEmpty()) {
        f.show();
        // Lets the pending show and layout events run, so that the grab gets a finished window.
        QApplication::processEvents();
        f.grab().save(shot);
    }
}

TEST_F(FrmIntBatTest, RangeTextsAndTheChosenIssueFile) {
    frmIntBat f(&services_);
    // The listed issues between the two ends, not each number between them: 2008004 to 2008085 are
    // not in the table and so do not appear. The comma means the same span as the dash, and the
    // order of the ends does not matter.
    const std::vector<int32_t> span = {2008001, 2008002, 2008003, 2008086};
    for (const char* t : {"2008001-2008086", "2008086-2008001", "2008001,2008086", "2008086,2008001"}) {
        f.fraIssue->txtIssue->setText(QString::fromLatin1(t));
        EXPECT_EQ(f.GetIssueSet(), span) << t;
    }
    f.fraIssue->txtIssue->setText(QStringLiteral("2008001"));
    EXPECT_EQ(f.GetIssueSet(), std::vector<int32_t>({2008001}));
    // An open end takes every later listed issue.
    f.fraIssue->txtIssue->setText(QStringLiteral("2008001-"));
    EXPECT_EQ(f.GetIssueSet(), std::vector<int32_t>({2008001, 2008002, 2008003, 2008086, 2008090, 2009001}));

    // Texts that name no issue stop the run at the issue check.
    f.txtOutput->setText(out_.path());
    // In turn: three parts instead of two, no text, a span beyond the last listed issue, and a
    // number too large for 32 bits.
    for (const char* t : {"2008001-2008086-2008001", "", "2010001-2010100", "99999999999-2008001"}) {
        f.fraIssue->txtIssue->setText(QString::fromLatin1(t));
        // Emptied on each pass, or the message of the previous text would satisfy the check.
        services_.panelText.clear();
        f.cmdGen_MouseUp();
        EXPECT_EQ(services_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。")) << t;
    }
    // "高级选择：" before any choice.
    f.fraIssue->txtIssue->setText(QStringLiteral("2008001-2008086"));
    // With the second button on, the range text is ignored: it is valid here, yet the run still
    // finds no issue.
    f.fraIssue->optIssue[1]->setChecked(true);
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));

    // The dialog's file: a line without TAB and one of 2004027 are not read; a stale issue
    // stays in the list.
    f.fraIssue->setSelectDialog([] {
        // Stands in for the selection dialog by writing the file the window reads back once the
        // dialog returns.
        text::writeTextAtomic(issueselect::RightFile(),
                              QStringLiteral("2008002\r\n2008003\tx\r\n2004027\ty\r\n"
                                             "2008999\tz\r\n2008003\tagain\r\n"));
    });
    f.fraIssue->cmdSelect_Click();
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("2期"));
    // Five lines give two issues: two lines are dropped, and the second 2008003 is a duplicate
    // that is counted once, at its first place.
    EXPECT_EQ(f.GetIssueSet(), std::vector<int32_t>({2008003, 2008999}));
}

// The faults are piled up rather than mended, so each message also shows which check comes first.
TEST_F(FrmIntBatTest, NumberChecks) {
    frmIntBat f(&services_);
    prepare(f, QStringLiteral("2008001"), 10, 1000);
    f.txtGroup->setText(QStringLiteral("0"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("每组条数/生成组数不能设置为零。"));
    f.txtGroup->setText(QStringLiteral("10"));
    f.txtCount->setText(QStringLiteral("0"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("每组条数/生成组数不能设置为零。"));
    // The count is still 0 here, so the message shows that an unreadable number is reported before
    // a zero.
    f.txtGroup->clear();
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("生成组数/每组条数设置错误。"));
    // The group field is still empty, so the folder is checked ahead of the numbers.
    f.txtOutput->clear();
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("媒体输出文件夹设置错误。"));
    EXPECT_FALSE(services_.calls.join(QLatin1Char('|')).contains(QStringLiteral("StartProgress")));
    EXPECT_EQ(model::CurrentIssueIndex(), 4);
}

// Stops a run from inside its own yield and checks what is left: complete files stay, the current
// file is cut short, and the window can be used again.
TEST_F(FrmIntBatTest, RunEscAndASecondStart) {
    frmIntBat f(&services_);
    prepare(f, QStringLiteral("2008001-2008003"), 10, 1000);
    int yields = 0;
    bool closedDuringRun = false;
    // Called from within the run, so the handlers below are entered while the outer cmdGen_MouseUp
    // is still on the stack.
    f.onRunYield = [&] {
        if (++yields != 3) return;  // at media 1, after group 1, at media 1,025
        // A second start and the Cancel button are refused while the run yields.
        f.cmdGen_MouseUp();
        f.cmdCancel_MouseUp();
        closedDuringRun = !f.isVisible() && f.result() != 0;
        // Sent to a child field and not to the window, since a user's key press goes to whichever
        // widget has the focus.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.txtCount, &esc);
    };
    f.show();
    f.cmdGen_MouseUp();
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.busy());
    // A single entry proves that the second start began nothing. The total is 3 issues x 10 groups
    // x 1000 lines = 30000.
    EXPECT_EQ(services_.calls.filter(QStringLiteral("StartProgress")),
              QStringList({QStringLiteral("StartProgress:30000:1:批量智能媒体生成")}));
    EXPECT_EQ(services_.panelText, QStringLiteral("批量智能媒体生成完毕。（已停止：已写出2个文件）"));
    // The group number is padded to the width of the group count: 10 groups give 01, while the
    // single group in the formats test gives 1.
    EXPECT_EQ(lineCount(file(2008001, QStringLiteral("智能媒体_票面_赔率1024_01(1000).txt"))), 1000);
    // The stop came at media 1,025; 1,000 of them filled the first file, which leaves 25 here. The
    // name still carries the planned 1000.
    EXPECT_EQ(lineCount(file(2008001, QStringLiteral("智能媒体_票面_赔率1024_02(1000).txt"))), 25);
    EXPECT_FALSE(QFileInfo::exists(file(2008001, QStringLiteral("智能媒体_票面_赔率1024_03(1000).txt"))));
    EXPECT_EQ(model::CurrentIssueIndex(), 4);
    EXPECT_FALSE(services_.progressRunning);
    f.close();
}

TEST_F(FrmIntBatTest, FormatsGiveTheirExtensions) {
    // Formats 0 and 3 share an extension, but the last pass uses the mapped form, whose different
    // word in the name keeps the two files apart.
    const QStringList ext = {".txt", ".zsm", ".mt.txt", ".txt"};
    for (int i = 0; i < 4; ++i) {
        frmIntBat f(&services_);
        prepare(f, QStringLiteral("2008002"), 1, 20);
        f.optFormat[size_t(i)]->setChecked(true);
        f.optType[1]->setChecked(i == 3);  // the mapped form once
        f.cmdGen_MouseUp();
        EXPECT_EQ(services_.panelText, QStringLiteral("批量智能媒体生成完毕。"));
        const QString name =
            QStringLiteral("智能媒体_%1_赔率1024_1(20)").arg(i == 3 ? "映射" : "票面") + ext[i];
        EXPECT_EQ(lineCount(file(2008002, name)), 20) << name.toStdString();
        EXPECT_EQ(model::CurrentIssueIndex(), 4);
    }
}

// The first window sits in its own block so that it has saved and is gone before the second one
// reads the settings.
TEST_F(FrmIntBatTest, SettingsRoundTripAndUnusableValues) {
    {
        frmIntBat f(&services_);
        f.cboMedia->setCurrentIndex(7);
        f.chkEnhanced->setChecked(false);
        f.txtCount->setText(QStringLiteral("250"));
        f.txtGroup->setText(QStringLiteral("4"));
        f.fraIssue->txtIssue->setText(QStringLiteral("2008002-"));
        f.fraIssue->optIssue[1]->setChecked(true);
        f.txtOutput->setText(out_.path());
        f.optFormat[2]->setChecked(true);
        f.optBase[1]->setChecked(true);
        f.optType[1]->setChecked(true);
        // Closing is what writes the settings, with no run needed.
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat_optFormat")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat_IntEnhanced")), QStringLiteral("0"));
    // The position is stored as four parts joined by a tilde; only their number is checked, as the
    // values depend on the screen.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBat_IntPosition3")).split(QLatin1Char('~')).size(),
              4);
    {
        frmIntBat f(&services_);
        EXPECT_EQ(f.cboMedia->currentIndex(), 7);
        EXPECT_FALSE(f.chkEnhanced->isChecked());
        EXPECT_EQ(f.txtCount->text(), QStringLiteral("250"));
        EXPECT_EQ(f.txtGroup->text(), QStringLiteral("4"));
        EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008002-"));
        EXPECT_TRUE(f.fraIssue->optIssue[1]->isChecked());
        EXPECT_EQ(f.txtOutput->text(), out_.path());
        EXPECT_TRUE(f.optFormat[2]->isChecked());
        EXPECT_TRUE(f.optBase[1]->isChecked());
        EXPECT_TRUE(f.optType[1]->isChecked());
    }
    // Values of the wrong form leave the design state (the layout list falls back to item 0).
    settings::SaveSetting(QStringLiteral("Toto_IntBat_IntStakeCount"), QStringLiteral("500"));
    settings::SaveSetting(QStringLiteral("Toto_IntBat_IntEnhanced"), QStringLiteral("yes"));
    settings::SaveSetting(QStringLiteral("Toto_IntBat_IntTextCount"), QStringLiteral("many"));
    // The format buttons run from 0 to 3, so 4 is one past the end and must not be used as an
    // index.
    settings::SaveSetting(QStringLiteral("Toto_IntBat_optFormat"), QStringLiteral("4"));
    settings::SaveSetting(QStringLiteral("Toto_IntBat_optBase"), QStringLiteral("2"));
    frmIntBat f(&services_);
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("1000"));
    EXPECT_TRUE(f.optFormat[0]->isChecked());
    EXPECT_TRUE(f.optBase[0]->isChecked());
}

TEST_F(FrmIntBatTest, OptionSettingsTakeOnlyTheExactIndexTexts) {
    // Numbers that merely have an index as their whole part choose no button.
    for (const char* stored : {"1.0", " 1", "1e0", "01", "1.7"}) {
        // A lenient reading would turn each of these texts into 1 and check button 1, so finding
        // button 0 checked shows that the text was refused.
        settings::SaveSetting(QStringLiteral("Toto_IntBat_optFormat"), QString::fromLatin1(stored));
        settings::SaveSetting(QStringLiteral("Toto_IntBat_optBase"), QString::fromLatin1(stored));
        settings::SaveSetting(QStringLiteral("Toto_IntBat_optType"), QString::fromLatin1(stored));
        frmIntBat f(&services_);
        EXPECT_TRUE(f.optFormat[0]->isChecked()) << stored;
        EXPECT_TRUE(f.optBase[0]->isChecked()) << stored;
        EXPECT_TRUE(f.optType[0]->isChecked()) << stored;
    }
    // The counterpart of the loop: exact texts do choose their buttons, so the loop did not pass
    // merely because the keys went unread.
    settings::SaveSetting(QStringLiteral("Toto_IntBat_optFormat"), QStringLiteral("3"));
    settings::SaveSetting(QStringLiteral("Toto_IntBat_optBase"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("Toto_IntBat_optType"), QStringLiteral("1"));
    frmIntBat f(&services_);
    EXPECT_TRUE(f.optFormat[3]->isChecked());
    EXPECT_TRUE(f.optBase[1]->isChecked());
    EXPECT_TRUE(f.optType[1]->isChecked());
}

// The file holds two well-formed issues and the range text is valid too, yet the run must refuse
// and create no issue folder.
TEST_F(FrmIntBatTest, TheDialogChoiceStartsEmptyWhateverTheFileHolds) {
    // A choice left by another window is not taken when this window opens.
    ASSERT_TRUE(
        text::writeTextAtomic(issueselect::RightFile(), QStringLiteral("2008001\tx\r\n2008002\ty\r\n")));
    frmIntBat f(&services_);
    prepare(f, QStringLiteral("2008001-2008003"), 1, 10);
    f.fraIssue->optIssue[1]->setChecked(true);
    EXPECT_EQ(f.fraIssue->lblProCount->text(), QStringLiteral("0期"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));
    EXPECT_FALSE(QFileInfo::exists(out_.path() + QStringLiteral("/toto-2008001")));
}

// The field changes only when the dialog returns a folder that exists; a cancelled dialog or a
// missing folder leaves the old text.
TEST_F(FrmIntBatTest, BrowseTakesAnExistingFolder) {
    frmIntBat f(&services_);
    f.txtOutput->setText(QStringLiteral("kept"));
    dialogs_.queueFolder(QString());  // cancelled
    f.cmdBrowse_Click();
    EXPECT_EQ(f.txtOutput->text(), QStringLiteral("kept"));
    dialogs_.queueFolder(out_.path() + QStringLiteral("/missing"));
    f.cmdBrowse_Click();
    EXPECT_EQ(f.txtOutput->text(), QStringLiteral("kept"));
    // The answer is cut at the NUL character, so the junk after it is dropped, and a closing slash
    // is added.
    dialogs_.queueFolder(out_.path() + QChar(0) + QStringLiteral("junk"));
    f.cmdBrowse_Click();
    EXPECT_EQ(f.txtOutput->text(), out_.path() + QLatin1Char('/'));
    // Guards the first() and last() calls below, which must not be used on an empty list.
    ASSERT_FALSE(dialogs_.folderTitles.isEmpty());
    EXPECT_EQ(dialogs_.folderTitles.last(), QStringLiteral("请选择媒体筛选结果存放目录："));
    EXPECT_TRUE(dialogs_.folderStarts.first().isEmpty());  // "kept" is no folder
}

TEST_F(FrmIntBatTest, RegisteredUnderItsName) {
    // The window is registered with a function that supplies the services, so the pointer is
    // fetched when it is needed and not at registration.
    intmedia::RegisterIntBatWindow([this]() -> MainServices* { return &services_; });
    auto& reg = ui::ToolWindowRegistry::instance();
    ASSERT_TRUE(reg.contains(QStringLiteral("frmIntBat")));
    QWidget owner;
    QWidget* w = reg.showModeless(QStringLiteral("frmIntBat"), &owner);
    // The cast also gives null for a null widget, so this one check protects the use of w on the
    // next line.
    ASSERT_NE(qobject_cast<frmIntBat*>(w), nullptr);
    EXPECT_EQ(w->parentWidget(), &owner);
    // Closed by name while owner, its parent, still exists; the true result shows that the
    // registry knew the window as open.
    EXPECT_TRUE(reg.close(QStringLiteral("frmIntBat")));
}

}  // namespace test_frm_int_bat
