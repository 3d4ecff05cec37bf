#pragma once
// "批量媒体拆分与覆盖提取": the cover panel (CoverPanel.h) in a modal window of its own, with
// the MediaCover_* settings and the shared list file QuarnelbyCenter.MediaCover.lst.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;

namespace cover {

class CoverPanel;

class frmCover : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCover(MainServices* main, QWidget* parent = nullptr);

    CoverPanel* panel() const { return panel_; }

protected:
    void changeEvent(QEvent* e) override;
    void unload() override;

private:
    CoverPanel* panel_ = nullptr;
    ui::SettingsBinder binder_;
};

// Registers "frmCover" with the tool-window registry.
void RegisterCoverWindow(std::function<MainServices*()> services);

}  // namespace cover
