// The arrival path of the main window (clipboard text, a drop, a hand-off from a second start)
// behind an open dialog and behind holds: nothing joins while it must wait, what waited joins
// in the order it came, the waiting text names a run that still holds, and the media panel
// counts what joined.
#include <QDialog>

#include "HoldsHarness.h"
#include "uikit/cStatusHost.h"

namespace test_holds_arrivals {

class HoldsArrivalsTest : public HoldsHarness {
protected:
    // A media file handed over by a second start; answers the combination it holds.
    QString handOff(const QString& name, const QString& line) {
        const QString file = home + name;
        text::writeTextAtomic(file, line + QStringLiteral("\r\n"));
        EXPECT_TRUE(main->LinkExecute(file));
        return file;
    }
    void copyToClipboard(const QString& text) {
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
        QGuiApplication::clipboard()->setText(text);
        QCoreApplication::processEvents();
    }
    QStringList combos(int from) {
        QStringList out;
        for (int32_t i = from; i <= ws().Count(); ++i) out << ws().Item(i).Combo();
        return out;
    }
    QString mediaPanel() { return main->picStatus()->StatusBar().PanelText(QStringLiteral("Media")); }
};

// A hand-off waits behind an open dialog; clipboard text that comes after it waits behind
// it; when the dialog closes both join, the hand-off first.
TEST_F(HoldsArrivalsTest, BehindAnOpenDialogNothingJoinsAndTheArrivalsKeepTheirOrder) {
    // Each alone, to know the combination each makes.
    handOff(QStringLiteral("alone.txt"), QStringLiteral("1-1-0-3-3-1-0-3-1-0-3-1-0-0"));
    settle();
    ASSERT_EQ(ws().Count(), 11);
    const QString handed = ws().Item(11).Combo();
    copyToClipboard(forecastPost());
    settle();
    ASSERT_EQ(ws().Count(), 12) << main->GetPanelText().toStdString();
    const QString clipped = ws().Item(12).Combo();
    ASSERT_NE(handed, clipped);

    QDialog dialog(main.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    handOff(QStringLiteral("behind-dialog.txt"), QStringLiteral("1-1-0-3-3-1-0-3-1-0-3-1-0-0"));
    settle();
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    copyToClipboard(forecastPost().replace(QStringLiteral("精选"), QStringLiteral("再选")));
    settle();
    EXPECT_EQ(ws().Count(), 12) << "imported behind the open dialog";
    EXPECT_EQ(main->PendingHandOffs(), 2);

    dialog.hide();
    settle();
    EXPECT_EQ(main->PendingHandOffs(), 0);
    EXPECT_EQ(combos(13), (QStringList{handed, clipped}));
}

// A hand-off that waited for a dialog: the dialog closes while another run holds only the
// current issue; the media joins when that hold ends, not before.
TEST_F(HoldsArrivalsTest, AHandOffBehindADialogWaitsForAHoldOnTheIssueOnly) {
    QDialog dialog(main.get());
    dialog.setModal(true);
    dialog.show();
    handOff(QStringLiteral("behind-dialog.txt"), QStringLiteral("1-1-0-3-3-1-0-3-1-0-3-1-0-0"));
    settle();
    auto hold = testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("期次窗口"));
    dialog.hide();
    settle();
    EXPECT_EQ(ws().Count(), 10) << "joined while the issue was held";
    EXPECT_EQ(main->PendingHandOffs(), 1);
    hold.reset();
    settle();
    EXPECT_EQ(ws().Count(), 11);
    EXPECT_EQ(main->PendingHandOffs(), 0);
}

// The same for each state the hand-off's import depends on, held alone: the issue list and
// the working set wait the hand-off as the current issue does.
TEST_F(HoldsArrivalsTest, AHandOffBehindADialogWaitsForAHoldOnAnyStateItsImportUses) {
    struct Case {
        kit::Shared state;
        const char* line;
    };
    const Case cases[] = {{kit::Shared::CurrentIssue, "1-1-0-3-3-1-0-3-1-0-3-1-0-0"},
                          {kit::Shared::IssueTable, "3-1-0-3-3-1-0-3-1-0-3-1-0-1"},
                          {kit::Shared::WorkingSet, "0-1-0-3-3-1-0-3-1-0-3-1-0-3"}};
    for (const Case& c : cases) {
        const std::string what = kit::SharedName(c.state).toStdString();
        const int before = ws().Count();
        QDialog dialog(main.get());
        dialog.setModal(true);
        dialog.show();
        handOff(QStringLiteral("behind-dialog.txt"), QString::fromLatin1(c.line));
        settle();
        auto hold = testing_support::HoldElsewhere(
            c.state == kit::Shared::WorkingSet ? kit::Uses{c.state, &ws()} : kit::Uses{c.state},
            QStringLiteral("别的窗口"));
        ASSERT_TRUE(hold && hold->held()) << what;
        dialog.hide();
        settle();
        EXPECT_EQ(ws().Count(), before) << what << ": joined while held";
        EXPECT_EQ(main->PendingHandOffs(), 1) << what;
        hold.reset();
        settle();
        EXPECT_EQ(ws().Count(), before + 1) << what;
        EXPECT_EQ(main->PendingHandOffs(), 0) << what;
    }
}

// One run holds the current issue, another the working set: the waiting text names one that
// holds; when that one ends, the text names the other, which the media still wait for; when
// it ends too, they join.
TEST_F(HoldsArrivalsTest, TheWaitingTextNamesARunThatStillHolds) {
    const QString issueHolder = QStringLiteral("期次窗口"), setHolder = QStringLiteral("媒体窗口");
    auto onIssue = testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue}, issueHolder);
    auto onSet = testing_support::HoldElsewhere(kit::Uses{kit::Shared::WorkingSet, &ws()}, setHolder);
    handOff(QStringLiteral("waits.txt"), QStringLiteral("1-1-0-3-3-1-0-3-1-0-3-1-0-0"));
    settle();
    auto names = [](const QString& who) { return QStringLiteral("「") + who + QStringLiteral("」"); };
    const QString first = main->GetPanelText();
    const bool issueNamed = first.contains(names(issueHolder));
    ASSERT_TRUE(issueNamed || first.contains(names(setHolder))) << first.toStdString();
    // The one named ends first.
    (issueNamed ? onIssue : onSet).reset();
    settle();
    const QString still = issueNamed ? setHolder : issueHolder;
    EXPECT_TRUE(main->GetPanelText().contains(names(still))) << main->GetPanelText().toStdString();
    EXPECT_EQ(ws().Count(), 10);
    (issueNamed ? onSet : onIssue).reset();
    settle();
    EXPECT_EQ(ws().Count(), 11);
}

// Media that waited for a hold on the working set join when it ends, and the media panel
// shows the set's count and bets with them: for media the set kept while it was held and
// for arrivals the main window kept. A media marked × is in the list but not in the count.
TEST_F(HoldsArrivalsTest, TheMediaPanelCountsWhatJoinedAfterAHold) {
    ASSERT_TRUE(ws().KillMedia(2));
    struct Case {
        const char* name;
        std::function<void()> arrive;
    };
    const std::vector<Case> cases = {
        {"kept by the set", [this] { EXPECT_TRUE(ws().AddMedia(ws().Item(3))); }},
        {"kept by the main window",
         [this] { handOff(QStringLiteral("waits.txt"), QStringLiteral("310-310-0-3-3-1-0-3-1-0-3-1-0-0")); }},
    };
    for (const Case& c : cases) {
        const int before = ws().Count();
        const float stakesBefore = ws().MediaStakes();
        main->SetMediaText(MediaWorkingSet::RecountText(ws().MediaCount(), stakesBefore));
        {
            auto hold =
                testing_support::HoldElsewhere(kit::Uses{kit::Shared::WorkingSet, &ws()}, QStringLiteral("媒体窗口"));
            c.arrive();
            settle();
            EXPECT_EQ(ws().Count(), before) << c.name;
        }
        settle();
        ASSERT_EQ(ws().Count(), before + 1) << c.name;
        ASSERT_GT(ws().MediaStakes(), stakesBefore) << c.name;
        ASSERT_EQ(ws().MediaCount(), ws().Count() - 1) << c.name;
        const QString panel = mediaPanel();
        EXPECT_TRUE(panel.contains(QStringLiteral("：") + QString::number(ws().MediaCount()) + QStringLiteral("条")))
            << c.name << ": " << panel.toStdString();
        EXPECT_TRUE(panel.contains(MediaWorkingSet::StakesText(ws().MediaStakes()) + QStringLiteral("注")))
            << c.name << ": " << panel.toStdString();
    }
}

}  // namespace test_holds_arrivals
