/*
 * Gives entries whose name bytes no QString can hold a path that opens: a symbolic link, each in a
 * small folder of its own under one root folder. listFolderReadable finds such entries by reading
 * the directory as bytes and asks readableName for a link to each. One registry, shared by the
 * whole process and guarded by its mutex, remembers the links, so an entry keeps its link and
 * shownPath can turn a link back into the path to display. The remove functions take links off the
 * disk as well as out of the registry.
 */
#include "platform/text/ReadableNames.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "platform/text/TextFile.h"

namespace text {
namespace {

// The two maps are kept in step: each link is a value in byPath and a key in shown, so whoever
// drops one must drop the other. The counter next is not reset when the maps are cleared, so
// holder numbers are not used again within a run.
struct Registry {
    QMutex mutex;
    QString folder;                     // set by tests; empty: the default
    QHash<QByteArray, QString> byPath;  // the entry's full path (bytes) -> its readable name
    QHash<QString, QString> shown;      // a readable name -> the entry's shown path
    int next = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

QString defaultFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The temporary folder may be shared between users, so the name below carries the user id.
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return base + QStringLiteral("/QuarnelbyCenter.%1.names").arg(uint(::getuid()));
}

// Reads r.folder, so the caller must hold the registry's mutex.
QString folderOf(const Registry& r) { return r.folder.isEmpty() ? defaultFolder() : r.folder; }

bool isLink(const QByteArray& path) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is gone still counts as one.
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QByteArray absoluteBytes(const QByteArray& path) {
    if (path.startsWith('/')) return path;
    // The path becomes a link target, and a relative target would be resolved from the link's
    // folder, not from the working folder.
    return QFile::encodeName(QDir::currentPath()) + '/' + path;
}

// The folder part (without the last "/") and the last part of a full path.
std::pair<QByteArray, QByteArray> splitLast(const QByteArray& path) {
    const qsizetype k = path.lastIndexOf('/');
    if (k < 0) return {QByteArray(), path};
    // For "/x" the folder part is empty and the name "x"; shownPathOf puts the "/" back between
    // them.
    return {path.left(k), path.mid(k + 1)};
}

// The shown path of an entry: its folder as text (a folder that is text itself, or one this
// program reaches through a readable name) and its shown name.
QString shownPathOf(const Registry& r, const QByteArray& path) {
    const auto [folder, name] = splitLast(path);
    QString shownFolder = QFile::decodeName(folder);
    if (!nameIsText(folder)) {
        // Looks in the map directly because readableName already holds the mutex, which is not
        // recursive; calling readableName from here would deadlock.
        const auto it = r.byPath.constFind(folder);
        shownFolder = it != r.byPath.constEnd() ? *it : shownName(folder);
    }
    return shownFolder + QLatin1Char('/') + shownName(name);
}

// Removes a link and the folder made for it; never follows the link.
void removeLinkFolder(const QString& link) {
    const QByteArray bytes = QFile::encodeName(link);
    // Only a link is unlinked, so a real file at this path stays, and rmdir then fails because the
    // folder is not empty.
    if (isLink(bytes)) ::unlink(bytes.constData());
    ::rmdir(QFile::encodeName(QFileInfo(link).path()).constData());
}

bool lessByName(const std::pair<QString, QString>& a, const std::pair<QString, QString>& b) {
    const int c = a.first.compare(b.first, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.first < b.first;
}

}  // namespace

// Broken UTF-8 decodes to replacement characters, which encode to other bytes, so the round trip
// shows whether the name survives.
bool nameIsText(const QByteArray& name) { return QFile::encodeName(QFile::decodeName(name)) == name; }

QString shownName(const QByteArray& name) {
    if (nameIsText(name)) return QFile::decodeName(name);
    const QString gbk = fromGbk(name);
    // Encoding back proves that the bytes really are GBK. The bytes C4 E3, for example, are not
    // valid UTF-8 but read as "你" and encode to the same two bytes, so "你" is shown.
    if (toGbk(gbk) == name) return gbk;
    return QString::fromUtf8(name);
}

QString readableName(const QByteArray& given) {
    const QByteArray path = absoluteBytes(given);
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    if (const auto it = r.byPath.constFind(path); it != r.byPath.constEnd()) {
        // The link may have been removed from disk since it was made. Then both records are
        // dropped and a new link is made below.
        if (isLink(QFile::encodeName(*it))) return *it;
        r.shown.remove(*it);
        r.byPath.erase(it);
    }
    const QString root = folderOf(r);
    if (!QDir().mkpath(root)) return QString();
    ::chmod(QFile::encodeName(root).constData(), 0700);
    // Each link in a folder of its own, so that it keeps the entry's shown name whole.
    QString holder;
    // A folder left by an earlier process with the same id can hold the number already. If
    // "4321-1" exists, EEXIST leads on to "4321-2"; any other error ends the attempt.
    for (int tries = 0; tries < 100 && holder.isEmpty(); ++tries) {
        const QString next = root + QStringLiteral("/%1-%2").arg(qint64(::getpid())).arg(++r.next);
        if (::mkdir(QFile::encodeName(next).constData(), 0700) == 0)
            holder = next;
        else if (errno != EEXIST)
            return QString();
    }
    if (holder.isEmpty()) return QString();
    const QString link = holder + QLatin1Char('/') + shownName(splitLast(path).second);
    if (::symlink(path.constData(), QFile::encodeName(link).constData()) != 0) {
        ::rmdir(QFile::encodeName(holder).constData());
        return QString();
    }
    // Recorded only once the link exists, so a failed attempt leaves nothing in the maps.
    r.shown.insert(link, shownPathOf(r, path));
    r.byPath.insert(path, link);
    return link;
}

QString shownPath(const QString& path) {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.shown.value(path, path);
}

QStringList listFolderReadable(const QString& dir, ListKind kind) {
    const QStringList plain = listFolder(dir, kind);
    const QDir d(normalizeSeparators(dir));
    const QString base = d.path() + QLatin1Char('/');
    // When dir is itself a readable name, this path runs through its link, and so do the paths
    // under which the entries inside are registered.
    QByteArray folder = QFile::encodeName(d.absolutePath());
    if (folder.endsWith('/')) folder.chop(1);  // the root folder
    // The entries Qt leaves out: names that are not text, of regular files and folders.
    std::vector<QByteArray> odd;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name == "." || name == ".." || nameIsText(name)) continue;
            struct stat st {};
            // stat follows links, so a link to a folder counts as a folder, and an entry whose
            // target is missing is skipped.
            if (::stat((folder + '/' + name).constData(), &st) != 0) continue;
            const bool isFolder = S_ISDIR(st.st_mode);
            if (!isFolder && !S_ISREG(st.st_mode)) continue;
            if ((kind == ListKind::Files && isFolder) || (kind == ListKind::Folders && !isFolder)) continue;
            odd.push_back(name);
        }
        ::closedir(d);
    }
    // The plain listing is already sorted by the same rule.
    if (odd.empty()) return plain;
    std::vector<std::pair<QString, QString>> all;  // name as sorted, path
    for (const QString& p : plain) all.emplace_back(p.mid(base.size()), p);
    for (const QByteArray& name : odd) {
        // readableName takes the mutex itself, so it must not be held here.
        const QString link = readableName(folder + '/' + name);
        if (!link.isEmpty()) all.emplace_back(shownName(name), link);
    }
    // Sorting uses the shown name, not the link's path, whose numbered folder would put these
    // entries out of place.
    std::sort(all.begin(), all.end(), lessByName);
    QStringList out;
    out.reserve(qsizetype(all.size()));
    for (auto& [name, path] : all) out << std::move(path);
    return out;
}

QString readableNamesFolder() {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    return folderOf(r);
}

void setReadableNamesFolder(const QString& folder) {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.folder = folder;
    // The records point into the former folder, so they are forgotten; the links there stay on
    // disk.
    r.byPath.clear();
    r.shown.clear();
}

void removeReadableName(const QString& path) {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    // A path that is not a registered link ends here, before anything on disk is touched.
    if (!r.shown.remove(path)) return;
    for (auto it = r.byPath.begin(); it != r.byPath.end(); ++it)
        if (*it == path) {
            r.byPath.erase(it);
            break;
        }
    removeLinkFolder(path);
}

void removeReadableNames() {
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    // The records go first, even when the folder cannot be opened. The removal then follows what
    // is on disk, not the maps, so links left by earlier runs go too.
    r.byPath.clear();
    r.shown.clear();
    const QByteArray root = QFile::encodeName(folderOf(r));
    DIR* d = ::opendir(root.constData());
    if (!d) return;
    // Names are gathered before anything is removed, because POSIX leaves open what readdir
    // returns for entries that change during the walk.
    std::vector<QByteArray> holders;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..") holders.push_back(root + '/' + name);
    }
    ::closedir(d);
    for (const QByteArray& holder : holders) {
        if (DIR* h = ::opendir(holder.constData())) {
            std::vector<QByteArray> links;
            while (const dirent* e = ::readdir(h)) {
                const QByteArray name(e->d_name);
                if (name != "." && name != "..") links.push_back(holder + '/' + name);
            }
            ::closedir(h);
            for (const QByteArray& link : links)
                if (isLink(link)) ::unlink(link.constData());
        }
        ::rmdir(holder.constData());
    }
}

}  // namespace text
