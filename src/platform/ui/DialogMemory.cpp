/*
 * Carries a window's last file, filter index and folder from one dialog to the next. open() and
 * save() fill the gaps in their own copy of the request through prepare(), show the dialog, and
 * pass the result to remember(), whose setters also write to the settings when a key was given.
 */
#include "platform/ui/DialogMemory.h"

#include <QFileInfo>

#include "platform/settings/SettingRules.h"
#include "platform/settings/Settings.h"

namespace ui {

DialogMemory::DialogMemory(const QString& fileKey, const QString& filterKey, const QString& folderKey)
    : fileKey_(fileKey), filterKey_(filterKey), folderKey_(folderKey) {
    if (!fileKey_.isEmpty()) file_ = settings::GetSetting(fileKey_);
    if (!folderKey_.isEmpty()) folder_ = settings::GetSetting(folderKey_);
    if (!filterKey_.isEmpty())
        filter_ = settings::ParseIndex(settings::GetSetting(filterKey_), 1 << 20).value_or(-1);
}

void DialogMemory::setLastFile(const QString& path) {
    file_ = path;
    if (!fileKey_.isEmpty()) settings::SaveSetting(fileKey_, path);
}

void DialogMemory::setFilterIndex(int index) {
    filter_ = index;
    if (!filterKey_.isEmpty()) settings::SaveSetting(filterKey_, QString::number(index));
}

void DialogMemory::setLastFolder(const QString& folder) {
    folder_ = folder;
    if (!folderKey_.isEmpty()) settings::SaveSetting(folderKey_, folder);
}

void DialogMemory::prepare(FileDialogRequest& r) const {
    // The last file is used only while it still exists; else the dialog starts with no file.
    if (r.fileName.isEmpty() && !file_.isEmpty() && QFileInfo(file_).isFile()) {
        r.fileName = file_;
        // A start folder set by the caller wins over the remembered file's folder.
        if (r.initialDir.isEmpty()) r.initialDir = QFileInfo(file_).path();
    }
    // With three filters 0 to 2 are taken over; a remembered 3 leaves the request's own index in
    // place.
    if (filter_ >= 0 && filter_ < r.filters.size()) r.filterIndex = filter_;
}

void DialogMemory::remember(const FileDialogResult& res) {
    // A cancelled or empty answer leaves the earlier memory untouched.
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    setLastFile(res.files.first());
    setFilterIndex(res.filterIndex);
}

FileDialogResult DialogMemory::open(FileDialogRequest request) {
    prepare(request);
    FileDialogResult res = dialogs().getOpenFileName(request);
    remember(res);
    return res;
}

FileDialogResult DialogMemory::save(FileDialogRequest request) {
    prepare(request);
    FileDialogResult res = dialogs().getSaveFileName(request);
    remember(res);
    return res;
}

QString DialogMemory::folder(QWidget* owner, const QString& title, const QString& fallbackStart) {
    const QString start = !folder_.isEmpty() && QFileInfo(folder_).isDir() ? folder_ : fallbackStart;
    QString r = dialogs().getFolder(owner, title, start);
    // Must come before the folder test below, which has to see the cut path.
    const int nul = int(r.indexOf(QChar(0)));
    if (nul >= 0) r.truncate(nul);
    // An answer that is not an existing folder is still returned, just not remembered.
    if (!r.isEmpty() && QFileInfo(r).isDir()) setLastFolder(r);
    return r;
}

}  // namespace ui
