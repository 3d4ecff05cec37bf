/*
 * Turns the tables of a document into media objects or media text files. ReadWordTables() picks a
 * parser by the first bytes of the file and not by its extension, and each parser fills the same
 * list of WordTable. From there two paths part: ImportWordTables() reads the columns below a
 * header row of each table into objects, while ExtractWordMedia() flattens the first table to
 * text, has ParseWordMediaTable() split it into columns and writes a file per usable column. Both
 * paths need 14 item rows, and failures travel as text beside the results.
 */
#include "workset/import/DocxReader.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>

#include "formats/MediaLineParser.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "util/FolderWalk.h"
#include "workset/import/TextImport.h"

namespace wsimport {
namespace {

// The shift by 20 turns bytes into megabytes: 256 << 20 bytes is shown as 256.
QString tooLargeText(const QString& path) {
    return QStringLiteral("Word文件的正文超过%1 MB，不能读取：").arg(kMaxWordDocumentBytes >> 20) + path;
}

// The entry's bytes, read in pieces: never more than kMaxWordDocumentBytes are held, whatever
// the container claims, and a claim beyond that is refused before anything is read.
bool readZipEntry(const QString& path, const char* entry, QByteArray& out, QString& error) {
    out.clear();
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) {
        error = QStringLiteral("无法打开Word文件：") + path;
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    zip_file_t* f = nullptr;
    // A zip archive without this entry opens well but is no Word document, so it gets a different
    // error. The archive is already open here and has to be closed on this way out.
    if (zip_stat(z, entry, 0, &st) != 0 || !(f = zip_fopen(z, entry, 0))) {
        zip_close(z);
        error = QStringLiteral("不是有效的Word文件：") + path;
        return false;
    }
    // st.size means something only when this bit is set; without it the general bound takes the
    // place of the claim.
    const bool sized = (st.valid & ZIP_STAT_SIZE) != 0;
    bool good = true, tooLarge = sized && st.size > zip_uint64_t(kMaxWordDocumentBytes);
    if (!tooLarge) {
        // A true claim is held at once; a false one reads no further than one piece past it.
        constexpr qsizetype kPiece = qsizetype(1) << 20;
        const qint64 limit = sized ? qint64(st.size) : kMaxWordDocumentBytes;
        // Reserves one piece at most, so a large claim costs no memory before the data really
        // arrives.
        out.reserve(qsizetype(std::min<qint64>(limit, kPiece)));
        for (;;) {
            const qsizetype used = out.size();
            // Asks for up to one byte beyond the limit so that an overrun shows. With a limit of
            // 10 the first request is 11 bytes: if 10 arrive, the next request is 1 byte and
            // returns 0; if 11 arrive, the size test below ends the loop. The request never falls
            // to 0, because the loop stops once the limit is passed.
            const qsizetype piece = qsizetype(std::min<qint64>(kPiece, limit + 1 - used));
            out.resize(used + piece);
            const zip_int64_t n = zip_fread(f, out.data() + used, zip_uint64_t(piece));
            if (n < 0) {
                good = false;
                break;
            }
            // Cuts the buffer back to what was really read; without this the unread tail would
            // count as content and spoil the size tests.
            out.resize(used + qsizetype(n));
            if (n == 0) break;
            if (out.size() > limit) {
                // More than the claim (a container that lies), or past the bound.
                if (sized)
                    good = false;
                else
                    tooLarge = true;
                break;
            }
        }
        // Too little data is a fault as well: a claim of 100 bytes with 90 delivered is refused.
        if (sized && good && !tooLarge && out.size() != qsizetype(st.size)) good = false;
    }
    zip_fclose(f);
    zip_close(z);
    if (good && !tooLarge) return true;
    // The buffer belongs to the caller, so its memory is released here and not kept until the
    // caller drops it.
    out.clear();
    out.squeeze();
    error = tooLarge ? tooLargeText(path) : QStringLiteral("不是有效的Word文件：") + path;
    return false;
}

// word/document.xml: w:tbl > w:tblGrid/w:gridCol, w:tr > w:tc (w:gridSpan merges columns into
// one cell). Cell text is the text of its runs; paragraph ends vanish, tabs stay.
void parseDocumentXml(const QByteArray& xml, std::vector<WordTable>& tables) {
    QXmlStreamReader r(xml);
    std::vector<WordTable> stack;  // nested tables
    // Points at the last row of the innermost open table. It is set anew at each counted row and
    // after each closed table, since adding a row may move the rows in memory.
    QStringList* row = nullptr;
    QString cell;
    // Counts the open cells. Above 0, the rows and grid columns of an inner table are ignored and
    // its text runs into the outer cell, so nested tables do not disturb the outer column count.
    int cellDepth = 0;
    while (!r.atEnd()) {
        r.readNext();
        // This is the local name without its prefix, so w:tbl is compared as "tbl".
        const auto name = r.name();
        if (r.isStartElement()) {
            if (name == u"tbl") {
                stack.emplace_back();
            } else if (stack.empty()) {
                continue;
            } else if (name == u"gridCol" && cellDepth == 0) {
                ++stack.back().columns;
            } else if (name == u"tr" && cellDepth == 0) {
                stack.back().rows.emplace_back();
                row = &stack.back().rows.back();
            } else if (name == u"tc") {
                if (++cellDepth == 1) cell.clear();
            } else if (name == u"t" && cellDepth > 0) {
                // Reads on through the closing tag, so no end event for this element reaches the
                // loop.
                cell += r.readElementText();
            } else if (name == u"tab" && cellDepth > 0) {
                cell += QLatin1Char('\t');
            }
        } else if (r.isEndElement()) {
            if (name == u"tc" && cellDepth > 0) {
                // Only the outermost cell is stored. An empty one is stored too, which keeps the
                // later cells of the row in their columns.
                if (--cellDepth == 0 && row) *row << cell;
            } else if (name == u"tbl" && !stack.empty()) {
                WordTable t = std::move(stack.back());
                stack.pop_back();
                // Without a grid the widest row sets the column count.
                if (t.columns == 0)
                    for (const auto& rw : t.rows) t.columns = std::max(t.columns, int(rw.size()));
                // An inner table is dropped here, as its text already sits in the enclosing cell.
                if (stack.empty()) tables.push_back(std::move(t));
                // Back in the enclosing table, further cells must go to the row that was open
                // before the inner table began.
                row = stack.empty() || stack.back().rows.empty() ? nullptr : &stack.back().rows.back();
            }
        }
    }
}

QString stripTags(QString s) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    s.remove(tag);
    s.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" ends as the text
    // "&lt;" and not as "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s.simplified();
}

// An HTML page saved under a .doc name: its <table>s, a cell with colspan above 1 being one
// merged cell.
void parseHtmlTables(const QString& html, std::vector<WordTable>& tables) {
    static const QRegularExpression tbl(
        QStringLiteral("<table\\b.*?</table\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The lookahead ends a row at the next <tr without consuming it, so rows lacking a closing tag
    // are still separated.
    static const QRegularExpression tr(
        QStringLiteral("<tr\\b.*?(?=<tr\\b|</table|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Group 1 holds the attributes, searched for colspan below, and group 2 the content up to the
    // next cell or the end of the row.
    static const QRegularExpression td(
        QStringLiteral("<t[dh]\\b([^>]*)>(.*?)(?=<t[dh]\\b|</tr|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression span(QStringLiteral("colspan\\s*=\\s*\"?(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto t = tbl.globalMatch(html); t.hasNext();) {
        WordTable table;
        const QString body = t.next().captured(0);
        for (auto r = tr.globalMatch(body); r.hasNext();) {
            QStringList row;
            int width = 0;
            for (auto c = td.globalMatch(r.next().captured(0)); c.hasNext();) {
                const auto cm = c.next();
                const auto sm = span.match(cm.captured(1));
                // A row with one colspan="3" cell and two plain cells has a width of 5 but holds 3
                // entries. That difference is how ImportWordTables() recognises merged rows. A
                // colspan of 0 counts as 1.
                width += sm.hasMatch() ? std::max(1, sm.captured(1).toInt()) : 1;
                QString text = cm.captured(2);
                // The cell pattern runs on to the next cell, so the closing tag and whatever
                // follows it are still in the text and are cut off here.
                text.remove(QRegularExpression(QStringLiteral("</t[dh]\\s*>.*$"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption));
                row << stripTags(text);
            }
            table.columns = std::max(table.columns, width);
            table.rows.push_back(row);
        }
        tables.push_back(std::move(table));
    }
}

// An RTF file: rows end at \row, cells at \cell; control words and groups are dropped.
void parseRtfTables(const QString& rtf, std::vector<WordTable>& tables) {
    WordTable table;
    QStringList row;
    QString cell, word;
    for (int i = 0; i < rtf.size(); ++i) {
        const QChar ch = rtf[i];
        if (ch == QLatin1Char('\\')) {
            int j = i + 1;
            while (j < rtf.size() && rtf[j].isLetter()) ++j;
            word = rtf.mid(i + 1, j - i - 1);
            while (j < rtf.size() && (rtf[j].isDigit() || rtf[j] == QLatin1Char('-'))) ++j;
            // A single space ends a control word and is not text: in "\cell 12" the next cell
            // starts at "1".
            if (j < rtf.size() && rtf[j] == QLatin1Char(' ')) ++j;
            if (word.isEmpty() && i + 1 < rtf.size()) {  // an escaped symbol
                const QChar s = rtf[i + 1];
                // An escaped backslash or brace is literal text, unlike the bare ones, which are
                // control characters.
                if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}')) cell += s;
                j = i + 2;
            }
            if (word == u"cell") {
                row << cell.trimmed();
                cell.clear();
            } else if (word == u"row") {
                table.columns = std::max(table.columns, int(row.size()));
                table.rows.push_back(row);
                row.clear();
            } else if (word == u"tab") {
                cell += QLatin1Char('\t');
            }
            // The loop adds 1, so reading resumes at j, the first character not yet handled.
            i = j - 1;
        } else if (ch == QLatin1Char('{') || ch == QLatin1Char('}') || ch == QLatin1Char('\r') ||
                   ch == QLatin1Char('\n')) {
            continue;
        } else {
            cell += ch;
        }
    }
    // Rows are gathered over the whole file, so the result is one table at most; cells after the
    // last \row are not added.
    if (!table.rows.empty()) tables.push_back(std::move(table));
}

// antiword's text output draws a table row as "|cell|cell|".
bool readWithAntiword(const QString& path, std::vector<WordTable>& tables, QString& error) {
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("antiword"));
    if (exe.isEmpty()) {
        error = QStringLiteral("读取 .doc 文件需要 antiword 程序，请先安装 antiword，或将文件另存为 .docx。");
        return false;
    }
    QProcess p;
    // The arguments go as a list and without a shell, so a path with spaces needs no quoting.
    p.start(exe, {QStringLiteral("-w"), QStringLiteral("0"), path});
    // A program that cannot start, runs longer than 60 seconds, crashes or returns a non-zero code
    // gives the same error, and its output is not used.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("antiword 无法读取文件：") + path;
        return false;
    }
    WordTable table;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('|')) && line.trimmed().endsWith(QLatin1Char('|'))) {
            // Both outer bars go before splitting, or each row would gain an empty cell at either
            // end: "|a| b |" becomes "a" and "b".
            QStringList cells = line.trimmed().mid(1).chopped(1).split(QLatin1Char('|'));
            for (QString& c : cells) c = c.trimmed();
            table.columns = std::max(table.columns, int(cells.size()));
            // Any line that is not a row closes the table being gathered.
            table.rows.push_back(cells);
        } else if (!table.rows.empty()) {
            tables.push_back(std::move(table));
            // Moving leaves the old column count behind, which would widen the next table; the
            // reset starts it at 0.
            table = {};
        }
    }
    // The output may end on a table row, with no other line to close the table.
    if (!table.rows.empty()) tables.push_back(std::move(table));
    return true;
}

}  // namespace

// Success does not promise a table: a readable file without one returns true and an empty list,
// and the callers decide what that means.
bool ReadWordTables(const QString& path, std::vector<WordTable>& tables, QString& error) {
    tables.clear();
    error.clear();
    QFile f(path);
    if (!text::openForReading(f)) {
        // A pipe or a device is named as such.
        const QString refusal = text::readRefusal(path);
        error = refusal.isEmpty() ? QStringLiteral("无法打开Word文件：") + path : refusal;
        return false;
    }
    // Eight bytes cover the longest signature tested below. The file is closed again because the
    // parsers open it by path themselves.
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK")) {
        QByteArray xml;
        if (!readZipEntry(path, "word/document.xml", xml, error)) return false;
        parseDocumentXml(xml, tables);
        return true;
    }
    if (head.startsWith("\xD0\xCF\x11\xE0")) return readWithAntiword(path, tables, error);
    const QString t = text::readText(path);
    if (head.startsWith("{\\rtf")) {
        parseRtfTables(t, tables);
        return true;
    }
    // HTML is the fallback for everything unrecognised; text without a <table> simply yields no
    // tables.
    parseHtmlTables(t, tables);
    return true;
}

WordImportResult ImportWordTables(const std::vector<WordTable>& tables) {
    WordImportResult r;
    for (const WordTable& t : tables) {
        const int n = int(t.rows.size()), c = t.columns;
        int header = -1;
        for (int k = 0; k < n && header < 0; ++k) {
            const QStringList& row = t.rows[size_t(k)];
            // Skips title rows: in a table of 5 columns, a heading merged into one cell has size 1
            // and cannot be the header.
            if (int(row.size()) != c) continue;
            for (const QString& cell : row)
                if (!cell.isEmpty()) {
                    header = k;
                    break;
                }
        }
        // The header and 14 rows below it must exist: with the header at index 0 the table needs
        // 15 rows, at index 2 it needs 17. A shorter table is passed over without an error.
        if (header < 0 || n < header + 1 + 14) continue;
        for (int l = 0; l < c; ++l) {
            // The index is in range because the header row was chosen for having exactly c cells.
            const QString author = t.rows[size_t(header)][l];
            QStringList items;
            for (int k = header + 1; k <= header + 14; ++k) {
                const QStringList& row = t.rows[size_t(k)];
                // A row with merged cells still gives its first cells; the first column it
                // does not have ends the import (media of earlier columns stay).
                if (l >= row.size()) {
                    r.failed = true;
                    // k counts from 0 and the message from 1, so index 3 is reported as row 4.
                    r.error = QStringLiteral("表格第%1行的单元格已合并，无法读取。").arg(k + 1);
                    return r;
                }
                items << row[l];
            }
            const QString joined = items.join(QLatin1Char('-'));
            // Fourteen empty cells join to 13 dashes and nothing else, which this count detects;
            // cells holding only dashes are treated as empty too.
            if (author.isEmpty() || joined.count(QLatin1Char('-')) == joined.size()) continue;
            model::cQuarnelby m;
            m.Init(QStringLiteral("足彩310"), author, joined);
            // Whether a column held usable items is judged from the object after Init(), with the
            // same test that ImportFiles() applies to text lines.
            if (m.Length() > 1 && m.Amount() >= 0) r.media.push_back(std::move(m));
        }
    }
    return r;
}

// A file that cannot be read becomes a failed result; a readable one without tables gives an empty
// result that has not failed.
WordImportResult ImportWordTables(const QString& path) {
    std::vector<WordTable> tables;
    QString error;
    if (!ReadWordTables(path, tables, error)) {
        WordImportResult r;
        r.failed = true;
        r.error = error;
        return r;
    }
    return ImportWordTables(tables);
}

int ParseWordMediaTable(const QString& text, QStringList& authors, QStringList& lines) {
    authors.clear();
    lines.clear();
    if (text.isEmpty()) return 0;
    // The group takes everything after the third TAB: from "1", "A", "B", "3", "10" joined by TABs
    // it keeps "3" and "10" with the TAB between them.
    regexp::VbRegExp rowRe(QStringLiteral("^\\d{1,2}\\t.*?\\t.*?\\t(.+?)$"), true, true);
    QStringList taken;
    for (const QString& row : text.split(QLatin1Char('\r'))) {
        const auto m = rowRe.Execute(row);
        for (const auto& one : m) taken << one.SubMatches.value(0);
    }
    if (taken.size() != 14) return 0;
    // The first row fixes the number of columns, and both output lists get that many entries, so
    // they can be read with the same index.
    const int m = int(taken[0].split(QLatin1Char('\t')).size());
    for (int l = 0; l < m; ++l) {
        lines << QString();
        authors << QString();
    }
    for (int k = 0; k < 14; ++k) {
        const QStringList cells = taken[k].split(QLatin1Char('\t'));
        if (int(cells.size()) != m) continue;
        for (int l = 0; l < m; ++l) {
            // The question mark holds the place of an empty cell: "3", empty and "10" in
            // successive rows give "3-?-10", and later items keep their positions.
            lines[l] += cells[l].isEmpty() ? QStringLiteral("?") : cells[l];
            if (k != 13) lines[l] += QLatin1Char('-');
        }
    }
    QString flat = text;
    flat.remove(QLatin1Char('\r'));
    regexp::VbRegExp headRe(QStringLiteral("(\\d{2})(博网|买网|310|体擂)(.+?)\\t"), true, true);
    for (const auto& h : headRe.Execute(flat)) {
        // "03博网abc" before a TAB sets authors[2] to "博网abc". Numbers outside 1 to m are ignored,
        // and a column without a heading keeps its empty author.
        const int n = h.SubMatches.value(0).toInt();
        if (n >= 1 && n <= m) authors[n - 1] = h.SubMatches.value(1) + h.SubMatches.value(2);
    }
    return m;
}

WordExtractResult ExtractWordMedia(const QString& path, const QString& folder,
                                   const std::function<void(int32_t)>& written) {
    WordExtractResult r;
    // An empty path or something that is not a file returns the blank result: not failed and with
    // no message.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return r;
    QString out = folder.isEmpty() ? SheetFolder() : folder;
    if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
    // Created before the document is read, so the folder exists even if reading then fails.
    util::CreateFolderTree(out);
    std::vector<WordTable> tables;
    QString error;
    // Here a document without tables is a failure; the empty error text tells that case from an
    // unreadable file.
    if (!ReadWordTables(path, tables, error) || tables.empty()) {
        r.failed = true;
        r.message = error.isEmpty() ? QStringLiteral("Word文件中没有表格。") : error;
        return r;
    }
    QStringList rows;
    // TAB and CR are the separators ParseWordMediaTable() splits at.
    for (const QStringList& row : tables.front().rows) rows << row.join(QLatin1Char('\t'));
    QStringList authors, lines;
    const int n = ParseWordMediaTable(rows.join(QLatin1Char('\r')), authors, lines);
    for (int j = 0; j < n; ++j) {
        const model::cQuarnelby m = formats::ParseMediaTextLine(lines[j]);
        if (m.Amount() < 1) continue;
        const QString author = authors[j].isEmpty() ? QStringLiteral("佚名") : authors[j];
        // The number is that of the column, not a running count: if column 2 is skipped, the files
        // are numbered 1 and 3.
        const QString file = SheetFilePath(out, j + 1);
        QString why;
        if (!text::writeTextAtomic(file,
                                   QStringLiteral("网络媒体\t") + author + QLatin1Char('\t') + m.Combo() +
                                       QStringLiteral("\r\n"),
                                   &why)) {
            // The first failed write ends the run; files written before it stay on disk and remain
            // listed in the result.
            r.failed = true;
            r.message = text::failedWriteText(QStringLiteral("无法写入文件"), file, why);
            return r;
        }
        ++r.written;
        r.files << file;
        if (written) written(r.written);
    }
    r.message = QStringLiteral("媒体数据提取并转换完毕。保存媒体文件：") + QString::number(r.written) +
                QStringLiteral("个。");
    return r;
}

}  // namespace wsimport
