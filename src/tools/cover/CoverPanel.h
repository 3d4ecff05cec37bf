#pragma once
// The cover panel that frmCover and frmCoverEx carry: the media-file list, the match choice
// (in ticket or odds order), "拆分与覆盖" with its cover list, the selection of cover counts,
// the two single-bet exports and "媒体对奖". Its analysis is the program-wide CoverState.
//
// Every run (split, check, exports, a folder added) holds a kit::RunScope on the host window:
// no second run starts and the user cannot close the window while one yields; Esc asks the
// split and the check to stop between files. Everything is reported through the main
// window's status text and progress bar.
#include <QWidget>
#include <cstdint>

class MainServices;
class QCheckBox;
class QLineEdit;
class QGroupBox;

namespace panel {
class FileListPanel;
}
namespace ui {
class MouseUpButton;
class SettingsBinder;
class ToolWindow;
}  // namespace ui
namespace uikit {
class MatchChoice;
}

namespace cover {

class CoverList;
struct CoverHooks;
struct CoverState;

enum class CoverPanelKind {
    Cover,    // frmCover: the panel alone
    CoverEx,  // frmCoverEx: its own captions, a key filter on the prize range as well
};

class CoverPanel : public QWidget {
    Q_OBJECT
public:
    CoverPanel(CoverPanelKind kind, ui::ToolWindow& host, MainServices* main, QWidget* parent = nullptr);

    panel::FileListPanel* files() const { return files_; }
    uikit::MatchChoice* games() const { return games_; }
    CoverList* coverList() const { return list_; }
    QCheckBox* chkGamesX() const { return chkGamesX_; }
    QCheckBox* chkRepeat() const { return chkRepeat_; }
    QLineEdit* txtRange0() const { return txtRange0_; }
    QLineEdit* txtMoney() const { return txtMoney_; }
    QGroupBox* fileFrame() const { return fraFile_; }

    // The keys of the panel under `prefix` ("MediaCover_", "MediaCoverEx_"): Games, txtRange,
    // txtMoney, chkRepeat, chkGamesX. ColumnHeaders is bound by bindColumnHeader so that the
    // host keeps the order of its settings table.
    void bindSettings(ui::SettingsBinder& b, const QString& prefix);
    void bindColumnHeader(ui::SettingsBinder& b, const QString& prefix);

    // The commands.
    void cmdCover();
    void cmdMediaCheck();
    void cmdDivide() { exportBets(false); }
    void cmdExport() { exportBets(true); }
    void cmdRange0();
    void cmdMoney();
    void cmdFolder(int shift);
    // The boxes follow "赔率顺序场次": the current issue's odds order when it is checked and
    // the issue has one (else ticket order, and the status says the order is missing).
    void relabelGames();

    // The host's activation and unload: the list file is read into an empty list, and
    // written back.
    void activate();
    void unload();

    // What a split would read: the file list's line total.
    int64_t lineTotal() const;
    // Status text to the main window.
    void status(const QString& text) const;

private:
    // The cover list filled from the program-wide analysis: a row per cover count with bets,
    // those of count 1 or more checked, the row of count 0 as `checkUncovered` says.
    void ShowCoverList(bool checkUncovered, const CoverHooks& h);
    void exportBets(bool merged);

    CoverPanelKind kind_;
    ui::ToolWindow& host_;
    MainServices* main_;
    panel::FileListPanel* files_ = nullptr;
    uikit::MatchChoice* games_ = nullptr;
    CoverList* list_ = nullptr;
    QGroupBox* fraFile_ = nullptr;
    QCheckBox* chkGamesX_ = nullptr;
    QCheckBox* chkRepeat_ = nullptr;
    QLineEdit* txtRange0_ = nullptr;
    QLineEdit* txtMoney_ = nullptr;
};

// "当前期没有赔率数据，场次按票面顺序排列。"
QString NoOddsLabelsText();

}  // namespace cover
