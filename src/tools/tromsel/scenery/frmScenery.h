#pragma once
// "310Tromsel足彩": the Scenery window. Its file list of media-set files (kept in
// QuarnelbyCenter.Scenery.txt), the three selection steps and the split, the five outputs
// with their save-as pickers, and 批量处理 (the run of SceneryBatch.h). Esc stops a run after
// the current set; while a run is busy the user's close and 取  消 are refused. The settings
// (Toto_Scenery_*) are restored at opening and written at closing.
#include <QString>
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/tromsel/scenery/SceneryBatch.h"

class MainServices;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
}

namespace scenery {

class frmScenery : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmScenery(MainServices* services, QWidget* parent = nullptr);
    ~frmScenery() override;

    void cmdTromsel_MouseUp();
    void cmdCancel_MouseUp() { cancel(); }
    // The five save-as pickers (ZsmA, ZsmB, Zcp, Ave, Cyf).
    void cmdPick_MouseUp(int output);

    // What a run reads from the controls.
    SelectionTexts selectionTexts() const;
    SceneryRunSettings runSettings() const;

    // Called at each turn of a run's message loop (tests act there).
    std::function<void()> onRunYield;

    panel::FileListPanel* fileList = nullptr;
    std::array<QRadioButton*, 4> optSortFirst{};
    std::array<QRadioButton*, 2> optSelectFirst{};
    QLineEdit *txtFirstPercent = nullptr, *txtFirstSla = nullptr;
    QLineEdit *txtSmall = nullptr, *txtSecondSla = nullptr, *txtSecondSlb = nullptr,
              *txtSecondLimit = nullptr;
    std::array<QRadioButton*, 3> optSortThird{};
    QLineEdit *txtThirdSla = nullptr, *txtThirdSlb = nullptr;
    QLineEdit *txtSplitRange = nullptr, *txtSubSet = nullptr;
    std::array<QRadioButton*, 2> OptSplit{};
    std::array<QLineEdit*, 6> txtZsmPara{};
    QCheckBox *chkZsmA = nullptr, *chkZsmB = nullptr, *chkZcp = nullptr, *chkAve = nullptr, *chkCyf = nullptr;
    QLineEdit *txtTromselZcp = nullptr, *txtTromselBasic = nullptr, *txtTromselSuper = nullptr;
    QLineEdit* txtAvePara = nullptr;
    QCheckBox* chkAveOffset = nullptr;
    QLineEdit* txtCyfPara = nullptr;
    // txtFileZsmA, txtFileZsmB, txtFileZcp, txtFileAve, txtFileCyf.
    std::array<QLineEdit*, OutputCount> txtFile{};
    std::array<ui::MouseUpButton*, OutputCount> cmdPick{};
    ui::MouseUpButton *cmdTromsel = nullptr, *cmdCancel = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    std::array<QCheckBox*, OutputCount> outputBoxes() const;

    MainServices* services_;
    ui::SettingsBinder binder_;
};

}  // namespace scenery
