#pragma once
// "足彩批量媒体处理": the batch media window. It reads its option controls into the option
// structs of BatchEngine.h and starts the runs; the file list is a BatchFileList. Esc sets
// the stop flag (the run stops after the file in hand); while a run is busy Cancel and the
// close box are refused.
#include <QDialog>
#include <functional>

#include "tools/batch/BatchEngine.h"
#include "tools/batch/BatchSettings.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace batch {

class BatchFileList;

class frmBatch : public QDialog {
    Q_OBJECT
public:
    explicit frmBatch(MainServices* main, QWidget* parent = nullptr);
    ~frmBatch() override;

    BatchFileList* fileList() const { return files_; }
    bool busy() const { return m_Busy; }
    bool stopRequested() const { return m_Stop; }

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
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void unload();
    SelectOptions selectOptions(bool replaceRun) const;
    MergeOptions mergeOptions() const;
    RunContext makeContext();

    MainServices* main_;
    bool m_Busy = false;
    bool m_Stop = false;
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
