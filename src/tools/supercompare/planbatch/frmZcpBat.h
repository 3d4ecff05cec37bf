#pragma once
// "批量媒体对比条件生成(Wenlorn定制)": comparison plans for a list of media files, one per
// ticked comparison mode, named through an output template whose history the window keeps.
#include <QList>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/supercompare/planbatch/ZcpBatchRun.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace panel {
class FileListPanel;
}

namespace supercompare {

class frmZcpBat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmZcpBat(MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* fileList() const { return list_; }
    // The run's texts as the controls hold them.
    ZcpBatInputs inputs() const;

    // Commands (mouse-up handlers).
    void cmdGen();
    void cmdBrowse();
    // The template history's rule on leaving the combo: a new text is appended and selected.
    void cboOutputLostFocus();
    // The clock of the name tokens (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    int modeMask() const;
    int sortChoice() const;

    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QList<QCheckBox*> chkMode_;
    QList<QRadioButton*> optSort_;
    QLineEdit* txtGroupSize_ = nullptr;
    QLineEdit* txtRange_ = nullptr;
    QLineEdit* txtBasic_ = nullptr;
    QLineEdit* txtSuper_ = nullptr;
    QCheckBox* chkIssue_ = nullptr;
    QComboBox* cboOutput_ = nullptr;
    std::function<QDateTime()> clock_;
};

// Registers "frmZcpBat" with the tool-window registry.
void RegisterZcpBatWindow(std::function<MainServices*()> services);

}  // namespace supercompare
