#pragma once
// "Corvel分类选项": the window of the Corvel run and of the choice-count classification of
// media files (CorvelEngine). It holds the file list, the run settings and the output folder,
// keeps them in the settings store and filters the keys typed into its setting fields. The
// main window shows it modally.
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/classify/CorvelEngine.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace classify {

class frmCorvel : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCorvel(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // "Corvel分类" and "分 类".
    void cmdCorvel();
    void cmdClassify();
    // "...": the output folder.
    void cmdBrowse();

    // The controls as a press reads them.
    CorvelInputs inputs() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();
    void press(CorvelMode mode);

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;

    std::array<QRadioButton*, 4> optSort_{};
    QLineEdit* txtSla_ = nullptr;
    QLineEdit* txtSlb_ = nullptr;
    QLineEdit* txtSlc_ = nullptr;
    QCheckBox* chkSlaSlb_ = nullptr;
    QCheckBox* chkSlbSlc_ = nullptr;
    QCheckBox* chkZsm_ = nullptr;
    QCheckBox* chkZcp_ = nullptr;
    std::array<QLineEdit*, 3> txtZsmPara_{};
    std::array<QLineEdit*, 3> txtZcpPara_{};
    QLineEdit* txtOutput_ = nullptr;
    QLabel* lblProgress_ = nullptr;
};

// Registers "frmCorvel" with the tool-window registry.
void RegisterCorvelWindow(std::function<MainServices*()> services);

}  // namespace classify
