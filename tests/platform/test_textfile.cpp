#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"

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
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("old")));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString err;
    const bool wrote = text::writeTextAtomic(path, QStringLiteral("new"), &err);
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!wrote) {  // root ignores folder permissions; the check holds for everyone else
        EXPECT_FALSE(err.isEmpty());
        EXPECT_EQ(text::readText(path), QStringLiteral("old"));
    }
    // A target whose folder is missing, or which is a folder, fails and is reported.
    EXPECT_FALSE(
        text::writeTextAtomic(dir.filePath(QStringLiteral("no/such/folder.txt")), QStringLiteral("x")));
    QDir(dir.path()).mkpath(QStringLiteral("adir/inner"));
    EXPECT_FALSE(text::writeTextAtomic(dir.filePath(QStringLiteral("adir")), QStringLiteral("x")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("adir/inner"))).isDir());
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
