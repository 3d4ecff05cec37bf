/*
 * Drives the batch window for N chosen matches through its public widgets, with a recording
 * service object in place of the main program and the real settings store behind it. Values are
 * followed from stored keys into the widgets at construction, from the widgets into RunControls,
 * and back into the settings on close. The fixture writes and loads the global data first and
 * clears the keys around each test, so a new window shows its defaults unless the test has stored
 * something before building it. Refused runs are recognised by the panel text that the services
 * record.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "tools/batchgen/frmIntBatD.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "tools/kit/IssueRangePanel.h"

namespace test_frm_int_bat_d {

using batchgen::frmIntBatD;

// Settings outlive a window, so a key that a test or a closing window can write belongs in this
// list; otherwise its value would leak into the defaults expected by the next test.
const char* const kKeysD[] = {
    "Toto_IntBatD_cboDisperse",  "Toto_IntBatD_IntGamesCount", "Toto_IntBatD_IntStakeCount",
    "Toto_IntBatD_IntEnhanced",  "Toto_IntBatD_IntTextCount",  "Toto_IntBatD_IntTextGroup",
    "Toto_IntBatD_txtIssue",     "Toto_IntBatD_optIssue",      "Toto_IntBatD_txtOutput",
    "Toto_IntBatD_optFormat",    "Toto_IntBatD_optBase",       "Toto_IntBatD_optType",
    "Toto_IntBatD_IntPosition1", "Toto_IntBatD_IntReverse",    "Toto_IntBatD_chkDisperse"};

QStringList itemsOfCombo(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

class FrmIntBatDTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to exist before LoadGlobalData reads it. A fatal assertion in SetUp also
        // keeps the test body from running on missing tables.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kKeysD) settings::DeleteSetting(QString::fromLatin1(k));
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        for (const char* k : kKeysD) settings::DeleteSetting(QString::fromLatin1(k));
    }
    RecordingMainServices services_;
    QTemporaryDir dir_;
};

TEST_F(FrmIntBatDTest, FirstOpeningAndTheLayoutList) {
    frmIntBatD f(&services_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量任选N场智能媒体生成(离散化)"));
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("9"));
    // The layout list depends on N, so it is compared with the list for the 9 that cboGames shows
    // on opening.
    EXPECT_EQ(itemsOfCombo(f.cboMedia), intbat9::LayoutItems(9));
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_EQ(f.cboDisperse->currentText(), QStringLiteral("N-1"));
    EXPECT_TRUE(f.chkDisperse->isChecked());
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_FALSE(f.chkReverse->isChecked());
    EXPECT_EQ(f.txtGroup->text(), QStringLiteral("10"));
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("1000"));
    EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008001-2008086"));
    EXPECT_TRUE(f.txtOutput->text().isEmpty());
    EXPECT_TRUE(f.optFormat[0]->isChecked());
    EXPECT_TRUE(f.optType[0]->isChecked());
    EXPECT_TRUE(f.cboMedia->itemText(0).contains(QLatin1Char('[')));

    // Another N rebuilds and selects the first item; the same N leaves the list alone.
    f.cboGames->setCurrentIndex(0);  // 14
    EXPECT_EQ(itemsOfCombo(f.cboMedia), intbat9::LayoutItems(14));
    f.cboMedia->setCurrentIndex(3);
    f.cboGames->setCurrentIndex(0);
    // Setting an unchanged index emits no change signal in Qt, so the handler is called directly.
    // Index 3 surviving shows that the list was not rebuilt, as a rebuild would select item 0.
    f.cboGames_Click();
    EXPECT_EQ(f.cboMedia->currentIndex(), 3);

    // A picture of the window, to look at.
    f.show();
    // Lets pending layout and paint events run before the optional grab.
    QApplication::processEvents();
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmIntBatD.png"));
}

TEST_F(FrmIntBatDTest, StoredKeysReachTheHiddenButtons) {
    // The keys are stored before the window is built, because the expectations below look at its
    // state straight after construction.
    settings::SaveSetting(QStringLiteral("Toto_IntBatD_optFormat"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("Toto_IntBatD_optType"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("Toto_IntBatD_IntGamesCount"), QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("Toto_IntBatD_IntStakeCount"), QStringLiteral("2"));
    {
        frmIntBatD f(&services_);
        EXPECT_TRUE(f.optFormat[2]->isChecked());
        EXPECT_TRUE(f.optType[1]->isChecked());
        EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("14"));
        EXPECT_EQ(f.cboMedia->currentIndex(), 2);
        // RunControls turns button positions into run values: format position 2 gives code 2 with
        // ".mt.txt", and type position 1 gives mapped output.
        const generate::IntBatDControls c = f.RunControls();
        EXPECT_EQ(c.formatCode, 2);
        EXPECT_TRUE(c.mapped);
        EXPECT_EQ(c.extension, QStringLiteral(".mt.txt"));
        f.chkDisperse->setChecked(false);
        // A typed N that is no item of the list is kept as position -1.
        f.cboGames->setEditText(QStringLiteral("x"));
        f.show();
        f.close();
    }
    // Read after the close: the unticked box and the typed N have replaced the earlier state,
    // while format and layout come back as they were stored.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatD_chkDisperse")), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatD_optFormat")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatD_IntGamesCount")), QStringLiteral("-1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_IntBatD_IntStakeCount")), QStringLiteral("2"));
}

TEST_F(FrmIntBatDTest, EachFormatButtonGivesItsCodeAndExtension) {
    struct Case {
        const char* stored;
        int32_t code;
        const char* ext;
    };
    // A new window is built for each stored position, since the key is read on opening. Position
    // and code agree here, and positions 0 and 3 share the extension ".txt" although their codes
    // differ.
    for (const Case k :
         {Case{"0", 0, ".txt"}, Case{"1", 1, ".zsm"}, Case{"2", 2, ".mt.txt"}, Case{"3", 3, ".txt"}}) {
        settings::SaveSetting(QStringLiteral("Toto_IntBatD_optFormat"), QString::fromLatin1(k.stored));
        frmIntBatD f(&services_);
        const generate::IntBatDControls c = f.RunControls();
        EXPECT_EQ(c.formatCode, k.code) << k.stored;
        EXPECT_EQ(c.extension, QString::fromLatin1(k.ext)) << k.stored;
    }
}

// The steps build on each other: each one repairs the cause of the previous refusal so that the
// run reaches the next check. The order is issues, then layout, then match count.
TEST_F(FrmIntBatDTest, RunRefusalsFromTheWindow) {
    frmIntBatD f(&services_);
    f.txtOutput->setText(dir_.path());
    // 高级选择 before any choice.
    f.fraIssue->optIssue[1]->setChecked(true);
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));
    // A typed layout text is no choice.
    f.fraIssue->optIssue[0]->setChecked(true);
    // With an issue in the list and the first issue option chosen, the run gets past the issue
    // check.
    model::SetIssueList({2008001});
    f.cboMedia->setEditText(QStringLiteral("72"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("指定的媒体注数类型无效。"));
    // A typed match count below the layout's matches with two or three results.
    f.cboMedia->setCurrentIndex(f.cboMedia->findText(QStringLiteral("72[4,3,2]")));
    // findText gives -1 for an absent item, which would make the next refusal come from the layout
    // instead of the match count.
    ASSERT_GE(f.cboMedia->currentIndex(), 0);
    // The layout has three matches with two results and two with three, 2*2*2*3*3 = 72. It
    // therefore needs at least five matches, and 4 is one short.
    f.cboGames->setEditText(QStringLiteral("4"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("任选场次设置错误。"));
    EXPECT_FALSE(f.busy());
}

}  // namespace test_frm_int_bat_d
