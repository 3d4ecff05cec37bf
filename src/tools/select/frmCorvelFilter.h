/*
 * A tool window whose constructor makes the controls as Qt children, so the raw control pointers
 * here own nothing. cmdFilter and cmdBrowse act on those controls, unload stores their values
 * through binder_, and changeEvent tells the file list when the window becomes active.
 */
#pragma once
// "单注集批量过滤(Corvel定制)": the single-bet set filter by hit range over a list of bet files.
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace selecttool {

class frmCorvelFilter : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvelFilter(MainServices* main, QWidget* parent = nullptr);

    const cActiveTitleBar& titleBar() const { return titleBar_; }

    panel::FileListPanel* fileList() const { return list_; }
    void cmdFilter();
    void cmdBrowse();

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    // Not owned; cmdFilter uses it at each run, so it must outlive the window.
    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    panel::FileListPanel* list_ = nullptr;
    QLineEdit* txtCombo_ = nullptr;
    QLineEdit* txtRange_ = nullptr;
    QRadioButton* optType0_ = nullptr;
    QRadioButton* optType1_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
};

// Registers "frmCorvelFilter" with the tool-window registry.
void RegisterCorvelFilterWindow(std::function<MainServices*()> services);

}  // namespace selecttool
