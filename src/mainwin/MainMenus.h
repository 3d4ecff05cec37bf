#pragma once
// The main window's menu bar, pop-up menus, toolbar and keyboard commands on Qt widgets. The
// items come from MenuTables; every click goes to the one CommandDispatch. Items whose
// windows or operations are not there are disabled; their state is checked again each time
// a menu opens, so a window or operation registered later enables its items.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "mainwin/CommandDispatch.h"
#include "mainwin/MenuTables.h"

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QKeyEvent;
class frmMain;

namespace mainwin {

// The virtual-key code of a Qt key (digits, letters, F1..F24), 0 for any other key.
int32_t VirtualKeyOf(int qtKey);

// CommandHost on the main window: tool windows through the tool-window registry, operations
// through the operation registry, the modifier state of the keyboard, the status bar, the
// issue box and the working set's count.
class MainCommandHost : public CommandHost {
public:
    explicit MainCommandHost(frmMain& w) : w_(w) {}
    int32_t modifiers() override;
    bool hasTool(const QString& name) override;
    bool isToolOpen(const QString& name) override;
    void showModal(const QString& name) override;
    void showOwned(const QString& name) override;
    bool hasOperation(const QString& name) override;
    OpResult run(const QString& name, const OpArgs& args) override;
    int32_t mediaCount() override;
    bool workingSetBusy() override;
    QString workingSetBusyText() override;
    int32_t currentIssueIndex() override;
    int32_t expectBasis() override;
    std::vector<int32_t> taskGroup(int list) override;
    bool collectionRunning() override;
    void selectIssue(int32_t position) override;
    void setPanelText(const QString& text) override;
    void setMediaText(const QString& text) override;
    void showJobList(bool on) override;
    void requestStop() override;
    void clipboardRejoin() override;
    void exitProgram() override;
    void openExternal(const QString& fileOrAddress) override;
    QString homePageAddress() override;
    QString helpFile() override;
    void showDropDown(int index) override;
    QString chooseWordFile(const QString& preselected) override;
    QString wordFileSetting() override;
    void saveWordFileSetting(const QString& path) override;
    bool fileExists(const QString& path) override;

private:
    frmMain& w_;
};

class MainMenus : public QObject {
    Q_OBJECT
public:
    // `host` serves the dispatch; the menus belong to `window`.
    MainMenus(QMainWindow& window, CommandHost& host);
    ~MainMenus() override;

    // Builds the menu bar, the pop-up menus of the basic, job and media lists and the
    // toolbar; once. (The navigation tree's view builds its own pop-up menu from the same
    // table and passes its choices to Dispatch().) The collection sub-menu shows the tasks of the groups as
    // they are now.
    void Build(const TaskGroupLists& groups, const QStringList& taskTitles);
    bool Built() const { return built_; }

    CommandDispatch& Dispatch() { return dispatch_; }
    KeyedMenu& Menu(MenuId id) { return data_[int(id)]; }
    // The Qt action of an item, and the Qt menu of an item that opens a sub-menu (the menu's
    // top level for index 0 of a pop-up menu).
    QAction* Action(MenuId id, int32_t index) const;
    QMenu* SubMenu(MenuId id, int32_t index) const;
    QMenu* Popup(MenuId id) const;
    QToolBar* Toolbar() const { return toolbar_; }
    QToolButton* ToolButton(int index) const;
    // The level a toolbar arrow shows.
    QMenu* DropDownMenu(int index) const;
    // Shows that level below the button, as its arrow does (without waiting for a choice).
    void ShowDropDown(int index);

    // A click on an item, as the menu's click event.
    void Click(MenuId id, int32_t index);
    // Shows a pop-up menu at a screen point.
    void ShowPopup(MenuId id, const QPoint& global);
    // Enables each item whose windows or operations are there.
    void RefreshEnabled();
    // The caption of "BasicOddsCopy" in the menu bar and the basic-information menu.
    void SetOddsView(int oddsView);

protected:
    // The toolbar's enabled states are checked again whenever the window is activated.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(MenuId id, QMenu* root, QMenuBar* bar);
    void buildToolbar();
    void refresh(MenuId id);

    QMainWindow& window_;
    CommandDispatch dispatch_;
    KeyedMenu data_[5];
    std::map<int32_t, QPointer<QAction>> actions_[5];
    std::map<int32_t, QPointer<QMenu>> subMenus_[5];
    QPointer<QMenu> popups_[5];
    QToolBar* toolbar_ = nullptr;
    std::vector<QToolButton*> buttons_;
    bool built_ = false;
};

}  // namespace mainwin
