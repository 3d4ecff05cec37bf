#pragma once
// "Ombrast媒体命中统计": the media hit statistics window. The user chooses past issues in the
// two-list issue chooser, lists the media under study (imported from a media file or found
// by the match-range statistics), runs the statistics over the chosen issues, checks the
// listed media against the main window's result and exports their ranges as condition
// files. Settings live under the keys X_*, the issue lists in QuarnelbyCenter.Left.issue and
// QuarnelbyCenter.Right.issue, the range histories in QuarnelbyCenter.mr / .sr (shared with
// the issue selection dialog) and the media-name patterns in QuarnelbyCenter.mlist.
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/hithistory/ombrast/RangeScan.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QTreeView;

namespace issueselect {
class IssueChooser;
}
namespace ui {
class KeyedListModel;
class MouseUpButton;
}  // namespace ui

namespace ombrast {

class OmbrastMediaList;

class frmOmbrast : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmOmbrast(MainServices* services, QWidget* parent = nullptr);
    ~frmOmbrast() override;

    // Side files in the program folder.
    static QString LeftIssueFile();   // QuarnelbyCenter.Left.issue
    static QString RightIssueFile();  // QuarnelbyCenter.Right.issue

    // ---- the issue chooser ----
    issueselect::IssueChooser* chooser() const { return chooser_; }
    // The issue numbers of the chosen list, in list order.
    std::vector<int32_t> StatIssueList() const;

    // ---- the media list ----
    ui::KeyedListModel* mediaModel() const { return mediaModel_; }
    OmbrastMediaList& mediaList() const { return *media_; }
    // Rows of the media list that carry a 高级匹配 range.
    int32_t AdvancedCount() const;

    // ---- commands ----
    // The match-range statistics; with Shift, Ctrl or Alt the batch statistics.
    void cmdRangeStat_MouseUp(int shift);
    void RunRangeStatistics();
    void RunBatchStatistics();
    void cmdExportExp_MouseUp();
    void cmdExportZsm_MouseUp();
    void cmdExportFlt_MouseUp();
    void cmdMediaRoot_Click();
    void cmdMediaCheck_MouseUp();
    void cmdImportMedia_MouseUp();
    void cmdMediaClass_MouseUp(int shift);
    void cmdExpectClass_MouseUp(int shift);
    void cmdFilter_MouseUp(int shift);
    void cmdExit_MouseUp(int shift);
    void mnuQuick_Delete_Click();
    void mnuQuick_Clear_Click();
    // The pop-up menu of the media list with its items enabled as the list stands (shown at
    // `globalPos` unless null).
    QMenu* quickMenu();
    void showQuickMenu(const QPoint& globalPos);
    // A header click on the media list.
    void lvwMedia_ColumnClick(int column);
    // A click on a row of the media list (from 0).
    void lvwMedia_ItemClick(int row);

    // The class tables from the class files as the two switches say.
    void LoadClassTables();
    // The controls that the statistics read, as texts and switches.
    RangeControlTexts ControlTexts() const;
    // The settings of the last statistics run (its fallbacks start from them).
    const RangeSettings& lastSettings() const { return settings_; }

    // How a plain click on a class switch edits its file, and how the filter switch shows
    // the filter settings dialog; tests replace them. Defaults: the window's own text editor
    // (modal) and the registered "frmFilterSetting" (modal).
    static void SetClassFileEditor(std::function<void(QWidget* owner, const QString& path)> editor);
    static void SetFilterSettingDialog(std::function<void(QWidget* owner)> show);

    // ---- controls ----
    QLineEdit* txtMediaRoot = nullptr;
    ui::MouseUpButton* cmdMediaRoot = nullptr;
    QLineEdit* txtIssueLimit = nullptr;
    QLineEdit* txtLevelLimit = nullptr;
    std::array<QRadioButton*, 2> opt14R9{};
    QComboBox* cboMedia = nullptr;
    ui::MouseUpButton* cmdMediaClass = nullptr;
    ui::MouseUpButton* cmdExpectClass = nullptr;
    ui::MouseUpButton* cmdFilter = nullptr;
    QTreeView* lvwMedia = nullptr;
    QCheckBox* chkHits = nullptr;
    QLineEdit* txtHits = nullptr;
    QLineEdit* txtSingle = nullptr;
    QLineEdit* txtTotal = nullptr;
    QCheckBox* chkOffset = nullptr;
    QLineEdit* txtOffset = nullptr;
    QLineEdit* txtRecent = nullptr;
    QCheckBox* chkFault = nullptr;
    QLineEdit* txtFault = nullptr;
    QLabel *lblTotal = nullptr, *lblTotal1 = nullptr, *lblFault = nullptr, *lblFault1 = nullptr;
    ui::MouseUpButton *cmdRangeStat = nullptr, *cmdImportMedia = nullptr, *cmdExportExp = nullptr,
                      *cmdExportZsm = nullptr, *cmdExportFlt = nullptr, *cmdMediaCheck = nullptr,
                      *cmdExit = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    void buildSettingRow(QWidget* frame);
    void buildMediaFrame(QWidget* frame);
    void buildCommandRow();
    void bindSettings();
    void showLabels();
    void status(const QString& text);
    enum class ExportKind { Kelvara, SuperMedia, HitMatch };
    void exportConditions(ExportKind kind);
    void toggleOrEdit(ui::MouseUpButton* button, int shift, const QString& on, const QString& off,
                      const QString& file, const QString& missing, const QString& done);

    MainServices* services_ = nullptr;
    ui::SettingsBinder binder_;
    issueselect::IssueChooser* chooser_ = nullptr;
    ui::KeyedListModel* mediaModel_ = nullptr;
    OmbrastMediaList* media_ = nullptr;
    QMenu* mnuQuick_ = nullptr;
    QAction *mnuImport_ = nullptr, *mnuKelvara_ = nullptr, *mnuZsm_ = nullptr, *mnuFlt_ = nullptr,
            *mnuCheck_ = nullptr, *mnuDelete_ = nullptr, *mnuClear_ = nullptr;
    // The media file last chosen in the import dialog (for as long as the window is open).
    QString importPath_;
    // The paths the three exports and the batch statistics chose last (while the window is
    // open); each dialog starts from its own, whether or not the file is still there.
    QString exportPath_[3];
    QString batchPath_;
    RangeSettings settings_;
};

// Makes "frmOmbrast" known to the tool-window registry.
void RegisterOmbrastWindow(MainServices& services);

}  // namespace ombrast
