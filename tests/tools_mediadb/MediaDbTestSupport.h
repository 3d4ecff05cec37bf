#pragma once
// Shared pieces of the media-database window tests: media, a working set with a recording
// main window, and reads of a SQLite file through a private connection.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"

namespace mediadb_test {

// A media of the given class and author: `games` matches picked from match 1 on, each with
// mask `mask`, the first match with `firstMask`.
inline model::cQuarnelby media(const QString& cls, const QString& author, int games = 14,
                               uint8_t firstMask = 1, uint8_t mask = 1) {
    model::cQuarnelby q;
    model::MaskItems items{};
    for (int k = 0; k < 14; ++k) items[size_t(k)] = k < games ? mask : 0;
    items[0] = firstMask;
    q.setMasks(items);
    q.setName(cls);
    q.setAuthor(author);
    return q;
}

// Runs one query on the file and gives its first column.
inline QStringList column(const QString& path, const QString& sql) {
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "mediadb_window_test");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase("mediadb_window_test");
    return out;
}

inline void clearSettings(const QStringList& keys) {
    for (const QString& k : keys) settings::DeleteSetting(k);
}

struct WorkingSetFixture {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    WorkingSetFixture() {
        ws.setServices(&rec);
        ws.Yield = nullptr;
        rec.workingSet = &ws;
        rec.issues = {QStringLiteral("2024001"), QStringLiteral("2024002")};
        rec.issueIndex = 0;
        model::setCurrentIssue(2024001);
    }
    void add(const model::cQuarnelby& m) { ASSERT_TRUE(ws.AddMedia(m)); }
};

}  // namespace mediadb_test
