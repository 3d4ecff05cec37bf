#pragma once
// "媒体→数据库": the options dialog in front of the run that writes the working set into the
// outside program's media library (tables `code` and `shuju` of a SQLite file). It also runs
// the library's three maintenance deletes and lists the stored classes. Accepting fills the
// handover values that Media2OutsideDb reads after the dialog has closed.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class MainServices;
class MediaWorkingSet;
class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace mediadb_ui {

// What the dialog hands to the run (set on accepting, cleared on cancelling).
struct Media2DbValues {
    QString Media2DbName;                                      // empty: cancelled, or no usable file named
    std::optional<std::pair<int32_t, int32_t>> Media2DbRange;  // bet-count range, both ends inside
    bool Media2DbFull = true;
    bool Media2DbExclude = true;
    QString Media2DbClassName;  // not empty: every media is filed under this class
};
Media2DbValues& Media2DbHandover();

class frmMedia2Db : public QDialog {
    Q_OBJECT
public:
    explicit frmMedia2Db(MainServices* services, QWidget* parent = nullptr);
    ~frmMedia2Db() override;

    bool busy() const { return m_Busy; }

    // The buttons. `shift` is the modifier mask at the release (Shift 1, Ctrl 2, Alt 4).
    void cmdOK();
    void cmdCancel(int shift = 0);
    void cmdDelete();
    void cmdClear();
    void cmdClearCode();
    void cmdBrowse();
    // Rereads the class list when txtDb names an existing file (every change of txtDb).
    void RefreshClassList();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void done(int r) override;

private:
    void build();
    void load();
    void unload();
    void say(const QString& text);
    // Why the window does not close while its run goes on.
    void sayBusy();
    void classClicked(QTreeWidgetItem* item);
    void maintenance(int what);

    MainServices* main_;
    bool m_Busy = false;
    bool unloaded_ = false;

    QLineEdit* txtDb_ = nullptr;
    QLineEdit* txtRange_ = nullptr;
    QLineEdit* txtClass_ = nullptr;
    QCheckBox* chkRange_ = nullptr;
    QCheckBox* chkFull_ = nullptr;
    QCheckBox* chkExclude_ = nullptr;
    QCheckBox* chkClass_ = nullptr;
    QTreeWidget* lvwClass_ = nullptr;
};

// The run behind the toolbar: shows the dialog modally (or lets `answer` drive it, for tests),
// then writes the working set into the library under the current issue with progress
// "媒体→数据库" and reports "添加媒体记录n条，新增名称m个，新增类别k个。" or the failure.
// Returns the number of media rows written.
int32_t Media2OutsideDb(MediaWorkingSet* ws, MainServices* services, QWidget* owner,
                        const std::function<void(frmMedia2Db&)>& answer = {});

}  // namespace mediadb_ui
