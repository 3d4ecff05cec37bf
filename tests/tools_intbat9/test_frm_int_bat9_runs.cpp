#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <set>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/kit/IssueRangePanel.h"

namespace test_frm_int_bat9_runs {

using intbat9::frmIntBat9;

class FrmIntBat9RunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        QFile::remove(frmIntBat9::TaskListFile());
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(out_.isValid());
        const QString data = root_.path() + QStringLiteral("/Media/");
        for (const int issue : {2009069, 2009070})
            ASSERT_TRUE(testing_support::writeIssueData(data, issue, testing_support::kIssueOdds[0]));
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data);
        model::ResetIssueTable();
        model::SetIssueList({2009069, 2009070});
        model::setCurrentIssueIndex(0);
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
        QFile::remove(frmIntBat9::TaskListFile());
    }
    // Any 7 matches, 96[1,5,1], one group of 3, issues 2009069-2009070, odds, a template.
    void setUpWindow(frmIntBat9& f) {
        f.cboGames->setCurrentIndex(f.cboGames->findText(QStringLiteral("7")));
        f.cboMedia->setCurrentIndex(f.cboMedia->findText(QStringLiteral("96[1,5,1]")));
        ASSERT_GE(f.cboMedia->currentIndex(), 0);
        f.optGames[0]->setChecked(true);
        f.optBase[0]->setChecked(true);
        f.optFormat[0]->setChecked(true);
        f.chkDisperse->setChecked(false);
        f.txtGroup->setText(QStringLiteral("1"));
        f.txtCount->setText(QStringLiteral("3"));
        f.fraIssue->optIssue[0]->setChecked(true);
        f.fraIssue->txtIssue->setText(QStringLiteral("2009069-2009070"));
        f.txtOutput->setText(out_.path() + QStringLiteral("/<期号>_<注数>_Q<次序>_<组号>.txt"));
    }
    QStringList files() const { return QDir(out_.path()).entryList(QDir::Files, QDir::Name); }

    RecordingMainServices services_;
    QTemporaryDir root_, out_;
    QString savedRoot_;
};

TEST_F(FrmIntBat9RunsTest, ButtonsRunTheirRunsFromTheControls) {
    frmIntBat9 f(&services_);
    setUpWindow(f);
    f.txtTimes->setText(QStringLiteral("2"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(files(), QStringList({"2009069_96_Q1_1.txt", "2009069_96_Q2_1.txt", "2009070_96_Q1_1.txt",
                                    "2009070_96_Q2_1.txt"}));
    EXPECT_EQ(services_.panelText, QStringLiteral("批量智能媒体生成完毕，总计执行：2次。"));
    EXPECT_TRUE(services_.panelHistory.contains(QStringLiteral("批量智能媒体生成完毕。")));
    EXPECT_EQ(f.RunNo(), 2);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_FALSE(f.busy());
    EXPECT_TRUE(f.lblProgress->isHidden());
    EXPECT_FALSE(f.txtTimes->isHidden());
    EXPECT_EQ(f.lblProgress->text(), QStringLiteral("生成完毕。"));
    EXPECT_FALSE(services_.progressRunning);

    // One group per issue keeps the last repetition number and drops "_<组号>".
    for (const QString& n : files()) QFile::remove(out_.path() + '/' + n);
    f.cmdOneGroup_MouseUp();
    EXPECT_EQ(files(), QStringList({"2009069_96_Q2.txt", "2009070_96_Q2.txt"}));

    // The task runs take the list; the merged names carry "任务表".
    for (const QString& n : files()) QFile::remove(out_.path() + '/' + n);
    f.txtMedia->setText(QStringLiteral("96,8"));
    f.txtRepeat->setText(QStringLiteral("2"));
    f.txtLoop->setText(QStringLiteral("1"));
    f.cmdAdd_MouseUp();
    f.txtTimes->clear();
    f.cmdTask_MouseUp();
    EXPECT_EQ(f.RunNo(), 0);
    EXPECT_EQ(files(), QStringList({"2009069_任务表_Q<次序>_1.txt", "2009070_任务表_Q<次序>_1.txt"}));
    for (const QString& n : files()) QFile::remove(out_.path() + '/' + n);
    f.cmdOneByOne_MouseUp();
    EXPECT_EQ(files(), QStringList({"2009069_8_Q<次序>_1.txt", "2009069_96_Q<次序>_1.txt",
                                    "2009070_8_Q<次序>_1.txt", "2009070_96_Q<次序>_1.txt"}));

    // A click during a run does nothing; a failed check leaves its message.
    for (const QString& n : files()) QFile::remove(out_.path() + '/' + n);
    f.busyFlag() = true;
    services_.panelText.clear();
    f.cmdGen_MouseUp();
    f.cmdOneGroup_MouseUp();
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(services_.panelText.isEmpty());
    f.busyFlag() = false;
    f.optGames[2]->setChecked(true);
    for (QCheckBox* b : f.chkGame) b->setChecked(false);
    f.cmdOneGroup_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("尚未勾选场次，无法生成。"));
}

// 执行次数 10 into an output folder, Esc at the first turn of the repetitions 1, 2 and 4: each
// press ends only the repetition under way and the next one starts. The end text says which
// were stopped and that the other seven ran whole, and counts the files on disk, not the
// writes: every repetition writes the same names in the folder.
TEST_F(FrmIntBat9RunsTest, EscInARepeatedRunSaysWhichRepetitionsItStoppedAndCountsFiles) {
    frmIntBat9 f(&services_);
    setUpWindow(f);
    f.txtGroup->setText(QStringLiteral("2"));
    f.txtOutput->setText(out_.path() + QLatin1Char('/'));
    f.txtTimes->setText(QStringLiteral("10"));
    const std::set<int32_t> escIn = {1, 2, 4};
    std::set<int32_t> pressed;
    int writes = 0;
    const int observer = text::addWriteObserver([&](const QString&) { ++writes; });
    turns::SetInsideTurnHook([&] {
        if (escIn.count(f.RunNo()) && pressed.insert(f.RunNo()).second) f.requestStop();
    });
    f.cmdGen_MouseUp();
    turns::SetInsideTurnHook({});
    text::removeWriteObserver(observer);
    EXPECT_EQ(pressed, escIn);
    int onDisk = 0;
    for (const char* issue : {"toto-2009069", "toto-2009070"})
        onDisk +=
            int(QDir(out_.path() + QLatin1Char('/') + QLatin1String(issue)).entryList(QDir::Files).size());
    EXPECT_EQ(onDisk, 4);  // two issues, two groups
    EXPECT_GT(writes, onDisk);
    EXPECT_EQ(services_.panelText,
              QStringLiteral(
                  "批量智能媒体生成完毕，总计执行：10次。（第1-2、4次已停止，其余7次已完整执行；已写出") +
                  QString::number(onDisk) + QStringLiteral("个文件）"));
    EXPECT_EQ(f.RunNo(), 10);
    EXPECT_FALSE(f.busy());

    // A repeated run that Esc did not touch says nothing of stops.
    services_.panelText.clear();
    f.txtTimes->setText(QStringLiteral("2"));
    f.cmdGen_MouseUp();
    EXPECT_EQ(services_.panelText, QStringLiteral("批量智能媒体生成完毕，总计执行：2次。"));
}

}  // namespace test_frm_int_bat9_runs
