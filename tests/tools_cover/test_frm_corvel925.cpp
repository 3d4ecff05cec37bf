// The two fixed-table windows offscreen: the checks before a run and their texts, the ticked
// list a run works on, the order of the conversions, failures named in the final text, the
// stored settings, and that the window stays open and refuses a second start while a run
// goes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/cover/frmCorvel925.h"
#include "tools/cover/frmCorvel925N.h"
#include "uikit/MatchChoice.h"

namespace test_frm_corvel925 {

using cover::frmCorvel925;
using cover::frmCorvel925N;

namespace {

// The windows read their stored settings on opening and the issue table is shared, so ticks,
// folders or teams from one test would otherwise change the start state of the next. Tests that
// leave settings or an issue behind also call this at their end.
void freshStart() {
    for (const char* k : {"TotoCorvel925N_chkGame", "TotoCorvel925N_chk2", "TotoCorvel925N_chk3",
                          "TotoCorvel925N_chk4", "TotoCorvel925N_txtOutput", "TotoCorvel925N_Pos1",
                          "TotoCorvel925_chkGame", "TotoCorvel925_txtOutput", "TotoCorvel925_Pos2"})
        settings::DeleteSetting(QString::fromLatin1(k));
    model::ResetIssueTable();
}

// Takes match numbers from 1 to 14, while the boxes count from 0. All boxes are cleared first
// because a window without stored ticks opens with all 14 ticked.
void tick(uikit::MatchChoice* c, std::initializer_list<int> matches) {
    c->clearAll();
    for (int m : matches) c->box(m - 1)->setChecked(true);
}

// Counts plain files only, so a subfolder does not disturb the totals.
int filesIn(const QString& dir) { return int(QDir(dir).entryList(QDir::Files).size()); }

}  // namespace

TEST(FrmCorvel925N, ChecksBeforeARunInTheirOrder) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCorvel925N w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("批量N转5单注生成"));
    EXPECT_EQ(w.games()->count(), 14);
    EXPECT_FALSE(w.pBar1()->isVisible());

    // All 14 matches are ticked at this point, so the folder text is the only thing that can stop
    // the run.
    w.cmdStart();  // empty folder text
    EXPECT_EQ(main.panelText, QStringLiteral("媒体输出文件夹设置错误。"));

    // A folder with blanks around it that does not exist yet is made; 4 ticked is refused.
    const QString out = tmp.path() + QStringLiteral("/a/b");
    w.txtOutput()->setText(QStringLiteral("  ") + out + QStringLiteral("  "));
    tick(w.games(), {1, 2, 3, 4});
    w.cmdStart();
    EXPECT_EQ(main.panelText, QStringLiteral("您选择的场次数不足5场。"));
    // The folder exists although the run was refused: it is made before the number of matches is
    // checked.
    EXPECT_TRUE(QFileInfo(out).isDir());

    tick(w.games(), {3, 7, 8, 10, 14});
    // The list handed to a run is zero-based and ascending, so ticked match 3 appears as 2.
    EXPECT_EQ(w.TickedMatches(), (std::vector<int32_t>{2, 6, 7, 9, 13}));
    // With a usable folder and five matches, the missing conversion is the last check left to
    // refuse the start.
    for (QCheckBox* c : {w.chk2(), w.chk3(), w.chk4()}) c->setChecked(false);
    w.cmdStart();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未勾选转换项目。"));
    EXPECT_EQ(filesIn(out), 0);

    // 5转3 and 5转4 in that order, then the completion text.
    w.chk3()->setChecked(true);
    w.chk4()->setChecked(true);
    std::vector<int> order;
    w.conversionStarted = [&](int k) { order.push_back(k); };
    // The refusals above are dropped, so that the history compared below holds the texts of this
    // run and nothing else.
    main.panelHistory.clear();
    w.cmdStart();
    EXPECT_EQ(order, (std::vector<int>{3, 4}));
    // One status text per conversion and then the completion; a text for the unticked 5转2 would
    // break the comparison.
    EXPECT_EQ(main.panelHistory,
              (QStringList{QStringLiteral("5场转换为3场并N-1 ..."), QStringLiteral("5场转换为4场并N-1 ..."),
                           QStringLiteral("批量转换并生成完毕。")}));
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{QStringLiteral("5转3_03-07-08-10-14(22).txt"),
                                                             QStringLiteral("5转4_03-07-08-10-14(39).txt")}));
    EXPECT_FALSE(w.pBar1()->isVisible());
    EXPECT_FALSE(w.busy());
    w.close();
}

TEST(FrmCorvel925N, AFileThatCannotBeWrittenNamesTheFailureInsteadOfTheCompletion) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCorvel925N w(&main);
    w.txtOutput()->setText(tmp.path());
    // Six matches make six groups, and with all three conversions ticked the run has 18 files to
    // write.
    tick(w.games(), {1, 2, 3, 4, 5, 6});
    {
        // The filter includes the 5转2 prefix, so the files for the same five matches in the other
        // two conversions are written normally.
        testing_support::WriteFaultScope faults(text::WriteStage::AtRename,
                                                QStringLiteral("5转2_01-02-03-04-06"));
        w.cmdStart();
        // Proves that the fault really struck, and only once; without it a filter that matches
        // nothing would be harder to tell from a window that hides failures.
        EXPECT_EQ(faults.hits(), 1);
    }
    // The failure text takes the place of the completion text, although the run carried on to its
    // end.
    EXPECT_TRUE(main.panelText.startsWith(QStringLiteral("批量转换未全部完成：1个单注文件无法写入，首个：")))
        << main.panelText.toStdString();
    EXPECT_TRUE(main.panelText.contains(QStringLiteral("5转2_01-02-03-04-06(6).txt")));
    // The other files of all three conversions are there: 3 × 6 - 1.
    EXPECT_EQ(filesIn(tmp.path()), 17);
    w.close();
}

TEST(FrmCorvel925N, SettingsComeBackAndA13PartTickValueIsIgnored) {
    freshStart();
    RecordingMainServices main;
    {
        frmCorvel925N w(&main);
        tick(w.games(), {1, 3, 5, 7, 9, 11});
        w.chk3()->setChecked(false);
        w.txtOutput()->setText(QStringLiteral("/x/y/"));
        // Closing the window is what stores its settings, so the value can be read back right
        // after this block.
        w.close();
    }
    // One part per match in match order, 1 for ticked and 0 for not, joined by "~": always 14
    // parts.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoCorvel925N_chkGame")),
              QStringLiteral("1~0~1~0~1~0~1~0~1~0~1~0~0~0"));
    {
        frmCorvel925N w(&main);
        EXPECT_EQ(w.TickedMatches(), (std::vector<int32_t>{0, 2, 4, 6, 8, 10}));
        // The label must follow ticks that come from the settings, not only those made by hand.
        EXPECT_EQ(w.games()->countLabel()->text(), QStringLiteral("6"));
        EXPECT_FALSE(w.chk3()->isChecked());
        EXPECT_TRUE(w.chk4()->isChecked());
        EXPECT_EQ(w.txtOutput()->text(), QStringLiteral("/x/y/"));
        w.close();
    }
    // One part is missing. The value is dropped as a whole and the window falls back to all 14
    // ticked; the 13 readable parts are not applied.
    settings::SaveSetting(QStringLiteral("TotoCorvel925N_chkGame"),
                          QStringLiteral("1~0~1~0~1~0~1~0~1~0~1~0~0"));
    // The box ends up ticked, so a stored value other than 0 or 1 does not clear it.
    settings::SaveSetting(QStringLiteral("TotoCorvel925N_chk2"), QStringLiteral("2"));
    frmCorvel925N w(&main);
    EXPECT_EQ(w.games()->count(), 14);
    EXPECT_EQ(w.games()->countLabel()->text(), QStringLiteral("14"));
    EXPECT_TRUE(w.chk2()->isChecked());
    w.close();
    freshStart();
}

TEST(FrmCorvel925N, TeamLabelsAndOddsPicksOfTheCurrentIssue) {
    freshStart();
    // The list needs an issue and a current index before CurrentRecord gives the record that is
    // filled here.
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    model::IssueRecord* r = model::CurrentRecord();
    // The team table gets its size before the loop writes to it: the first index picks one of the
    // two names, the second the match.
    r->Teams.dim(14);
    for (int m = 0; m < 14; ++m) {
        r->Teams(0, m) = QStringLiteral("东%1").arg(m);
        r->Teams(1, m) = QStringLiteral("西%1").arg(m);
    }
    RecordingMainServices main;
    frmCorvel925N w(&main);
    EXPECT_EQ(w.games()->teamText(4), QStringLiteral("东4 - 西4"));
    w.games()->tickOddsRange(0, 8);  // no odds order: the ticks stay and the status says so
    EXPECT_EQ(w.games()->count(), 14);
    EXPECT_EQ(main.panelText, uikit::NoOddsOrderText());
    // The order is set after the window was opened, and the next pick already uses it, so the
    // window reads the record at the time of the pick.
    r->ChoiceOrder = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Both ends of the range count. Places 5 to 13 of this reversed order hold the matches 8 down
    // to 0, which makes nine ticks, and the earlier ones are replaced.
    w.games()->tickOddsRange(5, 13);
    EXPECT_EQ(w.TickedMatches(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    w.close();
    freshStart();
}

TEST(FrmCorvel925N, StaysOpenAndRefusesASecondStartWhileARunGoes) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    frmCorvel925N w(&main);
    // A child widget counts as visible only while its window is shown, so the progress bar check
    // inside the timer needs this.
    w.show();
    w.txtOutput()->setText(tmp.path());
    w.chk3()->setChecked(false);
    w.chk4()->setChecked(false);
    tick(w.games(), {1, 2, 3, 4, 5, 6, 7});
    bool checked = false;
    int nested = 0;
    // Counts the conversions begun. Only 5转2 stays ticked, so one run raises it to 1 and a nested
    // run would raise it further.
    w.conversionStarted = [&](int) { ++nested; };
    // The timer is set before the run but can fire only when events are processed. As cmdStart
    // returns after the run has ended, the callback comes in while files are still being written.
    QTimer::singleShot(0, &w, [&] {
        checked = true;
        EXPECT_TRUE(w.busy());
        EXPECT_TRUE(w.pBar1()->isVisible());
        w.cmdExit();   // 取 消 does nothing while the run goes
        w.cmdStart();  // nor does a second start
    });
    w.cmdStart();
    // Without this check the test could pass with the callback never called, and nothing inside it
    // would have been tested.
    EXPECT_TRUE(checked);
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(main.panelText, QStringLiteral("批量转换并生成完毕。"));
    // 5 of 7 matches give 21 groups, one file each, so the refused calls neither cut the run short
    // nor added files.
    EXPECT_EQ(filesIn(tmp.path()), 21);
    w.close();
}

TEST(FrmCorvel925, RunsNineMatchesWithEitherTable) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    {
        frmCorvel925 w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("9→5"));
        EXPECT_EQ(w.games()->countLabel()->text(), QStringLiteral("14"));
        w.txtOutput()->setText(tmp.path() + QStringLiteral("/n/m"));
        // All 14 matches are still ticked. This window wants exactly nine, so too many is refused
        // just like the eight tried next.
        w.cmdStart();
        EXPECT_EQ(main.panelText, QStringLiteral("您选择的场次数不是9场。"));
        tick(w.games(), {1, 2, 3, 4, 5, 6, 7, 8});
        w.cmdStart61();
        EXPECT_EQ(main.panelText, QStringLiteral("您选择的场次数不是9场。"));
        // Index 8 is match 9, which brings the eight ticks up to nine.
        w.games()->box(8)->setChecked(true);
        w.cmdStart();
        EXPECT_EQ(main.panelText, QStringLiteral("9转5单注媒体(27注)生成完毕。"));
        w.cmdStart61();
        EXPECT_EQ(main.panelText, QStringLiteral("9转5单注媒体(61注)生成完毕。"));
        const QString folder = tmp.path() + QStringLiteral("/n/m/");
        // 126 groups for each of the two tables; the row count in the names keeps both sets side
        // by side.
        EXPECT_EQ(filesIn(folder), 252);
        EXPECT_EQ(testing_support::fileBytes(folder + QStringLiteral("01-02-03-04-05(27).txt")).left(16),
                  QByteArray("33013#########\r\n"));
        {
            // The name filter includes (27), and the write breaks off halfway through the data of
            // the second group.
            testing_support::WriteFaultScope faults(text::WriteStage::HalfData,
                                                    QStringLiteral("01-02-03-04-06(27)"));
            w.cmdStart();
        }
        // Unlike the N-to-5 window, this one reports a run that was broken off, not one that was
        // merely incomplete.
        EXPECT_TRUE(
            main.panelText.startsWith(QStringLiteral("9转5单注媒体(27注)生成中止：1个单注文件无法写入")))
            << main.panelText.toStdString();
        EXPECT_FALSE(w.pBar1()->isVisible());
        // Nine matches are still ticked, so the refusal can only come from the empty folder text.
        w.txtOutput()->setText(QString());
        w.cmdStart();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体输出文件夹设置错误。"));
        w.close();
    }
    // Stored under this window's own key, so the ticks of the two windows do not overwrite each
    // other.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TotoCorvel925_chkGame")),
              QStringLiteral("1~1~1~1~1~1~1~1~1~0~0~0~0~0"));
    freshStart();
}

}  // namespace test_frm_corvel925
