// The notification icon and its menu, the menu keys on the main window (with and without a
// notification area) and the clipboard monitor's switch and gate.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPixmap>
#include <QStyle>

#include "MainwinFixture.h"
#include "mainwin/TrayIcon.h"
#include "mainwin/TrayIconMenu.h"
#include "mainwin/frmMain.h"
#include "mainwin/frmMini.h"
#include "uikit/ClipboardWatch.h"

namespace test_tray {

using namespace mainwin;

namespace {
struct TrayOverride {
    explicit TrayOverride(bool on) { TrayIcon::setTrayAvailableOverride(on); }
    ~TrayOverride() { TrayIcon::setTrayAvailableOverride(std::nullopt); }
};
}  // namespace

TEST(TrayMenu, ItemsKeysAndCommands) {
    const auto& items = SystemPopMenuItems();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].caption, QStringLiteral("打开/隐藏 Quarnelby(&O)"));
    EXPECT_EQ(items[kFormMiniPosition - 1].key, QStringLiteral("FormMini"));
    EXPECT_EQ(items[kClipboardPosition - 1].caption, QStringLiteral("监视剪贴板(&M)"));
    EXPECT_TRUE(items[4].separator);
    EXPECT_EQ(items[7].key, QStringLiteral("MiniExit"));
    EXPECT_EQ(PopMenuCommandFor(QStringLiteral("MiniAbout")), PopMenuCommand::About);
    EXPECT_EQ(PopMenuCommandFor(QStringLiteral("miniexit")), PopMenuCommand::None);
    EXPECT_EQ(PopMenuCommandFor(QStringLiteral("MiniSeperator1")), PopMenuCommand::None);
    const QString longTip(300, QLatin1Char('x'));
    EXPECT_EQ(TrayTipText(longTip).size(), 127);
    EXPECT_EQ(TrayTipText(QStringLiteral("Quarnelby")), QStringLiteral("Quarnelby"));
}

TEST(TrayIcon, CheckMarksFollowTheStatesWithAndWithoutATray) {
    for (const bool tray : {false, true}) {
        TrayOverride o(tray);
        QWidget owner;
        bool mini = true, clip = false;
        TrayIcon icon(
            &owner, [&] { return mini; }, [&] { return clip; });
        EXPECT_EQ(icon.Available(), tray);
        QStringList clicks;
        QObject::connect(&icon, &TrayIcon::MenuClick,
                         [&](int i, const QString& k) { clicks << QStringLiteral("%1:%2").arg(i).arg(k); });
        icon.PrepareMenu();
        EXPECT_TRUE(PopMenuAction(icon.Menu(), 3)->isChecked());
        EXPECT_FALSE(PopMenuAction(icon.Menu(), 4)->isChecked());
        mini = false;
        clip = true;
        Q_EMIT icon.Menu()->aboutToShow();  // the menu opens
        EXPECT_FALSE(PopMenuAction(icon.Menu(), 3)->isChecked());
        EXPECT_TRUE(PopMenuAction(icon.Menu(), 4)->isChecked());
        PopMenuAction(icon.Menu(), 8)->trigger();
        EXPECT_EQ(clicks, QStringList{QStringLiteral("8:MiniExit")});

        icon.setToolTip(QString(200, QLatin1Char('t')));
        EXPECT_EQ(icon.ToolTip().size(), 127);
        const int before = icon.IconChanges();
        QPixmap px(16, 16);
        px.fill(Qt::red);
        const QIcon red(px);
        icon.setIconHandle(red);
        EXPECT_EQ(icon.IconChanges(), before + 1);  // a new icon is sent
        icon.setIconHandle(red);
        icon.setIconHandle(QIcon(red));
        EXPECT_EQ(icon.IconChanges(), before + 1);  // the icon already shown: nothing sent
        px.fill(Qt::green);
        icon.setIconHandle(QIcon(px));
        EXPECT_EQ(icon.IconChanges(), before + 2);
    }
}

class TrayWindowTest : public MainwinTest {};

TEST_F(TrayWindowTest, MenuKeysWithoutANotificationArea) {
    TrayOverride o(false);
    frmMain w;
    w.Load(QString());
    ASSERT_TRUE(w.SysTray());
    EXPECT_FALSE(w.SysTray()->Available());
    ASSERT_TRUE(w.HasTrayIcon);
    EXPECT_FALSE(w.HasTrayIcon());  // the close box closes rather than hiding for good

    // ShowHide twice: to the task bar and back, never an unreachable hidden window.
    w.SystemPopMenuClick(1, QStringLiteral("ShowHide"));
    EXPECT_TRUE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    w.SystemPopMenuClick(1, QStringLiteral("ShowHide"));
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());

    // The clipboard switch: the state flips, the watch follows, the setting waits for exit.
    ASSERT_TRUE(w.ClipboardMonitorOn());
    w.SystemPopMenuClick(4, QStringLiteral("Clipboard"));
    EXPECT_FALSE(w.ClipboardMonitorOn());
    EXPECT_FALSE(settings::HasSetting(keys::ClipboardMonitor));
    w.SystemPopMenuClick(4, QStringLiteral("Clipboard"));
    EXPECT_TRUE(w.ClipboardMonitorOn());

    // The mini window's menu changes what the icon's menu shows next.
    ASSERT_TRUE(w.MiniForm());
    w.MiniForm()->Menu()->actions()[kFormMiniPosition - 1]->trigger();
    EXPECT_FALSE(w.MiniFormOn());
    EXPECT_TRUE(w.MiniForm()->isHidden());
    w.SysTray()->PrepareMenu();
    EXPECT_FALSE(PopMenuAction(w.SysTray()->Menu(), kFormMiniPosition)->isChecked());
    EXPECT_TRUE(PopMenuAction(w.SysTray()->Menu(), kClipboardPosition)->isChecked());

    // Unknown keys do nothing; MiniExit runs the exit.
    w.SystemPopMenuClick(2, QStringLiteral("MiniSeperator1"));
    EXPECT_FALSE(w.Unloaded());
    w.SystemPopMenuClick(8, QStringLiteral("MiniExit"));
    EXPECT_TRUE(w.Unloaded());
    EXPECT_EQ(settings::GetSetting(keys::MiniFormShow), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(keys::ClipboardMonitor), QStringLiteral("1"));
}

TEST_F(TrayWindowTest, MenuKeysWithANotificationArea) {
    TrayOverride o(true);
    settings::SaveSetting(keys::ClipboardMonitor, QStringLiteral("0"));
    settings::SaveSetting(keys::MiniFormShow, QStringLiteral("0"));
    frmMain w;
    w.Load(QString());
    EXPECT_FALSE(w.ClipboardMonitorOn());
    EXPECT_FALSE(w.MiniForm());  // not created while switched off
    ASSERT_TRUE(w.SysTray()->Available());
    EXPECT_TRUE(w.HasTrayIcon());
    EXPECT_EQ(w.SysTray()->ToolTip(), QStringLiteral("Quarnelby"));

    w.SystemPopMenuClick(1, QStringLiteral("ShowHide"));
    EXPECT_FALSE(w.isVisible());
    Q_EMIT w.SysTray()->SysTrayMouseDown(1);  // a left click brings it back
    EXPECT_TRUE(w.isVisible());
    w.SystemPopMenuClick(1, QStringLiteral("ShowHide"));
    w.SystemPopMenuClick(1, QStringLiteral("ShowHide"));
    EXPECT_TRUE(w.isVisible());

    // Menu check marks after switching the mini window on; the same window is reused.
    w.SystemPopMenuClick(3, QStringLiteral("FormMini"));
    ASSERT_TRUE(w.MiniForm());
    frmMini* first = w.MiniForm();
    w.SystemPopMenuClick(3, QStringLiteral("FormMini"));
    w.SystemPopMenuClick(3, QStringLiteral("FormMini"));
    EXPECT_EQ(w.MiniForm(), first);
    EXPECT_TRUE(first->isVisible());
    w.SysTray()->PrepareMenu();
    EXPECT_TRUE(PopMenuAction(w.SysTray()->Menu(), kFormMiniPosition)->isChecked());
    EXPECT_FALSE(PopMenuAction(w.SysTray()->Menu(), kClipboardPosition)->isChecked());

    // F2 while the monitor is off joins nothing.
    w.Clipboard2Monitor();
    EXPECT_FALSE(w.ClipboardMonitorOn());
    ASSERT_TRUE(w.ExitProgram());
}

TEST_F(TrayWindowTest, ClipboardWatchHandsEveryNewTextToTheImport) {
    frmMain w;
    QList<ImportRequest> imports;
    QObject::connect(&w, &frmMain::importRequested, [&](const ImportRequest& r) { imports << r; });
    w.Load(QString());
    QCoreApplication::processEvents();
    imports.clear();
    // Every new text is offered, blanks alone too (forecasts and pasted odds pages are plain
    // prose until the import reads them).
    QGuiApplication::clipboard()->setText(QStringLiteral("  \r\n"));
    QCoreApplication::processEvents();
    ASSERT_EQ(imports.size(), 1);
    EXPECT_EQ(imports[0].Text, QStringLiteral("  \r\n"));
    QGuiApplication::clipboard()->setText(QStringLiteral("just a note"));
    QCoreApplication::processEvents();
    ASSERT_EQ(imports.size(), 2);
    EXPECT_EQ(imports[1].Kind, kImportText);
    EXPECT_EQ(imports[1].Source, kSourceClipboard);
    const QString media = QStringLiteral("3-1-0-31-3-1-0-3-1-0-3-1-0-3\r\n");
    QGuiApplication::clipboard()->setText(media);
    QCoreApplication::processEvents();
    ASSERT_EQ(imports.size(), 3);
    EXPECT_EQ(imports[2].Text, media);
    // Switched off from the menu: nothing more arrives.
    w.SystemPopMenuClick(4, QStringLiteral("Clipboard"));
    QGuiApplication::clipboard()->setText(QStringLiteral("3-1-0-3-3-1-0-3-1-0-3-1-0-3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(imports.size(), 3);
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_tray
