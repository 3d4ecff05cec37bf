#pragma once
// "媒体分组保存定制版": the grouping tasks applied to a list of media files. Each ticked task
// selects listed files by position; the texts of a task's files are joined into one output
// file named by the template. The window keeps its file list, task list, template history
// and settings between openings, and reports through the main window's status panel and
// progress bar. While a run is under way a second run and closing are refused.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "workset/grouptask/CustomGroupEngine.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLabel;
class QTreeView;

namespace ui {
class KeyedListModel;
}

namespace grouptask {

class GroupTaskFrame;
class TemplateHistory;

class frmGroupCustom : public QDialog {
    Q_OBJECT
public:
    explicit frmGroupCustom(MainServices* services, QWidget* parent = nullptr);
    ~frmGroupCustom() override;

    GroupTaskFrame* taskFrame() const { return fraTask_; }
    QComboBox* cboOutput() const { return cboOutput_; }
    QCheckBox* chkLog() const { return chkLog_; }
    QCheckBox* chkSort() const { return chkSort_; }
    QLabel* lblFiles() const { return lblFiles_; }
    QLabel* lblLines() const { return lblLines_; }
    QTreeView* lvwFile() const { return lvwFile_; }
    ui::KeyedListModel* fileModel() const { return files_; }
    TemplateHistory* history() const { return history_; }
    int64_t totalLines() const { return m_TotalLines; }
    const QString& logFile() const { return m_LogFile; }
    // The template's clock (tests fix it); empty: the system clock.
    wssave::Clock clock;

    // The paths of the file rows in the list's present order.
    QStringList GetListFiles() const;
    // Appends file rows; each counts its lines unless `noCount`, then 0.
    void addPaths(const QStringList& paths, bool noCount);

    // The commands; `shift` is the modifier mask at the mouse release (Shift 1, Ctrl 2, Alt 4).
    void cmdFiles(int shift);
    void cmdFolder(int shift);
    void cmdClearSelected();
    void cmdClearList();
    void cmdExportList();
    void cmdImportList();
    void columnClick(int column);
    void cmdBrowse(int shift);
    void cmdOK();
    void cmdCancel();
    // Activation: the list file is read when the list is empty.
    void activate();
    // Saves the window's state (once).
    void unload();

    // The files beside the program.
    static QString TaskFile();
    static QString HistoryFile();
    static QString ListFile();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void done(int r) override;
    void showEvent(QShowEvent* e) override;

private:
    void showTotals();
    std::vector<FileRow> fileRows() const;
    void setFileRows(const std::vector<FileRow>& rows);
    void report(const QString& text);

    MainServices* services_;
    GroupTaskFrame* fraTask_ = nullptr;
    QComboBox* cboOutput_ = nullptr;
    TemplateHistory* history_ = nullptr;
    QCheckBox* chkLog_ = nullptr;
    QCheckBox* chkSort_ = nullptr;
    QLabel* lblFiles_ = nullptr;
    QLabel* lblLines_ = nullptr;
    QTreeView* lvwFile_ = nullptr;
    ui::KeyedListModel* files_ = nullptr;
    int64_t m_TotalLines = 0;
    QString m_LogFile;
    bool busy_ = false;
    bool unloaded_ = false;
};

}  // namespace grouptask
