// The sort-and-statistics window: its two file lists, settings and memory, the issue panel's
// ranges, the statistics run with its summary block, the exports and the guards of a run.
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "StatToolsFixture.h"
#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/kit/SharedHold.h"
#include "tools/panel/FileListPanel.h"
#include "tools/stattools/frmSortStat.h"
#include "uikit/IssueSelectFile.h"
#include "util/RangeTexts.h"

namespace test_frm_sort_stat {

using stattools::frmSortStat;
using stattools_fixture::DashLine;
using testing_support::putBytes;

// Settings that SetUp deletes. The names ending in A belong to the sorting list and those ending
// in B to the statistics list, which remember their files and folders separately.
const char* const kSortStatKeys[] = {"Velsprin_txtOutput",  "Velsprin_txtIssue",  "Velsprin_optIssue",
                                     "Velsprin_chkExclude", "Velsprin_txtFrom",   "Velsprin_txtSize",
                                     "Velsprin_chkCombine", "Velsprin_chkSort",   "Velsprin_frmPos_0",
                                     "Velsprin_FileNameA",  "Velsprin_FileNameB", "Velsprin_FolderA",
                                     "Velsprin_FolderB"};

// Reads one column from top to bottom, summary rows included, so a test can compare contents and
// order at once.
QStringList column(const panel::FileListPanel* p, int c) {
    QStringList out;
    for (int i = 0; i < p->rowCount(); ++i) out << p->rowText(i, c);
    return out;
}

// Fixture for a window with two file lists. Each list has its own side file, and both files are
// removed around a test so that no window starts with another test's rows.
class FrmSortStatTest : public stattools_fixture::StatDataTest {
protected:
    void SetUp() override {
        StatDataTest::SetUp();
        for (const char* k : kSortStatKeys) settings::DeleteSetting(QString::fromLatin1(k));
        removeSideFiles();
    }
    // Closing a window writes its lists to the side files, so they are removed after the test as
    // well as before it.
    void TearDown() override {
        removeSideFiles();
        StatDataTest::TearDown();
    }
    static void removeSideFiles() {
        QFile::remove(app::SideFile("Velsprin.lst"));
        QFile::remove(app::SideFile("VelsprinStat.lst"));
        QFile::remove(issueselect::RightFile());
    }
    // Writes a media file into the output folder and returns the path from WriteLines, ready to be
    // added to a list. Tests put the issue into the file name, which is where the statistics look
    // for it.
    QString media(const QString& name, const QStringList& lines) { return WriteLines(outDir_ + name, lines); }

    ui::ScriptedDialogService dlg_;
    RecordingMainServices main_;
};

TEST_F(FrmSortStatTest, ListsCountLinesAndTakeAFolderOwnMediaFiles) {
    frmSortStat f(&main_);
    EXPECT_EQ(f.windowTitle(), "批量媒体排序与统计");
    EXPECT_EQ(f.statList()->view()->columnCount(), 21);
    EXPECT_EQ(f.statList()->view()->headerItem()->text(20), "命中率");
    const QString d = outDir_;
    QString twelve;
    for (int i = 0; i < 12; ++i) twelve += "x\r\n";
    putBytes(d + "twelve.txt", twelve.toLatin1());
    putBytes(d + "empty.txt", "");
    putBytes(d + "one.txt", "x");
    putBytes(d + "three.txt", "a\r\nb\r\nc\r\n");
    putBytes(d + "three2.txt", "a\r\nb\r\nc");
    // Six choices, one of which does not exist. The missing file stays in the list with a count of
    // 0 instead of being dropped.
    dlg_.queueOpen({d + "twelve.txt", d + "empty.txt", d + "gone.txt", d + "one.txt", d + "three.txt",
                    d + "three2.txt"});
    // Ctrl held on the button changes nothing: the files are counted.
    emit qobject_cast<ui::MouseUpButton*>(f.sortList()->button("cmdFiles"))->mouseUp(1, 2, QPoint());
    // The count goes by line breaks: "a", "b", "c" without a final break count as 2, yet the lone
    // "x" counts as 1, not 0. The numbers are padded to seven characters, and the total is 12 + 0
    // + 0 + 1 + 3 + 2 = 18.
    EXPECT_EQ(column(f.sortList(), 1),
              QStringList({"     12", "      0", "      0", "      1", "      3", "      2"}));
    EXPECT_EQ(f.sortList()->total(), 18);
    // Of several chosen files the first one is remembered for the next dialog.
    EXPECT_EQ(settings::GetSetting("Velsprin_FileNameA"), d + "twelve.txt");
    EXPECT_EQ(dlg_.openRequests[0].title, "选择媒体文件");
    EXPECT_EQ(dlg_.openRequests[0].filters[0].description, "文本文件(*.txt;*.zsm)");
    dlg_.queueOpen({d + "three.txt"});
    f.statList()->addFiles(0);
    EXPECT_EQ(dlg_.openRequests[1].fileName, QString());  // the statistics list's own key
    EXPECT_EQ(settings::GetSetting("Velsprin_FileNameB"), d + "three.txt");

    // A folder: its own .txt and .zsm files, capital TXT too, nothing from below.
    const QString folder = d + "folder/";
    putBytes(folder + "a.txt", "1\r\n");
    putBytes(folder + "B.TXT", "1\r\n");
    putBytes(folder + "c.zsm", "1\r\n");
    putBytes(folder + "d.txt.bak", "1\r\n");
    putBytes(folder + "sub/e.txt", "1\r\n");
    panel::FileListPanel* s = f.sortList();
    s->clearList();
    dlg_.queueFolder(folder);
    s->addFolder(0);
    QStringList names;
    for (const QString& p : s->GetListFiles()) names << p.mid(folder.size());
    // The names come sorted without regard to case, so "B.TXT" stands between "a.txt" and "c.zsm".
    // "d.txt.bak" fails on its last extension.
    EXPECT_EQ(names, QStringList({"a.txt", "B.TXT", "c.zsm"}));
    EXPECT_EQ(settings::GetSetting("Velsprin_FolderA"), folder);
    f.close();
}

// A list line is kept when it has a file and a numeric count and nothing more. Of the five
// statistics lines only the first qualifies: the others are a summary row, an empty row, a count
// of "x" and a line with three fields.
TEST_F(FrmSortStatTest, ListFilesDropSummaryAndBrokenLines) {
    putBytes(app::SideFile("VelsprinStat.lst"),
             "/m/a.txt\t12\r\n最小值\t3\r\n\t\r\n/m/b.txt\tx\r\n/m/c.txt\t1\t2\r\n");
    putBytes(app::SideFile("Velsprin.lst"), "/m/s.txt\t     4\r\n平均值\t4\r\n");
    {
        frmSortStat f(&main_);
        // Called by hand, since the window is not shown in this test and gets no activation of its
        // own.
        f.Form_Activate();
        EXPECT_EQ(f.statList()->GetListFiles(), QStringList({"/m/a.txt"}));
        EXPECT_EQ(f.statList()->rowText(0, 1), "12");
        EXPECT_EQ(f.statList()->total(), 12);
        EXPECT_EQ(f.sortList()->GetListFiles(), QStringList({"/m/s.txt"}));
        EXPECT_EQ(f.findChild<QLabel*>("lblLines")->text(), "4");
        f.statList()->clearList();
        // Clearing the list removes its side file at once, before the window closes, and the close
        // must not bring it back.
        EXPECT_FALSE(QFile::exists(app::SideFile("VelsprinStat.lst")));
        f.close();
    }
    // The close writes the surviving row with its padded count as it was read, and the summary
    // line is gone from the file.
    EXPECT_EQ(text::readText(app::SideFile("Velsprin.lst")), "/m/s.txt\t     4\r\n");
    EXPECT_FALSE(QFile::exists(app::SideFile("VelsprinStat.lst")));
}

// The sort keys are 14 boxes with three states, stored as 0, 1 and 2. The test loads a mixed
// value, works the two labels with and without a modifier, and then checks what a close stores.
TEST_F(FrmSortStatTest, SettingsAndTheSortKeyBoxes) {
    settings::SaveSetting("Velsprin_chkSort", "0~1~x~2~1~1~1~1~1~1~1~1~1~0");
    settings::SaveSetting("Velsprin_txtFrom", "abc");
    // There is no issue option with index 2, so the first one stays selected; in the same way
    // "abc" leaves the start number at 1.
    settings::SaveSetting("Velsprin_optIssue", "2");
    settings::SaveSetting("Velsprin_txtOutput", "  " + outDir_ + "  ");
    {
        frmSortStat f(&main_);
        EXPECT_EQ(f.chkSort[0]->checkState(), Qt::Unchecked);
        EXPECT_EQ(f.chkSort[2]->checkState(), Qt::Checked);  // "x" leaves its box
        EXPECT_EQ(f.chkSort[3]->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(f.chkSort[13]->checkState(), Qt::Unchecked);
        EXPECT_EQ(f.txtFrom->text(), "1");
        EXPECT_EQ(f.txtSize->text(), "50%");
        EXPECT_TRUE(f.fraIssue->optIssue[0]->isChecked());
        EXPECT_EQ(f.fraIssue->txtIssue->text(), "2008001-2008086");
        EXPECT_TRUE(f.chkExclude->isChecked());
        EXPECT_FALSE(f.chkCombine->isChecked());
        // Bit i stands for box i. Box 13 is clear, which gives 0x1FFF, and taking out bits 0 and 3
        // leaves 0x1FF6.
        EXPECT_EQ(f.SortKeyMask(), 0x1FFFu & ~0x9u);  // boxes 0 and 3 (grayed) do not count
        // Any modifier inverts: a grayed box becomes ticked.
        f.lblCheck_MouseUp(4);
        EXPECT_EQ(f.chkSort[0]->checkState(), Qt::Checked);
        EXPECT_EQ(f.chkSort[3]->checkState(), Qt::Checked);
        EXPECT_EQ(f.chkSort[1]->checkState(), Qt::Unchecked);
        // Without a modifier the two labels set all the boxes alike: none gives mask 0, all 14
        // give 0x3FFF.
        f.lblUnCheck_MouseUp(0);
        EXPECT_EQ(f.SortKeyMask(), 0u);
        f.lblCheck_MouseUp(0);
        EXPECT_EQ(f.SortKeyMask(), 0x3FFFu);
        f.chkSort[5]->setCheckState(Qt::PartiallyChecked);
        f.chkCombine->setChecked(true);
        f.fraIssue->optIssue[1]->setChecked(true);
        f.txtFrom->setText("3");
        f.close();
    }
    // The grayed box 5 is stored as 2 in the sixth part, so the third state survives although it
    // does not count in the mask.
    EXPECT_EQ(settings::GetSetting("Velsprin_chkSort"), "1~1~1~1~1~2~1~1~1~1~1~1~1~1");
    EXPECT_EQ(settings::GetSetting("Velsprin_txtOutput"), outDir_);
    EXPECT_EQ(settings::GetSetting("Velsprin_optIssue"), "1");
    EXPECT_EQ(settings::GetSetting("Velsprin_chkCombine"), "1");
    // Stored after the close so that it is not overwritten. If the 13 zeros were applied part by
    // part, the mask would lose bits; it stays full because the whole value is dropped.
    settings::SaveSetting("Velsprin_chkSort", "0~0~0~0~0~0~0~0~0~0~0~0~0");  // 13 parts: ignored
    frmSortStat g(&main_);
    EXPECT_EQ(g.SortKeyMask(), 0x3FFFu);
    EXPECT_TRUE(g.fraIssue->optIssue[1]->isChecked());
    EXPECT_EQ(g.txtFrom->text(), "3");
    g.close();
}

// The range texts of the issue panel and the answer file, over issues 2008001..2008060 of
// the range 2008001-2008086.
TEST_F(FrmSortStatTest, IssueRangesAndTheAnswerFile) {
    // The issue table is replaced by 60 known issues. The range texts reach to 2008086, so the
    // results also show that a range yields listed issues and not each number between its bounds.
    std::vector<int32_t> listed;
    for (int32_t i = 2008001; i <= 2008060; ++i) listed.push_back(i);
    model::SetIssueList(listed);
    const std::vector<int32_t> all = listed;
    const std::vector<int32_t> first5(listed.begin(), listed.begin() + 5);
    // Index 9 is 2008010, so this holds the 51 issues from there to 2008060.
    const std::vector<int32_t> from10(listed.begin() + 9, listed.end());
    frmSortStat f(&main_);
    struct Case {
        const char* text;
        std::vector<int32_t> issues;
    };
    // Bounds may be reversed and may be separated by "-" or ","; blanks and "%" are ignored. A
    // side without a number leaves that end open, but a text with no number at all, or with three
    // parts, gives nothing. A single number stands for that one issue.
    const Case cases[] = {
        {"2008001-2008086", all},        {"2008086-2008001", all},
        {"2008001,2008086", all},        {" 2008 001-2008086%", all},
        {"2008001,2008010,2008020", {}}, {"abc", {}},
        {"x-2008005", first5},           {"2008010-", from10},
        {"2008003", {2008003}},          {"", {}},
    };
    for (const Case& c : cases) {
        f.fraIssue->txtIssue->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(f.fraIssue->GetIssueSet(), c.issues) << c.text;
    }
    // The pair readers of the group window's filter block.
    int32_t lo = 0, hi = 0;
    // A single number fills both bounds, and a reversed pair comes back in rising order.
    EXPECT_TRUE(util::GetIntRange("7", lo, hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(7, 7));
    EXPECT_TRUE(util::GetIntRange("9,4", lo, hi));
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(4, 9));
    EXPECT_FALSE(util::GetIntRange("a,b", lo, hi));
    float a = 0, b = 0;
    EXPECT_TRUE(util::ParseSingleRange("8.2,13.6", a, b));
    EXPECT_FLOAT_EQ(a, 8.2f);
    EXPECT_FLOAT_EQ(b, 13.6f);

    // The advanced choice before any answer was read: nothing.
    f.fraIssue->optIssue[1]->setChecked(true);
    EXPECT_TRUE(f.fraIssue->GetIssueSet().empty());
    // One issue comes out of four lines: 2008005 is given twice and counts once, 2008006 has no
    // second field, and 2004000 is not in the issue list set above.
    putBytes(issueselect::RightFile(), "2008005\tA\r\n2008005\tB\r\n2008006\r\n2004000\tX\r\n");
    // The dialog does nothing here because the answer file is already in place; the click reads it
    // after the dialog returns.
    f.fraIssue->setSelectDialog([] {});
    f.fraIssue->cmdSelect_Click();
    EXPECT_EQ(f.fraIssue->GetIssueSet(), std::vector<int32_t>{2008005});
    EXPECT_EQ(f.fraIssue->lblProCount->text(), "1期");
    f.close();
    // The choice outlives the window.
    frmSortStat g(&main_);
    g.fraIssue->optIssue[1]->setChecked(true);
    EXPECT_EQ(g.fraIssue->GetIssueSet(), std::vector<int32_t>{2008005});
    g.close();
}

// Follows one list through the life of its summary block: a run adds it, a second run replaces it,
// the exports use it, and removing or adding files takes it away.
TEST_F(FrmSortStatTest, StatisticsRunSummaryAndExports) {
    frmSortStat f(&main_);
    f.cmdStat_MouseUp();
    EXPECT_EQ(main_.panelText, "统计媒体列表为空，无法统计。");
    const QString hit = DashLine(kResult1), miss = DashLine("13031031031031");
    // Two files carry an issue that has a result, one an issue without, and the last no issue at
    // all, so the three ways to find a result are covered in a single run.
    const QStringList files = {media("2009001-1.txt", {hit, miss}), media("2009001-2.txt", {hit, hit, miss}),
                               media("2009003-3.txt", {hit}), media("plain.txt", {hit})};
    panel::FileListPanel* s = f.statList();
    s->addPaths(files, false);
    main_.resultText = kResult1;
    // Cleared so that the checks on the recorded calls see this run alone and not the refused
    // start before it.
    main_.calls.clear();
    f.cmdStat_MouseUp();
    EXPECT_EQ(main_.panelText, "媒体分布命中统计完毕。");
    EXPECT_TRUE(main_.calls.contains("StartProgress:4:1:媒体分布命中统计"));
    EXPECT_EQ(main_.calls.back(), "SetPanelText:媒体分布命中统计完毕。");
    EXPECT_FALSE(main_.progressRunning);
    // Four file rows, one blank row and the rows for minimum, maximum and average make eight.
    ASSERT_EQ(s->rowCount(), 8);
    EXPECT_EQ(s->rowText(0, 1), "2");
    EXPECT_EQ(s->rowText(0, 17), "13.0000");
    EXPECT_EQ(s->rowText(2, 1), "      1");  // 2009003 has no result: the row is left
    EXPECT_EQ(s->rowText(2, 17), "");
    EXPECT_EQ(s->rowText(3, 2), "1");  // no issue in the name: the result box
    EXPECT_EQ(column(s, 0).mid(4), QStringList({"", "最小值", "最大值", "平均值"}));
    EXPECT_EQ(s->rowText(7, 1), "2");  // media 2, 3, 1: 6 / 3
    EXPECT_TRUE(f.HasStatSummary());
    if (qEnvironmentVariableIsSet("QC_GRAB_DIR")) {
        f.show();
        f.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmSortStat.png"));
    }

    // A second run leaves one block; the header click is refused while it stands.
    f.cmdStat_MouseUp();
    // Still eight rows: the old block is removed before the new one is added, otherwise there
    // would be twelve.
    EXPECT_EQ(s->rowCount(), 8);
    const QStringList before = s->GetListFiles();
    // Sorting would mix the summary rows in among the files, so the order must stay as it was.
    s->sortByColumn(0);
    EXPECT_EQ(s->GetListFiles(), before);

    // Exports.
    dlg_.queueSave(outDir_ + "cond.txt");
    f.cmdExp2Filter_MouseUp();
    EXPECT_EQ(main_.panelText, "Kastimor过滤条件保存完毕。");
    EXPECT_EQ(dlg_.saveRequests[0].title, "过滤条件保存为");
    EXPECT_TRUE(dlg_.saveRequests[0].overwritePrompt);
    EXPECT_EQ(dlg_.saveRequests[0].defaultExt, QString());
    const QString cond = text::readText(outDir_ + "cond.txt");
    EXPECT_EQ(cond.count("\r\n"), 19);
    EXPECT_TRUE(cond.startsWith("{保留}[累计命中][" + files[3] + "][][14]=1,2\r\n"));
    dlg_.queueSave(outDir_ + "table");
    f.cmdExport_Click();
    EXPECT_EQ(main_.panelText, "统计结果保存完毕。");
    EXPECT_EQ(dlg_.saveRequests[1].fileName, outDir_ + "cond.txt");  // the name last held
    // The file has two lines more than the eight rows of the list. The name was given without an
    // extension and is used unchanged.
    EXPECT_EQ(text::readText(outDir_ + "table").count("\r\n"), 2 + 8);

    // A failed write shows no completion text.
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        // Repeats both exports for each write stage, so a break at any of them must end in the
        // failure text. Two hits show that both exports reached the fault.
        testing_support::WriteFaultScope fault(stage);
        // Emptied so that the failure text has to come from this pass.
        main_.panelText.clear();
        dlg_.queueSave(outDir_ + "table2.txt");
        f.cmdExport_Click();
        EXPECT_EQ(main_.panelText, QStringLiteral("统计结果保存失败：") + outDir_ + "table2.txt（写入中断）");
        dlg_.queueSave(outDir_ + "cond2.txt");
        f.cmdExp2Filter_MouseUp();
        EXPECT_EQ(main_.panelText,
                  QStringLiteral("Kastimor过滤条件保存失败：") + outDir_ + "cond2.txt（写入中断）");
        EXPECT_EQ(fault.hits(), 2);
    }
    EXPECT_FALSE(QFile::exists(outDir_ + "table2.txt"));

    // "移除文件" without a selection takes the block away; the sort works again.
    s->removeSelected();
    // The four file rows remain. The filter export needs the block and therefore refuses from here
    // on, while sorting is possible again.
    EXPECT_EQ(s->rowCount(), 4);
    EXPECT_FALSE(f.HasStatSummary());
    f.cmdExp2Filter_MouseUp();
    EXPECT_EQ(main_.panelText, "尚未统计，无法导出为过滤条件。");
    s->sortByColumn(0);  // first click on 文件名: descending
    // In the same folder "plain.txt" sorts after the names that begin with a digit, so descending
    // order puts it first.
    EXPECT_EQ(s->GetListFiles().front(), files[3]);
    // Adding files after a run also removes the block.
    f.cmdStat_MouseUp();
    EXPECT_TRUE(f.HasStatSummary());
    dlg_.queueOpen({files[0]});
    s->addFiles(0);
    // The file chosen is already in the list and is added a second time: four rows become five
    // once the block has gone.
    EXPECT_EQ(s->rowCount(), 5);
    EXPECT_FALSE(f.HasStatSummary());
    f.close();
}

// The statistics load and read the record of each file's issue after turns of the message
// loop: the issue list is held for the run, so another run on it is refused by name.
TEST_F(FrmSortStatTest, StatisticsHoldTheIssueListTheyRead) {
    frmSortStat f(&main_);
    const QString hit = DashLine(kResult1);
    f.statList()->addPaths({media("2009001-1.txt", {hit}), media("2009001-2.txt", {hit})}, false);
    QString refusal;
    {
        // Asks, at the first turn of the message loop inside the run, whether another user of the
        // issue table would be refused. The scope ends before the window is closed.
        testing_support::AtFirstTurn at([&] { refusal = kit::Refusal(kit::Shared::IssueTable); });
        f.cmdStat_MouseUp();
        // Without this check an empty `refusal` could mean either that no turn came or that the
        // table was free.
        ASSERT_TRUE(at.fired());
    }
    EXPECT_EQ(refusal, QStringLiteral("「批量媒体排序与统计」正在使用期次列表，请等它完成后再试。"));
    EXPECT_EQ(f.statList()->rowCount(), 6);
    f.close();
}

// 取 消 with Ctrl alone reads x_061.txt of the program folder, maps it to odds choices under
// the current issue and shows the mapped group's text; the window stays open. Shift alone
// shows the column widths; every other combination closes the window.
TEST_F(FrmSortStatTest, CancelWithCtrlAloneShowsTheMappedMediaOfTheAidFile) {
    const QString aid = app::AppFolder() + QStringLiteral("x_061.txt");
    const QString line = QStringLiteral("甲\t乙\t") + DashLine(kResult1);
    WriteLines(aid, {line, QStringLiteral("no media here")});
    // The expected text is built with the same load and map steps from the same file, so the test
    // compares the window with the library instead of a fixed string. The second line of the file
    // holds no media and adds none.
    groups::cMediaGroupA mapped = formats::LoadMediaGroupA(aid);
    mapped.Map2X();
    const QString shown = mapped.MediaTextG(0);
    ASSERT_TRUE(shown.startsWith(QStringLiteral("甲\t"))) << shown.toStdString();
    ASSERT_TRUE(shown.contains(DashLine(kResult1)));  // the items in result form again

    frmSortStat f(&main_);
    // Shown first, because the visibility checks tell an open window from a closed one only if it
    // was visible to begin with.
    f.show();
    f.cmdCancel_MouseUp(ui::kCtrlMask);
    ASSERT_EQ(dlg_.messages.size(), 1);
    EXPECT_EQ(dlg_.messages.back().text, shown);
    EXPECT_TRUE(f.isVisible());

    // Without the file the aid says so, and still does not close the window.
    QFile::remove(aid);
    f.cmdCancel_MouseUp(ui::kCtrlMask);
    ASSERT_EQ(dlg_.messages.size(), 2);
    EXPECT_EQ(dlg_.messages.back().text, QStringLiteral("没有读到媒体：") + aid);
    EXPECT_TRUE(f.isVisible());

    // Without odds of the current issue the media cannot be mapped: the aid says why.
    WriteLines(aid, {line});
    // Empties both the odds choices and their order for the current issue, while the aid file is
    // back in place, so the missing odds are the one reason left for the refusal.
    model::IssueTable()[size_t(model::CurrentIssueIndex())].OddsChoices = {};
    model::IssueTable()[size_t(model::CurrentIssueIndex())].ChoiceOrder.clear();
    f.cmdCancel_MouseUp(ui::kCtrlMask);
    ASSERT_EQ(dlg_.messages.size(), 3);
    EXPECT_EQ(dlg_.messages.back().text, QStringLiteral("当前期次没有赔率数据，无法映射。"));
    EXPECT_TRUE(f.isVisible());

    f.cmdCancel_MouseUp(ui::kShiftMask);
    EXPECT_EQ(dlg_.messages.size(), 4);
    EXPECT_TRUE(f.isVisible());
    // Alt together with Ctrl is no longer Ctrl alone, so the window closes, and the message count
    // stays at 4.
    f.cmdCancel_MouseUp(ui::kCtrlMask | ui::kAltMask);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(dlg_.messages.size(), 4);
    // The file lies in the program folder and not in the output folder, so the test removes it
    // itself.
    QFile::remove(aid);
}

TEST_F(FrmSortStatTest, ARunKeepsTheListAndTheWindow) {
    frmSortStat f(&main_);
    const QString hit = DashLine(kResult1);
    f.statList()->addPaths({media("2009001-1.txt", {hit}), media("2009001-2.txt", {hit})}, false);
    int turns = 0;
    // The checks are made on both turns, one for each of the two files, because the list and the
    // button must stay disabled for the whole run.
    f.onRunYield = [&] {
        ++turns;
        EXPECT_TRUE(f.busy());
        EXPECT_FALSE(f.statList()->isEnabled());
        EXPECT_FALSE(f.cmdStat->isEnabled());
        // If this were not refused, a nested run would yield too and the count of two turns below
        // would not hold.
        f.cmdStat_MouseUp();  // no second start
        f.cmdCancel_MouseUp(0);
    };
    f.show();
    f.cmdStat_MouseUp();
    EXPECT_EQ(turns, 2);
    // Two files and the four rows of a single summary block, so the refused start left no second
    // block.
    EXPECT_EQ(f.statList()->rowCount(), 6);
    EXPECT_TRUE(f.statList()->isEnabled());
    EXPECT_TRUE(f.cmdStat->isEnabled());
    EXPECT_TRUE(f.isVisible());  // Cancel was refused during the run
    // The lambda refers to locals of this test, so it is taken out before the window closes.
    f.onRunYield = nullptr;
    f.close();
}

}  // namespace test_frm_sort_stat
