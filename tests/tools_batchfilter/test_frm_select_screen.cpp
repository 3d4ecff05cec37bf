// The two screening windows: the checks and their texts, a run over an issue set and a
// per-issue run through the main window's services, a failure reported, the list labels, the
// pattern box with its history file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/frmSelectScreen.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/panel/FileListPanel.h"
#include "support/TestSupport.h"

namespace test_frm_select_screen {

using namespace batchfilter;

namespace {

using testing_support::putBytes;

// Gives n media named m1 to mn that all have the same items. The names alone differ, so the count
// in an output name tells how many lines were kept. For 0 the result is empty.
QByteArray mediaLines(int n) {
    QByteArray out;
    for (int i = 1; i <= n; ++i) out += "m" + QByteArray::number(i) + "\ta\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n";
    return out;
}

// The settings of both screening windows and of the list editor, as the tests open the one window
// after the other and call the editor.
const char* const kKeys[] = {"Toto_SelectFix_cboPattern", "Toto_SelectFix_txtIssue",   "Toto_SelectFix_optIssue",
                             "Toto_SelectFix_txtOutput",  "Toto_SelectFix_optFormat",  "Toto_SelectFix_Position2",
                             "Toto_SelectFix_cboName",    "Toto_SelectIsu_cboPattern", "Toto_SelectIsu_txtOutput",
                             "Toto_SelectIsu_optFormat",  "Toto_SelectIsu_Position1",  "Toto_SelectIsu_cboName",
                             "FilterA_cboName"};

// Clears the histories and list files in the application folder, the screening lists in the filter
// folder and the settings. scrB.txt is included although just one test writes it.
void freshStart() {
    for (const char* f : {"SelFix.txt", "SelIsu.txt", "PtrnSelFix.txt", "Ptrn.txt", "FilterA.txt"})
        QFile::remove(app::AppFolder() + QStringLiteral("QuarnelbyCenter.") + QString::fromLatin1(f));
    for (const char* f : {"scrA.txt", "scrB.txt", "scrSel.txt"}) QFile::remove(app::FilterFolder() + f);
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Posts an Esc when the bar reaches a value.
class EscAt : public RecordingMainServices {
public:
    // No Esc is posted while this is null.
    QWidget* target = nullptr;
    int32_t at = 0;
    // Passes the value on for recording and then queues the key if it is the awaited one. The
    // window meets the Esc when the run handles its events, after this call has returned.
    void SetProgress(int32_t v) override {
        RecordingMainServices::SetProgress(v);
        if (target && v == at)
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
};

}  // namespace

// Sets up a store inside the temporary folder, three issues with 2008086 as the current one, and
// two screening lists. Tests compare the current issue after a run with 2008086 to see that the
// run put it back.
class FrmSelectScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        // Ends the set-up if there is no temporary folder, as the store root and the test files
        // are placed in it.
        ASSERT_TRUE(dir.isValid());
        app::SetStoreRoot(dir.path() + QStringLiteral("/Media/"));
        model::ResetIssueTable();
        // The list comes before the index below, because IssuePosition looks the number up in it.
        model::SetIssueList({2008001, 2008002, 2008086});
        model::setCurrentIssueIndex(model::IssuePosition(2008086));
        // A full screening list: one condition on 注数, a descending sort on it, and the selection 1
        // to 5.
        putBytes(app::FilterFolder() + "scrA.txt", "[注数]=1,2\r\n排序：[注数]\t降序\r\n选取：1,5\r\n");
        // Has a selection and nothing else, so a run keeps at most the first 10 media of a file.
        putBytes(app::FilterFolder() + "scrSel.txt", "选取：1,10\r\n");
    }
    void TearDown() override {
        freshStart();
        model::ResetIssueTable();
        // The root is process-wide, and the temporary folder goes with the fixture; an empty root
        // ends the use of that path.
        app::SetStoreRoot(QString());
    }
    // Picks a list by name and calls the handler directly, which fills the labels and takes over
    // the list. A name that the box lacks gives index -1, so the list file must exist before the
    // window opens or be added by hand.
    void choose(frmSelectScreen& w, const QString& name) {
        w.cboName()->setCurrentIndex(w.cboName()->findText(name));
        w.cboName_Click();
    }
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    QTemporaryDir dir;
};

// Clears one obstacle at a time: output folder, issues, screening list, media files. A message
// appears only when the checks before it have passed, so the sequence proves their order.
TEST_F(FrmSelectScreenTest, ChecksRefuseInOrder) {
    frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
    choose(w, "scrSel");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体输出文件夹设置错误。"));

    // The folder is made as soon as its own check runs, so it exists although the run then stops
    // at the issues.
    w.output()->setText(dir.path() + "/made/here");  // a missing folder is created
    // The range is well formed but lies between 2008002 and 2008086, so it holds none of the three
    // known issues.
    w.issuePanel()->txtIssue->setText(QStringLiteral("2008003-2008080"));  // no listed issue
    w.cmdFilter();
    EXPECT_TRUE(QFileInfo(dir.path() + "/made/here").isDir());
    EXPECT_EQ(main.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));
    // A bound beyond a Long reaches the run, which ends with the overflow.
    w.issuePanel()->txtIssue->setText(QStringLiteral("2008003-99999999999"));
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("溢出"));
    // Switches from the typed range to the issues picked in the window, of which there are none;
    // the outcome is the message for a missing issue again.
    w.issuePanel()->optIssue[1]->setChecked(true);  // nothing picked in this window yet
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未设定期次，或设置的期次有误。"));

    w.issuePanel()->optIssue[0]->setChecked(true);
    w.issuePanel()->txtIssue->setText(QStringLiteral("2008001-2008002"));
    putBytes(app::FilterFolder() + "scrB.txt", "");
    // The box was filled when the window opened, before scrB.txt was written, so the entry has to
    // be added for choose to find it.
    w.cboName()->addItem(QStringLiteral("scrB"));
    choose(w, "scrB");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体筛选条件设置错误。"));

    choose(w, "scrSel");
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体文件列表为空。"));
    // progressMax is still 0 after all the refused runs, so the bar was not started by any of
    // them.
    EXPECT_EQ(main.progressMax, 0);  // no check started the bar
}

// Three files times two issues make six steps and six outputs. Each output goes into the folder of
// its issue, with the issue number before the file name.
TEST_F(FrmSelectScreenTest, FixedRunOverTwoIssues) {
    // Twelve media are more than the list's selection takes, so the (10) in the output names shows
    // that 1 to 10 was applied.
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) putBytes(dir.path() + "/in/" + f, mediaLines(12));
    frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
    choose(w, "scrSel");
    EXPECT_EQ(w.lblFilterCount()->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.lblSel()->text().isEmpty());
    w.fileList()->addPaths({dir.path() + "/in/a.txt", dir.path() + "/in/b.txt", dir.path() + "/in/c.txt"}, false);
    w.output()->setText(dir.path() + "/out");
    // The larger number comes first on purpose: a reversed range is accepted and covers both
    // issues.
    w.issuePanel()->txtIssue->setText(QStringLiteral("2008002-2008001"));
    // The third format shows in the names below as .mt.txt.
    w.optFormat()[2]->setChecked(true);
    w.cmdFilter();
    EXPECT_EQ(main.progressMax, 6);
    EXPECT_EQ(main.progressCaption, QStringLiteral("固定媒体筛选"));
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(main.panelText, QStringLiteral("固定媒体筛选并保存完毕。"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/toto-2008001/2008001_a(10).mt.txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/toto-2008002/2008002_c(10).mt.txt"));
    EXPECT_EQ(w.lastSummary().written, 6);
    // The run works through 2008001 and 2008002 and must leave the current issue as it found it.
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008086));
}

// One file and one issue, with the write made to fail at the renaming step. The panel names the
// output, and both the bar and the busy state must end as after a good run.
TEST_F(FrmSelectScreenTest, AFailedWriteIsReported) {
    putBytes(dir.path() + "/in/a.txt", mediaLines(3));
    frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
    choose(w, "scrSel");
    w.fileList()->addPaths({dir.path() + "/in/a.txt"}, false);
    w.output()->setText(dir.path() + "/out");
    w.issuePanel()->txtIssue->setText(QStringLiteral("2008001"));
    // Set after the input is written and tied to names with 2008001_a. The scope ends with the
    // test, so later tests write normally.
    testing_support::WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("2008001_a"));
    w.cmdFilter();
    // Makes sure that the fault really struck; otherwise the checks below would tell nothing about
    // a failure.
    EXPECT_EQ(fault.hits(), 1);
    EXPECT_TRUE(main.panelText.contains(QStringLiteral("2008001_a(3).txt"))) << main.panelText.toStdString();
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
    // The current issue is put back on the failing path as well.
    EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(2008086));
}

// Here the issue comes from the file name, so the window has no issue panel and each file is one
// step instead of one per issue.
TEST_F(FrmSelectScreenTest, PerIssueRunCountsFilesWithoutAnIssue) {
    putBytes(dir.path() + "/in/2008001_a.txt", mediaLines(3));
    putBytes(dir.path() + "/in/2008086_b.txt", mediaLines(4));
    putBytes(dir.path() + "/in/plain.txt", mediaLines(4));
    frmSelectScreen w(QStringLiteral("frmSelectIsu"), &main);
    EXPECT_FALSE(w.issuePanel());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("足彩分期媒体筛选"));
    choose(w, "scrSel");
    w.fileList()->addPaths({dir.path() + "/in/2008001_a.txt", dir.path() + "/in/2008086_b.txt"}, false);
    w.output()->setText(dir.path() + "/out");
    w.cmdFilter();
    // Two files give two steps; the fixed window would multiply by the number of issues.
    EXPECT_EQ(main.progressMax, 2);
    EXPECT_EQ(main.panelText, QStringLiteral("分期媒体筛选并保存完毕。"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/toto-2008001/2008001_a(3).txt"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/out/toto-2008086/2008086_b(4).txt"));

    // Added to the two files already listed. Its name holds no issue number, so the run still
    // succeeds for the others and mentions this one in the closing text.
    w.fileList()->addPaths({dir.path() + "/in/plain.txt"}, false);
    w.cmdFilter();
    EXPECT_EQ(main.panelText, QStringLiteral("分期媒体筛选并保存完毕。共有1个媒体文件未找到对应期次。"));
}

TEST_F(FrmSelectScreenTest, ListLabelsAndTheEditorRoundTrip) {
    // Four lines that shrink to two entries, scrA and scrSel. The stored index 1 counts in this
    // shortened list, hence scrSel and not the line missing.
    putBytes(app::AppFolder() + "QuarnelbyCenter.FilterA.txt", "scrA\r\nmissing\r\nscrSel\r\nscrA\r\n");
    settings::SaveSetting(QStringLiteral("Toto_SelectFix_cboName"), QStringLiteral("1"));
    frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
    ASSERT_EQ(w.cboName()->count(), 2);  // a missing list and a repeat are left out
    EXPECT_EQ(w.cboName()->currentText(), QStringLiteral("scrSel"));
    // The labels reflect the list file: one condition, the sort key, its direction, and the
    // selection 1,5 written with blanks around the comma.
    choose(w, "scrA");
    EXPECT_EQ(w.lblFilterCount()->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblSortExp()->text(), QStringLiteral("[注数]"));
    EXPECT_EQ(w.lblDirect()->text(), QStringLiteral("降序"));
    EXPECT_EQ(w.lblSel()->text(), QStringLiteral("1 , 5"));

    // The shown entry again: labels stay; after the editor the entry is shown afresh.
    w.lblSel()->setText(QStringLiteral("x"));
    w.cboName_Click();
    EXPECT_EQ(w.lblSel()->text(), QStringLiteral("x"));
    bool shown = false;
    // Stands in for the editor window, which would wait for a user; the handler carries on as soon
    // as the lambda returns.
    w.setEditDialog([&] { shown = true; });
    w.cmdFilterEdit_Click();
    EXPECT_TRUE(shown);
    // The editor is told which list to open through this setting, 0 being the index of scrA.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("FilterA_cboName")), QStringLiteral("0"));
    EXPECT_EQ(w.cboName()->currentText(), QStringLiteral("scrA"));  // the folder's lists, same index
    // The x is gone: after the editor the same entry is loaded again, since its file may have been
    // edited.
    EXPECT_EQ(w.lblSel()->text(), QStringLiteral("1 , 5"));
}

// The two windows share one history, PtrnSelFix.txt, and use Ptrn.txt when it does not exist. The
// steps go through adding to it, passing it to the other window, and emptying it.
TEST_F(FrmSelectScreenTest, PatternBoxAndItsHistory) {
    putBytes(dir.path() + "/src/xabcx.txt", mediaLines(1));
    putBytes(dir.path() + "/src/other.txt", mediaLines(1));
    putBytes(dir.path() + "/src/toto-2008001-game.txt", "x\r\n");
    putBytes(app::AppFolder() + "QuarnelbyCenter.Ptrn.txt", "Q1\r\nQ1\r\n");
    {
        frmSelectScreen w(QStringLiteral("frmSelectIsu"), &main);
        QComboBox* box = w.fileList()->patternBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->count(), 1);  // the fallback file, its repeat once
        box->setEditText(QStringLiteral("ABC"));
        // The answer must be queued before addFolder, which asks for a folder at once.
        dialogs.queueFolder(dir.path() + "/src");
        w.fileList()->addFolder(0);
        // ABC finds xabcx.txt, so the pattern ignores case and may match inside the name.
        ASSERT_EQ(w.fileList()->GetListFiles().size(), 1);
        EXPECT_TRUE(w.fileList()->GetListFiles()[0].endsWith(QStringLiteral("xabcx.txt")));
        EXPECT_EQ(box->count(), 2);  // the pattern joined the history

        w.fileList()->clearList();
        box->setEditText(QStringLiteral(".*"));
        dialogs.queueFolder(dir.path() + "/src");
        w.fileList()->addFolder(0);
        EXPECT_EQ(w.fileList()->GetListFiles().size(), 2);  // never the issue data file
        w.close();
    }
    EXPECT_TRUE(QFile::exists(app::AppFolder() + "QuarnelbyCenter.PtrnSelFix.txt"));
    {
        frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
        // Q1 from the fallback, then ABC and .* from the two searches.
        EXPECT_EQ(w.fileList()->patternBox()->count(), 3);  // the shared history
        w.fileList()->patternBox()->clear();
        // Closing with an empty box removes the history file instead of writing an empty one,
        // which brings the fallback back into use.
        w.close();
    }
    EXPECT_FALSE(QFile::exists(app::AppFolder() + "QuarnelbyCenter.PtrnSelFix.txt"));
    frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
    EXPECT_EQ(w.fileList()->patternBox()->count(), 1);  // Ptrn.txt again
    EXPECT_EQ(w.fileList()->patternBox()->itemText(0), QStringLiteral("Q1"));
}

// Covers what the box shows at opening: .* without any history, the stored row if it exists, and
// the first row for every other case.
TEST_F(FrmSelectScreenTest, PatternBoxOpensOnTheStoredOrFirstEntry) {
    {
        frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
        EXPECT_EQ(w.fileList()->patternBox()->currentText(), QStringLiteral(".*"));  // no history
    }
    putBytes(app::AppFolder() + "QuarnelbyCenter.PtrnSelFix.txt", "P1\r\nP2\r\n");
    struct Case {
        const char* stored;  // nullptr: no setting
        // Index 9 is beyond the two rows and x is not a number. Both end at P1, like a missing
        // setting; 1 is the one value that leads to P2.
        const char* shown;
    } cases[] = {{nullptr, "P1"}, {"0", "P1"}, {"1", "P2"}, {"9", "P1"}, {"x", "P1"}};
    for (const Case& c : cases) {
        // Each case sets or deletes the setting itself, so it does not depend on the case before
        // it.
        if (c.stored)
            settings::SaveSetting(QStringLiteral("Toto_SelectIsu_cboPattern"), QString::fromLatin1(c.stored));
        else
            settings::DeleteSetting(QStringLiteral("Toto_SelectIsu_cboPattern"));
        frmSelectScreen w(QStringLiteral("frmSelectIsu"), &main);
        EXPECT_EQ(w.fileList()->patternBox()->currentText(), QString::fromLatin1(c.shown))
            << (c.stored ? c.stored : "(none)");
    }
}

// Two files and two issues make four pairs. The run takes all issues of a file before the next
// file, so the two pairs done are a.txt with 2008001 and with 2008002.
TEST_F(FrmSelectScreenTest, EscStopsAfterTheCurrentPair) {
    for (const char* f : {"a.txt", "b.txt"}) putBytes(dir.path() + "/in/" + f, mediaLines(3));
    EscAt esc;
    frmSelectScreen w(QStringLiteral("frmSelectFix"), &esc);
    esc.target = &w;
    esc.at = 2;
    choose(w, "scrSel");
    w.fileList()->addPaths({dir.path() + "/in/a.txt", dir.path() + "/in/b.txt"}, false);
    w.output()->setText(dir.path() + "/out");
    w.issuePanel()->txtIssue->setText(QStringLiteral("2008001-2008002"));
    w.cmdFilter();
    EXPECT_EQ(w.lastSummary().steps, 2);
    // The panel shows the same closing text as a full run; the early end is recorded in the
    // summary.
    EXPECT_TRUE(w.lastSummary().stopped);
    EXPECT_EQ(esc.panelText, QStringLiteral("固定媒体筛选并保存完毕。"));
    EXPECT_FALSE(w.busy());
    // The third pair would have written this file.
    EXPECT_FALSE(QFile::exists(dir.path() + "/out/toto-2008001/2008001_b(3).txt"));
}

TEST_F(FrmSelectScreenTest, SettingsAreReadAndWritten) {
    settings::SaveSetting(QStringLiteral("Toto_SelectFix_txtIssue"), QStringLiteral("2008001-2008002"));
    settings::SaveSetting(QStringLiteral("Toto_SelectFix_optIssue"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("Toto_SelectFix_optFormat"), QStringLiteral("3"));
    // A position needs four parts, so this one is ignored as a whole and the 900 does not become
    // the width.
    settings::SaveSetting(QStringLiteral("Toto_SelectFix_Position2"), QStringLiteral("10~20~900"));  // 3 parts
    settings::SaveSetting(QStringLiteral("Toto_SelectIsu_optFormat"), QStringLiteral("4"));  // out of range
    {
        frmSelectScreen w(QStringLiteral("frmSelectFix"), &main);
        EXPECT_EQ(w.issuePanel()->txtIssue->text(), QStringLiteral("2008001-2008002"));
        EXPECT_TRUE(w.issuePanel()->optIssue[1]->isChecked());
        EXPECT_EQ(w.formatCode(), 3);
        // Shows that the short position was not applied.
        EXPECT_NE(w.width(), 900);
        w.optFormat()[1]->setChecked(true);
        // The path is stored as typed, with its slash at the end.
        w.output()->setText(QStringLiteral("/x/out/"));
        w.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_SelectFix_optFormat")), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_SelectFix_txtOutput")), QStringLiteral("/x/out/"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_SelectFix_cboName")), QStringLiteral("0"));
    // The window writes the full form with four parts, replacing the short one.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Toto_SelectFix_Position2")).split(QLatin1Char('~')).size(), 4);
    frmSelectScreen isu(QStringLiteral("frmSelectIsu"), &main);
    // The stored 4 is not among the formats, so the window falls back to format 0.
    EXPECT_EQ(isu.formatCode(), 0);
}

}  // namespace test_frm_select_screen
