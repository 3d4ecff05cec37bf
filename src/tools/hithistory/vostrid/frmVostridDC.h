#pragma once
// "媒体定制统计": the hit history of media authors over past issues. A run (HistoryScan.h)
// fills the window's statistical state, shown in the hit grid, the share grid and the per-file
// list (HistorySummary.h); authors are compared with the one last clicked in the author list;
// the hit ranges and bounds are exported as conditions (HitRangeExports.h) and every tab as a
// table file (HistoryTables.h). Settings live under DC_*; the author list in
// QuarnelbyCenter.Author.txt. A run, a comparison, the author load and every write hold the
// window busy: the close box and 退 出 are refused meanwhile, Esc stops a run after the
// media file in hand. The run holds the current issue and the issue list program-wide while
// it walks the chosen issues; the author load holds the working set while it reads it.
#include <QColor>
#include <QString>
#include <array>
#include <functional>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/hithistory/vostrid/AuthorList.h"
#include "tools/hithistory/vostrid/GridCells.h"
#include "tools/hithistory/vostrid/HistoryScan.h"
#include "tools/hithistory/vostrid/HistorySummary.h"
#include "tools/stattools/AveStatEngine.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;

namespace ui {
class KeyedListModel;
class MouseUpButton;
}  // namespace ui
namespace kit {
class IssueRangePanel;
}
namespace uikit {
class FlexGrid;
}

namespace hithistory {

class frmVostridDC : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmVostridDC(MainServices* main, QWidget* parent = nullptr);
    ~frmVostridDC() override;

    // The first activation reads the author list, the chosen issues and the filter file.
    void Form_Activate();

    // ---- parameters ----
    void cmdMediaRoot_Click();
    void cmdFilter_Click();

    // ---- author list ----
    void cmdAuthorAdd_MouseUp();
    void cmdAuthorDelete_Click();
    void cmdAuthorClear_Click();
    void cmdAuthorImport_MouseUp();
    void cmdAuthorExport_MouseUp();
    void cmdAuthorLoad_MouseUp();
    void lvwAuthor_ItemClick(int row);

    // ---- runs and exports (shift: 1 Shift, 2 Ctrl, 4 Alt) ----
    void cmdStat_MouseUp();
    void cmdDiff_MouseUp();
    void cmdHit2Set_MouseUp();
    void cmdFactory_MouseUp(int shift);
    void cmdYmt_MouseUp(int shift);
    void cmdDistFilter_MouseUp();
    void cmdExit_Click();

    // ---- table files ----
    void cmdHitsExport_MouseUp() { exportGrid(0); }
    void cmdDistExport_MouseUp() { exportGrid(1); }
    void cmdDiffExport_MouseUp() { exportGrid(2); }
    void cmdHitsImport_MouseUp() { importGrid(0); }
    void cmdDistImport_MouseUp() { importGrid(1); }
    void cmdDiffImport_MouseUp() { importGrid(2); }
    void cmdExportDist_MouseUp();
    void cmdImportDist_MouseUp();

    // The grids' cells as plain data, and the cells shown again on a grid.
    static GridCells CellsOf(const uikit::FlexGrid* grid);
    static void ShowCells(uikit::FlexGrid* grid, const GridCells& cells);
    // The tool-tip base colour that marks the "设置范围" row.
    static QColor InfoBackColor();

    const HistoryState& state() const { return state_; }
    const MediaStatBounds& bounds() const { return bounds_; }
    AuthorList& authors() { return authors_; }
    ui::KeyedListModel* distModel() const { return distModel_; }
    QString comparedAuthor() const { return comparedAuthor_; }
    bool hitsGridReady() const { return hitsGridReady_; }
    int32_t filterCount() const;

    // What shows the filter settings dialog; by default the registered "frmFilterSetting".
    void setFilterDialog(std::function<void()> show) { showFilterDialog_ = std::move(show); }
    // What loads the current issue's media into the working set for "加 载".
    void setAutoLoad(std::function<void(const QString&, bool)> load) { autoLoad_ = std::move(load); }
    // Called at each turn of a run's message loop (tests press Esc or the close box here).
    std::function<void()> onRunYield;

    QLineEdit *txtMediaRoot = nullptr, *txtIssueLimit = nullptr, *txtMediaLimit = nullptr,
              *txtAuthor = nullptr;
    QPushButton *cmdMediaRoot = nullptr, *cmdFilter = nullptr, *cmdAuthorDelete = nullptr,
                *cmdAuthorClear = nullptr;
    kit::IssueRangePanel* fraIssue = nullptr;
    std::array<QRadioButton*, 2> opt14R9{};
    std::array<QRadioButton*, 3> optMethod{};
    QCheckBox *chkFilter = nullptr, *chkIssueLimit = nullptr, *chkMediaLimit = nullptr;
    QLabel *lblFilterCount = nullptr, *lblAuthorCount = nullptr;
    QTreeView *lvwAuthor = nullptr, *lvwDist = nullptr;
    QTabWidget* SSTab = nullptr;
    uikit::FlexGrid *grdHits = nullptr, *grdDist = nullptr, *grdDiff = nullptr;
    ui::MouseUpButton *cmdStat = nullptr, *cmdDiff = nullptr, *cmdHit2Set = nullptr, *cmdFactory = nullptr,
                      *cmdDistFilter = nullptr, *cmdYmt = nullptr;
    QPushButton* cmdExit = nullptr;
    ui::MouseUpButton *cmdAuthorAdd = nullptr, *cmdAuthorImport = nullptr, *cmdAuthorExport = nullptr,
                      *cmdAuthorLoad = nullptr;
    ui::MouseUpButton *cmdHitsExport = nullptr, *cmdHitsImport = nullptr, *cmdDistExport = nullptr,
                      *cmdDistImport = nullptr, *cmdDiffExport = nullptr, *cmdDiffImport = nullptr,
                      *cmdExportDist = nullptr, *cmdImportDist = nullptr;

protected:
    void unload() override;
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    QWidget* buildParams();
    QWidget* buildAuthors();
    QWidget* buildTabs();
    void bindSettings();
    void connectButtons();
    void status(const QString& text);
    void loadFilter();
    void showAuthorCount();
    int32_t mediaMinimum() const;
    int32_t issueMinimum() const;
    void showSummaries(int32_t mediaMinimum);
    void runTurn();  // one turn of the message loop during a run (and the test's hook)
    void showMediaSummary(int32_t mediaMinimum);
    void fitDistColumns();
    void exportGrid(int which);
    void importGrid(int which);
    uikit::FlexGrid* gridOf(int which) const;

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    ui::KeyedListModel* authorModel_ = nullptr;
    ui::KeyedListModel* distModel_ = nullptr;
    AuthorList authors_;
    HistoryState state_;
    MediaStatBounds bounds_;
    stattools::AveStatFilter filter_;
    QString comparedAuthor_;
    bool hitsGridReady_ = false;
    bool firstActivate_ = true;
    bool unloaded_ = false;
    ui::DialogMemory authorImportMem_, authorExportMem_, ymtMem_;
    ui::DialogMemory hitsFileMem_{QStringLiteral("DC_FilterHitsFile")};
    ui::DialogMemory distFilterMem_{QStringLiteral("DC_FilterDistFile")};
    ui::DialogMemory distFileMem_{QStringLiteral("DC_DistFile")};
    // The last files of the six grid buttons: the three exports, then the three imports.
    std::array<ui::DialogMemory, 6> gridMem_;
    std::function<void()> showFilterDialog_;
    std::function<void(const QString&, bool)> autoLoad_;
};

// Makes "frmVostridDC" known to the tool-window registry.
void RegisterVostridDCWindow(std::function<MainServices*()> services);

}  // namespace hithistory
