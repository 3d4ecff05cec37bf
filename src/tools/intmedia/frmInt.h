#pragma once
// "智能媒体生成选项": the options dialog of the main window's intelligent media generation.
// It fills the generation request (generate::IntRequestValues) and keeps the task list,
// which lives on in QuarnelbyCenter.imt beside the program.
#include <QDialog>
#include <array>
#include <memory>

#include "generate/TaskList.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;
namespace ui {
class MouseUpButton;
}

namespace intmedia {

class TaskListView;

class frmInt : public QDialog {
public:
    explicit frmInt(MainServices& services, QWidget* parent = nullptr);
    ~frmInt() override;

    // The buttons' commands (they run on the mouse release).
    void cmdAdd_Click();
    void cmdClear_Click();
    void cmdDelete_Click();
    void cmdExportTask_Click();
    void cmdImportTask_Click();
    void cmdGen_Click();
    void cmdExport_Click();
    void cmdTask_Click();
    void cmdCancel_Click();

    // The task list as the dialog holds it, and the path of its side file.
    const generate::TaskList& Tasks() const { return tasks_; }
    static QString TaskListFile();
    // Ticks or clears a row's check box as a user click would.
    void clickCheck(int row, bool checked);

    QComboBox* cboMedia;
    QLineEdit *txtCount, *txtGroup, *txtMedia, *txtRepeat, *txtLoop;
    std::array<QRadioButton*, 3> optBaseOn;
    QCheckBox *chkEnhanced, *chkReverse, *chkSame, *chkGroup;
    QTreeWidget* lvwTask;
    QLabel* lblTotal;
    ui::MouseUpButton *cmdAdd, *cmdTask, *cmdClear, *cmdDelete, *cmdExportTask, *cmdImportTask, *cmdGen,
        *cmdExport, *cmdCancel;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
    void loadSettings();
    void unload();
    // Rewrites the rows of lvwTask from the task list and the total label.
    void showTasks();
    void showTotal();
    // Steps 2 to 6 of the request buttons; false (status text set) at the first failure.
    bool readRequest(bool readReverse);
    void status(const QString& text);

    MainServices& services_;
    generate::TaskList tasks_;
    std::unique_ptr<TaskListView> taskView_;
    bool unloaded_ = false;
};

}  // namespace intmedia
