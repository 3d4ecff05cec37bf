#pragma once
// "批量单注智能媒体生成(Quibrel)": the probability-section window. It holds the inputs of the
// two section runs (ProbSectionRun.h): the basis and options of the draws, the number and
// size of the groups, the 20 sections of the probability order and the output folder, and
// keeps them in the settings store (keys IntBatY_*). Every opening restarts the program's
// random source at its fixed start. Esc sets the stop flag; while a run is under way the
// close box and "取  消" are refused (ui::ToolWindow).
#include <QString>
#include <array>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/batchgen/ProbSectionRun.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class MouseUpButton;
}

namespace batchgen {

class frmIntBatY : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBatY(MainServices* services, QWidget* parent = nullptr);
    ~frmIntBatY() override;

    // The section buttons: all, none, invert.
    void cmdSectionAll_Click();
    void cmdSectionNone_Click();
    void cmdSectionNot_Click();
    void cmdBrowse_MouseUp();
    // With a modifier (Shift 1, Ctrl 2, Alt 4) shows or hides the repeat box; else closes
    // the window unless a run is under way.
    void cmdCancel_MouseUp(int shift);
    // The two runs; ignored while a run is under way.
    void cmdIntOneByOne_MouseUp();
    void cmdIntUnion_MouseUp();

    // The controls as a run reads them, and the hooks through which it reports.
    ProbSectionControls RunControls() const;
    ProbSectionHooks RunHooks();
    const ProbSectionResult& LastResult() const { return last_; }

    // Controls.
    std::array<QRadioButton*, 3> optBase{};
    QCheckBox *chkEnhanced = nullptr, *chkSame = nullptr;
    QLineEdit *txtSize = nullptr, *txtGroup = nullptr;
    std::array<QCheckBox*, kProbSections> chkSection{};
    QPushButton *cmdSectionAll = nullptr, *cmdSectionNone = nullptr, *cmdSectionNot = nullptr;
    QLabel* lblSection = nullptr;
    QLineEdit* txtOutput = nullptr;
    ui::MouseUpButton* cmdBrowse = nullptr;
    QLabel* lblFormat = nullptr;  // hidden with the format buttons
    std::array<QRadioButton*, 4> optFormat{};
    QLineEdit* txtRepeat = nullptr;
    ui::MouseUpButton *cmdIntOneByOne = nullptr, *cmdIntUnion = nullptr, *cmdCancel = nullptr;
    QLabel* lblProgress = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    void bindSettings();
    void chkSection_Click();
    void run(bool unionRun);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    ProbSectionResult last_;
};

// Makes "frmIntBatY" known to the tool-window registry.
void RegisterIntBatYWindow(MainServices& services);

}  // namespace batchgen
