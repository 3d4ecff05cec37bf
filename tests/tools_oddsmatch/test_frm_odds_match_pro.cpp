// The comprehensive matching window offscreen: the run's checks and inputs, the conditions
// carried over a new run, the hit re-check and 彩 果, the batch setting and the menu clear,
// 清 空 and the sorts by modifier, the side file, the export commands and a picture.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include "MatchRowsFixture.h"
#include "PictureChecks.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/MouseUpButton.h"
#include "stats/MatchRuns.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/oddsmatch/frmOddsMatchPro.h"
#include "uikit/FlexGrid.h"

namespace test_frm_odds_match_pro {

using match_rows_fixture::MakeRows;
using oddsmatch::frmOddsMatchPro;
using stats::MatchRecord;

// The window reads these settings when it opens and stores its boxes under them when it closes.
// They are deleted before and after each test, so a new window shows its built-in defaults and no
// test inherits the folders of another.
const char* const kKeys[] = {"OM_TextSingle_Pro", "OM_TextHitMinus",  "OM_TextHitLimit", "OM_TextAveMinus",
                             "OM_TextAveLimit",   "OM_TextZsmFolder", "OM_TextExt_Pro",  "OddsMatchProPos"};

// The main window's run stands in: it puts the prepared rows into the table.
class RunServices : public RecordingMainServices {
public:
    // Copied into the table, not moved, so the list is still whole after a run. Edits a test makes
    // through rows() go to the table and never come back here.
    std::vector<MatchRecord> nextRows;
    // Counts the runs that got past the window's checks; a refused click or a hit re-check must
    // leave it unchanged.
    int runs = 0;
    // Called before the rows are put in, so it sees the window busy and the table as it was before
    // the run. Left empty it is skipped, since calling an empty std::function throws.
    std::function<void()> during;
    void MediaMatchPro() override {
        ++runs;
        if (during) during();
        stats::ProMatchTable() = nextRows;
    }
};

// Each test gets its own folders, services and dialogs, but the match table, the run options, the
// issue table, the settings and the side file are shared by the whole process. SetUp and TearDown
// reset those by hand; any other global a test changes, such as the group size, it has to put back
// itself.
class FrmOddsMatchProTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        // The window loads this file in its constructor, so a leftover would fill the table before
        // the test has made a row.
        QFile::remove(frmOddsMatchPro::SideFile());
        stats::ProMatchTable().clear();
        stats::ProMatchOptions() = {};
        // Both paths end in a slash because file names are appended to them directly.
        ext = tmp.path() + QStringLiteral("/ext/");
        single = tmp.path() + QStringLiteral("/single/");
        QDir().mkpath(ext);
        QDir().mkpath(single);
        put(ext + QStringLiteral("b.txt"));
        put(ext + QStringLiteral("a.txt"));
        QDir().mkpath(ext + QStringLiteral("sub"));  // sub-folders do not count
        // Ten files meet the rule that the count must be a multiple of five, so a test that only
        // calls setFolders can run at once.
        for (int i : {10, 2, 1, 3, 4, 5, 6, 7, 8, 9}) put(single + QStringLiteral("s%1.txt").arg(i));
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        // Selects the one issue as the current record; the hit re-check test writes its drawn
        // results there through CurrentRecord().
        model::setCurrentIssueIndex(0);
    }
    // The window is a local of the test body and is already destroyed here, so nothing it saves on
    // closing can come after this cleanup.
    void TearDown() override {
        for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmOddsMatchPro::SideFile());
        stats::ProMatchTable().clear();
        model::ResetIssueTable();
    }
    // Returns void because ASSERT_TRUE needs it. A failed write marks the test as failed but only
    // leaves this function, so the caller goes on. The one line of fourteen digits also serves as
    // content for media files and as a .match file without any usable row.
    static void put(const QString& path) {
        ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("33333333333333\r\n")));
    }
    // Joins title and text as "title:text", so one comparison covers both. The list is rebuilt
    // from the recorded messages on each call and holds all of them since the test began.
    QStringList messages() const {
        QStringList m;
        for (const auto& x : dialogs.messages) m << x.title + u':' + x.text;
        return m;
    }
    void setFolders(frmOddsMatchPro& f) {
        f.txtMatchExt->setText(ext);
        f.txtMatchSingle->setText(single);
    }
    // A run giving `rows` rows of `tables` tables.
    void run(frmOddsMatchPro& f, int rows, int tables = 10) {
        // The rows must be ready before the click, because the run copies them during it. Argument
        // 0 asks for a real run; 1 would only re-check the hits. Nothing is reported back: if a
        // folder check refuses the click, the table simply stays as it was.
        services.nextRows = MakeRows(rows, tables);
        f.cmdMatchPro_MouseUp(0);
    }
    // The live table the window works on, not nextRows. A run assigns the whole vector, so a
    // reference to a record must not be kept across one.
    static std::vector<MatchRecord>& rows() { return stats::ProMatchTable(); }

    QTemporaryDir tmp;
    QString ext, single;
    // The window holds a pointer to this, so it has to outlive the window; as a fixture member it
    // does.
    RunServices services;
    ui::ScriptedDialogService dialogs;
};

// Goes through the refusals first and shows that none of them reaches the run, then lets one run
// pass and reads the inputs it was given.
TEST_F(FrmOddsMatchProTest, RunChecksAndInputs) {
    frmOddsMatchPro f(&services);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("足彩媒体综合匹配"));
    EXPECT_EQ(f.txtHitMinus->text(), QStringLiteral("-1,+2"));
    EXPECT_EQ(f.txtAveLimit->text(), QStringLiteral("1.5,12.8"));
    const QString noExt = QStringLiteral("警告:尚未指定扩展匹配表文件夹，或指定的文件夹不存在。");
    const QString notTwo = QStringLiteral("警告:扩展匹配文件夹下只能存放2个匹配表文件。");
    const QString notFive = QStringLiteral("警告:单注匹配文件夹下的文件个数不是5的倍数。");

    f.txtMatchExt->setText(tmp.path() + QStringLiteral("/none"));
    f.txtMatchSingle->setText(tmp.path() + QStringLiteral("/none2"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(messages(), QStringList{noExt});  // the single-bet folder is not looked at

    setFolders(f);
    f.txtMatchSingle->setText(QString());
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(messages().last(), QStringLiteral("警告:尚未指定单注匹配文件夹，或指定的文件夹不存在。"));

    setFolders(f);
    // A third file with another extension is refused too, so the check counts files of any kind.
    // Below, a.txt alone is refused as well: the count must be exactly two.
    put(ext + QStringLiteral("c.dat"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(messages().last(), notTwo);
    QFile::remove(ext + QStringLiteral("c.dat"));
    QFile::remove(ext + QStringLiteral("b.txt"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(messages().last(), notTwo);
    put(ext + QStringLiteral("b.txt"));

    // Zero is a multiple of five by arithmetic but has to be refused like the others; 4 and 7 lie
    // on either side of five.
    const int counts[] = {0, 4, 7};
    for (int n : counts) {
        // Rebuilt from nothing each time so that the folder holds exactly n files, not those of
        // the previous round as well.
        QDir(single).removeRecursively();
        QDir().mkpath(single);
        for (int i = 1; i <= n; ++i) put(single + QStringLiteral("s%1.txt").arg(i));
        const int before = int(dialogs.messages.size());
        f.cmdMatchPro_MouseUp(0);
        // Exactly one more message per click. Without this, last() could return the warning of the
        // round before and hide a click that said nothing.
        ASSERT_EQ(int(dialogs.messages.size()), before + 1) << n;
        EXPECT_EQ(messages().last(), notFive) << n;
    }
    EXPECT_EQ(services.runs, 0);

    // The last round left s1 to s7; three more make ten, which passes.
    for (int i = 8; i <= 10; ++i) put(single + QStringLiteral("s%1.txt").arg(i));
    run(f, 3);
    EXPECT_EQ(services.runs, 1);
    const stats::MatchToolOptions& o = stats::ProMatchOptions();
    // The two table files are told apart by name: the first in name order becomes table A, the
    // second table B.
    EXPECT_EQ(QFileInfo(o.TableAFile).fileName(), QStringLiteral("a.txt"));
    EXPECT_EQ(QFileInfo(o.TableBFile).fileName(), QStringLiteral("b.txt"));
    QStringList names;
    for (const QString& p : o.StakeFiles) names << QFileInfo(p).fileName();
    // The files come in number order. Plain text order would give s1, s10, s2, so the second and
    // last names are the ones that tell the two orders apart.
    EXPECT_EQ(names.first(), QStringLiteral("s1.txt"));
    EXPECT_EQ(names[1], QStringLiteral("s2.txt"));
    EXPECT_EQ(names.last(), QStringLiteral("s10.txt"));
    // SelectedRow counts from 1, and a finished run selects the first row.
    EXPECT_EQ(f.SelectedRow(), 1);
    EXPECT_EQ(f.lvwMedia->model()->rowCount(), 3);
}

// The close box while the main window's run fills the table is refused and says why on the
// status line; the window stays open.
TEST_F(FrmOddsMatchProTest, TheCloseBoxDuringTheRunSaysWhyItIsRefused) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    f.show();
    QString said;
    services.during = [&] {
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);  // the user's close box
        // QWidget::event is protected while QObject::event is public, so the call goes through the
        // base class and still reaches the window's own handler.
        static_cast<QObject*>(&f)->event(&e);
        // Taken at once, because the run goes on after this hook and may put another text on the
        // status line.
        said = services.panelText;
    };
    run(f, 3);
    EXPECT_EQ(services.runs, 1);
    EXPECT_EQ(said, f.busyCloseText());
    EXPECT_TRUE(f.isVisible());
}

// An export of the rows moves the main window's progress bar, which covers the status line:
// the close box and Cancel refused at a turn of the writer say why in the main window's
// notice, which shows over the bar.
TEST_F(FrmOddsMatchProTest, TheCloseBoxDuringAnExportSaysWhyInTheNotice) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3);
    const QString library = tmp.path() + QStringLiteral("/lib");
    QDir().mkpath(library);
    // One file is enough for the export to get past its library check and open the save dialog;
    // with an empty folder it would end before any writer turn.
    put(library + QStringLiteral("/1.zsm"));
    f.txtZsmFolder->setText(library);
    f.show();
    dialogs.queueSave(tmp.path() + QStringLiteral("/ave"));
    // Drops the notices of the earlier steps so that the comparison below sees only those raised
    // during the export.
    services.notices.clear();
    bool barUp = false;
    {
        testing_support::AtFirstTurn at([&] {
            barUp = services.progressRunning;
            QCloseEvent e;
            QSpontaneKeyEvent::setSpontaneous(&e);  // the user's close box
            static_cast<QObject*>(&f)->event(&e);
            EXPECT_FALSE(e.isAccepted());
            f.cancel();
        });
        f.cmdAveData_MouseUp(0);
        // Fails the test if the writer never gave a turn, in which case the expectations inside
        // the callback would not have been checked at all.
        ASSERT_TRUE(at.fired());
    }
    EXPECT_TRUE(barUp);
    // The same text twice: once for the close event and once for cancel().
    EXPECT_EQ(services.notices, QStringList({f.busyCloseText(), f.busyCloseText()}));
    EXPECT_TRUE(f.isVisible());
    // The refused requests did not interrupt the export, which still reports its completion.
    EXPECT_EQ(services.panelText, QStringLiteral("媒体平均命中Data文件输出完毕。"));
}

TEST_F(FrmOddsMatchProTest, ConditionsCarriedOverForTheSameShape) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3);
    // These edits are made in the table only. The next run replaces the table with fresh rows, so
    // a condition found afterwards must have been carried over by the window.
    rows()[1].StakeGroupTexts[1] = QStringLiteral("2-5");
    rows()[2].SuperCond = QStringLiteral("5-9");
    rows()[0].AveCond = QStringLiteral("3.5-7.2");
    run(f, 3);
    EXPECT_EQ(rows()[1].StakeGroupTexts[1], QStringLiteral("2-5"));
    EXPECT_EQ(rows()[2].SuperCond, QStringLiteral("5-9"));
    EXPECT_EQ(rows()[0].AveCond, QStringLiteral("3.5-7.2"));
    // Fifteen tables are three groups of five where there were two, so the old conditions no
    // longer fit and are dropped although the row count is the same.
    run(f, 3, 15);  // another number of groups
    EXPECT_EQ(rows()[2].SuperCond, QString());
    // Set again because the previous run dropped it; otherwise the next check would pass on an
    // already empty text.
    rows()[2].SuperCond = QStringLiteral("5-9");
    run(f, 4, 15);  // another number of rows
    EXPECT_EQ(rows()[2].SuperCond, QString());
}

// A margin that takes 超媒 beyond a Long stops the calculation at the first row with a raw
// range (cleared); the rows after it keep their conditions, and the status says overflow.
TEST_F(FrmOddsMatchProTest, ACalculationStoppedByAnOverflowIsNotReportedAsDone) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3, 15);
    // A marker in every row shows how far the calculation got: a cleared or changed text means the
    // row was reached, "old" means it was not.
    for (MatchRecord& r : rows()) r.SuperCond = QStringLiteral("old");
    // 3000000000 is above 2147483647, the largest 32-bit Long.
    f.txtHitMinus->setText(QStringLiteral("-1,+3000000000"));
    f.cmdCalc_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("溢出"));
    EXPECT_EQ(rows()[0].SuperCond, QString());
    EXPECT_EQ(rows()[1].SuperCond, QStringLiteral("old"));
    EXPECT_EQ(rows()[2].SuperCond, QStringLiteral("old"));
    // A box number beyond a Single stops it before any row.
    f.txtHitMinus->setText(QStringLiteral("1e39,2"));
    // The status line already holds the overflow text from the first attempt, so it is cleared to
    // make sure the second one sets it again.
    services.panelText.clear();
    f.cmdCalc_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("溢出"));
    // Row 0 was emptied by the first attempt and can show nothing here; row 1 still has its marker
    // and proves that no later row was touched.
    EXPECT_EQ(rows()[1].SuperCond, QStringLiteral("old"));
    f.txtHitMinus->setText(QStringLiteral("-1,+2"));
    f.cmdCalc_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("匹配统计结果计算完毕。"));
    EXPECT_NE(rows()[2].SuperCond, QStringLiteral("old"));
}

// The same button runs the matching with argument 0 and only re-counts the hits with 1. The
// re-check updates the rows and the extended grid, and the list column is filled by the separate
// result button.
TEST_F(FrmOddsMatchProTest, HitRecheckAndResultButton) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 2);
    auto* list = qobject_cast<ui::KeyedListModel*>(f.lvwMedia->model());
    ASSERT_NE(list, nullptr);
    f.cmdMatchPro_MouseUp(1);  // no drawn result: nothing
    // -1 stands for hits not yet counted, so it must stay while the issue has no drawn result.
    EXPECT_EQ(rows()[0].Hits, -1);
    EXPECT_EQ(services.runs, 1);

    model::CurrentRecord()->Results = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    f.cmdMatchPro_MouseUp(1);
    EXPECT_EQ(services.runs, 1);  // no run
    EXPECT_EQ(rows()[0].Hits, 7);
    EXPECT_EQ(list->text(0, 2), QString());  // the 彩果 column stays empty
    EXPECT_EQ(f.grdMatchExt->text(1, 0), QStringLiteral("7"));
    f.cmdCheck_MouseUp();
    EXPECT_EQ(list->text(0, 2), QStringLiteral("7"));
    EXPECT_EQ(services.panelText, QStringLiteral("彩果计算完毕。"));
}

TEST_F(FrmOddsMatchProTest, BatchSettingFromAConditionCell) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3);
    uikit::FlexGrid* g = f.grdMatchSingle;
    ASSERT_EQ(g->rows(), 9);
    // The double click acts on the current cell, so the cell is selected first; its text is the
    // value offered to every row.
    g->setCurrentCell(7, 5);  // 超媒
    g->setText(7, 5, QStringLiteral("5-9"));
    // Queued before the double click, because the question is asked and answered inside that call.
    dialogs.queueAnswer(ui::kYes);
    f.grdMatchSingle_DblClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(messages().last(), QStringLiteral("批量设置提示:确实要将所有媒体的对应参数设置为5-9吗？"));
    for (const MatchRecord& r : rows()) EXPECT_EQ(r.SuperCond, QStringLiteral("5-9"));
    EXPECT_EQ(services.panelText, QStringLiteral("批量设置完毕。"));

    // Grid row 3 belongs to entry 1 of StakeGroupTexts. An empty cell is a valid value to spread
    // and clears that entry in every row.
    g->setCurrentCell(3, 5);  // group B, empty
    dialogs.queueAnswer(ui::kYes);
    // Row 2 is not the shown row, so this text can only disappear through the batch setting.
    rows()[2].StakeGroupTexts[1] = QStringLiteral("x");
    f.grdMatchSingle_DblClick();
    EXPECT_EQ(messages().last(), QStringLiteral("批量设置提示:确实要将所有媒体的对应参数设置为空吗？"));
    EXPECT_EQ(rows()[2].StakeGroupTexts[1], QString());

    // A header cell, a label row's value and another column ask nothing.
    for (auto [r, c] : {std::pair{0, 5}, std::pair{5, 5}, std::pair{6, 5}, std::pair{7, 4}}) {
        g->setCurrentCell(r, c);
        f.grdMatchSingle_DblClick();
    }
    // Still the two questions from above: none of the four cells opened another one.
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(FrmOddsMatchProTest, MenuClearToTheEnd) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 12);
    for (MatchRecord& r : rows()) r.SuperCond = QStringLiteral("4-9");
    // The list counts from 0 and SelectedRow from 1, so item 3 is row 4. The question therefore
    // names rows 4 to 12, and the clear covers indexes 3 to 11.
    f.lvwMedia_ItemClick(3);
    EXPECT_EQ(f.SelectedRow(), 4);
    EXPECT_TRUE(f.grdMatchSingle_RightUp(QPoint(0, 0)));
    f.Quick_Menu_Match->hide();
    dialogs.queueAnswer(ui::kYes);
    f.mnu_HitsClear2End_Click();
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将第4行到第12行媒体的超媒范围清空吗？"));
    // The row just before the selected one marks the edge of the cleared range and must keep its
    // text.
    EXPECT_EQ(rows()[2].SuperCond, QStringLiteral("4-9"));
    for (size_t i = 3; i < 12; ++i) EXPECT_EQ(rows()[i].SuperCond, QString()) << i;
    EXPECT_EQ(services.panelText, QStringLiteral("超媒范围清空完毕。"));
}

// The argument chooses what the clear button empties: 1 takes the raw values and differences, 0
// the conditions, and 4 does nothing. Each step also checks that the other half stays.
TEST_F(FrmOddsMatchProTest, ClearingAndSortingByModifier) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3);
    for (MatchRecord& r : rows()) {
        r.RawMin = 2;
        r.RawMax = 9;
        r.DiffMin = 1;
        r.DiffMax = 5;
        r.SuperCond = QStringLiteral("4-9");
        r.StakeGroupTexts[0] = QStringLiteral("3-7");
    }
    f.cmdClear_MouseUp(4);  // Alt: nothing, no question
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(rows()[0].RawMax, 9);
    dialogs.queueAnswer(ui::kYes);
    f.cmdClear_MouseUp(1);
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将原始值和差值全部清空吗？"));
    // Before the clear this sum was 9 + 1 = 10, so zero shows that a raw value and a difference
    // were both emptied.
    EXPECT_EQ(rows()[0].RawMax + rows()[0].DiffMin, 0);
    EXPECT_EQ(rows()[0].SuperCond, QStringLiteral("4-9"));
    EXPECT_EQ(rows()[0].StakeGroupTexts[0], QStringLiteral("3-7"));
    // Answering no must leave the conditions alone although the question was asked.
    dialogs.queueAnswer(ui::kNo);
    f.cmdClear_MouseUp(0);
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将ABCD等列的内容全部清空吗？"));
    EXPECT_EQ(rows()[0].SuperCond, QStringLiteral("4-9"));
    dialogs.queueAnswer(ui::kYes);
    f.cmdClear_MouseUp(0);
    EXPECT_EQ(rows()[0].SuperCond, QString());
    EXPECT_EQ(rows()[2].StakeGroupTexts[0], QString());

    f.cmdSort_MouseUp(true, 1 | 2);  // Shift and Ctrl: no order
    EXPECT_EQ(rows()[0].Index, 1);
    f.cmdSort_MouseUp(true, 1);
    // The records themselves change places in the table, not only the lines of the list; the list
    // is checked separately below.
    EXPECT_EQ(rows()[0].Index, 3);
    EXPECT_EQ(services.panelText, QStringLiteral("匹配结果排序完毕。"));
    EXPECT_EQ(f.lvwMedia->model()->index(0, 0).data().toString(), QStringLiteral("3"));
}

TEST_F(FrmOddsMatchProTest, RowsLiveOnInTheSideFile) {
    {
        frmOddsMatchPro f(&services);
        setFolders(f);
        run(f, 2);
        // Typed into the grid only. Closing has to move it into the row before the rows are saved,
        // or the reopened window would show the old condition.
        f.grdMatchSingle->setText(7, 5, QStringLiteral("6-8"));  // an edit of the shown row
        f.txtHitLimit->setText(QStringLiteral("2,13"));
        f.close();
    }
    ASSERT_TRUE(QFile::exists(frmOddsMatchPro::SideFile()));
    // Empties the shared table so that the two rows found after reopening can only come from the
    // side file.
    rows().clear();
    {
        frmOddsMatchPro f(&services);
        ASSERT_EQ(rows().size(), 2u);
        EXPECT_EQ(rows()[0].SuperCond, QStringLiteral("6-8"));
        EXPECT_EQ(f.lvwMedia->model()->rowCount(), 2);
        EXPECT_EQ(f.txtHitLimit->text(), QStringLiteral("2,13"));
        EXPECT_EQ(f.txtMatchExt->text(), ext);
        // Closing with an empty table removes the side file, so the next window starts without
        // rows and with its export button disabled.
        rows().clear();
        f.close();
    }
    EXPECT_FALSE(QFile::exists(frmOddsMatchPro::SideFile()));
    frmOddsMatchPro f(&services);
    EXPECT_EQ(f.lvwMedia->model()->rowCount(), 0);
    EXPECT_FALSE(f.cmdResultExport->isEnabled());
}

TEST_F(FrmOddsMatchProTest, ExportCommands) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3);
    const QString out = tmp.path() + QStringLiteral("/texts");
    dialogs.queueFolder(out);  // made by the command
    f.cmd2Text_MouseUp(0);
    EXPECT_EQ(dialogs.folderTitles.last(), QStringLiteral("请选择文本文件输出文件夹："));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/[综合匹配]12A.txt")));
    EXPECT_EQ(services.panelText, QStringLiteral("匹配统计文本保存完毕。"));

    // A failed write shows the failure, not the completion text.
    model::GroupSize = 2;
    dialogs.queueFolder(out);
    {
        // The fault ends with this block; the exports further down have to write normally.
        testing_support::WriteFaultScope fault(text::WriteStage::BeforeData);
        f.cmd2Group_MouseUp(0);
    }
    // The group size is a global that the fixture does not reset, so it is put back before
    // anything else runs. Only expectations that continue on failure matter in between, so this
    // line is reached.
    model::GroupSize = 36;
    EXPECT_NE(services.panelText, QStringLiteral("匹配统计文本分组保存完毕。"));
    EXPECT_TRUE(services.panelText.contains(QStringLiteral("分组文本")));

    // The media library is checked before any dialog.
    const int saves = int(dialogs.saveRequests.size());
    f.cmdAveData_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("媒体库文件夹不存在。"));
    const QString library = tmp.path() + QStringLiteral("/lib");
    QDir().mkpath(library);
    f.txtZsmFolder->setText(library);
    f.cmdAveData_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("媒体库文件夹下没有文件。"));
    // Neither refused click opened a save dialog.
    EXPECT_EQ(int(dialogs.saveRequests.size()), saves);
    put(library + QStringLiteral("/1.zsm"));
    dialogs.queueSave(tmp.path() + QStringLiteral("/ave"));
    f.cmdAveData_MouseUp(0);
    EXPECT_EQ(dialogs.saveRequests.last().title, QStringLiteral("输出为平均命中Data文件"));
    EXPECT_EQ(services.panelText, QStringLiteral("媒体平均命中Data文件输出完毕。"));
    // The chosen name had no extension; the command adds its own suffix and .data to it, so "ave"
    // becomes "ave_平均.data".
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/ave_平均.data")));
    EXPECT_FALSE(oddsmatch::ProMatchSessionState().BettingDllPath.isEmpty());

    // .match files: saved and opened again.
    const QString match = tmp.path() + QStringLiteral("/r.match");
    dialogs.queueSave(match);
    f.cmdResultExport_MouseUp();
    EXPECT_EQ(services.panelText, QStringLiteral("导出匹配结果：3条。"));
    // Emptied so that the three rows counted after the import can only come from the file.
    rows().clear();
    dialogs.queueOpen({match});
    f.cmdResultImport_MouseUp();
    EXPECT_EQ(services.panelText, QStringLiteral("导入匹配结果：3条。"));
    EXPECT_EQ(rows().size(), 3u);
    put(tmp.path() + QStringLiteral("/bad.match"));
    dialogs.queueOpen({tmp.path() + QStringLiteral("/bad.match")});
    f.cmdResultImport_MouseUp();
    EXPECT_EQ(services.panelText, QStringLiteral("导入匹配结果：0条。"));
    // A file that yields no rows must not wipe the ones already in the table.
    EXPECT_EQ(rows().size(), 3u);
}

// 描述表 makes one folder per whole group of five tables of the first row before the
// writer runs, so they are there also when no media file is numbered for a betting table.
TEST_F(FrmOddsMatchProTest, DescriptionTablesMakeTheGroupFoldersFirst) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    services.nextRows = MakeRows(3, 12);  // two whole groups, two tables left over
    // Marks the media as having no betting table number. The button is pressed directly because
    // run() would replace these prepared rows with new ones.
    for (MatchRecord& r : services.nextRows) r.FileNumber = r.FileLetter = -1;
    f.cmdMatchPro_MouseUp(0);
    const QString out = tmp.path() + QStringLiteral("/tables");
    dialogs.queueFolder(out);
    f.cmd2Table_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("媒体条件描述表输出完毕。"));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({QStringLiteral("媒体条件描述表_A"), QStringLiteral("媒体条件描述表_B")}));
    // The folder exists but is empty, so it was not made as a side effect of writing a table into
    // it.
    EXPECT_TRUE(QDir(out + QStringLiteral("/媒体条件描述表_A")).isEmpty());
}

TEST_F(FrmOddsMatchProTest, RememberedOutputFolderKeptWhenGone) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 3);
    const QString out = tmp.path() + QStringLiteral("/gone");
    dialogs.queueFolder(out);
    f.cmd2Text_MouseUp(0);
    ASSERT_EQ(services.panelText, QStringLiteral("匹配统计文本保存完毕。"));
    // This window keeps a remembered folder that is gone (a cancelled chooser leaves it).
    QDir(out).removeRecursively();
    services.panelText.clear();
    // No folder is queued, so the chooser counts as cancelled.
    f.cmd2Text_MouseUp(0);
    EXPECT_TRUE(services.panelText.isEmpty());
    // The folder is remembered with a slash added, although it was chosen without one.
    EXPECT_EQ(oddsmatch::ProMatchSessionState().textFolder().lastFolder(), out + QStringLiteral("/"));
}

TEST_F(FrmOddsMatchProTest, GridsAndButtonStripTakeTheTableFontSize) {
    const float was = model::TableFontSize;
    // Set before the window is built, since the constructor takes the size from this global. The
    // inner block destroys the window before the old value is put back.
    model::TableFontSize = 15;
    {
        frmOddsMatchPro f(&services);
        for (QWidget* w :
             {static_cast<QWidget*>(f.grdMatchExt), static_cast<QWidget*>(f.grdMatchSingle), f.picBackButton})
            EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 15.0) << w->objectName().toStdString();
        // The rows follow the font: a value row of the extended grid shows whole.
        EXPECT_GE(f.grdMatchExt->rowHeight(1), f.grdMatchExt->fontMetrics().height());
    }
    model::TableFontSize = was;
}

TEST_F(FrmOddsMatchProTest, Picture) {
    frmOddsMatchPro f(&services);
    setFolders(f);
    run(f, 20);
    f.show();
    f.resize(1200, 640);
    EXPECT_EQ(picture_checks::PictureProblems(f), QStringList());
    // With the variable set, the picture is also saved to that path for a look by eye; without it
    // only the automatic checks count.
    const QString png = QString::fromLocal8Bit(qgetenv("QC_ODDSMATCHPRO_PNG"));
    if (!png.isEmpty()) EXPECT_TRUE(f.grab().save(png));
}

}  // namespace test_frm_odds_match_pro
