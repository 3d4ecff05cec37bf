#pragma once
// "媒体排序选取专业版": cuts one media set file into slices, one output file per checked task
// of its task list. Reports in its own status line and progress bar; a run cannot be stopped.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "workset/grouptask/GroupTaskList.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class OwnStatus;
}  // namespace ui

namespace grouptask {
class TaskListView;
}

namespace sortselect {

class frmSortSelect : public ui::ToolWindow {
    Q_OBJECT
public:
    // The main window's services, when given, hear of a side file its close could not write.
    explicit frmSortSelect(QWidget* parent = nullptr, MainServices* main = nullptr);

    grouptask::TaskList& tasks() { return tasks_; }
    ui::OwnStatus* ownStatus() const { return own_; }

    // The commands.
    void cmdAdd();
    void cmdGroup();
    void cmdImportTask();
    void cmdExportTask();
    void cmdDelete();
    void cmdClear();
    void cmdSplit();
    void cmdBrowse();
    void cmdBrowseFolder();
    // Shows the list and the checked-task count again.
    void refresh();

protected:
    void unload() override;

private:
    void fileChanged();
    void groupSizeChanged();

    MainServices* main_ = nullptr;
    grouptask::TaskList tasks_;
    ui::SettingsBinder binder_;
    ui::OwnStatus* own_ = nullptr;
    grouptask::TaskListView* taskView_ = nullptr;
    QLineEdit* txtFileName_ = nullptr;
    QLabel* lblLines_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    QRadioButton* optSort_[2] = {};
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QLineEdit* txtGroupSize_ = nullptr;
    QLabel* lblGroupCount_ = nullptr;
    QLabel* lblTotal_ = nullptr;
};

// The side file of the task list in the program folder.
QString SliceTaskSideFile();

void RegisterSortSelectWindow(std::function<MainServices*()> services = {});

}  // namespace sortselect
