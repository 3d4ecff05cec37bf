#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/frmIntBatX.h"

namespace test_frm_int_batx {

using batchgen::frmIntBatX;

const char* const kKeys[] = {"IntBatX_txtOutput",   "IntBatX_ComboIndexMedia", "IntBatX_ComboIndexAuthor",
                             "IntBatX_cboGames",    "IntBatX_optFormat",       "IntBatX_optBase",
                             "IntBatX_chkEnhanced", "IntBatX_txtTask",         "IntBatX_txtGroup",
                             "IntBatX_txtSize",     "IntBatX_txtRepeat",       "IntBatX_chkExclude",
                             "IntBatX_frmPosition1"};

class FrmIntBatXTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntBatX::ConditionFile());
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { QFile::remove(frmIntBatX::ConditionFile()); }
    QTemporaryDir dir_;
    RecordingMainServices main_;
};

TEST_F(FrmIntBatXTest, RendersWithItsDefaults) {
    frmIntBatX f(&main_);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量智能媒体生成"));
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("512x10 2048x100"));
    EXPECT_EQ(f.cboGames->currentText(), QStringLiteral("14"));
    EXPECT_EQ(f.optFormat[2]->text(), QStringLiteral("简约格式"));
    EXPECT_FALSE(f.txtRepeat->isVisible());
    EXPECT_FALSE(f.lblProgress->isVisible());
    if (qEnvironmentVariableIsSet("QC_GRAB")) f.grab().save(QStringLiteral("/tmp/frmIntBatX.png"));
    // The formats of this window: 简约格式 is code 4 in ".txt", 大赢家标准媒体 ".zsm".
    f.optFormat[2]->setChecked(true);
    EXPECT_EQ(f.RunInput().formatCode, 4);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".txt"));
    f.optFormat[3]->setChecked(true);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".zsm"));
}

TEST_F(FrmIntBatXTest, CancelWithAModifierTogglesTheAttemptsBox) {
    frmIntBatX f(&main_);
    f.show();
    f.cmdCancel_MouseUp(2);
    EXPECT_TRUE(f.txtRepeat->isVisible());
    if (qEnvironmentVariableIsSet("QC_GRAB")) f.grab().save(QStringLiteral("/tmp/frmIntBatX_repeat.png"));
    f.cmdCancel_MouseUp(1);
    EXPECT_FALSE(f.txtRepeat->isVisible());
    EXPECT_TRUE(f.isVisible());
    f.cmdCancel_MouseUp(0);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrmIntBatXTest, ConditionsGoToTheSideFileAndExportAddsTheSequence) {
    ui::ScriptedDialogService dialogs;
    const QString exported = dir_.filePath(QStringLiteral("c.txt"));
    {
        frmIntBatX f(&main_);
        f.txtTask->setText(QStringLiteral(" 96x2 "));
        f.panel->check(QStringLiteral("胜局"))->setChecked(true);
        dialogs.queueSave(exported);
        f.panel->exportConditions();
        f.close();
    }
    bool ok = false;
    const QString side = text::readText(frmIntBatX::ConditionFile(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(side.contains(QStringLiteral("胜局\t5,13\r\n")));
    EXPECT_FALSE(side.contains(QStringLiteral("注数序列")));
    const QString out = text::readText(exported, &ok);
    EXPECT_TRUE(out.endsWith(
        QStringLiteral("复式匹配\t31-31-31-31-31-31-31-31-31-31-31-31-31-31\t模糊匹配\t3,9\t0\r\n"
                       "注数序列\t96x2\r\n")));
    // The next opening takes the side file back; an import sets the sequence too.
    frmIntBatX g(&main_);
    EXPECT_TRUE(g.panel->check(QStringLiteral("胜局"))->isChecked());
    EXPECT_EQ(g.txtTask->text(), QStringLiteral("96x2"));  // from the settings
    g.txtTask->setText(QStringLiteral("1"));
    dialogs.queueOpen(QStringList{exported});
    g.panel->importConditions();
    EXPECT_EQ(g.txtTask->text(), QStringLiteral("96x2"));
    EXPECT_EQ(main_.panelHistory.last(), QStringLiteral("媒体过滤条件导入完毕。"));
}

TEST_F(FrmIntBatXTest, WithoutAStoredPositionThePatternOfTheConditionFileStays) {
    ASSERT_TRUE(text::writeTextAtomic(frmIntBatX::ConditionFile(),
                                      QStringLiteral("媒体名称\tabc\r\n媒体作者\txyz\t0\r\n")));
    {
        frmIntBatX f(&main_);
        EXPECT_EQ(f.panel->combo(QStringLiteral("媒体名称"))->currentText(), QStringLiteral("abc"));
        EXPECT_EQ(f.panel->combo(QStringLiteral("媒体作者"))->currentText(), QStringLiteral("xyz"));
    }
    // A stored position in the list replaces it.
    settings::SaveSetting(QStringLiteral("IntBatX_ComboIndexMedia"), QStringLiteral("0"));
    frmIntBatX g(&main_);
    const QComboBox* media = g.panel->combo(QStringLiteral("媒体名称"));
    EXPECT_EQ(media->currentText(), media->itemText(0));
}

TEST_F(FrmIntBatXTest, ExportAndImportShareOneRememberedPath) {
    ui::ScriptedDialogService dialogs;
    const QString path = dir_.filePath(QStringLiteral("cond.txt"));
    frmIntBatX f(&main_);
    dialogs.queueSave(path);
    f.panel->exportConditions();
    // The import starts at the file just exported; a cancelled dialog keeps the path.
    f.panel->importConditions();
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].fileName, path);
    f.panel->exportConditions();
    ASSERT_EQ(dialogs.saveRequests.size(), 2);
    EXPECT_EQ(dialogs.saveRequests[1].fileName, path);
    // An empty file applies nothing and claims no import.
    const QString empty = dir_.filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    main_.panelHistory.clear();
    f.panel->check(QStringLiteral("平局"))->setChecked(true);
    dialogs.queueOpen(QStringList{empty});
    f.panel->importConditions();
    EXPECT_EQ(main_.panelHistory, QStringList{QStringLiteral("所选的条件文件是空文件，没有导入任何条件。")});
    EXPECT_TRUE(f.panel->check(QStringLiteral("平局"))->isChecked());
    f.panel->exportConditions();
    EXPECT_EQ(dialogs.saveRequests.last().fileName, empty);
}

TEST_F(FrmIntBatXTest, EachOpeningRestartsTheRandomSource) {
    { frmIntBatX f(&main_); }
    const uint32_t first = vb::globalRnd().seed();
    vb::globalRnd().next();
    frmIntBatX g(&main_);
    EXPECT_EQ(vb::globalRnd().seed(), first);
}

TEST_F(FrmIntBatXTest, ARefusedRunLeavesTheWindowIdle) {
    frmIntBatX f(&main_);
    f.txtOutput->setText(dir_.path());
    f.txtTask->setText(QStringLiteral("8192x3"));
    f.cboGames->setCurrentIndex(5);  // 9
    f.cmdInt_MouseUp();
    EXPECT_EQ(main_.panelHistory.last(), QStringLiteral("媒体注数序列设置错误。"));
    EXPECT_FALSE(f.busy());
}

}  // namespace test_frm_int_batx
