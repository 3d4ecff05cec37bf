// Files whose names are not text, made from raw bytes in a temporary folder: the folder listing
// gives them by readable names that open them, shows their names, and the readable names go
// again without touching the files they lead to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"

namespace test_readable_names {

using testing_support::kGbkName;
using testing_support::kStrayName;
using testing_support::putByteNamedFile;

class ReadableNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(names.isValid() && folder.isValid());
        text::setReadableNamesFolder(names.path() + QStringLiteral("/names"));
    }
    void TearDown() override {
        text::removeReadableNames();
        text::setReadableNamesFolder(QString());
    }
    QStringList fileNames(const QStringList& paths) {
        QStringList out;
        for (const QString& p : paths) out << QFileInfo(p).fileName();
        return out;
    }
    testing_support::ByteNamedTempDir names, folder;
};

// Beside a plain file, a GBK name and a name of stray bytes: listed in name order by the
// names they show, each read through its readable name with its own bytes; a folder whose
// name is not text lists its files the same way.
TEST_F(ReadableNamesTest, TheListingGivesNamesThatAreNoTextAndTheyOpen) {
    const QString dir = folder.path();
    const QByteArray dirBytes = QFile::encodeName(dir);
    putByteNamedFile(dirBytes, "ok.txt", "plain");
    putByteNamedFile(dirBytes, kGbkName, "gbk-named");
    putByteNamedFile(dirBytes, kStrayName, "stray-named");
    const QByteArray oddFolder = dirBytes + "/sub\xB2\xE2";  // "sub测" in GBK
    ASSERT_EQ(::mkdir(oddFolder.constData(), 0755), 0);
    putByteNamedFile(oddFolder, "inner.txt", "inner");

    EXPECT_EQ(text::listFolder(dir).size(), 1) << "Qt itself leaves them out";
    const QStringList files = text::listFolderReadable(dir);
    const QString stray = QStringLiteral("bad") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral(".txt");
    ASSERT_EQ(fileNames(files), (QStringList{stray, QStringLiteral("ok.txt"), QStringLiteral("测试.txt")}));
    EXPECT_EQ(text::readBytes(files[0]), "stray-named");
    EXPECT_EQ(text::readBytes(files[1]), "plain");
    EXPECT_EQ(text::readBytes(files[2]), "gbk-named");
    EXPECT_EQ(files[1], dir + QStringLiteral("/ok.txt"));
    EXPECT_EQ(text::shownPath(files[2]), dir + QStringLiteral("/测试.txt"));
    EXPECT_EQ(text::shownPath(files[1]), files[1]);
    // The same file keeps its readable name.
    EXPECT_EQ(text::listFolderReadable(dir), files);

    const QStringList folders = text::listFolderReadable(dir, text::ListKind::Folders);
    ASSERT_EQ(fileNames(folders), QStringList{QStringLiteral("sub测")});
    const QStringList inner = text::listFolderReadable(folders[0]);
    ASSERT_EQ(inner.size(), 1);
    EXPECT_EQ(text::readBytes(inner[0]), "inner");
    // A file written beside one in that folder lands in the folder itself.
    ASSERT_TRUE(text::writeTextAtomic(QFileInfo(inner[0]).path() + QStringLiteral("/beside.txt"),
                                      QStringLiteral("x")));
    EXPECT_EQ(::access((oddFolder + "/beside.txt").constData(), F_OK), 0);

    // The readable names go; the files and folders they led to stay.
    text::removeReadableNames();
    EXPECT_FALSE(QFileInfo::exists(files[2]));
    EXPECT_EQ(
        QDir(names.path() + QStringLiteral("/names")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());
    EXPECT_EQ(::access((dirBytes + '/' + kGbkName).constData(), F_OK), 0);
    EXPECT_EQ(::access((oddFolder + "/inner.txt").constData(), F_OK), 0);
    // One readable name goes alone.
    const QString again = text::readableName(dirBytes + '/' + kStrayName);
    ASSERT_TRUE(QFileInfo(again).isFile());
    text::removeReadableName(again);
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_EQ(::access((dirBytes + '/' + kStrayName).constData(), F_OK), 0);
}

}  // namespace test_readable_names
