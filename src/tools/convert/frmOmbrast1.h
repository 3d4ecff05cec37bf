#pragma once
// "足彩单注集组合媒体生成": every pair of bets of a single-bet file as one combined media line.
// Modal; reports through the main window; Esc stops the run after the pair in hand.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLabel;
class QLineEdit;

namespace convert {

class frmOmbrast1 : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmOmbrast1(MainServices* main, QWidget* parent = nullptr);

    void cmdStake2Media();
    void cmdBrowseStake();
    void cmdBrowseMedia();
    // The two count labels from the size of the file named in txtFileStake.
    void refreshCounts();
    QString stakeCountText() const;
    QString mediaCountText() const;

protected:
    void unload() override;

private:
    MainServices* main_;
    ui::SettingsBinder binder_;
    QLineEdit* txtFileStake_ = nullptr;
    QLineEdit* txtFileMedia_ = nullptr;
    QLabel* lblCountStake_ = nullptr;
    QLabel* lblCountMedia_ = nullptr;
};

// Registers "frmOmbrast1" with the tool-window registry.
void RegisterOmbrast1Window(std::function<MainServices*()> services);

}  // namespace convert
