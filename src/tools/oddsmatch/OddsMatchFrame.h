#pragma once
// The frame of the two matching windows (足彩媒体综合匹配 and 足彩媒体平均匹配): what they
// show and do alike. It holds the controls both have (the four range boxes, the media
// library and the two match folders with their "..." buttons, the media list, the two grids,
// the button strip and the single-bet grid's pop-up menu), builds them as parts that each
// window places in its own layout, wires the buttons (they act on the release of any mouse
// button, with the modifiers held then: Shift 1, Ctrl 2, Alt 4), the list and the grid, and
// carries out the commands whose rules are the same in both: the result check, the sorts,
// the list clicks, the batch setting and the pop-up menu, the .match files, the folder
// pickers, the settings both keep and the closing (the rows go to the window's side file).
//
// A window gives its own caption, settings section, side file, row order and dialog rules
// (OddsMatchFrameSetup), its row display (MatchRowsView) and the commands that differ: the
// match run, the calculation, the clearing and the exports. No button of the frame takes
// Enter from the window (none is a default button).
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "stats/MatchKernel.h"
#include "tools/kit/RunScope.h"
#include "tools/oddsmatch/MatchWindowFiles.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QAction;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QTableView;
class QVBoxLayout;
namespace ui {
class DialogMemory;
class MouseUpButton;
}  // namespace ui
namespace uikit {
class FlexGrid;
}
namespace stats {
struct MatchToolOptions;
}

namespace oddsmatch {

class MatchRowsView;

// What sets one matching window apart from the other in the frame's work.
struct OddsMatchFrameSetup {
    QString objectName, caption, settingsSection;
    QString busyText;                 // the status text of a command refused while the run goes on
    QString (*sideFile)() = nullptr;  // the rows from one opening to the next
    RowSortFn sortRows = nullptr;     // the sorts of the 升序/降序 buttons and serial exports
    // The remembered names of the .match dialogs (保 存, 打 开, the two menu saves).
    ui::DialogMemory *saveMatch = nullptr, *openMatch = nullptr, *superSaved = nullptr, *superEmpty = nullptr;
    bool forgetCancelledName = false;   // a cancelled file dialog forgets its remembered name
    bool forgetMissingFolder = false;   // an output folder that is gone is forgotten first
    bool rememberFolderAnswer = false;  // the chooser's answer, empty or not, is the remembered folder
    int openYields = 1;                 // message-loop turns before an opened file is read
};

class OddsMatchFrame : public ui::ToolWindow {
    Q_OBJECT
public:
    OddsMatchFrame(MainServices* main, std::vector<stats::MatchRecord>& rows, OddsMatchFrameSetup setup,
                   QWidget* parent);

    // The commands of each window.
    virtual void cmdMatchPro_MouseUp(int shift) = 0;
    virtual void cmdCalc_MouseUp(int shift) = 0;
    virtual void cmdClear_MouseUp(int shift) = 0;
    virtual void cmd2Text_MouseUp(int shift) = 0;
    virtual void cmd2Group_MouseUp(int shift) = 0;
    virtual void cmd2Table_MouseUp(int shift) = 0;
    virtual void cmdHitData_MouseUp(int shift) = 0;
    virtual void cmdAveData_MouseUp(int shift) = 0;
    virtual void cmd2zsm_MouseUp() = 0;

    // The commands alike in both; `shift` is the modifier mask at the release.
    void cmdSort_MouseUp(bool descending, int shift);
    void cmdCheck_MouseUp();
    void cmdResultImport_MouseUp();
    void cmdResultExport_MouseUp();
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

    QGroupBox* fraSetting = nullptr;
    QLineEdit *txtHitMinus = nullptr, *txtHitLimit = nullptr, *txtAveMinus = nullptr, *txtAveLimit = nullptr,
              *txtZsmFolder = nullptr, *txtMatchExt = nullptr, *txtMatchSingle = nullptr;
    ui::MouseUpButton *cmdBrowseZsm = nullptr, *cmdBrowseExt = nullptr, *cmdBrowseSingle = nullptr;
    ui::MouseUpButton *cmdMatchPro = nullptr, *cmdSortDown = nullptr, *cmdSortUp = nullptr,
                      *cmdCalc = nullptr, *cmdCheck = nullptr, *cmdResultImport = nullptr,
                      *cmdResultExport = nullptr, *cmd2Text = nullptr, *cmd2Group = nullptr,
                      *cmd2Table = nullptr, *cmdHitData = nullptr, *cmdAveData = nullptr, *cmd2zsm = nullptr,
                      *cmdClear = nullptr, *cmdCancel = nullptr;
    QTableView* lvwMedia = nullptr;
    uikit::FlexGrid* grdMatchExt = nullptr;
    uikit::FlexGrid* grdMatchSingle = nullptr;
    QMenu* Quick_Menu_Match = nullptr;
    QAction *mnu_HitsClear2End = nullptr, *mnu_HitsSavePro = nullptr, *mnu_HitsSaveProShift = nullptr;
    QWidget* picBackButton = nullptr;

protected:
    // ---- the parts each window places --------------------------------------------------------
    // A text box named `name`; a fixed width when `width` > 0.
    static QLineEdit* box(QWidget* parent, const char* name, const QString& text, int width);
    // A "..." folder button.
    static ui::MouseUpButton* browseButton(QWidget* parent, const char* name);
    // A panel `name` on `parent`: a label, a folder box that takes the room and its "..."
    // button.
    static QWidget* folderPanel(QWidget* parent, const char* name, const QString& label, const char* boxName,
                                QLineEdit*& text, const char* buttonName, ui::MouseUpButton*& browse);
    // A label and a range box after it in `row`; the box takes only digits, "+", "-", "."
    // and ",".
    static QLineEdit* addRangeBox(QWidget* parent, QHBoxLayout* row, const QString& label, const char* name,
                                  const QString& text, int width);
    // The row "匹配范围加减： … 不超过： … 平均命中加减： … 不超过： … 媒体库： … ..." into `row`
    void addLimitRow(QWidget* parent, QHBoxLayout* row);
    // The two panels "扩展匹配：" and "单注匹配：" side by side, made on `parent`.
    QHBoxLayout* makeFolderRow(QWidget* parent);
    // The button strip, centred at the bottom of `root`, each button wired to its command; its
    // font size when `pointSize` > 0.
    void addButtonStrip(QVBoxLayout* root, double pointSize);
    // The view of the rows (the window's display) and the list and grids it holds.
    void setView(MatchRowsView* view, QTableView* list, uikit::FlexGrid* ext, uikit::FlexGrid* single);
    // The pop-up menu and the wiring of every shared control, once the parts are placed.
    void finishFrame();
    // A "..." button that fills `box` from the folder picker titled `title`.
    void connectBrowse(ui::MouseUpButton* button, QLineEdit* box, const QString& title);

    // ---- opening -------------------------------------------------------------------------------
    // The settings both windows keep (their own keys the window adds).
    void bindSharedSettings();
    // Reads the settings, attaches the title bar and shows the rows of the side file.
    void openFrame();

    // ---- what the commands share ---------------------------------------------------------------
    void status(const QString& text);
    // Where a run of the window reports (its close box refused during the run says why there);
    // the commands show their end texts themselves.
    kit::Reporter statusReporter();
    void warn(const QString& text);
    // False (with a status text) while the matching run or a reading of a .match file goes on.
    bool commandsFree();
    // The buttons that need rows follow the rows.
    void updateCommands();
    // Rebuilds the list and the grids (row 1 shown).
    void showRows(bool withHits);
    // The grid's typed cells into the shown row.
    void storeShownRow();
    // The 1-based row the grids show (0 for none).
    int32_t shownRow() const;
    // A box's text, trimmed, when it names a folder; else empty.
    static QString existingFolder(const QLineEdit* box);
    // The save dialogs of the window (they start on the first file type); empty when none.
    QString chooseSaveFile(ui::DialogMemory& memory, const QString& filter, const QString& title,
                           const QString& ext);
    // The output folder of a folder export: chosen, made when missing; empty when none.
    QString chooseOutputFolder(ui::DialogMemory& memory, const QString& title);
    // The media library of the .data exports, or empty with its status text.
    QString mediaLibrary();
    // Runs a writer on the rows in serial order (unless a modifier is held) or as shown, and
    // reports `done` or its failure.
    void runExport(int shift, bool serialOrder, const QString& done,
                   const std::function<ExportResult(const std::vector<stats::MatchRecord>&)>& writer);
    // The two match folders into the run's inputs: both must be folders, the extended one
    // must hold exactly two files (sorted by character codes) and the single-bet one a
    // non-zero multiple of five (sorted by the number in their names). False after a warning.
    bool takeMatchFolders(stats::MatchToolOptions& o);

    void unload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

    MainServices* main_;
    std::vector<stats::MatchRecord>& rows_;
    ui::SettingsBinder binder_;

private:
    void buildMenu();
    void wire();

    OddsMatchFrameSetup setup_;
    MatchRowsView* view_ = nullptr;
    cActiveTitleBar titleBar_;
    bool unloaded_ = false;
};

}  // namespace oddsmatch
