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
    QTreeView* lvwTask() const { return lvwTask_; }
    ui::KeyedListModel* taskModel() const { return model_; }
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
    // Shows the list's rows and the counter again.
    void refresh();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void report(const QString& text);
    QString startingTaskFile() const;

    MainServices* services_;
    QString taskFileKey_;
    TaskList list_;
    bool refreshing_ = false;
    QLineEdit* txtStart_ = nullptr;
    QLineEdit* txtStep_ = nullptr;
    QLabel* lblTotal_ = nullptr;
    QTreeView* lvwTask_ = nullptr;
    ui::KeyedListModel* model_ = nullptr;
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
    void save() const;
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
