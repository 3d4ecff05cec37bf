/*
 * Lists and walks folders and creates missing ones, leaving name parsing to ParseFileNameB and
 * disk reads to the text helpers. A listing checks that the folder exists, reads it in one pass,
 * then keeps the entries that pass regular-expression tests, most of them made on the shown path.
 * Deeper levels come from listing the subfolders of a whole level at once, while the full-depth
 * walk recurses and remembers where it has been. All the pattern tests share one
 * regular-expression object, and the longer walks give the message loop a turn between steps.
 */
#include "util/FolderWalk.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace util {

namespace {

// The expression object is shared, so the pattern is set immediately before each test; relying on
// one set earlier would test whatever the last caller left there. A match anywhere in the text
// counts unless the pattern carries its own anchors.
bool matches(const QString& pattern, const QString& text) {
    regexp::VbRegExp& r = regexp::SharedRegExp();
    r.setPattern(pattern);
    return r.Test(text);
}

bool isIssueDataFile(const QString& name) {
    return matches(QStringLiteral("toto-\\d{7}-(game|odds|vote|result)\\.txt"), name);
}

// The tests on a listed path read an entry reached through its readable name by the path it
// shows (its own folder's marks count, not those of the folder of readable names).
bool isMediaFile(const QString& listed) {
    const QString path = text::shownPath(listed);
    // The exclusion needs only the ending, so "abc-odds.txt" is dropped here although
    // isIssueDataFile would require "toto-" and seven digits before it.
    return matches(QStringLiteral("\\.txt|\\.zsm"), path) &&
           !matches(QStringLiteral("\\-game\\.txt|\\-odds\\.txt|\\-result\\.txt|\\-vote\\.txt"), path);
}

bool isAnyNine(const QString& listed) { return matches(QStringLiteral("任9|R9"), text::shownPath(listed)); }

QString dirOf(const QString& folder) { return text::normalizeSeparators(folder); }

bool folderExists(const QString& folder) { return !folder.isEmpty() && QFileInfo(dirOf(folder)).isDir(); }

// The files of one folder in listing order, or an empty list for a missing folder. Entries
// whose names are not text come through their readable names, as every listing here does.
QStringList filesOf(const QString& folder) {
    if (!folderExists(folder)) return {};
    return text::listFolderReadable(dirOf(folder), text::ListKind::Files);
}

QStringList subfoldersOf(const QString& folder) {
    if (!folderExists(folder)) return {};
    return text::listFolderReadable(dirOf(folder), text::ListKind::Folders);
}

// Text without a dot comes back whole, which is why "zsm", ".zsm" and "*.zsm" all reduce to "zsm".
// For x.mt.txt this gives "txt", unlike ParseFileNameB, whose extension would be ".mt.txt".
QString afterLastDot(const QString& s) {
    const int dot = s.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? s : s.mid(dot + 1);
}

// The pattern sees the whole shown path, not just the folder's own name, so a match in a parent's
// name also lets its subfolders through. CollectFolderFiles differs: it tests the bare file name.
QStringList filtered(const QStringList& folders, const QString& pattern) {
    QStringList out;
    for (const QString& f : folders)
        if (AcceptFileName(text::shownPath(f), pattern)) out << f;
    return out;
}

// Subfolders of every folder of `parents`, one parent after the other.
QStringList nextLevel(const QStringList& parents) {
    QStringList out;
    for (const QString& p : parents) {
        out << subfoldersOf(p);
        detail::yieldToEvents();
    }
    return out;
}

void collect(const QString& folder, const QString& pattern, QStringList& list, QSet<QString>& seen) {
    // The canonical path resolves links, so a folder reached by two routes has one key in the set.
    // It is empty for a path that does not exist, which ends the branch. The key must be stored
    // before the recursion below, or a link back to a parent would recurse without end.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || seen.contains(canonical)) return;
    seen.insert(canonical);
    for (const QString& entry : text::listFolderReadable(folder, text::ListKind::All)) {
        const QFileInfo fi(entry);
        if (fi.isDir()) {
            collect(entry, pattern, list, seen);
        } else if (fi.isFile() && AcceptFileName(fi.fileName(), pattern)) {
            list << entry;
            // The count includes entries the caller already had in the list; starting from an
            // empty one, the turns come at 2, 34, 66 and so on.
            if ((list.size() - 1) % 32 == 1) detail::yieldToEvents();
        }
    }
}

}  // namespace

QStringList ListFilesByExt(const QString& folder, const QString& extension) {
    const QStringList files = filesOf(folder);
    if (extension.isEmpty()) return files;
    const QString want = afterLastDot(extension).toLower();
    QStringList out;
    for (const QString& f : files)
        if (afterLastDot(f).toLower() == want) out << f;
    return out;
}

void ListTxtFiles(const QString& folder, QStringList& list) {
    list.clear();
    for (const QString& f : filesOf(folder))
        if (matches(QStringLiteral("\\.txt$"), text::shownPath(f))) list << f;
}

void ListMediaFilesNoData(const QString& folder, QStringList& list) {
    list.clear();
    for (const QString& f : filesOf(folder))
        if (isMediaFile(f)) list << f;
}

void ListMediaFiles(const QString& folder, QStringList& list, bool anyNine) {
    list.clear();
    for (const QString& f : filesOf(folder))
        if (isMediaFile(f) && isAnyNine(f) == anyNine) list << f;
}

int32_t ListNamedFiles(const QString& folder, const QString& pattern, QStringList& paths,
                       std::vector<int32_t>& issues) {
    paths.clear();
    issues.clear();
    const QString basePattern = pattern.isEmpty() ? QStringLiteral(".*") : pattern;
    for (const QString& f : filesOf(folder)) {
        QString dir, base, ext;
        const int32_t issue = ParseFileNameB(f, dir, base, ext);
        const QString lower = ext.toLower();
        // The extension runs from the first dot, so "2009069.b.txt" has ".b.txt" and is left out.
        // A .zsm file is kept even without an issue, so the issues list can hold 0.
        const bool kind = (lower == QLatin1String(".txt") && issue != 0) || lower == QLatin1String(".zsm");
        if (!kind || !matches(basePattern, base)) continue;
        // Both lists grow only after every test has passed, which keeps their indexes aligned.
        paths << f;
        issues.push_back(issue);
        if (paths.size() % 128 == 127) detail::yieldToEvents();
    }
    return static_cast<int32_t>(paths.size());
}

IssueFiles MediaFilesByIssue(const QString& folder, bool anyNine) {
    IssueFiles out;
    QStringList kept;
    ListMediaFiles(folder, kept, anyNine);
    for (const QString& f : kept) {
        QString dir, base, ext;
        const int32_t issue = ParseFileNameB(f, dir, base, ext);
        // The range also discards 0, the result for a name without an issue. A short form such as
        // 09069 arrives here as 2009069 and is kept.
        if (issue < 2004028 || issue > 3000999) continue;
        auto it = out.files.find(issue);
        if (it == out.files.end()) {
            // The hash has no dependable order, so the key list records each issue once, when its
            // first file is met.
            out.keys << issue;
            out.files.insert(issue, QStringList{f});
        } else {
            it->append(f);
        }
    }
    return out;
}

bool AcceptFileName(const QString& name, const QString& pattern) {
    // This test comes first, so even an empty or ".*" pattern cannot let an issue data file
    // through.
    if (isIssueDataFile(name)) return false;
    if (pattern.isEmpty() || pattern == QLatin1String(".*")) return true;
    return matches(pattern, name);
}

bool AcceptFileNameEx(const QString& name, const QString& pattern, const QString& exclusion) {
    bool ok = AcceptFileName(name, pattern);
    if (ok && !exclusion.isEmpty()) ok = !matches(exclusion, name);
    return ok;
}

void CollectFolderFiles(const QString& folder, const QString& pattern, QStringList& list) {
    if (!folderExists(folder)) return;
    QSet<QString> seen;
    collect(dirOf(folder), pattern, list, seen);
}

QString CreateFolderTree(const QString& path) {
    if (path.isEmpty()) return {};
    QString p = text::normalizeSeparators(path);
    if (p.endsWith(QLatin1Char('/'))) p.chop(1);
    QString sofar;
    const QStringList parts = p.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // The prefix grows one level at a time: "/a/b" gives "/", "/a/" and "/a/b/", so a parent
        // is tried before its child. The separator is added even for an empty piece, which keeps
        // the leading "/" of an absolute path.
        sofar += part + QLatin1Char('/');
        if (part.isEmpty()) continue;  // the root, or an empty piece of a doubled separator
        // A level that cannot be made is kept with its reason (text::makeFolder), for whoever
        // then meets the folder missing.
        if (!QFileInfo(sofar).isDir()) text::makeFolder(sofar);
    }
    return FolderFailureText(path);
}

QString FolderFailureText(const QString& folderText) {
    const QString t = text::normalizeSeparators(TrimBlanks(folderText));
    if (t.isEmpty()) return {};
    QString level;
    const QString why = text::missingFolderReason(t, &level);
    if (why.isEmpty()) return {};
    return text::failedWriteText(QStringLiteral("无法建立文件夹"), level, why);
}

QString PrepareOutputFolder(const QString& text, bool tree) {
    const QString t = text::normalizeSeparators(TrimBlanks(text));
    if (t.isEmpty()) return {};
    const QString folder = WithSeparator(t);
    if (!QFileInfo(folder).isDir()) {
        if (tree)
            CreateFolderTree(folder);
        else
            text::makeFolder(folder);
    }
    // The disk is asked again because the results of the creation calls are not used; a failed
    // attempt shows only here, as an empty text.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QStringList ListFolderFilesB(const QString& folder, const QString& pattern) {
    return filtered(subfoldersOf(folder), pattern);
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern) {
    if (!folderExists(folder)) return {};
    return QStringList{folder} + filtered(subfoldersOf(folder), pattern);
}

QStringList ListFolderTreeB(const QString& folder, const QString& pattern) {
    if (!folderExists(folder)) return {};
    const QStringList level1 = subfoldersOf(folder);
    // Level 2 is built from the unfiltered level 1, so a folder is still found when its parent
    // fails the pattern. The result is grouped by level, not nested under each parent.
    return QStringList{folder} + filtered(level1, pattern) + filtered(nextLevel(level1), pattern);
}

QStringList ListFolderTreeC(const QString& folder, const QString& pattern) {
    if (!folderExists(folder)) return {};
    const QStringList level1 = subfoldersOf(folder);
    const QStringList level2 = nextLevel(level1);
    const QStringList level3 = nextLevel(level2);
    return QStringList{folder} + filtered(level1, pattern) + filtered(level2, pattern) +
           filtered(level3, pattern);
}

QStringList ListSubFolders(const QString& folder) { return nextLevel(subfoldersOf(folder)); }

QStringList ListSubFoldersDeep(const QString& folder) { return nextLevel(ListSubFolders(folder)); }

}  // namespace util
