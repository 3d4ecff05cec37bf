#pragma once
// "足彩媒体平均匹配": the average matching window. It matches every media of the source media
// files against two extended match tables, groups of five single-bet files and a media
// library (the main window's run, MainServices::MediaMatchAve, which fills
// stats::AveMatchTable()), shows one row per media (AveMatchDisplay), derives hit and
// average ranges under the six limit boxes, lets the user type and batch-set ranges, sort,
// clear, save and open the rows as .match files, and exports them.
//
// Its input boxes live in the settings section "StatusA", apart from the same-named keys of
// the comprehensive matching window. The rows come back at the next opening through the side
// file QuarnelbyCenter.av.match, written when the window closes (deleted with no rows). The
// remembered names of the .match dialogs and the limit list's sort state last for the program
// run (AveMatchSession); those of the export choosers and the betting program's DLL path last
// while the window is open.
//
// The buttons act on the release of any mouse button; the modifiers held then (Shift 1,
// Ctrl 2, Alt 4) pick variants. While the matching run hands the message loop its turns,
// every other command is refused and the window does not close.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/ListViewHelpers.h"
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
class MouseUpButton;
}
namespace uikit {
class FlexGrid;
}

namespace oddsmatch {

class AveMatchDisplay;
struct ExportResult;

// What the window keeps for the whole program run: the names of its .match dialogs and the
// limit list's sort state.
struct AveMatchSession {
    ui::DialogMemory SaveMatch;      // 保 存
    ui::DialogMemory OpenMatch;      // 打 开
    ui::DialogMemory SuperSaved;     // menu: 保存“超媒”不为空的项目
    ui::DialogMemory SuperEmpty;     // menu: 保存“超媒”为空的项目
    ui::ColumnSortMemory LimitSort;  // the limit list's sort column and direction
};
AveMatchSession& AveMatchSessionState();

class frmOddsMatchAve : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmOddsMatchAve(MainServices* main, QWidget* parent = nullptr);
    ~frmOddsMatchAve() override;

    // The side file of the rows: QuarnelbyCenter.av.match.
    static QString SideFile();
    // The settings section of the window.
    static QString SettingsSection() { return QStringLiteral("StatusA"); }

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
    // The result list: a click on item `row` (0-based), a double-click, the loss of the focus.
    void lvwMedia_ItemClick(int row);
    void lvwMedia_DblClick();
    void lvwMedia_LostFocus();
    // The single-bet grid: the batch setting (double-click) and the pop-up menu.
    void grdMatchSingle_DblClick();
    bool grdMatchSingle_RightUp(const QPoint& globalPos);
    void mnu_HitsClear2End_Click();
    void mnu_HitsSave_Click(int wantEmpty);

    // The hits of every row against a 14-outcome result, with progress (" 媒体对奖 ").
    void MediaPrizeCheck(const std::vector<int32_t>& results);

    int32_t CurrentRow() const;
    AveMatchDisplay* display() const { return display_; }

    QGroupBox* fraSetting;
    QLineEdit *txtSource, *txtAveAdjust, *txtAveLimitA, *txtMatchExt, *txtMatchSingle, *txtHitMinus,
        *txtHitLimit, *txtAveMinus, *txtAveLimit, *txtZsmFolder;
    ui::MouseUpButton *cmdBrowseSource, *cmdBrowseExt, *cmdBrowseSingle, *cmdBrowseZsm;
    ui::MouseUpButton *cmdMatchPro, *cmdSortDown, *cmdSortUp, *cmdCalc, *cmdCheck, *cmdResultImport,
        *cmdResultExport, *cmd2Text, *cmd2Group, *cmd2Table, *cmdHitData, *cmdAveData, *cmd2zsm, *cmdClear,
        *cmdCancel;
    QTableView* lvwMedia;
    uikit::FlexGrid* grdMatchExt;
    uikit::FlexGrid* grdMatchSingle;
    QTableView* lvwAveLimit;
    QLineEdit* txtInputSingle;  // the grid's in-cell editor
    QMenu* Quick_Menu_Match;
    QAction *mnu_HitsClear2End, *mnu_HitsSavePro, *mnu_HitsSaveProShift;
    QWidget* picBackButton;

    // The export choosers' memory (in memory only) and the DLL path, while the window is open.
    ui::DialogMemory TextFolder, GroupFolder, TableFolder, ZsmFileName, HitDataFileName, AveDataFileName;
    QString BettingDllPath;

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
    void showTable(bool withHits);
    void storeShownRow();
    void runMatch();
    // A folder box's text, trimmed, when it names a folder; else empty.
    static QString existingFolder(const QLineEdit* box);
    // A save dialog with its remembered name (forgotten when cancelled); empty when none.
    QString chooseSaveFile(ui::DialogMemory& memory, const QString& filter, const QString& title,
                           const QString& ext);
    // The output folder of a folder export: chosen (a remembered folder that is gone is
    // forgotten first), made when missing (one level); empty when none.
    QString chooseOutputFolder(ui::DialogMemory& memory, const QString& title);
    // The media library of the .data exports, or empty with its status text.
    QString mediaLibrary();
    // Runs a writer on the rows in RowNo order (unless a modifier is held; the shown order
    // comes back) or as shown, and reports `done` or the writer's failure.
    void runExport(int shift, bool rowNoOrder, const QString& done,
                   const std::function<ExportResult(const std::vector<stats::AveMatchRow>&)>& writer);

    MainServices* main_;
    std::vector<stats::AveMatchRow>& rows_;
    AveMatchDisplay* display_ = nullptr;
    ui::SettingsBinder binder_{SettingsSection()};
    cActiveTitleBar titleBar_;
    bool unloaded_ = false;
};

// Makes "frmOddsMatchAve" known to the tool-window registry (shown modally by the main window).
void RegisterOddsMatchAveWindow(MainServices& services);

}  // namespace oddsmatch
