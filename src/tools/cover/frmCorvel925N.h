#pragma once
// "批量N转5单注生成": the N-to-5 batch window. The user ticks 5 to 14 matches of the current
// issue, one or more conversions (转换为2场 / 3场 / 4场) and an output folder; a run writes,
// per ticked conversion, the reduction table's file for every five of the ticked matches
// (FixedTables.h, TableFiles.h). Status texts go to the main window, progress to the
// window's own bar. A run cannot be stopped; while it goes the window does not close and a
// second start is refused. Settings under TotoCorvel925N_*.
#include <functional>
#include <vector>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QLineEdit;
class QProgressBar;

namespace uikit {
class MatchChoice;
}

namespace cover {

class frmCorvel925N : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvel925N(MainServices* main, QWidget* parent = nullptr);

    uikit::MatchChoice* games() const { return games_; }
    QCheckBox* chk2() const { return chk_[0]; }
    QCheckBox* chk3() const { return chk_[1]; }
    QCheckBox* chk4() const { return chk_[2]; }
    QLineEdit* txtOutput() const { return txtOutput_; }
    QProgressBar* pBar1() const { return pBar1_; }

    // The ticked-match list of a run: 0-based, ascending.
    std::vector<int32_t> TickedMatches() const;

    void cmdStart();
    void cmdBrowse();
    void cmdExit() { cancel(); }

    // Called before each conversion of a run with its k (tests).
    std::function<void(int k)> conversionStarted;

protected:
    void unload() override;

private:
    MainServices* main_;
    uikit::MatchChoice* games_ = nullptr;
    QCheckBox* chk_[3] = {};
    QLineEdit* txtOutput_ = nullptr;
    QProgressBar* pBar1_ = nullptr;
    ui::SettingsBinder binder_;
    ui::DialogMemory folders_;
};

// Registers "frmCorvel925N" with the tool-window registry.
void RegisterCorvel925NWindow(std::function<MainServices*()> services);

}  // namespace cover
