/*
 * Brings media from chosen files or a folder into one result and words the report about it.
 * ImportMediaPaths() lets the first path decide for the whole batch whether the Word reader or the
 * line-by-line ImportFiles() is used, and ImportMediaFolderPaths() feeds it a folder's list.
 * Counts, media and refused paths gather in an ImportResult, from which the message functions
 * build their text. The rest stands apart: loading an odds table, cutting a media name from a file
 * name, reading percent ranges and listing a folder with its subfolders.
 */
#include "workset/import/FileImport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

#include "formats/IssueFiles.h"
#include "formats/MediaTextParser.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "workset/import/DocxReader.h"

namespace wsimport {
namespace {

bool looksLikeHtml(const QString& t) {
    // Only the first 4096 characters are searched, so a tag far down does not turn a text file
    // into a page.
    const QString head = t.left(4096).toLower();
    return head.contains(QStringLiteral("<html")) || head.contains(QStringLiteral("<table")) ||
           head.contains(QStringLiteral("<!doctype html"));
}

}  // namespace

// False also covers a missing or unreadable file, so it does not prove that the file is text.
bool IsBinaryFile(const QString& path) {
    const QString found = util::FindExistingFile(path);
    if (found.isEmpty()) return false;
    bool ok = false;
    const QByteArray head = text::readHead(found, text::kTextProbeBytes, &ok);
    return ok && text::looksBinary(head);
}

bool IsNotRegularFile(const QString& path) {
    // The lookup without regard to case finds regular files only: a pipe goes by its own name.
    const QString found = util::FindExistingFile(path);
    return !text::readRefusal(found.isEmpty() ? path : found).isEmpty();
}

ImportResult ImportFiles(const QStringList& files) {
    ImportResult r;
    // Lives until the function returns and so spans the whole batch, not a single file.
    const formats::ImportScope importScope;
    for (const QString& path : files) {
        // Refused files are counted too; ImportMessage() relies on that to notice a batch of
        // nothing but refusals.
        ++r.Files;
        // The kind of file is settled before IsBinaryFile() probes its content.
        if (IsNotRegularFile(path)) {
            r.notRegular << path;
            continue;
        }
        if (IsBinaryFile(path)) {
            r.refused << path;
            continue;
        }
        bool ok = false;
        const QString t = QFileInfo::exists(path) ? text::readText(path, &ok) : QString();
        // A missing, unreadable or empty file adds to Files and to nothing else.
        if (!ok || t.isEmpty()) continue;
        if (looksLikeHtml(t)) {
            r.Lines += int32_t(t.count(QStringLiteral("<tr"), Qt::CaseInsensitive));
            continue;
        }
        QStringList lines = t.split(QLatin1Char('\n'));
        // A closing line break leaves an empty last part: "a\nb\n" splits into three and must
        // count as 2 lines.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (QString line : lines) {
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            ++r.Lines;
            model::cQuarnelby m = formats::ParseMediaText(line);
            // Lines counts every line, blank ones included; Media counts just those that pass this
            // test.
            if (m.Length() > 1 && m.Amount() >= 0) {
                ++r.Media;
                r.Stakes += float(m.Amount());
                r.media.push_back(std::move(m));
            }
        }
    }
    return r;
}

bool IsWordRoute(const QString& firstPath) {
    QString folder, base, ext;
    util::ParseFileName(firstPath, folder, base, ext);
    // A prefix test, so ".docx" passes as well as ".doc".
    return ext.startsWith(QStringLiteral(".doc"), Qt::CaseInsensitive);
}

QString StoppedMessage(const ImportResult& r) {
    // Empty unless the import was stopped.
    if (!r.stopped) return QString();
    return QStringLiteral("导入已停止，保留已添加的媒体：") + QString::number(r.Media) +
           QStringLiteral("条，") + QLocale::system().toString(qint64(std::llround(double(r.Stakes)))) +
           QStringLiteral("注。");
}

QString RefusedMessage(const ImportResult& r) {
    const auto named = [](const QString& head, const QStringList& paths) {
        // A group without paths yields no text at all, so with nothing refused the whole message
        // is empty and callers can append it unconditionally.
        if (paths.isEmpty()) return QString();
        QStringList names;
        for (const QString& p : paths) names << QFileInfo(p).fileName();
        return head + names.join(QStringLiteral("、")) + QStringLiteral("。");
    };
    return named(QStringLiteral("不是普通文件（管道、设备或系统文件），未导入："), r.notRegular) +
           named(QStringLiteral("不是文本文件，未导入："), r.refused) +
           named(QStringLiteral("文件不存在，未导入："), r.missing);
}

QString ImportMessage(const ImportResult& r) {
    // Nothing but refused files: only the refusal.
    const qsizetype refused = r.refused.size() + r.notRegular.size() + r.missing.size();
    // With 2 files and 2 refusals just the refusal is shown; with 3 files and 2 refusals the full
    // summary comes first and the refusal after it.
    if (refused > 0 && r.Files == refused && !r.stopped) return RefusedMessage(r);
    if (r.stopped) return StoppedMessage(r) + RefusedMessage(r);
    return QStringLiteral("导入文件：") + QString::number(r.Files) + QStringLiteral("个，") +
           QString::number(r.Lines) + QStringLiteral("行；媒体：") + QString::number(r.Media) +
           QStringLiteral("条，") +
           // Rounded as a double: above 2^23 a float cannot hold the added half.
           QLocale::system().toString(qint64(std::llround(double(r.Stakes)))) + QStringLiteral("注。") +
           RefusedMessage(r);
}

FileImportOutcome ImportMediaPaths(const QStringList& paths) {
    FileImportOutcome o;
    if (paths.isEmpty()) {
        o.failed = true;
        o.message = QStringLiteral("导入媒体失败。");
        return o;
    }
    // The choice holds for the whole batch: a .txt that follows a .docx goes through the Word
    // reader too.
    if (IsWordRoute(paths.first())) {
        QString firstError;
        for (const QString& p : paths) {
            WordImportResult w = ImportWordTables(p);
            ++o.result.Files;
            for (auto& m : w.media) {
                o.result.Stakes += float(m.Amount());
                o.result.media.push_back(std::move(m));
            }
            // Only the first failure is kept for the message, and the loop still reads the
            // remaining files.
            if (w.failed && firstError.isEmpty()) firstError = w.error.isEmpty() ? p : w.error;
        }
        o.result.Media = int32_t(o.result.media.size());
        o.message = QStringLiteral("导入文件：") + QString::number(paths.size()) +
                    QStringLiteral("个，媒体：") + QString::number(o.result.Media) + QStringLiteral("条。");
        if (!firstError.isEmpty()) {
            // The media read before the fault are handed back all the same; the failure is said.
            o.failed = o.result.failed = true;
            // The first file's reason leads, naming that file.
            const QString why = firstError.endsWith(QChar(u'。')) ? firstError : firstError + QChar(u'。');
            o.message = QStringLiteral("导入媒体失败。") + why + o.message;
        }
        return o;
    }
    o.result = ImportFiles(paths);
    o.message = ImportMessage(o.result);
    return o;
}

FileImportOutcome ImportMediaFolderPaths(const QString& folder) {
    FileImportOutcome o;
    // Not a folder gives a blank outcome, without failure or message; an existing folder without
    // media files gets a message instead.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return o;
    QStringList list;
    util::ListMediaFilesNoData(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'), list);
    if (list.isEmpty()) {
        o.message = QStringLiteral("指定的文件夹下没有有效的媒体文件。");
        return o;
    }
    return ImportMediaPaths(list);
}

bool ImportOddsFile(const QString& path, bool save, int32_t currentIssue, model::IssueRecord& record,
                    int32_t* saveCode) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    const model::SingleTable odds = formats::LoadOddsText(path);
    // The record is changed only after this test, so a table of any other size leaves it as it
    // was.
    if (odds.Matches() != 14) return false;
    record.Odds = odds;
    if (save) {
        // Code 0 takes the date from the saved file. With another code the new odds stay in the
        // record, OddsDate keeps its old value and the result is still true, so a caller learns of
        // it through saveCode alone.
        const int32_t code = formats::SaveOddsFile(currentIssue, odds);
        if (saveCode) *saveCode = code;
        if (code == 0) record.OddsDate = formats::GetOddsFileDate(currentIssue, false);
    } else {
        record.OddsDate = -1;
    }
    return true;
}

// ---------------------------------------------------------------- names and ranges

QString FileName2MediaName(const QString& path) {
    if (path.isEmpty()) return {};
    // Backslashes become slashes first, so that Windows paths are split as well.
    QString name = util::FileNameOfPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    regexp::VbRegExp re(QString(), true, true);
    // The order matters: "足彩-媒体数据-2012345-abc(1)" loses its prefix, then "(1)", then "2012345",
    // and only then does the dash before "abc" stand at the start, where the last pattern removes
    // it.
    for (const char* p : {"\\.txt|\\.zsm", "足彩-媒体数据-", "\\(.+?\\)|\\[.+?\\]", "20\\d{5}", "^(-|_)"}) {
        re.setPattern(QString::fromUtf8(p));
        name = re.Replace(name, QString());
    }
    return name;
}

// The result says whether a percent sign, half or full width, was present, not whether the parsing
// worked. Text that cannot be read leaves min and max at -1.
bool ParsePercentRange(const QString& text, float& min, float& max, bool fromZero, bool decimalOnly) {
    min = max = -1;
    const bool percent = text.contains(QLatin1Char('%')) || text.contains(QChar(0xFF05));
    QString t = text;
    t.remove(QLatin1Char('%'));
    t.remove(QChar(0xFF05));
    if (t.isEmpty()) return percent;
    // A dash is thus a separator and not a minus sign: "5-12" reads like "5,12".
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    const QStringList parts = t.split(QLatin1Char(','));
    const auto number = [decimalOnly](const QString& part) {
        return decimalOnly ? util::ParseDecimal(part) : vb::parseNumber(part);
    };
    if (parts.size() == 1) {
        const auto v = number(parts[0]);
        if (!v) return percent;
        // "30" gives 0 to 30 with fromZero and 30 to 30 without it.
        min = fromZero ? 0.0f : float(*v);
        max = float(*v);
    } else if (parts.size() == 2) {
        const auto a = number(parts[0]);
        const auto b = number(parts[1]);
        if (!a || !b) return percent;
        min = float(*a);
        max = float(*b);
        // Reversed bounds are accepted: "12-5" gives 5 to 12. Three or more parts match neither
        // branch and leave both at -1.
        if (min > max) std::swap(min, max);
    }
    return percent;
}

QStringList ListTreeFiles(const QString& folder, const QString& pattern) {
    QStringList out;
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    if (!QFileInfo(f).isDir()) return out;
    // Entries whose names are not text (a GBK name from an archive) come as readable names,
    // and are matched by the names they show. Hidden entries (a leading ".") and what is
    // neither a folder nor a file (pipes, dangling links) stay out.
    auto shown = [](const QString& path) {
        const QString name = QFileInfo(text::shownPath(path)).fileName();
        return !name.startsWith(u'.');
    };
    // Goes one level deep: the folder itself comes first, then its direct subfolders, whose own
    // subfolders are not entered.
    QStringList folders{f};
    for (const QString& sub : text::listFolderReadable(f, text::ListKind::Folders))
        if (shown(sub) && QFileInfo(sub).isDir()) folders << sub + u'/';
    for (const QString& d : folders)
        for (const QString& path : text::listFolderReadable(d, text::ListKind::Files))
            if (shown(path) && QFileInfo(path).isFile() &&
                util::AcceptFileName(text::shownPath(path), pattern))
                out << path;
    return out;
}

}  // namespace wsimport
