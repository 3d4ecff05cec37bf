#pragma once
// "媒体平均命中统计": per issue of a range, the average hits and the two deviations of the media
// in the issue's folder (AveStatEngine.h), with minimum, maximum and average rows; the list is
// exported as text, sorted by a column, thinned by deleting selected issue rows (the summary
// renewed) and cleared. Settings live under AveStat_*. A run or an export holds the window
// busy (no second start, no close); Esc stops a run after the media file in hand.
#include <QString>
#include <array>
#include <functional>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/stattools/AveStatEngine.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;

namespace ui {
class KeyedListModel;
class MouseUpButton;
}  // namespace ui
namespace kit {
class IssueRangePanel;
}

namespace stattools {

class frmAveStat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmAveStat(MainServices* main, QWidget* parent = nullptr);
    ~frmAveStat() override;

    // The first activation reads the chosen issues and the filter file.
    void Form_Activate();

    void cmdMediaRoot_Click();
    void cmdFilter_Click();
    void cmdStat_MouseUp();
    void cmdExport_MouseUp();
    void cmdDelete_MouseUp();
    void cmdClear_Click();
    // Shift alone shows the column widths of the list; otherwise the window closes unless a
    // run is going on.
    void cmdExit_MouseUp(int shift);
    void lvwStat_ColumnClick(int column);

    // Writes the list to a text file; the number of rows written, -1 when the write failed.
    int32_t ExportStatList(const QString& path);
    void DeleteSelectedRows();
    void SortStatList(int column, int order);
    static QString ColumnWidthsText(const QTreeView* list);

    const IssueHitTable& stats() const { return stats_; }
    const AveStatFilter& filter() const { return filter_; }
    ui::KeyedListModel* model() const { return model_; }

    // What shows the filter settings dialog; by default the registered "frmFilterSetting".
    void setFilterDialog(std::function<void()> show) { showFilterDialog_ = std::move(show); }
    // Called at each turn of a run's message loop (tests press Esc here).
    std::function<void()> onRunYield;

    QLineEdit *txtMediaRoot = nullptr, *txtMoney = nullptr, *txtAfterDot = nullptr;
    kit::IssueRangePanel* fraIssue = nullptr;
    QCheckBox* chkFilter = nullptr;
    QLabel* lblFilterCount = nullptr;
    std::array<QRadioButton*, 2> opt14R9{};
    QTreeView* lvwStat = nullptr;
    ui::MouseUpButton *cmdStat = nullptr, *cmdExport = nullptr, *cmdDelete = nullptr, *cmdExit = nullptr;
    QPushButton *cmdMediaRoot = nullptr, *cmdFilter = nullptr, *cmdClear = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void status(const QString& text);
    void loadFilter();
    float noWinnerPrize() const;
    int32_t decimals() const;
    void ShowStatTable(const IssueHitTable& table, int32_t digits, float prize);
    void showSummaryRows(int32_t digits);

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    ui::KeyedListModel* model_ = nullptr;
    IssueHitTable stats_;
    AveStatFilter filter_;
    bool firstActivate_ = true;
    bool unloaded_ = false;
    std::function<void()> showFilterDialog_;
};

// Makes "frmAveStat" known to the tool-window registry.
void RegisterAveStatWindow(std::function<MainServices*()> services);

}  // namespace stattools
