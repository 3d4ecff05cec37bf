// The reasons of failed writes: one table from the system's errors to Chinese texts, used by
// the atomic writers and by every failed-write text, whatever language the system or Qt
// speaks.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>

#include "platform/text/TextFile.h"
#include "support/WriteFaults.h"

namespace test_write_errors {

// No Latin letter: the reason reads in Chinese only.
bool chineseOnly(const QString& s) {
    return !s.isEmpty() && !s.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

// Qt's own texts in Chinese while it lives, as the program has them.
class QtInChinese {
public:
    QtInChinese() {
        ok = t_.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
             QCoreApplication::installTranslator(&t_);
    }
    ~QtInChinese() { QCoreApplication::removeTranslator(&t_); }
    bool ok = false;

private:
    QTranslator t_;
};

TEST(WriteErrorReason, EveryErrorAWriteMeetsHasItsOwnChineseText) {
    const int errors[] = {ENOSPC,  EDQUOT,  EACCES, EPERM,  EROFS,  EISDIR, ENAMETOOLONG,
                          EIO,     ENOTDIR, EFBIG,  EMFILE, ENFILE, ENOMEM, ELOOP,
                          ETXTBSY, EBUSY,   EEXIST, EXDEV,  EINVAL, EINTR};
    std::set<QString> seen;
    for (const int e : errors) {
        const QString why = text::writeErrorReason(e);
        EXPECT_TRUE(chineseOnly(why)) << e << " " << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("未知错误"))) << e;
        EXPECT_FALSE(why.contains(QStringLiteral("系统错误"))) << e << " is not in the table";
        EXPECT_TRUE(seen.insert(why).second) << e << " shares its text: " << why.toStdString();
    }
    EXPECT_EQ(text::writeErrorReason(ENOSPC), QStringLiteral("磁盘空间不足"));
    // An error no write is expected to meet still reads in the same words, with its number.
    EXPECT_EQ(text::writeErrorReason(EPROTO), QStringLiteral("系统错误（错误号 %1）").arg(EPROTO));
}

TEST(WriteErrorReason, AMissingFolderIsSaidOnlyWhenItIsMissing) {
    QTemporaryDir dir;
    const QString gone = dir.path() + QStringLiteral("/gone");
    EXPECT_EQ(text::writeErrorReason(ENOENT, gone + QStringLiteral("/a.txt")),
              QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(gone));
    // The folder is there (a file cannot be made in it, as in /proc): no word of a missing folder.
    const QString there = text::writeErrorReason(ENOENT, dir.path() + QStringLiteral("/a.txt"));
    EXPECT_FALSE(there.contains(QStringLiteral("不存在"))) << there.toStdString();
    EXPECT_TRUE(chineseOnly(there));
    // A file stands where the folder should be.
    ASSERT_TRUE(text::writeTextAtomic(dir.path() + QStringLiteral("/plain"), QStringLiteral("x")));
    EXPECT_EQ(text::writeErrorReason(ENOENT, dir.path() + QStringLiteral("/plain/a.txt")),
              text::writeErrorReason(ENOTDIR));
}

TEST(WriteErrorReason, SystemTextsInEitherLanguageBecomeTheTablesText) {
    QtInChinese zh;
    ASSERT_TRUE(zh.ok);
    struct Case {
        const char* name;
        QString why;
        int systemError;
        QString want;
    };
    const Case cases[] = {
        {"C library, English", QString::fromLocal8Bit(std::strerror(EPERM)), 0,
         text::writeErrorReason(EPERM)},
        {"Qt, translated", qt_error_string(ENOSPC), 0, text::writeErrorReason(ENOSPC)},
        {"Qt, with a full stop", QString::fromLocal8Bit(std::strerror(EROFS)) + QLatin1Char('.'), 0,
         text::writeErrorReason(EROFS)},
        {"Qt knows no reason, the system does", QCoreApplication::translate("QIODevice", "Unknown error"),
         ENOSPC, text::writeErrorReason(ENOSPC)},
        {"English unknown, the system knows", QStringLiteral("Unknown error"), EIO,
         text::writeErrorReason(EIO)},
        {"the program's own words stay", QStringLiteral("写入中断。"), ENOSPC, QStringLiteral("写入中断。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::writeErrorReason(c.why, QString(), c.systemError), c.want);
    }
    EXPECT_EQ(text::failedWriteText(QStringLiteral("导出媒体失败。"), QStringLiteral("/a/b.txt"),
                                    QString::fromLocal8Bit(std::strerror(ENOSPC))),
              QStringLiteral("导出媒体失败：/a/b.txt（磁盘空间不足）"));
}

// Each writer family, each step, an injected system error: the writer's reason and the last
// write error are the table's text, the old file stays and nothing is left behind.
TEST(WriteErrorReason, InjectedErrorsReachTheWritersReason) {
    QtInChinese zh;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/out.txt");
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("旧")));
    const text::WriteStage stages[] = {text::WriteStage::Open, text::WriteStage::BeforeData,
                                       text::WriteStage::HalfData, text::WriteStage::AtRename};
    for (const bool named : {false, true}) {
        for (const text::WriteStage stage : stages) {
            for (const int e : {ENOSPC, EACCES, EROFS, EIO}) {
                SCOPED_TRACE(testing::Message() << (named ? "named at commit " : "plain ")
                                                << testing_support::stageName(stage) << " errno " << e);
                const QStringList before = testing_support::folderListing(dir.path());
                QString why;
                bool ok = true;
                {
                    testing_support::WriteErrorScope fault(stage, e);
                    if (named) {
                        text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, path);
                        out.appendText(QStringLiteral("新的内容\r\n"));
                        ok = out.commitAs(path);
                        why = out.errorString();
                    } else {
                        ok = text::writeTextAtomic(path, QStringLiteral("新的内容\r\n"), &why);
                    }
                    EXPECT_EQ(fault.failed().size(), 1);
                }
                EXPECT_FALSE(ok);
                EXPECT_EQ(why, text::writeErrorReason(e));
                EXPECT_EQ(text::lastWriteError(), why);
                EXPECT_EQ(text::readText(path), QStringLiteral("旧"));
                EXPECT_EQ(testing_support::folderListing(dir.path()), before);
            }
        }
    }
}

// Real failures, no injection: the reasons the system gives are told in the table's words.
TEST(WriteErrorReason, RealFailuresReadInChinese) {
    QtInChinese zh;
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString path;
        QString want;  // empty: any Chinese text without a word of a missing folder
    };
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const Case cases[] = {
        {"missing folder", dir.path() + QStringLiteral("/gone/a.txt"),
         QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(dir.path() + QStringLiteral("/gone"))},
        {"a folder stands at the target", dir.path() + QStringLiteral("/sub"),
         text::writeErrorReason(EISDIR)},
        {"name too long", dir.path() + QLatin1Char('/') + QString(300, QLatin1Char('n')),
         text::writeErrorReason(ENAMETOOLONG)},
        {"a folder no file can be made in", QStringLiteral("/proc/qc-write-test.txt"), QString()},
    };
    for (const Case& c : cases) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (named ? " named at commit" : " plain"));
            QString why;
            bool ok = true;
            if (named) {
                text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, c.path);
                out.appendText(QStringLiteral("x"));
                ok = out.commitAs(c.path);
                why = out.errorString();
            } else {
                ok = text::writeTextAtomic(c.path, QStringLiteral("x"), &why);
            }
            EXPECT_FALSE(ok);
            if (!c.want.isEmpty()) {
                EXPECT_EQ(why, c.want);
            } else {
                EXPECT_TRUE(chineseOnly(why)) << why.toStdString();
                EXPECT_FALSE(why.contains(QStringLiteral("不存在"))) << why.toStdString();
            }
        }
    }
}

// A write the system cuts short (here a file-size limit, as a full disk would cut it): the
// device knows no reason ("Unknown error", "未知错误"), the system's error does, and that is
// what the writer tells.
TEST(WriteErrorReason, AShortWriteTellsTheSystemsError) {
    QtInChinese zh;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/big.txt");
    const QString big(512 * 1024, QLatin1Char('3'));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString plain, named;
    bool plainOk = true, namedOk = true;
    plainOk = text::writeTextAtomic(path, big, &plain);
    {
        text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, path);
        out.appendText(big);
        namedOk = out.commitAs(path);
        named = out.errorString();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(plainOk);
    EXPECT_FALSE(namedOk);
    EXPECT_EQ(plain, text::writeErrorReason(EFBIG));
    EXPECT_EQ(named, text::writeErrorReason(EFBIG));
    EXPECT_FALSE(QFile::exists(path));
}

// A run that counts the files it could not write names the first: the scope sees the first
// failed write while it lives, and only those.
TEST(WriteErrorReason, TheFirstFailedWriteOfARunIsNamed) {
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a.txt"), b = dir.path() + QStringLiteral("/b.txt");
    const QString gone = dir.path() + QStringLiteral("/gone/c.txt");
    ASSERT_FALSE(text::writeTextAtomic(gone, QStringLiteral("x")));  // before the scope: not its own
    text::FirstWriteFailure first;
    EXPECT_FALSE(first.failed());
    EXPECT_EQ(first.text(), QString());
    EXPECT_TRUE(text::writeTextAtomic(a, QStringLiteral("x")));
    EXPECT_FALSE(first.failed());
    {
        testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC, QStringLiteral("b.txt"));
        EXPECT_FALSE(text::writeTextAtomic(b, QStringLiteral("x")));
    }
    EXPECT_FALSE(text::writeTextAtomic(gone, QStringLiteral("x")));
    EXPECT_EQ(first.text(), QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(b) +
                                QStringLiteral("（磁盘空间不足）"));
}

}  // namespace test_write_errors

namespace test_write_errors {

// A side file that cannot be deleted (an emptied list whose file stays) is a failed write like
// any other: the window's collection of its close-time failures names it with the reason.
TEST(WriteFailuresOnClose, AFileThatCannotBeDeletedIsAmongTheFailures) {
    QTemporaryDir dir;
    const QString stuck = dir.path() + QStringLiteral("/list.txt");
    ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/inside")));  // a folder in the file's place
    const QString gone = dir.path() + QStringLiteral("/gone.txt");
    const text::WriteFailures failures;
    QString why;
    EXPECT_TRUE(text::removeFile(gone, &why));  // nothing there: nothing failed
    EXPECT_FALSE(failures.failed());
    EXPECT_FALSE(text::removeFile(stuck, &why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(failures.failed());
    EXPECT_TRUE(failures.text().contains(QDir::toNativeSeparators(stuck))) << failures.text().toStdString();
    EXPECT_TRUE(failures.text().contains(why)) << failures.text().toStdString();
    EXPECT_EQ(text::lastWriteError(), why);
}

}  // namespace test_write_errors
