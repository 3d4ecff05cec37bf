#pragma once
// The file-list panel of the batch tool windows: a list of input files (path, count and any
// columns the window's run fills) with the buttons to add files and folders, clear the list
// and remove rows, the number of files and the count total, and the list file that keeps
// the list from one opening of the window to the next. A PanelVariant sets it up for its
// window. The window calls activate() when it becomes active and unload() when it closes;
// its runs take GetListFiles() when they start.
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "tools/kit/RunScope.h"
#include "tools/panel/PanelVariant.h"
#include "util/ListedInputs.h"

class MainServices;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace panel {

class FileListPanel : public QWidget {
    Q_OBJECT
public:
    FileListPanel(PanelVariant variant, MainServices* main, QWidget* parent = nullptr);

    const PanelVariant& variant() const { return v_; }
    // The row that holds the folder button, for a window's further folder buttons beside it.
    QHBoxLayout* folderRow() const { return folderRow_; }
    // Progress of the folder button: the main window's bar by default.
    void setReporter(kit::Reporter reporter) { reporter_ = std::move(reporter); }

    QStringList GetListFiles() const;
    // The listed files as a run's outputs must leave them (every output of a run goes through it).
    util::ListedInputs listedInputs() const { return util::ListedInputs(GetListFiles()); }
    int rowCount() const;
    int64_t total() const { return total_; }
    QString rowText(int row, int column) const;
    // The list-file path (program folder); empty when the window keeps none.
    QString listFilePath() const { return listPath_; }
    void setListFilePath(const QString& path) { listPath_ = path; }

    // Appends rows counted by the variant's counter (0 when `noCount`); returns the number added
    // and counted. The count total is a Long: the row whose count would carry it past one is
    // listed but not counted (nor in the number returned), the later paths are not added and
    // the labels keep their texts.
    int addPaths(const QStringList& paths, bool noCount);
    void addFiles(int shift);
    // The name the add-files dialog starts with (by default its own last single choice): a
    // window whose open and save dialogs share one name sets it after its save dialog.
    const QString& dialogFile() const { return dialogFile_; }
    void setDialogFile(const QString& path) { dialogFile_ = path; }
    void addFolder(int shift);
    // A folder button of the window's own: its remembered folder and settings key, its pick
    // title, the files it takes from the chosen folder and their counter (the variant's when
    // none). Otherwise as addFolder.
    struct FolderSource {
        QString key;
        QString title;
        std::function<QStringList(const QString& folder)> scan;
        Counter counter = nullptr;
    };
    void addFolderFrom(int shift, const FolderSource& source);
    void removeSelected();
    void clearList();
    void sortByColumn(int column);
    // Switches the column sort off (and its indicator): the rows keep their order, rows added
    // afterwards stay where they are put.
    void stopSorting();
    void selectRow(int row, bool selected = true);
    void activate();
    // Writes the list file as the window closes: a list that cannot be written (or deleted,
    // when empty) is said in the main window's status bar; returns that text (empty when the
    // list was written).
    QString unload() const;
    void LoadFileList(const QString& path);
    // False when the file could not be written (or, for an empty list, deleted).
    bool SaveFileList(const QString& path, QString* why = nullptr) const;
    // Writes the list to `path` as SaveFileList does: empty when that worked, else the
    // failure text "文件清单保存失败：<file>（<reason>）". Says nothing itself.
    QString SaveFileListOnClose(const QString& path) const;
    // Where the folder button starts when its remembered folder is none: the folder this
    // gives (a window's own folder box), when it names one.
    void setFolderStart(std::function<QString()> start) { folderStart_ = std::move(start); }
    void exportList();
    void importList();
    // The rows as the list file sees them.
    std::vector<ListRow> rows() const;

    // Runs before rows are added (once files or an existing folder were chosen) and first
    // thing when selected rows are removed, so that a window can take rows of its own away.
    void setBeforeRowsChange(std::function<void()> hook) { beforeRowsChange_ = std::move(hook); }
    // A column sort happens only while the guard answers true.
    void setSortGuard(std::function<bool()> guard) { sortGuard_ = std::move(guard); }

    QTreeWidget* view() const { return list_; }
    QComboBox* patternBox() const { return cboPattern_; }
    QPushButton* button(const QString& objectName) const;
    // Sizes every column to its content and header, the variant's capped column held to its
    // cap (nothing for a variant without one).
    void fitColumns();

signals:
    void inputsChanged();
    // The add-files dialog was confirmed with these files.
    void filesChosen(const QStringList& files);

private:
    // Whether the modifiers of an add click leave the added files uncounted.
    bool skipsCount(int shift) const;
    void appendRow(const QString& path, const QStringList& cells);
    // The numbered variant's 序号 column, padded to the digits of `total` (the row count when
    // negative).
    void renumber(int64_t total = -1);
    void showTotals();
    // Adds a count to the total; false, leaving it, when the sum would leave the Long range.
    bool addToTotal(int64_t count);
    void changed();
    QStringList scanFolder(const QString& folder, int shift);
    void status(const QString& text);
    void bind(QPushButton* b, Binding binding, void (FileListPanel::*slot)());
    // For an add that hands out turns: the panel's tool window held busy (unless a run of the
    // window already holds it), so that its close box is refused, saying why, and a close by
    // code waits for the add's end. Null when there is nothing to hold.
    std::unique_ptr<kit::RunScope> holdWindow();

    PanelVariant v_;
    MainServices* main_;
    kit::Reporter reporter_;
    QTreeWidget* list_ = nullptr;
    QLabel* lblFiles_ = nullptr;
    QLabel* lblLines_ = nullptr;
    QComboBox* cboPattern_ = nullptr;
    QHBoxLayout* folderRow_ = nullptr;
    int64_t total_ = 0;
    QString dialogFile_;  // the open dialog's last single file, while the window is open
    bool activatedOnce_ = false;
    bool sorted_ = false;
    QString listPath_;
    std::function<QString()> folderStart_;
    std::function<void()> beforeRowsChange_;
    std::function<bool()> sortGuard_;
};

// What a window keeps for the program run, by window name: the dialog's filter index, the
// sort key and direction, the last file and the remembered folder.
struct PanelMemory {
    int filterIndex = 0;
    int sortKey = 0;
    int sortOrder = 0;
    QString lastFile;
    QString folder;
    bool folderSet = false;
};
PanelMemory& ProgramMemory(const QString& window);

}  // namespace panel
