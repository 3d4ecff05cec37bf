#pragma once
// The interference harness for runs that hand the message loop turns. A row runs a tool once
// undisturbed and once with interference at its first turn, as a user or the program would
// interfere while it runs:
//   - another window's run on the same shared state (the row gives it),
//   - main-window commands that change the working set (清空, 恢复标记为×, 导入),
//   - a change of the issue in the issue box,
//   - a text copied to the clipboard that holds a media of the current issue, a media file
//     dropped on the mini window and one handed over by a second copy of the program.
// What the run holds must refuse the others with a text that names the run's window, the
// arrivals must wait and join the working set after the run, and the run's output must equal
// the undisturbed one. ExpectHeld checks the refusals for the states a row says its run
// holds; ExpectArrivalsJoined checks that nothing sent was lost.
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <functional>
#include <memory>

#include "MainwinFixture.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "mainwin/frmMini.h"
#include "mainwin/frmMiniRules.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "tools/kit/SharedHold.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "tools/mediafilter/frmFilter.h"
#include "tools/supercompare/planbatch/frmZcpBat.h"
#include "workset/MediaWorkingSet.h"

class HoldsHarness : public MainwinTest {
protected:
    // What the interference met at the run's first turn.
    struct Met {
        bool fired = false;
        QString otherRun;           // what the other window's run left on its status
        QStringList otherRuns;      // the same, one a run, for the runs of otherRunsOn
        QString clearAll, restore;  // the main window's status after each command
        QString importCommand;
        int countAfterCommands = -1;  // working-set count right after the commands
        int clearedByCommand = 0;     // media the clear took out of the set seen in the turn
        int importedByCommand = 0;    // media the import put into it
        QString issueChange;          // the status after the issue-box change
        int issueBoxAfter = -1;       // the box's index after it
        int issueBoxBefore = -1;
        int currentIndexSeen = -1;  // CurrentIssueIndex seen inside the turn
        int turns = 0;              // turns the run handed out
        int pastIssueTurns = 0;     // turns inside which an issue other than the user's was current
        int sent = 0;               // media sent by the clipboard text, the drop and the hand-off
    };
    struct Interference {
        std::function<QString()> otherRun;           // empty: no other run for this row
        std::function<QStringList()> otherRunsEach;  // more, each refused on its own
        bool commands = true;
        bool issueChange = true;
        bool arrivals = true;
    };

    void SetUp() override {
        MainwinTest::SetUp();
        dialogs = std::make_unique<ui::ScriptedDialogService>();
        main = std::make_unique<frmMain>();
        main->Load(QString());
        QCoreApplication::processEvents();
        ASSERT_TRUE(main->WorkingSet());
        dialogs->queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
        runCommand(QStringLiteral("Import"));
        ASSERT_EQ(ws().Count(), 10) << main->GetPanelText().toStdString();
        ws().setMediaListDirty(false);
    }
    void TearDown() override {
        turns::SetInsideTurnHook({});
        settle();
        if (main) {
            ws().setMediaListDirty(false);
            dialogs->queueAnswer(ui::kYes);
            main->ExitProgram();
        }
        main.reset();
        dialogs.reset();
        MainwinTest::TearDown();
    }

    MediaWorkingSet& ws() { return *main->WorkingSet(); }

    // The clipboard outlives a test: the forecast post of the last one is cleared, or the
    // same text copied again would be no change and arrive nowhere.
    static void clearClipboard() {
        QGuiApplication::clipboard()->clear();
        QCoreApplication::processEvents();
    }

    void runCommand(const QString& key, int32_t mask = 0) {
        const mainwin::Command* c = mainwin::FindCommand(mainwin::Source::MainMenu, key);
        ASSERT_TRUE(c) << key.toStdString();
        main->Menus().Dispatch().Run(*c, mask);
    }

    // Lets the queued arrivals in (the end of a hold posts them).
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // A forecast post of the current issue: the clipboard chain makes one media of it.
    QString forecastPost() const {
        static const char* picks[14] = {"3", "31", "10", "1", "0", "3",  "310",
                                        "1", "0",  "3",  "1", "0", "31", "3"};
        const QString issue = QString::number(model::CurrentIssue()).mid(2);
        QString t = QStringLiteral("[胜负彩]") + issue + QStringLiteral("期足彩干扰者：精选\r\n");
        for (int i = 0; i < 14; ++i)
            t += QStringLiteral("第%1场 主队 vs 客队 推荐：%2\r\n")
                     .arg(i + 1)
                     .arg(QString::fromLatin1(picks[i]));
        return t;
    }

    // Another window's run on the working set: the media filter dialog's 过滤.
    QString otherOnWorkingSet() {
        mediafilter::frmFilter f(*main);
        f.panel()->chkStakes->setChecked(true);
        f.panel()->txtStakes->setText(QStringLiteral("1,2"));
        f.cmdFilter();
        return main->GetPanelText();
    }
    // Another window's run on the current issue: the batch comparison plans.
    QString otherOnIssue() {
        supercompare::frmZcpBat z(main.get());
        z.cmdGen();
        return main->GetPanelText();
    }
    // For a row that names no other run of its own: another window's run on each of the
    // working set and the current issue that `states` holds, what each left on the status.
    std::function<QStringList()> otherRunsOn(kit::Shared states) {
        if (!any(states & (kit::Shared::WorkingSet | kit::Shared::CurrentIssue))) return {};
        return [this, states] {
            QStringList said;
            if (any(states & kit::Shared::WorkingSet)) said << otherOnWorkingSet();
            if (any(states & kit::Shared::CurrentIssue)) said << otherOnIssue();
            return said;
        };
    }

    // Arms the interference for the next run. Keep the returned object alive for the run.
    std::unique_ptr<testing_support::AtFirstTurn> Arm(const Interference& what, Met& met) {
        auto interfere = [this, what, &met] {
            met.fired = true;
            met.currentIndexSeen = model::CurrentIssueIndex();
            if (what.otherRun) met.otherRun = what.otherRun();
            if (what.otherRunsEach) met.otherRuns = what.otherRunsEach();
            if (what.commands) {
                const int atStart = ws().Count();
                runCommand(QStringLiteral("ClearAll"));
                met.clearAll = main->GetPanelText();
                met.clearedByCommand = atStart - ws().Count();
                runCommand(QStringLiteral("Restore"));
                met.restore = main->GetPanelText();
                const int beforeImport = ws().Count();
                dialogs->queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
                runCommand(QStringLiteral("Import"));
                met.importCommand = main->GetPanelText();
                met.countAfterCommands = ws().Count();
                met.importedByCommand = met.countAfterCommands - beforeImport;
            }
            if (what.issueChange) {
                QComboBox* box = main->findChild<QComboBox*>(QStringLiteral("cboIssue"));
                met.issueBoxBefore = box->currentIndex();
                box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
                met.issueChange = main->GetPanelText();
                met.issueBoxAfter = box->currentIndex();
            }
            if (what.arrivals) {
                // A text equal to the clipboard's is no change: clear it first.
                QGuiApplication::clipboard()->clear();
                QCoreApplication::processEvents();
                QGuiApplication::clipboard()->setText(forecastPost());
                QCoreApplication::processEvents();
                const QString file = home + QStringLiteral("dropped-during-run.txt");
                text::writeTextAtomic(file, QStringLiteral("3-1-0-3-3-1-0-3-1-0-3-1-0-310\r\n"
                                                           "3-1-0-3-3-1-0-3-1-0-3-1-0-3\r\n"));
                Q_EMIT main->MiniForm()->OleDropPick(file, mainwin::kDropFiles);
                // A second copy of the program hands over a media file.
                const QString handed = home + QStringLiteral("handed-during-run.txt");
                text::writeTextAtomic(handed, QStringLiteral("1-1-0-3-3-1-0-3-1-0-3-1-0-0\r\n"));
                EXPECT_TRUE(main->LinkExecute(handed));
                met.sent = 4;
            }
        };
        // Inside every turn the rest of the program sees the issue the user chose, whatever
        // the run has current for its own work.
        auto look = [&met] {
            ++met.turns;
            if (model::CurrentIssueIndex() != model::IssuePosition(model::CurrentIssue()))
                ++met.pastIssueTurns;
        };
        return std::make_unique<testing_support::AtFirstTurn>(interfere, look);
    }

    // The refusals a run that holds `states` must have given, each naming `holder`.
    void ExpectHeld(const Met& met, kit::Shared states, const QString& holder, int countBefore) {
        ASSERT_TRUE(met.fired) << "the run handed out no turn";
        const QString named = QStringLiteral("「") + holder + QStringLiteral("」");
        if (any(states & kit::Shared::WorkingSet)) {
            EXPECT_TRUE(met.clearAll.startsWith(named)) << met.clearAll.toStdString();
            EXPECT_TRUE(met.importCommand.startsWith(named)) << met.importCommand.toStdString();
            EXPECT_EQ(met.countAfterCommands, countBefore);
        }
        if (any(states & kit::Shared::CurrentIssue)) {
            EXPECT_TRUE(met.issueChange.startsWith(named)) << met.issueChange.toStdString();
            EXPECT_EQ(met.issueBoxAfter, met.issueBoxBefore);
        }
        if (met.issueBoxBefore >= 0) EXPECT_EQ(met.currentIndexSeen, met.issueBoxBefore);
        EXPECT_EQ(met.pastIssueTurns, 0) << "of " << met.turns << " turns";
        if (!met.otherRun.isNull()) EXPECT_TRUE(met.otherRun.contains(named)) << met.otherRun.toStdString();
        if (!met.otherRuns.isEmpty())
            for (const QString& said : met.otherRuns) EXPECT_TRUE(said.contains(named)) << said.toStdString();
    }

    // After the run (and the queued arrivals), the user's media plus every media sent are in
    // the set, and what a command that was not refused did in the turn stays done (a clear
    // took media out, an import put media in: neither happened to a set that is gone); the
    // issue shown is the user's.
    void ExpectArrivalsJoined(const Met& met, int countBefore) {
        settle();
        EXPECT_EQ(ws().Count(), countBefore - met.clearedByCommand + met.importedByCommand + met.sent)
            << main->GetPanelText().toStdString() << " (cleared in the turn: " << met.clearedByCommand
            << ", imported: " << met.importedByCommand << ")";
        QComboBox* box = main->findChild<QComboBox*>(QStringLiteral("cboIssue"));
        EXPECT_EQ(model::CurrentIssueIndex(), box->currentIndex());
        EXPECT_EQ(model::CurrentIssueIndex(), model::IssuePosition(model::CurrentIssue()));
    }

    std::unique_ptr<ui::ScriptedDialogService> dialogs;
    std::unique_ptr<frmMain> main;
};
