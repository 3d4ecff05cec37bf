// The main window offscreen: first start, saved state, hand-off from a later start, issue
// switching, the exit prompt, the status services and the clipboard at start-up.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <cerrno>

#include "MainwinFixture.h"
#include "SecondCopy.h"
#include "formats/MediaTextParser.h"
#include "mainwin/ListColumnsView.h"
#include "mainwin/MainMenus.h"
#include "mainwin/MainStartup.h"
#include "mainwin/NavTree.h"
#include "mainwin/NavTreeView.h"
#include "mainwin/PaneBox.h"
#include "mainwin/SingleInstance.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ModifierState.h"
#include "support/ScriptedDialogService.h"
#include "support/UnwritableSettings.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/cStatusHost.h"
#include "uikit/cTreeViewMultiSelect.h"

namespace test_main_window {

using namespace mainwin;

namespace {

// Runs a later start's send on its own thread while this thread serves the running copy.
std::optional<bool> sendFromSecondCopy(const QString&, std::function<std::optional<bool>()> send) {
    // The server name goes unused, since each closure passed in captures it already.
    return testing_support::sendFromSecondCopy(std::move(send));
}

QRect availableArea(const QWidget& w) {
    // A widget that reports no screen is measured against the primary one, so the pointer below is
    // not null on a desktop that has a screen.
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    return s->availableGeometry();
}

}  // namespace

// The empty subclass gives these tests a suite name of their own on top of the shared set-up in
// MainwinTest.
class MainWindowTest : public MainwinTest {};

// Nothing is saved beforehand, so the values checked here are the ones Load falls back to when a
// setting is absent.
TEST_F(MainWindowTest, FirstStartUsesTheDefaults) {
    frmMain w;
    w.Load(QString());
    EXPECT_TRUE(w.isVisible());
    // pos() counts the window frame and size() does not. The same mixed rectangle is used wherever
    // this file compares placements, so both sides of a comparison must be built this way.
    EXPECT_EQ(QRect(w.pos(), w.size()), DefaultMainGeometry(availableArea(w)));
    EXPECT_TRUE(w.ClipboardMonitorOn());
    EXPECT_TRUE(w.MiniFormOn());
    EXPECT_EQ(w.ExpectBasisButton(), 0);
    // The button and the model's global are separate state, and Load has to set both.
    EXPECT_EQ(model::ExpectBasis, 0);
    EXPECT_EQ(w.OddsView(), 0);
    EXPECT_EQ(w.SplitMain().Position(), 228);
    EXPECT_EQ(w.SplitRight().Position(), 261);
    // The splitter positions are the left pane's width and the upper right pane's height. Checking
    // the panes as well shows that the positions were laid out and not merely stored.
    EXPECT_EQ(w.picLeft()->width(), 228);
    EXPECT_EQ(w.picRightTop()->height(), 261);
    EXPECT_TRUE(w.lvwBasic()->isVisible());
    EXPECT_FALSE(w.lvwJob()->isVisible());

    // Issue box: every issue folder, newest selected and loaded.
    ASSERT_EQ(w.IssueBoxCount(), 4);
    EXPECT_EQ(w.IssueBoxItem(0), QStringLiteral("2026001"));
    // The issue number is kept twice, as the item's text and as a number in its data.
    EXPECT_EQ(w.cboIssue()->itemData(2).toInt(), 2026003);
    // The box runs from oldest to newest, so with four issues the newest is at index 3, which is
    // 2026004.
    EXPECT_EQ(w.IssueBoxIndex(), 3);
    EXPECT_EQ(model::CurrentIssueIndex(), 3);
    EXPECT_EQ(model::CurrentIssue(), 2026004);
    EXPECT_EQ(w.lvwBasic()->topLevelItemCount(), 14);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("Quarnelby。"));
    EXPECT_EQ(w.picStatus()->StatusBar().PanelText(QStringLiteral("Media")),
              QStringLiteral("媒体：0条，0注"));
    EXPECT_EQ(settings::GetSetting(keys::gAppPath), app::AppFolder());
    // ExitProgram returns false when the exit is declined, so this also shows that a plain start
    // leaves nothing that holds the window open.
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(MainWindowTest, SavedStateRoundTrip) {
    QTemporaryDir folder;
    // No main window exists yet, so a temporary widget supplies the screen. It lives until the end
    // of this statement, which is long enough for the call.
    const QRect area = availableArea(QWidget());
    const QRect placed(area.left() + 40, area.top() + 30, 700, 500);
    {
        // The block destroys the first window before the next one loads, so state can pass between
        // them only through the settings and the model's globals.
        frmMain w;
        w.Load(QString());
        w.move(placed.topLeft());
        w.resize(placed.size());
        // The move and resize are settled before the splitters are set, so that the positions
        // apply to the final window size.
        QCoreApplication::processEvents();
        w.SplitMain().setPosition(300);
        w.SplitRight().setPosition(200);
        w.cboIssue()->setCurrentIndex(1);
        w.setExpectBasis(2);
        w.setOddsView(1);
        w.setIntTextFolder(folder.path());
        ASSERT_TRUE(w.ExitProgram());
    }
    EXPECT_EQ(settings::GetSetting(keys::FormState), QStringLiteral("0"));
    // The setting holds the index in the issue box and not the issue number: 1 stands for 2026002
    // in this list.
    EXPECT_EQ(settings::GetSetting(keys::CurrentIssue), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(keys::OptionExp), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(keys::OptionOdds), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting(keys::ClipboardMonitor), QStringLiteral("1"));

    // These globals outlive the window. Without the reset, the second start could pass the checks
    // below on values left over from the first.
    model::ExpectBasis = 0;
    model::setCurrentIssueIndex(-1);
    {
        frmMain w;
        w.Load(QString());
        EXPECT_EQ(QRect(w.pos(), w.size()), placed);
        EXPECT_EQ(w.SplitMain().Position(), 300);
        EXPECT_EQ(w.SplitRight().Position(), 200);
        EXPECT_EQ(w.IssueBoxIndex(), 1);
        EXPECT_EQ(model::CurrentIssue(), 2026002);
        EXPECT_EQ(w.ExpectBasisButton(), 2);
        EXPECT_EQ(model::ExpectBasis, 2);
        EXPECT_EQ(w.OddsView(), 1);
        EXPECT_EQ(w.IntTextFolder(), folder.path());

        // Leaving maximized keeps the last normal position and saves the state.
        w.showMaximized();
        // The change to the maximized state has to be processed before the exit reads the window's
        // state.
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.ExitProgram());
    }
    EXPECT_EQ(settings::GetSetting(keys::FormState), QStringLiteral("2"));
    // The window was maximized at exit, yet the saved rectangle is still the 700 by 500 one, so a
    // later return to normal size has somewhere to go.
    EXPECT_EQ(settings::GetPosition(keys::MainPosition), placed);

    // A folder that is gone is neither restored nor written back; bad texts fall back.
    settings::SaveSetting(keys::IntTextFolder, home + QStringLiteral("gone"));
    // The values 0 to 2 are used by these tests; 3 is refused and the basis falls back to 0.
    settings::SaveSetting(keys::OptionExp, QStringLiteral("3"));
    settings::SaveSetting(keys::LeftPosition, QStringLiteral("x"));
    // Three numbers cannot describe a rectangle, which needs four, so the default placement is
    // used.
    settings::SaveSetting(keys::MainPosition, QStringLiteral("1~2~3"));
    // The previous exit saved the maximized state. It is put back to normal here, or the default
    // geometry could not be compared below.
    settings::SaveSetting(keys::FormState, QStringLiteral("0"));
    // A value other than the fallback 0 shows that Load writes the global even when the stored
    // text is bad.
    model::ExpectBasis = 1;
    {
        frmMain w;
        w.Load(QString());
        EXPECT_TRUE(w.IntTextFolder().isEmpty());
        EXPECT_EQ(model::ExpectBasis, 0);
        EXPECT_EQ(w.ExpectBasisButton(), 0);
        EXPECT_EQ(w.SplitMain().Position(), 228);
        EXPECT_EQ(QRect(w.pos(), w.size()), DefaultMainGeometry(availableArea(w)));
        // The stale entry is removed before the exit, so that finding one afterwards could only
        // mean the exit had written it.
        settings::DeleteSetting(keys::IntTextFolder);
        ASSERT_TRUE(w.ExitProgram());
    }
    EXPECT_FALSE(settings::HasSetting(keys::IntTextFolder));
}

// The split area touches both edges of a normal window and keeps 1.5 pixels (1 and 2 in whole
// pixels) from them in a maximized one; it always stops 2 pixels above the status strip, which
// spans the whole width.
TEST_F(MainWindowTest, MaximizedSplitAreaKeepsAMarginLeftAndRight) {
    // The same three measurements are repeated for normal, maximized and normal again, which also
    // shows that the margin is taken away when the window is restored.
    frmMain w;
    w.Load(QString());
    auto* split = w.findChild<PaneBox*>(QStringLiteral("picSplitMain"));
    ASSERT_TRUE(split);
    const QWidget* inner = w.centralWidget();
    // The first argument is the expected left edge, the second how much narrower the split area is
    // than the central widget. Maximized, 1 pixel on the left and 2 on the right give 3.
    auto expectPlaced = [&](int left, int less, const char* state) {
        // The layout follows a change of window state through events, so they are served before
        // anything is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(split->x(), left) << state;
        EXPECT_EQ(split->width(), inner->width() - less) << state;
        // The gap is the strip's top less the split area's bottom edge, its y plus its height.
        EXPECT_EQ(w.picStatus()->y() - (split->y() + split->height()), 2) << state;
        EXPECT_EQ(w.picStatus()->x(), 0) << state;
        EXPECT_EQ(w.picStatus()->width(), inner->width()) << state;
    };
    expectPlaced(0, 0, "normal");
    w.showMaximized();
    expectPlaced(1, 3, "maximized");
    w.showNormal();
    expectPlaced(0, 0, "normal again");
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(MainWindowTest, MediaListColumnWidthsAreKeptAcrossRestarts) {
    // The first-start widths are read from a live window rather than written as numbers, since
    // they may depend on the font and the platform.
    std::vector<int> defaults;
    {
        frmMain w;
        w.Load(QString());
        for (int c = 0; c < 13; ++c) defaults.push_back(w.MediaView()->columnWidth(c));
        // The first and the last of the 13 columns are changed, so a stored text cut short at
        // either end would show.
        w.MediaView()->setColumnWidth(0, 321);
        w.MediaView()->setColumnWidth(12, 77);
        ASSERT_TRUE(w.ExitProgram());
    }
    {
        frmMain w;
        w.Load(QString());
        EXPECT_EQ(w.MediaView()->columnWidth(0), 321);
        EXPECT_EQ(w.MediaView()->columnWidth(12), 77);
        // A column nobody touched comes back at its first-start width.
        EXPECT_EQ(w.MediaView()->columnWidth(1), defaults[1]);
        ASSERT_TRUE(w.ExitProgram());
    }
    // A stored text of the wrong length or with bad numbers leaves the first-start widths.
    for (const QString& bad : {QStringLiteral("1~2~3"), QStringLiteral("0~1~1~1~1~1~1~1~1~1~1~1~1"),
                               QStringLiteral("a~1~1~1~1~1~1~1~1~1~1~1~1")}) {
        // The bad text must be in place before Load reads it. The three cases are too few numbers,
        // 13 numbers with a zero width first, and 13 parts of which the first is no number.
        settings::SaveSetting(keys::MediaColumnWidths, bad);
        frmMain w;
        w.Load(QString());
        EXPECT_EQ(w.MediaView()->columnWidth(0), defaults[0]) << bad.toStdString();
        w.MediaView()->setColumnWidth(0, defaults[0]);
        ASSERT_TRUE(w.ExitProgram());
    }
}

// A later start sends one message over the local socket, the server's handler passes it to
// HandOff, and HandOff's answer travels back to the sender. An accepted file or link comes out as
// importRequested, while a wake only shows the window.
TEST_F(MainWindowTest, HandOffFromASecondCopy) {
    frmMain w;
    w.Load(QString());
    QList<ImportRequest> imports;
    QObject::connect(&w, &frmMain::importRequested, [&](const ImportRequest& r) { imports << r; });

    // The process id in the name keeps test runs at the same time from meeting on one socket.
    const QString name = QStringLiteral("qc-test-%1").arg(QCoreApplication::applicationPid());
    InstanceServer server;
    ASSERT_TRUE(server.listen(name));
    // The handler's result is what the sender receives: true for a message taken, false for one
    // refused.
    server.handler = [&w](const QString& m) { return w.HandOff(m); };
    EXPECT_TRUE(IsInstanceRunning(name));
    // Only this user may open the socket.
    const QFileInfo sock(QDir::tempPath() + QLatin1Char('/') + name);
    // The permission checks below would mean nothing for a missing file, so its existence is
    // asserted first.
    ASSERT_TRUE(sock.exists());
    EXPECT_FALSE(sock.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther));
    EXPECT_FALSE(sock.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup));

    // Wake: the hidden window comes back.
    w.hide();
    // The helper returns an optional, so comparing with true fails on a missing answer as well as
    // on a refusal.
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, HandOffMessageFor(QString())); }),
              true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(imports.isEmpty());

    // A file: imported as a file from the hand-off.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/m.txt");
    text::writeTextAtomic(file, QStringLiteral("x"));
    // A file is handed over as its bare path, without any marker in the message.
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, file); }), true);
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports[0].Kind, kImportFiles);
    EXPECT_EQ(imports[0].Source, kSourceHandOff);
    EXPECT_EQ(imports[0].Files, QStringList{file});

    // A three-part text: one link.
    EXPECT_EQ(sendFromSecondCopy(
                  name, [&] { return SendToInstance(name, QStringLiteral("http://h/p+^_^+t+^_^+")); }),
              true);
    ASSERT_EQ(imports.size(), 2);
    EXPECT_EQ(imports[1].Kind, kImportLinks);
    EXPECT_EQ(imports[1].Links.value(0).first, QStringLiteral("http://h/p"));

    // Other text names nothing to do and is refused, so that its sender says so; junk is
    // refused as well; neither does anything.
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, QStringLiteral("hello")); }), false);
    // The empty text is refused although a start without a file is accepted above, so
    // HandOffMessageFor must turn the empty name into a text of its own.
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, QString()); }), false);
    // A raw message is a four-byte length, high byte first, and then that many bytes. The length
    // here is right at 3, but ff, fe and fd cannot occur in UTF-8. fromHex skips the spaces.
    const QByteArray badUtf8 = QByteArray::fromHex("00000003ff fe fd");
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendRawToInstance(name, badUtf8); }), false);
    // The header announces 2147483647 bytes and three follow. The refusal has to come without
    // waiting for the rest, which is never sent.
    const QByteArray huge = QByteArray::fromHex("7fffffff") + "abc";
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendRawToInstance(name, huge); }), false);
    // Two complete messages of one byte each arrive in a single block, where the server expects
    // one.
    const QByteArray twoMessages =
        QByteArray::fromHex("00000001") + "a" + QByteArray::fromHex("00000001") + "b";
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendRawToInstance(name, twoMessages); }), false);
    // Still the file and the link from above: none of the refused messages added an import.
    EXPECT_EQ(imports.size(), 2);
    EXPECT_TRUE(w.isVisible());

    // A second server under the same name is refused while the first one lives.
    InstanceServer second;
    EXPECT_FALSE(second.listen(name));
    // Once the server is closed the name must look free, both to the running check and to a
    // sender.
    server.close();
    EXPECT_FALSE(IsInstanceRunning(name, 200));
    EXPECT_FALSE(SendToInstance(name, QStringLiteral("x"), 200));
    ASSERT_TRUE(w.ExitProgram());
}

// The sender gets its true at once even while a dialog is open. HandOff keeps the file in a
// waiting list, counted by PendingHandOffs, and emits importRequested later.
TEST_F(MainWindowTest, HandOffWhileAModalDialogIsOpenWaitsForTheDialog) {
    frmMain w;
    w.Load(QString());
    QList<ImportRequest> imports;
    QObject::connect(&w, &frmMain::importRequested, [&](const ImportRequest& r) { imports << r; });
    const QString name = QStringLiteral("qc-modal-%1").arg(QCoreApplication::applicationPid());
    InstanceServer server;
    ASSERT_TRUE(server.listen(name));
    server.handler = [&w](const QString& m) { return w.HandOff(m); };

    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a.txt");
    const QString b = dir.path() + QStringLiteral("/b.txt");
    text::writeTextAtomic(a, QStringLiteral("x"));
    text::writeTextAtomic(b, QStringLiteral("y"));

    // Two dialogs, one over the other: the files wait until both are closed.
    QDialog outer(&w);
    // show() on a modal dialog returns at once, unlike exec(), so the test can go on sending while
    // the dialog blocks the window.
    outer.setModal(true);
    outer.show();
    QDialog inner(&outer);
    inner.setModal(true);
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, a); }), true);
    // The inner dialog opens between the two sends, so one file arrives under one dialog and the
    // other under two.
    inner.show();
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, b); }), true);
    EXPECT_TRUE(imports.isEmpty());
    EXPECT_EQ(w.PendingHandOffs(), 2);
    inner.close();
    // Two rounds leave room for work that the closing itself posts to the event queue.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The outer dialog is still open, so closing the inner one must not release anything.
    EXPECT_TRUE(imports.isEmpty());
    outer.close();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(imports.size(), 2);
    // The waiting files come out as separate requests, in the order they were sent.
    EXPECT_EQ(imports[0].Files, QStringList{a});
    EXPECT_EQ(imports[1].Files, QStringList{b});
    EXPECT_EQ(imports[1].Source, kSourceHandOff);
    EXPECT_EQ(w.PendingHandOffs(), 0);

    // A dialog that is destroyed rather than closed lets the file through as well.
    auto* gone = new QDialog(&w);
    // The dialog is made on the heap so that the test can destroy it while it is still showing.
    gone->setModal(true);
    gone->show();
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, a); }), true);
    EXPECT_EQ(imports.size(), 2);
    delete gone;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(imports.size(), 3);

    // With no dialog open a file goes straight in.
    EXPECT_EQ(sendFromSecondCopy(name, [&] { return SendToInstance(name, b); }), true);
    // The count is right straight after the send, with no further event rounds: without a dialog
    // the file does not pass through the waiting list.
    EXPECT_EQ(imports.size(), 4);
    server.close();
    ASSERT_TRUE(w.ExitProgram());
}

// Choosing an issue in the box has to move the model's current index, announce the change once and
// refill the result, the award and the match rows.
TEST_F(MainWindowTest, IssueSwitchingShowsTheRecord) {
    frmMain w;
    w.Load(QString());
    QList<int> changes;
    // The connection is made after Load, so the list holds only the switches made by this test.
    QObject::connect(&w, &frmMain::issueChanged, [&](int p) { changes << p; });

    w.cboIssue()->setCurrentIndex(0);
    EXPECT_EQ(changes, QList<int>{0});
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(model::CurrentIssue(), 2026001);
    EXPECT_EQ(w.ResultBoxText(), QStringLiteral("0-3-3-1-1-1-1-3-0-3-1-0-3-0"));
    EXPECT_EQ(w.TextAward()->text(), QStringLiteral("30025432,0,0,275,19041,1437,4327"));
    // The record's probabilities are filled for all 14 matches once the issue has been chosen.
    EXPECT_EQ(model::RecordAt(0)->Probs.Matches(), 14);
    EXPECT_EQ(w.lvwBasic()->topLevelItem(0)->text(0), QStringLiteral("01"));

    // The issue without a result file shows an empty result box.
    w.cboIssue()->setCurrentIndex(3);
    EXPECT_TRUE(w.ResultBoxText().isEmpty());
    EXPECT_EQ(changes, (QList<int>{0, 3}));
    // The rebuilt match rows keep their keys, the window's font and the columns' alignment.
    ASSERT_EQ(w.lvwBasic()->topLevelItemCount(), 14);
    // Rows are counted from 0 and row keys from 1, so the first row carries BasicRowKey(1).
    for (int i = 0; i < 14; ++i) {
        const QTreeWidgetItem* row = w.lvwBasic()->topLevelItem(i);
        EXPECT_EQ(row->data(0, kRowKeyRole).toString(), BasicRowKey(i + 1));
        EXPECT_EQ(row->font(1).family(), QStringLiteral("Microsoft YaHei UI"));
        for (int c = 0; c < w.lvwBasic()->columnCount(); ++c)
            EXPECT_EQ(row->textAlignment(c), w.lvwBasic()->headerItem()->textAlignment(c));
    }

    // Sorting by a column: ascending, then descending; a column without a sort does nothing.
    auto firstIndex = [&] { return w.lvwBasic()->topLevelItem(0)->text(0); };
    // The header's signal is emitted directly, which stands in for a click without needing a mouse
    // position. The second click on the same column turns the order round.
    emit w.lvwBasic()->header()->sectionClicked(0);
    EXPECT_EQ(firstIndex(), QStringLiteral("01"));
    emit w.lvwBasic()->header()->sectionClicked(0);
    EXPECT_EQ(firstIndex(), QStringLiteral("14"));
    // The first row stays at 14, so the click neither sorts nor resets the earlier order.
    emit w.lvwBasic()->header()->sectionClicked(15);
    EXPECT_EQ(firstIndex(), QStringLiteral("14"));

    // Ctrl+C alone in the media list copies the current media; other modifiers do not.
    int copies = 0;
    // The window's action is a replaceable function; counting the calls keeps the clipboard out of
    // this check.
    w.CopyCurrentMedia = [&] { ++copies; };
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                    Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
                                    Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_C, m);
        QApplication::sendEvent(w.lvwMedia(), &key);
    }
    // Three key presses were sent and only the first had Ctrl alone.
    EXPECT_EQ(copies, 1);

    // A right-click in an empty job list opens no menu; with a job queued it does.
    int jobMenus = 0, jobs = 0;
    // Both hooks are replaced: the count is read through a reference, so changing jobs below takes
    // effect at once, and the pop-up is counted instead of opened.
    w.JobCount = [&] { return jobs; };
    w.ShowJobPopup = [&](const QPoint&) { ++jobMenus; };
    emit w.lvwJob()->customContextMenuRequested(QPoint(5, 200));
    jobs = 1;
    emit w.lvwJob()->customContextMenuRequested(QPoint(5, 200));
    // Of the two requests only the second, made with one job, reached the pop-up.
    EXPECT_EQ(jobMenus, 1);
    ASSERT_TRUE(w.ExitProgram());
}

// The saved index equals the one the model already has, so nothing changes when it is selected.
// Load must still fill the fields, which it would skip if it relied on a change alone.
TEST_F(MainWindowTest, SavedFirstIssueIsShownEvenWhenItWasCurrentBefore) {
    settings::SaveSetting(keys::CurrentIssue, QStringLiteral("0"));
    model::SetIssueList({2026001, 2026002, 2026003, 2026004});
    model::setCurrentIssueIndex(0);
    frmMain w;
    w.Load(QString());
    EXPECT_EQ(w.IssueBoxIndex(), 0);
    EXPECT_EQ(w.ResultBoxText(), QStringLiteral("0-3-3-1-1-1-1-3-0-3-1-0-3-0"));
    EXPECT_EQ(w.cboIssue()->toolTip(), QStringLiteral("截止日期：2026-01-09"));
    // The deadline is shown on both boxes, so the two tool tips must agree.
    EXPECT_EQ(w.TextKai()->toolTip(), w.cboIssue()->toolTip());
    ASSERT_TRUE(w.ExitProgram());
}

// ExitProgram asks when the media list is unsaved or jobs are running. No and Cancel both keep the
// window open, Yes lets it save its state and unload.
TEST_F(MainWindowTest, ExitPromptThroughTheDialogService) {
    frmMain w;
    w.Load(QString());
    ui::ScriptedDialogService dialogs;
    bool dirty = true;
    // The hook reads the local flag by reference, so the unsaved state can be switched off further
    // down.
    w.MediaListDirty = [&] { return dirty; };

    for (int answer : {int(ui::kNo), int(ui::kCancel)}) {
        dialogs.queueAnswer(answer);
        EXPECT_FALSE(w.ExitProgram());
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Unloaded());
    }
    EXPECT_FALSE(settings::HasSetting(keys::MainPosition));  // nothing saved
    // Two attempts gave exactly one question each.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("确实要退出吗？"));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("退出确认"));
    // The low three bits of the style hold the set of buttons; the mask drops whatever else the
    // style carries, such as an icon.
    EXPECT_EQ(dialogs.messages[0].style & 7, int(ui::kYesNoCancel));

    // Running downloads ask too; Yes exits and saves.
    dirty = false;
    // The list is no longer unsaved at this point, so the question that follows can only come from
    // the running jobs.
    w.RunningJobs = [] { return 2; };
    dialogs.queueAnswer(ui::kYes);
    EXPECT_TRUE(w.ExitProgram());
    EXPECT_TRUE(w.Unloaded());
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(settings::HasSetting(keys::MainPosition));

    // Nothing unsaved and nothing running: no question.
    frmMain quiet;
    quiet.Load(QString());
    EXPECT_TRUE(quiet.ExitProgram());
    // No answer was queued for this window, and the count has not moved since the Yes above.
    EXPECT_EQ(dialogs.messages.size(), 3);
}

// Settings that cannot be written as the program ends are said, with the file and the reason,
// before it ends; it ends all the same, as the user asked.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAtExitAreSaidAndTheProgramEnds) {
    ui::ScriptedDialogService dialogs;
    // Declared outside the block because the path is needed after the broken state has ended.
    QString file;
    {
        frmMain w;
        w.Load(QString());
        // A choice other than the start's default gives the exit a value that can be recognised
        // once it is finally written.
        w.cboIssue()->setCurrentIndex(2);
        // The settings break only after Load has read them. Being declared after the window, this
        // object goes first, so the folder is usable again before the window is destroyed.
        const testing_support::UnwritableSettings broken(
            testing_support::UnwritableSettings::How::FileInPlaceOfTheFolder);
        file = broken.file();
        EXPECT_TRUE(w.ExitProgram());
        EXPECT_TRUE(w.Unloaded());
    }
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The reason is ENOTDIR because a plain file stands where the path needs a folder.
    EXPECT_EQ(dialogs.messages[0].text,
              text::failedWriteText(QStringLiteral("无法保存设置"), file, text::writeErrorReason(ENOTDIR)));
    EXPECT_EQ(dialogs.messages[0].style & 7, int(ui::kOkOnly));
    // Once the folder is back, the next write keeps what the exit could not.
    settings::SaveSetting(QStringLiteral("SettingsLostAtExit"), QStringLiteral("1"));
    // The entry is a throwaway: saving and deleting it serves to trigger writes, which carry along
    // the values still held in memory.
    settings::DeleteSetting(QStringLiteral("SettingsLostAtExit"));
    // An empty text means that no write failure is outstanding.
    EXPECT_EQ(settings::SettingsWriteFailure(), QString());
    // This is the index chosen before the failed exit, so it survived in memory and reached the
    // file with the later write.
    EXPECT_EQ(settings::GetSetting(keys::CurrentIssue), QStringLiteral("2"));

    // Settings that reach the file say nothing.
    frmMain quiet;
    quiet.Load(QString());
    EXPECT_TRUE(quiet.ExitProgram());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// The window passes texts and progress on to its status strip. Escape raises a stop request that a
// running task can poll, and starting a new progress clears it.
TEST_F(MainWindowTest, StatusAndProgressServices) {
    frmMain w;
    w.Load(QString());
    w.SetPanelText(QStringLiteral("完毕。"));
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("完毕。"));
    w.SetMediaText(QStringLiteral("媒体：3条，9注"));
    EXPECT_EQ(w.picStatus()->StatusBar().PanelText(QStringLiteral("Media")),
              QStringLiteral("媒体：3条，9注"));

    cProgressBar& bar = w.picStatus()->ProgressBar();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_TRUE(w.StopRequested());
    w.StartProgress(5000, true, QStringLiteral("扫描数据"));
    // An Escape pressed before the start must not stop the new task.
    EXPECT_FALSE(w.StopRequested());
    // The step is a hundredth of the maximum: 5000 / 100 = 50. Smaller advances do not redraw the
    // bar.
    EXPECT_EQ(w.Status().Step(), 50);
    // The bar stays hidden until the first SetProgress call.
    EXPECT_FALSE(w.picStatus()->ProgressVisible());
    w.SetProgress(1250);
    // 1250 of 5000 is 25.0 percent, put after the caption given at the start.
    EXPECT_EQ(bar.Text(), QStringLiteral("扫描数据：25.0%"));
    EXPECT_TRUE(w.picStatus()->ProgressVisible());
    w.SetProgress(1251);
    // 1251 is only 1 beyond the last value shown, less than the step of 50, so the bar keeps 1250.
    EXPECT_EQ(bar.Value(), 1250);
    w.StopProgress();
    EXPECT_EQ(bar.Value(), bar.Max());
    EXPECT_FALSE(w.picStatus()->ProgressVisible());
    // An override cursor left on the application's stack would stay over every window after the
    // task.
    EXPECT_FALSE(QApplication::overrideCursor());
    ASSERT_TRUE(w.ExitProgram());
}

// The text already on the clipboard is neither changed nor imported by the start; only texts
// copied later by others become imports.
TEST_F(MainWindowTest, StartupLeavesTheClipboardAloneAndWatchesNewTexts) {
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before the start"));
    frmMain w;
    QList<ImportRequest> imports;
    // Connected before Load, so an import made during the start would be noticed.
    QObject::connect(&w, &frmMain::importRequested, [&](const ImportRequest& r) { imports << r; });
    w.Load(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied before the start"));
    EXPECT_TRUE(imports.isEmpty());

    QGuiApplication::clipboard()->setText(QStringLiteral("3-1-0-31-3-1-0-3-1-0-3-1-0-3"));
    // The clipboard's change reaches the watch through the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports[0].Kind, kImportText);
    EXPECT_EQ(imports[0].Source, kSourceClipboard);
    // The request carries the text exactly as copied: 14 places, the fourth of them holding 31.
    EXPECT_EQ(imports[0].Text, QStringLiteral("3-1-0-31-3-1-0-3-1-0-3-1-0-3"));

    // The program's own copies are not imported.
    uikit::CopyTextToClipboard(QStringLiteral("own copy"));
    QCoreApplication::processEvents();
    EXPECT_EQ(imports.size(), 1);
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(MainWindowTest, CommandLineFileIsImportedAtStart) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/m.txt");
    text::writeTextAtomic(file, QStringLiteral("x"));
    frmMain w;
    // Load itself emits the request, so a connection made after it would miss the import.
    QList<ImportRequest> imports;
    QObject::connect(&w, &frmMain::importRequested, [&](const ImportRequest& r) { imports << r; });
    w.Load(file);
    ASSERT_EQ(imports.size(), 1);
    // The source sets this file apart from one handed over by a later start, although both arrive
    // as file imports.
    EXPECT_EQ(imports[0].Source, kSourceCommandLine);
    EXPECT_EQ(imports[0].Files, QStringList{file});
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(MainWindowTest, PretreatmentScriptIsInstalledAtStartAndReleasedAtExit) {
    const QString tms = home + QStringLiteral("QuarnelbyCenter.tms");
    // The script must exist before Load, which reads and compiles it from the home folder.
    text::writeTextAtomic(tms, QStringLiteral("Dim s\r\ns = Media.Source\r\n"));
    {
        frmMain w;
        w.Load(QString());
        // The pretreatment is held outside the window, so it would outlive the window if the exit
        // did not release it.
        EXPECT_TRUE(formats::CurrentMediaPretreatment());
        ASSERT_TRUE(w.ExitProgram());
        // Checked while the window object still exists, which shows that ExitProgram does the
        // release and not the destructor.
        EXPECT_FALSE(formats::CurrentMediaPretreatment());
    }
    // A script that does not compile stays off and is reported on the status line.
    text::writeTextAtomic(tms, QStringLiteral("If Then Else\r\n"));
    frmMain w;
    w.Load(QString());
    EXPECT_FALSE(formats::CurrentMediaPretreatment());
    // A clean start ends with this text on the status line, so any other text means the failure
    // was reported.
    EXPECT_NE(w.GetPanelText(), QStringLiteral("Quarnelby。"));
    ASSERT_TRUE(w.ExitProgram());
    // Left behind, the broken script would be picked up by the next start on this home folder.
    QFile::remove(tms);
}

// The task file at load fills the collection sub-menu, and the tree's pop-up menu runs
// its commands through the command dispatch.
TEST_F(MainWindowTest, TaskGroupsAndTreePopupThroughTheDispatch) {
    const QString stdFile = home + QStringLiteral("QuarnelbyCenter.std");
    // QFile::copy does not overwrite, so an older file has to go first or the copy below returns
    // false.
    QFile::remove(stdFile);
    ASSERT_TRUE(
        QFile::copy(testing_support::fixture(QStringLiteral("globals/QuarnelbyCenter.std")), stdFile));
    QStringList opened;
    // Addresses are recorded instead of being opened in a browser.
    setWebOpener([&](const QString& a) {
        opened << a;
        return true;
    });
    {
        frmMain w;
        w.Load(QString());
        ASSERT_FALSE(model::TaskDefs.empty());
        // The groups hold positions in TaskDefs, the basic tasks at index 0 and the media tasks at
        // index 1.
        const TaskCategoryLists groups = BuildTaskCategories(model::TaskDefs);
        EXPECT_EQ(w.TaskGroups, groups);
        ASSERT_FALSE(groups[0].empty());
        ASSERT_FALSE(groups[1].empty());

        // "开始采集": every task of the basic and the media group after "全部媒体"; a task
        // without a title (the address-configuration task) is in neither group.
        const KeyedMenu& m = w.Menus().Menu(MenuId::Main);
        QStringList keys;
        // The keys are taken in menu order, so the comparison below covers the order and the
        // separators as well as the entries.
        for (const int32_t i : m.Children(m.IndexForKey(QStringLiteral("JobAdd")))) keys << m.Key(i);
        QStringList expected{QStringLiteral("Job-All"), QStringLiteral("mnuJobSeperator3")};
        int untitled = 0;
        for (const int32_t t : groups[0]) {
            // The title is part of the menu key, so a task without one could not be given a
            // distinct entry.
            const QString& title = model::TaskDefs[size_t(t)].Title;
            if (title.isEmpty())
                ++untitled;
            else
                expected << QStringLiteral("Job-") + title;
        }
        EXPECT_EQ(untitled, 0);
        expected << QStringLiteral("mnuJobSeperator5");
        for (const int32_t t : groups[1])
            if (!model::TaskDefs[size_t(t)].Title.isEmpty())
                expected << QStringLiteral("Job-Spec-") + model::TaskDefs[size_t(t)].Title;
        expected << QStringLiteral("mnuJobSeperator4");
        EXPECT_EQ(keys, expected);

        // The tree's menu shows the table's items.
        NavTreeView& tree = *w.NavTree();
        // Each entry is written as its text, a bar and its key, with a dash for a separator, so
        // one comparison covers order, captions and keys.
        QStringList items;
        for (QAction* a : tree.PopMenu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text()) + QLatin1Char('|') +
                         a->data().toString();
        EXPECT_EQ(items, (QStringList{"立即采集(&D)|Download", "添加到任务队列(&A)|Add", "-|Seperator1",
                                      "访问网站首页(&H)|VisitHome", "-|Seperator2",
                                      "导出媒体覆盖集合(&E)|StakeExport", "-|Seperator3",
                                      "媒体覆盖集合对奖(&C)|HitsCheck"}));
        for (const char* k : {"Download", "Add", "VisitHome", "StakeExport", "HitsCheck"})
            EXPECT_TRUE(
                OperationRegistry::instance().contains(QStringLiteral("PopTree.") + QLatin1String(k)));

        // Its choices reach the tree's own commands with the modifiers of the click.
        std::vector<std::pair<std::vector<int32_t>, bool>> calls;
        // The flag separates the two commands: false only queues the tasks, true comes from the
        // download command. The returned count is what the status line reports as added.
        tree.AddTaskJobs = [&](const std::vector<int32_t>& t, bool now) {
            calls.push_back({t, now});
            return int32_t(t.size());
        };
        // An ASSERT in here leaves only the lambda, which must therefore return nothing.
        auto select = [&](QTreeWidgetItem* node) {
            // Selected nodes are counted from 1, so removing number 1 until none is left clears
            // the selection whatever its size.
            auto& sel = tree.Selection();
            while (sel.SelectionCount() > 0) sel.setNodeSelected(sel.SelectedNode(1), false);
            sel.setNodeSelected(node, true);
            // A right click is two steps for the tree: the node is noted first, then the release
            // of button 2 brings the summary and the menu items up to date.
            tree.NodeRightClick(node);
            ASSERT_TRUE(tree.TreeMouseUp(2, false));
        };
        select(tree.Node(QStringLiteral("Basic-Root")));
        ASSERT_TRUE(tree.PopAction(QStringLiteral("Add"))->isEnabled());
        tree.PopAction(QStringLiteral("Add"))->trigger();
        tree.PopAction(QStringLiteral("Download"))->trigger();
        // Asserted before the two entries are indexed.
        ASSERT_EQ(calls.size(), 2u);
        // Selecting the root stands for every task of the basic group.
        EXPECT_EQ(calls[0], std::make_pair(groups[0], false));
        EXPECT_EQ(calls[1], std::make_pair(groups[0], true));
        EXPECT_EQ(w.GetPanelText(), QStringLiteral("添加任务：%1个。").arg(groups[0].size()));
        // Adding tasks brings the job list into view by itself.
        EXPECT_FALSE(w.lvwJob()->isHidden());

        // One link selected: plain opens the home page, Shift the link itself.
        select(tree.Node(ContactAddress()));
        {
            // The scoped state replaces the real keyboard, so the result does not depend on keys
            // held during the run.
            ui::ScopedModifierState none(0);
            tree.PopAction(QStringLiteral("VisitHome"))->trigger();
        }
        {
            ui::ScopedModifierState shift(ui::kShiftMask);
            tree.PopAction(QStringLiteral("VisitHome"))->trigger();
        }
        // The first address is from the plain choice, the second from the one with Shift.
        EXPECT_EQ(opened, (QStringList{HomeAddress(Options().UpdatePort), ContactAddress()}));
        ASSERT_TRUE(w.ExitProgram());
    }
    // The operations go with the window's tree.
    EXPECT_FALSE(OperationRegistry::instance().contains(QStringLiteral("PopTree.Add")));
    // The opener refers to the local list, so it is put back before that list goes out of scope.
    setWebOpener({});
    QFile::remove(stdFile);
}

}  // namespace test_main_window
