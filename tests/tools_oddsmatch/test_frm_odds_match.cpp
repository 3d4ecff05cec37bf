// The odds-matching options dialog offscreen: the issue lists, each button's checks, messages
// and options, cancel and the close box, the stored controls, and a picture of the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QValidator>

#include "PictureChecks.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "stats/MatchRuns.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "tools/oddsmatch/OddsMatchCommand.h"
#include "tools/oddsmatch/frmOddsMatch.h"
#include "workset/MediaWorkingSet.h"

namespace test_frm_odds_match {

using oddsmatch::frmOddsMatch;

// SetUp and TearDown delete each of these names, so a value stored by one test cannot become the
// starting state of the next. A control stored under a further name has to be added here too.
const char* const kKeys[] = {"OM_IssueFromIndex", "OM_IssueToIndex", "OM_OptionOdds", "OM_OptionSort",
                             "OM_Flag",           "OM_TextFolder",   "OM_TextSingle", "OM_Text3Ding",
                             "OM_Text4Ding",      "OM_TextFree",     "OM_TextExt",    "OM_TextMinus",
                             "OM_DingSort"};

// Gives each test four issues, default match options, an existing table file and the path of an
// output folder. The dialog hands its result over through stats::MatchOptions(), which outlives
// the dialog, so the tests read that object after a click and pass it to OddsMatchDispatch to see
// which run would follow.
class FrmOddsMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        services.issues = {QStringLiteral("2025001"), QStringLiteral("2025002"), QStringLiteral("2025003"),
                           QStringLiteral("2025004")};
        // The options are shared by all tests in the program. An input file left in them could
        // change what OddsMatchDispatch picks in a later test.
        stats::MatchOptions() = {};
        // Only the path is set and no folder is made, so a test can see the dialog's own check
        // create it.
        out = tmp.path() + QStringLiteral("/out");
        table = tmp.path() + QStringLiteral("/t.txt");
        ASSERT_TRUE(text::writeTextAtomic(table, QStringLiteral("33333333333333\r\n")));
    }
    void TearDown() override {
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
    }
    // Joins title and text with a colon, so that one list comparison covers the wording, the
    // number and the order of the messages.
    QStringList messages() const {
        QStringList m;
        for (const auto& x : dialogs.messages) m << x.title + u':' + x.text;
        return m;
    }

    QTemporaryDir tmp;
    RecordingMainServices services;
    ui::ScriptedDialogService dialogs;
    QString out, table;
};

TEST_F(FrmOddsMatchTest, IssueListsAndTheSavedRange) {
    {
        // The inner scope destroys this dialog before the settings below are written, so the
        // second dialog starts from exactly those values.
        frmOddsMatch f(services);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("赔率匹配统计选项"));
        ASSERT_EQ(f.cboIssueFrom->count(), 4);
        EXPECT_EQ(f.cboIssueTo->itemText(3), QStringLiteral("2025004"));
        EXPECT_EQ(f.cboIssueFrom->currentIndex(), 0);  // nothing saved: first and last
        EXPECT_EQ(f.cboIssueTo->currentIndex(), 3);
        EXPECT_EQ(f.txtMatchMinus->text(), QStringLiteral("4"));
        for (QCheckBox* c : f.chkItem) EXPECT_TRUE(c->isChecked());
        EXPECT_TRUE(f.optOdds[0]->isChecked());
        EXPECT_TRUE(f.optSort[0]->isChecked());
        EXPECT_TRUE(f.chkDingSort->isChecked());
    }
    // The stored index counts from 0 and is kept as text: "2" selects the third issue. "9" lies
    // outside 0..3, so the second box falls back to the last issue, index 3.
    settings::SaveSetting(QStringLiteral("OM_IssueFromIndex"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("OM_IssueToIndex"), QStringLiteral("9"));  // outside: ignored
    frmOddsMatch f(services);
    EXPECT_EQ(f.cboIssueFrom->currentIndex(), 2);
    EXPECT_EQ(f.cboIssueTo->currentIndex(), 3);
}

TEST_F(FrmOddsMatchTest, OddsButtonChecksItsItemsAndSwapsAReversedRange) {
    frmOddsMatch f(services);
    f.cmdOdds_Click();  // no output folder: nothing at all
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Rejected is also what a QDialog reports before it is finished, so this shows only that the
    // click did not accept.
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.isHidden() && f.result() == QDialog::Accepted);

    f.txtPath->setText(out);
    for (QCheckBox* c : f.chkItem) c->setChecked(false);
    f.cmdOdds_Click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("警告:请选择至少一个输出项目。")});
    EXPECT_TRUE(QFileInfo(out).isDir());  // made by the check

    stats::MatchOptions().MatchTableFreeFile = table;  // an earlier run's input
    // Item n stands for bit n of MatchOutputs: items 1 and 5 give 2 + 32 = 34.
    f.chkItem[5]->setChecked(true);
    f.chkItem[1]->setChecked(true);
    f.optSort[7]->setChecked(true);
    f.optOdds[1]->setChecked(true);
    // From stands at 3 and To at 1. The accepted options must hold 1 and 3, since the click swaps
    // a reversed pair.
    f.cboIssueFrom->setCurrentIndex(3);
    f.cboIssueTo->setCurrentIndex(1);
    f.cmdOdds_Click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const stats::OddsMatchOptions& o = stats::MatchOptions();
    EXPECT_EQ(o.MatchFromIndex, 1);
    EXPECT_EQ(o.MatchToIndex, 3);
    EXPECT_EQ(o.MatchOutputs, 2 | 32);
    EXPECT_EQ(o.MatchSortMethod, 7);
    EXPECT_TRUE(o.MatchOddsKind);
    EXPECT_EQ(o.MatchOutFolder, out);
    EXPECT_TRUE(o.MatchTableFreeFile.isEmpty());
    EXPECT_EQ(stats::OddsMatchDispatch(o), stats::MatchRunKind::Statistics);
}

TEST_F(FrmOddsMatchTest, TableButtonsNeedAnExistingTable) {
    const QString noTable = QStringLiteral("警告:尚未指定匹配表文件，或指定的文件不存在。");
    frmOddsMatch f(services);
    f.txtPath->setText(out);
    f.txt3Ding->setText(tmp.path() + QStringLiteral("/none.txt"));
    f.cmdDing_Click();
    f.cmdFree_Click();
    // The number is checked before the table: a lone "-" and an empty text give the parameter
    // message, while "3" gets past that check and the same click then reports the missing table.
    f.txtMatchMinus->setText(QStringLiteral("-"));
    f.cmdExt_Click(0);
    f.txtMatchMinus->setText(QString());
    f.cmdExt_Click(0);
    f.txtMatchMinus->setText(QStringLiteral("3"));
    f.cmdExt_Click(0);
    EXPECT_EQ(messages(),
              (QStringList{noTable, noTable, QStringLiteral("警告:“任意减”参数未设置或设置错误。"),
                           QStringLiteral("警告:“任意减”参数未设置或设置错误。"), noTable}));
    EXPECT_NE(f.result(), QDialog::Accepted);

    // Only the 3定3胆 file exists: the 4定4胆 input stays empty.
    f.txt3Ding->setText(table);
    // One existing file of the two is enough for this button. The path that leads nowhere is
    // handed over as an empty text and gives no message.
    f.txt4Ding->setText(tmp.path() + QStringLiteral("/none.txt"));
    f.chkDingSort->setChecked(false);
    f.cmdDing_Click();
    const stats::OddsMatchOptions& o = stats::MatchOptions();
    EXPECT_EQ(o.MatchTable3File, table);
    EXPECT_TRUE(o.MatchTable4File.isEmpty());
    EXPECT_FALSE(o.BankerSortFlag);
    EXPECT_EQ(o.MatchOutputs, 0);  // a front input is set
    EXPECT_EQ(stats::OddsMatchDispatch(o), stats::MatchRunKind::Banker);
}

TEST_F(FrmOddsMatchTest, ExtendedButtonPassesItsModifiersAndEmptiesTheOthers) {
    // Leftovers of an earlier run: all six output bits (1 + 2 + 4 + 8 + 16 + 32 = 63) and a table
    // for another button. The accepted click must remove both, or the dispatch could choose a
    // different run.
    stats::MatchOptions().MatchOutputs = 63;
    stats::MatchOptions().MatchTable3File = table;
    frmOddsMatch f(services);
    f.txtPath->setText(out);
    f.txtMatchExt->setText(table);
    // A number beyond 32 bits is no "任意减" value: refused like any wrong text.
    f.txtMatchMinus->setText(QStringLiteral("99999999999"));
    f.cmdExt_Click(0);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("警告:“任意减”参数未设置或设置错误。")});
    EXPECT_NE(f.result(), QDialog::Accepted);
    // The box names an existing table, yet the refused click has not put it into the options.
    EXPECT_TRUE(stats::MatchOptions().MatchTableExtFile.isEmpty());
    f.txtMatchMinus->setText(QStringLiteral("-2"));
    // The mask is passed on as it is: 1 | 4 arrives as 5 in MatchExtModifiers.
    f.cmdExt_Click(1 | 4);
    const stats::OddsMatchOptions& o = stats::MatchOptions();
    EXPECT_EQ(o.MatchTableExtFile, table);
    EXPECT_EQ(o.MatchAnyMinus, -2);
    EXPECT_EQ(o.MatchExtModifiers, 5);
    EXPECT_TRUE(o.MatchTable3File.isEmpty());
    EXPECT_EQ(o.MatchOutputs, 0);
    EXPECT_EQ(stats::OddsMatchDispatch(o), stats::MatchRunKind::Ext);

    // The box takes only digits and "-".
    int pos = 0;
    QString typed = QStringLiteral("1a");
    // Invalid, unlike Intermediate, makes a line edit drop the keystroke. setText does not ask the
    // validator, which is why the click has to check the text itself.
    EXPECT_EQ(f.txtMatchMinus->validator()->validate(typed, pos), QValidator::Invalid);
    typed = QStringLiteral("-12");
    EXPECT_EQ(f.txtMatchMinus->validator()->validate(typed, pos), QValidator::Acceptable);
}

TEST_F(FrmOddsMatchTest, SingleButtonNeedsAFolderWithFiles) {
    const QString single = tmp.path() + QStringLiteral("/single");
    frmOddsMatch f(services);
    f.txtPath->setText(out);
    f.txtMatchSingle->setText(single);
    f.cmdSingle_Click();
    // The first click met no folder. Now the folder exists but is empty, which leads to the second
    // message.
    QDir().mkpath(single);
    f.cmdSingle_Click();
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("警告:尚未指定匹配单注文件夹，或指定的文件夹不存在。"),
                                       QStringLiteral("警告:指定的文件夹下没有文件。")}));
    // Two different extensions, because files count here whatever their extension is.
    ASSERT_TRUE(text::writeTextAtomic(single + QStringLiteral("/b.dat"), QStringLiteral("x")));
    ASSERT_TRUE(text::writeTextAtomic(single + QStringLiteral("/a.txt"), QStringLiteral("x")));
    f.cmdSingle_Click();
    const stats::OddsMatchOptions& o = stats::MatchOptions();
    EXPECT_EQ(o.MatchSingleFiles.size(), 2);
    EXPECT_EQ(o.MatchSingleFolder, single);
    EXPECT_EQ(stats::OddsMatchDispatch(o), stats::MatchRunKind::Single);
}

TEST_F(FrmOddsMatchTest, CancelAndTheCloseBoxEmptyTheInputsAndTheControlsAreKept) {
    for (int how = 0; how < 2; ++how) {
        // Filled again in each pass, since the dialog of the pass before has emptied them. Pass 0
        // uses the cancel button, pass 1 closes the window.
        stats::MatchOptions().MatchOutFolder = out;
        stats::MatchOptions().MatchTableExtFile = table;
        stats::MatchOptions().MatchSingleFolder = out;
        stats::MatchOptions().MatchSingleFiles = {table};
        frmOddsMatch f(services);
        f.txtPath->setText(out);
        f.txtMatchFree->setText(QStringLiteral("自由.txt"));
        f.optSort[10]->setChecked(true);
        f.chkItem[0]->setChecked(false);
        // QDialog's own close handling rejects only a visible dialog, so the close pass needs it
        // on screen.
        f.show();
        if (how == 0)
            f.cmdCancel_Click();
        else
            f.close();
        const stats::OddsMatchOptions& o = stats::MatchOptions();
        EXPECT_TRUE(o.MatchOutFolder.isEmpty()) << how;
        EXPECT_TRUE(o.MatchTableExtFile.isEmpty()) << how;
        EXPECT_TRUE(o.MatchSingleFiles.isEmpty()) << how;
        // With the inputs emptied the dispatch yields None, so a cancelled dialog leaves nothing
        // to run.
        EXPECT_EQ(stats::OddsMatchDispatch(o), stats::MatchRunKind::None) << how;
    }
    // A new dialog can know these values only from the settings. Box 1 is still checked, which
    // shows that the boxes are stored one by one.
    frmOddsMatch again(services);
    EXPECT_EQ(again.txtPath->text(), out);
    EXPECT_EQ(again.txtMatchFree->text(), QStringLiteral("自由.txt"));
    EXPECT_TRUE(again.optSort[10]->isChecked());
    EXPECT_FALSE(again.chkItem[0]->isChecked());
    EXPECT_TRUE(again.chkItem[1]->isChecked());
}

TEST_F(FrmOddsMatchTest, RunsHoldTheWorkingSetAndReportToTheMainWindow) {
    MediaWorkingSet ws;
    stats::MatchRunHooks h = oddsmatch::MainWindowHooks(services, &ws);
    bool heldDuringRun = false;
    // The run calls this hook while it works, so it serves as a probe for the working set being
    // held at that moment.
    h.yield = [&] { heldDuringRun = ws.Busy(); };
    // A source media file that holds no media: the run goes through and gives the set back.
    stats::ProMatchOptions() = {};
    stats::ProMatchOptions().StakeFiles = {table};
    QDir().mkpath(tmp.path() + QStringLiteral("/src"));
    ASSERT_TRUE(text::writeTextAtomic(tmp.path() + QStringLiteral("/src/1.zsm"), QStringLiteral("x")));
    stats::AveMatchOptions().SourceFolder = tmp.path() + QStringLiteral("/src/");
    stats::AveMatchOptions().StakeFiles = {table};
    EXPECT_EQ(stats::MediaMatchAve(h).End, stats::RunEnd::Done);
    EXPECT_TRUE(heldDuringRun);
    // A set that stayed held would make the next run end with Busy, as the refusal below shows.
    EXPECT_FALSE(ws.Busy());
    EXPECT_EQ(services.panelHistory.back(), QStringLiteral("平均匹配统计完毕。"));
    // A set held by another run refuses the matching run.
    ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(ws, QStringLiteral("别的窗口")));
    EXPECT_EQ(stats::MediaMatchAve(h).End, stats::RunEnd::Busy);
    // Ends the hold taken above before ws goes out of scope.
    ws.EndOuterRun();
}

TEST_F(FrmOddsMatchTest, Picture) {
    frmOddsMatch f(services);
    f.txtPath->setText(out);
    f.show();
    f.adjustSize();
    EXPECT_EQ(picture_checks::PictureProblems(f), QStringList());
    // The picture is written to disk only when this environment variable names a path. An ordinary
    // run just checks the list of problems.
    const QString png = QString::fromLocal8Bit(qgetenv("QC_ODDSMATCH_PNG"));
    if (!png.isEmpty()) EXPECT_TRUE(f.grab().save(png));
}

}  // namespace test_frm_odds_match
