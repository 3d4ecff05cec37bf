// The atomic writer of files fed piece by piece: the bytes reach the target only on commit, a
// failed write leaves an earlier file as it was with the reason told, and nothing is left
// behind. writeBytesAtomic goes through the same writer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"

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

// A writer whose name is given at the end: nothing but one temporary file in the folder until
// commitAs, then the bytes under the given name, replacing an older file as the fixed-name
// writer does (same mode for a new file, an older file's mode kept, a link followed).
TEST(AtomicFileWriterNamedAtCommit, WritesUnderTheNameGivenLast) {
    QTemporaryDir dir;
    const QString provisional = dir.path() + QStringLiteral("/r.txt");
    const QString final = dir.path() + QStringLiteral("/r(3\u21922).txt");
    QByteArray want;
    {
        text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, provisional, 64);
        ASSERT_TRUE(out.ok());
        for (int i = 0; i < 300; ++i) {
            const QByteArray piece = text::toGbk(QStringLiteral("胜%1\r\n").arg(i));
            out.append(piece);
            want += piece;
        }
        out.append(QByteArray(200, 'z'));  // larger than the buffer
        want += QByteArray(200, 'z');
        const QStringList during = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(during.size(), 1);
        EXPECT_TRUE(during[0].startsWith(QStringLiteral(".r.txt."))) << during[0].toStdString();
        EXPECT_FALSE(out.commit());  // no name: refused, and the temporary is gone
        EXPECT_FALSE(out.errorString().isEmpty());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    {
        text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, provisional, 64);
        out.append(want);
        EXPECT_TRUE(out.commitAs(final));
        EXPECT_FALSE(out.commitAs(final));  // once only
    }
    EXPECT_EQ(text::readBytes(final), want);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(final).fileName()});

    // A new file gets the mode the fixed-name writer gives one.
    const QString fixed = dir.path() + QStringLiteral("/fixed.txt");
    ASSERT_TRUE(text::writeBytesAtomic(fixed, "x"));
    EXPECT_EQ(QFile::permissions(final), QFile::permissions(fixed));

    // An older file is replaced and keeps its mode; a link is followed, not replaced.
    ASSERT_TRUE(QFile::setPermissions(final, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir.path() + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(final, link));
    {
        text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{},
                                   dir.path() + QStringLiteral("/p.txt"));
        out.append(QByteArray("new"));
        ASSERT_TRUE(out.commitAs(link));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(text::readBytes(final), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(final) & QFileDevice::Permissions(0x7077),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

TEST(AtomicFileWriterNamedAtCommit, FailuresLeaveTheOldFileAndNoTemporary) {
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/out(2).txt");
    const auto prepare = [&] { ASSERT_TRUE(text::writeBytesAtomic(target, "old")); };
    // The fault hook knows the provisional name until the end and the final name at the rename.
    testing_support::expectFailedWritesKeepTarget(target, prepare, [&] {
        text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{},
                                   dir.path() + QStringLiteral("/out(2).txt"), 16);
        out.append(QByteArray(40, 'n'));
        return out.commitAs(target);
    });
    struct Case {
        const char* what;
        std::function<bool(text::AtomicFileWriter&)> finish;
    } cases[] = {
        {"write fails",
         [&](text::AtomicFileWriter& out) {
             out.failNextWrite();
             out.append(QByteArray(40, 'n'));
             return out.commitAs(target);
         }},
        {"cancelled",
         [&](text::AtomicFileWriter& out) {
             out.cancel();
             return out.commitAs(target);
         }},
        {"destroyed uncommitted", [&](text::AtomicFileWriter&) { return false; }},
        {"name in another folder",
         [&](text::AtomicFileWriter& out) {
             return out.commitAs(dir.path() + QStringLiteral("/sub/out(2).txt"));
         }},
        {"a folder stands at the name",
         [&](text::AtomicFileWriter& out) { return out.commitAs(dir.path() + QStringLiteral("/sub")); }},
    };
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/sub")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare();
        {
            text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{},
                                       dir.path() + QStringLiteral("/n.txt"), 16);
            ASSERT_TRUE(out.ok());
            out.append(QByteArray("new"));
            EXPECT_FALSE(c.finish(out));
        }
        EXPECT_EQ(text::readBytes(target), QByteArray("old"));
        EXPECT_EQ(testing_support::folderListing(dir.path()),
                  (QStringList{QStringLiteral("out(2).txt"), QStringLiteral("sub")}));
    }
    text::AtomicFileWriter none(text::AtomicFileWriter::NameAtCommit{},
                                dir.path() + QStringLiteral("/no/n.txt"));
    EXPECT_FALSE(none.ok());
    EXPECT_FALSE(none.commitAs(dir.path() + QStringLiteral("/no/m.txt")));
}

}  // namespace test_atomic_file_writer
