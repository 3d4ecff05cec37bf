#pragma once
// "Tromsel媒体批量处理设置": the batch settings window of the Tromsel window (modal, opened by
// 高级设置). The file list " 文 件 " (kept in QuarnelbyCenter.Tromselst) and the three outputs
// " 输 出 " with their save-as pickers. Every way of closing commits: the list, the three
// names (a name only when its switch is ticked, trimmed) are handed over to the list run
// (BatchHandOver) and the six settings are written.
#include <QString>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QLineEdit;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
}

namespace tromsel {

class frmTromselFiles : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmTromselFiles(MainServices* services, QWidget* parent = nullptr);
    ~frmTromselFiles() override;

    void cmdOk_Click() { close(); }
    void cmdTromselZsm_MouseUp();
    void cmdTromselZcp_MouseUp();
    void cmdTromselAve_Click();

    panel::FileListPanel* fileList = nullptr;
    QCheckBox *chkTromselZsm = nullptr, *chkTromselZcp = nullptr, *chkTromselAve = nullptr;
    QLineEdit *txtTromselFileZsm = nullptr, *txtTromselFileZcp = nullptr, *txtTromselFileAve = nullptr;
    ui::MouseUpButton* cmdOk = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void pick(QLineEdit* box, const QString& title, const QString& ext);

    MainServices* services_;
    ui::SettingsBinder binder_;
};

}  // namespace tromsel
