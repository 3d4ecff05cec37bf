// The folder conversion over files whose names are not text (made from raw bytes in a
// temporary folder): they are read through their bytes and converted with the rest, their
// outputs named by the names they show, and a second run converts the same sources again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "workset/export/BatchConvert.h"

namespace ByteNamesConvertTest_unit {

using namespace wsexport;
using testing_support::putByteNamedFile;

namespace {

// n media lines of one author, as GBK bytes.
QByteArray mediaBytes(const QString& author, int n) {
    QString t;
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("媒体%1\t").arg(i) + author +
             QStringLiteral("\t3-31-310-3-31-3-10-3-0-3-3-30-0-1\r\n");
    return text::toGbk(t);
}

bool exists(const QByteArray& path) { return ::access(path.constData(), F_OK) == 0; }

}  // namespace

TEST(ByteNamesConvert, FilesWhoseNamesAreNoTextAreConvertedWithTheRest) {
    testing_support::ByteNamedTempDir names, dir;
    text::setReadableNamesFolder(names.path());
    const QString root = dir.filePath(QStringLiteral("媒体"));
    ASSERT_TRUE(QDir().mkpath(root));
    const QByteArray rootBytes = QFile::encodeName(root);
    putByteNamedFile(rootBytes, "ok.txt", mediaBytes(QStringLiteral("甲"), 2));
    putByteNamedFile(rootBytes, testing_support::kGbkName, mediaBytes(QStringLiteral("乙"), 3));
    putByteNamedFile(rootBytes, testing_support::kStrayName, mediaBytes(QStringLiteral("丙"), 4));
    const QByteArray sub = rootBytes + "/sub\xB2\xE2";  // a subfolder "sub测" named in GBK
    ASSERT_EQ(::mkdir(sub.constData(), 0755), 0);
    putByteNamedFile(sub, "b.txt", mediaBytes(QStringLiteral("丁"), 1));
    // Hidden entries stay out, as they always did.
    putByteNamedFile(rootBytes, ".hidden.txt", mediaBytes(QStringLiteral("戊"), 1));
    ASSERT_EQ(::mkdir((rootBytes + "/.hidden").constData(), 0755), 0);
    putByteNamedFile(rootBytes + "/.hidden", "c.txt", mediaBytes(QStringLiteral("己"), 1));

    ExportOptions o;
    o.FormatIndex = FmtDyjSuper;
    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        const FolderConvertResult r = ConvertMediaFolderFiles(root, o, ExportContext{}, ToleranceOptions{});
        EXPECT_EQ(r.files, 4);
        EXPECT_EQ(r.failed, 0);
        ASSERT_TRUE(r.mergedOk);
        const QString merged = text::fromGbk(text::readBytes(r.merged));
        EXPECT_EQ(merged.count(QStringLiteral("\r\n")), 2 + 3 + 4 + 1 + 1) << merged.toStdString();
        for (const char* author : {"甲", "乙", "丙", "丁"})
            EXPECT_TRUE(merged.contains(QString::fromUtf8(author))) << author;
        // Each output beside its source, named by the name the source shows.
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/超媒_ok.zsm")));
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/超媒_测试.zsm")));
        EXPECT_TRUE(QFile::exists(root + QStringLiteral("/超媒_bad") + QChar(0xFFFD) + QChar(0xFFFD) +
                                  QStringLiteral(".zsm")));
        EXPECT_TRUE(exists(sub + "/超媒_b.zsm"));
    }
    // The sources are where they were.
    EXPECT_TRUE(exists(rootBytes + '/' + testing_support::kGbkName));
    EXPECT_TRUE(exists(rootBytes + '/' + testing_support::kStrayName));
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
}

// The custom conversion lists and converts files whose names are not text with the rest, and
// writes each output beside its source under the name it shows.
TEST(ByteNamesConvert, TheCustomConversionTakesFilesWhoseNamesAreNoText) {
    QTemporaryDir names, dir;
    text::setReadableNamesFolder(names.path());
    const QByteArray root = QFile::encodeName(dir.path());
    putByteNamedFile(root, "ok.txt", mediaBytes(QStringLiteral("甲"), 2));
    putByteNamedFile(root, testing_support::kGbkName, mediaBytes(QStringLiteral("乙"), 3));
    putByteNamedFile(root, testing_support::kStrayName, mediaBytes(QStringLiteral("丙"), 4));
    putByteNamedFile(root, ".hidden.txt", mediaBytes(QStringLiteral("戊"), 1));
    const PevrelResult r = ConvertMediaFolderPevrel(dir.path(), QStringLiteral("MT"), false);
    EXPECT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.files, 3);
    EXPECT_EQ(r.written, 2 + 3 + 4);
    EXPECT_EQ(text::readLines(dir.filePath(QStringLiteral("测试.mt.txt"))).size(), 3);
    EXPECT_EQ(text::readLines(dir.filePath(QStringLiteral("bad") + QChar(0xFFFD) + QChar(0xFFFD) +
                                           QStringLiteral(".mt.txt")))
                  .size(),
              4);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("ok.mt.txt"))));
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
}

}  // namespace ByteNamesConvertTest_unit
