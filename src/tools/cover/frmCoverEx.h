#pragma once
// "批量媒体覆盖与拆分工具": the cover panel (CoverPanel.h) with two batch operations of its own:
// the combination cover of the listed files taken k at a time (ComboCover.h) and the batch
// split of every listed media into its single bets (StakeSplit.h). Settings under
// MediaCoverEx_*; the file list is the panel's shared QuarnelbyCenter.MediaCover.lst.
#include <functional>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace cover {

class CoverPanel;

class frmCoverEx : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCoverEx(MainServices* main, QWidget* parent = nullptr);

    CoverPanel* panel() const { return panel_; }
    QComboBox* cboX() const { return cboX_; }
    QRadioButton* optOutput(int i) const { return optOutput_[i]; }
    QLineEdit* txtOutput() const { return txtOutput_; }
    QRadioButton* optCombo(int i) const { return optCombo_[i]; }
    QRadioButton* optFinal(int i) const { return optFinal_[i]; }
    QLineEdit* txtRangeCombo() const { return txtRangeCombo_; }
    QLineEdit* txtMoneyCombo() const { return txtMoneyCombo_; }
    QLineEdit* txtRangeFinal() const { return txtRangeFinal_; }
    QLineEdit* txtMoneyFinal() const { return txtMoneyFinal_; }
    QLineEdit* txtFileCombo() const { return txtFileCombo_; }
    QCheckBox* chkComboKeep() const { return chkComboKeep_; }

    void cmdCombo();
    void cmdResolve();
    void cmdBrowse();
    void cmdBrowseCombo();
    // The combination modes for the number of listed files (lblFiles_Change).
    void rebuildModes();

protected:
    void changeEvent(QEvent* e) override;
    void unload() override;

private:
    MainServices* main_;
    CoverPanel* panel_ = nullptr;
    QRadioButton* optOutput_[2] = {};
    QLineEdit* txtOutput_ = nullptr;
    QComboBox* cboX_ = nullptr;
    QRadioButton* optCombo_[2] = {};
    QRadioButton* optFinal_[2] = {};
    QLineEdit *txtRangeCombo_ = nullptr, *txtMoneyCombo_ = nullptr, *txtRangeFinal_ = nullptr,
              *txtMoneyFinal_ = nullptr, *txtFileCombo_ = nullptr;
    QCheckBox* chkComboKeep_ = nullptr;
    ui::SettingsBinder binder_;
    ui::DialogMemory dialogs_;
    int shownFiles_ = 0;  // the file count the modes were last built for
};

// Registers "frmCoverEx" with the tool-window registry.
void RegisterCoverExWindow(std::function<MainServices*()> services);

}  // namespace cover
