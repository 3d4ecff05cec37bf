#pragma once
// "足彩单注集定制分类": a list of single-bet set files classified in one run by one of four
// modes (PrelundEngine). The main window shows it modally. The window's own bar pBar1 follows
// each file; the main window's progress follows the files.
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}
namespace ui {
class OwnStatus;
}

namespace classify {

class frmPrelund2020 : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmPrelund2020(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    ui::OwnStatus* own() const { return own_; }

    // "批量分类".
    void cmdClassify();
    void cmdBrowse();
    int mode() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    std::array<QRadioButton*, 4> optClassify_{};
    QLineEdit* txtOutput_ = nullptr;
    ui::OwnStatus* own_ = nullptr;
};

// Registers "frmPrelund2020" with the tool-window registry.
void RegisterPrelund2020Window(std::function<MainServices*()> services);

}  // namespace classify
