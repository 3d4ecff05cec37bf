#pragma once
// Shared set-up of the condition filter window tests: a clean settings section, no side
// files and an empty filter folder; condition files written into the filter folder; a
// working set of media given as 14 mask digits (1 "3", 2 "1", 4 "0", sums for several picks).
#include <QDir>
#include <QFile>
#include <QString>

#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"

namespace filterwin_test {

inline void resetFilterWindowState() {
    for (const char* k :
         {"cboFilter", "cboSort", "cboName", "optStyle", "optMatch", "chkMap", "txtGames", "txtExpress",
          "txtCombo", "txtRange", "chkSort", "chkSelect", "optSort", "txtFrom", "txtSize", "frmPosition_1"})
        settings::DeleteSetting(QStringLiteral("FilterA_") + QLatin1String(k));
    for (int i = 0; i < 27; ++i)
        settings::DeleteSetting(QStringLiteral("FilterA_txtRange_") + QString::number(i));
    QFile::remove(app::AppFolder() + QStringLiteral("QuarnelbyCenter.FilterA.txt"));
    QFile::remove(app::AppFolder() + QStringLiteral("QuarnelbyCenter.Sort.txt"));
    QDir f(app::FilterFolder());
    for (const QString& n : f.entryList(QDir::Files)) f.remove(n);
    for (const QString& n : f.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(f.filePath(n)).removeRecursively();
}

inline QString filterFile(const QString& shortName) {
    return app::FilterFolder() + shortName + QStringLiteral(".txt");
}

inline bool writeFilterFile(const QString& shortName, const QString& text) {
    return text::writeTextAtomic(filterFile(shortName), text);
}

// A working set attached to recording services.
struct MediaSet {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    explicit MediaSet(std::initializer_list<const char*> masks) {
        ws.setServices(&rec);
        ws.Yield = nullptr;
        rec.workingSet = &ws;
        for (const char* m : masks) {
            model::cQuarnelby q;
            model::MaskItems items{};
            for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(m[i] - '0');
            q.setMasks(items);
            ws.AddMedia(q);
        }
    }
};

}  // namespace filterwin_test
