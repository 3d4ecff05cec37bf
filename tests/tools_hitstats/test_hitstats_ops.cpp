// The working-set statistics over a real working set: cells, messages, stored tables, the
// three dialogs offscreen, and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "stats/HitsCheck.h"
#include "stats/HitsPatternMatch.h"
#include "stats/HitsSameMatch.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/hitstats/HitStatsOps.h"
#include "tools/hitstats/frmDist.h"
#include "tools/hitstats/frmMediaMatch.h"
#include "tools/hitstats/frmSimuHits.h"
#include "workset/MediaWorkingSet.h"

namespace test_hitstats_ops {

// Builds a media record through Init with a fixed second text "a". The export test relies on that
// "a", since it looks for the name, a tab and then "a" in the written file.
model::cQuarnelby mediaOf(const QString& items, const QString& name = QStringLiteral("m")) {
    model::cQuarnelby m;
    m.Init(name, QStringLiteral("a"), items);
    return m;
}

const QString kAll3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
// The first five matches pick only "3" and the other nine pick "3" or "1". This gives the pattern
// tests a media that agrees with an all-"3" pattern in exactly five matches.
const QString kFive3 = QStringLiteral("3-3-3-3-3-31-31-31-31-31-31-31-31-31");

// The clipboard is shared by the whole process, so a test has to read it before the next copy
// replaces the text.
QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// Starts each test from one known issue without results. The current record and the statistics
// tables are global, so whatever an earlier test left there would otherwise show up here. rec is
// declared before ws because ws keeps a pointer to it, and members are destroyed in reverse order.
struct Fixture {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    hitstats::HitStatsHooks hooks;
    // The hooks count calls instead of opening windows, so a test can tell whether a run got as
    // far as its dialog.
    int distShown = 0, simuShown = 0;
    Fixture() {
        ws.setServices(&rec);
        // Without a Yield callback the run never hands control back in the middle. The test about
        // media arriving during a run installs its own.
        ws.Yield = nullptr;
        // The list and index are set before CurrentRecord() is used, so the cleared record is that
        // of issue 2024001.
        model::SetIssueList({2024001});
        model::setCurrentIssueIndex(0);
        model::CurrentRecord()->Results.clear();
        model::CurrentRecord()->Prizes.clear();
        rec.issues = QStringList{QStringLiteral("2024001")};
        rec.issueIndex = 0;
        // These lambdas capture this, so a Fixture must stay where it was built for as long as its
        // hooks are in use.
        hooks.showDist = [this](QWidget*, MainServices*) { ++distShown; };
        hooks.showSimuHits = [this](QWidget*, const QString&) { ++simuShown; };
    }
    void add(const QString& items, const QString& name = QStringLiteral("m")) {
        // A failed ASSERT leaves only this helper and the calling test goes on, so later row
        // numbers in that test may then be off by one.
        ASSERT_TRUE(ws.AddMedia(mediaOf(items, name)));
    }
    // Gives all 14 matches the same result code. Code 0 is the result that "3" hits, so with
    // setResult(0) kAll3 scores 14 and a media of only "1" scores 0.
    void setResult(int32_t code) { model::CurrentRecord()->Results.assign(14, code); }
};

// A window drawn offscreen: saved for a look and checked for something drawn.
void renderCheck(QWidget& w, const QString& name) {
    // The window is never shown here, so it has to be sized to its contents before grab() draws
    // it.
    w.adjustSize();
    const QImage img = w.grab().toImage();
    ASSERT_FALSE(img.isNull());
    // QC_SHOT_DIR keeps the pictures for a look by hand.
    const QString dir = qEnvironmentVariable("QC_SHOT_DIR", testing_support::programFolder());
    // The outcome of the save is not tested: a picture folder that cannot be written does not fail
    // the test, only an empty or very narrow image does.
    img.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    EXPECT_GT(img.width(), 100);
}

// Follows one full run from the cells through the global tables to the dialog. The three media hit
// 14, 9 and 0 matches of an all-"3" result.
TEST(HitsCheckRun, CellsTablesAndDialog) {
    Fixture f;
    f.add(kAll3);
    f.add(QStringLiteral("3-3-3-3-3-3-3-3-3-1-1-1-1-1"));
    f.add(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    f.setResult(0);
    EXPECT_TRUE(hitstats::MediaHitsCheck(f.ws, &f.rec, nullptr, f.hooks));
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QStringLiteral("14"));
    // Hit counts are padded to two characters, so one-digit values carry a leading blank.
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColHits), QStringLiteral(" 9"));
    EXPECT_EQ(f.ws.CellText(3, MediaWorkingSet::ColHits), QStringLiteral(" 0"));
    // The table runs downward from 14 hits: index 0 counts media with 14 hits and index 5 those
    // with 14 - 5 = 9.
    EXPECT_EQ(stats::HitCountDist[0], 1.0f);
    EXPECT_EQ(stats::HitCountDist[5], 1.0f);
    // Each of the three media picks one result per match and so holds a single stake, which makes
    // 3 in total.
    EXPECT_EQ(stats::HitCheckStakeTotal, 3);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体对奖完毕。"));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:3:1:媒体对奖")));
    EXPECT_EQ(f.distShown, 1);
    EXPECT_FALSE(f.ws.Busy());
}

// The result is checked before any work begins: no progress is started, no cell is written and no
// dialog opens.
TEST(HitsCheckRun, WithoutAResultItSaysSoAndChangesNothing) {
    Fixture f;
    f.add(kAll3);
    EXPECT_FALSE(hitstats::MediaHitsCheck(f.ws, &f.rec, nullptr, f.hooks));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未更新或输入开奖号码。"));
    EXPECT_TRUE(f.ws.CellText(1, MediaWorkingSet::ColHits).isEmpty());
    EXPECT_EQ(f.distShown, 0);
    // The calls are joined into one text because the recorded entry carries its arguments, and any
    // StartProgress at all would be wrong here.
    EXPECT_FALSE(f.rec.calls.join(QLatin1Char(' ')).contains(QStringLiteral("StartProgress")));
}

TEST(HitsCheckRun, MediaArrivingWhileTheRunYieldsJoinAfterItAndOthersAreRefused) {
    Fixture f;
    // 4096 media fill the list's storage exactly, so one more would move it while the run
    // holds pointers into it.
    const int n = 4096;
    // Rows count from 1 while i counts from 0, so odd rows hold the "1" media (0 hits) and even
    // rows hold kAll3 (14 hits).
    for (int i = 0; i < n; ++i) f.add(i % 2 ? kAll3 : QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    f.setResult(0);
    int turns = 0;
    QStringList refusals;
    f.ws.Yield = [&] {
        // Only the first turn acts. Otherwise each yield would queue another late media and add
        // two more refusals.
        if (++turns != 1) return;
        // The clipboard and hand-off paths add through AddMedia; a clear and a second run are
        // refused with the text that names the run.
        EXPECT_TRUE(
            f.ws.AddMedia(mediaOf(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"), QStringLiteral("late"))));
        // The late media is accepted but parked: the count stays at n and one entry waits until
        // the run lets go of the set.
        EXPECT_EQ(f.ws.Count(), n);
        EXPECT_EQ(f.ws.PendingCount(), 1u);
        f.ws.MediaClearAll();
        // The panel text is taken right after each call, because the next message overwrites it.
        refusals << f.rec.panelText;
        EXPECT_FALSE(hitstats::StoreMediaDistribution(f.ws, &f.rec, {}));
        refusals << f.rec.panelText;
    };
    EXPECT_TRUE(hitstats::MediaHitsCheck(f.ws, &f.rec, nullptr, f.hooks));
    // Without this check the test could pass with the callback never called and none of its inner
    // expectations run.
    EXPECT_GT(turns, 0);
    // Both refusals name the run that holds the set.
    EXPECT_EQ(refusals, QStringList(2, QStringLiteral("「媒体对奖」正在使用媒体列表，请等它完成后再试。")));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体对奖完毕。"));
    // The run scored the set it started with; the late media came in after it.
    ASSERT_EQ(f.ws.Count(), n + 1);
    EXPECT_EQ(f.ws.PendingCount(), 0u);
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QStringLiteral(" 0"));
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColHits), QStringLiteral("14"));
    // The waiting media is appended at the end, so the rows already scored keep their numbers.
    EXPECT_EQ(f.ws.Item(n + 1).Name(), QStringLiteral("late"));
    EXPECT_EQ(f.ws.MediaCount(), n + 1);
    // The stake total is n and not n + 1, which shows that the late media was not scored.
    EXPECT_EQ(stats::HitCheckStakeTotal, n);
    EXPECT_FALSE(f.ws.Busy());
}

// An import holds the set much as a run does: the hits check and the clear are both refused. Media
// added during the import are not parked, though, since they are what the import brings in.
TEST(HitsCheckRun, RefusedWhileAnImportHoldsTheSet) {
    Fixture f;
    f.add(kAll3);
    f.setResult(0);
    f.ws.BeginImport();
    EXPECT_FALSE(hitstats::MediaHitsCheck(f.ws, &f.rec, nullptr, f.hooks));
    EXPECT_EQ(f.rec.panelText, MediaWorkingSet::BusyText());
    EXPECT_EQ(f.distShown, 0);
    // This clear is refused, so the one media survives. The same call succeeds after EndImport().
    f.ws.MediaClearAll();
    EXPECT_EQ(f.ws.Count(), 1);
    // The import's own media go straight in.
    f.add(kAll3);
    EXPECT_EQ(f.ws.Count(), 2);
    f.ws.EndImport();
    f.ws.MediaClearAll();
    EXPECT_EQ(f.ws.Count(), 0);
}

TEST(DistributionRun, StoresSharesAndClearsOnNoBets) {
    Fixture f;
    f.add(kAll3);
    f.add(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    // The empty list selects no particular rows, and the run then takes the whole set, as the
    // progress length of 2 and the total of 2 show.
    EXPECT_TRUE(hitstats::StoreMediaDistribution(f.ws, &f.rec, {}));
    ASSERT_EQ(model::StakeDistribution.Matches(), 14);
    // In match 1 one of two stakes is on "3", so the share is 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(model::StakeDistribution(0, 0), 0.5f);
    EXPECT_EQ(stats::MatchStakeTotals[0], 2);
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:2:1:注码分布统计")));
    f.ws.MediaClearAll();
    // With nothing to count the run returns false and also empties the stored table, so the shares
    // of the earlier set cannot be taken for current ones.
    EXPECT_FALSE(hitstats::StoreMediaDistribution(f.ws, &f.rec, {}));
    EXPECT_TRUE(model::StakeDistribution.isEmpty());
}

TEST(DistDialog, ViewsReportAndCopies) {
    Fixture f;
    f.add(kAll3);
    // The first match picks two results, which makes two stakes, and "#" leaves the last match
    // without a pick. This media can therefore hit 13 matches at most.
    f.add(QStringLiteral("31-3-3-3-3-3-3-3-3-3-3-3-3-#"));
    f.setResult(0);
    ASSERT_TRUE(hitstats::MediaHitsCheck(f.ws, &f.rec, nullptr, f.hooks));
    hitstats::frmDist d(&f.rec);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("媒体命中分布"));
    EXPECT_TRUE(d.OptionOdds[0]->isChecked());
    // Match 1: 1 + 1 on "3", 1 on "1" (the two-result match adds 2 \ 2).
    EXPECT_EQ(d.TextOdds[0]->text(), QStringLiteral("66.7%"));
    EXPECT_EQ(d.TextOdds[1]->text(), QStringLiteral("33.3%"));
    // The boxes go three to a match in the order 3, 1, 0, so index 39 = 13 * 3 is the "3" of match
    // 14.
    EXPECT_TRUE(d.TextOdds[39]->text() == QStringLiteral("100%"));  // match 14: only the first media
    EXPECT_EQ(d.TextOddsPercent[0]->text(), QStringLiteral("中14场"));
    EXPECT_EQ(d.TextOddsList[0]->text(), QStringLiteral("1"));
    // The media hit 14 and 13, and (14 + 13) / 2 = 13.50. Each media counts once, although the
    // second holds two stakes.
    EXPECT_EQ(d.TextHitsAve->text(), QStringLiteral("13.50"));
    renderCheck(d, QStringLiteral("frmDist"));

    d.cmdCopy_MouseUp(0);
    // Kept in a variable because the copies below replace the clipboard.
    const QString shares = clipboardText();
    EXPECT_TRUE(shares.startsWith(QStringLiteral("注码分布：\r\n\r\n第1场\t66.7%\t33.3%\t0%\r\n")));
    EXPECT_TRUE(shares.endsWith(QStringLiteral("平均：\t13.50")));
    d.OptionOdds[1]->setChecked(true);
    // setChecked() does not emit clicked, so the handler is called by hand to switch the view from
    // shares to stakes. Match 1 then reads 2, 1, 0 where it read 66.7%, 33.3%, 0%.
    d.OptionOdds_Click();
    d.cmdCopy_MouseUp(0);
    EXPECT_TRUE(clipboardText().contains(QStringLiteral("第1场\t2\t1\t0\r\n")));
    EXPECT_EQ(clipboardText(), d.DistReportText());

    // With a modifier: the summary line; without a prize record the clipboard stays empty.
    d.cmdCopy_MouseUp(1);
    EXPECT_TRUE(clipboardText().isEmpty());
    // With prizes present the summary line can be built: it opens with the issue number and ends
    // with the last prize value, 678.
    model::CurrentRecord()->Prizes = {100, 1, 2, 3, 4, 5, 678};
    d.cmdCopy_MouseUp(2);
    EXPECT_EQ(clipboardText(), QStringLiteral("2024001\t2\t0\t0%\t/\t678"));
}

TEST(SameMatchRun, ColumnAddedOnceAndCells) {
    Fixture f;
    f.add(kAll3);
    // One media has nothing to be compared with, so the run returns 0 and does not add the column.
    EXPECT_EQ(hitstats::MediaSameMatches(f.ws, &f.rec, f.hooks), 0);
    EXPECT_FALSE(f.ws.HasSameColumn());
    f.add(kAll3);
    // Differs from the two rows before it only in match 14, so it shares 13 matches with either of
    // them.
    f.add(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-#"));
    int sized = 0;
    f.hooks.autoSizeColumns = [&] { ++sized; };
    EXPECT_EQ(hitstats::MediaSameMatches(f.ws, &f.rec, f.hooks), 3);
    EXPECT_TRUE(f.ws.HasSameColumn());
    EXPECT_EQ(f.ws.VisibleColumnCount(), 14);
    EXPECT_EQ(MediaWorkingSet::ColumnCaption(MediaWorkingSet::ColSame), QStringLiteral("相同"));
    // The first row has no earlier media to compare with and stays blank, although it equals the
    // second.
    EXPECT_TRUE(f.ws.CellText(1, MediaWorkingSet::ColSame).isEmpty());
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColSame), QStringLiteral("14"));
    EXPECT_EQ(f.ws.CellText(3, MediaWorkingSet::ColSame), QStringLiteral("13"));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体相同场次计算并显示完毕。"));
    EXPECT_EQ(sized, 1);
    // Sorting by the new column works like any other.
    f.ws.SortRowsByColumn(MediaWorkingSet::ColSame, true);
    // The true above sorts downward, which brings the row with 14 to the top.
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColSame), QStringLiteral("14"));
}

// The return value has three meanings: -1 when the run cannot start, 0 when no match was found,
// and otherwise the number of matches in which all the media were right or all were wrong. The
// dialog opens only in the last case.
TEST(SimuHitsRun, MessagesAndDialog) {
    Fixture f;
    f.add(kAll3);
    EXPECT_EQ(hitstats::MediaSimuHits(f.ws, &f.rec, nullptr, {}, f.hooks), -1);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未采集或导入媒体数据，或媒体数据不足2条。"));
    f.add(kAll3);
    f.add(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    f.add(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"));
    // The result comes from the services' text here, not from the record. Three results instead of
    // 14 are treated like none at all.
    f.rec.resultText = QStringLiteral("3-1-0");
    EXPECT_EQ(hitstats::MediaSimuHits(f.ws, &f.rec, nullptr, {}, f.hooks), -1);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未更新或输入开奖号码。"));
    f.rec.resultText = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    // All four: 3, 1, 0 each picked by someone, nothing found.
    EXPECT_EQ(hitstats::MediaSimuHits(f.ws, &f.rec, nullptr, {2}, f.hooks), 0);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("统计完毕，未找到同对/同错场次。"));
    EXPECT_EQ(f.simuShown, 0);
    // Three selected rows: the "3" media and the "1" media.
    EXPECT_EQ(hitstats::MediaSimuHits(f.ws, &f.rec, nullptr, {1, 2, 3}, f.hooks), 0);
    EXPECT_EQ(stats::SameHitMediaCount, 3);
    // Rows 1 and 2 are both right in all 14 matches, so each match counts.
    EXPECT_EQ(hitstats::MediaSimuHits(f.ws, &f.rec, nullptr, {1, 2}, f.hooks), 14);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体同对同错统计完毕。"));
    EXPECT_EQ(f.simuShown, 1);
}

TEST(SimuHitsDialog, LabelsButtonsAndCopies) {
    // The dialog reads these global tables, so they are filled before it is built. A match is all
    // right when its count equals the media count: indexes 0, 4 and 13 hold 3 and appear as
    // matches 1, 5 and 14.
    stats::SameHitMediaCount = 3;
    stats::SameHitCounts.fill(1);
    stats::SameHitCounts[0] = 3;
    stats::SameHitCounts[4] = 3;
    stats::SameHitCounts[13] = 3;
    {
        hitstats::frmSimuHits d(QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
        EXPECT_EQ(d.lblCount->text(), QStringLiteral("3"));
        EXPECT_EQ(d.lblHits->text(), QStringLiteral("1,5,14"));
        EXPECT_EQ(d.lblHitsCount->text(), QStringLiteral("3"));
        EXPECT_TRUE(d.cmdCopyHits->isEnabled());
        // No count is 0, so there is no match that all the media missed and nothing to copy.
        EXPECT_FALSE(d.cmdCopyMiss->isEnabled());
        d.cmdCopyHits_MouseUp(0);
        EXPECT_EQ(clipboardText(), QStringLiteral("1,5,14"));
        // With a modifier the copied text gets a caption and a line end around the same numbers.
        d.cmdCopyHits_MouseUp(1);
        EXPECT_EQ(clipboardText(), QStringLiteral("同对场次：1,5,14\r\n"));
        renderCheck(d, QStringLiteral("frmSimuHits"));
    }
    stats::SameHitCounts.fill(1);
    // A count of 0 among three media means that all of them missed match 2. The other counts are
    // 1, so no match is all right and the two buttons trade states.
    stats::SameHitCounts[1] = 0;
    // The braces keep this a variable: with round brackets it would be read as a function
    // declaration.
    hitstats::frmSimuHits d{QString()};
    EXPECT_FALSE(d.cmdCopyHits->isEnabled());
    EXPECT_TRUE(d.cmdCopyMiss->isEnabled());
    d.cmdCopyMiss_MouseUp(4);
    EXPECT_EQ(clipboardText(), QStringLiteral("同错场次：2\r\n"));
}

TEST(MediaMatchDialog, AcceptCancelSettingsAndKeys) {
    settings::DeleteSetting(QStringLiteral("Match_Combo"));
    settings::SaveSetting(QStringLiteral("Match_Type"), QStringLiteral("2"));
    settings::SaveSetting(QStringLiteral("Match_Ctn"), QStringLiteral("1"));
    {
        // The callable supplies the pattern of the clicked row, and an empty text means that no
        // row was clicked.
        hitstats::frmMediaMatch d([] { return QString(); });
        EXPECT_EQ(d.windowTitle(), QStringLiteral("媒体复式匹配选项"));
        EXPECT_EQ(d.lblCount->text(), QStringLiteral("1注"));
        EXPECT_TRUE(d.optMatch[2]->isChecked());
        EXPECT_TRUE(d.optCtn[1]->isChecked());
        // Preset 6 covers all three results in each of the 14 matches, hence 3^14 = 4782969
        // stakes.
        d.cmd310_Click(6);
        EXPECT_EQ(d.lblCount->text(), QStringLiteral("4782969注"));
        d.cmd310_Click(8);  // no row clicked: unchanged
        EXPECT_EQ(d.txtCombo->text(), stats::PatternPresetText(6));
        renderCheck(d, QStringLiteral("frmMediaMatch"));
        // Preset 7 empties the text, and without a pattern the stake label is blank too.
        d.cmd310_Click(7);
        EXPECT_TRUE(d.lblCount->text().isEmpty());
        // isVisible() is false for a window never shown, so the window must be open before the
        // checks on staying open and closing mean anything.
        d.show();
        d.cmdMatch_Click();  // empty text: stays open
        EXPECT_TRUE(d.isVisible());
        // Keys outside the pattern alphabet are dropped.
        for (const QString& key :
             {QStringLiteral("a"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("-")}) {
            // The key code is 0 and only the text is set, so the filter has to judge by the
            // character itself.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QApplication::sendEvent(d.txtCombo, &press);
        }
        EXPECT_EQ(d.txtCombo->text(), QStringLiteral("3-"));
        d.txtCombo->setText(kFive3);
        // Changes the mode away from the stored 2, so that the saved "1" below can only come from
        // this acceptance.
        d.optMatch[1]->setChecked(true);
        d.cmdMatch_Click();
        EXPECT_FALSE(d.isVisible());
    }
    // The dialog is gone by now. Its answer lives on in the global pattern, mode and flag, which
    // is where the matching run finds it.
    EXPECT_TRUE(stats::HasUsablePattern());
    EXPECT_EQ(stats::MatchPatternType, 1);
    EXPECT_TRUE(stats::MatchPatternCtn);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Match_Combo")), kFive3);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Match_Type")), QStringLiteral("1"));
    {
        hitstats::frmMediaMatch d([] { return QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"); });
        EXPECT_EQ(d.txtCombo->text(), kFive3);  // restored from the settings
        d.cmd310_Click(8);
        EXPECT_EQ(d.txtCombo->text(), QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
        d.cmdCancel_Click();
    }
    // Cancel also discards the pattern accepted earlier, so a run that follows sees that there is
    // nothing to match.
    EXPECT_FALSE(stats::HasUsablePattern());
}

// The click buttons answer the keyboard and their "&" keys as well as the mouse; Enter in the
// text box presses none of them; the key filter lets Delete edit and drops typed-in text of
// an input method that holds other characters.
TEST(MediaMatchDialog, KeyboardAndInputMethod) {
    settings::DeleteSetting(QStringLiteral("Match_Combo"));
    settings::DeleteSetting(QStringLiteral("Match_Type"));
    settings::DeleteSetting(QStringLiteral("Match_Ctn"));
    // Clears the accepted pattern, so the last check of this test proves that this click set it.
    stats::MatchPattern.reset();
    hitstats::frmMediaMatch d([] { return QString(); });
    d.show();
    d.activateWindow();
    d.txtCombo->setFocus();
    d.txtCombo->setText(QStringLiteral("1-0"));
    // A Qt dialog can hand Enter to a default button. Unchanged text and an open window show that
    // neither a preset nor the match button was pressed.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(d.txtCombo, &enter);
    EXPECT_EQ(d.txtCombo->text(), QStringLiteral("1-0"));
    EXPECT_TRUE(d.isVisible());

    d.txtCombo->setCursorPosition(0);
    // Delete arrives with the text 0x7f, which is not a pattern character. A filter that looked
    // only at the text would swallow it, and the "1" would stay.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(d.txtCombo, &del);
    EXPECT_EQ(d.txtCombo->text(), QStringLiteral("-0"));

    d.txtCombo->setCursorPosition(0);
    QInputMethodEvent wide(QString(), {});
    // An input method commits text without a key press, so it needs its own filter. The full-width
    // digit is dropped while the plain "3" below goes in at the cursor.
    wide.setCommitString(QStringLiteral("３"));
    QApplication::sendEvent(d.txtCombo, &wide);
    EXPECT_EQ(d.txtCombo->text(), QStringLiteral("-0"));
    QInputMethodEvent three(QString(), {});
    three.setCommitString(QStringLiteral("3"));
    QApplication::sendEvent(d.txtCombo, &three);
    EXPECT_EQ(d.txtCombo->text(), QStringLiteral("3-0"));

    // click() goes through the button's own signal, whereas the other tests call the handler
    // directly.
    d.cmd310[1]->click();
    EXPECT_EQ(d.txtCombo->text(), stats::PatternPresetText(1));
    d.cmdMatch->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(stats::HasUsablePattern());
}

TEST(StatDialogs, OkButtonsAnswerTheKeyboard) {
    // The form opens without services and without a run before it.
    hitstats::frmDist dist(nullptr);
    dist.show();
    dist.cmdExit->click();
    EXPECT_FALSE(dist.isVisible());
    stats::SameHitMediaCount = 2;
    stats::SameHitCounts.fill(0);
    hitstats::frmSimuHits simu{QString()};
    simu.show();
    simu.cmdOK->click();
    EXPECT_FALSE(simu.isVisible());
}

TEST(MediaMatchRun, CellsAndExport) {
    Fixture f;
    f.add(kFive3, QStringLiteral("短名"));
    f.add(kAll3, QStringLiteral("一个非常非常长的媒体名称超过二十三"));
    // The dialog accepts "3" x 14 with mode 2 and "连续".
    f.hooks.showMediaMatch = [](QWidget*, const QString&) {
        stats::MatchPattern = stats::PatternOfText(stats::PatternPresetText(0));
        stats::MatchPatternType = 2;
        stats::MatchPatternCtn = true;
    };
    EXPECT_EQ(hitstats::MediaPatternMatch(f.ws, &f.rec, nullptr, f.hooks), 2);
    // Only the five plain "3" matches agree with the pattern; "31" does not count in this mode.
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QStringLiteral(" 5"));
    EXPECT_EQ(f.ws.CellText(2, MediaWorkingSet::ColHits), QStringLiteral("14"));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体匹配完毕，匹配结果显示在实中栏内。"));

    ui::ScriptedDialogService dlg;
    // The export remembers its last file between calls, so this is reset to make the first request
    // independent of other tests.
    hitstats::ResetPatternExportMemory();
    const QString target = QDir(testing_support::programFolder()).filePath(QStringLiteral("match.txt"));
    dlg.queueSave(target);
    EXPECT_EQ(hitstats::MediaPatternExport(f.ws, &f.rec, nullptr), 2);
    ASSERT_EQ(dlg.saveRequests.size(), 1);
    EXPECT_EQ(dlg.saveRequests[0].title, QStringLiteral("导出媒体匹配结果"));
    EXPECT_TRUE(dlg.saveRequests[0].overwritePrompt);
    EXPECT_EQ(dlg.saveRequests[0].defaultExt, QStringLiteral("txt"));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体匹配结果导出完毕。"));
    const QByteArray bytes = text::readBytes(target);
    const QString text = text::fromGbk(bytes);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("匹配复式：3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n匹配模式：反向匹配，连续\r\n\r\n")));
    // The name has 17 characters, which take 34 bytes in GBK, and it is written in full before the
    // tab.
    EXPECT_TRUE(bytes.contains(text::toGbk(QStringLiteral("一个非常非常长的媒体名称超过二十三\ta"))));
    // The next export proposes the file just written.
    dlg.queueSave(target);
    hitstats::MediaPatternExport(f.ws, &f.rec, nullptr);
    EXPECT_EQ(dlg.saveRequests[1].fileName, target);
    // A file that cannot be written is a failure.
    const QString noDir = QDir(testing_support::programFolder()).filePath(QStringLiteral("no/such/dir"));
    dlg.queueSave(noDir + QStringLiteral("/x.txt"));
    // A failed write returns -1, apart from the 0 that means nothing was exported, and the message
    // names both the file and the missing folder.
    EXPECT_EQ(hitstats::MediaPatternExport(f.ws, &f.rec, nullptr), -1);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体匹配结果导出失败：") + noDir +
                                   QStringLiteral("/x.txt（文件夹不存在：") + noDir + QStringLiteral("）"));

    // A cancelled dialog: the run ends, the cells stay, the export does nothing.
    f.hooks.showMediaMatch = [](QWidget*, const QString&) { stats::MatchPattern = model::cQuarnelby(); };
    // An empty pattern after the hook means cancel. The run returns before touching the cells, so
    // row 1 keeps the 5 of the earlier match.
    EXPECT_EQ(hitstats::MediaPatternMatch(f.ws, &f.rec, nullptr, f.hooks), 0);
    EXPECT_EQ(f.ws.CellText(1, MediaWorkingSet::ColHits), QStringLiteral(" 5"));
    EXPECT_EQ(hitstats::MediaPatternExport(f.ws, &f.rec, nullptr), 0);
    // Still the three requests from before: without a pattern the export ends before it asks for a
    // file.
    EXPECT_EQ(dlg.saveRequests.size(), 3);
}

}  // namespace test_hitstats_ops
