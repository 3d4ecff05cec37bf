#pragma once
// "批量注码分布比例生成": over the media folders of a range of issues, one stake-distribution
// ratio workbook (批量生成), and the media split (按注数分类生成) or merged (按注数合并生成) by
// bet count with their workbooks (Dist2ExcelEngine.h, Dist2ExcelClassify.h). The window keeps
// its settings under Dist2Excel_*, the history of file-name patterns in
// QuarnelbyCenter.Tusvell.txt, and the issues chosen with 选择期次 for the program run. A run
// holds the window busy, so it does not close under the run.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/stattools/Dist2ExcelEngine.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class MouseUpButton;
}
namespace kit {
class IssueRangePanel;
}

namespace stattools {

class frmDist2Excel : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmDist2Excel(MainServices* main, QWidget* parent = nullptr);
    ~frmDist2Excel() override;

    // The pattern history (empty path: the side file).
    void LoadPatternHistory();
    bool SavePatternHistory();
    // Leaving the pattern box: a new text joins the list and is selected.
    void cboPattern_LostFocus();

    void cmdMediaRoot_Click();
    void cmdBrowseExcel_Click();
    void cmdBrowseMedia_Click();
    // With Shift, Ctrl or Alt the workbook named in 表格文件 opens; else the save dialog.
    void cmdBrowse_MouseUp(int shift);
    void cmdView_MouseUp();
    void cmdOpenExcel_Click();
    void cmdOpenMedia_Click();
    void cmdAll_Click();
    void cmdClear_MouseUp();
    void cmdExit_MouseUp(int shift);

    // The runs.
    void cmdDist_MouseUp();
    void cmdClass_MouseUp();
    void cmdMerge_MouseUp();

    // The inputs of a run as the window holds them now.
    Dist2ExcelInputs inputs() const;
    // Called at each message-loop turn of a run (tests act here).
    std::function<void()> onRunYield;

    QLineEdit *txtMediaRoot = nullptr, *txtExclude = nullptr, *txtOutput = nullptr, *txtAmount = nullptr,
              *txtExcel = nullptr, *txtMedia = nullptr;
    QComboBox* cboPattern = nullptr;
    QCheckBox *chkExclude = nullptr, *chkExcel = nullptr, *chkMedia = nullptr;
    kit::IssueRangePanel* fraIssue = nullptr;
    std::array<QRadioButton*, 4> optFormat{};
    QLabel* lblProgress = nullptr;
    QPushButton *cmdMediaRoot = nullptr, *cmdAll = nullptr, *cmdBrowseExcel = nullptr,
                *cmdOpenExcel = nullptr, *cmdBrowseMedia = nullptr, *cmdOpenMedia = nullptr;
    ui::MouseUpButton *cmdBrowse = nullptr, *cmdView = nullptr, *cmdClear = nullptr, *cmdClass = nullptr,
                      *cmdMerge = nullptr, *cmdDist = nullptr, *cmdExit = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    QWidget* buildMediaFrame();
    QWidget* buildOutputFrame();
    QWidget* buildClassFrame();
    void bindSettings();
    void selectStoredPattern(const QString& stored);
    void pickFolder(QLineEdit* box, const QString& title);
    void runWith(const std::function<QString(const Dist2ExcelInputs&, const Dist2ExcelHooks&)>& body);

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    bool unloaded_ = false;
};

// The issues chosen with 选择期次, kept for the program run.
std::vector<int32_t>& Dist2ExcelChosenIssues();

// Makes "frmDist2Excel" known to the tool-window registry.
void RegisterDist2ExcelWindow(std::function<MainServices*()> services);

}  // namespace stattools
