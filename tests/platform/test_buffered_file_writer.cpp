// The buffered writer of large text files: the bytes reach the target only on commit, a
// failed write leaves an earlier file as it was, and nothing is left behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/text/BufferedFileWriter.h"
#include "platform/text/TextFile.h"

namespace test_buffered_file_writer {

TEST(BufferedFileWriter, WritesWholeOnCommitAcrossManyFlushes) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    QByteArray want;
    {
        text::BufferedFileWriter out(path, 64);  // a tiny buffer: many flushes
        ASSERT_TRUE(out.ok());
        for (int i = 0; i < 500; ++i) {
            const QByteArray piece = text::toGbk(QStringLiteral("冷%1\r\n").arg(i));
            out.append(piece);
            want += piece;
        }
        out.appendText(QStringLiteral("保留"));
        out.append('!');
        want += text::toGbk(QStringLiteral("保留")) + '!';
        EXPECT_FALSE(QFile::exists(path));  // nothing at the target before the commit
        EXPECT_TRUE(out.commit());
        EXPECT_FALSE(out.commit());  // once only
    }
    EXPECT_EQ(text::readBytes(path), want);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
}

TEST(BufferedFileWriter, FailureOrCancelKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("old")));
    {
        text::BufferedFileWriter out(path, 16);
        out.failNextWrite();
        out.append(QByteArray(40, 'x'));  // the flush fails
        EXPECT_FALSE(out.ok());
        out.append(QByteArray(40, 'y'));
        EXPECT_FALSE(out.commit());
    }
    {
        text::BufferedFileWriter out(path);
        out.append(QByteArray("new"));
        // destroyed without commit
    }
    {
        text::BufferedFileWriter out(path);
        out.append(QByteArray("new"));
        out.cancel();
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(text::readBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});

    // A folder that does not exist: not ok from the start.
    text::BufferedFileWriter none(dir.path() + QStringLiteral("/missing/out.txt"));
    EXPECT_FALSE(none.ok());
    none.append(QByteArray("x"));
    EXPECT_FALSE(none.commit());
}

}  // namespace test_buffered_file_writer
