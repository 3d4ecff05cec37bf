// SqliteConnection: one SQLite connection for one operation, under a connection name no
// other open uses (a prefix and a running number), closed and removed when it ends.
#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace formats {

// A database failure as "code - text" (code -1 when the driver gives none); a full disk, a read
// error or a file that may not be written reads as a failed write does (text::writeErrorReason).
QString SqlErrorText(const QSqlError& e);

// How long a statement waits for a lock that another program holds on the file before it fails
// (SQLite's busy timeout): 5 seconds unless set otherwise. Connections opened later use it.
int LockWaitMs();
void SetLockWaitMs(int ms);
// The text of a database file that another program still held locked when the wait ran out:
// "指定的库文件正被另一个程序使用：<file>（等待5秒后仍被锁定）".
QString DbInUseText(const QString& path);

class SqliteConnection {
public:
    enum class Check { OpenOnly, Probe };
    // Probe: opening does not read the file, so a first query tells a database from any
    // other file; a file that fails it leaves the connection not ok with the query's error.
    SqliteConnection(const QString& path, const QString& namePrefix, Check check = Check::OpenOnly);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool ok() const { return ok_; }
    // The connection is not usable because another program held the file locked for the
    // whole wait.
    bool busy() const { return busy_; }
    // The failure as "code - text" (code -1 when the driver gives none).
    const QString& error() const { return error_; }
    QSqlDatabase& db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
    bool ok_ = false;
    bool busy_ = false;
    QString error_;
};

}  // namespace formats
