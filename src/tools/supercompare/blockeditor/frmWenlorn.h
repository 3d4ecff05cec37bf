#pragma once
// "Wenlorn媒体处理工具": one media file of a numbered series at a time. The file's media are
// sorted and a leading share marked on every load, the marked media cut into blocks; the
// display list shows all media, the operation list the current block with each media's
// difference to the basis, and the block is saved as super media and as a comparison plan
// before the next file of the series loads. The rows and blocks live in a WenlornBlocks; the
// window shows them and hands its commands in.
#include <QList>
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/supercompare/blockeditor/WenlornBlocks.h"

class MainServices;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QTreeView;

namespace ui {
class KeyedListModel;
class MouseUpButton;
}  // namespace ui

namespace supercompare {

class frmWenlorn : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmWenlorn(MainServices* main, QWidget* parent = nullptr);

    const WenlornBlocks& blocks() const { return blocks_; }
    QTreeView* leftList() const { return lvwLeft_; }
    QTreeView* rightList() const { return lvwRight_; }
    ui::KeyedListModel* leftModel() const { return leftModel_; }
    ui::KeyedListModel* rightModel() const { return rightModel_; }
    QMenu* rightMenu() const { return mnuRight_; }

    // Loads the file named in the box and runs the automatic processing. Asked for during a
    // load, it waits: the load runs again at the end of the running one.
    void runAutoProcessing();
    // "<= 上一个" (-1) and "=> 下一个" (+1).
    void cmdFileStep(int step);
    void cmdFileBrowse();
    // The sort buttons "期望", "冷热", "注数", "组合" (0..3).
    void cmdSort(int button);
    // The captions and directions of the sort buttons for a sort code.
    void showSortState(int code);
    // The next direction of a sort button: 0 ascending, 1 descending.
    int sortTag(int button) const { return tags_[size_t(button)]; }
    void cmdZsm();
    void cmdZcp();
    // Block commands.
    void cmdUnitLast();
    void cmdUnitNext();
    void cmdDelSel(int shift);
    void cmdDelDiff();
    void cmdSaveUnit();
    void showUnit(int k);
    // A left row clicked (0-based): shows its block when it is in one.
    void leftRowClicked(int row);
    // Sets the caption of the difference entry of the pop-up menu for the box's text.
    void prepareRightMenu();

protected:
    void unload() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One load of the named file with the automatic processing (runAutoProcessing guards it).
    void loadOnce();
    // While a load runs: says so and returns true.
    bool refusedWhileLoading();
    void setListColumns();
    void fillMediaList();
    // The operation list rebuilt from the block model (rows, ticks, differences).
    void fillUnitRows();
    void chkSlcClick();
    void rightCheckChanged(int row);
    double limit() const;
    WenlornKeyAction keyAction(QObject* o, QKeyEvent* e, bool* swallowed) const;
    void runKeyAction(WenlornKeyAction a);
    void scrollLeftTo(int row);

    MainServices* main_;
    ui::SettingsBinder binder_;
    WenlornBlocks blocks_;
    bool firstActivation_ = true;
    bool syncing_ = false;
    bool loading_ = false;        // a file is being loaded (the loader yields)
    bool reloadPending_ = false;  // a load was asked for during it
    int leftClicked_ = -1;
    QString stateText_;
    std::array<int, 4> tags_{{0, 0, 0, 0}};

    QLineEdit* txtFileName_ = nullptr;
    QCheckBox* chkAuto_ = nullptr;
    QList<QRadioButton*> optSort_;
    QLineEdit* txtPercent_ = nullptr;
    QCheckBox* chkSortByCombo_ = nullptr;
    std::array<ui::MouseUpButton*, 4> sortButtons_{};
    QTreeView* lvwLeft_ = nullptr;
    ui::KeyedListModel* leftModel_ = nullptr;
    QLineEdit* txtUnit_ = nullptr;
    QTreeView* lvwRight_ = nullptr;
    ui::KeyedListModel* rightModel_ = nullptr;
    QGroupBox* fraRight_ = nullptr;
    QCheckBox* chkZsm_ = nullptr;
    std::array<QLineEdit*, 3> txtZsmPara_{};
    QLineEdit* txtFileZsm_ = nullptr;
    QCheckBox* chkIncreaseZsm_ = nullptr;
    QCheckBox* chkZcp_ = nullptr;
    std::array<QRadioButton*, 2> optZcpRange_{};
    std::array<QLineEdit*, 2> txtZcpRange_{};
    QLineEdit* txtZcpBasic_ = nullptr;
    QLineEdit* txtZcpSuper_ = nullptr;
    QLineEdit* txtFileZcp_ = nullptr;
    QCheckBox* chkIncreaseZcp_ = nullptr;
    QLineEdit* txtDiff_ = nullptr;
    QLineEdit* txtLimit_ = nullptr;
    QCheckBox* chkSlc_ = nullptr;
    QMenu* mnuRight_ = nullptr;
    QAction* mnuRightDelDiff_ = nullptr;
};

// Registers "frmWenlorn" with the tool-window registry.
void RegisterWenlornWindow(std::function<MainServices*()> services);

}  // namespace supercompare
