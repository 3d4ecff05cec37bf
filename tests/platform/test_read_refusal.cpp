// Names given for reading that are not regular files on a disk (a named pipe, a device, a file
// of /proc) are refused before anything opens them: no reader waits on a pipe that nobody
// writes, and the refusal names the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/text/TextFile.h"
#include "platform/text/TextPieces.h"
#include "support/PipeGuard.h"

namespace test_read_refusal {

TEST(ReadRefusal, PipesDevicesAndProcFilesAreRefusedByEveryReader) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("媒体.txt"));
    const testing_support::PipeGuard pipe(fifo);
    ASSERT_TRUE(pipe.made());
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    // The link is an ordinary-looking name that leads to the pipe, so a check that examined only
    // the link and not its target would let it through.
    ASSERT_TRUE(QFile::link(fifo, link));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(plain, "a\r\nb\r\n"));

    struct Reader {
        const char* what;
        std::function<bool(const QString&)> read;  // whether it read the file
    } readers[] = {
        {"readBytes",
         [](const QString& p) {
             // ok starts as true, the wrong answer for a refused name, so a reader that returns
             // early without setting it counts as having read the file and fails the test.
             bool ok = true;
             text::readBytes(p, &ok);
             return ok;
         }},
        {"readText",
         [](const QString& p) {
             bool ok = true;
             text::readText(p, &ok);
             return ok;
         }},
        {"readLines",
         [](const QString& p) {
             bool ok = true;
             text::readLines(p, &ok);
             return ok;
         }},
        {"readHead",
         [](const QString& p) {
             bool ok = true;
             text::readHead(p, 16, &ok);
             return ok;
         }},
        {"readTextInPieces",
         [](const QString& p) {
             bool ok = true;
             text::readTextInPieces(p, &ok, {});
             return ok;
         }},
        {"openForReading",
         [](const QString& p) {
             QFile f(p);
             QString why;
             const bool ok = text::openForReading(f, {}, &why);
             // The reason and the result must agree: no text on success, some text on refusal.
             // Because the check sits inside the lambda, it holds for the plain file as well as
             // for the refused names.
             EXPECT_EQ(ok, why.isEmpty());
             return ok;
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.what);
        for (const QString& p :
             {fifo, link, QStringLiteral("/dev/null"), QStringLiteral("/proc/self/status")}) {
            SCOPED_TRACE(p.toStdString());
            EXPECT_FALSE(r.read(p));
        }
        // The same reader must still read an ordinary file, otherwise one that refuses whatever it
        // is given would pass the loop above.
        EXPECT_TRUE(r.read(plain));
    }
    // Asked only after all readers have run, so one check covers the pipe under its own name and
    // through the link.
    EXPECT_FALSE(pipe.waitedOn()) << "a reader opened the pipe and waited on it";

    for (const QString& p : {fifo, link, QStringLiteral("/proc/self/stat"), QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(text::readRefusal(p), text::notRegularFileText(p));
        EXPECT_TRUE(text::readRefusal(p).endsWith(QDir::toNativeSeparators(p))) << "the file is not named";
    }
    EXPECT_TRUE(text::readRefusal(plain).isEmpty());
    // A missing file yields no refusal text either, so an empty result does not mean that the name
    // can be opened.
    EXPECT_TRUE(text::readRefusal(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
    EXPECT_EQ(text::notRegularFileText(fifo),
              QStringLiteral("不是普通文件（管道、设备或系统文件），不能读取：") + fifo);
}

}  // namespace test_read_refusal
