#pragma once
// "批量媒体映射": the media of a list of files carried over to other issues by odds order,
// one file per input and issue. Modal; reports through the main window; Esc stops the run
// after the (file, issue) pair in hand.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QLineEdit;

namespace kit {
class IssueRangePanel;
}
namespace panel {
class FileListPanel;
}

namespace convert {

class frmMapX : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmMapX(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    kit::IssueRangePanel* issuePanel() const { return fraIssue_; }
    void cmdMapX();
    void cmdBrowse();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    MainServices* main_;
    ui::SettingsBinder binder_;
    kit::IssueRangePanel* fraIssue_ = nullptr;
    panel::FileListPanel* list_ = nullptr;
    QCheckBox* chkExclude_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
};

// The settings this window shares with the mapped-media window of the issue tools: the output
// folder ("MediaMapX_txtOutput", written trimmed, applied when not empty) and the issue frame
// ("MediaMapX_txtIssue", "MediaMapX_optIssue"). Both windows bind them through here.
void BindMediaMapXSettings(ui::SettingsBinder& binder, kit::IssueRangePanel* issues, QLineEdit* txtOutput);

// Registers "frmMapX" with the tool-window registry.
void RegisterMapXWindow(std::function<MainServices*()> services);

}  // namespace convert
