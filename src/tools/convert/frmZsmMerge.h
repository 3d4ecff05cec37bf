#pragma once
// "超级媒体合并": the super-media files of a folder merged in numbered groups. Modal (Ctrl+M,
// the toolbar's super-media button with Shift, the Tromsel filter window's "超媒合并");
// reports through the main window.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLineEdit;

namespace convert {

class frmZsmMerge : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmZsmMerge(MainServices* main, QWidget* parent = nullptr);

    void cmdMerge();
    void cmdBrowseInput();
    void cmdBrowseOutput();

protected:
    void unload() override;

private:
    MainServices* main_;
    ui::SettingsBinder binder_;
    QLineEdit* txtZsmInput_ = nullptr;
    QLineEdit* txtGroupSize_ = nullptr;
    QLineEdit* txtZsmFT_ = nullptr;
    QLineEdit* txtZsmSuper_ = nullptr;
    QLineEdit* txtZsmOutput_ = nullptr;
};

// Registers "frmZsmMerge" with the tool-window registry.
void RegisterZsmMergeWindow(std::function<MainServices*()> services);

}  // namespace convert
