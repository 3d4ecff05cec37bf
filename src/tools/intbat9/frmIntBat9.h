#pragma once
// "批量任选N场智能媒体生成": the batch any-N generation window. It holds the set-up of the
// runs (matches, layout, basis, groups), the task list, the issue frame and the output
// frame, keeps them in the settings store (keys Toto_IntBat9_* and IntBat9_*) and the task
// list and class patterns in the side files QuarnelbyCenter.x.imt and
// QuarnelbyCenter.IntClass. Esc sets the stop flag; while a run is under way the close box
// and "取 消" are refused (ui::ToolWindow).
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "generate/IntBat9Run.h"
#include "generate/TaskList.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace intmedia {
class TaskListView;
}
namespace kit {
class IssueRangePanel;
}
namespace ui {
class MouseUpButton;
}

namespace intbat9 {

class frmIntBat9 : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBat9(MainServices* services, QWidget* parent = nullptr);
    ~frmIntBat9() override;

    // The side files beside the program.
    static QString TaskListFile();   // QuarnelbyCenter.x.imt
    static QString ClassListFile();  // QuarnelbyCenter.IntClass

    // The first activation loads the saved task list; later ones do nothing.
    void Form_Activate();

    // The panel's commands (the buttons run them on the mouse release with the modifier mask).
    void cboGames_Click();
    void cmdGamesAll_MouseUp(int shift);
    void cmdGamesClear_MouseUp(int shift);
    void cmdBrowse_Click();
    void cmdAdd_MouseUp();
    void cmdDelete_MouseUp();
    void cmdClear_MouseUp();
    void cmdExportTask_MouseUp();
    void cmdImportTask_MouseUp();

    // The four runs: one stake kind in groups (repeated by txtTimes), one group per issue, the
    // task list task by task and merged (both repeated by txtTimes). Ignored during a run.
    void cmdGen_MouseUp();
    void cmdOneGroup_MouseUp();
    void cmdOneByOne_MouseUp();
    void cmdTask_MouseUp();
    // The controls as a run reads them, and the hooks through which it reports.
    generate::IntBat9Controls RunControls() const;
    generate::IntBat9Hooks RunHooks();
    int32_t RunNo() const { return m_RunNo; }

    // The task list: appends the rows of a task list file (the number added), writes the
    // whole list (the number written, 0 for none or a failed write).
    int32_t LoadTaskList(const QString& path);
    int32_t SaveTaskList(const QString& path);
    // The checked tasks whose bet count is a layout of the applied match count.
    std::vector<generate::IntTask> GetValidTasks(int32_t games) const;
    // A user's click on a row's check box.
    void clickCheck(int row, bool checked);

    const generate::TaskList& Tasks() const { return tasks_; }
    int32_t GamesCount() const { return m_GamesCount; }
    int32_t ChosenFormat() const;  // index of the chosen optFormat button, 0 when none

    // Controls.
    std::array<QRadioButton*, 3> optBase{};
    QComboBox* cboClass = nullptr;
    std::array<QRadioButton*, 4> optGames{};
    std::array<QCheckBox*, 14> chkGame{};
    std::array<QLabel*, 14> lblGame{};
    ui::MouseUpButton *cmdGamesAll = nullptr, *cmdGamesClear = nullptr;
    QLabel* lblCount = nullptr;
    QComboBox* cboGames = nullptr;
    QCheckBox* chkDisperse = nullptr;
    QComboBox* cboDisperse = nullptr;
    QCheckBox *chkReverse = nullptr, *chkEnhanced = nullptr;
    QComboBox* cboMedia = nullptr;
    QLineEdit *txtCount = nullptr, *txtGroup = nullptr;

    QLineEdit *txtMedia = nullptr, *txtRepeat = nullptr, *txtLoop = nullptr;
    ui::MouseUpButton *cmdAdd = nullptr, *cmdImportTask = nullptr, *cmdExportTask = nullptr,
                      *cmdDelete = nullptr, *cmdClear = nullptr;
    QTreeWidget* lvwTask = nullptr;
    QLabel* lblTotal = nullptr;

    kit::IssueRangePanel* fraIssue = nullptr;

    QLineEdit* txtOutput = nullptr;
    QPushButton* cmdBrowse = nullptr;  // a click (left button or keyboard)
    std::array<QRadioButton*, 4> optFormat{};

    ui::MouseUpButton *cmdGen = nullptr, *cmdOneGroup = nullptr, *cmdOneByOne = nullptr, *cmdTask = nullptr,
                      *cmdCancel = nullptr;
    QLabel* lblTimes = nullptr;
    QLineEdit* txtTimes = nullptr;
    QLabel* lblProgress = nullptr;

protected:
    void unload() override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void chkGame_Click();
    void setGameBoxes(bool all, int shift);
    // Appends list rows for the task rows from `first` on; rebuilds the list when first is 0.
    void showTaskRows(int32_t first);
    void showTotal();
    void status(const QString& text);
    void repeatRun(generate::IntBat9Kind kind);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    generate::TaskList tasks_;
    std::unique_ptr<intmedia::TaskListView> taskView_;
    bool m_LoadTasks = true;
    int32_t m_GamesCount = 0;
    int32_t m_RunNo = 0;
    QString m_ImportFile;
    int m_ImportFilter = 0;
    std::array<QButtonGroup*, 3> groups_{};
    cActiveTitleBar titleBar_;
};

// Makes "frmIntBat9" known to the tool-window registry.
void RegisterIntBat9Window(MainServices& services);

}  // namespace intbat9
