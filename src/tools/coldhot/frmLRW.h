#pragma once
// "冷热温赔率超媒生成器": the cold/warm/hot generator window. The user builds a task list of
// classes (冷1 ... 热3) and bet-count layouts, picks issues and an output root, and the run
// writes one super-media file per issue and checked task (ColdHotRun.h). The task list lives
// on in QuarnelbyCenter.lrw.lst beside the program: read at the window's first activation,
// written back when it closes. Esc asks a run to stop after the tasks of the issue in hand;
// while a run is busy Cancel and the close box are refused.
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/coldhot/ColdHotTaskList.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class MouseUpButton;
}
namespace kit {
class IssueRangePanel;
}

namespace coldhot {

class frmLRW : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmLRW(MainServices* main, QWidget* parent = nullptr);
    ~frmLRW() override;

    // The side file of the task list.
    static QString TaskListFile();

    // The first activation: the task list from its side file and the chosen issues of the
    // issue selection dialog. Later calls do nothing.
    void Form_Activate();

    // The buttons (shift: Shift 1, Ctrl 2, Alt 4 at the release).
    void cmdAdd_MouseUp(int shift);
    void cmdDelete_MouseUp();
    void cmdClear_Click();
    void cmdExportTask_MouseUp();
    void cmdImportTask_MouseUp();
    void cmdBrowse_Click();
    void cmdLRW_MouseUp();

    // One task, as the add button adds it; shows the totals when added.
    bool AddTask(const QString& className, int32_t betCount, bool checked);
    // A click on a row's check box.
    void clickCheck(int row, bool checked);

    const ColdHotTaskList& Tasks() const { return tasks_; }
    kit::IssueRangePanel* issuePanel() const { return fraIssue; }

    QComboBox *cboType, *cboMedia;
    QLabel *lblCount, *lblStakes, *lblLines;
    QTreeWidget* lvwTask;
    std::array<QRadioButton*, 2> optSave{};
    QLineEdit* txtFolder;
    ui::MouseUpButton *cmdAdd, *cmdImportTask, *cmdExportTask, *cmdDelete, *cmdClear, *cmdBrowse, *cmdLRW,
        *cmdExit;
    kit::IssueRangePanel* fraIssue;

protected:
    void changeEvent(QEvent* e) override;
    void unload() override;

private:
    void buildUi();
    void bindSettings();
    void cboMedia_Click();
    // Appends list rows for the task rows from `from` on.
    void appendRows(int from);
    void rebuildList();
    void showTotals();
    void status(const QString& text);
    void onItemChanged(QTreeWidgetItem* item, int column);

    MainServices* main_;
    ColdHotTaskList tasks_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    QString lastImport_;
    bool firstActivation_ = true;
    bool filling_ = false;
    bool unloaded_ = false;
};

// Makes "frmLRW" known to the tool-window registry (modeless, owned by the main window).
void RegisterColdHotWindow(std::function<MainServices*()> services);

}  // namespace coldhot
