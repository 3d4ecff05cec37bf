#pragma once
// The task frame " 分组任务 " shared by the two grouped-save windows (the start and step
// boxes with their typing filter, "▼ 添加", the checkable task list with its counter and the
// tick, remove, clear, import and export buttons), and the template combo with its history.
// The frame keeps a TaskList; the window owns the frame and decides when the task file and
// the history are read and written.
#include <QGroupBox>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "workset/grouptask/GroupTaskList.h"

class MainServices;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeView;

namespace ui {
class KeyedListModel;
}

namespace grouptask {

// The checkable task list of a task window: a flat, read-only QTreeView "lvwTask" over a
// checkable list model, rows numbered from 1 with the step and the start. A tick by the user
// goes into the TaskList; after a tick and after fill() the counter label shows `counterText`.
class TaskListView : public QObject {
public:
    TaskListView(TaskList& list, const QStringList& headers, QWidget* parent);

    QTreeView* view() const { return view_; }
    ui::KeyedListModel* model() const { return model_; }
    void setCounter(QLabel* label, std::function<QString()> counterText);
    // Shows the list's rows and the counter again.
    void fill();

private:
    void showCounter();

    TaskList& list_;
    bool refreshing_ = false;
    QTreeView* view_ = nullptr;
    ui::KeyedListModel* model_ = nullptr;
    QLabel* counter_ = nullptr;
    std::function<QString()> counterText_;
};

// The task file last used under the setting `key` when it still exists, else empty.
QString LastTaskFile(const QString& key);

class GroupTaskFrame : public QGroupBox {
    Q_OBJECT
public:
    // `taskFileKey`: the setting that remembers the last exported or imported task file.
    GroupTaskFrame(MainServices* services, const QString& taskFileKey, QWidget* parent = nullptr);

    TaskList& tasks() { return list_; }
    const TaskList& tasks() const { return list_; }
    QLineEdit* txtStart() const { return txtStart_; }
    QLineEdit* txtStep() const { return txtStep_; }
    QLabel* lblTotal() const { return lblTotal_; }
    QTreeView* lvwTask() const { return taskView_->view(); }
    ui::KeyedListModel* taskModel() const { return taskView_->model(); }
    // A row under the list for a window's own controls.
    QHBoxLayout* extraRow() const { return extra_; }

    // The buttons' commands.
    void cmdAdd();
    void cmdSelectAll();
    void cmdClearAll();
    void cmdDelete();
    void cmdClear();
    void cmdImportTask();
    void cmdExportTask();

    // Reads the task file into the list (see TaskList::LoadTaskList) and shows it.
    int32_t loadTasks(const QString& path);
    // Writes the list to a task file (an empty list leaves the file as it is); the text of a
    // failed write (the file and the reason), "" otherwise.
    QString saveTasks(const QString& path) const;
    // Shows the list's rows and the counter again.
    void refresh();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void report(const QString& text);

    MainServices* services_;
    QString taskFileKey_;
    TaskList list_;
    QLineEdit* txtStart_ = nullptr;
    QLineEdit* txtStep_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    TaskListView* taskView_ = nullptr;
    QHBoxLayout* extra_ = nullptr;
};

// The output template combo and its history set: the history is read into an empty combo,
// a new text joins it when the combo loses the focus, and the whole list is written back.
class TemplateHistory : public QObject {
    Q_OBJECT
public:
    TemplateHistory(QComboBox* combo, const QString& historyFile);
    QComboBox* combo() const { return combo_; }
    const QSet<QString>& known() const { return m_OutputHistory; }

    void load();
    // Writes the history (or deletes its file when the combo is empty); the text of a failed
    // write (the file and the reason), "" otherwise.
    QString save() const;
    // The loss-of-focus rule: a text not yet in the history becomes its last item, selected.
    void remember();
    // Selects the stored index: its whole part, 0 when it is not a number or outside the list.
    void applyStoredIndex(const QString& stored);
    // The list index of the combo's text, -1 when the text is no item.
    int32_t storedIndex() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QComboBox* combo_;
    QString file_;
    QSet<QString> m_OutputHistory;
};

// The output file chooser of "...": the save dialog titled "媒体分组文件保存为", starting
// from the combo's file when it exists; the chosen name becomes the combo's text.
void BrowseOutputFile(QComboBox* combo, QWidget* owner);

}  // namespace grouptask
