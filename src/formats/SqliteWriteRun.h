// SqliteWriteRun: the statements of one writing run, each of which stands on its own as if it
// ran alone. A statement the database refuses is skipped with its own effect undone by the
// database, and what ran before it stays, also when the database drops the whole transaction
// on the refusal (a table's ON CONFLICT ROLLBACK, a trigger's RAISE(ROLLBACK)): the run's
// earlier writes are then done again in a new one. The statements share one transaction only
// for speed (one sync of the file for the run instead of one per statement, which makes a run
// of ten thousand media minutes long); it is committed when the run finishes, also when the
// run ends early, and by the destructor when finish() was not called.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace formats {

class SqliteWriteRun {
public:
    explicit SqliteWriteRun(QSqlDatabase& db);
    ~SqliteWriteRun();
    SqliteWriteRun(const SqliteWriteRun&) = delete;
    SqliteWriteRun& operator=(const SqliteWriteRun&) = delete;

    // False when the run could not begin, or when the database lost what the run had written
    // and doing it again failed; error() tells why, and the run writes nothing more.
    bool ok() const { return ok_; }
    // The database's reason for the last failure, as "code - text".
    const QString& error() const { return error_; }

    // Runs a prepared statement that changes the database, with `values` bound by position.
    // False when the database refused it: nothing of it stays, everything before it does.
    bool write(QSqlQuery& statement, const QVariantList& values);
    // Runs a prepared query, with `values` bound by position; false when it failed.
    bool read(QSqlQuery& query, const QVariantList& values);

    // Commits the run's writes. False when the commit failed: nothing of the run stays then.
    bool finish();

    // A statement of the run, prepared once and run many times. One that cannot be prepared
    // (a column its table lacks) fails each time it runs, with the database's reason.
    class Statement {
    public:
        Statement(SqliteWriteRun& run, const QString& sql);
        bool write(const QVariantList& values);
        // A query; its rows are then read through query(), which the caller finishes.
        bool read(const QVariantList& values);
        // The first column of the first row of a query (a null QVariant when the query failed
        // or gave no row); the query is finished.
        QVariant value(const QVariantList& values);
        QSqlQuery& query() { return q_; }
        // Why the last run of the statement failed.
        const QString& error() const { return error_; }

    private:
        SqliteWriteRun& run_;
        QSqlQuery q_;
        bool prepared_ = false;
        QString error_;
    };

private:
    bool exec(QSqlQuery& q, const QVariantList& values);
    bool control(QSqlQuery& q);
    void redo();

    QSqlDatabase db_;
    QSqlQuery begin_, commit_, rollback_;
    // The writes since the run began (statement text and values), for doing them again when
    // the database dropped them.
    std::vector<std::pair<QString, QVariantList>> done_;
    bool ok_ = false;
    bool finished_ = false;
    QString error_;
};

// The end of a run's closing message when the database refused rows: "写入失败而跳过：" with
// the kinds skipped (such as "媒体2条"), and the database's reason in brackets. Empty when
// `kinds` is.
QString SkippedRowsText(const QStringList& kinds, const QString& reason);

}  // namespace formats
