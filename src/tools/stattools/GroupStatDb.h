#pragma once
// The group statistics database of frmGroupAve, without widgets: the media of a grouping run
// filed by group and class (table auto_shuju), the class names (autocode) and one statistics
// row per group (autogroup after a forward run, antiautogroup after a backward one), in a
// SQLite file whose tables are made outside the program (none is created here).
//
// A store is one connection; every statement binds its values and stands on its own, as if it
// ran alone (formats::SqliteWriteRun). A table the database does not have costs only its own
// rows: their statements are skipped, the rest is stored, and the closing message names the
// missing tables. A statement that the database refuses on a table that is there (a missing
// column, a refused row) is skipped and not counted, what ran before it stays, and the store
// goes on; the closing message counts the skipped rows by kind with the database's reason for
// the first. A check query that fails finds no row. The rows are committed in batches, a
// media with its class row or a group's statistics row never split, so a store that is killed
// keeps all but its last batch. Only a file that is no database (or that another program
// holds locked past the wait), or a batch that the database refuses to commit, fails the
// store, with the reason; after a refused batch the store ends and the batches before it stay.
// A lock that another program holds past the wait ends the store too, what it wrote staying.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>

#include "tools/stattools/GroupAveEngine.h"

namespace stattools {

struct GroupStoreOptions {
    QString path;
    int32_t issue = 0;    // the main window's current issue
    QString forcedClass;  // not empty: every media is filed under it
    int32_t what = 3;     // 1 media, 2 statistics, 3 both
    bool skipExisting = true;
};

struct GroupStoreResult {
    bool ok = false;  // the file was opened as a database and the store's rows were kept
    QString error;    // the reason when !ok, with what was kept
    // Rows added; when a batch could not be committed, the rows the batches before it kept.
    int32_t media = 0, classes = 0, stats = 0;
    // Rows the database refused, skipped and not stored; the reason of the first refusal.
    int32_t skippedMedia = 0, skippedClasses = 0, skippedStats = 0;
    QString skipReason;
    QStringList missingTables;  // tables the store needed and the database lacks (not written)
};

struct GroupStoreHooks {
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> progress;
    std::function<void()> stopProgress;
    std::function<void()> yield;  // after the 1st, 11th, 21st ... media
};

// The group name: the class, "g" (forward) or "f" (backward) and the group number with at least
// four digits (Ag0001, Bf10000).
QString GroupDbName(const QString& className, int32_t direction, int32_t group);

// A statistics value as the table receives it: its seven-digit text form read back, a whole
// number as an integer (7.333333, 12.5, -1).
QVariant GroupDbNumber(float value);

// The closing message: "添加媒体n条，添加分类n个，添加分组统计信息n条。", followed by
// "数据库中没有数据表：a、b，其记录未写入。" when tables were missing and by
// "写入失败而跳过：媒体n条、分类n个、分组统计信息n条（reason）。" (the kinds with refused rows)
// when the database refused rows.
QString GroupStoreMessage(const GroupStoreResult& r);

// Stores the media (what & 1) and the statistics (what & 2) of the run: its selected media in
// selection order, group k of media i = (i-1) div size + 1 forward, (count-i) div size + 1
// backward, up to the run's number of groups.
GroupStoreResult GroupStat2Db(const GroupStat& run, const GroupStoreOptions& options,
                              const GroupStoreHooks& hooks = {});

// The names of the table autocode, in row order; empty when the file is missing, is no
// database, has no such table or holds a null name.
QStringList LoadClassNames(const QString& path);

}  // namespace stattools
