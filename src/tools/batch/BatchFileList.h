#pragma once
// The media file list of the batch windows: the file-list panel set up as the batch window
// has it (buttons "<= 文件夹", "<= 文件", "清空", "移除", a two-column list of path and
// "行数" that cannot be edited in place, the list file "Batch.lst").
#include <QString>

#include "tools/panel/FileListPanel.h"

namespace batch {

class BatchFileList : public panel::FileListPanel {
    Q_OBJECT
public:
    explicit BatchFileList(MainServices* main, QWidget* parent = nullptr);

    int64_t totalLines() const { return total(); }
    QString rowLines(int row) const { return rowText(row, 1); }

    using panel::FileListPanel::clearList;
    using panel::FileListPanel::removeSelected;
    // The same, with the list file named.
    void removeSelected(const QString& listFile);
    void clearList(const QString& listFile);
};

// The folder last chosen with "<= 文件夹" and the filter last used, kept for the program run.
QString& LastMediaFolder();
int& LastFileFilter();

}  // namespace batch
