/*
 * Puts the keyed menu tables on screen as the menu bar, three pop-up menus and a toolbar, and
 * implements the host through which the command dispatch acts on the main window. A click goes
 * from an action or button to the dispatch, which is given the menu table and index, the pop-up's
 * key or the toolbar index. The tables in data_ hold the captions and enabled states, and refresh
 * copies the dispatch's answers to both table and action. Build fills the maps that the look-up
 * methods read, so it has to come before them.
 */
#include "mainwin/MainMenus.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "mainwin/MainStartup.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "workset/MediaWorkingSet.h"

namespace mainwin {

// Digits and letters have the same numbers in Qt and as virtual keys, so they pass through.
// Function keys are shifted: F1 gives 112, F5 gives 116, F24 gives 135. Other keys give 0.
int32_t VirtualKeyOf(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return int32_t(qtKey);  // 48..57
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return int32_t(qtKey);  // 65..90
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + int32_t(qtKey - Qt::Key_F1);
    return 0;
}

// ---- the main window as command host -----------------------------------------------------------

int32_t MainCommandHost::modifiers() { return ui::modifierState(); }
bool MainCommandHost::hasTool(const QString& name) {
    return ui::ToolWindowRegistry::instance().contains(name);
}
bool MainCommandHost::isToolOpen(const QString& name) {
    return ui::ToolWindowRegistry::instance().isOpen(name);
}
void MainCommandHost::showModal(const QString& name) { ui::ToolWindowRegistry::instance().showModal(name); }
void MainCommandHost::showOwned(const QString& name) {
    ui::ToolWindowRegistry::instance().showModeless(name, &w_);
}
bool MainCommandHost::hasOperation(const QString& name) {
    return OperationRegistry::instance().contains(name);
}
OpResult MainCommandHost::run(const QString& name, const OpArgs& args) {
    // While an operation runs (and hands the message loop turns) no other command reaches
    // the working set.
    MediaWorkingSet* ws = w_.WorkingSet();
    if (ws) ws->BeginCommand();
    // Ends the command on the same working set it was begun on, after the operation has returned
    // or thrown. Without this pairing a failing operation would leave the command open.
    struct End {
        MediaWorkingSet* ws;
        ~End() {
            if (ws) ws->EndCommand();
        }
    } end{ws};
    return OperationRegistry::instance().run(name, args);
}
int32_t MainCommandHost::mediaCount() {
    // The window's working set counts first; the global media list is the fallback while there is
    // none.
    if (const MediaWorkingSet* ws = w_.WorkingSet()) return ws->Count();
    return model::MediaList.Count();
}
bool MainCommandHost::workingSetBusy() {
    const MediaWorkingSet* ws = w_.WorkingSet();
    // Without a working set nothing can be busy.
    return ws && ws->Engaged();
}
QString MainCommandHost::workingSetBusyText() {
    const MediaWorkingSet* ws = w_.WorkingSet();
    return ws ? ws->BusyMessage() : MediaWorkingSet::BusyText();
}
int32_t MainCommandHost::currentIssueIndex() { return model::CurrentIssueIndex(); }
int32_t MainCommandHost::expectBasis() { return model::ExpectBasis; }
std::vector<int32_t> MainCommandHost::taskGroup(int list) {
    // An index outside the groups gives an empty group, not an error.
    if (list < 0 || list >= int(w_.TaskGroups.size())) return {};
    return w_.TaskGroups[size_t(list)];
}
bool MainCommandHost::collectionRunning() {
    const QString running = QStringLiteral("MultiIssueCollectionRunning");
    // When the operation is not registered, no collection can be running. The question goes
    // through run like a command, so it too begins and ends a command on the working set.
    if (!hasOperation(running)) return false;
    const OpResult r = run(running, {});
    return r.ok && r.n != 0;
}
void MainCommandHost::selectIssue(int32_t position) {
    // Positions count from 0. The test also keeps out -1, which would clear the combo box's
    // selection.
    if (position >= 0 && position < w_.cboIssue()->count()) w_.cboIssue()->setCurrentIndex(position);
}
void MainCommandHost::setPanelText(const QString& text) { w_.SetPanelText(text); }
void MainCommandHost::setMediaText(const QString& text) { w_.SetMediaText(text); }
void MainCommandHost::showJobList(bool on) { w_.ShowJobList(on); }
// Raises a flag and returns; it does not end the running work itself.
void MainCommandHost::requestStop() { w_.Status().setStopRequested(true); }
void MainCommandHost::clipboardRejoin() { w_.Clipboard2Monitor(); }
void MainCommandHost::exitProgram() { w_.ExitProgram(); }
void MainCommandHost::openExternal(const QString& fileOrAddress) {
    // A missing file or a desktop that cannot open it is said in the status bar.
    const bool web = fileOrAddress.contains(QStringLiteral("://"));
    if (!web && !QFileInfo::exists(fileOrAddress)) {
        w_.SetPanelText(QStringLiteral("找不到文件") + fileOrAddress + QStringLiteral("。"));
        return;
    }
    const bool opened =
        web ? OpenWebAddress(fileOrAddress) : QDesktopServices::openUrl(QUrl::fromLocalFile(fileOrAddress));
    if (!opened) w_.SetPanelText(OpenFailedText(fileOrAddress));
}
QString MainCommandHost::homePageAddress() {
    // An empty host option falls back to the data service's host, but the port comes from the
    // options either way.
    const QString host = Options().UpdateHost.isEmpty() ? model::DataServiceHost : Options().UpdateHost;
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(Options().UpdatePort);
}
// The file name is joined on directly, so AppFolder has to end with a separator.
QString MainCommandHost::helpFile() { return app::AppFolder() + QStringLiteral("QuarnelbyCenter.chm"); }
void MainCommandHost::showDropDown(int index) { w_.Menus().ShowDropDown(index); }
QString MainCommandHost::chooseWordFile(const QString& preselected) {
    ui::FileDialogRequest r;
    r.owner = &w_;
    r.title = QStringLiteral("打开Word文件");
    r.fileName = preselected;
    r.filters = {{QStringLiteral("Word文件 (*.doc;*.docx)"), QStringLiteral("*.doc;*.docx")},
                 {QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")}};
    r.filterIndex = 0;
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    // A cancelled dialog chooses nothing (it does not extract the last document again).
    if (!res.accepted || res.files.isEmpty()) return {};
    return res.files.first();
}
// A name that is not a file on disk (a pipe, a device, a /proc file) is neither kept nor
// offered: the dialog that starts at it could read it.
QString MainCommandHost::wordFileSetting() {
    // Tested on reading as well as on saving, since what a path names can change in between.
    const QString stored = settings::GetSetting(kWordFileKey);
    return text::readRefusal(stored).isEmpty() ? stored : QString();
}
void MainCommandHost::saveWordFileSetting(const QString& path) {
    // A refused path leaves the setting as it was.
    if (text::readRefusal(path).isEmpty()) settings::SaveSetting(kWordFileKey, path);
}
// A folder does not count as a file here, unlike the test in openExternal, which accepts whatever
// exists.
bool MainCommandHost::fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// ---- menus ---------------------------------------------------------------------------------------

namespace {

// Basic leaves the switch and takes the return after it. A new MenuId without a case would be
// treated as the basic pop-up too.
Source sourceOf(MenuId id) {
    switch (id) {
        case MenuId::Main:
            return Source::MainMenu;
        case MenuId::Tree:
            return Source::TreePopup;
        case MenuId::Media:
            return Source::MediaPopup;
        case MenuId::Job:
            return Source::JobPopup;
        case MenuId::Basic:
            break;
    }
    return Source::BasicPopup;
}

QFont menuFont() { return QFont(QStringLiteral("Microsoft YaHei UI"), 9); }

}  // namespace

MainMenus::MainMenus(QMainWindow& window, CommandHost& host)
    : QObject(&window), window_(window), dispatch_(host) {}

MainMenus::~MainMenus() = default;

void MainMenus::Build(const TaskGroupLists& groups, const QStringList& taskTitles) {
    // A second build would add every menu entry and button again.
    if (built_) return;
    built_ = true;
    BuildMainMenu(data_[int(MenuId::Main)], groups, taskTitles);
    BuildBasicPopup(data_[int(MenuId::Basic)]);
    BuildJobPopup(data_[int(MenuId::Job)]);
    BuildMediaPopup(data_[int(MenuId::Media)]);
    // The tree's pop-up menu is the tree view's own (built from the same table); its
    // choices come back through this dispatch.

    buildMenu(MenuId::Main, nullptr, window_.menuBar());
    window_.menuBar()->setFont(menuFont());
    for (const MenuId id : {MenuId::Basic, MenuId::Job, MenuId::Media}) {
        auto* root = new QMenu(&window_);
        popups_[int(id)] = root;
        buildMenu(id, root, nullptr);
    }
    // Has to follow the menus: the drop-down buttons borrow menus from subMenus_ and popups_,
    // which are empty until buildMenu has run.
    buildToolbar();
    RefreshEnabled();
    // From here on, showing or activating the window refreshes the enabled states, which may have
    // changed while the user was elsewhere.
    window_.installEventFilter(this);
}

bool MainMenus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show))
        RefreshEnabled();
    // The event is only watched; the base class returns false, so the window still handles it.
    return QObject::eventFilter(watched, event);
}

// Takes either a root menu or a menu bar: the main menu has no root, so its top-level entries go
// to the bar. Items are walked from 1 in table order, and each one made is stored under its index.
void MainMenus::buildMenu(MenuId id, QMenu* root, QMenuBar* bar) {
    const KeyedMenu& m = data_[int(id)];
    auto prepare = [this, id](QMenu* menu) {
        menu->setFont(menuFont());
        menu->setToolTipsVisible(false);
        // Opening any submenu refreshes the whole table it belongs to, not just its own entries.
        connect(menu, &QMenu::aboutToShow, this, [this, id] { refresh(id); });
    };
    if (root) {
        root->setObjectName(QStringLiteral("Popup%1").arg(int(id)));
        prepare(root);
    }
    for (int32_t i = 1; i <= m.Count(); ++i) {
        const MenuItem& it = m.Item(i);
        // A parent has to stand before its children in the table, because its submenu is looked up
        // here. One not made yet would give null, which below means the top level of the menu bar.
        QMenu* parentMenu = it.parent == 0 ? root : subMenus_[int(id)][it.parent].data();
        QAction* a = nullptr;
        if (m.HasChildren(i)) {
            auto* sub = new QMenu(it.caption, parentMenu ? static_cast<QWidget*>(parentMenu) : &window_);
            sub->setObjectName(it.key);
            prepare(sub);
            subMenus_[int(id)][i] = sub;
            a = parentMenu ? parentMenu->addMenu(sub) : bar->addMenu(sub);
        } else if (it.caption == QStringLiteral("-")) {
            // On the menu bar itself a separator makes no action, so none is recorded for its
            // index.
            a = parentMenu ? parentMenu->addSeparator() : nullptr;
        } else if (parentMenu) {
            a = parentMenu->addAction(it.caption);
            // The index is captured by value and is the table's own, counted from 1, so Click can
            // use it directly.
            connect(a, &QAction::triggered, this, [this, id, i] { Click(id, i); });
        }
        if (a) {
            a->setObjectName(it.key);
            a->setData(it.picture);
            // Submenus and separators are recorded as well as plain entries, so refresh reaches
            // them too.
            actions_[int(id)][i] = a;
        }
    }
}

void MainMenus::buildToolbar() {
    toolbar_ = new QToolBar(QStringLiteral("cToolbar1"), &window_);
    toolbar_->setObjectName(QStringLiteral("cToolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolbarPosition& p : ToolbarPositions()) {
        if (p.style == ToolStyle::Separator) {
            QAction* s = toolbar_->addSeparator();
            s->setObjectName(p.key);
            // The empty slot keeps buttons_ in step with the toolbar positions. Without it each
            // button after a separator would be enabled by its neighbour's command.
            buttons_.push_back(nullptr);
            continue;
        }
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(p.key);
        b->setText(p.caption);
        b->setToolTip(p.tooltip);
        b->setAutoRaise(true);
        if (p.style == ToolStyle::DropDown) {
            // The button keeps its own click, and the menu opens from the arrow beside it.
            b->setPopupMode(QToolButton::MenuButtonPopup);
            b->setMenu(DropDownMenu(p.index));
        }
        const int index = p.index;
        connect(b, &QToolButton::clicked, this, [this, index] { dispatch_.ToolbarClick(index); });
        toolbar_->addWidget(b);
        buttons_.push_back(b);
    }
    // Looks for another toolbar already in the top area, so that this one can be put in a row
    // above it.
    const QList<QToolBar*> bars = window_.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
    QToolBar* first = nullptr;
    for (QToolBar* t : bars)
        if (t != toolbar_ && window_.toolBarArea(t) == Qt::TopToolBarArea) {
            first = t;
            break;
        }
    if (first) {
        window_.insertToolBar(first, toolbar_);
        // The break goes before the older bar and pushes it to the next row; without it both would
        // share one.
        window_.insertToolBarBreak(first);
    } else {
        window_.addToolBar(Qt::TopToolBarArea, toolbar_);
    }
}

QAction* MainMenus::Action(MenuId id, int32_t index) const {
    const auto& m = actions_[int(id)];
    // Uses find, not the index operator, so asking for an unknown item adds no empty entry.
    const auto it = m.find(index);
    return it == m.end() ? nullptr : it->second.data();
}

QMenu* MainMenus::SubMenu(MenuId id, int32_t index) const {
    // Index 0 stands for the top level. The main menu gives null there, since its top level is the
    // menu bar and not a QMenu.
    if (index == 0) return popups_[int(id)].data();
    const auto& m = subMenus_[int(id)];
    const auto it = m.find(index);
    return it == m.end() ? nullptr : it->second.data();
}

QMenu* MainMenus::Popup(MenuId id) const { return popups_[int(id)].data(); }

QToolButton* MainMenus::ToolButton(int index) const {
    // Gives null for a separator's slot as well as for an index out of range.
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

QMenu* MainMenus::DropDownMenu(int index) const {
    const DropDownLevel* d = DropDownFor(index);
    if (!d) return nullptr;
    const KeyedMenu& m = data_[int(d->menu)];
    const int32_t item = m.IndexForKey(d->itemKey);
    if (item == 0) return nullptr;
    // The drop-down is the menu in which the named item stands, found through its parent. An item
    // at the top level has parent 0, which gives the pop-up itself.
    return SubMenu(d->menu, m.Parent(item));
}

void MainMenus::ShowDropDown(int index) {
    QMenu* menu = DropDownMenu(index);
    if (!menu) return;
    QToolButton* b = ToolButton(index);
    // Opens at the button's lower left corner, or at the mouse pointer when the button is missing
    // or not visible.
    const QPoint at = b && b->isVisible() ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos();
    menu->popup(at);
}

void MainMenus::Click(MenuId id, int32_t index) {
    // The main menu is dispatched by table and index, the pop-ups by their source and the item's
    // key.
    if (id == MenuId::Main)
        dispatch_.MenuClick(data_[int(id)], index);
    else
        dispatch_.PopupClick(sourceOf(id), data_[int(id)].Key(index));
}

void MainMenus::ShowPopup(MenuId id, const QPoint& global) {
    // The main menu and the tree have no pop-up here, so nothing happens for them.
    if (QMenu* m = Popup(id)) m->popup(global);
}

void MainMenus::refresh(MenuId id) {
    KeyedMenu& m = data_[int(id)];
    for (int32_t i = 1; i <= m.Count(); ++i) {
        const bool on = dispatch_.ItemEnabled(sourceOf(id), m, i);
        // The table is updated even where an item has no action, so both agree wherever both
        // exist.
        m.SetEnabled(i, on);
        if (QAction* a = Action(id, i)) a->setEnabled(on);
    }
}

void MainMenus::RefreshEnabled() {
    // The tree's menu is left out, as the tree view builds its own.
    for (const MenuId id : {MenuId::Main, MenuId::Media, MenuId::Job, MenuId::Basic}) refresh(id);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        QToolButton* b = buttons_[i];
        if (!b) continue;
        // Toolbar commands are keyed by position written as text: the button in slot 3 looks up
        // "3".
        const Command* c = FindCommand(Source::Toolbar, QString::number(i));
        // A drop-down button stays usable for its arrow.
        b->setEnabled((c && dispatch_.Enabled(*c)) || DropDownFor(int(i)) != nullptr);
    }
}

void MainMenus::SetOddsView(int oddsView) {
    for (const MenuId id : {MenuId::Main, MenuId::Basic}) {
        KeyedMenu& m = data_[int(id)];
        // The caption changes in the table first and is then copied to the action. A menu without
        // the item finds no action and is passed over.
        SetOddsCopyCaption(m, oddsView);
        const int32_t idx = m.IndexForKey(QStringLiteral("BasicOddsCopy"));
        if (QAction* a = Action(id, idx)) a->setText(m.Caption(idx));
    }
}

}  // namespace mainwin
