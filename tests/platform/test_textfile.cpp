#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"

namespace test_textfile {

TEST(TextFile, GbkRoundTripIsByteExact) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("媒体.txt"));
    const QString body = QStringLiteral("第一行 310\r\n佚名\t未知\r\n");
    ASSERT_TRUE(text::writeTextAtomic(path, body));
    bool ok = false;
    QByteArray raw = text::readBytes(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(raw, text::toGbk(body));
    EXPECT_EQ(raw.size(), text::gbkWidth(body));
    EXPECT_EQ(text::readText(path), body);
    EXPECT_EQ(text::readLines(path),
              (QStringList{QStringLiteral("第一行 310"), QStringLiteral("佚名\t未知")}));
}

TEST(TextFile, ReadersAcceptLfAndUtf8Bom) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF" + QStringLiteral("甲\n乙").toUtf8());
    f.close();
    EXPECT_EQ(text::readLines(path), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
}

TEST(TextFile, FailedWriteKeepsOldFileAndReportsFailure) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    const QByteArray old = text::toGbk(QStringLiteral("旧的内容\r\n310\r\n"));
    const auto putOld = [&] { ASSERT_TRUE(text::writeBytesAtomic(path, old)); };
    // A new text long enough that half of it is a real piece of data.
    const QString fresh = QStringLiteral("新的内容 3101\r\n").repeated(200);
    QString err;
    testing_support::expectFailedWritesKeepTarget(path, putOld, [&] {
        err.clear();
        const bool ok = text::writeBytesAtomic(path, text::toGbk(fresh), &err);
        EXPECT_FALSE(err.isEmpty());
        return ok;
    });
    testing_support::expectFailedWritesKeepTarget(path, putOld,
                                                  [&] { return text::writeTextAtomic(path, fresh); });
    testing_support::expectFailedWritesKeepTarget(path, putOld, [&] {
        return text::writeLinesAtomic(path, {fresh, QStringLiteral("x")});
    });
    // An empty text fails the same way, and a first write leaves no file at all.
    testing_support::expectFailedWritesKeepTarget(path, putOld,
                                                  [&] { return text::writeBytesAtomic(path, {}); });
    const QString fresh2 = dir.filePath(QStringLiteral("new.txt"));
    testing_support::expectFailedWritesKeepTarget(
        fresh2, [] {}, [&] { return text::writeTextAtomic(fresh2, fresh); });
    // Without a fault the same write goes through.
    ASSERT_TRUE(text::writeTextAtomic(path, fresh));
    EXPECT_EQ(text::readText(path), fresh);

    // A target whose folder is missing, or which is a folder, fails and is reported.
    EXPECT_FALSE(
        text::writeTextAtomic(dir.filePath(QStringLiteral("no/such/folder.txt")), QStringLiteral("x")));
    QDir(dir.path()).mkpath(QStringLiteral("adir/inner"));
    EXPECT_FALSE(text::writeTextAtomic(dir.filePath(QStringLiteral("adir")), QStringLiteral("x")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("adir/inner"))).isDir());
}

TEST(TextFile, AtomicFileInPiecesReplacesOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    const QByteArray old("old\r\n");
    const auto putOld = [&] { ASSERT_TRUE(text::writeBytesAtomic(path, old)); };
    const auto writeInPieces = [&] {
        text::AtomicFileWriter f(path);
        if (!f.open()) return false;
        for (int i = 0; i < 10; ++i)
            if (!f.write(QByteArray(1000, char('0' + i)))) return false;
        return f.commit();
    };
    testing_support::expectFailedWritesKeepTarget(path, putOld, writeInPieces);
    // A file dropped part-way leaves the old one and no temporary.
    putOld();
    {
        text::AtomicFileWriter f(path);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write(QByteArray(5000, 'x')));
        f.cancel();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(text::readBytes(path), old);
    EXPECT_EQ(testing_support::folderListing(dir.path()), QStringList{QStringLiteral("big.txt")});
    ASSERT_TRUE(writeInPieces());
    EXPECT_EQ(text::readBytes(path).size(), 10000);
    EXPECT_EQ(text::readBytes(path).right(3), QByteArray("999"));
}

TEST(TextFile, MissingFileReadsEmptyWithStatus) {
    bool ok = true;
    EXPECT_TRUE(text::readLines(QStringLiteral("/nonexistent/x.txt"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(Paths, ResolveCiAndSortedListing) {
    QTemporaryDir dir;
    QDir d(dir.path());
    d.mkpath(QStringLiteral("toto-2009069"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("toto-2009069/toto-2009069-odds.txt")),
                          QStringLiteral("x"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("b.txt")), QStringLiteral("x"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("A.txt")), QStringLiteral("x"));
    text::writeTextAtomic(dir.filePath(QStringLiteral("c.txt")), QStringLiteral("x"));
    EXPECT_EQ(text::resolveCi(dir.path(), QStringLiteral("TOTO-2009069\\toto-2009069-Odds.TXT")),
              dir.path() + QStringLiteral("/toto-2009069/toto-2009069-odds.txt"));
    EXPECT_TRUE(text::fileExistsCi(dir.path() + QStringLiteral("/B.TXT")));
    QStringList files = text::listFolder(dir.path());
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("/A.txt")));
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("/b.txt")));
    EXPECT_EQ(text::listFolder(dir.path(), text::ListKind::Folders).size(), 1);
}

TEST(Paths, SafeFileName) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"名字", "名字"}, {"../etc/passwd", "__etc_passwd"}, {"a:b*c?", "a_b_c_"}, {"", "_"}, {"..", "_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::safeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace test_textfile
