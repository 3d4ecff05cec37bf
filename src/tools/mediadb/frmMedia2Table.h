#pragma once
// "14场媒体入库" (frmMedia2Db14) and "任9场媒体入库" (frmMedia2Db9): write the working set into a
// media table of a SQLite file under the current issue, list the table's classes, delete the
// current issue's rows or all rows. The two windows differ only in the points of TableKind.
// Every message goes to the main window's Main panel.
#include <QDialog>
#include <functional>
#include <memory>

class MainServices;
class cActiveTitleBar;
class MediaWorkingSet;
class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class MouseUpButton;
}

namespace mediadb_ui {

enum class TableKind { Full14, Any9 };

class frmMedia2Table : public QDialog {
    Q_OBJECT
public:
    // `workingSet` gives the working set of the moment (null: none).
    frmMedia2Table(TableKind kind, std::function<MediaWorkingSet*()> workingSet, MainServices* services,
                   QWidget* parent = nullptr);
    ~frmMedia2Table() override;

    TableKind kind() const { return kind_; }
    bool busy() const { return m_Busy; }

    // The buttons.
    void cmdOK();
    void cmdDelete();
    void cmdClear();
    void cmdBrowse();
    void cmdCancel();
    // Esc: refused while a run is under way.
    void reject() override;
    // Rereads the class list when txtDb names an existing file (every change of txtDb).
    void RefreshClassList();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void load();
    void unload();
    QString key(const char* suffix) const;
    void say(const QString& text);
    // Why the window does not close while its run goes on.
    void sayBusy();
    void deleteRows(bool allIssues);
    void classClicked(QTreeWidgetItem* item);

    TableKind kind_;
    std::function<MediaWorkingSet*()> workingSet_;
    MainServices* main_;
    bool m_Busy = false;
    bool unloaded_ = false;

    QLineEdit* txtDb_ = nullptr;
    QLineEdit* txtTable_ = nullptr;
    QLineEdit* txtClass_ = nullptr;
    QCheckBox* chkOnly_ = nullptr;
    QCheckBox* chkExclude_ = nullptr;
    QCheckBox* chkClass_ = nullptr;
    QTreeWidget* lvwClass_ = nullptr;
    std::unique_ptr<cActiveTitleBar> titleBar_;
};

}  // namespace mediadb_ui
