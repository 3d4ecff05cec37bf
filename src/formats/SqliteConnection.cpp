#include "formats/SqliteConnection.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <cerrno>

#include "platform/text/TextFile.h"

namespace formats {

QString SqlErrorText(const QSqlError& e) {
    QString n = e.nativeErrorCode();
    if (n.isEmpty()) n = QStringLiteral("-1");
    // The database's failures that are the disk's or the file's read as every failed write
    // does (SQLite's primary result codes; an extended code keeps its primary in the low byte).
    bool number = false;
    const int code = n.toInt(&number) & 0xff;
    int systemError = 0;
    if (number) switch (code) {
            case 13:
                systemError = ENOSPC;
                break;  // SQLITE_FULL
            case 10:
                systemError = EIO;
                break;  // SQLITE_IOERR
            case 3:     // SQLITE_PERM
            case 8:
                systemError = EACCES;
                break;  // SQLITE_READONLY
            case 5:     // SQLITE_BUSY: another connection held the file locked for the whole wait
                return n + QStringLiteral(" - 数据库正被另一个程序使用");
            default:
                break;
        }
    return n + QStringLiteral(" - ") + (systemError ? text::writeErrorReason(systemError) : e.text());
}

namespace {
std::atomic<int> g_lockWaitMs{5000};
}  // namespace

int LockWaitMs() { return g_lockWaitMs.load(); }
void SetLockWaitMs(int ms) { g_lockWaitMs.store(ms < 0 ? 0 : ms); }

QString DbInUseText(const QString& path) {
    return QStringLiteral("指定的库文件正被另一个程序使用：") + QDir::toNativeSeparators(path) +
           QStringLiteral("（等待%1秒后仍被锁定）").arg(QString::number(LockWaitMs() / 1000.0, 'g', 3));
}

SqliteConnection::SqliteConnection(const QString& path, const QString& namePrefix, Check check) {
    static std::atomic<int> counter{0};
    name_ = namePrefix + QString::number(++counter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // A pipe, a device or a file of /proc is no database file: refused before the engine opens
    // it, with the reason, not the engine's read error (or a "database" of /dev/zero).
    error_ = text::readRefusal(path);
    if (!error_.isEmpty()) return;
    db_.setDatabaseName(path);
    db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitMs()));
    ok_ = db_.open();
    if (!ok_) {
        error_ = SqlErrorText(db_.lastError());
        return;
    }
    if (check == Check::Probe) {
        QSqlQuery probe(db_);
        if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            ok_ = false;
            error_ = SqlErrorText(probe.lastError());
            busy_ = (probe.lastError().nativeErrorCode().toInt() & 0xff) == 5;  // SQLITE_BUSY
        }
    }
}

SqliteConnection::~SqliteConnection() {
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

}  // namespace formats
