#pragma once
// "批量足彩媒体过滤器": the batch media filter window. On the common frame it carries the
// fourteen-row condition panel (" 媒体过滤 "), the sort and slice group (" 媒体排序 "), the
// output choices 整体输出 / 逐条输出 and the commands 批量过滤 (filter every listed file) and
// 合并提取 (count the templates of the selected media of all files). The work is done by
// BatFilterEngine; the window reads its controls and reports through the main window.
// While a run goes on a second press of either command is ignored, so a run keeps the
// condition and the file list it started with.
#include <QString>

#include "tools/batchfilter/BatFilterEngine.h"
#include "tools/batchfilter/FilterFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace batchfilter {

class ConditionPanel;

class frmFilterBat : public FilterFrame {
    Q_OBJECT
public:
    explicit frmFilterBat(MainServices* main, QWidget* parent = nullptr);

    ConditionPanel* conditions() const { return panel_; }

    // 批量过滤 and 合并提取.
    void cmdFilter();
    void cmdExtract();

    // The run's parameters as the controls give them (sort key 0 when unsorted; first and
    // size 0 without a slice). May raise for a number beyond a Long.
    BatSelection selection() const;
    int outputMode() const;

    // The condition of the last run or extraction.
    const filter::cFilter& lastCondition() const { return condition_; }
    QStringList lastFiles() const { return files_; }

protected:
    void unload() override;

private:
    void build();
    // Builds the condition and takes the file list; false (the status shown) when the run
    // may not start.
    bool prepare(filter::cFilter& condition, QStringList& files);
    void showProgressLine(int32_t i, int32_t n);

    ConditionPanel* panel_ = nullptr;
    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    QRadioButton* optSort0_ = nullptr;  // 升序
    QRadioButton* optSort1_ = nullptr;  // 降序
    QCheckBox* chkRange_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QCheckBox* chkEntire_ = nullptr;
    QCheckBox* chkOneByOne_ = nullptr;
    QLabel* lblProgress_ = nullptr;

    filter::cFilter condition_;
    QStringList files_;
};

// Registers "frmFilterBat" (modal) with the tool-window registry.
void RegisterBatchFilterWindows(std::function<MainServices*()> services);

}  // namespace batchfilter
