// The mini window: its place, its fixed size, drops, the double click, F2/F12, the
// animation and the drop's way into the main window's import.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include "MainwinFixture.h"
#include "mainwin/TrayIcon.h"
#include "mainwin/frmMain.h"
#include "mainwin/frmMini.h"
#include "mainwin/frmMiniRules.h"
#include "platform/text/TextFile.h"

namespace test_miniwin {

using namespace mainwin;

TEST(MiniRules, PlaceDropDataAndRequests) {
    const QRect screen(0, 0, 1920, 1080);
    // Nothing stored, or not four whole numbers: the top edge, right of the centre.
    for (const char* stored : {"", "1~2~3", "a~b~c~d", "1~2~3~4~5"})
        EXPECT_EQ(MiniPlace(QString::fromLatin1(stored), screen), QPoint(34 + 960, 0)) << stored;
    EXPECT_EQ(MiniPlace(QStringLiteral("1500~20~510~495"), screen), QPoint(1500, 20));
    EXPECT_EQ(MiniPositionText(QRect(5, 6, 34, 33)), QStringLiteral("5~6~34~33"));

    EXPECT_EQ(*DropDataFor(QStringLiteral("text"), {}), (DropData{QStringLiteral("text"), kDropText}));
    EXPECT_EQ(*DropDataFor(QStringLiteral("/t/a.txt\n/t/b.txt"),
                           {QStringLiteral("/t/a.txt"), QStringLiteral("/t/b.txt")}),
              (DropData{QStringLiteral("/t/a.txt|/t/b.txt"), kDropFiles}));
    EXPECT_FALSE(DropDataFor(std::nullopt, {}));

    // Dropped text: bytes without a character set read like a file (UTF-8 or GBK), declared
    // UTF-8 as Qt decodes it.
    const QString chinese = QStringLiteral("体育时报\t专家\t3-1-0");
    for (const QByteArray& bytes : {text::toGbk(chinese), chinese.toUtf8()}) {
        QMimeData plain;
        plain.setData(QStringLiteral("text/plain"), bytes);
        EXPECT_EQ(DropText(&plain), chinese);
    }
    QMimeData declared;
    declared.setText(chinese);
    EXPECT_EQ(DropText(&declared), chinese);
    QMimeData none;
    EXPECT_FALSE(DropText(&none));

    const auto files = DropImportRequest(QStringLiteral("a|b"), kDropFiles);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->Kind, kImportFiles);
    EXPECT_EQ(files->Source, kSourceDropped);
    EXPECT_EQ(files->Files, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    const auto text = DropImportRequest(QStringLiteral("a|b"), kDropText);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Kind, kImportText);
    EXPECT_EQ(text->Text, QStringLiteral("a|b"));
    // A dropped text holding a web address is one link of the whole text.
    const QString page = QStringLiteral("media at http://www.example.com/board.html");
    const auto link = DropImportRequest(page, kDropText);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Kind, kImportLinks);
    EXPECT_EQ(link->Links, (QList<QPair<QString, QString>>{{page, QString()}}));
    EXPECT_FALSE(DropImportRequest(QStringLiteral("||"), kDropFiles));
    EXPECT_FALSE(DropImportRequest(QStringLiteral("x"), 8));
}

class MiniWindowTest : public MainwinTest {};

// A press alone does not hand the pointer to the window manager's move, or a window manager
// would take the release and the double click would never come: the move starts once the
// pointer has gone the drag distance with a button down (not the right one, whose release
// opens the menu).
TEST_F(MiniWindowTest, APressMovesTheWindowOnlyOnceThePointerGoesTheDragDistance) {
    const int d = QApplication::startDragDistance();
    const QPoint origin(100, 100);
    struct Case {
        const char* what;
        Qt::MouseButton button;
        QList<QPoint> moves;  // pointer positions in the window while the button is down
        int systemMoves;
    };
    const Case cases[] = {
        {"a click", Qt::LeftButton, {}, 0},
        {"a shaky click", Qt::LeftButton, {{5 + d - 1, 5}, {5, 5 + d - 1}, {5, 5}}, 0},
        {"a drag", Qt::LeftButton, {{5 + d - 1, 5}, {5 + d, 5}, {5 + d + 9, 5}}, 1},
        {"a diagonal drag", Qt::LeftButton, {{5 + d, 5 + d}}, 1},
        {"a middle-button drag", Qt::MiddleButton, {{5, 5 + d}}, 1},
        {"a right-button drag", Qt::RightButton, {{5, 5 + d}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmMini mini;
        mini.move(origin);
        int systemMoves = 0;
        mini.StartSystemMove = [&] {
            ++systemMoves;
            return true;  // the window manager moves it
        };
        QStringList clicks;
        QObject::connect(&mini, &frmMini::MenuClick,
                         [&](int i, const QString& k) { clicks << QString::number(i) + k; });
        auto send = [&](QEvent::Type t, QPoint at, Qt::MouseButtons down) {
            QMouseEvent e(t, QPointF(at), QPointF(origin + at), c.button, down, Qt::NoModifier);
            QApplication::sendEvent(&mini, &e);
        };
        send(QEvent::MouseButtonPress, {5, 5}, c.button);
        for (const QPoint& at : c.moves) send(QEvent::MouseMove, at, c.button);
        send(QEvent::MouseButtonRelease, c.moves.isEmpty() ? QPoint(5, 5) : c.moves.last(), Qt::NoButton);
        mini.Menu()->hide();
        EXPECT_EQ(systemMoves, c.systemMoves);
        EXPECT_EQ(mini.pos(), origin);  // the window manager's move is not the window's own
        // Moving after the release moves nothing.
        send(QEvent::MouseMove, {30, 30}, Qt::NoButton);
        EXPECT_EQ(systemMoves, c.systemMoves);
        if (c.button != Qt::LeftButton || !c.moves.isEmpty()) continue;
        // A double click: press, release, double click, release, no move in between.
        send(QEvent::MouseButtonPress, {5, 5}, c.button);
        send(QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, {5, 5}, c.button);
        send(QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
        EXPECT_EQ(systemMoves, 0);
        EXPECT_EQ(clicks, QStringList{QStringLiteral("1ShowHide")});
    }

    // Without a window manager's move the window follows the pointer itself, from where the
    // button went down, until the button comes up.
    frmMini mini;
    mini.move(origin);
    mini.StartSystemMove = [] { return false; };
    auto send = [&](QEvent::Type t, QPoint global, Qt::MouseButtons down) {
        QMouseEvent e(t, QPointF(mini.mapFromGlobal(global)), QPointF(global), Qt::LeftButton, down,
                      Qt::NoModifier);
        QApplication::sendEvent(&mini, &e);
    };
    send(QEvent::MouseButtonPress, origin + QPoint(5, 5), Qt::LeftButton);
    send(QEvent::MouseMove, origin + QPoint(5 + d - 1, 5), Qt::LeftButton);
    EXPECT_EQ(mini.pos(), origin);
    send(QEvent::MouseMove, origin + QPoint(5 + d + 20, 5 + 7), Qt::LeftButton);
    EXPECT_EQ(mini.pos(), origin + QPoint(d + 20, 7));
    send(QEvent::MouseButtonRelease, origin + QPoint(5 + d + 20, 5 + 7), Qt::NoButton);
    send(QEvent::MouseMove, origin + QPoint(300, 300), Qt::NoButton);
    EXPECT_EQ(mini.pos(), origin + QPoint(d + 20, 7));
}

// The mini window is there so the main window can stay minimised or hidden: it is a window of
// its own (no parent widget, no transient parent), so neither Qt nor a window manager takes
// it away with the main window; the main window closes it at exit and deletes it.
TEST_F(MiniWindowTest, TheMiniWindowStaysOnScreenWhenTheMainWindowIsMinimisedOrHidden) {
    // A notification icon, so that ShowHide hides the main window instead of minimising it.
    struct TrayShown {
        TrayShown() { TrayIcon::setTrayAvailableOverride(true); }
        ~TrayShown() { TrayIcon::setTrayAvailableOverride(std::nullopt); }
    } tray;
    QPointer<frmMini> mini;
    {
        frmMain w;
        w.Load(QString());
        mini = w.MiniForm();
        ASSERT_TRUE(mini);
        ASSERT_TRUE(mini->isVisible());
        EXPECT_EQ(mini->parentWidget(), nullptr);
        EXPECT_TRUE(mini->isWindow());
        ASSERT_TRUE(mini->windowHandle());
        EXPECT_EQ(mini->windowHandle()->transientParent(), nullptr);
        EXPECT_TRUE(mini->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(mini->windowFlags() & Qt::FramelessWindowHint);

        w.showMinimized();
        QApplication::processEvents();
        EXPECT_TRUE(mini->isVisible());
        w.showNormal();
        w.hide();
        QApplication::processEvents();
        EXPECT_TRUE(mini->isVisible());
        EXPECT_FALSE(mini->isMinimized());
        w.show();
        // ShowHide from the mini window's own menu: the main window goes, the mini window
        // stays; its double click brings the main window back.
        mini->Menu()->actions()[0]->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(mini->isVisible());
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(mini->mapToGlobal(QPoint(5, 5))),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(mini, &dbl);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(mini->isVisible());

        // The exit closes it and keeps its place.
        mini->move(61, 72);
        ASSERT_TRUE(w.ExitProgram());
        EXPECT_FALSE(mini->isVisible());
        EXPECT_EQ(settings::GetSetting(kMiniPositionKey), QStringLiteral("61~72~34~33"));
    }
    EXPECT_FALSE(mini) << "the main window leaves its mini window behind";
}

TEST_F(MiniWindowTest, SizePlaceDropsClicksKeysAndAnimation) {
    settings::SaveSetting(kMiniPositionKey, QStringLiteral("40~50~510~495"));
    frmMini mini;
    EXPECT_EQ(mini.pos(), QPoint(40, 50));
    EXPECT_EQ(mini.size(), QSize(34, 33));  // never the stored size
    EXPECT_TRUE(mini.acceptDrops());
    EXPECT_TRUE(mini.windowFlags() & Qt::WindowStaysOnTopHint);

    QList<QPair<QString, int>> drops;
    QObject::connect(&mini, &frmMini::OleDropPick, [&](const QString& d, int f) { drops.append({d, f}); });
    QMimeData filesDrag;
    filesDrag.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")),
                       QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
    filesDrag.setText(QStringLiteral("/tmp/a.txt\n/tmp/b.txt"));
    EXPECT_TRUE(mini.DropMime(&filesDrag));
    QMimeData browserDrag;  // selected text, with the page's address as well
    browserDrag.setText(QStringLiteral("selected text"));
    browserDrag.setUrls({QUrl(QStringLiteral("http://page.example/x"))});
    EXPECT_TRUE(mini.DropMime(&browserDrag));
    QMimeData nothing;
    nothing.setData(QStringLiteral("image/png"), QByteArray("x"));
    EXPECT_FALSE(mini.DropMime(&nothing));
    ASSERT_EQ(drops.size(), 2);
    EXPECT_EQ(drops[0], qMakePair(QStringLiteral("/tmp/a.txt|/tmp/b.txt"), kDropFiles));
    EXPECT_EQ(drops[1], qMakePair(QStringLiteral("selected text"), kDropText));

    QStringList clicks;
    QObject::connect(&mini, &frmMini::MenuClick,
                     [&](int i, const QString& k) { clicks << QString::number(i) + k; });
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(45, 55), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&mini, &dbl);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("1ShowHide")});

    int hotkeys = 0;
    QObject::connect(&mini, &frmMini::ClipboardHotkey, [&] { ++hotkeys; });
    for (const int key : {int(Qt::Key_F2), int(Qt::Key_F12), int(Qt::Key_F3)}) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::ShiftModifier);
        QApplication::sendEvent(&mini, &up);
    }
    EXPECT_EQ(hotkeys, 2);

    // Menu check marks from the states at the right-button release.
    mini.MiniFormOn = [] { return true; };
    mini.ClipboardMonitorOn = [] { return false; };
    mini.PrepareMenu();
    EXPECT_TRUE(mini.Menu()->actions()[2]->isChecked());
    EXPECT_FALSE(mini.Menu()->actions()[3]->isChecked());

    // The frames turn only while downloads run and stay where they stopped.
    int running = 0;
    mini.RunningJobs = [&] { return running; };
    mini.TimerTick();
    EXPECT_EQ(mini.Frame(), 0);
    running = 1;
    for (int i = 0; i < 8; ++i) mini.TimerTick();
    EXPECT_EQ(mini.Frame(), 2);
    running = 0;
    mini.TimerTick();
    EXPECT_EQ(mini.Frame(), 2);
    EXPECT_EQ(mini.AnimationTimer().interval(), 200);

    mini.move(70, 80);
    mini.SavePosition();
    EXPECT_EQ(settings::GetSetting(kMiniPositionKey), QStringLiteral("70~80~34~33"));
}

TEST_F(MiniWindowTest, DropOnTheMiniWindowReachesTheImport) {
    frmMain w;
    QList<ImportRequest> imports;
    QObject::connect(&w, &frmMain::importRequested, [&](const ImportRequest& r) { imports << r; });
    w.Load(QString());
    ASSERT_TRUE(w.MiniFormOn());
    ASSERT_TRUE(w.MiniForm());
    EXPECT_TRUE(w.MiniForm()->isVisible());
    imports.clear();
    Q_EMIT w.MiniForm()->OleDropPick(QStringLiteral("a|b"), kDropFiles);
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports[0].Kind, kImportFiles);
    EXPECT_EQ(imports[0].Source, kSourceDropped);
    EXPECT_EQ(imports[0].Files, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    Q_EMIT w.MiniForm()->OleDropPick(QStringLiteral("a|b"), kDropText);
    ASSERT_EQ(imports.size(), 2);
    EXPECT_EQ(imports[1].Text, QStringLiteral("a|b"));
    // A double click on the mini window reaches the main window's menu keys: without a
    // notification icon the window goes to the task bar (minimised), and comes back.
    ASSERT_FALSE(w.SysTray() && w.SysTray()->Available());
    ASSERT_TRUE(w.isVisible());
    ASSERT_FALSE(w.isMinimized());
    w.MiniForm()->MenuClick(1, QStringLiteral("ShowHide"));
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    w.MiniForm()->MenuClick(1, QStringLiteral("ShowHide"));
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_miniwin
