#pragma once
// "批量复式拆转单注": every media of the listed files written as its own single-bet file, one
// folder per input file (in the input's folder or under a chosen root), through the streaming
// splitter. The file-name pattern of the folder button keeps its history in the side file it
// shares with the screening windows. Messages and progress go to the main window; Esc ends a
// run after the current media's file; while a run lasts a second start, Cancel and a user
// close are refused.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace convert {

class frmCombo2Stakes : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCombo2Stakes(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // 拆 转 and the folder's "...".
    void cmdStart();
    void cmdBrowse();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QRadioButton* optOutput_[2] = {nullptr, nullptr};
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmCombo2Stakes" (modeless, owned by the main window).
void RegisterCombo2StakesWindow(std::function<MainServices*()> services);

}  // namespace convert
