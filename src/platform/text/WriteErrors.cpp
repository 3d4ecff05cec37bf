// The reasons of failed writes, in the program's words: one table from the system's error
// numbers to Chinese texts, and the text of a failed write built from it.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cerrno>
#include <cstring>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/text/WriteFaults.h"

namespace text {
namespace {

struct Reason {
    int error;
    const char16_t* text;
};

// Every error that making, writing, flushing, closing or renaming a file can end in.
constexpr Reason kReasons[] = {
    {ENOSPC, u"磁盘空间不足"},
    {EDQUOT, u"超出了磁盘配额"},
    {EACCES, u"没有写入权限"},
    {EPERM, u"系统不允许此操作"},
    {EROFS, u"所在的磁盘只能读取"},
    {EISDIR, u"同名的文件夹已存在"},
    {ENAMETOOLONG, u"文件名太长"},
    {EIO, u"磁盘读写出错"},
    {ENOTDIR, u"路径中有一段不是文件夹"},
    {ENOENT, u"无法在此位置建立文件"},
    {EFBIG, u"文件超过了允许的大小"},
    {EMFILE, u"程序打开的文件太多"},
    {ENFILE, u"系统打开的文件太多"},
    {ENOMEM, u"内存不足"},
    {ELOOP, u"路径中的符号链接层数太多"},
    {ETXTBSY, u"文件正在运行，不能写入"},
    {EBUSY, u"文件或设备正忙"},
    {EEXIST, u"文件已存在"},
    {EXDEV, u"不能跨磁盘改名"},
    {EINVAL, u"文件名或参数无效"},
    {ENXIO, u"设备不存在"},
    {ENODEV, u"设备不存在"},
    {EAGAIN, u"资源暂时不可用"},
    {EINTR, u"操作被中断"},
    {EBADF, u"文件句柄无效"},
    {EPIPE, u"管道已关闭"},
    {ESTALE, u"网络文件已失效"},
    {ENOTEMPTY, u"文件夹不是空的"},
    {EMLINK, u"链接数太多"},
    {EOVERFLOW, u"文件太大，超出了可处理的范围"},
    {EOPNOTSUPP, u"文件系统不支持此操作"},
    {ETIMEDOUT, u"操作超时"},
    {ENOLCK, u"无法锁定文件"},
};

const Reason* findReason(int error) {
    for (const Reason& r : kReasons)
        if (r.error == error) return &r;
    return nullptr;
}

QString withoutStop(QString s) {
    s = s.trimmed();
    while (s.endsWith(QChar(u'。')) || s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// The error a system text stands for: the C library's text or Qt's (translated or not), or
// the reason Qt's atomic file gives for a target that is a folder.
int errorOfText(const QString& why) {
    const QString w = withoutStop(why);
    if (w.isEmpty()) return 0;
    if (w == QLatin1String("Filename refers to a directory") ||
        w == withoutStop(QCoreApplication::translate("QSaveFile", "Filename refers to a directory")))
        return EISDIR;
    for (const Reason& r : kReasons) {
        if (w == withoutStop(QString::fromLocal8Bit(std::strerror(r.error))) ||
            w == withoutStop(qt_error_string(r.error)))
            return r.error;
    }
    return 0;
}

// The text Qt's devices give when they know no reason.
bool isUnknownText(const QString& why) {
    const QString w = withoutStop(why);
    return w.isEmpty() || w == QLatin1String("Unknown error") ||
           w == withoutStop(QCoreApplication::translate("QIODevice", "Unknown error"));
}

// The folders that makeFolder could not make, by their clean absolute paths, with the error
// the making ended in; a folder leaves when it is made. Kept small: a program that fails to
// make thousands of folders forgets the oldest reasons all at once.
struct FolderFailures {
    QMutex mutex;
    QHash<QString, int> errors;
};

FolderFailures& folderFailures() {
    static FolderFailures f;
    return f;
}

constexpr qsizetype kKeptFolderFailures = 4096;

QString folderKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(normalizeSeparators(path)).absoluteFilePath());
}

// The error that making the folder ended in (0 when it was not tried).
int failedMaking(const QString& key) {
    FolderFailures& f = folderFailures();
    const QMutexLocker lock(&f.mutex);
    return f.errors.value(key, 0);
}

void keepMaking(const QString& key, int error) {
    FolderFailures& f = folderFailures();
    const QMutexLocker lock(&f.mutex);
    if (error == 0) {
        f.errors.remove(key);
        return;
    }
    if (f.errors.size() >= kKeptFolderFailures) f.errors.clear();
    f.errors.insert(key, error);
}

bool isMissing(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

// The first level of a missing folder (a clean absolute path) that is missing: the highest of
// its levels whose parent is there.
QString firstMissingLevel(const QString& key) {
    QString level = key;
    for (;;) {
        const QString parent = QFileInfo(level).path();
        if (parent == level || !isMissing(parent)) return level;
        level = parent;
    }
}

// Why the folder (a clean absolute path) is not there: empty when it is a folder. A missing
// folder that no making failed for is said missing, by itself (for a file written into it) or,
// for a folder that was to be made, by its first missing level.
QString folderStateReason(const QString& key, QString* level, bool toBeMade) {
    if (level) *level = key;
    struct stat st {};
    if (::stat(QFile::encodeName(key).constData(), &st) != 0) {
        const int e = errno;
        if (e != ENOENT) return writeErrorReason(e);
        const QString first = firstMissingLevel(key);
        if (const int made = failedMaking(first)) {
            if (level) *level = first;
            return writeErrorReason(made);
        }
        return QStringLiteral("文件夹不存在：") + QDir::toNativeSeparators(toBeMade ? first : key);
    }
    if (!S_ISDIR(st.st_mode)) return writeErrorReason(ENOTDIR);
    return QString();
}

// Why a file cannot be made in the folder of `path`, the folder seen as it is now.
QString folderReason(const QString& path) {
    const QString reason = folderStateReason(folderKey(QFileInfo(path).absolutePath()), nullptr, false);
    return reason.isEmpty() ? QString::fromUtf16(findReason(ENOENT)->text) : reason;
}

}  // namespace

QString writeErrorReason(int error, const QString& path) {
    if (error == ENOENT && !path.isEmpty()) return folderReason(path);
    if (const Reason* r = findReason(error)) return QString::fromUtf16(r->text);
    return QStringLiteral("系统错误（错误号 %1）").arg(error);
}

QString writeErrorReason(const QString& why, const QString& path, int systemError) {
    if (const int e = errorOfText(why)) return writeErrorReason(e, path);
    if (systemError > 0 && isUnknownText(why)) return writeErrorReason(systemError, path);
    return why.trimmed();
}

bool makeFolder(const QString& path, int* error) {
    const QString key = folderKey(path);
    int e = detail::folderFault(key);
    if (e == 0 && ::mkdir(QFile::encodeName(key).constData(), 0777) != 0) {
        e = errno;
        if (e == EEXIST && QFileInfo(key).isDir()) e = 0;  // made meanwhile: it is there
    }
    keepMaking(key, e);
    if (error) *error = e;
    return e == 0;
}

QString missingFolderReason(const QString& folder, QString* level) {
    if (level) level->clear();
    if (folder.isEmpty()) return QString();
    const QString key = folderKey(folder);
    struct stat st {};
    if (::stat(QFile::encodeName(key).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        // Something else stands in the folder's place.
        if (level) *level = key;
        const int made = failedMaking(key);
        return writeErrorReason(made ? made : EEXIST);
    }
    return folderStateReason(key, level, true);
}

QString fileAndReason(const QString& path, const QString& why) {
    QString s = QDir::toNativeSeparators(path);
    QString reason = writeErrorReason(why, path);
    if (reason.endsWith(QChar(u'。'))) reason.chop(1);
    if (!reason.isEmpty()) s += QStringLiteral("（") + reason + QStringLiteral("）");
    return s;
}

QString failedWriteText(const QString& what, const QString& path, const QString& why) {
    QString s = what;
    if (s.endsWith(QChar(u'。'))) s.chop(1);
    return s + QStringLiteral("：") + fileAndReason(path, why);
}

}  // namespace text
