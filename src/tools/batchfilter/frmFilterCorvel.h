#pragma once
// "批量媒体过滤选取": the batch filter-select window. On the common frame it carries the
// twelve-row condition panel (" 媒体过滤 "), the order and selection group (" 媒体排序 ": the
// order key, the front and back counts, 合并 and 自由选取) and three commands: 批量选取 (select
// and write every listed file, averages into the list), 批量统计 (the same selection without
// files) and 定制选取 (keep the first and last media of every run of equal expected hits; with
// Shift, Ctrl or Alt the dropped ones). The work is done by CorvelSelectEngine; while a run goes
// on a second press of any command is ignored.
#include <QString>
#include <QStringList>
#include <functional>

#include "tools/batchfilter/CorvelSelectEngine.h"
#include "tools/batchfilter/FilterFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace batchfilter {

class ConditionPanel;

class frmFilterCorvel : public FilterFrame {
    Q_OBJECT
public:
    explicit frmFilterCorvel(MainServices* main, QWidget* parent = nullptr);

    ConditionPanel* conditions() const { return panel_; }

    // 批量选取, 批量统计 and 定制选取 (`shift`: the modifier state of the release).
    void cmdFilter();
    void cmdStat();
    void cmdSelect(int shift);

    // The order code of the controls: the cboSort item + 1, or 0 (unchecked, no item).
    int orderCode() const;

    const filter::cFilter& lastCondition() const { return condition_; }
    QStringList lastFiles() const { return files_; }

protected:
    void unload() override;

private:
    void build();
    // The checks shared by 批量选取 and 批量统计; false (the status shown) when the run may
    // not start.
    bool prepare(filter::cFilter& condition, QStringList& files, CorvelSelection& sel);
    void runSelection(bool statistics);
    void showProgressLine(int32_t i, int32_t n);
    void setRow(int32_t i, const CorvelAverages& a, bool statistics);

    ConditionPanel* panel_ = nullptr;
    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    QLineEdit* txtTop_ = nullptr;
    QLineEdit* txtBottom_ = nullptr;
    QCheckBox* chkMerge_ = nullptr;
    QCheckBox* chkSelFree_ = nullptr;
    QLineEdit* txtSelFree_ = nullptr;
    QLabel* lblProgress_ = nullptr;

    filter::cFilter condition_;
    QStringList files_;
};

// Registers "frmFilterCorvel" (modal) with the tool-window registry.
void RegisterFilterCorvelWindow(std::function<MainServices*()> services);

}  // namespace batchfilter
