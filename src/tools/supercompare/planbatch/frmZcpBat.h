#pragma once
// "批量媒体对比条件生成(Wenlorn定制)": comparison plans for a list of media files, one per
// ticked comparison mode, named through an output template whose history the window keeps.
#include <QList>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/supercompare/planbatch/LimitStatistics.h"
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

    // The limit statistics: "数值统计" and "容错统计".
    void cmdStatNum() { runStatistics(false); }
    void cmdStatLogic() { runStatistics(true); }
    // "导出统计结果": saves the list as a statistics text; with Shift, Ctrl or Alt (shift not
    // 0) opens the last saved text instead.
    void cmdExportList(int shift);
    const LimitTable& limitTable() const { return limitTable_; }
    const std::vector<StatFile>& statFiles() const { return statFiles_; }

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    int modeMask() const;
    int sortChoice() const;
    void runStatistics(bool tolerance);
    // Orders the list's rows by issue (the limit row dropped) and notes the run's files.
    int sortFileListByIssue();
    void showTable(bool tolerance);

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

    // The last statistics run.
    int statModes_ = 0;
    int32_t statGroupSize_ = 0;
    int statSortChoice_ = 0;
    std::vector<int32_t> statMatchRange_;
    std::vector<StatFile> statFiles_;
    LimitTable limitTable_;
};

// Registers "frmZcpBat" with the tool-window registry.
void RegisterZcpBatWindow(std::function<MainServices*()> services);

}  // namespace supercompare
