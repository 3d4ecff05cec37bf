#pragma once
// "媒体分组统计": the working set, optionally narrowed by the filter block, cut into groups of
// consecutive media from the front (正向分组统计) or the back (反向分组统计), with per-group
// averages, hit counts, breaks and longest runs (GroupAveEngine.h) in the list; the list is
// sorted by any column and exported as text, and the grouped media and the statistics are
// stored in a database (frmGroupAveDb.cpp). Settings live under GroupAve*.
//
// A grouping run copies the media it reads first and holds the window busy: a second grouping,
// a sort, an export, a store or a close meanwhile is refused.
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/stattools/GroupAveEngine.h"
#include "uikit/cActiveTitleBar.h"

class MainServices;
class QCheckBox;
class QLineEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class KeyedListModel;
class MouseUpButton;
}  // namespace ui

namespace stattools {

class frmGroupAve : public ui::ToolWindow {
    Q_OBJECT
public:
    explicit frmGroupAve(MainServices* main, QWidget* parent = nullptr);
    ~frmGroupAve() override;

    // The grouping buttons.
    void cmdForward_MouseUp();
    void cmdBack_MouseUp();
    // Shift alone lists the positions the grouping would take; otherwise the window closes
    // unless a run is going on.
    void cmdCancel_MouseUp(int shift);
    void cmdExport_MouseUp();
    void lvwStat_ColumnClick(int column);

    // Writes the list as the export file; the number of rows, -1 when the write failed.
    int32_t WriteGroupStatText(const QString& path);
    // Re-fills the list ordered by the numeric value of a column; rows whose cell is no
    // number leave the list. Nothing without a result for the hit columns.
    void SortGroupStatList(int column, bool descending);
    void ShowGroupStat(bool withHits);

    // The database side (frmGroupAveDb.cpp).
    void cmdDb_MouseUp();
    void cmdBrowse_MouseUp();
    void txtDb_Change();
    void lvwClass_ItemClick(QTreeWidgetItem* item);

    // The filter block as typed.
    GroupFilterBlock filterBlock() const;
    // The statistics of the last grouping run that passed its checks.
    const GroupStat& groupStat() const { return groupStat_; }
    // The positions taken by the last grouping click (replaced also when it then stopped).
    const std::vector<int32_t>& selectedMedia() const { return selectedMedia_; }
    ui::KeyedListModel* model() const { return model_; }

    // Called at each message-loop turn of a run (tests act here).
    std::function<void()> onRunYield;

    QLineEdit *txtSize = nullptr, *txtGroupCount = nullptr, *txtDigits = nullptr, *txtDb = nullptr,
              *txtClass = nullptr;
    QCheckBox *chkClass = nullptr, *chkFilter = nullptr, *chkMedia2Db = nullptr, *chkStat2Db = nullptr,
              *chkExclude = nullptr;
    QTreeWidget* lvwClass = nullptr;
    QCheckBox *chkStakes = nullptr, *chkDegree = nullptr, *chkExpect = nullptr;
    QLineEdit *txtStakes = nullptr, *txtDegree = nullptr, *txtExpect = nullptr;
    std::array<QCheckBox*, 6> chk310{};
    std::array<QLineEdit*, 6> txt310{};
    QTreeView* lvwStat = nullptr;
    ui::MouseUpButton *cmdForward = nullptr, *cmdBack = nullptr, *cmdExport = nullptr, *cmdDb = nullptr,
                      *cmdCancel = nullptr, *cmdBrowse = nullptr;

protected:
    void unload() override;

private:
    void buildUi();
    QWidget* buildSettingsFrame();
    QWidget* buildFilterFrame();
    void bindSettings();
    void status(const QString& text);
    void groupClick(bool backward);
    GroupRunHooks runHooks();
    std::vector<model::cQuarnelby> workingSetCopy() const;
    void updateCommands();
    // Disables the commands that a run must not meet; unlockCommands gives them back.
    std::vector<QPointer<QWidget>> lockCommands();
    void unlockCommands(const std::vector<QPointer<QWidget>>& locked);

    MainServices* main_;
    ui::SettingsBinder binder_;
    cActiveTitleBar titleBar_;
    ui::KeyedListModel* model_ = nullptr;
    GroupStat groupStat_;
    std::vector<int32_t> selectedMedia_;
    bool unloaded_ = false;
};

// Makes "frmGroupAve" known to the tool-window registry.
void RegisterGroupAveWindow(std::function<MainServices*()> services);

}  // namespace stattools
