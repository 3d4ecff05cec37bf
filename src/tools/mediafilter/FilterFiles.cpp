/*
 * Reads and writes the side files of the filter dialogs and removes their temporary files. History
 * lines go through HistoryList::remember, which drops repeats; condition files go through
 * ReadFilterFile and WriteFilterFile, which settle their layout. An empty file counts as read in
 * LoadConditionFile but is refused by ImportConditionFile.
 */
#include "tools/mediafilter/FilterFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"

namespace mediafilter {

QString MediaHistoryPath() { return app::SideFile(QStringLiteral("mlst")); }
QString AuthorHistoryPath() { return app::SideFile(QStringLiteral("alst")); }
QString FilterSettingPath() { return app::SideFile(QStringLiteral("Filter.txt")); }
// Joined without a separator, so AppFolder() has to end in one.
QString TempFolder() { return app::AppFolder() + QStringLiteral("_temp/"); }

bool HistoryList::remember(const QString& text) {
    if (keys.contains(text)) return false;
    // keys and entries must grow together; an entry added to the list alone would not be
    // recognised as a repeat.
    keys.insert(text);
    entries << text;
    return true;
}

void LoadHistoryList(HistoryList& list, const QString& path) {
    if (QFileInfo::exists(path)) {
        bool ok = false;
        const QStringList lines = text::readLines(path, &ok);
        if (ok)
            for (const QString& l : lines)
                if (!l.isEmpty()) list.remember(l);
    }
    if (list.entries.isEmpty()) list.remember(QStringLiteral(".*"));
}

bool SaveHistoryList(const QStringList& entries, const QString& path) {
    // With nothing to save, a file that is already absent counts as success.
    if (entries.isEmpty()) return !QFileInfo::exists(path) || QFile::remove(path);
    return text::writeLinesAtomic(path, entries);
}

int ComboIndexFromSetting(const QString& stored, int count) {
    const auto v = vb::parseNumber(stored);
    if (!v) return -1;
    const double whole = std::trunc(*v);  // VB's Int of a positive value; negatives fail below
    // Compared as a double, before the cast, so a huge number cannot overflow int. With 3 entries
    // "2.7" gives 2 and "3" gives -1; with no entries the result is -1.
    if (whole < 0 || whole > count - 1) return -1;
    return int(whole);
}

bool LoadConditionFile(const QString& path, FilterPanelValues& v) {
    if (!QFileInfo::exists(path)) return false;
    bool ok = false;
    const QString t = text::readText(path, &ok);
    if (!ok) return false;
    ReadFilterFile(t, v);
    return true;
}

bool SaveConditionFile(const QString& path, const FilterPanelValues& v) {
    return text::writeTextAtomic(path, WriteFilterFile(v));
}

bool ImportConditionFile(const QString& path, FilterPanelValues& v) {
    if (!QFileInfo::exists(path)) return false;
    bool ok = false;
    const QString t = text::readText(path, &ok);
    if (!ok || t.isEmpty()) return false;
    ReadFilterFile(t, v);
    return true;
}

bool TempFiles::EnsureFolder() { return QDir().mkpath(TempFolder()); }

int TempFiles::deleteAll() {
    int n = 0;
    for (const QString& f : files_)
        if (QFileInfo::exists(f) && QFile::remove(f)) ++n;
    // Emptied whether or not each file could be removed, so a second call returns 0.
    files_.clear();
    return n;
}

}  // namespace mediafilter
