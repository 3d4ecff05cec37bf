// The interference harness on the main window itself: a run that holds the working set and
// the current issue turns away the commands and the issue change of its turns, the arrivals
// wait and join the set after it, and the user's issue is the one shown during and after it.
// A run that holds nothing leaves the same interference free to act.
#include "HoldsHarness.h"
#include "platform/turns/Touch.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/IssueScope.h"
#include "tools/kit/RunScope.h"
#include "workset/SetHold.h"

namespace test_holds_kit {

class HoldsKitTest : public HoldsHarness {
protected:
    // A run over the working set: it walks the rows in several passes, handing out a turn
    // after each row while a past issue is current, and returns the names it saw.
    QStringList walk(ui::ToolWindow& window, kit::Shared states) {
        QStringList seen;
        kit::RunScope run(window, kit::Reporter::Main(main.get()), kit::Uses{states, &ws()});
        if (!run) return {QStringLiteral("refused")};
        run.exec([&] {
            kit::IssueScope issue;
            issue.SwitchTo(0);
            for (int32_t i = 1; i <= ws().Count(); ++i) {
                seen << ws().Item(i).Name() + QString::number(model::CurrentIssueIndex());
                ui::yield();
            }
            run.setStatus(QStringLiteral("走完了。"));
        });
        return seen;
    }
};

TEST_F(HoldsKitTest, AHeldRunTurnsAwayCommandsAndIssueChangesAndTheArrivalsWait) {
    ui::ToolWindow window;
    window.setWindowTitle(QStringLiteral("测试运行"));
    ui::ToolWindow other;
    other.setWindowTitle(QStringLiteral("另一个窗口"));
    const kit::Shared held = kit::Shared::WorkingSet | kit::Shared::CurrentIssue;
    const int before = ws().Count();
    const int userIssue = model::CurrentIssueIndex();
    ASSERT_GT(userIssue, 0);
    const QStringList undisturbed = walk(window, held);
    ASSERT_EQ(undisturbed.size(), before);

    Met met;
    Interference what;
    what.otherRun = [&] {
        walk(other, kit::Shared::WorkingSet);
        return main->GetPanelText();
    };
    QStringList disturbed;
    {
        auto at = Arm(what, met);
        disturbed = walk(window, held);
    }
    EXPECT_EQ(disturbed, undisturbed);
    ExpectHeld(met, held, QStringLiteral("测试运行"), before);
    EXPECT_EQ(met.currentIndexSeen, userIssue);  // the past issue was not shown to the turn
    ExpectArrivalsJoined(met, before);
    EXPECT_EQ(model::CurrentIssueIndex(), userIssue);
}

TEST_F(HoldsKitTest, WithoutHoldsTheInterferenceActs) {
    ui::ToolWindow window;
    window.setWindowTitle(QStringLiteral("测试运行"));
    Met met;
    Interference what;
    what.arrivals = false;
    {
        auto at = Arm(what, met);
        walk(window, kit::Shared::None);
    }
    ASSERT_TRUE(met.fired);
    EXPECT_EQ(met.countAfterCommands, 10);  // cleared, then imported again
    EXPECT_NE(met.issueBoxAfter, met.issueBoxBefore);
    // The program saw it too: after its first turn the run read the set and the issue it did
    // not hold.
    std::vector<kit::Shared> states;
    for (const turns::UnheldUse& use : turns::TakeUnheldUses()) {
        EXPECT_EQ(use.holder, QStringLiteral("测试运行"));
        states.push_back(kit::Shared(use.state));
    }
    EXPECT_NE(std::find(states.begin(), states.end(), kit::Shared::WorkingSet), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), kit::Shared::CurrentIssue), states.end());
}

}  // namespace test_holds_kit

namespace test_holds_kit {

// An import measures the media it adds under the current issue: the issue, the basis and the
// result box cannot change while it runs, and the media it adds are measured under the issue
// that stays.
TEST_F(HoldsKitTest, AnImportKeepsTheIssueItMeasuresUnder) {
    QComboBox* box = main->findChild<QComboBox*>(QStringLiteral("cboIssue"));
    const int before = box->currentIndex();
    QString said;
    int after = -1;
    {
        testing_support::AtFirstTurn at([&] {
            box->setCurrentIndex(before == 0 ? 1 : 0);
            said = main->GetPanelText();
            after = box->currentIndex();
        });
        dialogs->queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
        runCommand(QStringLiteral("Import"));
        ASSERT_TRUE(at.fired());
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(said, MediaWorkingSet::BusyText());
    EXPECT_EQ(ws().Count(), 20);
    EXPECT_EQ(model::CurrentIssueIndex(), before);
}

}  // namespace test_holds_kit

namespace test_holds_kit {

// A run of the working-set layer holds the set with a plain hold, and a tool's hold on the set
// nests in it and ends first: the set stays held by the outer one, so clipboard text copied in
// the next turn waits (the main window names the holder) and joins when the outer hold ends.
TEST_F(HoldsKitTest, AHoldNestedInAPlainHoldOfTheSetLeavesTheSetHeldForTheArrivals) {
    // The forecast post of an earlier test may be the text the main window saw last.
    QGuiApplication::clipboard()->setText(QStringLiteral("没有媒体的文字"));
    QCoreApplication::processEvents();
    const int before = ws().Count();
    QString said, refusal;
    {
        const workset::SetHold outer(ws(), QStringLiteral("测试运行"));
        ASSERT_TRUE(outer);
        {
            const kit::Hold inner(kit::Uses{kit::Shared::WorkingSet, &ws()}, QStringLiteral("测试运行"));
            ASSERT_TRUE(inner);
        }
        testing_support::AtFirstTurn at([&] {
            refusal = kit::Refusal(kit::Shared::WorkingSet);
            QGuiApplication::clipboard()->clear();
            QCoreApplication::processEvents();
            QGuiApplication::clipboard()->setText(forecastPost());
            QCoreApplication::processEvents();
            said = main->GetPanelText();
        });
        ui::yield();
        ASSERT_TRUE(at.fired());
        EXPECT_EQ(ws().Count(), before);
    }
    EXPECT_EQ(refusal, QStringLiteral("「测试运行」正在使用媒体列表，请等它完成后再试。"));
    EXPECT_EQ(said, QStringLiteral("「测试运行」正在运行，新到的内容等它完成后再导入。"));
    settle();
    EXPECT_EQ(ws().Count(), before + 1) << main->GetPanelText().toStdString();
}

}  // namespace test_holds_kit
