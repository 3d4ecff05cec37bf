#pragma once
// "Tromsel媒体处理": the Tromsel window. Three pages (媒体过滤: the common filter conditions;
// Tromsel过滤: the type presets, one type at a time; Tromsel处理: the Tromsel and special
// matches), the options frame " Tromsel选项 " and the command row 过 滤 / 恢 复 / 删 除 / 反 删
// (on the working set at once), Tromsel过滤 (the pipeline), Tromsel批量 (the batch run),
// 超媒合并 and 取 消.
//
// The engines are widget-free (TromselCommonFilter, TromselTypes, TromselSteps,
// TromselPipeline); the window reads its controls into their values and shows what they
// return. Settings and side files are read when the window opens (and at its first
// activation: the type and sort lists) and written when it closes: the "status" keys, the
// type presets QuarnelbyCenter.Tromsel.txt, the pattern histories QuarnelbyCenter.mlst /
// .alst. While a run hands the message loop turns, the other runs, the filter buttons and the
// user's close are refused.
#include <QString>
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/mediafilter/FilterFiles.h"
#include "tools/tromsel/TromselPipeline.h"
#include "tools/tromsel/TromselTypes.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace batchfilter {
class ConditionPanel;
}
namespace ui {
class MouseUpButton;
}

namespace tromsel {

class frmTromselFilter : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmTromselFilter(MainServices& services, QWidget* parent = nullptr);
    ~frmTromselFilter() override;

    // ---- commands ----
    void cmdFilter_MouseUp();
    void cmdDelete_MouseUp();
    void cmdDelRev_MouseUp();
    void cmdRestore_MouseUp();
    void cmdTromsel_MouseUp();
    void cmdMerge_Click();
    // The batch run over the folder or the batch list, and its settings window.
    void cmdBatch_MouseUp();
    void cmdBatPro_MouseUp();
    // Shift alone reloads the type presets from their file, Ctrl alone writes them to
    // QuarnelbyCenter.Tromsel1.txt; otherwise the window closes.
    void cmdCancel_MouseUp(int shift);
    // The three "..." save-as pickers of the output paths and the batch folder picker.
    void cmdTromselZsm_MouseUp();
    void cmdTromselZcp_MouseUp();
    void cmdTromselAve_Click();
    void cmdMediaFolder_MouseUp();
    // The first activation selects the stored type and sort entries; later ones do nothing.
    void Form_Activate();

    // Called at each turn of a run's message loop (tests look at the window here).
    std::function<void()> onRunYield;

    // ---- what the runs read ----
    // The controls as the pipeline's settings (the shown type stored into the table first).
    TromselRunSettings runSettings();
    CommonFilterValues filterValues() const;
    TromselTypeTab typeTab() const;
    void showTypeTab(const TromselTypeTab& tab);
    const TromselTypeTable& typeTable() const { return types_; }
    int32_t shownType() const { return shownType_; }

    // ---- controls ----
    QTabWidget* tabFilter = nullptr;
    batchfilter::ConditionPanel* panel = nullptr;
    QComboBox* cboTromselType = nullptr;
    std::array<QCheckBox*, 6> chkTromsel{};
    std::array<QLineEdit*, 18> txtTromsel{};
    std::array<QCheckBox*, 14> chkGame{};
    std::array<QCheckBox*, 14> chkSpecialGame{};
    QLineEdit *txtMin = nullptr, *txtMax = nullptr;
    QLineEdit *txtSpecialSame = nullptr, *txtSpecialMin = nullptr, *txtSpecialMax = nullptr;
    QGroupBox* fraTromsel = nullptr;
    QCheckBox *chkFilterNormal = nullptr, *chkFilterTromsel = nullptr, *chkProcessTromsel = nullptr,
              *chkSpecialTromsel = nullptr, *chkTromselDisp = nullptr;
    QCheckBox *chkTromselSort = nullptr, *chkRange = nullptr;
    QComboBox* cboTromselSort = nullptr;
    std::array<QRadioButton*, 2> optSort{};
    QLineEdit *txtFrom = nullptr, *txtSize = nullptr;
    QCheckBox* chkZsmPara = nullptr;
    std::array<QLineEdit*, 4> txtZsmPara{};
    QLineEdit *txtTromselZcp = nullptr, *txtTromselBasic = nullptr, *txtTromselSuper = nullptr;
    QLineEdit* txtAvePara = nullptr;
    QCheckBox* chkAveOffset = nullptr;
    QCheckBox *chkTromselZsm = nullptr, *chkTromselZcp = nullptr, *chkTromselAve = nullptr;
    QLineEdit *txtTromselFileZsm = nullptr, *txtTromselFileZcp = nullptr, *txtTromselFileAve = nullptr;
    QCheckBox *chkIncreaseZsm = nullptr, *chkIncreaseZcp = nullptr, *chkIncreaseAve = nullptr;
    QCheckBox* chkBatFolder = nullptr;
    QLineEdit* txtMediaFolder = nullptr;
    QLabel* lblProgress = nullptr;
    ui::MouseUpButton *cmdFilter = nullptr, *cmdRestore = nullptr, *cmdDelete = nullptr, *cmdDelRev = nullptr,
                      *cmdTromsel = nullptr, *cmdBatch = nullptr, *cmdMerge = nullptr, *cmdCancel = nullptr,
                      *cmdBatPro = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    QWidget* buildFilterPage();
    QWidget* buildTypePage();
    QWidget* buildMatchPage();
    QGroupBox* buildOptions();
    void buildCommands(class QBoxLayout* row);
    void bindSettings();
    void openSteps();
    void typeClicked(int n);
    void runYield();
    void pickSaveFile(QLineEdit* box, const QString& title, const QString& kind);

    MainServices& services_;
    ui::SettingsBinder binder_;
    TromselTypeTable types_ = DefaultTromselTypeTable();
    int32_t shownType_ = -1;
    bool firstActivation_ = true;
    mediafilter::TempFiles temp_;
};

}  // namespace tromsel
