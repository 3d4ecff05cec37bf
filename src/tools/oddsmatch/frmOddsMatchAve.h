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
#include "stats/MatchKernel.h"
#include "tools/oddsmatch/OddsMatchFrame.h"

class MainServices;
class QLineEdit;
class QTableView;
class QWidget;
namespace ui {
class MouseUpButton;
}

namespace oddsmatch {

class AveMatchDisplay;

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

class frmOddsMatchAve : public OddsMatchFrame {
    Q_OBJECT
public:
    explicit frmOddsMatchAve(MainServices* main, QWidget* parent = nullptr);
    ~frmOddsMatchAve() override;

    // The side file of the rows: QuarnelbyCenter.av.match.
    static QString SideFile();
    // The settings section of the window.
    static QString SettingsSection() { return QStringLiteral("StatusA"); }

    // The commands of this window; `shift` is the modifier mask at the release.
    void cmdMatchPro_MouseUp(int shift) override;
    void cmdCalc_MouseUp(int shift) override;
    void cmdClear_MouseUp(int shift) override;
    void cmd2Text_MouseUp(int shift) override;
    void cmd2Group_MouseUp(int shift) override;
    void cmd2Table_MouseUp(int shift) override;
    void cmdHitData_MouseUp(int shift) override;
    void cmdAveData_MouseUp(int shift) override;
    void cmd2zsm_MouseUp() override;

    // The hits of every row against a 14-outcome result, with progress (" 媒体对奖 ").
    void MediaPrizeCheck(const std::vector<int32_t>& results);

    int32_t CurrentRow() const;
    AveMatchDisplay* display() const { return display_; }

    // The controls only this window has.
    QLineEdit *txtSource = nullptr, *txtAveAdjust = nullptr, *txtAveLimitA = nullptr;
    ui::MouseUpButton* cmdBrowseSource = nullptr;
    QTableView* lvwAveLimit = nullptr;
    QLineEdit* txtInputSingle = nullptr;  // the grid's in-cell editor

    // The export choosers' memory (in memory only) and the DLL path, while the window is open.
    ui::DialogMemory TextFolder, GroupFolder, TableFolder, ZsmFileName, HitDataFileName, AveDataFileName;
    QString BettingDllPath;

private:
    void buildUi();
    void bindSettings();
    void runMatch();

    AveMatchDisplay* display_ = nullptr;
};

// Makes "frmOddsMatchAve" known to the tool-window registry (shown modally by the main window).
void RegisterOddsMatchAveWindow(MainServices& services);

}  // namespace oddsmatch
