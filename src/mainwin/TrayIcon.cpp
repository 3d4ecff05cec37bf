/*
 * Builds the pop-up menu from the item table and ties it to a system tray icon when the desktop
 * offers one. Menu choices and icon clicks leave as signals, and the check marks are fetched
 * through the owner's functions just before the menu opens. Without a notification area tray_
 * stays null, so its uses are guarded, while the menu, tip and icon key are still kept.
 */
#include "mainwin/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

#include "mainwin/TrayIconMenu.h"

namespace mainwin {

namespace {
std::optional<bool>& trayOverride() {
    static std::optional<bool> o;
    return o;
}

QIcon menuIcon(QWidget* owner, int image) {
    QStyle* st = owner ? owner->style() : QApplication::style();
    switch (image) {
        case 10:
            return st->standardIcon(QStyle::SP_ComputerIcon);
        case 18:
            return st->standardIcon(QStyle::SP_MessageBoxInformation);
        case 19:
            return st->standardIcon(QStyle::SP_DialogCloseButton);
        default:
            return QIcon();
    }
}
}  // namespace

QMenu* BuildSystemPopMenu(QWidget* owner, std::function<void(int, const QString&)> onClick) {
    auto* menu = new QMenu(owner);
    int position = 0;
    // Separators are counted too, which keeps position in step with PopMenuAction: FormMini comes
    // after ShowHide and a separator and gets 3, the value of kFormMiniPosition.
    for (const PopMenuItem& item : SystemPopMenuItems()) {
        ++position;
        QAction* a = item.separator ? menu->addSeparator() : menu->addAction(item.caption);
        a->setData(item.key);
        a->setProperty("position", position);
        if (item.image) a->setIcon(menuIcon(owner, item.image));
        if (position == kFormMiniPosition || position == kClipboardPosition) a->setCheckable(true);
        // Position and key are captured by value because the click comes long after the loop has
        // moved on.
        if (!item.separator && onClick)
            QObject::connect(a, &QAction::triggered, menu,
                             [onClick, position, key = item.key] { onClick(position, key); });
    }
    return menu;
}

QAction* PopMenuAction(QMenu* menu, int position) {
    if (!menu) return nullptr;
    const QList<QAction*> actions = menu->actions();
    // Position 3 reads actions[2]; 0 or anything past the last entry gives null.
    return position >= 1 && position <= actions.size() ? actions[position - 1] : nullptr;
}

// setChecked() emits toggled but not triggered, so updating the marks never runs the click
// callback.
void SetPopMenuChecks(QMenu* menu, bool miniFormOn, bool clipboardMonitorOn) {
    if (QAction* a = PopMenuAction(menu, kFormMiniPosition)) a->setChecked(miniFormOn);
    if (QAction* a = PopMenuAction(menu, kClipboardPosition)) a->setChecked(clipboardMonitorOn);
}

TrayIcon::TrayIcon(QWidget* owner, std::function<bool()> miniFormOn, std::function<bool()> clipboardMonitorOn)
    : QObject(owner), miniFormOn_(std::move(miniFormOn)), clipboardMonitorOn_(std::move(clipboardMonitorOn)) {
    menu_ = BuildSystemPopMenu(owner, [this](int i, const QString& k) { Q_EMIT MenuClick(i, k); });
    connect(menu_, &QMenu::aboutToShow, this, &TrayIcon::PrepareMenu);
    if (TrayAvailable()) {
        tray_ = new QSystemTrayIcon(this);
        tray_->setContextMenu(menu_);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            // Other activation reasons are dropped here; the context menu is opened by Qt through
            // setContextMenu.
            if (r == QSystemTrayIcon::Trigger)
                Q_EMIT SysTrayMouseDown(1);
            else if (r == QSystemTrayIcon::DoubleClick)
                Q_EMIT SysTrayDoubleClick(1);
        });
    }
    const QIcon icon = owner && !owner->windowIcon().isNull()
                           ? owner->windowIcon()
                           : QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    setIconHandle(icon);
    setToolTip(QApplication::applicationDisplayName());
    // Shown only after the icon and tip are set, so it never appears blank.
    if (tray_) tray_->show();
}

TrayIcon::~TrayIcon() {
    // The icon leaves the notification area before its menu goes.
    if (tray_) tray_->hide();
}

bool TrayIcon::TrayAvailable() {
    return trayOverride() ? *trayOverride() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setTrayAvailableOverride(std::optional<bool> available) { trayOverride() = available; }

bool TrayIcon::Available() const { return tray_ && tray_->isVisible() && TrayAvailable(); }

void TrayIcon::setToolTip(const QString& tip) {
    tip_ = TrayTipText(tip);
    if (tray_) tray_->setToolTip(tip_);
}

// Copies of a QIcon share one cache key, so passing the same icon again stops here. The key starts
// at 0, which is also a null icon's key, so a null icon set first changes nothing.
void TrayIcon::setIconHandle(const QIcon& icon) {
    if (icon.cacheKey() == iconKey_) return;
    iconKey_ = icon.cacheKey();
    ++iconChanges_;
    if (tray_) tray_->setIcon(icon);
}

void TrayIcon::PrepareMenu() {
    // A state function that was not supplied counts as off.
    SetPopMenuChecks(menu_, miniFormOn_ && miniFormOn_(), clipboardMonitorOn_ && clipboardMonitorOn_());
}

void TrayIcon::ShowMenu() {
    PrepareMenu();
    // popup() returns at once, and the choice arrives later through MenuClick.
    menu_->popup(QCursor::pos());
}

}  // namespace mainwin
