#include "formats/SqliteWriteRun.h"

#include <QSqlError>
#include <map>

#include "formats/SqliteConnection.h"
#include "platform/text/TextFile.h"

namespace formats {

namespace {
WriteBatch g_batch;
}  // namespace

WriteBatch CurrentWriteBatch() { return g_batch; }
void SetWriteBatch(WriteBatch batch) { g_batch = batch; }

namespace {
// SQLite's "busy": another connection held the lock for the whole wait.
bool isBusy(const QSqlError& e) { return (e.nativeErrorCode().toInt() & 0xff) == 5; }
}  // namespace

SqliteWriteRun::SqliteWriteRun(QSqlDatabase& db)
    : db_(db), beginWriting_(db), begin_(db), commit_(db), rollback_(db), batch_(g_batch) {
    const std::pair<QSqlQuery*, const char*> statements[] = {{&beginWriting_, "BEGIN IMMEDIATE"},
                                                             {&begin_, "BEGIN"},
                                                             {&commit_, "COMMIT"},
                                                             {&rollback_, "ROLLBACK"}};
    for (const auto& [q, sql] : statements) {
        if (!q->prepare(QString::fromLatin1(sql))) {
            error_ = SqlErrorText(q->lastError());
            return;
        }
    }
    ok_ = true;
    beginBatch();
}

bool SqliteWriteRun::beginBatch() {
    batchAge_.start();
    // The batch takes the right to write at once, waiting for it as long as the lock wait
    // allows; a transaction that first reads and then writes would be refused the lock at once
    // when another program took it meanwhile. A file that cannot be written at all still gets a
    // transaction: its writes are refused one by one, with the reason.
    if (beginWriting_.exec()) return open_ = true;
    if (isBusy(beginWriting_.lastError())) {
        error_ = SqlErrorText(beginWriting_.lastError());
        locked_ = true;
        return false;
    }
    if (control(begin_)) return open_ = true;
    ok_ = false;
    return false;
}

SqliteWriteRun::~SqliteWriteRun() {
    if (!finished_) finish();
}

bool SqliteWriteRun::control(QSqlQuery& q) {
    if (q.exec()) return true;
    error_ = SqlErrorText(q.lastError());
    return false;
}

bool SqliteWriteRun::exec(QSqlQuery& q, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i) q.bindValue(int(i), values[i]);
    if (q.exec()) return true;
    error_ = SqlErrorText(q.lastError());
    if (isBusy(q.lastError())) locked_ = true;
    return false;
}

bool SqliteWriteRun::read(QSqlQuery& query, const QVariantList& values) {
    if (locked_) return false;
    return exec(query, values);
}

bool SqliteWriteRun::write(QSqlQuery& statement, const QVariantList& values) {
    if (!ok_ || finished_ || locked_ || !open_) return false;
    if (exec(statement, values)) {
        statement.finish();
        done_.emplace_back(statement.lastQuery(), values);
        return true;
    }
    statement.finish();
    // A lock held by another program ends the run; the transaction and its writes stay.
    if (locked_) return false;
    // The database undoes a refused statement by itself and keeps the transaction open, unless
    // the refusal asks for the whole transaction to go: then a new one can begin, and it gets
    // the run's earlier writes again.
    const QString refused = error_;
    if (control(begin_)) redo();
    if (ok_) error_ = refused;
    return false;
}

// The database dropped the transaction; the one just begun gets every write the run had made,
// through statements of its own (the run's statements may be gone by now).
void SqliteWriteRun::redo() {
    const auto lost = [this] {
        control(rollback_);
        ok_ = false;
    };
    std::map<QString, QSqlQuery> statements;
    for (const auto& [sql, values] : done_) {
        auto it = statements.find(sql);
        if (it == statements.end()) {
            QSqlQuery q(db_);
            if (!q.prepare(sql)) {
                error_ = SqlErrorText(q.lastError());
                return lost();
            }
            it = statements.emplace(sql, std::move(q)).first;
        }
        if (!exec(it->second, values)) return lost();
        it->second.finish();
    }
}

SqliteWriteRun::Statement::Statement(SqliteWriteRun& run, const QString& sql) : run_(run), q_(run.db_) {
    prepared_ = q_.prepare(sql);
    if (!prepared_) error_ = SqlErrorText(q_.lastError());
}

bool SqliteWriteRun::Statement::write(const QVariantList& values) {
    if (!prepared_) return false;
    if (run_.write(q_, values)) return true;
    error_ = run_.error();
    return false;
}

bool SqliteWriteRun::Statement::read(const QVariantList& values) {
    if (!prepared_) return false;
    if (run_.read(q_, values)) return true;
    error_ = run_.error();
    return false;
}

QVariant SqliteWriteRun::Statement::value(const QVariantList& values) {
    QVariant v;
    if (read(values) && q_.next()) v = q_.value(0);
    q_.finish();
    return v;
}

QString LockedRunText(const QString& path, const QString& kept) {
    return DbInUseText(path) + QStringLiteral("，写入就此中止。已保存的记录：") + kept + QStringLiteral("。");
}

QString LostBatchText(const QString& path, const QString& reason, const QString& kept) {
    return text::failedWriteText(QStringLiteral("数据库写入失败"), path, reason) +
           QStringLiteral("。已保存的记录：") + kept + QStringLiteral("；其后写入的未能保存。");
}

QString SkippedRowsText(const QStringList& kinds, const QString& reason) {
    if (kinds.isEmpty()) return QString();
    return QStringLiteral("写入失败而跳过：") + kinds.join(QStringLiteral("、")) + QStringLiteral("（") +
           reason + QStringLiteral("）。");
}

bool SqliteWriteRun::commitBatch() {
    open_ = false;
    if (control(commit_)) {
        done_.clear();
        batchAge_.restart();
        if (onCommit_) onCommit_();
        return true;
    }
    // The batch is lost; the database gives back what it held before the batch began.
    const QString why = error_;
    control(rollback_);
    done_.clear();
    error_ = why;
    ok_ = false;
    return false;
}

bool SqliteWriteRun::checkpoint() {
    if (!ok_ || finished_ || locked_ || !open_) return false;
    if (int64_t(done_.size()) < batch_.rows && batchAge_.elapsed() < batch_.ms) return true;
    return commitBatch() && beginBatch();
}

bool SqliteWriteRun::finish() {
    if (finished_) return ok_;
    finished_ = true;
    if (!ok_) {
        done_.clear();
        return false;
    }
    return !open_ || commitBatch();
}

}  // namespace formats
