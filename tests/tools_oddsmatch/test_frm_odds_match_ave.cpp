// The average matching window offscreen: its settings in "StatusA", the run's checks and
// hand-over values, the ranges carried over, the prize check and 彩 果, 计 算, the list, the
// batch setting, the menu, the clears and sorts, the .match files and the side file, the
// commands refused during the run, and a picture.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include "AveRowsFixture.h"
#include "PictureChecks.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "stats/MatchRuns.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/oddsmatch/AveMatchDisplay.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/frmOddsMatchAve.h"
#include "tools/oddsmatch/frmOddsMatchPro.h"
#include "uikit/FlexGrid.h"

namespace test_frm_odds_match_ave {

using ave_rows_fixture::MakeAveRows;
using oddsmatch::frmOddsMatchAve;
using stats::AveMatchRow;

// clearKeys deletes these names both without a section and in "StatusA", because the tests write
// to both places. The last name holds the window position, the others hold the texts of the boxes.
const char* const kKeys[] = {"OM_TextSource",    "OM_TextZsmFolder", "OM_TextExt_Pro",  "OM_TextSingle_Pro",
                             "OM_TextHitMinus",  "OM_TextHitLimit",  "OM_TextAveMinus", "OM_TextAveLimit",
                             "OM_TextAveAdjust", "OM_TextAveLimitA", "OddsMatchAvePos"};

// The main window's run stands in: it puts the prepared rows into the table; `during` runs
// inside the run (while the window is busy).
class RunServices : public RecordingMainServices {
public:
    // Copied into the table at the end of each run. Leave it empty to play a run that finds
    // nothing.
    std::vector<AveMatchRow> nextRows;
    int runs = 0;
    // Optional. It is called before the table is replaced, so commands tried inside it still meet
    // the rows of the run before.
    std::function<void()> during;
    // The options as they stood when the window handed over, copied before `during` can change
    // anything.
    stats::MatchToolOptions seen;
    void MediaMatchAve() override {
        ++runs;
        seen = stats::AveMatchOptions();
        if (during) during();
        stats::AveMatchTable() = nextRows;
    }
};

// The window works on state that outlives it: the result table, the options, the session memory,
// the settings, the side file and the issue table. SetUp resets all of these and builds folders
// that pass the run's checks, so a test only has to spoil the one thing it is about.
class FrmOddsMatchAveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        clearKeys();
        // A window loads this file when it opens, so one left behind would fill the table of the
        // next test.
        QFile::remove(frmOddsMatchAve::SideFile());
        stats::AveMatchTable().clear();
        stats::AveMatchOptions() = {};
        // The remembered file names and similar state last for the whole program run, which here
        // means across tests.
        oddsmatch::AveMatchSessionState() = oddsmatch::AveMatchSession();
        // The source has no closing slash while the other three folders do. The run check expects
        // the window to add it.
        source = tmp.path() + QStringLiteral("/source");
        library = tmp.path() + QStringLiteral("/library/");
        ext = tmp.path() + QStringLiteral("/ext/");
        single = tmp.path() + QStringLiteral("/single/");
        for (const QString& d : {source, library, ext, single}) QDir().mkpath(d);
        // Written in the order b, a, so the hand-over has to sort by name to make a.txt the first
        // table.
        put(ext + QStringLiteral("b.txt"));
        put(ext + QStringLiteral("a.txt"));
        QDir().mkpath(ext + QStringLiteral("sub"));  // sub-folders do not count
        // Ten files form two groups of five. They are written out of order and include 10, because
        // plain text order would put s10.txt right after s1.txt, while the run must receive it
        // last.
        for (int i : {10, 2, 1, 3, 4, 5, 6, 7, 8, 9}) put(single + QStringLiteral("s%1.txt").arg(i));
        model::ResetIssueTable();
        // One issue, selected by index 0. The window derives its first source folder from this
        // number.
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
    }
    void TearDown() override {
        clearKeys();
        QFile::remove(frmOddsMatchAve::SideFile());
        stats::AveMatchTable().clear();
        model::ResetIssueTable();
    }
    static void clearKeys() {
        for (const char* k : kKeys) {
            settings::DeleteSetting(QString::fromLatin1(k));
            // The window keeps its texts here. The deletion without a section removes what a test
            // has planted there on purpose.
            settings::DeleteSetting(QStringLiteral("StatusA"), QString::fromLatin1(k));
        }
    }
    static void put(const QString& path) {
        ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("33333333333333\r\n")));
    }
    QStringList messages() const {
        QStringList m;
        for (const auto& x : dialogs.messages) m << x.title + u':' + x.text;
        return m;
    }
    // Fills the four boxes with folders that pass the checks. Without this call a plain click on
    // the run button ends in a message and no run.
    void setFolders(frmOddsMatchAve& f) {
        f.txtSource->setText(source);
        f.txtZsmFolder->setText(library);
        f.txtMatchExt->setText(ext);
        f.txtMatchSingle->setText(single);
    }
    // A run giving `count` rows of `files` bet files.
    void run(frmOddsMatchAve& f, int count, int files = 10) {
        // The prepared rows do not depend on the files on disk. `files` sets their shape, five to
        // a group: 10 gives two groups, 15 gives three.
        services.nextRows = MakeAveRows(count, files);
        // Mask 0 is the plain click that starts the run. With Shift the same button does the prize
        // check instead.
        f.cmdMatchPro_MouseUp(0);
    }
    // The live table, not a copy, so a test can type into rows as the window would. A run assigns
    // a new table, so do not keep a reference to a row across it.
    static std::vector<AveMatchRow>& rows() { return stats::AveMatchTable(); }

    QTemporaryDir tmp;
    QString source, library, ext, single;
    RunServices services;
    ui::ScriptedDialogService dialogs;
};

TEST_F(FrmOddsMatchAveTest, FirstOpeningAndSettingsInStatusA) {
    {
        frmOddsMatchAve f(&services);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("足彩媒体平均匹配"));
        // Nothing is stored yet, so the box starts with the folder of the current issue, written
        // with the platform's separators.
        EXPECT_EQ(f.txtSource->text(), QDir::toNativeSeparators(app::IssueFolder(2026001)));
        EXPECT_EQ(f.txtHitMinus->text(), QStringLiteral("-1,+2"));
        EXPECT_EQ(f.txtHitLimit->text(), QStringLiteral("1,14"));
        EXPECT_EQ(f.txtAveMinus->text(), QStringLiteral("-1.3,+0.9"));
        EXPECT_EQ(f.txtAveLimit->text(), QStringLiteral("1.5,12.8"));
        EXPECT_EQ(f.txtAveAdjust->text(), QStringLiteral("-1.3,+0.9"));
        EXPECT_EQ(f.txtAveLimitA->text(), QStringLiteral("1.5,12.8"));
        EXPECT_TRUE(f.txtZsmFolder->text().isEmpty());
        EXPECT_TRUE(f.txtMatchExt->text().isEmpty());
        EXPECT_TRUE(f.txtMatchSingle->text().isEmpty());
        EXPECT_EQ(f.lvwMedia->model()->rowCount(), 0);
        EXPECT_FALSE(f.cmd2Text->isEnabled());
        EXPECT_TRUE(f.cmdCalc->isEnabled());
        f.cmdCalc_MouseUp(0);  // reports even without rows
        EXPECT_EQ(services.panelText, QStringLiteral("匹配统计结果计算完毕。"));
        setFolders(f);
        f.txtHitMinus->setText(QStringLiteral("-2,+3"));
        // Closing stores the boxes and the window position. The checks after this scope read them
        // back from "StatusA".
        f.close();
    }
    const QString A = QStringLiteral("StatusA");
    EXPECT_EQ(settings::GetSetting(A, "OM_TextHitMinus", QString()), QStringLiteral("-2,+3"));
    EXPECT_EQ(settings::GetSetting(A, "OM_TextSource", QString()), source);
    EXPECT_TRUE(settings::HasSetting(A, "OddsMatchAvePos"));
    // The same names without a section must stay unused.
    for (const char* k : kKeys) EXPECT_FALSE(settings::HasSetting(QString::fromLatin1(k))) << k;

    // Stored texts: an empty source keeps the issue folder, an empty library and extended
    // folder empty their boxes; what "status" holds is not read.
    settings::SaveSetting(A, "OM_TextSource", QString());
    settings::SaveSetting(A, "OM_TextZsmFolder", QString());
    settings::SaveSetting(A, "OM_TextExt_Pro", QString());
    // An empty limit is not taken over: the box shows the default "1,14" again, unlike the folder
    // boxes above, which stay empty.
    settings::SaveSetting(A, "OM_TextHitLimit", QString());
    // Planted without the section. If the window read it, the box would show "9,9" and not its
    // default.
    settings::SaveSetting("OM_TextAveLimit", QStringLiteral("9,9"));
    frmOddsMatchAve f(&services);
    EXPECT_EQ(f.txtSource->text(), QDir::toNativeSeparators(app::IssueFolder(2026001)));
    EXPECT_TRUE(f.txtZsmFolder->text().isEmpty());
    EXPECT_TRUE(f.txtMatchExt->text().isEmpty());
    EXPECT_EQ(f.txtMatchSingle->text(), single);
    EXPECT_EQ(f.txtHitLimit->text(), QStringLiteral("1,14"));
    EXPECT_EQ(f.txtHitMinus->text(), QStringLiteral("-2,+3"));
    EXPECT_EQ(f.txtAveLimit->text(), QStringLiteral("1.5,12.8"));
}

// The close box while the main window's run fills the table is refused and says why on the
// status line; the window stays open.
TEST_F(FrmOddsMatchAveTest, TheCloseBoxDuringTheRunSaysWhyItIsRefused) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    f.show();
    QString said;
    services.during = [&] {
        QCloseEvent e;
        QSpontaneKeyEvent::setSpontaneous(&e);  // the user's close box
        // event() is protected in QWidget but public in QObject, hence the cast.
        // QCoreApplication::sendEvent would clear the spontaneous flag, and the event would then
        // look like a close() made by the program.
        static_cast<QObject*>(&f)->event(&e);
        // Kept at once, because the status line can change again before the run ends.
        said = services.panelText;
    };
    run(f, 3);
    EXPECT_EQ(services.runs, 1);
    EXPECT_EQ(said, f.busyCloseText());
    EXPECT_TRUE(f.isVisible());
}

TEST_F(FrmOddsMatchAveTest, RunChecksAndHandOver) {
    frmOddsMatchAve f(&services);
    // Gives an empty text while there are no messages, since last() must not be called on an empty
    // list.
    const auto last = [&] { return messages().isEmpty() ? QString() : messages().last(); };
    setFolders(f);
    // From here each step repairs one box and spoils the next. That fixes the order of the checks:
    // source, library, extended folder, single-bet folder, then the number of files in the last
    // two.
    f.txtSource->setText(tmp.path() + QStringLiteral("/none"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(last(), QStringLiteral("警告:尚未指定原始媒体存放文件夹，或指定的文件夹不存在。"));
    f.txtSource->setText(QStringLiteral("  ") + source + QStringLiteral(" "));
    f.txtZsmFolder->setText(QString());
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(last(), QStringLiteral("警告:尚未指定媒体库文件夹，或指定的文件夹不存在。"));
    EXPECT_EQ(stats::AveMatchOptions().SourceFolder, source + u'/');  // trimmed, set before the stop
    f.txtZsmFolder->setText(library);
    f.txtMatchExt->setText(tmp.path() + QStringLiteral("/none"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(last(), QStringLiteral("警告:尚未指定扩展匹配表文件夹，或指定的文件夹不存在。"));
    f.txtMatchExt->setText(ext);
    f.txtMatchSingle->setText(QString());
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(last(), QStringLiteral("警告:尚未指定单注匹配文件夹，或指定的文件夹不存在。"));
    f.txtMatchSingle->setText(single);

    const QString notTwo = QStringLiteral("警告:扩展匹配文件夹下只能存放2个匹配表文件。");
    // A third file counts although its extension differs. Further down b.txt goes as well, and the
    // single file left is refused with the same text.
    put(ext + QStringLiteral("c.dat"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(last(), notTwo);
    QFile::remove(ext + QStringLiteral("c.dat"));
    QFile::remove(ext + QStringLiteral("b.txt"));
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(last(), notTwo);
    put(ext + QStringLiteral("b.txt"));

    // 4 and 11 are no multiples of 5. 0 is one, but an empty folder is refused all the same.
    for (int n : {0, 4, 11}) {
        // Removed and made again in each round, so that exactly n files lie in it.
        QDir(single).removeRecursively();
        QDir().mkpath(single);
        for (int i = 1; i <= n; ++i) put(single + QStringLiteral("s%1.txt").arg(i));
        // The text is the same in each round, so the count has to grow by one. Otherwise a click
        // that says nothing would pass on the message of the round before.
        const qsizetype before = dialogs.messages.size();
        f.cmdMatchPro_MouseUp(0);
        ASSERT_EQ(dialogs.messages.size(), before + 1) << n;
        EXPECT_EQ(last(), QStringLiteral("警告:单注匹配文件夹下的文件个数不是5的倍数。")) << n;
    }
    EXPECT_EQ(services.runs, 0);

    // The last round left s1 to s11. Without s11 there are ten files, and the click goes through.
    QFile::remove(single + QStringLiteral("s11.txt"));
    run(f, 3);
    ASSERT_EQ(services.runs, 1);
    EXPECT_EQ(services.seen.SourceFolder, source + u'/');
    EXPECT_EQ(services.seen.LibraryFolder, library);
    EXPECT_EQ(services.seen.TableAFile, ext + QStringLiteral("a.txt"));
    EXPECT_EQ(services.seen.TableBFile, ext + QStringLiteral("b.txt"));
    ASSERT_EQ(services.seen.StakeFiles.size(), 10);
    EXPECT_EQ(services.seen.StakeFiles.first(), single + QStringLiteral("s1.txt"));
    EXPECT_EQ(services.seen.StakeFiles.last(), single + QStringLiteral("s10.txt"));
    EXPECT_EQ(f.lvwMedia->model()->rowCount(), 3);
    // CurrentRow counts from 1, and 0 means that no row is shown. lvwMedia_ItemClick counts from
    // 0.
    EXPECT_EQ(f.CurrentRow(), 1);
    EXPECT_TRUE(f.cmd2Text->isEnabled());
}

TEST_F(FrmOddsMatchAveTest, TypedRangesCarriedOverOnTheSameShapeOnly) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    run(f, 3);
    f.lvwMedia_ItemClick(1);
    rows()[1].GroupRange()[1] = QStringLiteral("2-5");
    rows()[2].SuperRange() = QStringLiteral("5-9");
    rows()[0].AveRange() = QStringLiteral("3.5-7.2");
    rows()[2].AveAdjRange() = QStringLiteral("1.50-3.00");
    // Row 5 belongs to the second group, as group k begins at row 1 + 4k. The text stands only in
    // the grid, and the run carries over what the table holds.
    f.grdMatchSingle->setText(5, 5, QStringLiteral("1-4"));  // typed, not stored: not carried
    run(f, 3);
    EXPECT_EQ(rows()[1].GroupRange()[1], QStringLiteral("2-5"));
    EXPECT_EQ(rows()[2].SuperRange(), QStringLiteral("5-9"));
    EXPECT_EQ(rows()[0].AveRange(), QStringLiteral("3.5-7.2"));
    EXPECT_EQ(rows()[2].AveAdjRange(), QStringLiteral("1.50-3.00"));
    EXPECT_EQ(f.CurrentRow(), 1);
    // 15 files make three groups where there were two. The old ranges no longer fit, so none is
    // carried over.
    run(f, 3, 15);  // another number of groups
    EXPECT_EQ(rows()[2].SuperRange(), QString());
    rows()[2].SuperRange() = QStringLiteral("5-9");
    // Still three groups, but four rows where there were three, which is enough to drop the
    // ranges.
    run(f, 4, 15);  // another number of rows
    EXPECT_EQ(rows()[2].SuperRange(), QString());
    // A run that ends empty leaves the previous rows on screen; clicks on them do nothing.
    services.nextRows.clear();
    // Called directly, because run() would fill nextRows again.
    f.cmdMatchPro_MouseUp(0);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(f.lvwMedia->model()->rowCount(), 4);
    // With no current row, the clicks on the rows left on screen have nothing to show.
    EXPECT_EQ(f.CurrentRow(), 0);
    f.lvwMedia_ItemClick(2);
    EXPECT_EQ(f.CurrentRow(), 0);
}

TEST_F(FrmOddsMatchAveTest, PrizeCheckResultButtonAndCalculation) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    run(f, 2);
    auto* list = qobject_cast<ui::KeyedListModel*>(f.lvwMedia->model());
    ASSERT_NE(list, nullptr);
    // Shift asks for the prize check, which needs the drawn result of the current issue. Without
    // one neither Hits nor the number of runs changes.
    f.cmdMatchPro_MouseUp(ui::kShiftMask);  // no drawn result: nothing
    EXPECT_EQ(rows()[0].Hits, -1);
    EXPECT_EQ(services.runs, 1);

    // 彩 果 without a result: every Hits -1.
    rows()[1].Hits = 5;
    f.cmdCheck_MouseUp();
    EXPECT_EQ(rows()[1].Hits, -1);
    EXPECT_EQ(services.panelText, QStringLiteral("彩果计算完毕。"));

    model::CurrentRecord()->Results = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    // Emptied so that the progress call found below can only come from the next click.
    services.calls.clear();
    f.cmdMatchPro_MouseUp(ui::kShiftMask);
    EXPECT_EQ(services.runs, 1);  // no run
    EXPECT_EQ(rows()[0].Hits, 7);
    EXPECT_TRUE(services.calls.contains(QStringLiteral("StartProgress:2:1: 媒体对奖 ")));
    // The prize check fills Hits and the extended grid but leaves the hits column of the list
    // blank. The 彩 果 button then writes it.
    EXPECT_EQ(list->text(0, 2), QString());  // shown without hits
    EXPECT_EQ(f.grdMatchExt->text(1, 0), QStringLiteral("7"));
    f.cmdCheck_MouseUp();
    EXPECT_EQ(list->text(0, 2), QStringLiteral("7"));

    // 计 算 takes the shown row's typed ranges first and the boxes as they stand.
    f.grdMatchSingle->setText(1, 5, QStringLiteral("3-6"));
    // With the margin "-1,+2" the group sums 0 and 16 become -1 and 18. The limit "1,9" raises the
    // lower end to 1 and cuts the upper end to 9, which gives "1-9".
    f.txtHitLimit->setText(QStringLiteral("1,9"));
    f.cmdCalc_MouseUp(0);
    EXPECT_EQ(rows()[0].GroupRange()[0], QStringLiteral("3-6"));
    EXPECT_EQ(rows()[0].GroupMin(), 0);  // two groups of 0..8
    EXPECT_EQ(rows()[0].GroupMax(), 16);
    EXPECT_EQ(rows()[0].SuperRange(), QStringLiteral("1-9"));
    EXPECT_EQ(f.grdMatchSingle->text(11, 5), QStringLiteral("1-9"));
    EXPECT_EQ(f.grdMatchSingle->text(14, 5), QStringLiteral("1.50-7.15"));
    EXPECT_EQ(services.panelText, QStringLiteral("匹配统计结果计算完毕。"));
    f.txtHitLimit->setText(QStringLiteral("1,14"));
    f.cmdCalc_MouseUp(0);
    EXPECT_EQ(rows()[1].SuperRange(), QStringLiteral("1-14"));  // 0 - 1 .. 16 + 2
    // Shift takes AllMin and AllMax as the base in place of the group sums. 0 - 1 is raised to 1,
    // and 8 + 2 = 10 stays below the limit 14.
    f.cmdCalc_MouseUp(ui::kShiftMask);
    EXPECT_EQ(rows()[1].SuperRange(), QStringLiteral("1-10"));  // from AllMin 0 .. AllMax 8 + 2
    EXPECT_EQ(rows()[1].GroupMax(), 16);
    // A margin that takes 超媒 beyond a Long stops at the first row and says so.
    f.txtHitMinus->setText(QStringLiteral("-1,+3000000000"));
    // The upper limit is raised too. 16 + 3000000000 is beyond 2147483647, and a limit of 14 would
    // have cut it back into range.
    f.txtHitLimit->setText(QStringLiteral("1,99999999999"));
    f.cmdCalc_MouseUp(0);
    EXPECT_EQ(rows()[0].SuperRange(), QString());
    // The calculation ended at the first row, whose range is now empty, so this row was not
    // reached.
    EXPECT_EQ(rows()[1].SuperRange(), QStringLiteral("1-10"));  // kept from the step before
    EXPECT_EQ(services.panelText, QStringLiteral("溢出"));
}

TEST_F(FrmOddsMatchAveTest, ListClicksKeepTheTypedRanges) {
    frmOddsMatchAve f(&services);
    f.lvwMedia_ItemClick(0);  // nothing shown yet: nothing
    EXPECT_EQ(f.CurrentRow(), 0);
    setFolders(f);
    run(f, 3);
    f.grdMatchSingle->setText(14, 5, QStringLiteral("2.00-3.00"));
    // The click first stores what is typed in the grid into the row shown so far, then shows index
    // 2, which is row 3. The other order would write the text into the wrong row.
    f.lvwMedia_ItemClick(2);
    EXPECT_EQ(f.CurrentRow(), 3);
    EXPECT_EQ(rows()[0].AveAdjRange(), QStringLiteral("2.00-3.00"));
    EXPECT_EQ(f.grdMatchSingle->text(14, 5), QString());
    f.grdMatchSingle->setText(11, 5, QStringLiteral("4-8"));
    // Leaving the list stores the typed cells as well, without any change of row.
    f.lvwMedia_LostFocus();
    EXPECT_EQ(rows()[2].SuperRange(), QStringLiteral("4-8"));
    f.lvwMedia_DblClick();
    EXPECT_EQ(f.CurrentRow(), 1);
    // The limit list sorts by a clicked column.
    auto* limits = qobject_cast<ui::KeyedListModel*>(f.lvwAveLimit->model());
    ASSERT_NE(limits, nullptr);
    ASSERT_EQ(limits->count(), 2);
    EXPECT_EQ(limits->clickSort(0), Qt::DescendingOrder);
    EXPECT_EQ(limits->text(0, 0), QStringLiteral("9 "));
}

TEST_F(FrmOddsMatchAveTest, LimitListSortStateLastsForTheProgramRun) {
    {
        frmOddsMatchAve f(&services);
        auto* limits = qobject_cast<ui::KeyedListModel*>(f.lvwAveLimit->model());
        ASSERT_NE(limits, nullptr);
        QHeaderView* header = f.lvwAveLimit->horizontalHeader();
        Q_EMIT header->sectionClicked(0);  // an empty list: nothing sorted, nothing remembered
        setFolders(f);
        run(f, 3);
        ASSERT_EQ(limits->count(), 2);
        // The signal is emitted by hand in place of a mouse click on the header.
        Q_EMIT header->sectionClicked(0);  // the first click on the first column: descending
        EXPECT_EQ(limits->text(0, 0), QStringLiteral("9 "));
        f.close();
    }
    // The next opening shows the rows again; a click on the same column reverses the
    // direction the last window left.
    frmOddsMatchAve f(&services);
    // No run is needed here: the table still holds the rows when the second window opens.
    auto* limits = qobject_cast<ui::KeyedListModel*>(f.lvwAveLimit->model());
    ASSERT_EQ(limits->count(), 2);
    QHeaderView* header = f.lvwAveLimit->horizontalHeader();
    // The window before left the column descending, so this click turns it ascending and "9 "
    // moves to the second line. The next click brings it back to the first.
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(limits->text(1, 0), QStringLiteral("9 "));
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(limits->text(0, 0), QStringLiteral("9 "));
}

TEST_F(FrmOddsMatchAveTest, BatchSettingAndMenu) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    run(f, 10, 15);
    uikit::FlexGrid* g = f.grdMatchSingle;
    // The grid has 7 + 4 rows per group, so three groups give 19. Group C, index 2, begins at row
    // 1 + 4 * 2 = 9, and the rows for 超媒, 平均 and 平均加减 move down by 4 with each group.
    ASSERT_EQ(g->rows(), 19);
    g->setCurrentCell(9, 5);  // group C
    g->setText(9, 5, QStringLiteral("3-5"));
    // The answer has to be queued before the double click, because the question is asked and
    // answered inside that call.
    dialogs.queueAnswer(ui::kYes);
    f.grdMatchSingle_DblClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(messages().last(), QStringLiteral("批量设置提示:确实要将所有媒体的对应参数设置为3-5吗？"));
    for (const AveMatchRow& r : rows()) EXPECT_EQ(r.GroupRange()[2], QStringLiteral("3-5"));
    EXPECT_EQ(services.panelText, QStringLiteral("批量设置完毕。"));

    for (AveMatchRow& r : rows()) r.SuperRange() = QStringLiteral("x");
    g->setCurrentCell(15, 5);  // 超媒, empty
    dialogs.queueAnswer(ui::kYes);
    f.grdMatchSingle_DblClick();
    EXPECT_EQ(messages().last(), QStringLiteral("批量设置提示:确实要将所有媒体的对应参数设置为空吗？"));
    for (const AveMatchRow& r : rows()) EXPECT_EQ(r.SuperRange(), QString());
    g->setCurrentCell(18, 5);  // 平均加减
    g->setText(18, 5, QStringLiteral("1.00-2.00"));
    // After No the typed text stays in the cell, but no other row receives it.
    dialogs.queueAnswer(ui::kNo);
    f.grdMatchSingle_DblClick();
    EXPECT_EQ(rows()[3].AveAdjRange(), QString());
    g->setCurrentCell(16, 5);  // 平均
    g->setText(16, 5, QStringLiteral("2-3"));
    dialogs.queueAnswer(ui::kYes);
    f.grdMatchSingle_DblClick();
    EXPECT_EQ(rows()[9].AveRange(), QStringLiteral("2-3"));
    EXPECT_EQ(rows()[9].AveAdjRange(), QString());
    // Header, label-row values and other columns ask nothing.
    const qsizetype asked = dialogs.messages.size();
    for (auto [r, c] :
         {std::pair{0, 5}, std::pair{13, 5}, std::pair{14, 5}, std::pair{17, 5}, std::pair{1, 4}}) {
        g->setCurrentCell(r, c);
        f.grdMatchSingle_DblClick();
    }
    EXPECT_EQ(dialogs.messages.size(), asked);

    // 清空“超媒”至行尾 from row 3 of 10.
    for (AveMatchRow& r : rows()) r.SuperRange() = QStringLiteral("4-9");
    // Index 2 is row 3. The question therefore names rows 3 to 10, and the table loses the ranges
    // at indexes 2 to 9.
    f.lvwMedia_ItemClick(2);
    EXPECT_TRUE(f.grdMatchSingle_RightUp(QPoint(0, 0)));
    // The test picks nothing in the menu. It closes it and calls the command directly.
    f.Quick_Menu_Match->hide();
    dialogs.queueAnswer(ui::kYes);
    f.mnu_HitsClear2End_Click();
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将第3行到第10行媒体的超媒范围清空吗？"));
    EXPECT_EQ(rows()[1].SuperRange(), QStringLiteral("4-9"));
    for (size_t i = 2; i < 10; ++i) EXPECT_EQ(rows()[i].SuperRange(), QString()) << i;
    EXPECT_EQ(g->text(15, 5), QString());
    EXPECT_EQ(services.panelText, QStringLiteral("超媒范围清空完毕。"));

    // The two by-super saves.
    rows()[0].SuperRange() = QStringLiteral("4-9");
    const QString kept = tmp.path() + QStringLiteral("/kept.match");
    const QString empty = tmp.path() + QStringLiteral("/empty.match");
    dialogs.queueSave(kept);
    // The clearing left a range in rows 1 and 2 only. Argument 0 saves these two, and argument 1
    // further down saves the eight rows whose range is empty.
    f.mnu_HitsSave_Click(0);
    EXPECT_EQ(services.panelText, QStringLiteral("导出匹配结果：2条。"));
    dialogs.queueSave(empty);
    f.mnu_HitsSave_Click(1);
    EXPECT_EQ(services.panelText, QStringLiteral("导出匹配结果：8条。"));
    std::vector<AveMatchRow> back;
    EXPECT_EQ(oddsmatch::LoadMatchResults(kept, back, {}, nullptr), 2);
    EXPECT_EQ(back[1].RowNo(), 2);
    // The save of the empty rows has not replaced this name.
    EXPECT_EQ(oddsmatch::AveMatchSessionState().SuperSaved.lastFile(), kept);
}

TEST_F(FrmOddsMatchAveTest, ClearsAndSorts) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    run(f, 3);
    // Fills each kind of field, so that every clear has something to remove and something it must
    // leave alone.
    for (AveMatchRow& r : rows()) {
        r.GroupMin() = 2;
        r.GroupMax() = 9;
        r.AllMin() = 1;
        r.AllMax() = 5;
        r.AveMin = 1.5f;
        r.SuperRange() = QStringLiteral("4-9");
        r.AveAdjRange() = QStringLiteral("1.50-3.00");
        r.GroupRange()[0] = QStringLiteral("3-7");
    }
    f.cmdClear_MouseUp(ui::kAltMask);  // nothing, no question
    f.cmdClear_MouseUp(ui::kShiftMask | ui::kCtrlMask);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    dialogs.queueAnswer(ui::kYes);
    // Shift removes the minima, maxima and averages and keeps the typed ranges.
    f.cmdClear_MouseUp(ui::kShiftMask);
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将原始值和差值全部清空吗？"));
    EXPECT_EQ(rows()[0].GroupMax() + rows()[0].AllMin(), 0);
    EXPECT_EQ(rows()[0].AveMin, 0.0f);
    EXPECT_EQ(rows()[0].SuperRange(), QStringLiteral("4-9"));
    EXPECT_EQ(services.panelText, QStringLiteral("批量清空完毕。"));
    dialogs.queueAnswer(ui::kYes);
    // Ctrl is the wider clear: it takes the ranges too and spares only 平均加减, in the table as well
    // as in the grid.
    f.cmdClear_MouseUp(ui::kCtrlMask);
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将“平均加减”以外的内容全部清空吗？"));
    EXPECT_EQ(rows()[0].SuperRange(), QString());
    EXPECT_EQ(rows()[2].GroupRange()[0], QString());
    EXPECT_EQ(rows()[1].AveAdjRange(), QStringLiteral("1.50-3.00"));
    EXPECT_EQ(f.grdMatchSingle->text(14, 5), QStringLiteral("1.50-3.00"));
    dialogs.queueAnswer(ui::kNo);
    f.cmdClear_MouseUp(0);
    EXPECT_EQ(messages().last(), QStringLiteral("批量清空提示:确实要将ABCD等列的内容全部清空吗？"));
    EXPECT_EQ(rows()[1].AveAdjRange(), QStringLiteral("1.50-3.00"));
    dialogs.queueAnswer(ui::kYes);
    // The plain click takes what the Ctrl click has spared. The No before it shows that nothing
    // happens without the answer.
    f.cmdClear_MouseUp(0);
    EXPECT_EQ(rows()[1].AveAdjRange(), QString());

    // Sorts: Ctrl+Shift sorts nothing but rebuilds; Shift sorts by RowNo.
    f.lvwMedia_ItemClick(2);
    f.grdMatchSingle->setText(11, 5, QStringLiteral("7-8"));  // typed, lost by the rebuild
    // The rebuild reads the table again and returns to row 1. It does not store the typed cell
    // first, unlike a click in the list.
    f.cmdSort_MouseUp(true, ui::kShiftMask | ui::kCtrlMask);
    EXPECT_EQ(rows()[0].RowNo(), 1);
    EXPECT_EQ(f.CurrentRow(), 1);
    EXPECT_EQ(rows()[2].SuperRange(), QString());
    // The first argument chooses the direction: true puts RowNo 3 on top, false puts RowNo 1 back
    // there.
    f.cmdSort_MouseUp(true, ui::kShiftMask);
    EXPECT_EQ(rows()[0].RowNo(), 3);
    EXPECT_EQ(services.panelText, QStringLiteral("匹配结果排序完毕。"));
    EXPECT_EQ(f.lvwMedia->model()->index(0, 0).data().toString(), QStringLiteral("3"));
    f.cmdSort_MouseUp(false, ui::kShiftMask);
    EXPECT_EQ(rows()[0].RowNo(), 1);
}

TEST_F(FrmOddsMatchAveTest, MatchFilesAndTheSideFile) {
    const QString saved = tmp.path() + QStringLiteral("/three.match");
    {
        frmOddsMatchAve f(&services);
        setFolders(f);
        run(f, 3);
        rows()[1].SuperRange() = QStringLiteral("4-9");
        rows()[2].AveMin = 3.25f;
        // The export must store this typed cell into its row before writing, or the file would
        // lack it.
        f.grdMatchSingle->setText(14, 5, QStringLiteral("1.95-8.40"));  // typed into row 1
        dialogs.queueSave(saved);
        f.cmdResultExport_MouseUp();
        EXPECT_EQ(services.panelText, QStringLiteral("导出匹配结果：3条。"));
        EXPECT_EQ(dialogs.saveRequests.last().title, QStringLiteral("导出匹配结果"));
        EXPECT_EQ(dialogs.saveRequests.last().defaultExt, QStringLiteral("match"));
        EXPECT_EQ(rows()[0].AveAdjRange(), QStringLiteral("1.95-8.40"));
        // A copy, because the refused imports below are compared with the table as it is now.
        const std::vector<AveMatchRow> before = rows();

        // A file of 0 rows reports 0 and keeps the table.
        const QString zero = tmp.path() + QStringLiteral("/zero.match");
        // The length is given because the bytes contain zeros, at which a constructor taking only
        // the pointer would stop.
        QByteArray bytes("\x46\x7f\0\0\0\0", 6);
        ASSERT_TRUE(text::writeBytesAtomic(zero, bytes));
        dialogs.queueOpen({zero});
        f.cmdResultImport_MouseUp();
        EXPECT_EQ(services.panelText, QStringLiteral("导入匹配结果：0条。"));
        EXPECT_EQ(rows().size(), 3u);
        // A file that ends inside its last record: nothing of it is taken.
        const QString cut = tmp.path() + QStringLiteral("/cut.match");
        const QByteArray whole = oddsmatch::MatchResultBytes(MakeAveRows(4));
        // Nine bytes are missing at the end, so the first three records are whole and only the
        // fourth is cut. The import must still take none of them, which the comparison of the file
        // bytes confirms.
        ASSERT_TRUE(text::writeBytesAtomic(cut, whole.left(whole.size() - 9)));
        dialogs.queueOpen({cut});
        f.cmdResultImport_MouseUp();
        EXPECT_EQ(services.panelText, QStringLiteral("导入匹配结果：0条。"));
        EXPECT_EQ(oddsmatch::MatchResultBytes(rows()), oddsmatch::MatchResultBytes(before));

        // Emptied so that the rows checked next can only come from the file.
        rows().clear();
        dialogs.queueOpen({saved});
        f.cmdResultImport_MouseUp();
        EXPECT_EQ(services.panelText, QStringLiteral("导入匹配结果：3条。"));
        ASSERT_EQ(rows().size(), 3u);
        EXPECT_EQ(oddsmatch::MatchResultBytes(rows()),
                  oddsmatch::MatchResultBytes(before));  // field for field
        EXPECT_EQ(f.lvwMedia->model()->rowCount(), 3);
        EXPECT_EQ(f.CurrentRow(), 1);
        // A cancelled dialog forgets the remembered name.
        EXPECT_EQ(oddsmatch::AveMatchSessionState().OpenMatch.lastFile(), saved);
        // No answer is queued for this dialog, so it counts as cancelled.
        f.cmdResultImport_MouseUp();
        EXPECT_TRUE(oddsmatch::AveMatchSessionState().OpenMatch.lastFile().isEmpty());
        f.close();
    }
    ASSERT_TRUE(QFile::exists(frmOddsMatchAve::SideFile()));
    EXPECT_EQ(oddsmatch::AveMatchSessionState().SaveMatch.lastFile(), saved);  // for the program run
    // The next window has to get its rows from the side file that the close above has written.
    rows().clear();
    {
        frmOddsMatchAve f(&services);
        ASSERT_EQ(rows().size(), 3u);
        EXPECT_EQ(rows()[1].SuperRange(), QStringLiteral("4-9"));
        EXPECT_EQ(f.lvwMedia->model()->rowCount(), 3);

        // A file saved by the comprehensive matching window opens here.
        const QString pro = tmp.path() + QStringLiteral("/pro.match");
        {
            // The other window gets services of its own, so its reports stay out of those checked
            // for this one.
            RecordingMainServices proServices;
            oddsmatch::frmOddsMatchPro p(&proServices);
            // Five bet files make one group, which gives the grid 7 + 4 = 11 rows after the
            // import.
            stats::ProMatchTable() = MakeAveRows(2, 5);
            stats::ProMatchTable()[1].Author = QStringLiteral("综合");
            dialogs.queueSave(pro);
            p.cmdResultExport_MouseUp();
            // This table outlives its window too. It is emptied here, and the window's side file
            // is removed below, so that no later window starts with these rows.
            stats::ProMatchTable().clear();
            p.close();
        }
        QFile::remove(oddsmatch::frmOddsMatchPro::SideFile());
        ASSERT_TRUE(QFile::exists(pro));
        dialogs.queueOpen({pro});
        f.cmdResultImport_MouseUp();
        ASSERT_EQ(rows().size(), 2u);
        EXPECT_EQ(rows()[1].Author, QStringLiteral("综合"));
        EXPECT_EQ(f.grdMatchSingle->rows(), 11);
        // An empty table at the close makes the window delete its side file, so the next opening
        // starts without rows.
        rows().clear();
        f.close();
    }
    EXPECT_FALSE(QFile::exists(frmOddsMatchAve::SideFile()));  // an empty table deletes it
    frmOddsMatchAve f(&services);
    EXPECT_EQ(f.lvwMedia->model()->rowCount(), 0);
    f.cmdResultExport_MouseUp();  // no rows: no dialog
    // The two requests are the exports to three.match and pro.match. The click without rows has
    // added none.
    EXPECT_EQ(dialogs.saveRequests.size(), 2);
}

TEST_F(FrmOddsMatchAveTest, CommandsWaitForTheRun) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    run(f, 2);
    QStringList during;
    // Set only after the first run, so the commands are tried while a second run is busy and rows
    // are already on screen.
    services.during = [&] {
        f.cmdCalc_MouseUp(0);
        // Kept after the first command and once more after the last one. Both texts must be the
        // busy message, so no command in between has left a different report.
        during << services.panelText;
        f.cmdSort_MouseUp(false, ui::kShiftMask);
        f.lvwMedia_ItemClick(1);
        f.cmdCheck_MouseUp();
        f.cmdClear_MouseUp(0);
        f.cmd2Text_MouseUp(0);
        f.cmd2zsm_MouseUp();
        during << services.panelText;
    };
    services.nextRows = MakeAveRows(2);
    f.cmdMatchPro_MouseUp(0);
    EXPECT_EQ(during, QStringList(2, QStringLiteral("平均匹配正在进行，请稍候。")));
    // The refusal comes before any question or file dialog, since nothing was asked, and nothing
    // was calculated either.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.folderTitles.isEmpty());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    EXPECT_EQ(rows()[0].SuperRange(), QString());
}

TEST_F(FrmOddsMatchAveTest, Picture) {
    frmOddsMatchAve f(&services);
    setFolders(f);
    run(f, 20);
    f.show();
    // A fixed size keeps the layout check independent of the size the window would choose for
    // itself.
    f.resize(1180, 680);
    EXPECT_EQ(picture_checks::PictureProblems(f), QStringList());
    const QString png = QString::fromLocal8Bit(qgetenv("QC_ODDSMATCHAVE_PNG"));
    if (!png.isEmpty()) EXPECT_TRUE(f.grab().save(png));
}

// The fonts the window gives its parts: the button strip and the extended grid 13.8 points,
// the limit list 10.8, the single-bet grid the table font of the options.
TEST_F(FrmOddsMatchAveTest, PartsCarryTheirFonts) {
    frmOddsMatchAve f(&services);
    struct Case {
        const char* name;
        double points;
    };
    for (const Case& c : {Case{"picBackButton", 13.8}, Case{"grdMatchExt", 13.8}, Case{"lvwAveLimit", 10.8},
                          Case{"grdMatchSingle", double(model::TableFontSize)}}) {
        // Found by object name, so these texts must match the names the window gives its parts.
        const QWidget* w = f.findChild<QWidget*>(QString::fromLatin1(c.name));
        // Stops the test here, because the next line uses the pointer.
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points) << c.name;
    }
    // The buttons take the strip's font.
    EXPECT_DOUBLE_EQ(f.cmdMatchPro->font().pointSizeF(), 13.8);
}

}  // namespace test_frm_odds_match_ave
