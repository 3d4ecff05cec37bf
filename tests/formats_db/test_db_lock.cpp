// A database file that another program holds locked: every operation waits for the lock as
// long as the lock wait allows, goes on when the lock is let go in time, and otherwise says
// that the file is in use by another program (never that it is no database).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <thread>

#include "formats/MediaDb.h"
#include "formats/SqliteConnection.h"
#include "formats/SqliteWriteRun.h"
#include "support/LockWait.h"

namespace test_db_lock {

using namespace mediadb;

using testing_support::LockWait;

using testing_support::LockHolder;

MediaDbItem media(const QString& author) {
    MediaDbItem m;
    m.Name = QStringLiteral("C");
    m.Author = author;
    for (int k = 0; k < 14; ++k) m.masks[size_t(k)] = 1;
    m.Games = 14;
    m.Amount = 1;
    return m;
}

OutsideOptions outsideOptions() {
    OutsideOptions o;
    o.full = false;
    return o;
}

struct DbLockTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(EnsureOwnDb(own()));
        ASSERT_TRUE(EnsureOutsideDb(outside()));
    }
    QString own() const { return dir.filePath(QStringLiteral("own 库.db")); }
    QString outside() const { return dir.filePath(QStringLiteral("outside.db")); }
    QTemporaryDir dir;
};

// Every operation on a file that another program holds with an exclusive lock waits, then
// names the lock; nothing is called a file that is no database.
TEST_F(DbLockTest, AnExclusiveLockIsWaitedForAndThenNamed) {
    const LockWait wait(200);
    struct Case {
        const char* what;
        bool outsideFile;
        std::function<QString(const QString&)> run;  // the failure text the operation gives
    };
    const Case cases[] = {
        {"table names", false,
         [](const QString& p) {
             QString e;
             GetTableNames(p, &e);
             return e;
         }},
        {"class names", false,
         [](const QString& p) {
             QString e;
             GetClassNames(p, QStringLiteral("media14"), &e);
             return e;
         }},
        {"own tables", false,
         [](const QString& p) {
             QString e;
             EnsureOwnDb(p, &e);
             return e;
         }},
        {"store into a table", false,
         [](const QString& p) {
             return Media2Table(p, QStringLiteral("media14"), 2024001, {media("A")}, TableOptions{}).message;
         }},
        {"delete from a table", false,
         [](const QString& p) { return DeleteFromTable(p, QStringLiteral("media14"), true).message; }},
        {"outside tables", true,
         [](const QString& p) {
             QString e;
             EnsureOutsideDb(p, &e);
             return e;
         }},
        {"store into the outside library", true,
         [](const QString& p) {
             return Media2OutsideDb(p, 2024001, {media("A")}, outsideOptions()).message;
         }},
        {"delete from the outside library", true,
         [](const QString& p) { return DeleteOutside(p, OutsideDelete::AllMedia).message; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.outsideFile ? outside() : own();
        LockHolder other(path, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(other.ok());
        QElapsedTimer t;
        t.start();
        const QString why = c.run(path);
        EXPECT_GE(t.elapsed(), 150);  // the lock was waited for
        EXPECT_EQ(why, formats::DbInUseText(path));
    }
    EXPECT_EQ(formats::DbInUseText(own()), QStringLiteral("指定的库文件正被另一个程序使用：") + own() +
                                               QStringLiteral("（等待0.2秒后仍被锁定）"));
}

// A program that reads but keeps the others from writing: each store ends at its first row with
// the lock named.
TEST_F(DbLockTest, AWriteLockHeldByAnotherProgramIsNamedAsTheReason) {
    const LockWait wait(100);
    {
        LockHolder other(own(), "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.ok());
        const DbResult r =
            Media2Table(own(), QStringLiteral("media14"), 2024001, {media("A"), media("B")}, TableOptions{});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.written, 0);
        EXPECT_EQ(r.message, formats::LockedRunText(own(), QStringLiteral("媒体数据0条")));
    }
    {
        // The outside library's store passes over a refused statement, but not a lock: it would
        // wait the whole wait for every statement of every media. It ends at the first one.
        std::vector<MediaDbItem> many;
        for (int i = 0; i < 40; ++i) many.push_back(media(QStringLiteral("A%1").arg(i)));
        LockHolder other(outside(), "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.ok());
        const DbResult r = Media2OutsideDb(outside(), 2024001, many, outsideOptions());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.written, 0);
        EXPECT_LE(r.skippedMedia + r.skippedNames + r.skippedClasses + r.skippedCounts, 1);
        EXPECT_EQ(r.message,
                  formats::LockedRunText(outside(), QStringLiteral("媒体记录0条、新增名称0个、新增类别0个")));
    }
    EXPECT_EQ(formats::LockedRunText(own(), QStringLiteral("媒体3条")),
              formats::DbInUseText(own()) + QStringLiteral("，写入就此中止。已保存的记录：媒体3条。"));
}

// A lock that the other program lets go within the wait costs only the wait: the store runs,
// also when the other program only kept it from writing while it read.
TEST_F(DbLockTest, ALockLetGoWithinTheWaitLetsTheStoreRun) {
    const LockWait wait(10000);
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        for (const bool outsideFile : {false, true}) {
            SCOPED_TRACE(std::string(lock) + (outsideFile ? " outside library" : " own table"));
            const QString path = outsideFile ? outside() : own();
            std::atomic<bool> held{false};
            std::thread other([&] {
                LockHolder holder(path, lock, "db_lock_thread");
                held = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                holder.release();
            });
            while (!held) std::this_thread::yield();
            const DbResult r =
                outsideFile ? Media2OutsideDb(path, 2024001, {media("A"), media("B")}, outsideOptions())
                            : Media2Table(path, QStringLiteral("media14"), 2024001, {media("A"), media("B")},
                                          TableOptions{});
            other.join();
            EXPECT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_EQ(r.written, 2);
            if (outsideFile) EXPECT_EQ(SkippedText(r), QString());
            DeleteFromTable(own(), QStringLiteral("media14"), true);
            DeleteOutside(outside(), OutsideDelete::AllMedia);
            DeleteOutside(outside(), OutsideDelete::AllCodes);
        }
    }
}

}  // namespace test_db_lock
