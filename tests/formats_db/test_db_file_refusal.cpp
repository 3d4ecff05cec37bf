// A database named for an operation that is not a regular file (a named pipe, a device, a file
// of /proc) is refused before the database engine opens it: nothing waits on a pipe that
// nobody writes, and the refusal names the file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "formats/MediaDb.h"
#include "formats/SqliteConnection.h"
#include "platform/text/TextFile.h"
#include "support/PipeGuard.h"

namespace test_db_file_refusal {

TEST(DatabaseFile, APipeOrADeviceIsRefusedBeforeItIsOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("媒体.mdb"));
    const testing_support::PipeGuard pipe(fifo);
    ASSERT_TRUE(pipe.made());
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/proc/self/status")}) {
        SCOPED_TRACE(path.toStdString());
        for (const auto check :
             {formats::SqliteConnection::Check::OpenOnly, formats::SqliteConnection::Check::Probe}) {
            const formats::SqliteConnection c(path, QStringLiteral("qc_refusal_"), check);
            EXPECT_FALSE(c.ok());
            EXPECT_EQ(c.error(), text::notRegularFileText(path));
        }
        // The stores open (and would create) the file.
        for (auto* ensure : {&mediadb::EnsureOutsideDb, &mediadb::EnsureOwnDb}) {
            QString why;
            EXPECT_FALSE(ensure(path, &why));
            EXPECT_TRUE(why.contains(text::notRegularFileText(path))) << why.toStdString();
        }
    }
    EXPECT_FALSE(pipe.waitedOn()) << "the database engine opened the pipe and waited on it";
    // A new file and a database are opened as before.
    const formats::SqliteConnection fresh(dir.filePath(QStringLiteral("new.db")),
                                          QStringLiteral("qc_refusal_"),
                                          formats::SqliteConnection::Check::Probe);
    EXPECT_TRUE(fresh.ok()) << fresh.error().toStdString();
}

}  // namespace test_db_file_refusal
