/*
 * Shows a generate::TaskList as a checkable tree and handles its file dialogs and its side file.
 * The data flows both ways: showRows copies the task rows into view items, and a tick in the view
 * goes back through onItemChanged to the task list, which decides whether the owner's callback
 * runs. The flag filling_ keeps the first direction from triggering the second. The free functions
 * hold no state of their own; the import dialog's memory lives in the caller's variables.
 */
#include "tools/intmedia/TaskListView.h"

#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "generate/TaskList.h"
#include "platform/text/TextFile.h"
#include "platform/ui/UiYield.h"

namespace intmedia {

QList<ui::FileFilter> TaskListFilters(bool textFirst) {
    const ui::FileFilter tasks{QStringLiteral("任务清单(*.imt)"), QStringLiteral("*.imt")};
    const ui::FileFilter texts{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")};
    const ui::FileFilter all{QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")};
    return textFirst ? QList<ui::FileFilter>{texts, tasks, all} : QList<ui::FileFilter>{tasks, texts, all};
}

TaskListView::TaskListView(generate::TaskList& tasks, QWidget* parent, std::function<void()> checksChanged)
    : tasks_(tasks), checksChanged_(std::move(checksChanged)) {
    view_ = new QTreeWidget(parent);
    view_->setObjectName(QStringLiteral("lvwTask"));
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setHeaderLabels({QStringLiteral("任务序号"), QStringLiteral("媒体注数"),
                            QStringLiteral("媒体条数"), QStringLiteral("总计注数")});
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view belongs to its Qt parent and can outlive this object, while the lambda holds this.
    // The connection is therefore kept so that the destructor can cut it.
    changed_ = QObject::connect(view_, &QTreeWidget::itemChanged, view_,
                                [this](QTreeWidgetItem* item, int column) { onItemChanged(item, column); });
}

TaskListView::~TaskListView() { QObject::disconnect(changed_); }

// The caller changes the task list first and then calls this. With 5 tasks and first = 3, the rows
// numbered 4 and 5 are appended; with first = 0 the view is emptied and refilled, which also
// renumbers it after a removal.
void TaskListView::showRows(int32_t first) {
    filling_ = true;
    view_->setUpdatesEnabled(false);
    if (first <= 0) {
        view_->clear();
        first = 0;
    }
    const std::vector<generate::TaskRow>& rows = tasks_.Rows();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()) - first);
    for (size_t i = size_t(first); i < rows.size(); ++i) {
        auto* it =
            new QTreeWidgetItem({QString::number(i + 1), QString::number(rows[i].BetCount),
                                 QString::number(rows[i].MediaCount), QString::number(rows[i].Product())});
        // Without Qt::ItemIsUserCheckable the user could not tick the box.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(0, rows[i].Checked ? Qt::Checked : Qt::Unchecked);
        items << it;
    }
    view_->addTopLevelItems(items);
    view_->setUpdatesEnabled(true);
    filling_ = false;
}

void TaskListView::onItemChanged(QTreeWidgetItem* item, int column) {
    // Check marks set by code were counted when their rows were added.
    if (filling_ || column != 0) return;
    const int row = view_->indexOfTopLevelItem(item);
    // The callback depends on the result of SetChecked, so a tick that the list reports as no
    // change does not refresh the owner's total.
    if (tasks_.SetChecked(row, item->checkState(0) == Qt::Checked) && checksChanged_) checksChanged_();
}

void TaskListView::clickCheck(int row, bool checked) {
    // The change goes through the item, so itemChanged carries it to onItemChanged like a mouse
    // click. A row outside the view gives a null item and does nothing, and setting the state a
    // box already has emits no signal.
    if (QTreeWidgetItem* it = view_->topLevelItem(row))
        it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

QString AskTaskListExportFile(QWidget* owner) {
    ui::FileDialogRequest q;
    q.owner = owner;
    q.title = QStringLiteral("导出任务清单");
    q.filters = TaskListFilters(true);
    q.filterIndex = 1;
    q.defaultExt = QStringLiteral("imt");
    q.overwritePrompt = true;
    const ui::FileDialogResult r = ui::dialogs().getSaveFileName(q);
    if (!r.accepted || r.files.isEmpty()) return QString();
    return r.files.first();
}

QStringList AskTaskListImportFiles(QWidget* owner, QString& lastFile, int& lastFilter) {
    if (!lastFile.isEmpty() && !QFileInfo::exists(lastFile)) lastFile.clear();
    ui::FileDialogRequest q;
    q.owner = owner;
    q.title = QStringLiteral("导入任务清单");
    q.fileName = lastFile;
    q.filters = TaskListFilters(false);
    q.filterIndex = lastFilter;
    q.defaultExt = QStringLiteral("imt");
    q.multiSelect = true;
    q.mustExist = true;
    const ui::FileDialogResult r = ui::dialogs().getOpenFileName(q);
    // A cancelled dialog leaves lastFilter as it was; lastFile changes on that path only if its
    // file had vanished.
    if (!r.accepted || r.files.isEmpty()) return {};
    lastFile = r.files.first();
    lastFilter = r.filterIndex;
    // Let the dialog's area repaint before the files are read.
    ui::yield();
    ui::yield();
    return r.files;
}

QString KeepTaskListFile(const generate::TaskList& tasks, const QString& path) {
    if (tasks.Count() == 0) {
        // The old list would come back at the next start: a delete that fails is a failure.
        QFile old(path);
        // QFile::exists follows links and reports false for a link whose target is gone, so the
        // link itself is tested too and removed below.
        if (!old.exists() && !QFileInfo(path).isSymLink()) return QString();
        if (old.remove()) return QString();
        return QStringLiteral("任务清单保存失败：无法删除原有的任务清单文件") +
               text::fileAndReason(path, old.errorString()) + QStringLiteral("。");
    }
    QString why;
    // The list has rows at this point, so a result of 0 means a failed write and not an empty
    // list.
    if (tasks.SaveTaskList(path, &why) == 0)
        return text::failedWriteText(QStringLiteral("任务清单保存失败"), path, why);
    return QString();
}

}  // namespace intmedia
