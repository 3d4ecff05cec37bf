#pragma once
// "批量智能媒体生成": intelligent media for every issue of a range in one run. The user picks
// the basis (odds or votes), the media type (ticket or mapped form), a bet-count layout, the
// number of groups and media per group, the issues and the output folder with its format;
// the run (generate/IntBatchRun.h) writes one file per group into a folder per issue. Esc
// asks a run to stop; while it runs, Cancel, the close box and a second start are refused.
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ui {
class MouseUpButton;
}
namespace kit {
class IssueRangePanel;
}

namespace intmedia {

class frmIntBat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmIntBat(MainServices* main, QWidget* parent = nullptr);
    ~frmIntBat() override;

    // The buttons (the generate and cancel buttons act on the mouse release).
    void cmdGen_MouseUp();
    void cmdBrowse_Click();
    void cmdCancel_MouseUp() { cancel(); }

    // The run's issue list as the issue frame gives it (empty when the range text is not
    // valid, also for a bound beyond a Long).
    std::vector<int32_t> GetIssueSet() const;
    // The media text code and file extension of the chosen format button.
    int32_t FormatIndex() const;

    // Called at each turn of a run's message loop (tests press Esc or click here).
    std::function<void()> onRunYield;

    std::array<QRadioButton*, 2> optBase{}, optType{};
    std::array<QRadioButton*, 4> optFormat{};
    QCheckBox* chkEnhanced;
    QComboBox* cboMedia;
    QLineEdit *txtGroup, *txtCount, *txtOutput;
    ui::MouseUpButton *cmdGen, *cmdCancel, *cmdBrowse;
    kit::IssueRangePanel* fraIssue;

protected:
    void unload() override;

private:
    void buildUi();
    void bindSettings();
    void status(const QString& text);

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    bool unloaded_ = false;
};

// Makes "frmIntBat" known to the tool-window registry (modeless, owned by the main window).
void RegisterIntBatWindow(std::function<MainServices*()> services);

}  // namespace intmedia
