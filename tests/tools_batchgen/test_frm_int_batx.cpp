/*
 * Exercises the batch generation window and its condition panel, from opening defaults to complete
 * runs on a prepared issue. The stake sequence and the other plain inputs travel through the
 * settings, while the filter conditions travel through a side file that is written on close and
 * read on opening. An exported file holds both. Settings, side file and random generator are
 * shared beyond a single window, so the fixtures clear the first two before each test. The run
 * tests use a fixture with odds for one issue and judge a run by its panel texts and by what it
 * leaves in the output folder.
 */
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
#include "generate/OneIssueRunFixture.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/frmIntBatX.h"

namespace test_frm_int_batx {

using batchgen::frmIntBatX;

// Deleted before each test, so that a window opens with its design values and not with what an
// earlier window stored.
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
        // Opening a window reads this file, so a leftover from another test would change the
        // conditions on the panel.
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
    // RunInput reflects the buttons at the moment of the call, so it is called again after each
    // change. The position of a button is not its code: position 2 gives 4.
    EXPECT_EQ(f.RunInput().formatCode, 4);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".txt"));
    f.optFormat[3]->setChecked(true);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".zsm"));
}

TEST_F(FrmIntBatXTest, CancelWithAModifierTogglesTheAttemptsBox) {
    frmIntBatX f(&main_);
    f.show();
    // The argument holds the modifiers. Any value used here other than 0 flips the visibility of
    // the box, so 2 shows it and 1 hides it again, while 0 closes the window.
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
        // The answer has to be queued before the export, because the dialog takes it from the
        // queue during the call.
        dialogs.queueSave(exported);
        f.panel->exportConditions();
        // Closing writes the side file and the settings that the checks after this block read.
        f.close();
    }
    bool ok = false;
    const QString side = text::readText(frmIntBatX::ConditionFile(), &ok);
    ASSERT_TRUE(ok);
    // A ticked condition ends right after its range, without a third field.
    EXPECT_TRUE(side.contains(QStringLiteral("胜局\t5,13\r\n")));
    // The sequence is kept out of the side file because its stored copy lives in the settings. It
    // is added on export, trimmed from " 96x2 " to "96x2".
    EXPECT_FALSE(side.contains(QStringLiteral("注数序列")));
    const QString out = text::readText(exported, &ok);
    EXPECT_TRUE(out.endsWith(
        QStringLiteral("复式匹配\t31-31-31-31-31-31-31-31-31-31-31-31-31-31\t模糊匹配\t3,9\t0\r\n"
                       "注数序列\t96x2\r\n")));
    // The next opening takes the side file back; an import sets the sequence too.
    frmIntBatX g(&main_);
    EXPECT_TRUE(g.panel->check(QStringLiteral("胜局"))->isChecked());
    EXPECT_EQ(g.txtTask->text(), QStringLiteral("96x2"));  // from the settings
    // A different value is put in first, so that the sequence seen after the import can only have
    // come from the file.
    g.txtTask->setText(QStringLiteral("1"));
    dialogs.queueOpen(QStringList{exported});
    g.panel->importConditions();
    EXPECT_EQ(g.txtTask->text(), QStringLiteral("96x2"));
    EXPECT_EQ(main_.panelHistory.last(), QStringLiteral("媒体过滤条件导入完毕。"));
}

TEST_F(FrmIntBatXTest, WithoutAStoredPositionThePatternOfTheConditionFileStays) {
    // Neither text is set through a stored list position. The author line also has a third field
    // of 0, and its text must still reach the box.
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
    // Cleared so that the complete history can be compared, which also rules out an extra
    // completion message.
    main_.panelHistory.clear();
    // Ticked beforehand to show that importing an empty file does not reset conditions already on
    // the panel.
    f.panel->check(QStringLiteral("平局"))->setChecked(true);
    dialogs.queueOpen(QStringList{empty});
    f.panel->importConditions();
    EXPECT_EQ(main_.panelHistory, QStringList{QStringLiteral("所选的条件文件是空文件，没有导入任何条件。")});
    EXPECT_TRUE(f.panel->check(QStringLiteral("平局"))->isChecked());
    f.panel->exportConditions();
    // The path moves on to the empty file although nothing was imported from it: choosing a file
    // is enough to have it remembered.
    EXPECT_EQ(dialogs.saveRequests.last().fileName, empty);
}

TEST_F(FrmIntBatXTest, EachOpeningRestartsTheRandomSource) {
    { frmIntBatX f(&main_); }
    const uint32_t first = vb::globalRnd().seed();
    // Moves the generator away from the recorded state, so equal seeds afterwards can only come
    // from a restart by the second window.
    vb::globalRnd().next();
    frmIntBatX g(&main_);
    EXPECT_EQ(vb::globalRnd().seed(), first);
}

TEST_F(FrmIntBatXTest, ARefusedRunLeavesTheWindowIdle) {
    frmIntBatX f(&main_);
    // A valid folder is given so that the refusal comes from the sequence and not from the output
    // path.
    f.txtOutput->setText(dir_.path());
    f.txtTask->setText(QStringLiteral("8192x3"));
    f.cboGames->setCurrentIndex(5);  // 9
    f.cmdInt_MouseUp();
    EXPECT_EQ(main_.panelHistory.last(), QStringLiteral("媒体注数序列设置错误。"));
    EXPECT_FALSE(f.busy());
}

// A range box whose bound does not fit its type ends the run with the overflow after the
// checks: no media are written that would ignore the condition, and no completion text.
class FrmIntBatXIssueTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    // The odds are fourteen lines of three tab-separated values, one line for each match of the
    // issue.
    void SetUp() override {
        SetUpIssue("2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n"
                   "2.43\t2.56\t3.11\r\n2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n"
                   "2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n"
                   "1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n",
                   nullptr);
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntBatX::ConditionFile());
    }
    void TearDown() override {
        QFile::remove(frmIntBatX::ConditionFile());
        // The override replaces the base version, so the base cleanup has to be called explicitly,
        // here after this window's own file is gone.
        OneIssueRunFixture::TearDown();
    }
    RecordingMainServices main_;
};

TEST_F(FrmIntBatXIssueTest, ARangeBeyondItsTypeEndsTheRunWithTheOverflowAndWritesNothing) {
    // This is 1 followed by forty zeros. A single-precision number ends near 3.4 * 10^38, so the
    // bound cannot be held.
    const QString beyondSingle = QStringLiteral("1") + QString(40, QLatin1Char('0')) + QStringLiteral(",1");
    // The largest 32-bit signed value is 2147483647. The bound 2147483648 is one above it and
    // 99999999999 far above, so both overflow, whether as lower or as upper bound. The value 99999
    // fits in 32 bits though not in 16, and serves as the row that must run to its end.
    struct Case {
        const char* key;
        QString text;
        bool ticked;
        bool overflow;
    } const cases[] = {
        {"注数范围", QStringLiteral("99999999999,1"), true, true},
        {"胜局", QStringLiteral("1,2147483648"), true, true},
        {"冷热指数", beyondSingle, true, true},
        {"注数范围", QStringLiteral("99999999999,1"), false, true},  // read whether ticked or not
        {"注数范围", QStringLiteral("1,99999"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text.toStdString());
        // A new folder for each row keeps the files of one run out of the listing of the next.
        QTemporaryDir out;
        frmIntBatX f(&main_);
        f.txtOutput->setText(out.path());
        f.txtGroup->setText(QStringLiteral("2"));
        f.txtSize->setText(QStringLiteral("3"));
        f.panel->check(QString::fromUtf8(c.key))->setChecked(c.ticked);
        f.panel->box(QString::fromUtf8(c.key))->setText(c.text);
        // The service object is shared by all rows, so an earlier completion text would otherwise
        // still be in the history.
        main_.panelHistory.clear();
        f.cmdInt_MouseUp();
        const QStringList written = testing_support::folderListing(out.path());
        if (c.overflow) {
            EXPECT_EQ(main_.panelText, QStringLiteral("批量智能媒体生成失败：溢出"));
            EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
            EXPECT_FALSE(main_.panelHistory.contains(QStringLiteral("批量智能媒体生成完毕。")));
        } else {
            EXPECT_EQ(main_.panelText, QStringLiteral("批量智能媒体生成完毕。"));
            // With 2 in the group box and 3 in the size box, the output folder gets two entries.
            EXPECT_EQ(written.size(), 2);
        }
        EXPECT_FALSE(f.busy());
    }
}

}  // namespace test_frm_int_batx
