/*
 * Writes a finished grouping run into a SQLite database and reads the class names back from it.
 * GroupStat2Db checks the run and the file, opens one connection, finds which needed tables exist
 * and hands a write run to storeRows. That walks the media first and the groups second, since the
 * statistics rows take their class from what the media pass noted. Both passes add to the same
 * result; a copy of it taken at each commit supplies the counts reported when a later batch is
 * lost.
 */
#include "tools/stattools/GroupStatDb.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <optional>

#include "formats/SqliteConnection.h"
#include "formats/SqliteWriteRun.h"
#include "platform/vb/VbNumeric.h"

namespace stattools {

namespace GroupStatDb_detail {

// One connection for one operation; a first query tells a database from any other file.
struct GroupDbConnection : formats::SqliteConnection {
    explicit GroupDbConnection(const QString& path)
        : formats::SqliteConnection(path, QStringLiteral("qc_groupstat_"), Check::Probe) {}
};

// The statistics table of a direction.
QString groupTable(int32_t direction) {
    // Direction 0 alone means forward; any other value, including the -1 of a fresh GroupStat,
    // selects the backward table.
    return direction == 0 ? QStringLiteral("autogroup") : QStringLiteral("antiautogroup");
}

// Which of the tables a store writes the database has. A table it lacks costs only its own rows.
struct GroupTables {
    bool media = false, codes = false, stats = false;
};

// A table counts as missing only when the options ask for it: with what = 1 an absent statistics
// table is neither looked up nor reported. Names are compared without case because SQLite treats
// table names that way.
GroupTables groupTablesOf(const QSqlDatabase& db, const GroupStoreOptions& o, int32_t direction,
                          QStringList& missing) {
    const QStringList have = db.tables(QSql::AllTables);
    const auto has = [&](const QString& name, bool needed) {
        if (!needed) return false;
        for (const QString& t : have)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return true;
        missing << name;
        return false;
    };
    GroupTables t;
    t.media = has(QStringLiteral("auto_shuju"), (o.what & 1) != 0);
    t.codes = has(QStringLiteral("autocode"), (o.what & 1) != 0);
    t.stats = has(groupTable(direction), (o.what & 2) != 0);
    return t;
}

using Statement = formats::SqliteWriteRun::Statement;

// A count query: true when it gave a count other than 0. A query that fails, or a null count,
// finds no row.
bool present(Statement& check, const QVariantList& values) {
    const QVariant n = check.value(values);
    return !n.isNull() && n.toLongLong() != 0;
}

// A row the database refused: one more of its kind skipped, the first reason kept.
void skipped(int32_t& count, QString& reason, const QString& why) {
    // The three kinds of rows share one reason text, so the first refusal that gives a text is
    // kept for the whole store, whichever kind it hit.
    ++count;
    if (reason.isEmpty()) reason = why;
}

// Gives "vs1,vs2,...,vs14". The duplicate read and the insert both use it, so the column order
// matches the mask order 0..13 in each.
QString vsColumns() {
    QStringList l;
    for (int k = 1; k <= 14; ++k) l << QStringLiteral("vs%1").arg(k);
    return l.join(QLatin1Char(','));
}

QString placeholders(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("?");
    return l.join(QLatin1Char(','));
}

// The media rows of the store's issue already in auto_shuju, as the media check compares them
// (group name, bet count, the 14 mask texts). Read once per store, so that checking a media is
// a lookup rather than a query over the whole table; the rows the store adds join them. A read
// that fails finds no row, as a failing check query does.
class GroupMediaRows {
public:
    // Every early return leaves the set empty, which makes each media count as new.
    void load(QSqlDatabase& db, int32_t issue) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT groupname, count1, ") + vsColumns() +
                       QStringLiteral(" FROM auto_shuju WHERE issue = ?")))
            return;
        q.addBindValue(issue);
        if (!q.exec()) return;
        while (q.next()) {
            bool whole = false;
            const qlonglong amount = q.value(1).toLongLong(&whole);
            // A row with a null in a compared column is passed over, as an SQL equality would not
            // match it either; the same holds for a bet count that does not read as a whole
            // number.
            if (q.value(0).isNull() || !whole) continue;
            QString k = q.value(0).toString() + QChar(0x1f) + QString::number(amount);
            bool complete = true;
            // Result columns 0 and 1 are the group name and bet count, so mask n sits at 2 + n.
            for (int n = 0; n < 14 && complete; ++n) {
                complete = !q.value(2 + n).isNull();
                k += QChar(0x1f) + q.value(2 + n).toString();
            }
            if (complete) keys_.insert(k);
        }
        q.finish();
    }
    // Must build its text exactly as load() does: name, amount, then 14 masks, each after the
    // separator 0x1f. The separator keeps neighbouring fields apart, so amount 1 with mask "23"
    // differs from amount 12 with mask "3".
    static QString key(const QString& group, int32_t amount, const mediadb::MediaDbItem& m) {
        QString k = group + QChar(0x1f) + QString::number(amount);
        for (int n = 0; n < 14; ++n) k += QChar(0x1f) + mediadb::PlainPick(m.masks[size_t(n)]);
        return k;
    }
    bool contains(const QString& k) const { return keys_.contains(k); }
    void add(const QString& k) { keys_.insert(k); }

private:
    QSet<QString> keys_;
};

// The 39 stored values of a group, in the order of the statistics columns.
constexpr int kStoredValues[39] = {9,  3,  5,  2,  4,  6,  7,  8,  10, 11, 12, 13, 14,
                                   15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28,
                                   29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 25};

// The media phase and the statistics phase of a store; a statement the database refuses is
// skipped and counted in `res` as such.
void storeRows(QSqlDatabase& db, formats::SqliteWriteRun& writes, const GroupStat& run,
               const GroupStoreOptions& o, const GroupTables& tables, const GroupStoreHooks& hooks,
               GroupStoreResult& res);

}  // namespace GroupStatDb_detail

using namespace GroupStatDb_detail;

// The number is padded to at least four digits, so up to group 9999 the names of one class and
// direction sort as text in numeric order. The duplicate checks compare this name, so a changed
// format would no longer match rows already stored.
QString GroupDbName(const QString& className, int32_t direction, int32_t group) {
    return className + (direction == 0 ? QStringLiteral("g") : QStringLiteral("f")) +
           QStringLiteral("%1").arg(group, 4, 10, QLatin1Char('0'));
}

// Going through the text avoids widening the float directly: 7.333333 stays 7.333333 instead of
// gaining the extra digits of its binary value. A text such as "12" becomes an integer, "12.5" a
// double.
QVariant GroupDbNumber(float value) {
    const QString t = vb::numberToString(value, true);
    bool whole = false;
    const qlonglong n = t.toLongLong(&whole);
    if (whole) return QVariant(n);
    return QVariant(t.toDouble());
}

QString GroupStoreMessage(const GroupStoreResult& r) {
    QString m = QStringLiteral("添加媒体%1条，添加分类%2个，添加分组统计信息%3条。")
                    .arg(r.media)
                    .arg(r.classes)
                    .arg(r.stats);
    if (!r.missingTables.isEmpty())
        m += QStringLiteral("数据库中没有数据表：") + r.missingTables.join(QStringLiteral("、")) +
             QStringLiteral("，其记录未写入。");
    // Only kinds with a refusal are listed: two refused media and one refused statistics row give
    // "媒体2条" and "分组统计信息1条".
    QStringList skips;
    if (r.skippedMedia) skips << QStringLiteral("媒体%1条").arg(r.skippedMedia);
    if (r.skippedClasses) skips << QStringLiteral("分类%1个").arg(r.skippedClasses);
    if (r.skippedStats) skips << QStringLiteral("分组统计信息%1条").arg(r.skippedStats);
    return m + formats::SkippedRowsText(skips, r.skipReason);
}

GroupStoreResult GroupStat2Db(const GroupStat& run, const GroupStoreOptions& o,
                              const GroupStoreHooks& hooks) {
    GroupStoreResult res;
    const int32_t count = int32_t(run.media.size());
    const int32_t size = run.size;
    const int32_t groups = int32_t(run.groups.size());
    // The size test also protects storeRows, which divides by it.
    if (o.path.isEmpty() || count == 0 || size < 1 || groups == 0) {
        res.error = QStringLiteral("尚未进行分组统计，无法入库。");
        return res;
    }
    if (!QFileInfo(o.path).isFile()) {
        res.error = QStringLiteral("尚未指定库文件，无法入库。");
        return res;
    }
    GroupDbConnection c(o.path);
    if (!c.ok()) {
        res.error = c.busy() ? formats::DbInUseText(o.path)
                             : QStringLiteral("无法打开数据库文件：") + o.path + QStringLiteral("（") +
                                   c.error() + QStringLiteral("）");
        return res;
    }
    const GroupTables tables = groupTablesOf(c.db(), o, run.direction, res.missingTables);
    bool stored = false, locked = false;
    QString why;
    GroupStoreResult kept = res;  // the counts of what the committed batches hold
    {
        formats::SqliteWriteRun writes(c.db());
        // The callback holds references to res and kept, so both are declared before the write run
        // and outlive it.
        writes.onCommit([&] { kept = res; });
        storeRows(c.db(), writes, run, o, tables, hooks, res);
        // finish() comes before locked() and error() are read, so that they cover the last batch
        // too.
        stored = writes.finish();
        locked = writes.locked();
        why = writes.error();
    }
    // Called on every path that reached storeRows, including its early returns; the returns above
    // come before any progress was started.
    if (hooks.stopProgress) hooks.stopProgress();
    const auto keptText = [](const GroupStoreResult& k) {
        return QStringLiteral("媒体%1条，分类%2个，分组统计信息%3条")
            .arg(k.media)
            .arg(k.classes)
            .arg(k.stats);
    };
    if (!stored) {
        // A batch could not be committed: its rows are lost, the batches before it stay.
        kept.ok = false;
        kept.error = formats::LostBatchText(o.path, why, keptText(kept));
        return kept;
    }
    // A lock that another program held for the whole wait ends the store: passing over each
    // statement it refuses would wait that long for every one of them.
    if (locked) {
        // ok stays false here, yet res and not kept is returned, because finish() succeeded and
        // its counts stand.
        res.error = formats::LockedRunText(o.path, keptText(res));
        return res;
    }
    res.ok = true;
    return res;
}

namespace GroupStatDb_detail {

void storeRows(QSqlDatabase& db, formats::SqliteWriteRun& writes, const GroupStat& run,
               const GroupStoreOptions& o, const GroupTables& tables, const GroupStoreHooks& hooks,
               GroupStoreResult& res) {
    const int32_t count = int32_t(run.media.size());
    const int32_t size = run.size;
    const int32_t groups = int32_t(run.groups.size());
    const QString letterTable = QLatin1Char('"') + groupTable(run.direction) + QLatin1Char('"');
    // The class of each group, filled by the media pass and read by the statistics pass. That is
    // why the media loop runs even when only statistics are wanted.
    std::vector<QString> groupClass(static_cast<size_t>(groups));

    {
        GroupMediaRows existing;
        if (o.skipExisting && tables.media) existing.load(db, o.issue);
        // A statement exists only when its table does. classCheck and classInsert are set
        // together, so testing the first is enough before using the second.
        std::optional<Statement> mediaInsert, classCheck, classInsert;
        if (tables.media)
            mediaInsert.emplace(writes,
                                QStringLiteral("INSERT INTO auto_shuju (issue,classname,groupname,count1,") +
                                    vsColumns() + QStringLiteral(") VALUES (") + placeholders(18) +
                                    QStringLiteral(")"));
        if (tables.codes) {
            classCheck.emplace(writes,
                               QStringLiteral("SELECT COUNT(*) AS CodeCount FROM autocode WHERE name = ?"));
            classInsert.emplace(writes, QStringLiteral("INSERT INTO autocode (name) VALUES (?)"));
        }

        if (hooks.startProgress) hooks.startProgress(count, QStringLiteral("分组媒体→数据库"));
        QString previousClass;
        for (int32_t i = 1; i <= count; ++i) {
            // The media before this one and its class row are written: a batch may end here.
            if (!writes.checkpoint()) return;
            // With 10 media in groups of 3 and three groups, forward puts media 1..3 in group 1
            // and media 10 in group 4, which is beyond the run and left out. Backward puts media
            // 8..10 in group 1 and leaves out media 1.
            const int32_t k = run.direction == 0 ? (i - 1) / size + 1 : (count - i) / size + 1;
            if (k <= groups) {
                const mediadb::MediaDbItem& m = run.media[size_t(i - 1)];
                const QString cls = o.forcedClass.isEmpty() ? m.Name : o.forcedClass;
                // Later media overwrite earlier ones, so the last media of a group in the
                // selection decides the class of its statistics row, while each media row keeps
                // its own class.
                groupClass[size_t(k - 1)] = cls;
                const QString group = GroupDbName(cls, run.direction, k);
                if (mediaInsert) {
                    const QString key = GroupMediaRows::key(group, m.Amount, m);
                    if (!o.skipExisting || !existing.contains(key)) {
                        QVariantList values = {o.issue, cls, group, m.Amount};
                        for (int n = 0; n < 14; ++n) values << mediadb::PlainPick(m.masks[size_t(n)]);
                        if (mediaInsert->write(values)) {
                            ++res.media;
                            // Added only after a successful write: an identical media later in the
                            // same group is then skipped, whereas after a refusal it is tried
                            // again.
                            existing.add(key);
                        } else {
                            skipped(res.skippedMedia, res.skipReason, mediaInsert->error());
                        }
                    }
                }
                // Saves the query for consecutive media of one class. In the order A, B, A the
                // second A is checked again and its row found.
                if (classCheck && cls != previousClass) {
                    if (!present(*classCheck, {cls})) {
                        if (classInsert->write({cls}))
                            ++res.classes;
                        else
                            skipped(res.skippedClasses, res.skipReason, classInsert->error());
                    }
                    // Set even after a refused insert, so a run of media of one class counts as
                    // one skipped class.
                    previousClass = cls;
                }
            }
            if (hooks.progress) hooks.progress(i);
            if (i % 10 == 1 && hooks.yield) hooks.yield();
        }
    }

    if (o.what & 2) {
        if (hooks.startProgress) hooks.startProgress(groups, QStringLiteral("统计信息→数据库"));
        if (!tables.stats) return;
        QStringList columns = {
            QStringLiteral("issue"),  QStringLiteral("groupname"), QStringLiteral("classname"),
            QStringLiteral("VARNUM"), QStringLiteral("aveE"),      QStringLiteral("aveNM"),
            QStringLiteral("aveHit"), QStringLiteral("AVEHOT"),    QStringLiteral("AVESP"),
            QStringLiteral("AVECP"),  QStringLiteral("AVEMP")};
        // Counting down from 14 matches the engine's layout, where index 10 holds the media with
        // 14 hits and index 24 those with none.
        for (int h = 14; h >= 0; --h) columns << QStringLiteral("R%1").arg(h);
        for (int h = 14; h >= 0; --h) columns << QStringLiteral("C%1").arg(h);
        columns << QStringLiteral("DDS");
        Statement groupCheck(writes,
                             QStringLiteral("SELECT COUNT(*) AS GroupCount FROM ") + letterTable +
                                 QStringLiteral(" WHERE issue = ? AND classname = ? AND groupname = ?"));
        Statement statInsert(writes, QStringLiteral("INSERT INTO ") + letterTable + QStringLiteral(" (") +
                                         columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                                         placeholders(int(columns.size())) + QStringLiteral(")"));
        for (int32_t g = 1; g <= groups; ++g) {
            if (!writes.checkpoint()) return;
            const QString& cls = groupClass[size_t(g - 1)];
            const QString group = GroupDbName(cls, run.direction, g);
            // This check does not depend on skipExisting: a statistics row already there for the
            // issue, class and group stays as it is, even if the new values differ.
            if (present(groupCheck, {o.issue, cls, group})) continue;
            const GroupStatValues& v = run.groups[size_t(g - 1)];
            // Three key values and the 39 stored ones make 42, the number of columns and of
            // placeholders.
            QVariantList values = {o.issue, group, cls};
            for (const int idx : kStoredValues) values << GroupDbNumber(v[size_t(idx)]);
            if (statInsert.write(values))
                ++res.stats;
            else
                skipped(res.skippedStats, res.skipReason, statInsert.error());
        }
    }
}

}  // namespace GroupStatDb_detail

QStringList LoadClassNames(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    GroupDbConnection c(path);
    if (!c.ok()) return {};
    QSqlQuery q(c.db());
    // DISTINCT works on whole rows, so a name can appear twice if the table has further columns
    // that differ.
    if (!q.exec(QStringLiteral("SELECT DISTINCT * FROM autocode"))) return {};
    // Looking the column up in the record, without regard to case, turns a table lacking it into
    // an empty list.
    const int field = q.record().indexOf(QStringLiteral("Name"));
    if (field < 0) return {};
    QStringList names;
    while (q.next()) {
        const QVariant v = q.value(field);
        // One null name discards the names already collected, so the caller gets either the full
        // list or none.
        if (v.isNull()) return {};
        names << v.toString();
    }
    return names;
}

}  // namespace stattools
