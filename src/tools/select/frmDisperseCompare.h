#pragma once
// "足彩媒体对比离散化": thins one media set against the media of another (see
// DisperseCompareRun.h). "B vs A" keeps set A, "A vs B" keeps set B; a plain release runs per
// compared media, a release with Shift, Ctrl or Alt held runs against the whole compared set.
// The window has no stop key; while a run works, the run buttons, Cancel and the close box are
// refused.
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ui {
class MouseUpButton;
}

namespace selecttool {

class frmDisperseCompare : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmDisperseCompare(MainServices* main, QWidget* parent = nullptr);
    ~frmDisperseCompare() override;

    // shift: 0 per-media run, anything else the whole-set run.
    void cmdDisperseAB_MouseUp(int shift) { runDisperse(false, shift); }
    void cmdDisperseBA_MouseUp(int shift) { runDisperse(true, shift); }
    void cmdBrowseA_Click() { browse(txtMediaA); }
    void cmdBrowseB_Click() { browse(txtMediaB); }
    void cmdOutput_Click();
    void cmdExit_MouseUp() { cancel(); }
    // The first activation restores the two input paths; later ones change nothing.
    void Form_Activate();

    int32_t FormatIndex() const;

    // Called at each turn of a run's message loop (tests look at the window here).
    std::function<void()> onRunYield;

    QLineEdit *txtMediaA, *txtMediaB, *txtOutput, *txtRange, *txtBasic, *txtSuper, *txtCountRange;
    QLabel *lblCountA, *lblCountB;
    QComboBox* cboDisperse;
    std::array<QRadioButton*, 4> optFormat{};
    QCheckBox *chkZcp, *chkCountRange;
    ui::MouseUpButton *cmdBrowseA, *cmdBrowseB, *cmdOutput, *cmdDisperseAB, *cmdDisperseBA, *cmdExit;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void runDisperse(bool keepB, int shift);
    void browse(QLineEdit* box);
    void status(const QString& text);

    MainServices* main_;
    ui::SettingsBinder binder_;
    bool firstActivation_ = true;
    bool unloaded_ = false;
};

// Makes "frmDisperseCompare" known to the tool-window registry.
void RegisterDisperseCompareWindow(std::function<MainServices*()> services);

}  // namespace selecttool
