// SqliteWriteRun: the statements of one writing run, each of which stands on its own as if it
// ran alone. A statement the database refuses is skipped with its own effect undone by the
// database, and what ran before it stays, also when the database drops the whole transaction
// on the refusal (a table's ON CONFLICT ROLLBACK, a trigger's RAISE(ROLLBACK)): the batch's
// earlier writes are then done again in a new one.
//
// The statements share a transaction per batch for speed (one sync of the file per batch
// instead of one per statement, which makes a run of ten thousand media minutes long). The
// caller marks where a unit of its work ends (a media and the rows it needs) with
// checkpoint(); there the batch is committed once it holds WriteBatch::rows writes or has been
// open for WriteBatch::ms, and the next one begins. So a kill or a power loss costs at most the
// writes of the last batch, and a unit is never kept in part. The last batch is committed when
// the run finishes, also when it ends early, and by the destructor when finish() was not called.
//
// A batch takes the right to write when it begins, waiting for another program's lock as long
// as the lock wait allows (formats::LockWaitMs); a lock that outlasts the wait ends the run,
// and what it wrote before stays (locked()).
#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <utility>
#include <vector>

namespace formats {

// When a batch of a writing run is committed: once it holds `rows` writes or has been open for
// `ms` milliseconds, whichever comes first (checked where a unit of the caller's work ends).
struct WriteBatch {
    int rows = 5000;
    int ms = 1000;
};
// The batch of the runs that begin later (the one above unless set otherwise).
WriteBatch CurrentWriteBatch();
void SetWriteBatch(WriteBatch batch);

class SqliteWriteRun {
public:
    explicit SqliteWriteRun(QSqlDatabase& db);
    ~SqliteWriteRun();
    SqliteWriteRun(const SqliteWriteRun&) = delete;
    SqliteWriteRun& operator=(const SqliteWriteRun&) = delete;

    // False when the run could not begin, when a batch could not be committed, or when the
    // database lost what the batch had written and doing it again failed; error() tells why,
    // and the run writes nothing more (the batches committed before stay).
    bool ok() const { return ok_; }
    // A statement or the begin of a batch met a lock that another program held for the whole
    // lock wait: the run reads and writes nothing more, and checkpoint() ends it; what it wrote
    // before is committed by finish().
    bool locked() const { return locked_; }
    // The database's reason for the last failure, as "code - text".
    const QString& error() const { return error_; }

    // Runs a prepared statement that changes the database, with `values` bound by position.
    // False when the database refused it: nothing of it stays, everything before it does.
    bool write(QSqlQuery& statement, const QVariantList& values);
    // Runs a prepared query, with `values` bound by position; false when it failed.
    bool read(QSqlQuery& query, const QVariantList& values);

    // The end of a unit of the caller's work: commits the batch when it is full (rows or time)
    // and begins the next. False when the run is to end: it is not ok (any more; a commit
    // that failed loses that batch only) or it met a lock.
    bool checkpoint();
    // Commits the last batch (also after a lock). False when the run was not ok or that commit
    // failed: the writes of that batch are lost, the batches committed before stay.
    bool finish();
    // Called after every commit that kept the run's writes, so the caller can note what it has
    // kept (its counts at that moment).
    void onCommit(std::function<void()> kept) { onCommit_ = std::move(kept); }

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
    bool beginBatch();
    bool commitBatch();
    void redo();

    QSqlDatabase db_;
    QSqlQuery beginWriting_, begin_, commit_, rollback_;
    // The writes of the open batch (statement text and values), for doing them again when the
    // database dropped them.
    std::vector<std::pair<QString, QVariantList>> done_;
    WriteBatch batch_;
    QElapsedTimer batchAge_;
    std::function<void()> onCommit_;
    bool ok_ = false;
    bool open_ = false;  // a transaction is open
    bool locked_ = false;
    bool finished_ = false;
    QString error_;
};

// The end of a run's closing message when the database refused rows: "写入失败而跳过：" with
// the kinds skipped (such as "媒体2条"), and the database's reason in brackets. Empty when
// `kinds` is.
QString SkippedRowsText(const QStringList& kinds, const QString& reason);

// The closing message of a run that met a lock another program held for the whole wait:
// "指定的库文件正被另一个程序使用：<file>（等待5秒后仍被锁定），写入就此中止。已保存的记录：媒体3条。"
QString LockedRunText(const QString& path, const QString& kept);

// The closing message of a run whose batch could not be committed: the file and the reason as
// every failed write says them, then what the batches before it kept:
// "数据库写入失败：<file>（reason）。已保存的记录：媒体数据1200条；其后写入的未能保存。"
QString LostBatchText(const QString& path, const QString& reason, const QString& kept);

}  // namespace formats
