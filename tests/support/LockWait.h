#pragma once
// Database locks held by another program, for tests of a locked file: a shorter wait for them,
// and a connection of "another program" that holds one.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "formats/SqliteConnection.h"

namespace testing_support {

// Connections opened while it lives wait `ms` milliseconds for a lock; the old wait comes back
// when it ends.
class LockWait {
public:
    explicit LockWait(int ms) : old_(formats::LockWaitMs()) { formats::SetLockWaitMs(ms); }
    ~LockWait() { formats::SetLockWaitMs(old_); }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

private:
    int old_;
};

// Another program's connection to the file, holding a lock taken by `begin` ("BEGIN EXCLUSIVE":
// nobody else reads or writes; "BEGIN IMMEDIATE": others read, nobody else writes)
// until it is let go.
class LockHolder {
public:
    LockHolder(const QString& path, const char* begin, const char* name = "db_lock_holder") : name_(name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        ok_ = db.open();
        QSqlQuery q(db);
        ok_ = ok_ && q.exec(QString::fromLatin1(begin));
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool ok() const { return ok_; }
    void release() {
        if (name_.isEmpty()) return;
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
        name_.clear();
    }

private:
    QString name_;
    bool ok_ = false;
};

}  // namespace testing_support
