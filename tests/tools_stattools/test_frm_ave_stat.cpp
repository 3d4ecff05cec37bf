// The average-hit statistics window: first start and stored settings, key filters, the run's
// messages, Esc and busy guards, delete with renewed summary rows, column sort, export and
// the filter dialog.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "StatToolsFixture.h"
#include "platform/settings/Settings.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/mediafilter/FilterFiles.h"
#include "tools/stattools/frmAveStat.h"
#include "uikit/IssueSelectFile.h"

namespace test_frm_ave_stat {

using stattools::frmAveStat;
using stattools_fixture::DashLine;

const char* const kAveStatKeys[] = {"AveStat_txtMediaRoot", "AveStat_txtIssue",  "AveStat_AfterDot",
                                    "AveStat_txtMoney",     "AveStat_Position2", "AveStat_opt14R9",
                                    "AveStat_optIssue",     "AveStat_chkFilter"};

QString aveBet(const QString& result, int k) {
    QString s;
    for (int m = 0; m < 14; ++m) {
        const QChar c = result[m];
        s += m < k ? c : (c == u'3' ? QChar(u'1') : c == u'1' ? QChar(u'0') : QChar(u'3'));
    }
    return DashLine(s);
}

void typeInto(QLineEdit* box, const QString& chars) {
    for (const QChar c : chars) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

class FrmAveStatTest : public stattools_fixture::StatDataTest {
protected:
    static inline const QString kResult3 = QStringLiteral("00011133300011");

    void SetUp() override {
        StatDataTest::SetUp();
        for (const char* k : kAveStatKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(mediafilter::FilterSettingPath());
        QFile::remove(issueselect::RightFile());
        ASSERT_EQ(formats::SaveResultFile(2009003, stattools_fixture::Codes(kResult3), {}), 0);
    }
    void TearDown() override {
        QFile::remove(mediafilter::FilterSettingPath());
        StatDataTest::TearDown();
    }
    // Media with average hits 8.5, 9.0 and 10.0 in the three issues.
    void threeIssues() {
        WriteLines(app::IssueFolder(2009001) + "a.txt", {aveBet(kResult1, 8), aveBet(kResult1, 9)});
        WriteLines(app::IssueFolder(2009002) + "a.txt", {aveBet(kResult2, 9)});
        WriteLines(app::IssueFolder(2009003) + "a.txt", {aveBet(kResult3, 10)});
    }
    static QStringList column(const frmAveStat& f, int c) {
        QStringList out;
        for (int i = 0; i < f.model()->count(); ++i) out << f.model()->text(i, c);
        return out;
    }
    void runOver(frmAveStat& f, const QString& range) {
        f.fraIssue->txtIssue->setText(range);
        f.cmdStat_MouseUp();
    }

    ui::ScriptedDialogService dlg_;
    RecordingMainServices main_;
};

TEST_F(FrmAveStatTest, FirstStartAndSettingsRoundTrip) {
    {
        frmAveStat f(&main_);
        EXPECT_EQ(f.windowTitle(), "媒体平均命中统计");
        EXPECT_TRUE(f.opt14R9[0]->isChecked());
        EXPECT_FALSE(f.fraIssue->optIssue[0]->isChecked());
        EXPECT_FALSE(f.fraIssue->optIssue[1]->isChecked());
        EXPECT_FALSE(f.chkFilter->isChecked());
        EXPECT_EQ(f.txtMediaRoot->text(), app::StoreRoot());
        EXPECT_EQ(f.txtMoney->text(), "501");
        EXPECT_EQ(f.txtAfterDot->text(), "2");
        EXPECT_EQ(f.fraIssue->txtIssue->text(), "2008001-2008086");
        EXPECT_EQ(f.fraIssue->cmdSelect->text(), "期次选择");
        EXPECT_EQ(f.lblFilterCount->text(), "0条");
        EXPECT_EQ(f.fraIssue->lblProCount->text(), "0期");
        // Typing: no letters and no "." in the decimals box; "." in the prize box.
        f.txtAfterDot->clear();
        typeInto(f.txtAfterDot, "a3.x");
        EXPECT_EQ(f.txtAfterDot->text(), "3");
        f.txtMoney->clear();
        typeInto(f.txtMoney, "5a.5");
        EXPECT_EQ(f.txtMoney->text(), "5.5");
        f.opt14R9[1]->setChecked(true);
        f.fraIssue->optIssue[1]->setChecked(true);
        f.chkFilter->setChecked(true);
        f.fraIssue->txtIssue->setText("2009001-2009003");
        f.close();
    }
    EXPECT_EQ(settings::GetSetting("AveStat_opt14R9"), "1");
    EXPECT_EQ(settings::GetSetting("AveStat_optIssue"), "1");
    EXPECT_EQ(settings::GetSetting("AveStat_AfterDot"), "3");
    {
        frmAveStat g(&main_);
        EXPECT_TRUE(g.opt14R9[1]->isChecked());
        EXPECT_TRUE(g.fraIssue->optIssue[1]->isChecked());
        EXPECT_TRUE(g.chkFilter->isChecked());
        EXPECT_EQ(g.txtMoney->text(), "5.5");
        EXPECT_EQ(g.fraIssue->txtIssue->text(), "2009001-2009003");
        g.close();
    }
    settings::SaveSetting("AveStat_optIssue", "7");
    settings::SaveSetting("AveStat_AfterDot", "x");
    frmAveStat h(&main_);
    EXPECT_FALSE(h.fraIssue->optIssue[0]->isChecked());
    EXPECT_FALSE(h.fraIssue->optIssue[1]->isChecked());
    EXPECT_EQ(h.txtAfterDot->text(), "2");
    h.close();
}

TEST_F(FrmAveStatTest, MessagesInOrderAndAListThatStays) {
    frmAveStat f(&main_);
    f.Form_Activate();
    f.txtMediaRoot->setText(outDir_ + "missing");
    runOver(f, "2009001-2009003");
    EXPECT_EQ(main_.panelText, "尚未指定媒体文件夹，或指定的文件夹不存在。");
    f.txtMediaRoot->setText("  " + app::StoreRoot() + "  ");
    runOver(f, "2010001-2010009");
    EXPECT_EQ(main_.panelText, "尚未指定统计期次。");
    // A bound that no whole issue number can hold is no usable range either.
    for (const char* range : {"2009001-99999999999", "99999999999-2009001", "99999999999"}) {
        main_.panelText.clear();
        runOver(f, QString::fromLatin1(range));
        EXPECT_EQ(main_.panelText, "尚未指定统计期次。") << range;
    }
    f.fraIssue->optIssue[1]->setChecked(true);  // no issue was chosen
    runOver(f, "2009001-2009003");
    EXPECT_EQ(main_.panelText, "尚未指定统计期次。");
    f.fraIssue->optIssue[0]->setChecked(true);
    runOver(f, "2009001-2009003");
    EXPECT_EQ(main_.panelText, "没有搜索到有效的媒体数据。");
    EXPECT_EQ(f.model()->count(), 0);
    EXPECT_FALSE(main_.progressRunning);

    threeIssues();
    runOver(f, "2009001.4-2009003.2");  // Single bounds, rounded to whole issues
    EXPECT_EQ(main_.panelText, "媒体命中统计完毕。");
    EXPECT_EQ(column(f, 0), QStringList({"2009001", "2009002", "2009003", "", "最小值", "最大值", "平均值"}));
    EXPECT_EQ(column(f, 5), QStringList({"8.50", "9.00", "10.00", "", "8.50", "10.00", "9.17"}));
    EXPECT_EQ(f.model()->text(1, 2), "501.0");  // nobody won 2009002
    EXPECT_EQ(f.model()->text(0, 2), "500.0");
    EXPECT_EQ(f.model()->row(2).data.toInt(), 2);
    EXPECT_EQ(f.model()->row(4).data.toString(), "最小值");
    // A run that finds nothing keeps the list and its table.
    for (const int32_t issue : {2009001, 2009002, 2009003}) QFile::remove(app::IssueFolder(issue) + "a.txt");
    runOver(f, "2009001-2009003");
    EXPECT_EQ(main_.panelText, "没有搜索到有效的媒体数据。");
    EXPECT_EQ(f.model()->count(), 7);
    EXPECT_EQ(stattools::IssueRowCount(f.stats()), 3);
    f.close();
}

// A number of decimals beyond a Long ends the run with the overflow: the list keeps the rows
// of the last run; it is never read as the default of two decimals.
TEST_F(FrmAveStatTest, DecimalsBeyondALongEndTheRun) {
    threeIssues();
    frmAveStat f(&main_);
    f.Form_Activate();
    f.txtAfterDot->setText("3");
    runOver(f, "2009001-2009003");
    ASSERT_EQ(main_.panelText, "媒体命中统计完毕。");
    const QStringList shown = column(f, 5);
    ASSERT_EQ(shown.value(0), "8.500");
    for (const char* digits : {"99999999999", "-99999999999"}) {
        f.txtAfterDot->setText(QString::fromLatin1(digits));
        runOver(f, "2009001-2009002");
        EXPECT_EQ(main_.panelText, QStringLiteral("溢出")) << digits;
        EXPECT_EQ(column(f, 5), shown) << digits;
        EXPECT_EQ(stattools::IssueRowCount(f.stats()), 3);
        EXPECT_FALSE(main_.progressRunning);
    }
    // Deleting rows writes the summary again with the decimals: nothing is deleted.
    f.lvwStat->selectionModel()->select(f.model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f.cmdDelete_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("溢出"));
    EXPECT_EQ(column(f, 5), shown);
    f.close();
}

TEST_F(FrmAveStatTest, DeleteRenewsTheSummary) {
    threeIssues();
    frmAveStat f(&main_);
    runOver(f, "2009001-2009003");
    ASSERT_EQ(f.model()->count(), 7);
    main_.panelText.clear();
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR")) {
        f.show();
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmAveStat.png"));
    }
    f.cmdDelete_MouseUp();  // nothing selected: nothing happens
    EXPECT_EQ(main_.panelText, QString());
    QItemSelectionModel* sel = f.lvwStat->selectionModel();
    sel->select(f.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(f.model()->index(5, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);  // a summary row
    f.cmdDelete_MouseUp();
    EXPECT_EQ(main_.panelText, "删除统计数据：1条。");
    EXPECT_EQ(column(f, 5), QStringList({"8.50", "9.00", "", "8.50", "9.00", "8.75"}));
    // Every issue row gone: the summary keeps its values, nothing is said.
    main_.panelText.clear();
    f.lvwStat->selectAll();
    f.cmdDelete_MouseUp();
    EXPECT_EQ(column(f, 0), QStringList({"", "最小值", "最大值", "平均值"}));
    EXPECT_EQ(f.model()->text(3, 5), "8.75");
    EXPECT_EQ(main_.panelText, QString());
    f.cmdClear_Click();
    EXPECT_EQ(main_.panelText, "统计数据删除完毕。");
    EXPECT_EQ(f.model()->count(), 0);
    f.cmdExport_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未进行媒体命中统计。");
    f.close();
}

TEST_F(FrmAveStatTest, ColumnSortAndExport) {
    threeIssues();
    frmAveStat f(&main_);
    runOver(f, "2009001-2009003");
    f.lvwStat_ColumnClick(0);  // 期号, first click: descending
    EXPECT_EQ(column(f, 0), QStringList({"2009003", "2009002", "2009001", "", "最小值", "最大值", "平均值"}));
    EXPECT_EQ(f.model()->row(0).data.toInt(), 2);
    f.lvwStat_ColumnClick(0);
    EXPECT_EQ(column(f, 0).mid(0, 3), QStringList({"2009001", "2009002", "2009003"}));
    f.lvwStat_ColumnClick(5);  // 平均命中 keeps ascending
    EXPECT_EQ(column(f, 0).mid(0, 3), QStringList({"2009001", "2009002", "2009003"}));
    f.lvwStat_ColumnClick(1);  // 开奖号码: 3-3-... before 3-1-... before 0-...
    EXPECT_EQ(column(f, 0).mid(0, 3), QStringList({"2009002", "2009001", "2009003"}));
    f.model()->setText(0, 3, "n/a");
    f.lvwStat_ColumnClick(3);  // a cell that is no number: nothing moves
    EXPECT_EQ(column(f, 0).mid(0, 3), QStringList({"2009002", "2009001", "2009003"}));

    dlg_.queueSave(outDir_ + "ave.txt");
    f.cmdExport_MouseUp();
    EXPECT_EQ(main_.panelText, "导出统计数据：6行。");
    EXPECT_EQ(dlg_.saveRequests[0].title, "导出统计数据");
    EXPECT_EQ(dlg_.saveRequests[0].defaultExt, "txt");
    EXPECT_EQ(text::readText(outDir_ + "ave.txt").count("\r\n"), 9);
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        testing_support::WriteFaultScope fault(stage);
        dlg_.queueSave(outDir_ + "ave2.txt");
        f.cmdExport_MouseUp();
        EXPECT_EQ(main_.panelText, QStringLiteral("导出统计数据失败：") + outDir_ + "ave2.txt（写入中断）");
        EXPECT_FALSE(main_.progressRunning);
    }
    f.close();
    // The export name and the sort state outlive the window.
    frmAveStat g(&main_);
    runOver(g, "2009001-2009003");
    g.cmdExport_MouseUp();
    EXPECT_EQ(dlg_.saveRequests.back().fileName, outDir_ + "ave2.txt");
    // 媒体条数 was clicked last, ascending: the same column again sorts descending (two media
    // of 2009001 first); a window that had forgotten would sort ascending.
    g.lvwStat_ColumnClick(3);
    EXPECT_EQ(column(g, 0).front(), "2009001");
    g.close();
}

TEST_F(FrmAveStatTest, EscBusyAndFailures) {
    threeIssues();
    frmAveStat f(&main_);
    f.show();
    model::setCurrentIssueIndex(0);  // the user picked another issue in the main window
    int turns = 0;
    f.onRunYield = [&] {
        ++turns;
        EXPECT_TRUE(f.busy());
        EXPECT_FALSE(f.cmdStat->isEnabled());
        f.cmdExit_MouseUp(0);  // refused
        f.cmdClear_Click();    // nothing while busy
        if (turns == 2) f.requestStop();
    };
    runOver(f, "2009001-2009003");
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体命中统计完毕。（已停止）"));
    EXPECT_EQ(column(f, 0).mid(0, 3), QStringList({"2009001", "2009002", ""}));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_TRUE(f.cmdStat->isEnabled());
    f.onRunYield = nullptr;

    // A bet total beyond a Long is reported, the progress stopped, the list kept.
    QStringList full;
    for (int i = 0; i < 449; ++i)
        full << QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    WriteLines(app::IssueFolder(2009002) + "full.txt", full);
    runOver(f, "2009001-2009003");
    EXPECT_NE(main_.panelText, "媒体命中统计完毕。");
    EXPECT_EQ(main_.panelText, QStringLiteral("溢出"));
    EXPECT_FALSE(main_.progressRunning);
    EXPECT_EQ(f.model()->count(), 6);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    f.close();
}

TEST_F(FrmAveStatTest, FilterDialogAndChosenIssues) {
    threeIssues();
    testing_support::putBytes(issueselect::RightFile(), "2009002\tx\r\n2009003\ty\r\n");
    frmAveStat f(&main_);
    f.Form_Activate();
    EXPECT_EQ(f.fraIssue->lblProCount->text(), "2期");
    f.setFilterDialog([] {
        EXPECT_TRUE(text::writeTextAtomic(mediafilter::FilterSettingPath(), "单注命中\t\t10,14\r\n"));
    });
    f.cmdFilter_Click();
    EXPECT_EQ(f.lblFilterCount->text(), "1条");
    EXPECT_TRUE(f.filter().hitsByResult);
    f.chkFilter->setChecked(true);
    f.fraIssue->optIssue[1]->setChecked(true);
    f.cmdStat_MouseUp();
    EXPECT_EQ(column(f, 0), QStringList({"2009003", "", "最小值", "最大值", "平均值"}));
    f.close();
}

// A condition file read only in part (a bound past a Long ends its reading) would leave the
// later conditions out: with 媒体过滤 ticked the run ends naming the file; unticked the file
// is not used and the run goes.
TEST_F(FrmAveStatTest, AConditionFileReadOnlyInPartEndsAFilteredRun) {
    threeIssues();
    testing_support::putBytes(issueselect::RightFile(), "2009002\tx\r\n2009003\ty\r\n");
    frmAveStat f(&main_);
    f.Form_Activate();
    f.setFilterDialog([] {
        EXPECT_TRUE(text::writeTextAtomic(mediafilter::FilterSettingPath(),
                                          "胜局\t0,14\r\n注数范围\t99999999999\r\n单注命中\t\t10,14\r\n"));
    });
    f.cmdFilter_Click();
    f.fraIssue->optIssue[1]->setChecked(true);
    f.chkFilter->setChecked(true);
    f.cmdStat_MouseUp();
    EXPECT_TRUE(main_.panelText.contains(mediafilter::FilterSettingPath())) << main_.panelText.toStdString();
    EXPECT_TRUE(column(f, 0).isEmpty());
    f.chkFilter->setChecked(false);
    f.cmdStat_MouseUp();
    EXPECT_FALSE(column(f, 0).isEmpty()) << main_.panelText.toStdString();
    f.close();
}

}  // namespace test_frm_ave_stat
