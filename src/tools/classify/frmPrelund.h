#pragma once
// "Prelund定制分类": one single-bet set file classified into the groups A to D under the
// current issue (PrelundEngine). The main window shows it modally.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLabel;
class QLineEdit;

namespace classify {

class frmPrelund : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmPrelund(MainServices* main, QWidget* parent = nullptr);

    // "分 类".
    void cmdMerge();
    // The two "..." buttons.
    void cmdBrowseFileName();
    void cmdBrowseFolder();

protected:
    void unload() override;

private:
    void build();
    void showCount();

    MainServices* main_;
    ui::SettingsBinder binder_;
    QLineEdit* txtFileName_ = nullptr;
    QLineEdit* txtFolder_ = nullptr;
    QLabel* lblPrelund_ = nullptr;
    QLabel* lblCount_ = nullptr;
};

// Registers "frmPrelund" with the tool-window registry.
void RegisterPrelundWindow(std::function<MainServices*()> services);

}  // namespace classify
