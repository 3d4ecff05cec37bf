// The media stores commit their rows in batches: a store killed in the middle keeps all but its
// last batch, each media whole, and a batch that cannot be committed ends the store with the
// file, the reason and the counts the earlier batches kept, which are what the file holds.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>
#include <optional>

#include "formats/MediaDb.h"
#include "formats/SqliteConnection.h"
#include "formats/SqliteWriteRun.h"
#include "support/KilledChild.h"
#include "support/LockWait.h"

namespace test_store_batches {

using namespace mediadb;

// n media of one class, each with an author of its own and picks of its own.
std::vector<MediaDbItem> distinctMedia(int n) {
    std::vector<MediaDbItem> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        MediaDbItem& m = v[size_t(i)];
        m.Name = QStringLiteral("C");
        m.Author = QStringLiteral("A%1").arg(i);
        int x = i;
        for (int k = 0; k < 14; ++k) {
            m.masks[size_t(k)] = uint8_t(1 + x % 7);
            x /= 7;
        }
        m.Games = 14;
        m.Amount = 1 + i % 300;
    }
    return v;
}

// The first column of the first row of a query on the file (its own connection).
qlonglong number(const QString& path, const QString& sql) {
    qlonglong v = -1;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("batches_reader"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        if (q.next()) v = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("batches_reader"));
    return v;
}

// Another program that begins a read and keeps it open: no commit can finish while it lives.
class OpenRead {
public:
    explicit OpenRead(const QString& path) {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("batches_open_read"));
        db.setDatabaseName(path);
        ok_ = db.open() && db.transaction();
        q_ = std::make_unique<QSqlQuery>(db);
        q_->setForwardOnly(true);
        ok_ = ok_ && q_->exec(QStringLiteral("SELECT * FROM sqlite_master")) && q_->next();
    }
    ~OpenRead() {
        q_.reset();
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("batches_open_read"), false);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("batches_open_read"));
    }
    bool ok() const { return ok_; }

private:
    std::unique_ptr<QSqlQuery> q_;
    bool ok_ = false;
};

struct StoreBatchesTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Killed at media 15,000 of 20,000, each store keeps every batch before the last: no fewer rows
// than the media before the kill less one batch, and each media whole (in the outside library
// every media row has its name row and its count).
TEST_F(StoreBatchesTest, AKilledStoreKeepsAllButItsLastBatch) {
    constexpr int kMedia = 20000, kKillAt = 15000;
    const std::vector<MediaDbItem> media = distinctMedia(kMedia);
    const auto killAt = [](int32_t i) {
        if (i == kKillAt) testing_support::killThisProcess();
    };
    const int batch = formats::CurrentWriteBatch().rows;
    ASSERT_LT(batch, kKillAt / 2);

    const QString own = path("own.db");
    ASSERT_TRUE(EnsureOwnDb(own));
    EXPECT_EQ(testing_support::runKilledInChild([&] {
                  Media2Table(own, QStringLiteral("media14"), 2024001, media, TableOptions{}, killAt);
              }),
              "");
    const qlonglong rows = number(own, QStringLiteral("SELECT COUNT(*) FROM media14"));
    EXPECT_GE(rows, kKillAt - 1 - batch);
    EXPECT_LT(rows, kKillAt);

    const QString outside = path("outside.db");
    ASSERT_TRUE(EnsureOutsideDb(outside));
    OutsideOptions o;
    o.full = false;
    EXPECT_EQ(testing_support::runKilledInChild([&] { Media2OutsideDb(outside, 2024001, media, o, killAt); }),
              "");
    const qlonglong stored = number(outside, QStringLiteral("SELECT COUNT(*) FROM shuju"));
    // A media costs three writes here (its name row, its row, its count).
    EXPECT_GE(stored, kKillAt - 1 - batch / 3 - 1);
    EXPECT_LT(stored, kKillAt);
    // Each media has a name of its own: one name row per media row, each counted once.
    EXPECT_EQ(number(outside, QStringLiteral("SELECT COUNT(*) FROM code WHERE length(code) = 8")), stored);
    EXPECT_EQ(number(outside, QStringLiteral("SELECT SUM(averange1) FROM code WHERE length(code) = 8")),
              stored);
    EXPECT_EQ(number(outside,
                     QStringLiteral("SELECT COUNT(*) FROM shuju WHERE code NOT IN (SELECT code FROM code)")),
              0);
}

// A batch that cannot be committed (another program holds a read open from past the second
// batch on) ends the store: the closing text names the file, the reason and what was kept, and the counts
// are those of the rows the file holds.
TEST_F(StoreBatchesTest, ABatchThatCannotBeCommittedIsSaidWithWhatWasKept) {
    const testing_support::LockWait wait(50);
    const int readFrom = 2 * formats::CurrentWriteBatch().rows + 500;
    const std::vector<MediaDbItem> media = distinctMedia(readFrom + 500);
    for (const bool outsideFile : {false, true}) {
        SCOPED_TRACE(outsideFile ? "outside library" : "own table");
        const QString db = path(outsideFile ? "outside.db" : "own.db");
        ASSERT_TRUE(outsideFile ? EnsureOutsideDb(db) : EnsureOwnDb(db));
        std::optional<OpenRead> reader;
        const auto openReadThere = [&](int32_t i) {
            if (i == readFrom) reader.emplace(db);
        };
        OutsideOptions o;
        o.full = false;
        const DbResult r = outsideFile ? Media2OutsideDb(db, 2024001, media, o, openReadThere)
                                       : Media2Table(db, QStringLiteral("media14"), 2024001, media,
                                                     TableOptions{}, openReadThere);
        ASSERT_TRUE(reader && reader->ok());
        reader.reset();
        EXPECT_FALSE(r.ok);
        const qlonglong rows = number(db, outsideFile ? QStringLiteral("SELECT COUNT(*) FROM shuju")
                                                      : QStringLiteral("SELECT COUNT(*) FROM media14"));
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, readFrom);
        EXPECT_EQ(r.written, rows);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据库写入失败：") + db + QStringLiteral("（")))
            << r.message.toStdString();
        const QString kept =
            outsideFile ? QStringLiteral("已保存的记录：媒体记录%1条、新增名称%1个、新增类别1个").arg(rows)
                        : QStringLiteral("已保存的记录：媒体数据%1条").arg(rows);
        EXPECT_TRUE(r.message.contains(kept)) << r.message.toStdString();
        if (outsideFile) {
            EXPECT_EQ(r.newNames, rows);
            EXPECT_EQ(number(db, QStringLiteral("SELECT COUNT(*) FROM code WHERE length(code) = 8")), rows);
        }
    }
}

}  // namespace test_store_batches
