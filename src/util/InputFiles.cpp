/*
 * Gives input files their counts and picks a folder's input files by ending or by pattern. The
 * counters resolve a path through fileAt and check isFile before they open it; the bet counts then
 * work from the size and a 64-byte head, while TxtFileLines reads the whole file. The flat scans
 * filter one filesIn listing, and the deep scans list the files of every folder that treeLevels
 * returns. Scans test the shown form of a path but hand back the listed form.
 */
#include "util/InputFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace util {

namespace InputFiles_detail {

QFileInfo fileAt(const QString& path) {
    // An empty path gives a QFileInfo without a file, whose isFile is false, so the counters'
    // usual test covers this case too.
    if (path.isEmpty()) return QFileInfo();
    return QFileInfo(text::normalizeSeparators(path));
}

// The bytes of a line end in a single-bet file: 1 when its first line ends in a LF alone (a
// file written on Linux), else 2 (CR LF, also when its first 64 bytes hold no line end).
int lineEndBytes(const QFileInfo& fi) {
    const QByteArray head = text::readHead(fi.filePath(), 64);
    const qsizetype lf = head.indexOf('\n');
    // The lf == 0 test must come first, since head[lf - 1] would otherwise index before the array.
    // After 14 results, CR LF puts the LF at index 15 with a CR before it, which gives 2.
    return lf >= 0 && (lf == 0 || head[lf - 1] != '\r') ? 1 : 2;
}

// The bets a single-bet file of that size holds: lines of 14 results and the line end (16
// bytes with CR LF), or of 14 results with 13 separators and the line end (29 bytes); nothing
// for a size of neither kind.
std::optional<int64_t> betsOfSize(int64_t size, int lineEnd) {
    const int64_t plain = 14 + lineEnd, joined = 27 + lineEnd;
    // The plain form wins when both divide the size: 464 bytes with CR LF give 464 / 16 = 29 bets,
    // not 16. A size of 58 fails 16 and gives 58 / 29 = 2. A size of 0 would pass as 0 bets, so
    // callers turn it away first.
    if (size % plain == 0) return size / plain;
    if (size % joined == 0) return size / joined;
    return std::nullopt;
}

bool isFolder(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(text::normalizeSeparators(folder)).isDir();
}

// Entries whose names are not text come through their readable names; the tests on a listed
// path read it as the path it shows.
QStringList filesIn(const QString& folder) {
    if (!isFolder(folder)) return {};
    return text::listFolderReadable(text::normalizeSeparators(folder), text::ListKind::Files);
}

QStringList foldersIn(const QStringList& parents) {
    QStringList out;
    for (const QString& p : parents) out << text::listFolderReadable(p, text::ListKind::Folders);
    return out;
}

// The folder, then each level below it down to `depth`, each level after the one above.
QStringList treeLevels(const QString& folder, int depth) {
    if (!isFolder(folder)) return {};
    QStringList all{text::normalizeSeparators(folder)};
    QStringList level = all;
    for (int d = 0; d < depth; ++d) {
        // Only the newest level is expanded, so no folder is listed twice; once a level is empty,
        // later passes add nothing.
        level = foldersIn(level);
        all << level;
        detail::yieldToEvents();
    }
    return all;
}

}  // namespace InputFiles_detail

int32_t CountFileLines(const QString& path) {
    const QFileInfo fi = InputFiles_detail::fileAt(path);
    if (!fi.isFile() || fi.size() == 0) return 0;
    return std::max<int32_t>(1, GetFileLineCount(fi.filePath()) - 1);
}

int32_t GetFileByteCount(const QString& path) {
    const QFileInfo fi = InputFiles_detail::fileAt(path);
    // The size is tested before the cast, which would otherwise cut a large size down to an
    // unrelated number.
    if (!fi.isFile() || fi.size() > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(fi.size());
}

int32_t GetStakeFileCount(const QString& path) {
    const int32_t s = GetFileByteCount(path);
    if (s == 0) return 0;
    const int lineEnd = InputFiles_detail::lineEndBytes(InputFiles_detail::fileAt(path));
    const std::optional<int64_t> exact = InputFiles_detail::betsOfSize(s, lineEnd);
    // When neither line form divides the size, whole plain lines are counted and the rest is
    // dropped: 100 bytes with CR LF give 100 / 16 = 6.
    return exact ? int32_t(*exact) : s / (14 + lineEnd);
}

int32_t EstimateStakeCount(const QString& path) {
    const QFileInfo fi = InputFiles_detail::fileAt(path);
    if (!fi.isFile()) return 0;
    const int lineEnd = InputFiles_detail::lineEndBytes(fi);
    // nearbyint follows the current rounding mode, by default half to even: 40 bytes with CR LF
    // are 2.5 lines and give 2, where std::round would give 3.
    const double n = std::nearbyint(static_cast<double>(fi.size()) / (14.0 + lineEnd));
    // The range is tested while the value is still a double, because converting one that does not
    // fit is undefined.
    return n > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(n);
}

std::optional<int64_t> ExactStakeFileCount(const QString& path) {
    const QFileInfo fi = InputFiles_detail::fileAt(path);
    if (!fi.isFile() || fi.size() == 0) return std::nullopt;
    // The size stays 64-bit here, so 3200000000 bytes with CR LF give 200000000 bets, where
    // GetStakeFileCount gives 0.
    return InputFiles_detail::betsOfSize(fi.size(), InputFiles_detail::lineEndBytes(fi));
}

int32_t TxtFileLines(const QString& path) {
    const QFileInfo fi = InputFiles_detail::fileAt(path);
    if (!fi.isFile()) return 0;
    bool ok = false;
    const QByteArray bytes = text::readBytes(fi.filePath(), &ok);
    if (!ok) return 0;
    int64_t n = 0;
    const char* p = bytes.constData();
    // Stopping one byte early keeps p[i + 1] inside the data. A lone LF or CR is not counted: CR
    // CR LF holds one pair.
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
        if (p[i] == '\r' && p[i + 1] == '\n') {
            ++n;
            ++i;
        }
    return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

QStringList ListFilesByEndings(const QString& folder, const QStringList& endings) {
    QStringList out;
    for (const QString& p : InputFiles_detail::filesIn(folder)) {
        const QString shown = text::shownPath(p);
        for (const QString& e : endings) {
            if (shown.size() > e.size() && shown.endsWith(e, Qt::CaseInsensitive)) {
                out << p;
                // Leaving at the first match lists a file once even when several endings fit its
                // path.
                break;
            }
        }
    }
    return out;
}

QStringList GetFolderMediaFiles(const QString& folder) {
    return ListFilesByEndings(folder, {QStringLiteral(".txt"), QStringLiteral(".zsm")});
}

QStringList GetFolderMediaFilesByName(const QString& folder) {
    QStringList out;
    // Both endings have 4 characters. ListFilesByEndings measures the whole path, so "in/.txt"
    // passes there and is dropped here by its 4-character name.
    for (const QString& p : GetFolderMediaFiles(folder))
        if (QFileInfo(text::shownPath(p)).fileName().size() > 4) out << p;
    return out;
}

QStringList GetFolderExtFiles(const QString& folder) {
    return ListFilesByEndings(folder, {QStringLiteral(".txt")});
}

QStringList GetFolderMediaOddsFiles(const QString& folder) {
    return ListFilesByEndings(folder,
                              {QStringLiteral(".txt"), QStringLiteral(".zsm"), QStringLiteral(".pl")});
}

QStringList SearchFolderFiles(const QString& folder, const QString& pattern) {
    QStringList out;
    for (const QString& p : InputFiles_detail::filesIn(folder))
        if (AcceptFileName(text::shownPath(p), pattern)) out << p;
    return out;
}

QStringList ListFolderFilesMatching(const QString& folder, const QString& pattern) {
    QStringList out;
    for (const QString& p : InputFiles_detail::filesIn(folder))
        if (PathMatches(text::shownPath(p), pattern)) out << p;
    return out;
}

bool PathMatches(const QString& path, const QString& pattern) {
    if (pattern.isEmpty() || pattern == QLatin1String(".*")) return true;
    // The expression is built on each call that gets this far, so a scan builds it again for every
    // file it tests.
    const regexp::VbRegExp re(pattern, false, true);
    return re.Test(path);
}

QStringList ListFolderTreeFiles(const QString& folder, const QString& pattern) {
    QStringList out;
    // The folder list is complete before the first file is listed, and its level order becomes the
    // order of the result.
    for (const QString& dir : InputFiles_detail::treeLevels(folder, 2))
        for (const QString& p : text::listFolderReadable(dir, text::ListKind::Files))
            if (AcceptFileName(text::shownPath(p), pattern)) out << p;
    return out;
}

QStringList ListMediaFilesDeep(const QString& folder, const QString& pattern) {
    QStringList out;
    for (const QString& dir : InputFiles_detail::treeLevels(folder, 3))
        for (const QString& p : text::listFolderReadable(dir, text::ListKind::Files))
            if (PathMatches(text::shownPath(p), pattern)) out << p;
    return out;
}

}  // namespace util
