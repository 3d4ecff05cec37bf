#pragma once
// "足彩定制覆盖工具": the game-combination cover (GamesCover.h). The window keeps the list of
// game combinations (QuarnelbyCenter.games.lst) and of media files (QuarnelbyCenter.cover.lst),
// and the cover counts of its last run between presses of "覆 盖": a press runs the cover only
// when an input of it changed (the stale mark), then writes the bets within the tolerance.
// Settings under CoverTool_*.
#include <functional>
#include <vector>

#include "platform/ui/DialogMemory.h"
#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/cover/GamesCover.h"

class MainServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;

namespace panel {
class FileListPanel;
}

namespace cover {

class GamesListModel;

class frmCoverTool : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmCoverTool(MainServices* main, QWidget* parent = nullptr);
    ~frmCoverTool() override;

    panel::FileListPanel* files() const { return files_; }
    QTreeView* lvwGames() const { return lvwGames_; }
    const std::vector<GamesRow>& rows() const { return rows_; }
    int32_t checkedCount() const { return checked_; }
    const GamesCoverState& coverState() const { return state_; }
    QLineEdit* txtFileName() const { return txtFileName_; }
    QLineEdit* txtFault() const { return txtFault_; }
    QCheckBox* chkFault() const { return chkFault_; }
    QCheckBox* chkExclude() const { return chkExclude_; }
    QRadioButton* optGames(int i) const { return optGames_[i]; }
    QString checkedText() const;
    QString totalText() const;

    // The buttons and events.
    void cmdCheck(int shift);
    void cmdUnCheck(int shift);
    void ImportGames();
    void ExportGames();
    void cmdGamesClear();
    void cmdGamesDelete();
    void rowToggled(int row, bool on);
    void cmdBrowse();
    void cmdCover();
    // Appends the rows of a game-combination file; the number added.
    int LoadGamesFile(const QString& path);
    // Writes the list as a game-combination file (an empty list deletes it); rows written.
    int SaveGamesFile(const QString& path) const;
    // Called when a press starts a cover run (tests).
    std::function<void()> coverRunStarted;

protected:
    void changeEvent(QEvent* e) override;
    void unload() override;

private:
    void appendRows(const std::vector<GamesRow>& rows);
    void refillList();
    void setAllChecks(bool on, bool invert);
    void markStale() { state_.stale = true; }
    void showCounts();
    void status(const QString& text) const;

    MainServices* main_;
    panel::FileListPanel* files_ = nullptr;
    GamesListModel* model_ = nullptr;
    QTreeView* lvwGames_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QLabel* lblChecked_ = nullptr;
    QCheckBox* chkFault_ = nullptr;
    QLineEdit* txtFault_ = nullptr;
    QCheckBox* chkExclude_ = nullptr;
    QRadioButton* optGames_[2] = {};
    QLineEdit* txtFileName_ = nullptr;
    std::vector<GamesRow> rows_;
    int32_t checked_ = 0;
    GamesCoverState state_;
    bool firstActivation_ = true;
    ui::SettingsBinder binder_;
    ui::DialogMemory dialogs_;
};

// The side file of the combination list: QuarnelbyCenter.games.lst in the program folder.
QString GamesListFile();

// Registers "frmCoverTool" with the tool-window registry.
void RegisterCoverToolWindow(std::function<MainServices*()> services);

}  // namespace cover
