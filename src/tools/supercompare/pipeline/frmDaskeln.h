#pragma once
// "Tromsel超级对比": the super comparison batch window. The numbered file list (序号, 文件名,
// 行数; kept in QuarnelbyCenter.Daskeln.lst), the tab strip over the five numbered step frames
// (tab "①-⑤") and the extra step (tab "附加处理"), the output frame " 输出选项 ", and the
// command row 仅勾选①-⑤ / 仅勾选附加 / 批 量 处 理 / 取 消.
//
// 批 量 处 理 checks, in this order, that files are listed, that a step is ticked and that an
// output is set (its box ticked and its file box filled), then hands every listed file that
// exists to DaskelnPipeline with the controls read anew for each file; the output names the
// pipeline takes go back into their boxes. Esc stops the batch after the file in hand; every
// end shows "Tromsel媒体新增处理完毕。", followed by the number of outputs that could not be
// written when there were any, or, when no output file was written, by why (the step that left
// no media, a file without media ...); a failure escaping the pipeline shows its description
// instead. The values are kept in the section "status1" of the settings store.
#include <QString>
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/supercompare/pipeline/DaskelnPipeline.h"

class MainServices;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
}

namespace daskeln {

// The settings section of the window.
inline constexpr const char* kDaskelnSection = "status1";

class frmDaskeln : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmDaskeln(MainServices& services, QWidget* parent = nullptr);
    ~frmDaskeln() override;

    // ---- commands ----
    void cmdDaskeln_MouseUp();
    void cmdCancel_MouseUp();
    void cmdExtraAll_Click();
    void cmdExtraNone_Click();
    void cmdExtraCompare_Click();
    void cmdExtraNot_MouseUp();
    void cmdExtraOnly_MouseUp();
    void cmdTromselZsm_Click();
    void cmdTromselZcp_Click();
    void cmdTromselAve_Click();
    // Selects tab 1 or 2 and shows its frames.
    void selectTab(int tab);
    int selectedTab() const;
    void Form_Activate();

    // The controls as the pipeline's options; the names it took written back.
    DaskelnOptions options() const;
    void takeNames(const DaskelnOptions& o);

    // ---- controls ----
    panel::FileListPanel* files = nullptr;
    QTabBar* TabStrip = nullptr;
    std::array<QGroupBox*, 5> fraStep{};
    QGroupBox* fraStepExtra = nullptr;
    std::array<QCheckBox*, 5> chkStep{};
    QCheckBox* chkExtra = nullptr;
    QCheckBox *chkSortUp = nullptr, *chkRange = nullptr, *chkExclude = nullptr, *chkCover = nullptr;
    QCheckBox *chkDelMaxA = nullptr, *chkDelMaxB = nullptr, *chkDelMaxC = nullptr;
    QCheckBox *chkSla = nullptr, *chkSlb = nullptr, *chkSlc = nullptr;
    QLineEdit *txtRange = nullptr, *txtCover = nullptr, *txtMaxA = nullptr, *txtMaxB = nullptr,
              *txtMaxC = nullptr;
    std::array<QRadioButton*, 2> optOffset{};
    std::array<QLineEdit*, 2> txtOffset{};
    QLineEdit *txtSla = nullptr, *txtSlb = nullptr, *txtSlc = nullptr;

    QCheckBox *chkTromselSort = nullptr, *chkTromselRange = nullptr, *chkCompare = nullptr,
              *chkCombo = nullptr;
    QCheckBox *chkSlaX = nullptr, *chkAuthorX = nullptr, *chkSlbX = nullptr, *chkSlcX = nullptr;
    QCheckBox *chkLeftA = nullptr, *chkLeftB = nullptr, *chkDegree = nullptr;
    QComboBox* cboTromselSort = nullptr;
    std::array<QRadioButton*, 2> optSort{};
    QLineEdit *txtFrom = nullptr, *txtSize = nullptr, *txtCompareA = nullptr, *txtCompareB = nullptr,
              *txtExpect = nullptr, *txtCombo = nullptr;
    QLineEdit *txtSlaX = nullptr, *txtAuthorX = nullptr, *txtSlbX = nullptr, *txtSlcX = nullptr;
    QLineEdit *txtLeftA = nullptr, *txtQWA = nullptr, *txtQWA_1 = nullptr, *txtQWA_2 = nullptr;
    QLineEdit *txtLeftB = nullptr, *txtQWB = nullptr, *txtQWB_1 = nullptr, *txtQWB_2 = nullptr;
    QLineEdit* txtDegree = nullptr;
    QPushButton *cmdExtraAll = nullptr, *cmdExtraNone = nullptr, *cmdExtraCompare = nullptr;

    QGroupBox* fraTromsel = nullptr;
    QCheckBox *chkTromselZsm = nullptr, *chkTromselZcp = nullptr, *chkTromselAve = nullptr;
    QLineEdit *txtTromselFileZsm = nullptr, *txtTromselFileZcp = nullptr, *txtTromselFileAve = nullptr;
    QPushButton *cmdTromselZsm = nullptr, *cmdTromselZcp = nullptr, *cmdTromselAve = nullptr;
    QCheckBox* chkZsmPara = nullptr;
    std::array<QLineEdit*, 4> txtZsmPara{};
    QLineEdit *txtTromselZcp = nullptr, *txtTromselBasic = nullptr, *txtTromselSuper = nullptr;
    QLineEdit* txtAvePara = nullptr;
    QCheckBox* chkAveOffset = nullptr;

    ui::MouseUpButton *cmdExtraNot = nullptr, *cmdExtraOnly = nullptr, *cmdDaskeln = nullptr,
                      *cmdCancel = nullptr;
    QLabel* lblProgress = nullptr;

    // What the batch run calls for each file (DaskelnPipeline; tests put a failure in).
    std::function<DaskelnFileResult(const QString&, int32_t, DaskelnOptions&, const DaskelnHooks&)> runFile =
        DaskelnPipeline;

    // The ten option boxes of the extra step, in the order of 全 选.
    std::array<QCheckBox*, 10> extraBoxes() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    QWidget* buildSteps();
    QGroupBox* buildExtra();
    QGroupBox* buildOutputs();
    void buildFilters();
    void bindSettings();
    void pickSaveFile(QLineEdit* box, const QString& title, const QString& ext);

    MainServices& services_;
    ui::SettingsBinder binder_{QString::fromLatin1(kDaskelnSection)};
};

}  // namespace daskeln
