#pragma once
// "足彩批量媒体处理": the batch media window. It reads its option controls into the option
// structs of BatchEngine.h and starts the runs; the file list is a BatchFileList. Esc sets
// the stop flag (the run stops after the file in hand); while a run is busy Cancel and the
// close box are refused, and a close by code stops the run and closes the window after it.
#include <functional>

#include "platform/ui/ToolWindow.h"
#include "tools/batch/BatchEngine.h"
#include "tools/batch/BatchSettings.h"

class MainServices;
namespace kit {
class RunScope;
}
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace batch {

class BatchFileList;

class frmBatch : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmBatch(MainServices* main, QWidget* parent = nullptr);
    ~frmBatch() override;

    BatchFileList* fileList() const { return files_; }

    // The operations (shift: the modifier mask of the click).
    void cmdReplace(int shift);
    void cmdSelect(int shift);
    void cmdReplaceSelect(int shift);
    void cmdMix();
    void cmdMixGroup();
    void cmdFileMerge();
    void cmdClassifiedByGames();

    // Copies the controls to the stored options and back.
    BatchSettings currentSettings() const;
    void applySettings(const BatchSettings& s);

protected:
    void changeEvent(QEvent* e) override;
    void unload() override;

private:
    void build();
    SelectOptions selectOptions(bool replaceRun) const;
    MergeOptions mergeOptions() const;
    RunContext makeContext(kit::RunScope& run);
    void keepEndText(kit::RunScope& run);

    MainServices* main_;
    bool unloaded_ = false;

    BatchFileList* files_ = nullptr;
    QLabel* lblProgress_ = nullptr;
    QCheckBox* chkDeleteSource_ = nullptr;
    QComboBox* cboOutput_ = nullptr;
    QLineEdit* txtOutputMix_ = nullptr;
    QCheckBox *chkSortM_, *chkAbandon_, *chkDisperseM_, *chkOnlyM_, *chkRangeM_;
    QComboBox *cboSortM_, *cboDisperseM_;
    QRadioButton* optSortM_[2];
    QLineEdit *txtFromM_, *txtSizeM_;
    QCheckBox *chkRange_, *chkReverse_, *chkRefer_, *chkIssue_, *chkSort_, *chkDisperse_, *chkOnly_;
    QRadioButton* optSelect_[2];
    QLineEdit *txtSize3_, *txtFrom_, *txtSize_, *txtOutputSel_, *txtOutput_;
    QComboBox *cboSort_, *cboDisperse_;
    QRadioButton* optSort_[2];
    QRadioButton* optFormat_[4];
    QRadioButton* optReplace_[8];
    QCheckBox *chk310X_, *chkExclude_, *chkGamesX_;
    QCheckBox* chkGame_[14];
};

// Registers "frmBatch" with the tool-window registry.
void RegisterBatchWindow(std::function<MainServices*()> services);

}  // namespace batch
