// The atomic writer of files fed piece by piece: the bytes reach the target only on commit, a
// failed write leaves an earlier file as it was with the reason told, and nothing is left
// behind. writeBytesAtomic goes through the same writer.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"

namespace test_atomic_file_writer {

TEST(AtomicFileWriter, WritesWholeOnCommitAcrossManyFlushes) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    QByteArray want;
    {
        text::AtomicFileWriter out(path, 64);  // a tiny buffer: many flushes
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

TEST(AtomicFileWriter, KeepsItsBufferAcrossFlushes) {
    // A writer fed line by line does not grow its buffer anew after every flush: the room
    // reserved at the start stays, and the bytes arrive whole and in order.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/lines.txt");
    constexpr qsizetype kLimit = 256;
    QByteArray want;
    {
        text::AtomicFileWriter out(path, kLimit);
        ASSERT_TRUE(out.ok());
        const qsizetype room = out.bufferCapacity();
        ASSERT_GE(room, kLimit);
        for (int i = 0; i < 400; ++i) {
            const QByteArray line = QByteArray::number(i) + "\r\n";
            out.append(QByteArrayView(line));
            want += line;
            EXPECT_EQ(out.bufferCapacity(), room) << i;
        }
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(text::readBytes(path), want);
}

TEST(AtomicFileWriter, FailureOrCancelKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("old")));
    {
        text::AtomicFileWriter out(path, 16);
        out.failNextWrite();
        out.append(QByteArray(40, 'x'));  // the flush fails
        EXPECT_FALSE(out.ok());
        out.append(QByteArray(40, 'y'));
        EXPECT_FALSE(out.commit());
    }
    {
        text::AtomicFileWriter out(path);
        out.append(QByteArray("new"));
        // destroyed without commit
    }
    {
        text::AtomicFileWriter out(path);
        out.append(QByteArray("new"));
        out.cancel();
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(text::readBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});

    // A folder that does not exist: not ok from the start.
    text::AtomicFileWriter none(dir.path() + QStringLiteral("/missing/out.txt"));
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(none.errorString().isEmpty());
    none.append(QByteArray("x"));
    EXPECT_FALSE(none.commit());
}

TEST(AtomicFileWriter, TellsWhyAndTakesLargePiecesWhole) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    {
        // A write that fails is told, and so is a commit that cannot replace the target.
        text::AtomicFileWriter out(path, 16);
        EXPECT_TRUE(out.errorString().isEmpty());
        out.failNextWrite();
        out.append(QByteArray(40, 'x'));
        EXPECT_FALSE(out.commit());
        EXPECT_FALSE(out.errorString().isEmpty());
    }
    const QString blocked = dir.path() + QStringLiteral("/blocked");
    ASSERT_TRUE(QDir().mkpath(blocked));  // a folder stands where the file should go
    {
        text::AtomicFileWriter out(blocked, 16);
        out.append(QByteArray("x"));
        EXPECT_FALSE(out.commit());
        EXPECT_FALSE(out.errorString().isEmpty());
    }
    QString why;
    EXPECT_FALSE(text::writeBytesAtomic(blocked, QByteArray("x"), &why));
    EXPECT_FALSE(why.isEmpty());

    // Small pieces around pieces larger than the buffer keep their order.
    QByteArray want;
    {
        text::AtomicFileWriter out(path, 32);
        for (int i = 0; i < 20; ++i) {
            const QByteArray piece(i % 3 == 0 ? 100 + i : 5, char('a' + i));
            out.append(piece);
            want += piece;
        }
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(text::readBytes(path), want);
    ASSERT_TRUE(text::writeBytesAtomic(path, QByteArray(3 << 20, 'z')));  // beyond the default buffer
    EXPECT_EQ(text::readBytes(path), QByteArray(3 << 20, 'z'));
    ASSERT_TRUE(text::writeBytesAtomic(path, QByteArray()));
    EXPECT_TRUE(text::readBytes(path).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
}

}  // namespace test_atomic_file_writer
