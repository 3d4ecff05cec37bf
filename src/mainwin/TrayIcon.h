#pragma once
// The notification-area icon of the main window and the pop-up menu it shares in layout with
// the mini window. Where the desktop has no notification area the icon is not shown and
// Available() is false; the menu still exists (the mini window's copy is the way in then).
#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace mainwin {

// Builds the eight-item menu; each action carries its key (data) and 1-based position
// (property "position"); choosing one calls onClick(position, key).
QMenu* BuildSystemPopMenu(QWidget* owner, std::function<void(int, const QString&)> onClick);
// Sets the check marks of "悬浮窗(&Z)" and "监视剪贴板(&M)".
void SetPopMenuChecks(QMenu* menu, bool miniFormOn, bool clipboardMonitorOn);
// The action at a 1-based position of the menu (separators counted), or null.
QAction* PopMenuAction(QMenu* menu, int position);

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The check marks are read from the two functions each time the menu opens.
    TrayIcon(QWidget* owner, std::function<bool()> miniFormOn, std::function<bool()> clipboardMonitorOn);
    ~TrayIcon() override;

    // True while the icon stands in a notification area.
    bool Available() const;
    // Whether the desktop has a notification area; tests may decide it (nothing: ask Qt).
    static bool TrayAvailable();
    static void setTrayAvailableOverride(std::optional<bool> available);
    void setToolTip(const QString& tip);
    QString ToolTip() const { return tip_; }
    // Shows another icon; the same icon again changes nothing.
    void setIconHandle(const QIcon& icon);
    qint64 IconKey() const { return iconKey_; }
    int IconChanges() const { return iconChanges_; }

    QMenu* Menu() const { return menu_; }
    // Sets the check marks from the present states (run whenever the menu is about to open).
    void PrepareMenu();
    // Opens the menu at the mouse position.
    void ShowMenu();

Q_SIGNALS:
    void SysTrayMouseDown(int button);
    void SysTrayDoubleClick(int button);
    void MenuClick(int lIndex, const QString& sKey);

private:
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    std::function<bool()> miniFormOn_, clipboardMonitorOn_;
    QString tip_;
    qint64 iconKey_ = 0;
    int iconChanges_ = 0;
};

}  // namespace mainwin
