/*
 * Drives the real frmSkelvane window against recorded main-window services and checks what it
 * loads, stores, runs and refuses. The fixture wipes the window's stored settings and sets up one
 * issue with odds, so a form built in a test starts from its design values unless that test saves
 * something first. Settings are read while the form is constructed, which is why tests write them
 * beforehand, and a second form is used to show what the first one left behind. Button clicks run
 * synchronously, so results are checked straight after the click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/customgen/frmSkelvane.h"

namespace test_frm_skelvane {

using customgen::frmSkelvane;

// Settings outlive a form, so a key missing from this list would leak one test's values into the
// next. The round-trip test also loops over it to check that each key gets written.
const char* const kSkelvaneKeys[] = {"Skelvane_Position2", "Skelvane_txtCount",   "Skelvane_txtFrom",
                                     "Skelvane_txtSize",   "Skelvane_txtLoop",    "Skelvane_txtFolder",
                                     "Skelvane_txtPrefix", "Skelvane_optSort",    "Skelvane_chkEnhanced",
                                     "Skelvane_chkMerge",  "Skelvane_chkExclude", "Skelvane_txtMerge"};

// Gives each test empty settings, a temporary folder and one current issue whose odds cover 14
// matches.
class FrmSkelvaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* k : kSkelvaneKeys) settings::DeleteSetting(QString::fromLatin1(k));
        ASSERT_TRUE(dir_.isValid());
        model::ResetIssueTable();
        model::SetIssueList({2026401});
        // This reference points into the issue table, so it is taken after SetIssueList has made
        // the record.
        model::IssueRecord& r = model::IssueTable()[0];
        r.Issue = 2026401;
        r.Odds.dim(14);
        // Odds is indexed by result first, then match. Each match gets the same three odds, since
        // these tests look at the window and not at which bets are drawn.
        for (int m = 0; m < 14; ++m) {
            r.Odds(0, m) = 1.8f;
            r.Odds(1, m) = 3.3f;
            r.Odds(2, m) = 4.4f;
        }
        // Has to follow the odds, because the arrays a run draws from are derived from them.
        model::CalcIssueArrays(0);
        model::setCurrentIssueIndex(0);
    }
    void TearDown() override {
        // Forms closed in a test have written these keys again, so they are removed here as well
        // as in SetUp.
        for (const char* k : kSkelvaneKeys) settings::DeleteSetting(QString::fromLatin1(k));
        model::ResetIssueTable();
    }
    RecordingMainServices services_;
    QTemporaryDir dir_;
};

// Stores unusable values before building the form and expects each field to fall back separately:
// text that is no number keeps the design count, sort value 2 matches neither button and gives the
// first one, and "x" leaves the enhanced box ticked.
TEST_F(FrmSkelvaneTest, DesignValuesAndFallbacks) {
    settings::SaveSetting(QStringLiteral("Skelvane_txtCount"), QStringLiteral("many"));  // keeps 40000
    settings::SaveSetting(QStringLiteral("Skelvane_txtFolder"), QString());              // the program folder
    settings::SaveSetting(QStringLiteral("Skelvane_optSort"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("Skelvane_chkEnhanced"), QStringLiteral("x"));
    settings::SaveSetting(QStringLiteral("Skelvane_Position2"), QStringLiteral("1~2~3"));
    frmSkelvane f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Skelvane定制功能"));
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("40000"));
    EXPECT_EQ(f.txtFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(f.txtSize->text(), QStringLiteral("50"));
    EXPECT_EQ(f.txtLoop->text(), QStringLiteral("100"));
    EXPECT_EQ(f.txtMerge->text(), QStringLiteral("5"));
    EXPECT_EQ(f.txtFolder->text(), app::AppFolder());
    EXPECT_EQ(f.txtPrefix->text(), QStringLiteral("智能单注_<日期时间>"));
    EXPECT_TRUE(f.optSort[0]->isChecked());
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_FALSE(f.chkMerge->isChecked());
    EXPECT_FALSE(f.chkExclude->isChecked());
    // Showing and closing with the odd stored position checks that it does no harm; no coordinates
    // are compared.
    f.show();
    QApplication::processEvents();
    f.close();
}

// Each value differs from its design value, so a key that was not stored or not read back would
// show up in the second form.
TEST_F(FrmSkelvaneTest, TheTwelveKeysRoundTrip) {
    {
        frmSkelvane f(&services_);
        f.txtCount->setText(QStringLiteral("300"));
        f.txtFrom->setText(QStringLiteral("2"));
        f.txtSize->setText(QStringLiteral("9"));
        f.txtLoop->setText(QStringLiteral("4"));
        f.txtFolder->setText(dir_.path());
        f.txtPrefix->setText(QStringLiteral("x_<日期>"));
        f.optSort[1]->setChecked(true);
        f.chkEnhanced->setChecked(false);
        f.chkMerge->setChecked(true);
        f.chkExclude->setChecked(true);
        f.txtMerge->setText(QStringLiteral("2"));
        f.show();
        f.close();
    }
    for (const char* k : kSkelvaneKeys) EXPECT_TRUE(settings::HasSetting(QString::fromLatin1(k))) << k;
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Skelvane_optSort")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Skelvane_chkEnhanced")), QStringLiteral("0"));
    frmSkelvane g(&services_);
    // RunControls gives the texts and ticks as a run would receive them, so this checks loading
    // and collecting together.
    const customgen::SkelvaneControls c = g.RunControls();
    EXPECT_EQ(c.countText, QStringLiteral("300"));
    EXPECT_EQ(c.fromText, QStringLiteral("2"));
    EXPECT_EQ(c.sizeText, QStringLiteral("9"));
    EXPECT_EQ(c.loopText, QStringLiteral("4"));
    EXPECT_EQ(c.folderText, dir_.path());
    EXPECT_EQ(c.prefixText, QStringLiteral("x_<日期>"));
    EXPECT_EQ(c.mergeText, QStringLiteral("2"));
    EXPECT_TRUE(c.descending);
    EXPECT_FALSE(c.enhanced);
    EXPECT_TRUE(c.merge);
    EXPECT_TRUE(c.exclude);
}

TEST_F(FrmSkelvaneTest, StartRunsAndReportsToTheMainWindow) {
    frmSkelvane f(&services_);
    // The fixed clock makes the file name predictable: 2009-06-13 08:05:09 becomes 20090613080509.
    f.setClock([] { return QDateTime(QDate(2009, 6, 13), QTime(8, 5, 9)); });
    // The folder "out" does not exist yet; the run has to create it.
    f.txtFolder->setText(dir_.path() + QStringLiteral("/out"));
    f.txtCount->setText(QStringLiteral("20"));
    f.txtSize->setText(QStringLiteral("5"));
    f.txtLoop->setText(QStringLiteral("12"));
    f.show();
    f.cmdStart->click();
    EXPECT_EQ(services_.panelText, QStringLiteral("单注智能媒体生成完毕。"));
    EXPECT_TRUE(services_.calls.contains(QStringLiteral("StartProgress:12:1:单注智能媒体生成")));
    EXPECT_EQ(services_.calls.last(), QStringLiteral("SetPanelText:单注智能媒体生成完毕。"));
    const QStringList files = QDir(dir_.path() + QStringLiteral("/out")).entryList(QDir::Files, QDir::Name);
    // Twelve repetitions without merging give twelve files, and a two-digit total pads the first
    // number to 01.
    ASSERT_EQ(files.size(), 12);
    EXPECT_EQ(files.first(), QStringLiteral("智能单注_20090613080509(5)_01.txt"));
    EXPECT_FALSE(f.busy());

    // A refused check says why.
    f.txtLoop->setText(QString());
    f.cmdStart->click();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未设定重复操作次数。"));

    // Typing: digits only in the number boxes.
    f.txtLoop->setFocus();
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The box was emptied above, so the letter must leave it empty and the final text is exactly
    // "7".
    QApplication::sendEvent(f.txtLoop, &a);
    QKeyEvent seven(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(f.txtLoop, &seven);
    EXPECT_EQ(f.txtLoop->text(), QStringLiteral("7"));
    f.close();
}

TEST_F(FrmSkelvaneTest, BusyWindowRefusesStartAndClose) {
    frmSkelvane f(&services_);
    f.show();
    // busyFlag() returns a reference, so the test can put the window in its running state without
    // starting a run.
    f.busyFlag() = true;
    // Cleared after show(), so that an empty list proves the click itself called no service.
    services_.calls.clear();
    f.cmdStart->click();
    EXPECT_TRUE(services_.calls.isEmpty());
    f.cmdExit->mouseUp(1, 0, {});
    EXPECT_TRUE(f.isVisible());
    f.busyFlag() = false;
    f.cmdExit->mouseUp(2, 0, {});
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrmSkelvaneTest, BrowseTakesAnExistingFolder) {
    // The form is never handed this object, yet the click must reach it, so it has to be alive
    // while cmdBrowse is used.
    ui::ScriptedDialogService dlg;
    frmSkelvane f(&services_);
    f.txtFolder->setText(dir_.path());
    // A chosen folder that does not exist leaves the text unchanged, and the single recorded title
    // shows that the dialog is not opened again.
    dlg.queueFolder(dir_.path() + QStringLiteral("/missing"));
    f.cmdBrowse->click();
    EXPECT_EQ(f.txtFolder->text(), dir_.path());
    ASSERT_EQ(dlg.folderTitles.size(), 1);
    EXPECT_EQ(dlg.folderTitles[0], QStringLiteral("请选择智能单注输出文件夹："));
    EXPECT_EQ(dlg.folderStarts[0], dir_.path());
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("o")));
    dlg.queueFolder(dir_.path() + QStringLiteral("/o"));
    f.cmdBrowse->click();
    EXPECT_EQ(f.txtFolder->text(), dir_.path() + QStringLiteral("/o"));
}

}  // namespace test_frm_skelvane
