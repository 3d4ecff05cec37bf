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
#include "model/cQuarnelby.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbNumeric.h"

namespace mediadb {
namespace {

QString errorText(const QSqlError& e) { return formats::SqlErrorText(e); }

// One connection per operation, under a name no other open uses.
struct Connection : formats::SqliteConnection {
    explicit Connection(const QString& path)
        : formats::SqliteConnection(path, QStringLiteral("qc_mediadb_")) {}
};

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

// Ends a failed write run: its transaction is rolled back and the reason reported.
DbResult rolledBack(QSqlDatabase& db, const QString& error) {
    db.rollback();
    return failure(error);
}

// Ends a write run that went through: its transaction is committed and `r` marked done; a
// commit that fails is rolled back and reported.
DbResult committed(QSqlDatabase& db, DbResult r) {
    if (!db.commit()) return rolledBack(db, errorText(db.lastError()));
    r.ok = true;
    return r;
}

bool prepare(QSqlQuery& q, const QString& sql, QString& error) {
    if (q.prepare(sql)) return true;
    error = errorText(q.lastError());
    return false;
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
        if (error) *error = c.error();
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
    if (!c.ok()) return failure(c.error());
    QSqlDatabase& db = c.db();
    if (!db.transaction()) return failure(errorText(db.lastError()));

    DbResult r;
    {
        QSqlQuery qNext(db), qClass(db), qName(db), qMax(db), qInsClass(db), qInsName(db), qCount(db),
            qInsRow(db), qUpd(db);
        bool ok =
            prepare(qClass, QStringLiteral("SELECT code FROM code WHERE name = ? AND length(code) = 3"),
                    err) &&
            prepare(qName,
                    QStringLiteral("SELECT code FROM code WHERE name = ? AND length(code) = 8 ORDER BY code"),
                    err) &&
            prepare(qMax,
                    QStringLiteral(
                        "SELECT MAX(code) FROM code WHERE length(code) = 8 AND substr(code, 1, 3) = ?"),
                    err) &&
            prepare(qInsClass, QStringLiteral("INSERT INTO code (code,name) VALUES (?,?)"), err) &&
            prepare(qInsName, QStringLiteral("INSERT INTO code (code,name,averange1) VALUES (?,?,0)"), err) &&
            prepare(qCount,
                    QStringLiteral("SELECT COUNT(*) FROM shuju WHERE issue = ? AND code = ? AND count1 = ?") +
                        vsEquals(),
                    err) &&
            prepare(qInsRow,
                    QStringLiteral("INSERT INTO shuju (issue,code,count1,") + vsList() +
                        QStringLiteral(") VALUES (") + marks(17) + QStringLiteral(")"),
                    err) &&
            prepare(qUpd, QStringLiteral("UPDATE code SET averange1 = averange1 + 1 WHERE code = ?"), err);
        int64_t nextClass = 1;
        if (ok) {
            ok = qNext.exec(
                QStringLiteral("SELECT code FROM code WHERE length(code) <= 3 ORDER BY code DESC LIMIT 1"));
            if (!ok)
                err = errorText(qNext.lastError());
            else if (qNext.next())
                nextClass = valOf(qNext.value(0).toString()) + 1;
            qNext.finish();
        }
        // Within the run this is the only writer, so numbers found or made are remembered.
        QHash<QString, int64_t> classNumbers;
        QHash<QString, int64_t> nameNumbers;  // key: class digits + '\n' + media name
        const int32_t n = static_cast<int32_t>(media.size());
        for (int32_t i = 0; ok && i < n; ++i) {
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
                qClass.addBindValue(cls);
                if (!qClass.exec()) {
                    ok = false;
                    err = errorText(qClass.lastError());
                    break;
                }
                if (qClass.next()) classNo = valOf(qClass.value(0).toString());
                qClass.finish();
                if (classNo == 0) {
                    // Three digits hold at most 999 classes; beyond that no code can be made.
                    if (nextClass > 999) continue;
                    qInsClass.addBindValue(digits(nextClass, 3));
                    qInsClass.addBindValue(cls);
                    if (!qInsClass.exec()) {
                        ok = false;
                        err = errorText(qInsClass.lastError());
                        break;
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
                qName.addBindValue(name);
                if (!qName.exec()) {
                    ok = false;
                    err = errorText(qName.lastError());
                    break;
                }
                while (qName.next()) {
                    const QString code = qName.value(0).toString();
                    if (code.startsWith(classDigits)) {
                        nameNo = valOf(code.right(5));
                        break;
                    }
                }
                qName.finish();
                if (nameNo == 0) {
                    nameNo = 1;
                    qMax.addBindValue(classDigits);
                    if (!qMax.exec()) {
                        ok = false;
                        err = errorText(qMax.lastError());
                        break;
                    }
                    if (qMax.next() && !qMax.value(0).isNull())
                        nameNo = valOf(qMax.value(0).toString()) % 100000 + 1;
                    qMax.finish();
                    // Five digits hold at most 99999 names per class.
                    if (nameNo > 99999) continue;
                    qInsName.addBindValue(classDigits + digits(nameNo, 5));
                    qInsName.addBindValue(name);
                    if (!qInsName.exec()) {
                        ok = false;
                        err = errorText(qInsName.lastError());
                        break;
                    }
                    ++r.newNames;
                }
                nameNumbers.insert(nameKey, nameNo);
            }
            const QString code = classDigits + digits(nameNo, 5);

            if (options.exclude) {
                qCount.addBindValue(issue);
                qCount.addBindValue(code);
                qCount.addBindValue(m.Amount);
                for (int k = 0; k < 14; ++k) qCount.addBindValue(PlainPick(m.masks[k]));
                if (!qCount.exec()) {
                    ok = false;
                    err = errorText(qCount.lastError());
                    break;
                }
                const bool stored = qCount.next() && qCount.value(0).toLongLong() != 0;
                qCount.finish();
                if (stored) continue;
            }
            qInsRow.addBindValue(issue);
            qInsRow.addBindValue(code);
            qInsRow.addBindValue(m.Amount);
            for (int k = 0; k < 14; ++k) qInsRow.addBindValue(PlainPick(m.masks[k]));
            if (!qInsRow.exec()) {
                ok = false;
                err = errorText(qInsRow.lastError());
                break;
            }
            ++r.written;
            qUpd.addBindValue(code);
            if (!qUpd.exec()) {
                ok = false;
                err = errorText(qUpd.lastError());
                break;
            }
        }
        if (!ok) return rolledBack(db, err);
    }
    return committed(db, std::move(r));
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
    if (!c.ok()) return failure(c.error());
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
        if (error) *error = c.error();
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

QStringList GetTableNames(const QString& path) {
    turns::Touch(turns::state::MediaDb);
    QStringList out;
    if (!QFileInfo(path).isFile()) return out;
    Connection c(path);
    if (!c.ok()) return out;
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
    if (!GetTableNames(path).contains(table))
        return fail(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
    Connection c(path);
    if (!c.ok()) return fail(c.error());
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
    if (!GetTableNames(path).contains(table))
        return failure(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
    Connection c(path);
    if (!c.ok()) return failure(c.error());
    QSqlDatabase& db = c.db();
    if (!db.transaction()) return failure(errorText(db.lastError()));
    DbResult r;
    {
        QSqlQuery qCount(db), qIns(db);
        const QString t = quoted(table);
        bool ok =
            prepare(qCount,
                    QStringLiteral("SELECT COUNT(*) FROM ") + t +
                        QStringLiteral(" WHERE issue = ? AND classname = ? AND medianame = ?") + vsEquals(),
                    err) &&
            prepare(qIns,
                    QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (issue,classname,medianame,") +
                        vsList() + QStringLiteral(") VALUES (") + marks(17) + QStringLiteral(")"),
                    err);
        const int32_t n = static_cast<int32_t>(media.size());
        for (int32_t j = 0; ok && j < n; ++j) {
            const MediaDbItem& m = media[j];
            if (progress) progress(j + 1);
            // A media without items has nothing to store.
            if (m.Killed || m.Games < 1) continue;
            if (options.onlyGames != 0 && m.Games != options.onlyGames) continue;
            const QString cls = options.forcedClass.isEmpty() ? m.Name : options.forcedClass;
            const QString name = withoutBlanks(m.Author);
            if (options.exclude) {
                qCount.addBindValue(issue);
                qCount.addBindValue(cls);
                qCount.addBindValue(name);
                for (int k = 0; k < 14; ++k) qCount.addBindValue(static_cast<int>(m.masks[k]));
                if (!qCount.exec()) {
                    ok = false;
                    err = errorText(qCount.lastError());
                    break;
                }
                const bool present = qCount.next() && qCount.value(0).toLongLong() != 0;
                qCount.finish();
                if (present) continue;
            }
            qIns.addBindValue(issue);
            qIns.addBindValue(cls);
            qIns.addBindValue(name);
            for (int k = 0; k < 14; ++k) qIns.addBindValue(static_cast<int>(m.masks[k]));
            if (!qIns.exec()) {
                ok = false;
                err = errorText(qIns.lastError());
                break;
            }
            ++r.written;
        }
        if (!ok) return rolledBack(db, err);
    }
    return committed(db, std::move(r));
}

DbResult DeleteFromTable(const QString& path, const QString& table, bool allIssues, int32_t issue) {
    turns::Touch(turns::state::MediaDb);
    if (!QFileInfo(path.trimmed()).isFile())
        return failure(QStringLiteral("尚未指定库文件，或指定的库文件不存在。"));
    if (table.isEmpty()) return failure(QStringLiteral("尚未指定表名称。"));
    if (!GetTableNames(path).contains(table))
        return failure(QStringLiteral("指定的库文件中不存在名称为") + table + QStringLiteral("的表。"));
    Connection c(path);
    if (!c.ok()) return failure(c.error());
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
