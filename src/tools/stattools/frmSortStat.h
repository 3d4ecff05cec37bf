#pragma once
// "批量媒体排序与统计": two batch tools over lists of media files. The sort list feeds the
// batch sort and selection over a range of issues (SortStatBatchSort.h); the statistics list
// gets the hit distribution of each file with a summary block, saved as a table or as
// distribution-filter conditions (SortStatEngine.h). Settings live under Velsprin_*, the
// lists in QuarnelbyCenter.Velsprin.lst and .VelsprinStat.lst. Both runs hold the window
// busy (no second start, no close); Esc stops a batch sort between files.
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "uikit/cActiveTitleBar.h"
#include "util/ListedInputs.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class MouseUpButton;
}
namespace kit {
class IssueRangePanel;
}
namespace panel {
class FileListPanel;
}

namespace stattools {

class frmSortStat : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmSortStat(MainServices* main, QWidget* parent = nullptr);
    ~frmSortStat() override;

    panel::FileListPanel* sortList() const { return lvwFile_; }
    panel::FileListPanel* statList() const { return lvwStat_; }

    // Fills each empty list from its list file and shows the counts (also on activation).
    void Form_Activate();

    // "批量排序": a plain run, or with Shift, Ctrl or Alt (shift != 0) the run by key.
    void cmdSort_MouseUp(int shift);
    // "批量统计".
    void cmdStat_MouseUp();
    // "导出统计结果" and "导出为过滤条件".
    void cmdExport_Click();
    void cmdExp2Filter_MouseUp();
    void cmdBrowse_MouseUp();
    // Shift alone shows the column widths of the sort list; otherwise the window closes
    // unless a run is going on.
    void cmdCancel_MouseUp(int shift);
    // The aid of 取 消 with Ctrl alone: the media of x_061.txt in the program folder mapped to
    // odds choices under the current issue (Map2X), as MediaTextG writes them with code 0.
    static QString MappedAidText();
    // "√" ticks and "×" clears every sort-key box; with any modifier both invert them.
    void lblCheck_MouseUp(int shift);
    void lblUnCheck_MouseUp(int shift);

    bool HasStatSummary() const;
    void RemoveStatSummary();
    // The statistics list's rows as cell texts (21 per row).
    std::vector<QStringList> StatRows() const;
    // Writes the table export; the number of rows written, 0 when the write failed.
    int WriteStatTable(const QString& path);
    QString BuildStatConditions() const;
    uint32_t SortKeyMask() const;
    // One line per column of the list: caption "=" width in twips, each ended by CR LF.
    static QString GetColumnWidths(const QWidget* list);

    // Called at each turn of a run's message loop (tests press Esc or click here).
    std::function<void()> onRunYield;

    std::array<QCheckBox*, 14> chkSort{};
    QCheckBox *chkExclude = nullptr, *chkCombine = nullptr;
    QLineEdit *txtFrom = nullptr, *txtSize = nullptr, *txtOutput = nullptr;
    QLabel *lblCheck = nullptr, *lblUnCheck = nullptr;
    kit::IssueRangePanel* fraIssue = nullptr;
    ui::MouseUpButton *cmdSort = nullptr, *cmdStat = nullptr, *cmdExp2Filter = nullptr, *cmdCancel = nullptr,
                      *cmdBrowse = nullptr;
    QPushButton* cmdExport = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void status(const QString& text);
    QString askSaveName(const QString& title);
    // The files of both lists: no output of the window replaces one of them.
    util::ListedInputs listedInputs() const;
    void setAllSortKeys(int shift, bool on);
    // Controls that must not be used while a run goes on.
    QList<QWidget*> runLockedWidgets(bool statistics) const;

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    panel::FileListPanel* lvwFile_ = nullptr;
    panel::FileListPanel* lvwStat_ = nullptr;
    QString dialogFile_;  // the name the window's file dialogs last held
    bool unloaded_ = false;
};

// Makes "frmSortStat" known to the tool-window registry.
void RegisterSortStatWindow(std::function<MainServices*()> services);

}  // namespace stattools
