// The cover window offscreen: a split and its cover list, the selections (prize range with the
// uncovered row, count ranges, Shift ranges), both exports from the window, the odds order of
// the boxes, what a failed split leaves, the media check, the settings and the list file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ModifierState.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/cover/CoverList.h"
#include "tools/cover/CoverPanel.h"
#include "tools/cover/frmCover.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MatchChoice.h"

namespace test_frm_cover {

using namespace cover;

namespace {

// Puts the process-wide state back to its start: stored settings, the list file, the shared cover
// state and the issue table. It has to run before a window is built, because a new frmCover takes
// its boxes from the settings, so leftovers of an earlier test would show up as ticked matches or
// odd labels.
void freshStart() {
    for (const char* k :
         {"MediaCover_Games", "MediaCover_txtRange", "MediaCover_txtMoney", "MediaCover_chkRepeat",
          "MediaCover_chkGamesX", "MediaCover_ColumnHeaders", "MediaCover_frmPos_4"})
        settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(app::SideFile(QStringLiteral("MediaCover.lst")));
    SharedCoverState() = CoverState{};
    // The tests of the odds order put an issue with a ChoiceOrder into this table; without the
    // reset a later test would see that order.
    model::ResetIssueTable();
}

// Three media over matches 1 and 2: counts 3 (code 33), 2 (three codes) and 1 (five codes).
QString threeMedia(const QString& dir) {
    // Media a admits 3 × 3 = 9 codes on matches 1 and 2, b admits 31 × 31 = 4 and c just 33. So 33
    // is covered three times, 31, 13 and 11 twice, and the other five codes once. The path is
    // fixed, so a second call rewrites the same file and returns the same name; tests use that to
    // list one file twice.
    const QString f = dir + QStringLiteral("/three.txt");
    testing_support::putBytes(f,
                              "a\tx\t310-310-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
                              "b\tx\t31-31-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
                              "c\tx\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    return f;
}

// Writes each row as count:bets followed by + or -, so one comparison checks the row order, the
// bet numbers and the check marks together. The row of count 2 with three bets, checked, reads
// 2:3+.
QStringList counts(const CoverList* l) {
    QStringList out;
    for (const CoverRow& r : l->rows())
        out << QStringLiteral("%1:%2%3").arg(r.count).arg(r.bets).arg(r.checked ? "+" : "-");
    return out;
}

}  // namespace

TEST(FrmCover, SplitListsTheCountsAndTheSelectionsFollowTheRanges) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCover w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("批量媒体拆分与覆盖提取"));
    CoverPanel* p = w.panel();
    // The split checks its inputs in a fixed order, matches first and then files. The next steps
    // supply one input at a time so that each refusal shows its own message.
    p->cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未选择场次。"));
    p->games()->box(0)->setChecked(true);
    p->games()->box(1)->setChecked(true);
    p->cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体集文件。"));
    p->files()->addPaths({threeMedia(tmp.path())}, false);
    p->cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体覆盖分析完毕。"));
    EXPECT_FALSE(main.progressRunning);
    CoverList* l = p->coverList();
    // Nine codes, none uncovered: no row 0.
    EXPECT_EQ(counts(l), (QStringList{"1:5+", "2:3+", "3:1+"}));
    // The label sums the bets of the checked rows, not the rows: 5 + 3 + 1 = 9. A fresh split
    // leaves these three rows checked.
    EXPECT_EQ(l->totalLabel()->text(), QStringLiteral("9"));

    // Prizes are small here (about 14 × 1.3 / k): the default prize range takes none.
    p->cmdMoney();
    // A range selection replaces the check marks instead of adding to them, so a range that
    // matches no row clears the list.
    EXPECT_EQ(counts(l), (QStringList{"1:5-", "2:3-", "3:1-"}));
    EXPECT_EQ(l->totalLabel()->text(), QStringLiteral("0"));
    // The ends may come in either order, a single number means just that count, and a doubled dash
    // still takes counts 2 and 3.
    struct Case {
        const char* range;
        const char* expect;
    } cases[] = {{"3-1", "1:5+,2:3+,3:1+"}, {"2", "1:5-,2:3+,3:1-"}, {"2--3", "1:5-,2:3+,3:1+"}};
    // The cases run on the same list one after another. "3-1" leaves all three rows checked, so
    // "2" also proves that the marks of rows 1 and 3 are taken away.
    for (const Case& c : cases) {
        p->txtRange0()->setText(QString::fromLatin1(c.range));
        p->cmdRange0();
        EXPECT_EQ(counts(l).join(QLatin1Char(',')), QString::fromLatin1(c.expect)) << c.range;
    }
    // Emptied so that the message checked below can come from nothing but this selection.
    main.panelText.clear();
    p->txtRange0()->setText(QStringLiteral("abc"));
    p->cmdRange0();
    EXPECT_EQ(main.panelText, QStringLiteral("未设置覆盖次数范围，或范围设置错误。"));
    // A range that can't be read leaves the marks as they were, here those of the last case,
    // "2--3".
    EXPECT_EQ(counts(l).join(QLatin1Char(',')), QStringLiteral("1:5-,2:3+,3:1+"));
    p->txtMoney()->setText(QStringLiteral("x-1"));
    p->cmdMoney();
    EXPECT_EQ(main.panelText, QStringLiteral("未设置理论奖金范围，或范围设置错误。"));
    // The refused prize range changes nothing either: counts 2 and 3 stay checked, which makes 3 +
    // 1 = 4 bets.
    EXPECT_EQ(l->totalLabel()->text(), QStringLiteral("4"));
    w.close();
}

// With a third match the split runs over 27 codes. The media admit only 3 there, so 9 codes are
// covered as before and 18 are not. Those 18 form the row of count 0, which comes first, has no
// prize text and starts unchecked.
TEST(FrmCover, UncoveredRowIsTakenOnlyByARangeReaching5000001) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCover w(&main);
    CoverPanel* p = w.panel();
    for (int i = 0; i < 3; ++i) p->games()->box(i)->setChecked(true);
    p->files()->addPaths({threeMedia(tmp.path())}, false);
    p->cmdCover();
    CoverList* l = p->coverList();
    // An assertion that stops the test, since everything below speaks of the first row as the
    // uncovered one.
    ASSERT_EQ(l->rows().front().count, 0);
    EXPECT_FALSE(l->rows().front().checked);
    EXPECT_TRUE(l->rows().front().prize.isEmpty());
    p->cmdMoney();  // "1000000-5000000"
    // The upper end of the default range is one short of 5000001, so the uncovered row stays out,
    // and the real prizes are too small to be taken.
    EXPECT_EQ(l->selectedTotal(), 0);
    // The ends are given in reverse here too. The total must equal the bets of the first row
    // alone, which shows that the wide range took no covered row along with it.
    p->txtMoney()->setText(QStringLiteral("5000001-1000000"));
    p->cmdMoney();
    EXPECT_EQ(l->selectedTotal(), l->rows().front().bets);
    EXPECT_TRUE(l->rows().front().checked);
    w.close();
}

// The list is tested without a window. Row k holds 10 + k bets, so a total tells which rows were
// added up.
TEST(FrmCover, ShiftToggleChecksTheRangeFromTheLastToggledRow) {
    CoverList l;
    std::vector<CoverRow> rows;
    for (int k = 0; k < 10; ++k) rows.push_back({k, 10 + k, QString::number(k), false});
    l.setRows(rows);
    QAbstractItemModel* m = l.view()->model();
    // A toggle through the model, as the check box of the view does it. Without Shift it marks row
    // 2 and remembers it as the start of a later range.
    m->setData(m->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    {
        // The key state holds to the end of the block, so the calls after it run without Shift
        // again.
        ui::ScopedModifierState shift(ui::kShiftMask);
        m->setData(m->index(7, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // One digit per row in list order: rows 2 to 7 are on, with both ends included.
    QString on;
    for (const CoverRow& r : l.rows()) on += r.checked ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(on, QStringLiteral("0011111100"));
    EXPECT_EQ(l.selectedTotal(), 12 + 13 + 14 + 15 + 16 + 17);
    // The memory was cleared: another Shift toggle only toggles its row.
    {
        ui::ScopedModifierState shift(ui::kShiftMask);
        m->setData(m->index(9, 0), Qt::Checked, Qt::CheckStateRole);
    }
    EXPECT_TRUE(l.rows()[9].checked);
    // Had row 7 still been remembered, this toggle of row 9 would have checked row 8 as well.
    EXPECT_FALSE(l.rows()[8].checked);
    l.reverse();
    // Rows 2 to 7 and 9 were checked, so reversing leaves rows 0, 1 and 8, that is 10 + 11 + 18 =
    // 39 bets.
    EXPECT_EQ(l.selectedTotal(), 10 + 11 + 18);
    l.selectAll();
    EXPECT_EQ(l.selectedTotal(), 145);
    l.clearAll();
    EXPECT_EQ(l.totalLabel()->text(), QStringLiteral("0"));
}

TEST(FrmCover, ExportsFromTheWindowAndWhatAFailedSplitLeaves) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    // The window is not handed this object; having it in place is enough for the window's file
    // dialogs to take their answers from its queue and to be recorded in it.
    ui::ScriptedDialogService dialogs;
    frmCover w(&main);
    CoverPanel* p = w.panel();
    // Before the first split there is nothing to export, and the refusal comes before a dialog
    // opens.
    p->cmdExport();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未进行拆分/覆盖，无法导出单注集。"));
    p->games()->box(0)->setChecked(true);
    p->games()->box(1)->setChecked(true);
    p->files()->addPaths({threeMedia(tmp.path())}, false);
    p->cmdCover();
    CoverList* l = p->coverList();
    // The split succeeded, so this refusal is a different one: there is a result, but no row is
    // checked.
    l->clearAll();
    p->cmdDivide();
    EXPECT_EQ(main.panelText, QStringLiteral("未勾选任何覆盖集合，无法导出单注集。"));
    l->selectAll();
    p->cmdExport();  // the dialog is cancelled
    EXPECT_EQ(main.panelText, QStringLiteral("导出覆盖集合操作被取消。"));
    // A count of one shows that both refusals above came without a dialog. With nothing queued,
    // the dialog counts as cancelled.
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("覆盖集合合并保存为"));
    EXPECT_TRUE(dialogs.saveRequests[0].overwritePrompt);

    // 分别导出 with the rows of counts 1 and 3: exactly two files.
    l->userToggled(1, false, false);
    // A folder of its own, so that the listing below holds nothing but the exported files; the
    // media file lies one level up. Row 1, the one of count 2, was just unchecked, which leaves 5
    // + 1 = 6 bets.
    const QString out = tmp.path() + QStringLiteral("/out/x.txt");
    QDir().mkpath(tmp.path() + QStringLiteral("/out"));
    dialogs.queueSave(out);
    p->cmdDivide();
    EXPECT_EQ(main.panelText, QStringLiteral("导出覆盖集合：2个，总计注数：6"));
    const QStringList names = QDir(tmp.path() + QStringLiteral("/out")).entryList(QDir::Files, QDir::Name);
    // Stops the test unless there are two names, because the next lines index both. A name carries
    // the cover count after the chosen base name and the number of bets in brackets at its end.
    ASSERT_EQ(names.size(), 2) << names.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("x_1_")) && names[0].endsWith(QStringLiteral("(5).txt")));
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("x_3_")) && names[1].endsWith(QStringLiteral("(1).txt")));
    // The dialog starts with the name chosen last.
    dialogs.queueSave(out);
    // With this box ticked a code is written as many times as it is covered. Rows 1 and 3 are
    // still the checked ones.
    p->chkRepeat()->setChecked(true);
    p->cmdExport();
    EXPECT_EQ(dialogs.saveRequests.back().fileName, out);
    EXPECT_EQ(main.panelText, QStringLiteral("导出覆盖集合：8注。"));  // 5 × 1 + 1 × 3
    // A line is 14 characters, one per match, plus CR and LF, which makes 16 bytes.
    EXPECT_EQ(QFileInfo(out).size(), 8 * 16);

    // A split that finds no sub-bet: the rows stay, every selection works on them, and the
    // exports refuse.
    const QString empty = tmp.path() + QStringLiteral("/empty.txt");
    testing_support::putBytes(empty, "no media\r\n");
    p->files()->clearList();
    p->files()->addPaths({empty}, false);
    p->cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("未检索到有效的投注数据，或覆盖校验被终止。"));
    // The list on screen outlives the failed split, while the result behind the exports does not.
    // The two are kept apart, which is why rows can still be checked here and yet can't be
    // exported.
    EXPECT_EQ(l->rowCount(), 3);
    p->txtRange0()->setText(QStringLiteral("1-2"));
    p->cmdRange0();
    p->cmdMoney();
    l->reverse();
    l->selectAll();
    l->userToggled(0, false, false);
    // selectAll gives 9 bets and switching off row 0 takes away its 5.
    EXPECT_EQ(l->selectedTotal(), 4);
    p->cmdExport();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未进行拆分/覆盖，无法导出单注集。"));
    p->cmdDivide();
    // Both exports give the message of a window without a split, although rows are checked.
    EXPECT_EQ(main.panelText, QStringLiteral("尚未进行拆分/覆盖，无法导出单注集。"));
    w.close();
}

// The export dialog and 添加文件 share one file name, as one dialog of the window: the file
// added last (none after a multiple selection or a cancelled dialog), else the export chosen
// last.
TEST(FrmCover, TheExportDialogSharesTheNameOfTheWindowsFileDialogs) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmCover w(&main);
    CoverPanel* p = w.panel();
    p->games()->box(0)->setChecked(true);
    p->games()->box(1)->setChecked(true);
    const QString media = threeMedia(tmp.path());
    const QString second = tmp.path() + QStringLiteral("/second.txt");
    ASSERT_TRUE(QFile::copy(media, second));
    // One file is chosen, so its name becomes the shared one. The split and the selection that
    // follow are needed for the export to get as far as its dialog.
    dialogs.queueOpen({true, {media}, 0});
    p->files()->addFiles(0);
    p->cmdCover();
    p->coverList()->selectAll();
    const QString out = tmp.path() + QStringLiteral("/out.txt");
    struct Step {
        QStringList added;   // files added through the dialog before the export; none: no add
        QString answer;      // the export dialog's answer; empty: cancelled
        QString startsWith;  // the export dialog's start name
    };
    // The steps depend on each other: each start name is what the step before it left behind, so
    // they can't be reordered or run alone.
    const Step steps[] = {
        {{}, QString(), media},             // the single file added
        {{}, QString(), QString()},         // the cancel emptied it
        {{media, second}, out, QString()},  // a multiple selection leaves none
        {{}, QString(), out},               // the export chosen last
    };
    for (const Step& s : steps) {
        // Adding files here does not undo the split, so the exports of the later steps still open
        // their dialog.
        if (!s.added.isEmpty()) {
            dialogs.queueOpen({true, s.added, 0});
            p->files()->addFiles(0);
        }
        if (s.answer.isEmpty())
            dialogs.queueSave(ui::FileDialogResult{});
        else
            dialogs.queueSave(s.answer);
        p->cmdExport();
        EXPECT_EQ(dialogs.saveRequests.back().fileName, s.startsWith) << s.startsWith.toStdString();
    }
    // 添加文件 starts with the export's name too.
    dialogs.queueSave(out);
    // The last step was cancelled and so emptied the name. This export sets it again for the check
    // of the open dialog.
    p->cmdExport();
    dialogs.queueOpen(ui::FileDialogResult{});
    p->files()->addFiles(0);
    EXPECT_EQ(dialogs.openRequests.back().fileName, out);
    w.close();
}

TEST(FrmCover, OddsOrderBoxesExportTheFirstNineByOdds) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    // The odds order belongs to the record of the current issue, so an issue must be listed and
    // made current before CurrentRecord can be filled.
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    // Zero-based match numbers, one per box: box 0 stands for match 7 and box 3 for match 14.
    model::CurrentRecord()->ChoiceOrder = {6, 3, 0, 13, 1, 2, 4, 5, 7, 8, 9, 10, 11, 12};
    frmCover w(&main);
    CoverPanel* p = w.panel();
    p->chkGamesX()->setChecked(true);
    EXPECT_EQ(p->games()->numberText(0), QStringLiteral("07"));
    EXPECT_EQ(p->games()->numberText(3), QStringLiteral("14"));
    p->games()->clickAllClear(true, ui::kCtrlMask);  // boxes 0..8
    EXPECT_EQ(p->games()->checkedBoxes(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const QString f = tmp.path() + QStringLiteral("/all.txt");
    testing_support::putBytes(f, "a\tx\t310-310-310-310-310-310-310-310-310-310-310-310-310-310\r\n");
    p->files()->addPaths({f}, false);
    p->cmdCover();
    // Box positions are translated through the order, so the split works with the first nine
    // entries of ChoiceOrder and not with matches 0 to 8. The sequence is kept, not sorted.
    EXPECT_EQ(SharedCoverState().CoverGames, (std::vector<int32_t>{6, 3, 0, 13, 1, 2, 4, 5, 7}));
    const QString out = tmp.path() + QStringLiteral("/m.txt");
    dialogs.queueSave(out);
    p->cmdExport();
    const QByteArray bytes = testing_support::fileBytes(out);
    // Nine matches with three results each give 3^9 = 19683 codes, and the single medium admits
    // them all. The assertion also guards the look at the first 32 bytes, which are two lines.
    ASSERT_EQ(bytes.size(), 19683 * 16);
    // Code 0: "3" at the nine chosen matches, "*" at 9 to 13; code 1: match 8 (the last chosen) on "1".
    EXPECT_EQ(bytes.left(32), QByteArray("33333333*****3\r\n33333331*****3\r\n"));
    // Without an odds order the boxes keep ticket order and the status says so.
    model::CurrentRecord()->ChoiceOrder.clear();
    // The labels are worked out when the box changes, so after the order was cleared it has to be
    // switched off and on again.
    p->chkGamesX()->setChecked(false);
    p->chkGamesX()->setChecked(true);
    EXPECT_EQ(p->games()->numberText(0), QStringLiteral("01"));
    EXPECT_EQ(main.panelText, NoOddsLabelsText());
    w.close();
    // Takes away the issue and the settings that this test leaves behind.
    freshStart();
}

TEST(FrmCover, MediaCheckFillsTheHitColumn) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCover w(&main);
    CoverPanel* p = w.panel();
    const QString f1 = threeMedia(tmp.path());
    const QString f2 = tmp.path() + QStringLiteral("/none.txt");
    testing_support::putBytes(f2, "nothing\r\n");
    p->files()->addPaths({f1, f2}, false);
    // The check asks for the draw result first and for the matches after it, the reverse of the
    // order in which this test supplies anything.
    p->cmdMediaCheck();
    EXPECT_EQ(main.panelText, QStringLiteral("本期开奖号码尚未更新。"));
    // One result per match, in ticket order. Only the chosen matches count, here 3 at match 1 and
    // 1 at match 2.
    main.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    p->cmdMediaCheck();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未选择场次。"));
    p->games()->box(0)->setChecked(true);
    p->games()->box(1)->setChecked(true);
    p->cmdMediaCheck();
    // a and b admit 3 and 1 at matches 1 and 2; c does not admit 1 at match 2.
    EXPECT_EQ(main.panelText, QStringLiteral("媒体对奖完毕。命中2场：2"));
    QTreeWidget* v = p->files()->view();
    EXPECT_EQ(v->headerItem()->text(2), QStringLiteral("命中2场"));
    EXPECT_EQ(v->topLevelItem(0)->text(2), QStringLiteral("2"));
    // A file without a hit shows an empty cell, not 0.
    EXPECT_EQ(v->topLevelItem(1)->text(2), QString());
    w.close();
    // The list file keeps the title line and the hit cells; the settings keep the header.
    const QByteArray list = testing_support::fileBytes(app::SideFile(QStringLiteral("MediaCover.lst")));
    EXPECT_TRUE(list.startsWith("\xce\xc4\xbc\xfe\xc3\xfb\t")) << list.toStdString();  // "文件名" in GBK
    // A row of the list file is the path, the number of media and the hits, separated by tabs.
    EXPECT_TRUE(list.contains(f1.toUtf8() + "\t3\t2\r\n")) << list.toStdString();
    EXPECT_EQ(settings::GetSetting(QStringLiteral("MediaCover_ColumnHeaders")), QStringLiteral("命中2场"));
    frmCover again(&main);
    // The rows are loaded by this call, so a window that is merely built is not enough for the
    // check below.
    again.panel()->activate();
    EXPECT_EQ(again.panel()->files()->rowText(0, 2), QStringLiteral("2"));
    EXPECT_EQ(again.panel()->files()->view()->headerItem()->text(2), QStringLiteral("命中2场"));
    again.close();
    freshStart();
}

namespace {
// Main services whose progress bar raises an error once it passes a value.
struct FailingProgress : RecordingMainServices {
    // A negative value switches the failure off, so that the same object can serve a good run
    // first and a failing one after it.
    int32_t failAbove = -1;
    void SetProgress(int32_t v) override {
        // Thrown out of the middle of a run. The text is the one the window is expected to show on
        // its status line.
        if (failAbove >= 0 && v > failAbove) throw vb::Error(6, "test", "溢出");
        RecordingMainServices::SetProgress(v);
    }
};
}  // namespace

TEST(FrmCover, AFailedMediaCheckIsNotReportedAsDone) {
    freshStart();
    QTemporaryDir tmp;
    FailingProgress main;
    main.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    frmCover w(&main);
    CoverPanel* p = w.panel();
    // The same path is added twice and gives two rows, each with 3 media and 2 hits, so the good
    // run reports 4.
    p->files()->addPaths({threeMedia(tmp.path()), threeMedia(tmp.path())}, false);
    p->games()->box(0)->setChecked(true);
    p->games()->box(1)->setChecked(true);
    p->cmdMediaCheck();
    ASSERT_EQ(main.panelText, QStringLiteral("媒体对奖完毕。命中2场：4"));
    QTreeWidget* v = p->files()->view();
    // The second cell must be filled now, or finding it empty after the failed run would prove
    // nothing.
    ASSERT_EQ(v->topLevelItem(1)->text(2), QStringLiteral("2"));
    // The error comes while the second file is counted (after the first file's 3 media).
    main.failAbove = 3;
    p->cmdMediaCheck();
    EXPECT_EQ(main.panelText, QStringLiteral("溢出"));
    // The history still holds the one message of the good run, so the failed run did not claim to
    // be done at any moment.
    EXPECT_TRUE(main.panelHistory.filter(QStringLiteral("媒体对奖完毕")).size() == 1);
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(v->topLevelItem(0)->text(2), QStringLiteral("2"));
    // The old hits of the file that was not finished are gone, while the first file, counted in
    // full, shows its number.
    EXPECT_EQ(v->topLevelItem(1)->text(2), QString());
    w.close();
    freshStart();
}

TEST(FrmCover, StoredSettingsOfTheWrongShapeAreIgnored) {
    freshStart();
    RecordingMainServices main;
    // Thirteen flags where there are fourteen matches. The value is dropped as a whole, so no box
    // is ticked, though the setting beside it is still used.
    settings::SaveSetting(QStringLiteral("MediaCover_Games"), QStringLiteral("1~1~1~1~1~1~1~1~1~1~1~1~1"));
    settings::SaveSetting(QStringLiteral("MediaCover_chkGamesX"), QStringLiteral("1"));
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    model::CurrentRecord()->ChoiceOrder = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    {
        // This window is closed and gone before the list file is written below, since closing a
        // window saves that file and would replace the test's content.
        frmCover w(&main);
        EXPECT_EQ(w.panel()->games()->count(), 0);
        EXPECT_TRUE(w.panel()->chkGamesX()->isChecked());
        EXPECT_EQ(w.panel()->games()->numberText(0), QStringLiteral("14"));
        w.close();
    }
    // A list file whose rows have two fields loads nothing.
    testing_support::putBytes(app::SideFile(QStringLiteral("MediaCover.lst")), "a.txt\t3\r\nb.txt\t4\r\n");
    frmCover w(&main);
    w.panel()->activate();
    EXPECT_EQ(w.panel()->files()->rowCount(), 0);
    w.close();
    freshStart();
}

// A run lets events through while it works, so a click can arrive in the middle of it. The timer
// plays that click.
TEST(FrmCover, ASecondRunDuringASplitIsRefused) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCover w(&main);
    w.show();
    CoverPanel* p = w.panel();
    p->games()->box(0)->setChecked(true);
    p->files()->addPaths({threeMedia(tmp.path()), threeMedia(tmp.path())}, false);
    bool tried = false;
    // Queued before the run starts and fired from inside it. Both commands must return without
    // starting anything, and cancel must leave the window open.
    QTimer::singleShot(0, &w, [&] {
        tried = true;
        EXPECT_TRUE(w.busy());
        p->cmdCover();
        p->cmdMediaCheck();
        w.cancel();
    });
    p->cmdCover();
    // Without this check the test would pass unseen if the run handled no events and the timer did
    // not fire.
    EXPECT_TRUE(tried);
    // The 6 is two entries of three media each. One such call means that the inner split was
    // turned away.
    EXPECT_EQ(main.calls.filter(QStringLiteral("StartProgress:6:1:媒体拆分")).size(), 1);
    EXPECT_EQ(main.calls.filter(QStringLiteral("媒体对奖")).size(), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(main.panelText, QStringLiteral("媒体覆盖分析完毕。"));
    w.close();
}

}  // namespace test_frm_cover
