#pragma once
// "足彩媒体综合匹配": the comprehensive matching window. It matches every media of the
// current issue's super-media files against two extended match tables and a set of
// single-bet tables (the main window's run, MainServices::MediaMatchPro), shows one row per
// media (stats::ProMatchTable) with its statistics, lets the user attach hit-range
// conditions to the media, derives condition ranges, and writes the rows as .match files,
// statistics texts, description tables, super-media files and operation records.
//
// The rows come back at the next opening through the side file QuarnelbyCenter.pr.match,
// written when the window closes (deleted with no rows). What the window remembers for the
// whole program run (its dialogs' paths, the betting program's DLL path) lives outside the
// window object (ProMatchSession).
//
// The buttons act on the release of any mouse button; the modifiers held then (Shift 1,
// Ctrl 2, Alt 4) pick variants. While the matching run hands the message loop its turns,
// every other command is refused and the window does not close.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "stats/MatchKernel.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QTableView;
class QWidget;
namespace ui {
class DialogMemory;
class MouseUpButton;
}  // namespace ui
namespace uikit {
class FlexGrid;
}

namespace oddsmatch {

class ProMatchDisplay;
struct ExportResult;

// What the window keeps for the whole program run: the ten dialogs' remembered paths and the
// DLL path of the average .data export (empty until its first use).
struct ProMatchSession {
    ui::DialogMemory& saveMatch();    // 保 存
    ui::DialogMemory& openMatch();    // 打 开
    ui::DialogMemory& textFolder();   // 导出文本
    ui::DialogMemory& groupFolder();  // 分组文本
    ui::DialogMemory& tableFolder();  // 描述表
    ui::DialogMemory& hitData();      // 超媒Data
    ui::DialogMemory& aveData();      // 平均Data
    ui::DialogMemory& zsmFile();      // Zsm
    ui::DialogMemory& superSaved();   // menu: 保存“超媒”不为空的项目
    ui::DialogMemory& superEmpty();   // menu: 保存“超媒”为空的项目
    QString BettingDllPath;
};
ProMatchSession& ProMatchSessionState();

class frmOddsMatchPro : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmOddsMatchPro(MainServices* main, QWidget* parent = nullptr);
    ~frmOddsMatchPro() override;

    // The side file of the rows.
    static QString SideFile();

    // The commands; `shift` is the modifier mask at the release.
    void cmdMatchPro_MouseUp(int shift);
    void cmdSort_MouseUp(bool descending, int shift);
    void cmdCalc_MouseUp(int shift);
    void cmdCheck_MouseUp();
    void cmdResultImport_MouseUp();
    void cmdResultExport_MouseUp();
    void cmd2Text_MouseUp(int shift);
    void cmd2Group_MouseUp(int shift);
    void cmd2Table_MouseUp(int shift);
    void cmdHitData_MouseUp(int shift);
    void cmdAveData_MouseUp(int shift);
    void cmd2zsm_MouseUp();
    void cmdClear_MouseUp(int shift);
    void cmdBrowse_Click(QLineEdit* box, const QString& title);
    // The list: a click on item `row` (0-based), a double-click, the loss of the focus.
    void lvwMedia_ItemClick(int row);
    void lvwMedia_DblClick();
    void lvwMedia_LostFocus();
    // The single-bet grid: the batch setting (double-click) and the pop-up menu.
    void grdMatchSingle_DblClick();
    bool grdMatchSingle_RightUp(const QPoint& globalPos);
    void mnu_HitsClear2End_Click();
    void mnu_HitsSave_Click(int wantEmpty);

    int32_t SelectedRow() const;

    QGroupBox* fraSetting;
    QLineEdit *txtHitMinus, *txtHitLimit, *txtAveMinus, *txtAveLimit, *txtZsmFolder, *txtMatchExt,
        *txtMatchSingle;
    ui::MouseUpButton *cmdBrowseZsm, *cmdBrowseExt, *cmdBrowseSingle;
    ui::MouseUpButton *cmdMatchPro, *cmdSortDown, *cmdSortUp, *cmdCalc, *cmdCheck, *cmdResultImport,
        *cmdResultExport, *cmd2Text, *cmd2Group, *cmd2Table, *cmdHitData, *cmdAveData, *cmd2zsm, *cmdClear,
        *cmdCancel;
    QTableView* lvwMedia;
    uikit::FlexGrid* grdMatchExt;
    uikit::FlexGrid* grdMatchSingle;
    QMenu* Quick_Menu_Match;
    QAction *mnu_HitsClear2End, *mnu_HitsSavePro, *mnu_HitsSaveProShift;
    QWidget* picBackButton;

protected:
    void unload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void bindSettings();
    void status(const QString& text);
    void warn(const QString& text);
    // False (with a status text) while the matching run goes on.
    bool commandsFree();
    void updateCommands();
    void buildRows(bool showHits);
    // The two clearings, the run and the re-check.
    void ClearConditionColumns();
    void ClearRawDiffValues();
    void runMatch();
    void recheckHits();
    // The output folder of a folder export: chosen, made when missing; empty when none.
    QString chooseOutputFolder(ui::DialogMemory& memory, const QString& title);
    // The save dialogs of the window.
    QString chooseSaveFile(ui::DialogMemory& memory, const QString& filter, const QString& title,
                           const QString& ext);
    // The media library of the .data exports, or empty with its status text.
    QString mediaLibrary();
    // Runs a writer on the rows in SerialNo order (unless a modifier is held) and reports
    // `done` or its failure.
    void runExport(int shift, bool serialOrder, const QString& done,
                   const std::function<ExportResult(const std::vector<stats::MatchRecord>&)>& writer);

    MainServices* main_;
    std::vector<stats::MatchRecord>& rows_;
    std::unique_ptr<ProMatchDisplay> display_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    bool unloaded_ = false;
};

// Makes "frmOddsMatchPro" known to the tool-window registry (shown modally by the main window).
void RegisterOddsMatchProWindow(MainServices& services);

}  // namespace oddsmatch
