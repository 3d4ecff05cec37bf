#pragma once
// The task list of the intelligent media windows as they show it: one row a task (number,
// bet count, media count, total bets) with a check box, the dialogs of its import and
// export, and its side file beside the program.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/ui/DialogService.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
namespace generate {
class TaskList;
}

namespace intmedia {

// The filters of the task list file dialogs: task lists, text files, all files (text files
// first when `textFirst`).
QList<ui::FileFilter> TaskListFilters(bool textFirst);

// The list view of a task list. The view (object name "lvwTask", no row text edited) is made
// in `parent`; a user's tick or untick is set in the task list and, when that changes the
// checked total, `checksChanged` runs. Rows filled by code do not count as user clicks.
class TaskListView {
public:
    TaskListView(generate::TaskList& tasks, QWidget* parent, std::function<void()> checksChanged);
    ~TaskListView();
    TaskListView(const TaskListView&) = delete;
    TaskListView& operator=(const TaskListView&) = delete;
    QTreeWidget* view() const { return view_; }
    // Appends rows for the tasks from `first` on; rebuilds the whole view when first <= 0.
    void showRows(int32_t first);
    // Ticks or clears a row's check box as a user click would.
    void clickCheck(int row, bool checked);

private:
    void onItemChanged(QTreeWidgetItem* item, int column);

    generate::TaskList& tasks_;
    QTreeWidget* view_ = nullptr;
    std::function<void()> checksChanged_;
    QMetaObject::Connection changed_;
    bool filling_ = false;
};

// "导出任务清单": the chosen file, empty when cancelled.
QString AskTaskListExportFile(QWidget* owner);
// "导入任务清单" (several files at once): the chosen files, empty when cancelled. The dialog
// starts at `lastFile` (dropped when it no longer exists) and `lastFilter`, which take the
// choice for the next time.
QStringList AskTaskListImportFiles(QWidget* owner, QString& lastFile, int& lastFilter);

// Keeps the task list in its side file at unload: written when it has rows, the file removed
// when it has none. The text to show when the write or the removal failed ("任务清单保存失败："
// and why; the old file stays as it was), empty otherwise.
QString KeepTaskListFile(const generate::TaskList& tasks, const QString& path);

}  // namespace intmedia
