#pragma once
// "足彩单注批量扩展": every bet of a single-bet file extended to all bets within n changed
// results, one file per bet. Modal (Ctrl+K); reports through the main window; Esc stops the
// run after the bet in hand, and so does a close asked for by code.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QComboBox;
class QLabel;
class QLineEdit;

namespace convert {

class frmCorvelExtend : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelExtend(MainServices* main, QWidget* parent = nullptr);

    void cmdExtend();
    void cmdBrowseFileName();
    void cmdBrowseFolder();
    // The count estimate of the file named in txtFileName (hidden when there is none).
    void refreshCount();
    QString countText() const;  // empty while hidden

protected:
    void unload() override;

private:
    MainServices* main_;
    ui::SettingsBinder binder_;
    QComboBox* cboExtend_ = nullptr;
    QLineEdit* txtFileName_ = nullptr;
    QLineEdit* txtFolder_ = nullptr;
    QLabel* lblPrelund_ = nullptr;
    QLabel* lblCount_ = nullptr;
};

// Registers "frmCorvelExtend" with the tool-window registry.
void RegisterCorvelExtendWindow(std::function<MainServices*()> services);

}  // namespace convert
