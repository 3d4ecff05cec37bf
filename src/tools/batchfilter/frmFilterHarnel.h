#pragma once
// "批量足彩媒体过滤(Harnel)": the batch filter window with exclusion and discretization. On
// the common frame (sharing frmFilterBat's file list) it carries the twelve-row condition
// panel (" 媒体过滤 ") with its own histories, the sort group (" 媒体排序 ": key, direction,
// run of positions, 复式唯一化, 离散化) and the command 批量过滤. The work is done by
// HarnelFilterEngine; a second press during a run is ignored.
#include <QString>
#include <functional>

#include "tools/batchfilter/FilterFrame.h"
#include "tools/batchfilter/HarnelFilterEngine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace batchfilter {

class ConditionPanel;

class frmFilterHarnel : public FilterFrame {
    Q_OBJECT
public:
    explicit frmFilterHarnel(MainServices* main, QWidget* parent = nullptr);

    ConditionPanel* conditions() const { return panel_; }

    // 批量过滤.
    void cmdFilter();

    // The run's options as the controls give them. May raise for a number beyond a Long.
    HarnelOptions options() const;

    const filter::cFilter& lastCondition() const { return condition_; }
    QStringList lastFiles() const { return files_; }

protected:
    void unload() override;

private:
    void build();

    ConditionPanel* panel_ = nullptr;
    QCheckBox* chkSort_ = nullptr;
    QComboBox* cboSort_ = nullptr;
    QRadioButton* optSort0_ = nullptr;  // 升序
    QRadioButton* optSort1_ = nullptr;  // 降序
    QCheckBox* chkRange_ = nullptr;
    QLineEdit* txtFrom_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QCheckBox* chkExclude_ = nullptr;
    QCheckBox* chkDisperse_ = nullptr;
    QComboBox* cboDisperse_ = nullptr;
    QLabel* lblProgress_ = nullptr;

    filter::cFilter condition_;
    QStringList files_;
};

// Registers "frmFilterHarnel" (modal) with the tool-window registry.
void RegisterFilterHarnelWindow(std::function<MainServices*()> services);

}  // namespace batchfilter
