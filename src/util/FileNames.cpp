/*
 * Takes file paths apart into folder, name, extension and issue number, and builds new names from
 * them: padded serials, bumped numbers, copy numbers. It also sorts name lists by the numbers in
 * them, counts lines and joins text files. Most of the parsing goes through one shared regular
 * expression object whose pattern rx() replaces on each call, so a pattern holds only until the
 * next helper sets its own. Parsers return 0 when they find no number.
 */
#include "util/FileNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "platform/regexp/VbRegExp.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/vb/VbNumeric.h"
#include "util/cArraySort.h"

namespace util {

namespace detail {

void yieldToEvents() { turns::HandTurn(); }

}  // namespace detail

namespace {

// The shared object with the given pattern (ignore case and global stay on).
regexp::VbRegExp& rx(const QString& pattern) {
    // The returned reference is the shared object itself, not a copy: a later rx() call changes
    // the pattern for whoever still holds it.
    regexp::VbRegExp& r = regexp::SharedRegExp();
    r.setPattern(pattern);
    return r;
}

// First match of the pattern in text (its whole value, or group `group`).
bool firstMatch(const QString& pattern, const QString& text, QString* value, int group = 0,
                int32_t* start = nullptr) {
    // The result says whether the pattern matched at all. When the pattern has fewer groups than
    // asked for, value and start keep what they held.
    bool found = false;
    rx(pattern).ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        found = true;
        if (group == 0) {
            if (value) *value = text.mid(m.start, m.length);
            if (start) *start = m.start;
        } else if (group <= m.groupCount) {
            const int32_t gs = m.groupStart[group - 1];
            // A group that took no part in the match has a negative start and gives an empty
            // string.
            if (value) *value = gs < 0 ? QString() : text.mid(gs, m.groupLength[group - 1]);
            if (start) *start = gs;
        }
        return false;
    });
    return found;
}

QString replaceAll(const QString& pattern, const QString& text, const QString& with = QString()) {
    return rx(pattern).Replace(text, with);
}

// The match begins at the first dot that has text after it, so "a.b.txt" splits into base "a" and
// extension ".b.txt".
const QString kExtPattern = QStringLiteral("\\.(.+?)$");
const QString kBracketPattern = QStringLiteral("\\(.+?\\)|\\[.+?\\]|足彩-媒体数据(-)*");

// Steps shared by the two path parsers: folder, base name and extension.
void splitPath(const QString& path, QString& folder, QString& base, QString& extension) {
    // Without a separator sep is -1 and mid(0) is the whole path. In that case folder is not
    // assigned, nor is extension when there is none, so callers must pass them in empty.
    const int sep = LastSeparator(path);
    const QString name = path.mid(sep + 1);
    QString ext;
    if (firstMatch(kExtPattern, name, &ext)) {
        extension = ext;
        base = replaceAll(kExtPattern, name);
    } else {
        base = name;
    }
    if (sep >= 0) folder = path.left(sep + 1);
}

int32_t toInt(const QString& digits) {
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    // Text that is no number, or one above 2147483647, becomes 0, which callers treat as no
    // number.
    if (!ok || v > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(v);
}

QString baseWithoutExtension(const QString& path) {
    const QString name = path.mid(LastSeparator(path) + 1);
    return replaceAll(kExtPattern, name);
}

// "1" padded with zeros to the width of the decimal text of count.
// The file as it exists on disk, whatever the case of its name and its separators.
QString locate(const QString& path) {
    const QFileInfo fi(text::normalizeSeparators(path));
    return text::resolveCi(fi.path(), fi.fileName());
}

// Gives the first serial of a series of count files: 120 gives "001", 9 gives "1".
QString firstSerial(int32_t count) {
    return QStringLiteral("1").rightJustified(QString::number(count).size(), QLatin1Char('0'));
}

}  // namespace

QString PadToTotal(int64_t n, int64_t total) {
    // PadToTotal(7, 1200) gives "0007". A negative total counts as 0, one digit wide; an n wider
    // than the total is not cut.
    const qsizetype width = QString::number(std::max<int64_t>(total, 0)).size();
    return QString::number(n).rightJustified(width, QLatin1Char('0'));
}

int32_t ParseFileName(const QString& given, QString& folder, QString& base, QString& extension) {
    // An entry reached through its readable name is parsed by the path it shows: its own
    // folder, its own name (what a writer beside it and the issue of its folder need).
    const QString path = text::shownPath(given);
    folder.clear();
    base.clear();
    extension.clear();
    if (path.isEmpty()) return 0;
    splitPath(path, folder, base, extension);
    // A non-digit must follow the seven digits. For "2012345.txt" the base "2012345" has nothing
    // after the number, so the match comes from the whole path, where the dot follows.
    const QString issuePattern = QStringLiteral("(20\\d{5})\\D");
    QString issue;
    if (firstMatch(issuePattern, base, &issue, 1) || firstMatch(issuePattern, path, &issue, 1))
        return toInt(issue);
    return 0;
}

int32_t ParseFileNameB(const QString& given, QString& folder, QString& base, QString& extension) {
    const QString path = text::shownPath(given);
    folder.clear();
    base.clear();
    extension.clear();
    if (path.isEmpty()) return 0;
    splitPath(path, folder, base, extension);
    // Unlike in ParseFileName, the number may end the text or run on into further digits.
    const QString issuePattern = QStringLiteral("(20\\d{5})");
    QString issue;
    if (firstMatch(issuePattern, base, &issue, 1) || firstMatch(issuePattern, path, &issue, 1))
        return toInt(issue);
    // Short form, looked for in the base name only: "a12345" gives 2012345. Five digits below
    // 04028 are not taken as an issue.
    if (firstMatch(QStringLiteral("(\\d{5})"), base, &issue, 1)) {
        const int32_t n = toInt(issue);
        if (n >= 4028 && n <= 99999) return 2000000 + n;
    }
    return 0;
}

int32_t ParseMediaFileName(const QString& given, QString& base, QString& clean) {
    const QString path = text::shownPath(given);
    clean.clear();
    // An empty path returns before base is assigned, so the caller's base keeps its old value
    // while clean is emptied.
    if (path.isEmpty()) return 0;
    base = baseWithoutExtension(path);
    const QString lead = QStringLiteral("^[-_]+");

    const QString longIssue = QStringLiteral("(20\\d{5})");
    const regexp::VbMatches all = rx(longIssue).Execute(path);
    if (!all.isEmpty()) {
        // The last seven-digit number in the path counts, so one in the file name wins over one in
        // a folder above it.
        const int32_t issue = toInt(all[all.Count() - 1].Value);
        // The number goes first, then the bracketed parts and the prefix, and the leading dashes
        // last, because the earlier removals can expose them: "2012345-A" becomes "-A", then "A".
        clean = replaceAll(lead, replaceAll(kBracketPattern, replaceAll(longIssue, base)));
        return issue;
    }
    const QString shortIssue = QStringLiteral("\\d{5}");
    QString digits;
    if (firstMatch(shortIssue, path, &digits)) {
        clean = replaceAll(lead, replaceAll(kBracketPattern, replaceAll(shortIssue, base)));
        return 2000000 + toInt(digits);
    }
    clean = replaceAll(kBracketPattern, base);
    // With no issue in the path, a number after a dash or underscore serves as the serial: "A_12"
    // gives 12 and clean "A". The replacement takes out every such number, so "A_1-2" gives 1 and
    // also "A".
    const QString serialPattern = QStringLiteral("[-_](\\d+?)\\b");
    if (firstMatch(serialPattern, clean, &digits, 1)) {
        const int32_t serial = toInt(digits);
        clean = replaceAll(serialPattern, clean);
        return serial;
    }
    return 0;
}

void DescribeSourceFile(const QString& given, QString& name, int32_t& kind, int32_t& issue) {
    const QString path = text::shownPath(given);
    name.clear();
    issue = 0;
    // The whole path is tested, so a folder with one of these words makes kind 1 for the files
    // below it.
    kind = rx(QStringLiteral("单注|投注|大底|概率")).Test(path) ? 1 : 2;
    const QString issuePattern = QStringLiteral("20\\d{5}");
    QString stripped = replaceAll(QStringLiteral("\\.txt|\\.zsm"), FileNameOfPath(path));
    stripped = replaceAll(QStringLiteral("足彩-媒体数据-"), stripped);
    stripped = replaceAll(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"), stripped);
    QString digits;
    // "足彩-媒体数据-2012345-A(3).txt" has been reduced to "2012345-A" here; it gives issue 2012345 and,
    // once the number and one leading dash are gone, the name "A". The path is searched only if
    // the stripped name has no issue.
    if (firstMatch(issuePattern, stripped, &digits) || firstMatch(issuePattern, path, &digits))
        issue = toInt(digits);
    name = replaceAll(issuePattern, stripped);
    if (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
}

int LastSeparator(const QString& path) {
    // Gives -1 when there is no separator, so path.mid(result + 1) is the whole path; many callers
    // here rely on that.
    return std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
}

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString FindExistingFile(const QString& path) {
    if (path.isEmpty()) return {};
    const QString p = text::normalizeSeparators(path);
    const QFileInfo fi(p);
    if (fi.isFile()) return p;
    const QString found = text::resolveCi(fi.path(), fi.fileName());
    // The result is checked again, so a folder of that name, or nothing found, gives an empty
    // string.
    return QFileInfo(found).isFile() ? found : QString();
}

QString FileNameOfPath(const QString& path) { return path.mid(LastSeparator(path) + 1); }

QString MediaFileName(const QString& path) {
    return replaceAll(QStringLiteral("\\.txt|\\.zsm"), FileNameOfPath(path));
}

QString FilterShortName(const QString& path) {
    const int sep = LastSeparator(path);
    if (path.isEmpty() || sep < 0) return QString();
    const QString folder = text::normalizeSeparators(path.left(sep + 1));
    // The folder is compared with its closing separator, so app::FilterFolder() has to end with
    // one; FilterFullPath depends on the same when it appends the name directly. A path outside
    // that folder comes back whole.
    if (folder.compare(text::normalizeSeparators(app::FilterFolder()), Qt::CaseInsensitive) != 0) return path;
    return replaceAll(QStringLiteral("\\.txt$"), path.mid(sep + 1));
}

QString FilterFullPath(const QString& name) {
    // An existing file is taken as given; anything else is treated as a short name inside the
    // filter folder, the reverse of FilterShortName.
    if (!name.isEmpty() && text::fileExistsCi(name)) return name;
    return app::FilterFolder() + name + QStringLiteral(".txt");
}

QString PadSerialFileName(const QString& path, int32_t count) {
    QString folder, base, ext;
    ParseFileName(path, folder, base, ext);
    QString run;
    int32_t at = -1;
    if (firstMatch(QStringLiteral("(\\d+?)$"), base, &run, 1, &at) && !run.isEmpty()) {
        bool ok = false;
        const qlonglong value = run.toLongLong(&ok);
        // last is the highest serial the series will reach, and its width decides the padding:
        // "a_7.txt" with count 120 ends at 126, so the name becomes "a_007.txt".
        const qlonglong last = value + static_cast<qlonglong>(count) - 1;
        // A run beyond the 32-bit range (a time stamp) is left as it is.
        if (!ok || last > std::numeric_limits<int32_t>::max() || last < std::numeric_limits<int32_t>::min())
            return path;
        const int w = QString::number(last).size();
        if (run.size() >= w) return path;
        return folder + base.left(at) + run.rightJustified(w, QLatin1Char('0')) + ext;
    }
    // A base that does not end in digits gets a serial of its own: "a.txt" with count 120 becomes
    // "a_001.txt".
    return folder + base + QLatin1Char('_') + firstSerial(count) + ext;
}

QString StartSerialFileName(const QString& path, int32_t count) {
    QString folder, base, ext;
    ParseFileName(path, folder, base, ext);
    // isDigit also accepts digits of other scripts, hence the limit to ASCII. Unlike
    // PadSerialFileName, an existing trailing number is not widened.
    if (!base.isEmpty() && base.back().isDigit() && base.back().unicode() < 128) return path;
    return folder + base + QLatin1Char('_') + firstSerial(count) + ext;
}

// Adds step to the last run of digits before the last dot, keeping at least its width: "x099.txt"
// becomes "x100.txt" and "a7b.txt" becomes "a8b.txt". A path without a dot, or without a digit
// before it, comes back unchanged.
QString BumpFileNumber(const QString& path, int32_t step) {
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (path.isEmpty() || dot < 0) return path;
    const QString stem = path.left(dot);
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    int end = stem.size() - 1;
    while (end >= 0 && !isDigit(stem[end])) --end;
    if (end < 0) return path;
    int begin = end;
    while (begin > 0 && isDigit(stem[begin - 1])) --begin;
    const QString run = stem.mid(begin, end - begin + 1);
    bool ok = false;
    const qlonglong value = run.toLongLong(&ok) + step;
    // Beyond the 32-bit range (or below zero) the name comes back unchanged, which tells a
    // caller hunting for a free name to stop.
    if (!ok || run.size() > 18 || value < 0 || value > std::numeric_limits<int32_t>::max()) return path;
    const QString grown = QString::number(value).rightJustified(run.size(), QLatin1Char('0'));
    return stem.left(begin) + grown + stem.mid(end + 1) + path.mid(dot);
}

namespace {

// The copy numbers of a path: folder + stem + "(n)" + extension for n = first, first + 1, ...
struct CopyNumbers {
    QString head, tail;
    int64_t next = 2;
    explicit CopyNumbers(const QString& path) {
        QString folder, base, extension;
        splitPath(path, folder, base, extension);
        // "a(3).txt" continues with "a(4).txt", while "a.txt" starts at "a(2).txt". A bracketed
        // number of ten or more digits stays part of the stem and gets a second bracket after it.
        static const QRegularExpression numbered(QStringLiteral("^(.*)\\((\\d{1,9})\\)$"));
        const QRegularExpressionMatch m = numbered.match(base);
        if (m.hasMatch()) {
            base = m.captured(1);
            next = m.captured(2).toLongLong() + 1;
        }
        head = folder + base + QLatin1Char('(');
        tail = QLatin1Char(')') + extension;
    }
    QString take() { return head + QString::number(next++) + tail; }
};

}  // namespace

QString NextFreeFileName(const QString& path, int32_t maxSteps, FreeName mode) {
    return NextFreeFileName(path, maxSteps, mode,
                            [](const QString& name) { return QFileInfo::exists(name); });
}

QString NextFreeFileName(const QString& path, int32_t maxSteps, FreeName mode,
                         const std::function<bool(const QString&)>& taken) {
    // When maxSteps runs out, the last name tried is returned although it is taken, so a caller
    // that must not overwrite has to test the result itself.
    if (!taken(path)) return path;
    QString name = path;
    if (mode == FreeName::CopyNumber) {
        CopyNumbers numbers(path);
        for (int32_t i = 0; i < maxSteps; ++i) {
            name = numbers.take();
            if (!taken(name)) break;
        }
        return name;
    }
    // Only the file name is numbered on: a digit of a folder above it never moves the hunt
    // into another folder (a name without a number of its own comes back as it is).
    const int sep = LastSeparator(path);
    const QString folder = path.left(sep + 1);
    QString file = path.mid(sep + 1);
    for (int32_t i = 0; i < maxSteps; ++i) {
        const QString next = BumpFileNumber(file, 1);
        // An unchanged name means there is no number to raise or the limit is reached; going on
        // would only repeat it.
        if (next == file) break;
        file = next;
        name = folder + file;
        if (!taken(name)) break;
    }
    return name;
}

QString NumberedFileName(const QString& path, int32_t n) {
    const QString tag = QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    QString group;
    int32_t at = -1;
    // An existing number before the extension is replaced, otherwise one is inserted: with n = 5
    // both "a(3).txt" and "a.txt" become "a(5).txt". A path with none of these extensions is
    // returned unchanged.
    if (firstMatch(QStringLiteral("(\\(\\d+\\))(\\.txt|\\.zsm|\\.mt)"), path, &group, 1, &at) && at >= 0)
        return path.left(at) + tag + path.mid(at + group.size());
    if (firstMatch(QStringLiteral("(\\.txt|\\.zsm|\\.mt)"), path, &group, 1, &at) && at >= 0)
        return path.left(at) + tag + path.mid(at);
    return path;
}

namespace {

// Rebuilds the list from the sorter's 1-based positions, so keys must hold one entry per name, in
// list order. Order 1 reads the sorter forwards, any other value backwards.
void reorderByKeys(QStringList& list, const std::vector<double>& keys, int32_t order) {
    cArraySort sorter;
    for (double k : keys) sorter.Add(static_cast<float>(k));
    const int32_t n = sorter.Count();
    QStringList out;
    out.reserve(n);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t pos = order == 1 ? sorter.ItemIdx(k) : sorter.ItemIdx(n - k + 1);
        out << list[pos - 1];
    }
    list = out;
}

}  // namespace

void SortNamesByNumberAB(QStringList& list, int32_t order) {
    if (list.size() <= 1) return;
    std::vector<double> keys;
    keys.reserve(static_cast<size_t>(list.size()));
    // The pattern is set once for the whole loop, which uses the shared object directly; a call to
    // rx() or firstMatch inside the loop would replace it.
    rx(QStringLiteral("(\\d+?)([A|B])"));
    for (int i = 0; i < list.size(); ++i) {
        double key = 100000000.0 + i;
        regexp::SharedRegExp().ForEachMatch(list[i], [&](const regexp::VbMatchSpan& m) {
            const QString digits = list[i].mid(m.groupStart[0], m.groupLength[0]);
            const QChar letter = list[i].at(m.groupStart[1]);
            // The number outweighs the letter: "12A" gives 1200065 and "12B" gives 1200066. A name
            // without such a pair keeps the large key set above.
            key = digits.toDouble() * 100000.0 + letter.unicode();
            return false;
        });
        keys.push_back(key);
    }
    reorderByKeys(list, keys, order);
}

void SortNamesByNumber(QStringList& list, int32_t order) {
    if (list.size() <= 1) return;
    std::vector<double> keys;
    keys.reserve(static_cast<size_t>(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        // Digits in the folders do not count. A name that is itself a number uses its value;
        // otherwise the first digits followed by a non-digit do, so "a12.txt" gives 12.
        const QString name = FileNameOfPath(list[i]);
        double key = 100000000.0 + i;
        if (const auto v = vb::parseNumber(name)) {
            key = *v;
        } else {
            QString digits;
            if (firstMatch(QStringLiteral("(\\d+?)\\D"), name, &digits, 1)) key = digits.toDouble();
        }
        keys.push_back(key);
    }
    reorderByKeys(list, keys, order);
}

int32_t GetFileLineCount(const QString& path) {
    if (path.isEmpty()) return 0;
    QFile f(locate(path));
    if (!text::openForReading(f)) return 0;
    // Counting starts at 1, so the result is the number of line feeds plus one: "a\nb" and "a\n"
    // both give 2, and an empty file gives 1. The result 0 means an empty path or a file that
    // could not be opened or read.
    int64_t lines = 1;
    char buf[1 << 16];
    for (;;) {
        const qint64 got = f.read(buf, sizeof buf);
        if (got < 0) return 0;
        if (got == 0) break;
        for (qint64 i = 0; i < got; ++i) {
            if (buf[i] != '\n') continue;
            // A turn of the message loop after the 1st, 101st, 201st... line.
            if (lines % 100 == 1) detail::yieldToEvents();
            ++lines;
        }
    }
    return lines > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(lines);
}

bool ConcatTextFiles(const QStringList& sources, const QString& target) {
    if (sources.isEmpty()) return false;
    QByteArray all;
    bool complete = true;
    for (const QString& src : sources) {
        const QString found = src.isEmpty() ? QString() : locate(src);
        // A source that does not exist is passed over and does not make the result false; only a
        // file that is there but cannot be read does.
        if (QFileInfo(found).isFile()) {
            bool ok = false;
            const QByteArray bytes = text::readBytes(found, &ok);
            if (!ok) {
                complete = false;
                break;
            }
            // Every part is written as the program's files are: GBK.
            all += text::toGbkBytes(bytes);
        }
        detail::yieldToEvents();
    }
    // The write stands before complete in the condition, so the parts gathered up to a read
    // failure are still written and false is returned. The target is touched only after the
    // reading is over, so it may itself be among the sources.
    return text::writeBytesAtomic(text::normalizeSeparators(target), all) && complete;
}

}  // namespace util
