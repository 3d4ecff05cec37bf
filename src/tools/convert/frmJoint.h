#pragma once
// "足彩场次拼接工具": the single bets common to every listed bet file, written to one file
// named with their count. Modal (Ctrl+J); reports in its own status line and progress bar;
// keeps its list in QuarnelbyCenter.joint.lst and nothing in the settings store.
#include <functional>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/ToolWindow.h"

class MainServices;

namespace panel {
class FileListPanel;
}
namespace ui {
class OwnStatus;
}

namespace convert {

class frmJoint : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmJoint(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    ui::OwnStatus* ownStatus() const { return own_; }
    // Busy: a splice runs or a folder is being added (the progress bar shows).
    bool working() const;
    // "场次拼接并输出".
    void cmdJoint();
    // "关 闭".
    void cmdExit();

protected:
    void unload() override;
    void closeEvent(QCloseEvent* e) override;

private:
    MainServices* main_;
    ui::DialogMemory outPath_;
    panel::FileListPanel* list_ = nullptr;
    ui::OwnStatus* own_ = nullptr;
};

// Registers "frmJoint" with the tool-window registry.
void RegisterJointWindow(std::function<MainServices*()> services);

}  // namespace convert
