#pragma once
// The files of the two filter dialogs: the history lists of the name and author pattern
// boxes (QuarnelbyCenter.mlst / .alst), the condition file of the filter settings dialog
// (QuarnelbyCenter.Filter.txt), the work folder "_temp" and the selected-position settings.
// Widget-free: the windows copy combo lists in and out.
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "tools/mediafilter/FilterPanel.h"

namespace mediafilter {

QString MediaHistoryPath();   // AppFolder + "QuarnelbyCenter.mlst"
QString AuthorHistoryPath();  // AppFolder + "QuarnelbyCenter.alst"
QString FilterSettingPath();  // AppFolder + "QuarnelbyCenter.Filter.txt"
QString TempFolder();         // AppFolder + "_temp/"

// A history list: the entries in list order and the set of them (compared exactly).
struct HistoryList {
    QStringList entries;
    QSet<QString> keys;
    // Appends the text unless it is there already (the empty text counts); true when added.
    bool remember(const QString& text);
};

// Adds the file's lines (empty lines skipped, repeats skipped); ".*" when the list is still
// empty afterwards. A missing or unreadable file adds nothing.
void LoadHistoryList(HistoryList& list, const QString& path);
// Writes the entries one per line; with no entries the file is deleted. False on failure.
bool SaveHistoryList(const QStringList& entries, const QString& path);

// A stored selected position of a combo with `count` entries: its whole part when it is a
// number within 0 .. count - 1, else -1 (leave the combo's text alone).
int ComboIndexFromSetting(const QString& stored, int count);

// The condition file: true when it existed and was read into the panel.
bool LoadConditionFile(const QString& path, FilterPanelValues& v);
// Writes the panel's condition text (GBK, atomically). False on failure.
bool SaveConditionFile(const QString& path, const FilterPanelValues& v);
// Import: the panel changes only when the file can be read and is not empty.
bool ImportConditionFile(const QString& path, FilterPanelValues& v);

// Temporary files of one dialog: it records the files it makes in the work folder and
// deletes only those when it closes, so files that other windows keep there survive.
class TempFiles {
public:
    // Creates the work folder when missing; false when it cannot be made.
    static bool EnsureFolder();
    void add(const QString& path) { files_ << path; }
    const QStringList& files() const { return files_; }
    // Deletes the recorded files that still exist; the number deleted.
    int deleteAll();

private:
    QStringList files_;
};

}  // namespace mediafilter
