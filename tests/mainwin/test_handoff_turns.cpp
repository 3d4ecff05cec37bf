// A later start hands its command line to the running copy while that copy is at work: the
// sender is a real client of the running copy's socket, the running copy a main window whose
// import hands the message loop turns. The sender is answered at once; what it asked for waits
// for the import or the run under way and is imported after it; a start that was not taken
// says so.
#include <QDialog>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <thread>
#include <tuple>

#include "HoldsHarness.h"
#include "SecondCopy.h"
#include "mainwin/CommandDispatch.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MainStartup.h"
#include "mainwin/SingleInstance.h"
#include "mainwin/frmMain.h"
#include "mainwin/frmMiniRules.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/UiYield.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "tools/mediadb/frmMedia2Table.h"
#include "uikit/cStatusHost.h"
#include "workset/MediaWorkingSet.h"

namespace test_handoff_turns {

using testing_support::SecondCopy;

class HandOffTurnsTest : public HoldsHarness {
protected:
    void SetUp() override {
        HoldsHarness::SetUp();
        // The set starts empty here.
        ws().MediaClearAll();
        ws().setMediaListDirty(false);
        name = QStringLiteral("qc-turns-%1").arg(QCoreApplication::applicationPid());
        server = std::make_unique<mainwin::InstanceServer>();
        ASSERT_TRUE(server->listen(name));
        server->handler = [this](const QString& m) { return main->HandOff(m); };
        // Every import of the test hands out its turns as often as it asks for them.
        ws().Yield = [] { ui::yield(); };
    }
    void TearDown() override {
        server.reset();
        HoldsHarness::TearDown();
    }

    // A media file of `count` lines; line i picks "0" at match i % 14 and "1" elsewhere, or the
    // same line throughout when `same` is given.
    QString mediaFile(const QString& fileName, int count, const QString& same = QString()) {
        QString text;
        for (int i = 0; i < count; ++i) {
            if (!same.isEmpty()) {
                text += same + QStringLiteral("\r\n");
                continue;
            }
            QStringList picks;
            for (int m = 0; m < 14; ++m) picks << (m == i % 14 ? QStringLiteral("0") : QStringLiteral("1"));
            text += picks.join(QLatin1Char('-')) + QStringLiteral("\r\n");
        }
        const QString path = home + fileName;
        EXPECT_TRUE(text::writeTextAtomic(path, text));
        return path;
    }
    void importCommand(const QString& file) {
        dialogs->queueOpen(QStringList{file});
        runCommand(QStringLiteral("Import"));
    }
    // The progress bar as a paint would show it: whether it shows, its maximum and value.
    std::tuple<bool, int, int> progressBar() {
        cStatusHost* host = main->picStatus();
        return {host->ProgressVisible(), int(host->ProgressBar().Max()), int(host->ProgressBar().Value())};
    }

    std::unique_ptr<mainwin::InstanceServer> server;
    QString name;
};

// The import a hand-off asks for hands the message loop turns; in one of them the sender gives
// up waiting and its connection goes. The sender has its answer before that: the message is
// taken at once, and the import runs afterwards without touching the connection again (it
// used to write its answer into the socket freed meanwhile and bring the running copy down).
TEST_F(HandOffTurnsTest, TheSenderIsAnsweredBeforeTheImportHandsOutATurn) {
    const QString file = mediaFile(QStringLiteral("handed.txt"), 10);
    std::unique_ptr<SecondCopy> sender;
    bool waited = false;
    std::optional<bool> answerInTurn;  // what the sender had while the import ran
    ws().Yield = [&] {
        ui::yield();
        if (waited || !sender) return;
        waited = true;
        // As a long import would: the turn lasts until the sender is through and, when it gave
        // up waiting, until the running copy has let go of its connection.
        QElapsedTimer clock;
        clock.start();
        while (!sender->done() && clock.elapsed() < 6000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answerInTurn = sender->answer();
        while (answerInTurn != true && !server->findChildren<QLocalSocket*>().isEmpty() &&
               clock.elapsed() < 6000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    sender = std::make_unique<SecondCopy>([&] { return mainwin::SendToInstance(name, file); });
    EXPECT_EQ(sender->wait(), true);
    settle();
    EXPECT_TRUE(waited) << "the import handed out no turn";
    EXPECT_EQ(answerInTurn, true);
    EXPECT_EQ(ws().Count(), 10) << main->GetPanelText().toStdString();
    EXPECT_EQ(main->PendingHandOffs(), 0);
    // The running copy still serves later starts.
    const QString again = mediaFile(QStringLiteral("again.txt"), 3);
    EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, again); }),
              true);
    settle();
    EXPECT_EQ(ws().Count(), 13);
}

// A hand-off that comes while a long import runs, at its first turn (the file is being read)
// or once its media have begun to join: the sender is answered at once, nothing joins in the
// middle of the import, its progress bar stays, and the handed file's media follow the
// imported ones when the import has ended.
TEST_F(HandOffTurnsTest, AHandOffDuringALongImportWaitsForItsEnd) {
    const QString bigLine = QStringLiteral("3-1-0-3-3-1-0-3-1-0-3-1-0-310");
    const QString big = mediaFile(QStringLiteral("big.txt"), 2000, bigLine);
    const QString small = mediaFile(QStringLiteral("small.txt"), 10);
    struct Case {
        const char* when;
        std::function<bool(int added)> now;  // whether to hand off in this turn
    };
    const Case cases[] = {
        {"at the import's first turn", [](int) { return true; }},
        {"while the imported media join", [](int added) { return added > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        ws().MediaClearAll();
        settle();
        ASSERT_EQ(ws().Count(), 0);
        bool fired = false;
        std::optional<bool> answer;
        int countBefore = -1, countAfter = -1;
        std::tuple<bool, int, int> barBefore, barAfter;
        turns::SetInsideTurnHook([&] {
            if (fired || !c.now(ws().Count())) return;
            fired = true;
            countBefore = ws().Count();
            barBefore = progressBar();
            answer =
                testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, small); });
            countAfter = ws().Count();
            barAfter = progressBar();
        });
        importCommand(big);
        turns::SetInsideTurnHook({});
        ASSERT_TRUE(fired);
        EXPECT_EQ(answer, true);
        EXPECT_EQ(countAfter, countBefore) << "the handed file joined in the middle of the import";
        EXPECT_EQ(barAfter, barBefore) << "the hand-off changed the import's progress bar";
        settle();
        ASSERT_EQ(ws().Count(), 2010) << main->GetPanelText().toStdString();
        const QString bigCombo = ws().Item(1).Combo();
        int firstSmall = 0;
        for (int32_t i = 1; i <= ws().Count() && !firstSmall; ++i)
            if (ws().Item(i).Combo() != bigCombo) firstSmall = i;
        EXPECT_EQ(firstSmall, 2001);
        EXPECT_EQ(main->PendingHandOffs(), 0);
    }
}

// A hand-off while another window's run holds the working set: answered at once, and its
// media join when the hold ends.
TEST_F(HandOffTurnsTest, AHandOffDuringARunThatHoldsTheSetWaitsForTheHold) {
    const QString small = mediaFile(QStringLiteral("small.txt"), 10);
    auto hold =
        testing_support::HoldElsewhere(kit::Uses{kit::Shared::WorkingSet, &ws()}, QStringLiteral("别的窗口"));
    ASSERT_TRUE(hold && hold->held());
    EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, small); }),
              true);
    settle();
    EXPECT_EQ(ws().Count(), 0);
    EXPECT_EQ(main->PendingHandOffs(), 1);
    EXPECT_TRUE(main->GetPanelText().contains(QStringLiteral("「别的窗口」")))
        << main->GetPanelText().toStdString();
    hold.reset();
    settle();
    EXPECT_EQ(ws().Count(), 10);
}

// A later start whose command line the running copy did not take says so and ends with an
// error: no copy answers in time, or the copy refuses the message. One that was taken ends
// with 0 and says nothing.
TEST_F(HandOffTurnsTest, AStartThatWasNotTakenSaysSoAndFails) {
    const QString file = mediaFile(QStringLiteral("handed.txt"), 1);
    mainwin::HandOverOutcome taken;
    testing_support::sendFromSecondCopy([&] {
        taken = mainwin::HandOverToRunningCopy(name, file);
        return std::optional<bool>(true);
    });
    EXPECT_EQ(taken.status, 0);
    EXPECT_TRUE(taken.text.isEmpty());

    server->handler = [](const QString&) { return mainwin::InstanceServer::Take(); };
    mainwin::HandOverOutcome refused;
    testing_support::sendFromSecondCopy([&] {
        refused = mainwin::HandOverToRunningCopy(name, file);
        return std::optional<bool>(true);
    });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("没有接受"))) << refused.text.toStdString();
    EXPECT_TRUE(refused.text.contains(file));

    // A copy that takes the connection and never answers.
    server.reset();
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(name));
    mainwin::HandOverOutcome unanswered;
    testing_support::sendFromSecondCopy([&] {
        unanswered = mainwin::HandOverToRunningCopy(name, file, 300);
        return std::optional<bool>(true);
    });
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_TRUE(unanswered.text.contains(QStringLiteral("没有应答"))) << unanswered.text.toStdString();
    EXPECT_TRUE(unanswered.text.contains(file));
    // A file whose name is no text is named as the user knows it, not by its readable name.
    testing_support::ByteNamedTempDir names;
    text::setReadableNamesFolder(names.path());
    const QString readable = mainwin::CommandLineFromArguments({testing_support::putByteNamedFile(
        QFile::encodeName(QDir(home).absolutePath()), testing_support::kGbkName, "x")});
    testing_support::sendFromSecondCopy([&] {
        unanswered = mainwin::HandOverToRunningCopy(name, readable, 300);
        return std::optional<bool>(true);
    });
    EXPECT_TRUE(unanswered.text.endsWith(QStringLiteral("：") + home + QStringLiteral("测试.txt")))
        << unanswered.text.toStdString();
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
    // A start without a command line only asked the copy to show itself: no command line to name.
    testing_support::sendFromSecondCopy([&] {
        unanswered = mainwin::HandOverToRunningCopy(name, mainwin::kWakeUpCommand, 300);
        return std::optional<bool>(true);
    });
    EXPECT_EQ(unanswered.status, 1);
    EXPECT_EQ(unanswered.text, QStringLiteral("正在运行的Quarnelby没有应答。"));
}

// The running copy's loop stalls (a long turn, or the copy is stopped) past the time a later
// start waits for its answer: that start says it was not taken and ends. When the loop runs
// again, the message the start left on the connection is not imported: a start the user is
// told was not taken, and who retries, never gets the media twice.
TEST_F(HandOffTurnsTest, AStartThatGaveUpOnAStalledCopyIsNeverImported) {
    const QString file = mediaFile(QStringLiteral("late.txt"), 2);
    mainwin::HandOverOutcome outcome;
    SecondCopy sender([&] {
        outcome = mainwin::HandOverToRunningCopy(name, file);
        return std::optional<bool>(outcome.status == 0);
    });
    // The loop of the running copy serves nothing for longer than the start waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    ASSERT_TRUE(sender.done()) << "the start still waits";
    sender.wait();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("正在运行的Quarnelby没有应答")))
        << outcome.text.toStdString();
    // The loop runs again and serves what waited on the socket.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    EXPECT_EQ(ws().Count(), 0) << main->GetPanelText().toStdString();
    EXPECT_EQ(main->PendingHandOffs(), 0);
    // The copy still serves the start that is retried: that one is imported, once.
    EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, file); }), true);
    settle();
    EXPECT_EQ(ws().Count(), 2) << main->GetPanelText().toStdString();
}

// The stall comes just after the running copy has answered: the start was told that it was
// taken, so its file is imported when the loop runs again, however long the stall lasted.
TEST_F(HandOffTurnsTest, AStartTakenJustBeforeAStallIsImportedAfterIt) {
    const QString file = mediaFile(QStringLiteral("taken.txt"), 3);
    // Right after the answer the loop stalls for longer than every wait of either side.
    QObject::connect(server.get(), &mainwin::InstanceServer::messageHandled,
                     [] { std::this_thread::sleep_for(std::chrono::milliseconds(3500)); });
    mainwin::HandOverOutcome outcome;
    SecondCopy sender([&] {
        outcome = mainwin::HandOverToRunningCopy(name, file);
        return std::optional<bool>(outcome.status == 0);
    });
    sender.wait();
    EXPECT_EQ(outcome.status, 0) << outcome.text.toStdString();
    QElapsedTimer clock;
    clock.start();
    while (ws().Count() == 0 && clock.elapsed() < 6000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    EXPECT_EQ(ws().Count(), 3) << main->GetPanelText().toStdString();
}

// Arrivals during a run that holds only something they do not touch (14场媒体入库 holds the
// media database) or that holds nothing and shows its progress bar: a hand-off, a drop and a
// copied text wait; the run's bar stays as the run left it; they join when the run has ended.
TEST_F(HandOffTurnsTest, ArrivalsWaitForAnyRunThatHoldsOrShowsItsBar) {
    importCommand(mediaFile(QStringLiteral("set.txt"), 200));
    ASSERT_EQ(ws().Count(), 200) << main->GetPanelText().toStdString();
    const QString small = mediaFile(QStringLiteral("small.txt"), 2);
    struct Arrival {
        const char* what;
        int media;  // what it adds once it may
        std::function<void()> arrive;
    };
    const Arrival arrivals[] = {
        {"a hand-off", 2,
         [&] {
             EXPECT_EQ(
                 testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, small); }),
                 true);
         }},
        {"a drop", 2, [&] { Q_EMIT main->MiniForm()->OleDropPick(small, mainwin::kDropFiles); }},
        {"a copied text", 1,
         [&] {
             clearClipboard();
             static int copies = 0;  // each copy a new text
             QGuiApplication::clipboard()->setText(
                 forecastPost().replace(QStringLiteral("精选"), QStringLiteral("精选%1").arg(++copies)));
             QCoreApplication::processEvents();
         }},
    };
    struct Run {
        const char* what;
        std::function<void(const std::function<void()>& inTurn)> run;
    };
    int store = 0;
    const Run runs[] = {
        {"14场媒体入库",
         [&](const std::function<void()>& inTurn) {
             mediadb_ui::frmMedia2Table w(
                 mediadb_ui::TableKind::Full14, [this] { return &ws(); }, main.get());
             w.findChild<QLineEdit*>(QStringLiteral("txtDb"))
                 ->setText(home + QStringLiteral("store%1.mdb").arg(++store));
             // In a turn while the store's bar shows.
             bool fired = false;
             turns::SetInsideTurnHook([&] {
                 if (fired || !main->picStatus()->ProgressVisible()) return;
                 fired = true;
                 inTurn();
             });
             w.cmdOK();
             turns::SetInsideTurnHook({});
             EXPECT_TRUE(fired) << "the store handed out no turn while its bar showed";
         }},
        {"a run with its bar only",
         [&](const std::function<void()>& inTurn) {
             main->StartProgress(100, true, QStringLiteral("别的运行"));
             main->SetProgress(40);
             inTurn();
             main->StopProgress();
         }},
    };
    for (const Run& r : runs) {
        for (const Arrival& a : arrivals) {
            SCOPED_TRACE(std::string(r.what) + ", " + a.what);
            const int before = ws().Count();
            int during = -1;
            std::tuple<bool, int, int> barBefore, barAfter;
            QString captionBefore, captionAfter;
            r.run([&] {
                barBefore = progressBar();
                captionBefore = main->picStatus()->ProgressBar().Text();
                a.arrive();
                settle();
                during = ws().Count();
                barAfter = progressBar();
                captionAfter = main->picStatus()->ProgressBar().Text();
            });
            EXPECT_EQ(during, before) << "joined in the middle of the run";
            EXPECT_TRUE(std::get<0>(barBefore));
            EXPECT_EQ(barAfter, barBefore) << "the arrival changed the run's bar";
            EXPECT_EQ(captionAfter, captionBefore);
            settle();
            EXPECT_EQ(ws().Count(), before + a.media) << main->GetPanelText().toStdString();
            EXPECT_EQ(main->PendingHandOffs(), 0);
        }
    }
}

// What waited ends in a text that says what became of it, and the waiting text goes: a file
// that is gone by its turn, and one that holds no media, handed off or dropped.
TEST_F(HandOffTurnsTest, EveryArrivalThatWaitedEndsInWhatBecameOfIt) {
    struct Case {
        const char* what;
        bool handOff;  // else dropped
        bool vanish;   // else a file without media
        QString said;
    };
    const Case cases[] = {
        {"a handed-off file that is gone", true, true, QStringLiteral("文件不存在，未导入：arrival.txt。")},
        {"a dropped file that is gone", false, true, QStringLiteral("文件不存在，未导入：arrival.txt。")},
        // As the import command says it (two ended lines count three, as the line count does).
        {"a handed-off file without media", true, false,
         QStringLiteral("导入文件：1个，3行；媒体：0条，0注。")},
        {"a dropped file without media", false, false,
         QStringLiteral("导入文件：1个，3行；媒体：0条，0注。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = home + QStringLiteral("arrival.txt");
        ASSERT_TRUE(text::writeTextAtomic(file, QStringLiteral("hello\r\nworld\r\n")));
        auto hold = testing_support::HoldElsewhere(kit::Uses{kit::Shared::WorkingSet, &ws()},
                                                   QStringLiteral("别的窗口"));
        ASSERT_TRUE(hold && hold->held());
        if (c.handOff)
            EXPECT_EQ(
                testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, file); }),
                true);
        else
            Q_EMIT main->MiniForm()->OleDropPick(file, mainwin::kDropFiles);
        settle();
        const QString waiting = main->GetPanelText();
        EXPECT_TRUE(waiting.contains(QStringLiteral("新到的内容等它完成后再导入"))) << waiting.toStdString();
        if (c.vanish) ASSERT_TRUE(QFile::remove(file));
        hold.reset();
        settle();
        EXPECT_EQ(main->PendingHandOffs(), 0);
        EXPECT_EQ(ws().Count(), 0);
        EXPECT_EQ(main->GetPanelText(), c.said);
        QFile::remove(file);
    }
}

// A run that the arrivals waited for ends with a text of its own (here a failure): that text
// stays on the status line, and what became of each arrival that waited follows it, so that
// neither the run's end nor an earlier arrival is wiped out by the next arrival's text.
TEST_F(HandOffTurnsTest, WaitingArrivalsKeepTheRunsEndTextAndEachSaysItsOwn) {
    const QString small = mediaFile(QStringLiteral("small.txt"), 2);
    const QString gone = home + QStringLiteral("gone.txt");
    ASSERT_TRUE(text::writeTextAtomic(gone, QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-0\r\n")));
    const QString failure = QStringLiteral("别的运行失败：磁盘已满。");
    {
        auto hold = testing_support::HoldElsewhere(kit::Uses{kit::Shared::WorkingSet, &ws()},
                                                   QStringLiteral("别的窗口"));
        ASSERT_TRUE(hold && hold->held());
        main->StartProgress(100, true, QStringLiteral("别的运行"));
        main->SetProgress(40);
        EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, small); }),
                  true);
        Q_EMIT main->MiniForm()->OleDropPick(gone, mainwin::kDropFiles);
        settle();
        EXPECT_EQ(ws().Count(), 0);
        EXPECT_EQ(main->PendingHandOffs(), 2);
        ASSERT_TRUE(QFile::remove(gone));
        // The run ends as a tool window's does: its bar, its end text, then its hold.
        main->StopProgress();
        main->SetPanelText(failure);
    }
    settle();
    EXPECT_EQ(main->PendingHandOffs(), 0);
    EXPECT_EQ(ws().Count(), 2);
    EXPECT_EQ(main->GetPanelText(),
              failure + QStringLiteral("  添加媒体：2条，2注。  文件不存在，未导入：gone.txt。"));

    // An arrival that did not wait says only its own text.
    EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, small); }),
              true);
    settle();
    EXPECT_EQ(ws().Count(), 4);
    EXPECT_EQ(main->GetPanelText(), QStringLiteral("添加媒体：2条，2注。"));
}

// A later start that names a file that does not exist says so itself and ends with an error;
// nothing reaches the running copy. Should such a text reach the running copy all the same (a
// file gone between the start's look and the copy's), the copy does not take it.
TEST_F(HandOffTurnsTest, AStartNamingNoFileSaysSoItselfAndFails) {
    int reached = 0;
    QObject::connect(server.get(), &mainwin::InstanceServer::messageHandled, [&] { ++reached; });
    const QString missing = home + QStringLiteral("没有这个文件.txt");
    for (const QString& commandLine : {missing, QStringLiteral("no-such-file.txt")}) {
        SCOPED_TRACE(commandLine.toStdString());
        const QString message = mainwin::HandOffMessageFor(commandLine);
        mainwin::HandOverOutcome outcome;
        testing_support::sendFromSecondCopy([&] {
            outcome = mainwin::HandOverToRunningCopy(name, message);
            return std::optional<bool>(true);
        });
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.text, QStringLiteral("这次启动的命令行指定的文件不存在：") + message);
    }
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, missing); }),
              false);
    settle();
    EXPECT_EQ(main->PendingHandOffs(), 0);
    EXPECT_EQ(ws().Count(), 0);
}

// The import dialog is open and nothing runs: a hand-off that comes meanwhile says that it
// waits for the open dialog (not for a run), and joins once the dialog is closed.
TEST_F(HandOffTurnsTest, BehindTheImportDialogAnArrivalSaysItWaitsForTheDialog) {
    // A file dialog that is a real modal window, open while `whileOpen` runs, then cancelled.
    class HeldOpen : public ui::ScriptedDialogService {
    public:
        std::function<void()> whileOpen;
        ui::FileDialogResult getOpenFileName(const ui::FileDialogRequest& request) override {
            QDialog d(request.owner);
            d.setModal(true);
            d.setWindowTitle(request.title);
            QTimer::singleShot(0, &d, [&] {
                if (whileOpen) whileOpen();
                d.reject();
            });
            QTimer::singleShot(15000, &d, &QDialog::reject);  // nothing keeps the test waiting
            d.exec();
            return {};
        }
    };
    const QString small = mediaFile(QStringLiteral("small.txt"), 2);
    HeldOpen dialog;
    QString said;
    int during = -1;
    dialog.whileOpen = [&] {
        EXPECT_TRUE(QApplication::activeModalWidget());
        EXPECT_EQ(testing_support::sendFromSecondCopy([&] { return mainwin::SendToInstance(name, small); }),
                  true);
        settle();
        said = main->GetPanelText();
        during = ws().Count();
    };
    runCommand(QStringLiteral("Import"));
    EXPECT_EQ(said, QStringLiteral("有对话框尚未关闭，新到的内容等它关闭后再导入。"));
    EXPECT_EQ(during, 0);
    settle();
    EXPECT_EQ(ws().Count(), 2) << main->GetPanelText().toStdString();
    EXPECT_EQ(main->PendingHandOffs(), 0);
}

// A later start names a media file whose name is not text (its bytes as the system gave them):
// the running copy imports it through the file's readable name.
TEST_F(HandOffTurnsTest, AHandOffNamesAFileWhoseNameIsNoText) {
    testing_support::ByteNamedTempDir names;
    text::setReadableNamesFolder(names.path());
    QString lines;
    for (int i = 0; i < 3; ++i) lines += QStringLiteral("3-1-0-3-3-1-0-3-1-0-3-1-0-31\r\n");
    const QByteArray path = testing_support::putByteNamedFile(QFile::encodeName(home),
                                                              testing_support::kGbkName, text::toGbk(lines));
    const QString commandLine = mainwin::CommandLineFromArguments({path});
    EXPECT_EQ(testing_support::sendFromSecondCopy(
                  [&] { return mainwin::SendToInstance(name, mainwin::HandOffMessageFor(commandLine)); }),
              true);
    settle();
    EXPECT_EQ(ws().Count(), 3) << main->GetPanelText().toStdString();
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
}

}  // namespace test_handoff_turns
