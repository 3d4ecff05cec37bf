#pragma once
// "批量媒体分类处理(Wenlorn)": the batch count-key classification of media files into
// comparison plans (WenlornClassEngine). The main window shows it owned from its menu and
// modally from Ctrl+Shift+E. Esc ends a run after the file in hand.
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/classify/WenlornClassEngine.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace classify {

class frmWenlornClass : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmWenlornClass(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }

    // "批量分类处理".
    void cmdClassBat();
    void cmdBrowse();
    WenlornInputs inputs() const;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void build();

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    std::array<QRadioButton*, 2> optSort_{};
    QCheckBox* chkRange_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QCheckBox* chkDisperse_ = nullptr;
    QComboBox* cboDisperse_ = nullptr;
    std::array<QRadioButton*, 2> optClass_{};
    std::array<QComboBox*, 2> cboClass_{};
    QLineEdit* txtMax_ = nullptr;
    QCheckBox* chkCountRange_ = nullptr;
    QLineEdit* txtCountRange_ = nullptr;
    QLineEdit* txtRange_ = nullptr;
    QLineEdit* txtBasic_ = nullptr;
    QLineEdit* txtSuper_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
    QLabel* lblProgress_ = nullptr;
};

// Registers "frmWenlornClass" with the tool-window registry.
void RegisterWenlornClassWindow(std::function<MainServices*()> services);

}  // namespace classify
