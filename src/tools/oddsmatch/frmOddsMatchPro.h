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

#include "platform/ui/DialogMemory.h"
#include "stats/MatchKernel.h"
#include "tools/oddsmatch/OddsMatchFrame.h"

class MainServices;
class QWidget;

namespace oddsmatch {

class ProMatchDisplay;

// What the window keeps for the whole program run: the ten dialogs' remembered paths and the
// DLL path of the average .data export (empty until its first use).
class ProMatchSession {
public:
    ui::DialogMemory& saveMatch() { return saveMatch_; }      // 保 存
    ui::DialogMemory& openMatch() { return openMatch_; }      // 打 开
    ui::DialogMemory& textFolder() { return textFolder_; }    // 导出文本
    ui::DialogMemory& groupFolder() { return groupFolder_; }  // 分组文本
    ui::DialogMemory& tableFolder() { return tableFolder_; }  // 描述表
    ui::DialogMemory& hitData() { return hitData_; }          // 超媒Data
    ui::DialogMemory& aveData() { return aveData_; }          // 平均Data
    ui::DialogMemory& zsmFile() { return zsmFile_; }          // Zsm
    ui::DialogMemory& superSaved() { return superSaved_; }    // menu: 保存“超媒”不为空的项目
    ui::DialogMemory& superEmpty() { return superEmpty_; }    // menu: 保存“超媒”为空的项目
    QString BettingDllPath;

private:
    ui::DialogMemory saveMatch_, openMatch_, textFolder_, groupFolder_, tableFolder_, hitData_, aveData_,
        zsmFile_, superSaved_, superEmpty_;
};
ProMatchSession& ProMatchSessionState();

class frmOddsMatchPro : public OddsMatchFrame {
    Q_OBJECT
public:
    explicit frmOddsMatchPro(MainServices* main, QWidget* parent = nullptr);
    ~frmOddsMatchPro() override;

    // The side file of the rows.
    static QString SideFile();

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

    int32_t SelectedRow() const;

private:
    void buildUi();
    // The two clearings, the run and the re-check.
    void ClearConditionColumns();
    void ClearRawDiffValues();
    void runMatch();
    void recheckHits();

    std::unique_ptr<ProMatchDisplay> display_;
};

// Makes "frmOddsMatchPro" known to the tool-window registry (shown modally by the main window).
void RegisterOddsMatchProWindow(MainServices& services);

}  // namespace oddsmatch
