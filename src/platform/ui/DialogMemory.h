#pragma once
// What a window remembers of its file and folder dialogs: the last file chosen, the file
// type (filter index) in use then, and the last folder chosen. Each value lives with the
// window; given a settings key it is also read from the store at construction and written
// back on each change (an empty key keeps the value in memory only). The dialogs go through
// ui::dialogs(), so tests answer them.
#include <QString>

#include "platform/ui/DialogService.h"

class QWidget;

namespace ui {

class DialogMemory {
public:
    explicit DialogMemory(const QString& fileKey = QString(), const QString& filterKey = QString(),
                          const QString& folderKey = QString());

    // The open and save dialogs: a request without a file name starts at the last file while
    // that file exists (else with no file), and the last filter index is used when it lies
    // within the request's filters. A confirmed choice is remembered (its first file and the
    // filter index in use).
    FileDialogResult open(FileDialogRequest request);
    FileDialogResult save(FileDialogRequest request);
    // The folder browser starts at the last folder when it exists, else at `fallbackStart`
    // (may be empty). The answer is cut at the first NUL character; an answer that names an
    // existing folder is remembered. Returns the answer (empty when cancelled).
    QString folder(QWidget* owner, const QString& title, const QString& fallbackStart = QString());

    QString lastFile() const { return file_; }
    int filterIndex() const { return filter_; }
    QString lastFolder() const { return folder_; }
    void setLastFile(const QString& path);
    void setFilterIndex(int index);
    void setLastFolder(const QString& folder);

private:
    void prepare(FileDialogRequest& r) const;
    void remember(const FileDialogResult& res);
    QString fileKey_, filterKey_, folderKey_;
    QString file_, folder_;
    int filter_ = -1;
};

}  // namespace ui
