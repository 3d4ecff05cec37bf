// The text of a database failure: a full disk, a read error or a file that may not be written
// read as every failed write of the program does; other failures keep the driver's text.
#include <gtest/gtest.h>

#include <QSqlError>
#include <cerrno>

#include "formats/SqliteConnection.h"
#include "platform/text/TextFile.h"

namespace test_sql_error_text {

TEST(SqlErrorText, TheDisksFailuresReadInTheProgramsWords) {
    struct Case {
        const char* code;
        QString want;
    };
    const Case cases[] = {
        {"13", QStringLiteral("13 - ") + text::writeErrorReason(ENOSPC)},  // SQLITE_FULL
        {"778", QStringLiteral("778 - ") + text::writeErrorReason(EIO)},   // SQLITE_IOERR_WRITE
        {"8", QStringLiteral("8 - ") + text::writeErrorReason(EACCES)},    // SQLITE_READONLY
        {"5", QStringLiteral("5 - 数据库正被另一个程序使用")},             // SQLITE_BUSY
        {"517", QStringLiteral("517 - 数据库正被另一个程序使用")},         // SQLITE_BUSY_SNAPSHOT
        {"1", QStringLiteral("1 - no such table: media14 Unable to execute statement")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QSqlError e(QStringLiteral("Unable to execute statement"),
                          QStringLiteral("no such table: media14"), QSqlError::StatementError,
                          QString::fromLatin1(c.code));
        EXPECT_EQ(formats::SqlErrorText(e), c.want);
    }
    EXPECT_EQ(formats::SqlErrorText(QSqlError(QStringLiteral("d"), QStringLiteral("x"))),
              QStringLiteral("-1 - x d"));
}

}  // namespace test_sql_error_text
