#pragma once
// The media file list of the batch windows: the frame " 媒体文件 " with its buttons
// "<= 文件夹", "<= 文件", "清空", "移除", the file and line totals, and a two-column list
// (path, "行数") that cannot be edited in place. Other tool windows reuse it.
#include <QStringList>
#include <QWidget>
#include <cstdint>

class MainServices;
class QLabel;
class QTreeWidget;

namespace ui {
class MouseUpButton;
}

namespace batch {

class BatchFileList : public QWidget {
    Q_OBJECT
public:
    explicit BatchFileList(MainServices* main, QWidget* parent = nullptr);

    // The paths of the rows in list order.
    QStringList GetListFiles() const;
    int rowCount() const;
    int32_t totalLines() const { return totalLines_; }
    QString rowLines(int row) const;

    // Appends rows; each counts its lines unless `noCount` (a modifier was held), then 0.
    void addPaths(const QStringList& paths, bool noCount);
    // The open dialog (several files) and the folder browser.
    void addFiles(int shift);
    void addFolder(int shift);
    void removeSelected(const QString& listFile);
    void clearList(const QString& listFile);
    void selectRow(int row, bool selected = true);

    void LoadFileList(const QString& listFile);
    void SaveFileList(const QString& listFile) const;

    QTreeWidget* view() const { return list_; }

private:
    void appendRow(const QString& path, const QString& lines);
    void showTotals();

    MainServices* main_;
    QTreeWidget* list_;
    QLabel* lblFiles_;
    QLabel* lblLines_;
    int32_t totalLines_ = 0;
};

// The folder last chosen with "<= 文件夹" and the filter last used, kept for the program run.
QString& LastMediaFolder();
int& LastFileFilter();

}  // namespace batch
