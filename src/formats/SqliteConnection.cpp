#include "formats/SqliteConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace formats {

QString SqlErrorText(const QSqlError& e) {
    QString n = e.nativeErrorCode();
    if (n.isEmpty()) n = QStringLiteral("-1");
    return n + QStringLiteral(" - ") + e.text();
}

SqliteConnection::SqliteConnection(const QString& path, const QString& namePrefix, Check check) {
    static std::atomic<int> counter{0};
    name_ = namePrefix + QString::number(++counter);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(path);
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
        }
    }
}

SqliteConnection::~SqliteConnection() {
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

}  // namespace formats
