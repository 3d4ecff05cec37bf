#include "formats/MediaDb.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>
#include <utility>

#include "formats/SqliteConnection.h"
#include "formats/SqliteWriteRun.h"
#include "model/cQuarnelby.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbNumeric.h"

namespace mediadb {
namespace {

QString errorText(const QSqlError& e) { return formats::SqlErrorText(e); }

// One connection per operation, under a name no other open uses. A first query tells a
// database from any other file.
struct Connection : formats::SqliteConnection {
    explicit Connection(const QString& path)
        : formats::SqliteConnection(path, QStringLiteral("qc_mediadb_"), Check::Probe), path_(path) {}
    // Why the connection is not usable: a file that another program holds locked for the
    // whole wait is said to be in use; an existing file that is no database (random bytes,
    // a database's header followed by something else) is said to be one; otherwise the
    // database's own reason (a folder that does not exist, say).
    QString failure() const {
        if (busy()) return formats::DbInUseText(path_);
        if (!QFileInfo(path_).isFile()) return error();
        return QStringLiteral("指定的库文件不是可以读取的数据库：") + path_ + QStringLiteral("（") + error() +
               QStringLiteral("）");
    }

private:
    QString path_;
};

using Statement = formats::SqliteWriteRun::Statement;

bool execAll(QSqlDatabase& db, const QStringList& statements, QString* error) {
    QSqlQuery q(db);
    for (const QString& s : statements) {
        if (!q.exec(s)) {
            if (error) *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

const QStringList kOutsideSchema = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS code (code TEXT, name TEXT, averange1 INTEGER)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS shuju (issue INTEGER, code TEXT, count1 INTEGER, "
                   "vs1 TEXT, vs2 TEXT, vs3 TEXT, vs4 TEXT, vs5 TEXT, vs6 TEXT, vs7 TEXT, vs8 TEXT, "
                   "vs9 TEXT, vs10 TEXT, vs11 TEXT, vs12 TEXT, vs13 TEXT, vs14 TEXT)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS code_by_name ON code (name)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS code_by_code ON code (code)"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS shuju_by_issue_code ON shuju (issue, code)"),
};

QString ownSchema(const QString& table) {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (issue INTEGER, classname TEXT, medianame TEXT, "
               "vs1 INTEGER, vs2 INTEGER, vs3 INTEGER, vs4 INTEGER, vs5 INTEGER, vs6 INTEGER, "
               "vs7 INTEGER, vs8 INTEGER, vs9 INTEGER, vs10 INTEGER, vs11 INTEGER, vs12 INTEGER, "
               "vs13 INTEGER, vs14 INTEGER)")
        .arg(table);
}

// A table name between double quotes, inner quotes doubled.
QString quoted(const QString& table) {
    QString t = table;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// VB's Val for the digit codes: leading digits only.
int64_t valOf(const QString& s) {
    int64_t v = 0;
    for (QChar c : s.trimmed()) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        v = v * 10 + (c.unicode() - '0');
        if (v > 1000000000000LL) break;
    }
    return v;
}

QString withoutBlanks(const QString& s) {
    QString r = s;
    r.remove(QLatin1Char(' '));
    return r;
}

QString digits(int64_t v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

QString vsList() {
    QStringList l;
    for (int k = 1; k <= 14; ++k) l << QStringLiteral("vs%1").arg(k);
    return l.join(QLatin1Char(','));
}
QString vsEquals() {
    QString s;
    for (int k = 1; k <= 14; ++k) s += QStringLiteral(" AND vs%1 = ?").arg(k);
    return s;
}
QString marks(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("?");
    return l.join(QLatin1Char(','));
}

DbResult failure(const QString& message) {
    DbResult r;
    r.ok = false;
    r.message = message;
    return r;
}

// The bet count and the plain pick texts of a media, as the outside library stores them.
QVariantList outsideValues(const MediaDbItem& m) {
    QVariantList v{m.Amount};
    for (int k = 0; k < 14; ++k) v << PlainPick(m.masks[k]);
    return v;
}

// The issue, class, author and the 14 mask values of a media, as our own tables store them.
QVariantList tableValues(int32_t issue, const QString& cls, const QString& name, const MediaDbItem& m) {
    QVariantList v{issue, cls, name};
    for (int k = 0; k < 14; ++k) v << static_cast<int>(m.masks[k]);
    return v;
}

// A refused write: one more of its kind, the first reason kept.
void refused(int32_t& count, QString& reason, const QString& why) {
    ++count;
    if (reason.isEmpty()) reason = why;
}

}  // namespace

MediaDbItem FromMedia(const model::cQuarnelby& media) {
    MediaDbItem it;
    it.Name = media.Name();
    it.Author = media.Author();
    if (media.hasItems()) {
        const auto& m = media.masks();
        for (int k = 0; k < 14; ++k) it.masks[k] = m[k];
    }
    it.Amount = media.Amount();
    it.Games = media.Games();
    it.Killed = media.Killed();
    return it;
}

bool ParseCountRange(const QString& text, float& lower, float& upper) {
    QString t = text;
    t.remove(QLatin1Char('%'));
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    if (t.isEmpty()) return false;
    const QStringList parts = t.split(QLatin1Char(','));
    const float kLow = -1000000000.0f, kHigh = 1000000000.0f;
    lower = kLow;
    upper = kHigh;
    // A part counts as a number the way VB reads one ("inf" and "nan" are none).
    if (parts.size() == 1) {
        const std::optional<double> v = vb::parseNumber(parts[0]);
        if (!v) return false;
        lower = upper = static_cast<float>(*v);
        return true;
    }
    if (parts.size() != 2) return false;
    const std::optional<double> a = vb::parseNumber(parts[0]);
    const std::optional<double> b = vb::parseNumber(parts[1]);
    if (a) lower = static_cast<float>(*a);
    if (b) upper = static_cast<float>(*b);
    if (lower == kLow && upper == kHigh) return false;
    if (lower > upper) std::swap(lower, upper);
    return true;
}

bool MediaQualifies(const OutsideOptions& options, int32_t amount, int32_t games) {
    if (amount < 1) return false;
    if (options.hasRange && (amount < options.rangeLow || amount > options.rangeHigh)) return false;
    if (options.full && games != 14) return false;
    return true;
}

QString PlainPick(uint8_t mask) {
    static const char* const kPlain[8] = {"?", "3", "1", "31", "0", "30", "10", "310"};
    return QString::fromLatin1(kPlain[mask & 7]);
}

bool EnsureOutsideDb(const QString& path, QString* error) {
    turns::Touch(turns::state::MediaDb);
    if (path.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("库文件名称错误。");
        return false;
    }
    Connection c(path);
    if (!c.ok()) {
        if (error) *error = c.failure();
        return false;
    }
    return execAll(c.db(), kOutsideSchema, error);
}

DbResult Media2OutsideDb(const QString& path, int32_t issue, const std::vector<MediaDbItem>& media,
                         const OutsideOptions& options, const ProgressFn& progress) {
    turns::Touch(turns::state::MediaDb);
    QString err;
    if (!EnsureOutsideDb(path, &err)) return failure(err);
    Connection c(path);
    if (!c.ok()) return failure(c.failure());
    DbResult r;
    DbResult kept;  // the counts of what the committed batches hold
    bool lost = false, locked = false;
    QString lostWhy;
    {
        // Every statement stands on its own: one the database refuses is skipped, counted and
        // the run goes on; a read that fails leaves its number at its start value. A batch that
        // cannot be committed ends the run: the numbers found so far may name rows it lost.
        formats::SqliteWriteRun run(c.db());
        run.onCommit([&] { kept = r; });
        Statement qNext(
            run, QStringLiteral("SELECT code FROM code WHERE length(code) <= 3 ORDER BY code DESC LIMIT 1")),
            qClass(run, QStringLiteral("SELECT code FROM code WHERE name = ? AND length(code) = 3")),
            qName(run,
                  QStringLiteral("SELECT code FROM code WHERE name = ? AND length(code) = 8 ORDER BY code")),
            qMax(run, QStringLiteral(
                          "SELECT MAX(code) FROM code WHERE length(code) = 8 AND substr(code, 1, 3) = ?")),
            qInsClass(run, QStringLiteral("INSERT INTO code (code,name) VALUES (?,?)")),
            qInsName(run, QStringLiteral("INSERT INTO code (code,name,averange1) VALUES (?,?,0)")),
            qCount(run,
                   QStringLiteral("SELECT COUNT(*) FROM shuju WHERE issue = ? AND code = ? AND count1 = ?") +
                       vsEquals()),
            qInsRow(run, QStringLiteral("INSERT INTO shuju (issue,code,count1,") + vsList() +
                             QStringLiteral(") VALUES (") + marks(17) + QStringLiteral(")")),
            qUpd(run, QStringLiteral("UPDATE code SET averange1 = averange1 + 1 WHERE code = ?"));
        int64_t nextClass = 1;
        if (const QVariant top = qNext.value({}); !top.isNull()) nextClass = valOf(top.toString()) + 1;
        // Within the run this is the only writer, so numbers found or made are remembered.
        QHash<QString, int64_t> classNumbers;
        QHash<QString, int64_t> nameNumbers;  // key: class digits + '\n' + media name
        const int32_t n = static_cast<int32_t>(media.size());
        for (int32_t i = 0; i < n; ++i) {
            // The media before this one is written whole: its batch may be committed here.
            if (!run.checkpoint()) break;
            const MediaDbItem& m = media[i];
            if (progress) progress(i + 1);
            if (m.Killed || !MediaQualifies(options, m.Amount, m.Games)) continue;
            const QString cls = options.className.isEmpty() ? m.Name : options.className;
            const QString name = withoutBlanks(m.Author);

            int64_t classNo = 0;
            auto ci = classNumbers.constFind(cls);
            if (ci != classNumbers.constEnd()) {
                classNo = *ci;
            } else {
                if (const QVariant code = qClass.value({cls}); !code.isNull())
                    classNo = valOf(code.toString());
                if (classNo == 0) {
                    // Three digits hold at most 999 classes; beyond that no code can be made.
                    if (nextClass > 999) continue;
                    if (!qInsClass.write({digits(nextClass, 3), cls})) {
                        // A media whose class row cannot be made is not written under a made-up code.
                        refused(r.skippedClasses, r.skipReason, qInsClass.error());
                        ++r.skippedMedia;
                        continue;
                    }
                    ++r.newClasses;
                    classNo = nextClass++;
                }
                classNumbers.insert(cls, classNo);
            }
            if (classNo < 1 || classNo > 999) continue;
            const QString classDigits = digits(classNo, 3);

            const QString nameKey = classDigits + QLatin1Char('\n') + name;
            int64_t nameNo = 0;
            auto ni = nameNumbers.constFind(nameKey);
            if (ni != nameNumbers.constEnd()) {
                nameNo = *ni;
            } else {
                if (qName.read({name})) {
                    while (qName.query().next()) {
                        const QString code = qName.query().value(0).toString();
                        if (code.startsWith(classDigits)) {
                            nameNo = valOf(code.right(5));
                            break;
                        }
                    }
                }
                qName.query().finish();
                if (nameNo == 0) {
                    nameNo = 1;
                    if (const QVariant top = qMax.value({classDigits}); !top.isNull())
                        nameNo = valOf(top.toString()) % 100000 + 1;
                    // Five digits hold at most 99999 names per class.
                    if (nameNo > 99999) continue;
                    if (!qInsName.write({classDigits + digits(nameNo, 5), name})) {
                        // Nor is one whose name row cannot be made.
                        refused(r.skippedNames, r.skipReason, qInsName.error());
                        ++r.skippedMedia;
                        continue;
                    }
                    ++r.newNames;
                }
                nameNumbers.insert(nameKey, nameNo);
            }
            const QString code = classDigits + digits(nameNo, 5);

            if (options.exclude) {
                const QVariant stored = qCount.value(QVariantList{issue, code} + outsideValues(m));
                if (!stored.isNull() && stored.toLongLong() != 0) continue;
            }
            if (!qInsRow.write(QVariantList{issue, code} + outsideValues(m))) {
                refused(r.skippedMedia, r.skipReason, qInsRow.error());
                continue;
            }
            ++r.written;
            if (!qUpd.write({code})) refused(r.skippedCounts, r.skipReason, qUpd.error());
        }
        if (!run.finish()) {
            lost = true;
            lostWhy = run.error();
        }
        locked = run.locked();
    }
    const auto keptText = [](const DbResult& k) {
        return QStringLiteral("媒体记录%1条、新增名称%2个、新增类别%3个")
            .arg(k.written)
            .arg(k.newNames)
            .arg(k.newClasses);
    };
    // Only a batch that cannot be committed loses what it wrote; the earlier batches stay.
    if (lost) {
        kept.ok = false;
        kept.message = formats::LostBatchText(path, lostWhy, keptText(kept));
        return kept;
    }
    // A lock that another program held for the whole wait ends the run: passing over each
    // statement it refuses would wait that long for every one of them.
    if (locked) {
        r.message = formats::LockedRunText(path, keptText(r));
        return r;
    }
    r.ok = true;
    return r;
}

QString SkippedText(const DbResult& r) {
    QStringList kinds;
    if (r.skippedMedia) kinds << QStringLiteral("媒体%1条").arg(r.skippedMedia);
    if (r.skippedNames) kinds << QStringLiteral("名称%1个").arg(r.skippedNames);
    if (r.skippedClasses) kinds << QStringLiteral("类别%1个").arg(r.skippedClasses);
    if (r.skippedCounts) kinds << QStringLiteral("名称计数%1次").arg(r.skippedCounts);
    return formats::SkippedRowsText(kinds, r.skipReason);
}

std::vector<std::pair<QString, QString>> GetClassList(const QString& path) {
    turns::Touch(turns::state::MediaDb);
    std::vector<std::pair<QString, QString>> out;
    if (!QFileInfo(path).isFile()) return out;
    Connection c(path);
    if (!c.ok()) return out;
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("SELECT DISTINCT code, name FROM code WHERE length(code) = 3"))) return {};
    while (q.next()) out.emplace_back(q.value(0).toString(), q.value(1).toString());
    return out;
}

QStringList GetClassMembers(const QString& path, const QString& classCode) {
    turns::Touch(turns::state::MediaDb);
    QStringList out;
    if (classCode.size() != 3 || !QFileInfo(path).isFile()) return out;
    // Three characters that read as a number (" 13" counts as well as "013").
    const std::optional<double> number = vb::parseNumber(classCode);
    if (!number) return out;
    const double c = *number;
    Connection conn(path);
    if (!conn.ok()) return out;
    QSqlQuery q(conn.db());
    if (!q.prepare(QStringLiteral("SELECT DISTINCT code, name FROM code WHERE CAST(code AS INTEGER) > ? "
                                  "AND CAST(code AS INTEGER) < ?")))
        return out;
    q.addBindValue(c * 100000);
    q.addBindValue((c + 1) * 100000);
    if (!q.exec()) return {};
    while (q.next()) out << q.value(1).toString();
    return out;
}

DbResult DeleteOutside(const QString& path, OutsideDelete what, int32_t issue) {
    turns::Touch(turns::state::MediaDb);
    if (!QFileInfo(path).isFile()) return failure(QStringLiteral("尚未指定库文件，或指定的库文件不存在。"));
    Connection c(path);
    if (!c.ok()) return failure(c.failure());
    QSqlQuery q(c.db());
    bool ok = false;
    switch (what) {
        case OutsideDelete::Issue:
            ok = q.prepare(QStringLiteral("DELETE FROM shuju WHERE issue = ?"));
            if (ok) {
                q.addBindValue(issue);
                ok = q.exec();
            }
            break;
        case OutsideDelete::AllMedia:
            ok = q.exec(QStringLiteral("DELETE FROM shuju"));
            break;
        case OutsideDelete::AllCodes:
            ok = q.exec(QStringLiteral("DELETE FROM code"));
            break;
    }
    if (!ok) return failure(errorText(q.lastError()));
    DbResult r;
    r.ok = true;
    return r;
}

bool EnsureOwnDb(const QString& path, QString* error) {
    turns::Touch(turns::state::MediaDb);
    if (path.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("库文件或表名称错误。");
        return false;
    }
    Connection c(path);
    if (!c.ok()) {
        if (error) *error = c.failure();
        return false;
    }
    return execAll(
        c.db(),
        {ownSchema(QStringLiteral("media14")), ownSchema(QStringLiteral("media9")),
         QStringLiteral(
             "CREATE INDEX IF NOT EXISTS media14_by_issue ON media14 (issue, classname, medianame)"),
         QStringLiteral(
             "CREATE INDEX IF NOT EXISTS media9_by_issue ON media9 (issue, classname, medianame)")},
        error);
}

QStringList GetTableNames(const QString& path, QString* error) {
    turns::Touch(turns::state::MediaDb);
    if (error) error->clear();
    QStringList out;
    if (!QFileInfo(path).isFile()) return out;
    Connection c(path);
    if (!c.ok()) {
        if (error) *error = c.failure();
        return out;
    }
    for (const QString& t : c.db().tables(QSql::Tables))
        if (!out.contains(t)) out << t;
    return out;
}

QStringList GetClassNames(const QString& path, const QString& table, QString* error) {
    turns::Touch(turns::state::MediaDb);
    auto fail = [error](const QString& e) {
        if (error) *error = e;
        return QStringList();
    };
    if (error) error->clear();
    if (table.isEmpty()) return fail(QStringLiteral("库文件或表名称错误。"));
    QString unreadable;
    const QStringList tables = GetTableNames(path, &unreadable);
    if (!unreadable.isEmpty()) return fail(unreadable);
    if (!tables.contains(table))
        return fail(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
    Connection c(path);
    if (!c.ok()) return fail(c.failure());
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("SELECT DISTINCT classname FROM ") + quoted(table)))
        return fail(errorText(q.lastError()));
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

DbResult Media2Table(const QString& path, const QString& table, int32_t issue,
                     const std::vector<MediaDbItem>& media, const TableOptions& options,
                     const ProgressFn& progress) {
    turns::Touch(turns::state::MediaDb);
    QString err;
    if (path.trimmed().isEmpty() || table.isEmpty()) return failure(QStringLiteral("库文件或表名称错误。"));
    // A file that is not there yet is made with the two media tables; an existing file is the
    // user's own and gets no table or index from a run.
    if (!QFileInfo::exists(path) && !EnsureOwnDb(path, &err)) return failure(err);
    const QStringList tables = GetTableNames(path, &err);
    if (!err.isEmpty()) return failure(err);
    if (!tables.contains(table))
        return failure(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
    Connection c(path);
    if (!c.ok()) return failure(c.failure());
    DbResult r;
    DbResult kept;  // the count of what the committed batches hold
    {
        // Every statement stands on its own: the first one that fails ends the run with the
        // database's reason, and the rows written before it stay.
        formats::SqliteWriteRun run(c.db());
        run.onCommit([&] { kept = r; });
        const QString t = quoted(table);
        Statement qCount(run, QStringLiteral("SELECT COUNT(*) FROM ") + t +
                                  QStringLiteral(" WHERE issue = ? AND classname = ? AND medianame = ?") +
                                  vsEquals()),
            qIns(run, QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (issue,classname,medianame,") +
                          vsList() + QStringLiteral(") VALUES (") + marks(17) + QStringLiteral(")"));
        const int32_t n = static_cast<int32_t>(media.size());
        for (int32_t j = 0; j < n && err.isEmpty(); ++j) {
            if (!run.checkpoint()) break;
            const MediaDbItem& m = media[j];
            if (progress) progress(j + 1);
            // A media without items has nothing to store.
            if (m.Killed || m.Games < 1) continue;
            if (options.onlyGames != 0 && m.Games != options.onlyGames) continue;
            const QString cls = options.forcedClass.isEmpty() ? m.Name : options.forcedClass;
            const QVariantList values = tableValues(issue, cls, withoutBlanks(m.Author), m);
            if (options.exclude) {
                if (!qCount.read(values)) {
                    err = qCount.error();
                    break;
                }
                const bool present = qCount.query().next() && qCount.query().value(0).toLongLong() != 0;
                qCount.query().finish();
                if (present) continue;
            }
            if (!qIns.write(values)) {
                err = qIns.error();
                break;
            }
            ++r.written;
        }
        if (!run.finish()) {
            // The batch that could not be committed is lost; the earlier batches stay.
            kept.ok = false;
            kept.message =
                formats::LostBatchText(path, run.error(), QStringLiteral("媒体数据%1条").arg(kept.written));
            return kept;
        }
        if (run.locked()) {
            r.message = formats::LockedRunText(path, QStringLiteral("媒体数据%1条").arg(r.written));
            return r;
        }
    }
    if (!err.isEmpty()) {
        r.message = err;
        return r;
    }
    r.ok = true;
    return r;
}

DbResult DeleteFromTable(const QString& path, const QString& table, bool allIssues, int32_t issue) {
    turns::Touch(turns::state::MediaDb);
    if (!QFileInfo(path.trimmed()).isFile())
        return failure(QStringLiteral("尚未指定库文件，或指定的库文件不存在。"));
    if (table.isEmpty()) return failure(QStringLiteral("尚未指定表名称。"));
    QString unreadable;
    const QStringList tables = GetTableNames(path, &unreadable);
    if (!unreadable.isEmpty()) return failure(unreadable);
    if (!tables.contains(table))
        return failure(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
    Connection c(path);
    if (!c.ok()) return failure(c.failure());
    QSqlQuery q(c.db());
    bool ok;
    if (allIssues) {
        ok = q.exec(QStringLiteral("DELETE FROM ") + quoted(table));
    } else {
        ok = q.prepare(QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE issue = ?"));
        if (ok) {
            q.addBindValue(issue);
            ok = q.exec();
        }
    }
    if (!ok) return failure(errorText(q.lastError()));
    DbResult r;
    r.ok = true;
    return r;
}

}  // namespace mediadb
