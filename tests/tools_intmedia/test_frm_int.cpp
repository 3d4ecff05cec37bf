/*
 * Drives the dialog frmInt through its controls and checks what it leaves behind: the global
 * request that names the mode and its inputs, the stored settings, the task side file and the
 * panel messages. A form reads settings and the side file when it is built and writes them when it
 * ends, so several tests build a second form to see what came back. File and folder pickers are
 * answered from a queue, and an empty queue acts as a cancelled picker. The request, tables and
 * flags are global, so the fixture resets most of them before each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "generate/IntRuns.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/text/WriteFaults.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/intmedia/frmInt.h"

namespace test_frm_int {

using intmedia::frmInt;

model::OutcomeShares evenShares() {
    model::OutcomeShares s(14);
    for (int m = 0; m < 14; ++m) {
        s(0, m) = 0.4f;
        s(1, m) = 0.3f;
        s(2, m) = 0.3f;
    }
    return s;
}

class FrmIntTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::IssueTable()[0].Issue = 2009069;
        model::IssueTable()[0].Probs = evenShares();
        model::setCurrentIssueIndex(0);
        QFile::remove(frmInt::TaskListFile());
        // Values saved by an earlier test would replace the defaults that later tests expect, such
        // as count 1000 or the first layout, so the keys are deleted before any form is built.
        for (const char* k : {"IntStakeCount", "IntLinesCount", "IntBasedOn", "IntEnhanced", "IntTextGroup",
                              "IntCheckGroup", "IntTextMedia", "IntTextRepeat", "IntTextLoop",
                              "Int_chkReverse", "Int_chkSame", "TotoInt_Position1"})
            settings::DeleteSetting(QString::fromLatin1(k));
        // The request outlives a form. Starting from a fresh one lets a test read mode 0 as
        // "nothing was requested".
        generate::IntRequestValues() = generate::IntRequest();
    }
    void TearDown() override {
        model::ResetIssueTable();
        QFile::remove(frmInt::TaskListFile());
    }
    RecordingMainServices services_;
    ui::ScriptedDialogService dialogs_;
};

TEST_F(FrmIntTest, LayoutItemsAndTaskSequence) {
    frmInt f(services_);
    // 120 is the number of ways to split 14 matches into three kinds, 16 * 15 / 2, so each split
    // has one item.
    EXPECT_EQ(f.cboMedia->count(), 120);
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_GE(f.cboMedia->findText(QStringLiteral("72[9,3,2]")), 0);
    EXPECT_GE(f.cboMedia->findText(QStringLiteral("1[14,0,0]")), 0);

    // Space, colon and comma all separate bet counts. 999 is dropped because no layout has that
    // count, which leaves three counts, and two loops make six rows.
    f.txtMedia->setText(QStringLiteral("8 32:2048,999"));
    f.txtRepeat->setText(QStringLiteral("3"));
    f.txtLoop->setText(QStringLiteral("2"));
    f.cmdAdd_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("添加智能媒体任务：6个。"));
    ASSERT_EQ(f.lvwTask->topLevelItemCount(), 6);
    const QStringList bets = {"8", "32", "2048", "8", "32", "2048"};
    for (int i = 0; i < 6; ++i) {
        const QTreeWidgetItem* it = f.lvwTask->topLevelItem(i);
        EXPECT_EQ(it->text(0), QString::number(i + 1));
        EXPECT_EQ(it->text(1), bets[i]);
        EXPECT_EQ(it->text(2), QStringLiteral("3"));
        // The last column is bets times repeats, for example 32 * 3 = 96.
        EXPECT_EQ(it->text(3), QString::number(bets[i].toInt() * 3));
        EXPECT_EQ(it->checkState(0), Qt::Checked);
    }
    // Two loops of three repeats over 8 + 32 + 2048 = 2088 bets give 12528.
    EXPECT_EQ(f.lblTotal->text(), QString::number(2 * 3 * (8 + 32 + 2048)));

    // The label shows the checked rows' bets only; deleting renumbers from 1.
    f.clickCheck(2, false);
    // Unchecking one 2048 row takes 3 * 2048 = 6144 off, leaving 6384. The row itself stays in the
    // list until it is deleted.
    EXPECT_EQ(f.lblTotal->text(), QString::number(2 * 3 * (8 + 32 + 2048) - 3 * 2048));
    f.cmdDelete_Click();
    ASSERT_EQ(f.lvwTask->topLevelItemCount(), 5);
    // Column 0 is a running number, not an identity: after the deletion the row at index 2 must
    // read 3 again, and it now holds the 8 that opened the second loop.
    EXPECT_EQ(f.lvwTask->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_EQ(f.lvwTask->topLevelItem(2)->text(1), QStringLiteral("8"));

    // A sequence without bet counts does nothing; loop 0 adds none and says so.
    services_.panelText.clear();
    f.txtMedia->setText(QStringLiteral("7,999"));
    f.cmdAdd_Click();
    // Text with no usable bet count is dropped silently, unlike loop 0 below, which still reports
    // that it added 0 tasks.
    EXPECT_TRUE(services_.panelText.isEmpty());
    f.txtMedia->setText(QStringLiteral("8"));
    f.txtLoop->setText(QStringLiteral("0"));
    f.cmdAdd_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("添加智能媒体任务：0个。"));
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 5);
    f.cmdClear_Click();
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 0);
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("0"));
}

TEST_F(FrmIntTest, TheLayoutListHoldsEveryRowSoItsIndexIsTheRow) {
    // A table whose first row could not be read (all zeros): the items still stand at their
    // rows, and the request names the row of the chosen item.
    model::BetCountTable[0] = model::BetCountRecord{};
    frmInt f(services_);
    // Skipping the zeroed row would make the list one shorter than the table and shift every later
    // item, so the chosen index would name a neighbouring row.
    ASSERT_EQ(f.cboMedia->count(), int(model::BetCountTable.size()));
    const int item = f.cboMedia->findText(QStringLiteral("72[9,3,2]"));
    ASSERT_GE(item, 0);
    f.cboMedia->setCurrentIndex(item);
    f.cmdGen_Click();
    const generate::IntRequest& r = generate::IntRequestValues();
    ASSERT_EQ(r.IntMode, 1);
    EXPECT_EQ(model::BetCountTable[size_t(r.IntBetIndex)].BetCount, 72);
    // The zeroed first row is global state, so the table is loaded again before the test ends.
    model::LoadGlobalData();
}

TEST_F(FrmIntTest, RequestChecksAndMessages) {
    frmInt f(services_);
    // The side file was removed in SetUp, so the list is empty and the task request has nothing to
    // run.
    f.cmdTask_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未指定任务，无法生成媒体。"));
    EXPECT_EQ(generate::IntRequestValues().IntMode, 0);

    f.txtCount->setText(QString());
    f.cmdGen_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未指定媒体条数。"));

    f.txtCount->setText(QStringLiteral("25"));
    f.optBaseOn[1]->setChecked(true);
    f.cmdGen_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("没有有效的投票数据，无法生成媒体。"));
    f.optBaseOn[2]->setChecked(true);
    // An empty distribution takes away the data that the third basis needs. The refusal comes
    // before any save dialog, so nothing has to be queued for this export.
    model::StakeDistribution = model::OutcomeShares();
    f.cmdExport_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("没有有效的注码分布数据，无法生成媒体。"));
    // With no current issue there are no odds to read, although the issue table still holds them.
    model::setCurrentIssueIndex(-1);
    f.optBaseOn[0]->setChecked(true);
    f.cmdGen_Click();
    EXPECT_EQ(services_.panelText, QStringLiteral("没有有效的赔率数据，无法生成媒体。"));
    // None of the refusals may leave a partial request or close the dialog: the mode is still 0
    // and the result is still 0.
    EXPECT_EQ(generate::IntRequestValues().IntMode, 0);
    EXPECT_EQ(f.result(), 0);
    model::setCurrentIssueIndex(0);

    // A cancelled save dialog keeps the dialog open; a chosen file sets mode 2.
    f.cmdExport_Click();
    EXPECT_EQ(generate::IntRequestValues().IntMode, 0);
    // The queued name answers the next save dialog. The export just before had none queued and so
    // was cancelled.
    dialogs_.queueSave(QDir(app::AppFolder()).filePath(QStringLiteral("x.txt")));
    f.cmdExport_Click();
    const generate::IntRequest& r = generate::IntRequestValues();
    EXPECT_EQ(r.IntMode, 2);
    EXPECT_EQ(r.IntMediaCount, 25);
    // Index 0 is a real choice, the first layout; a request without a layout holds -1, as the
    // close test shows.
    EXPECT_EQ(r.IntBetIndex, 0);
    EXPECT_TRUE(r.IntExportFile.endsWith(QStringLiteral("x.txt")));
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

TEST_F(FrmIntTest, GenerateAndTaskRequests) {
    {
        // The inner block ends this form before the next one is built, so the second form can only
        // get its values from what was stored.
        frmInt f(services_);
        f.cboMedia->setCurrentIndex(f.cboMedia->findText(QStringLiteral("72[9,3,2]")));
        f.chkSame->setChecked(true);
        f.cmdGen_Click();
        const generate::IntRequest& r = generate::IntRequestValues();
        EXPECT_EQ(r.IntMode, 1);
        EXPECT_EQ(r.IntMediaCount, 1000);
        EXPECT_EQ(model::BetCountTable[size_t(r.IntBetIndex)].BetCount, 72);
        EXPECT_TRUE(r.IntSame);
        EXPECT_TRUE(model::IntEnhanced);
    }
    {
        frmInt f(services_);
        // The layout choice came back from the settings.
        EXPECT_EQ(f.cboMedia->currentText(), QStringLiteral("72[9,3,2]"));
        EXPECT_TRUE(f.chkSame->isChecked());
        f.txtMedia->setText(QStringLiteral("8,32"));
        f.txtRepeat->setText(QStringLiteral("3"));
        f.txtLoop->setText(QStringLiteral("1"));
        f.cmdAdd_Click();
        f.clickCheck(0, false);
        f.cmdTask_Click();
        const generate::IntRequest& r = generate::IntRequestValues();
        EXPECT_EQ(r.IntMode, 4);
        // The unchecked 8 is left out of the request, though it stays in the list and in the side
        // file.
        EXPECT_EQ(r.IntTasks, (std::vector<generate::IntTask>{{32, 3}}));
        // This total counts repeats, not bets: one task of 32 run three times gives 3, while the
        // label shows 96.
        EXPECT_EQ(r.IntTaskTotal, 3);
    }
    // The list went to the side file with its check marks, and comes back.
    EXPECT_EQ(text::readBytes(frmInt::TaskListFile()), QByteArray("8\t3\t0\r\n32\t3\r\n"));
    frmInt g(services_);
    EXPECT_EQ(g.lvwTask->topLevelItemCount(), 2);
    EXPECT_EQ(g.lvwTask->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(g.lblTotal->text(), QStringLiteral("96"));
}

TEST_F(FrmIntTest, TheExportKeepsTheReverseOptionTheOtherRequestsReadIt) {
    // 生成 and 批量 take 从小到大 into the request; 导出 leaves the value it holds.
    struct Case {
        const char* button;
        bool reverseAfter;
    };
    const Case cases[] = {{"gen", true}, {"export", false}, {"task", true}};
    for (const Case& c : cases) {
        // The flag is global and keeps the value of the previous case, so it is cleared each time;
        // otherwise the export case would see the true left by the generate case.
        model::IntReverse = false;
        frmInt f(services_);
        f.chkReverse->setChecked(true);
        f.txtMedia->setText(QStringLiteral("8"));
        // The task request needs at least one checked row. The other two buttons don't use the
        // list.
        f.cmdAdd_Click();
        const QString button = QString::fromLatin1(c.button);
        if (button == QLatin1String("gen")) {
            f.cmdGen_Click();
        } else if (button == QLatin1String("export")) {
            dialogs_.queueSave(QDir(app::AppFolder()).filePath(QStringLiteral("r.txt")));
            f.cmdExport_Click();
        } else {
            f.cmdTask_Click();
        }
        EXPECT_EQ(f.result(), int(QDialog::Accepted)) << c.button;
        EXPECT_EQ(model::IntReverse, c.reverseAfter) << c.button;
    }
    model::IntReverse = false;
}

TEST_F(FrmIntTest, BadStoredSettingsKeepTheDefaults) {
    settings::SaveSetting(QStringLiteral("IntBasedOn"), QStringLiteral("3"));
    // 120 is one past the last item, since the indexes run from 0 to 119. The basis 3 is likewise
    // one past the options 0 to 2.
    settings::SaveSetting(QStringLiteral("IntStakeCount"), QStringLiteral("120"));
    settings::SaveSetting(QStringLiteral("IntTextGroup"), QStringLiteral("abc"));
    settings::SaveSetting(QStringLiteral("IntEnhanced"), QString());
    settings::SaveSetting(QStringLiteral("Int_chkReverse"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("TotoInt_Position1"), QStringLiteral("1~2~3"));
    frmInt f(services_);
    EXPECT_TRUE(f.optBaseOn[0]->isChecked());
    EXPECT_EQ(f.cboMedia->currentIndex(), 0);
    EXPECT_EQ(f.txtGroup->text(), QStringLiteral("100"));
    EXPECT_TRUE(f.chkEnhanced->isChecked());
    EXPECT_FALSE(f.chkReverse->isChecked());
    EXPECT_EQ(f.txtCount->text(), QStringLiteral("1000"));
    EXPECT_EQ(f.txtMedia->text(), QStringLiteral("8,32,2048,6561,19683"));

    // The same keys with values in range are taken, which shows that the defaults above came from
    // refusing the values and not from ignoring the keys.
    settings::SaveSetting(QStringLiteral("IntBasedOn"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("IntEnhanced"), QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("IntStakeCount"), QStringLiteral("5"));
    frmInt g(services_);
    EXPECT_TRUE(g.optBaseOn[2]->isChecked());
    EXPECT_FALSE(g.chkEnhanced->isChecked());
    EXPECT_EQ(g.cboMedia->currentIndex(), 5);
}

TEST_F(FrmIntTest, CloseBoxCancelsAndStillSavesTheList) {
    // Stands for a request left over from an earlier run. Closing must wipe it, or the caller
    // would take the old mode 1 for a new order.
    generate::IntRequestValues().IntMode = 1;
    generate::IntRequestValues().IntBetIndex = 3;
    frmInt f(services_);
    f.txtMedia->setText(QStringLiteral("2048"));
    f.txtLoop->setText(QStringLiteral("1"));
    f.cmdAdd_Click();
    f.show();
    f.close();
    EXPECT_EQ(generate::IntRequestValues().IntMode, 0);
    EXPECT_EQ(generate::IntRequestValues().IntBetIndex, -1);
    // The repeat box was not touched, so the 2 is its default, and one loop gives a single row.
    EXPECT_EQ(text::readBytes(frmInt::TaskListFile()), QByteArray("2048\t2\r\n"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntTextMedia")), QStringLiteral("2048"));

    // An emptied list removes the side file.
    frmInt g(services_);
    g.cmdClear_Click();
    g.cmdCancel_Click();
    EXPECT_FALSE(QFile::exists(frmInt::TaskListFile()));
}

TEST_F(FrmIntTest, AFailedSaveOfTheTaskListAtCloseIsShownAndKeepsTheOldFile) {
    // This old list is also loaded by the form below, so a successful save would write two rows.
    // Finding one row afterwards proves that the file was not replaced.
    ASSERT_TRUE(text::writeTextAtomic(frmInt::TaskListFile(), QStringLiteral("8\t3\r\n")));
    {
        frmInt f(services_);
        f.txtMedia->setText(QStringLiteral("2048"));
        f.txtLoop->setText(QStringLiteral("1"));
        f.cmdAdd_Click();
        // A write that fails as a full disk would.
        text::setWriteFaultHook([](text::WriteStage stage, const QString& path) {
            // Fails only the last stage, when the new text would take the place of the old file,
            // and only for task lists, so other writes go through.
            return stage == text::WriteStage::AtRename && path.endsWith(QStringLiteral(".imt"));
        });
        // Adding the task left its own message, which is cleared so that the text checked later
        // can only come from closing.
        services_.panelText.clear();
        f.show();
        f.close();
        // The hook is global and would fail task list writes in later tests if it stayed set.
        text::setWriteFaultHook({});
    }
    EXPECT_TRUE(services_.panelText.startsWith(QStringLiteral("任务清单保存失败：")));
    EXPECT_EQ(text::readBytes(frmInt::TaskListFile()), QByteArray("8\t3\r\n"));

    // An emptied list whose old file cannot be removed (a folder stands in its place): the old
    // list would come back at the next start, so the failure is shown.
    QFile::remove(frmInt::TaskListFile());
    // The subfolder keeps the folder from being empty, so removing the path fails.
    ASSERT_TRUE(QDir().mkpath(frmInt::TaskListFile() + QStringLiteral("/keep")));
    {
        frmInt g(services_);
        g.cmdClear_Click();
        services_.panelText.clear();
        g.cmdCancel_Click();
    }
    EXPECT_TRUE(services_.panelText.startsWith(QStringLiteral("任务清单保存失败：")));
    EXPECT_TRUE(QFileInfo(frmInt::TaskListFile()).isDir());
    // TearDown removes a file, which does not work on a folder, so the folder is taken away here;
    // left behind, it would break later tests that save a list.
    QDir(frmInt::TaskListFile()).removeRecursively();
}

TEST_F(FrmIntTest, ImportAndExportTaskFiles) {
    const QString in = QDir(app::AppFolder()).filePath(QStringLiteral("in.imt"));
    ASSERT_TRUE(text::writeTextAtomic(in, QStringLiteral("8\t3\r\n7\t3\r\n32\t1\t0\r\n")));
    frmInt f(services_);
    // The same file is picked twice to show that imports append and that duplicates are kept. The
    // 7 is no bet count and is skipped, so each pass adds two rows.
    dialogs_.queueOpen(QStringList{in, in});
    f.cmdImportTask_Click();
    EXPECT_EQ(f.lvwTask->topLevelItemCount(), 4);
    // Only the checked rows count: 2 * 8 * 3 = 48. Both 32 rows arrive unchecked through their
    // third field 0.
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("48"));
    const QString out = QDir(app::AppFolder()).filePath(QStringLiteral("out.imt"));
    dialogs_.queueSave(out, 1);
    f.cmdExportTask_Click();
    EXPECT_EQ(text::readBytes(out), QByteArray("8\t3\r\n32\t1\t0\r\n8\t3\r\n32\t1\t0\r\n"));
    // Saves a picture of the dialog only when the variable names a folder; it checks nothing.
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR")) {
        f.resize(f.sizeHint().expandedTo(QSize(560, 520)));
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmInt.png"));
    }
}

TEST_F(FrmIntTest, TheGroupedExportKeepsWhatTheFolderPickerGave) {
    const QString kept = QDir(app::AppFolder()).filePath(QStringLiteral("groups"));
    ASSERT_TRUE(QDir().mkpath(kept));
    generate::IntRequestValues().IntExportFolder = kept;
    frmInt f(services_);
    f.chkGroup->setChecked(true);
    f.txtGroup->setText(QStringLiteral("3"));

    // The picker starts in the folder of the last grouped export; cancelled, it gives an
    // empty folder, which becomes the request's folder, and the dialog stays open.
    f.cmdExport_Click();
    ASSERT_EQ(dialogs_.folderStarts.size(), 1);
    EXPECT_EQ(dialogs_.folderStarts.last(), kept);
    EXPECT_EQ(dialogs_.folderTitles.last(), QStringLiteral("请选择媒体存放文件夹："));
    // The cancelled picker overwrites the remembered folder, which is why the next picker starts
    // from an empty path.
    EXPECT_EQ(generate::IntRequestValues().IntExportFolder, QString());
    EXPECT_EQ(generate::IntRequestValues().IntMode, 0);
    EXPECT_EQ(f.result(), 0);

    // A folder that does not exist is kept as well, and refused.
    const QString missing = QDir(app::AppFolder()).filePath(QStringLiteral("no-such-folder"));
    dialogs_.queueFolder(missing);
    f.cmdExport_Click();
    EXPECT_EQ(dialogs_.folderStarts.last(), QString());
    // The folder is stored before it is checked, so even a refused one is kept, while the mode
    // stays 0 and no export is requested.
    EXPECT_EQ(generate::IntRequestValues().IntExportFolder, missing);
    EXPECT_EQ(generate::IntRequestValues().IntMode, 0);

    dialogs_.queueFolder(kept);
    f.cmdExport_Click();
    EXPECT_EQ(generate::IntRequestValues().IntExportFolder, kept);
    EXPECT_EQ(generate::IntRequestValues().IntMode, 3);
    // The group size comes from the text box, and mode 3 sets this export apart from the
    // single-file mode 2.
    EXPECT_EQ(generate::IntRequestValues().IntGroupCount, 3);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

TEST_F(FrmIntTest, AStoredBasisIsReadAsANumber) {
    // "numeric 1 or 2 selects that option": the value counts, not its spelling.
    struct Case {
        const char* stored;
        int option;
    };
    // Blanks, leading zeros and a zero fraction are accepted because the value is still exactly 1
    // or 2. 1.5 is not rounded to 2: like out-of-range numbers and plain text, it falls back to
    // option 0.
    const Case cases[] = {{"1", 1},   {"2", 2}, {"02", 2}, {" 1", 1}, {"2.0", 2}, {"0", 0},
                          {"1.5", 0}, {"3", 0}, {"-1", 0}, {"x", 0},  {"", 0}};
    for (const Case& c : cases) {
        settings::SaveSetting(QStringLiteral("IntBasedOn"), QString::fromLatin1(c.stored));
        frmInt f(services_);
        EXPECT_TRUE(f.optBaseOn[size_t(c.option)]->isChecked()) << c.stored;
    }
}

}  // namespace test_frm_int
