#pragma once
// "9→5": the nine-to-five window. The user ticks nine of the 14 matches and an output folder;
// "生成（27注）" or "生成（61注）" writes, for each of the 126 groups of five of the nine, the
// 27- or 61-row table's single-bet file (FixedTables.h, TableFiles.h). Status texts go to the
// main window, progress to the window's own bar. While a run goes the window does not close
// and a second start is refused. Settings under TotoCorvel925_*.
#include <functional>
#include <vector>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLineEdit;
class QProgressBar;

namespace uikit {
class MatchChoice;
}

namespace cover {

class frmCorvel925 : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvel925(MainServices* main, QWidget* parent = nullptr);

    uikit::MatchChoice* games() const { return games_; }
    QLineEdit* txtOutput() const { return txtOutput_; }
    QProgressBar* pBar1() const { return pBar1_; }

    // A run with the 27-row (cmdStart) or the 61-row table (cmdStart61).
    void cmdStart() { run(27); }
    void cmdStart61() { run(61); }
    void cmdBrowse();
    void cmdExit() { cancel(); }

protected:
    void unload() override;

private:
    void run(int rows);

    MainServices* main_;
    uikit::MatchChoice* games_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
    QProgressBar* pBar1_ = nullptr;
    ui::SettingsBinder binder_;
    ui::DialogMemory folders_;
};

// Registers "frmCorvel925" with the tool-window registry.
void RegisterCorvel925Window(std::function<MainServices*()> services);

}  // namespace cover
