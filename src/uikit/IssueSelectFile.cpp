/*
 * Reads and writes the text files behind the issue lists, the chosen issues, the sequence table
 * and the range histories, and converts between typed text, numbers and row cells. Each file
 * reader loads the whole text at once and gives an empty result when that fails, so callers cannot
 * tell an unreadable file from an empty one. IssueOfCell is the common gate for issue numbers in
 * the list files. The only state kept here is the table behind SequenceIndex; ReadSequenceFile
 * returns a fresh table and leaves that one alone.
 */
#include "uikit/IssueSelectFile.h"

#include <QFile>
#include <QLocale>
#include <QSet>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace issueselect {

namespace {

// The lines of a text split at CR LF or LF; the empty piece after the last end is dropped.
QStringList splitLines(const QString& text) {
    // CR LF becomes LF first, so one split serves both line ends and no last cell keeps a CR.
    // Empty text splits into a single empty piece, which is dropped, so it has no lines at all.
    QString t = text;
    t.replace(text::kCrLf, QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

bool IsChoosableIssue(int32_t issue) { return issue >= kFirstIssue && issue <= kLastIssue; }

int32_t IssueOfCell(const QString& cell) { return IssueOfCell(cell, kFirstIssue, kLastIssue); }

// 0 stands for "no issue", which works as long as the band itself does not contain 0.
int32_t IssueOfCell(const QString& cell, int32_t first, int32_t last) {
    const auto v = vb::parseNumber(cell);
    // The band is tested on the double, before the cast, because converting a value outside the
    // int32_t range is undefined.
    if (!v || *v < first || *v > last) return 0;
    const int32_t issue = int32_t(*v);
    // A fraction is refused, not rounded: 2010001.5 casts to 2010001, which differs from the
    // cell's value, so the result is 0.
    return double(issue) == *v ? issue : 0;
}

QList<IssueRow> ReadIssueFile(const QString& path, const CountCells& counts) {
    return ReadIssueFile(path, counts, IssueFileLayout{});
}

QList<IssueRow> ReadIssueFile(const QString& path, const CountCells& counts, const IssueFileLayout& layout) {
    QList<IssueRow> rows;
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok) return rows;
    for (const QString& line : splitLines(text)) {
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        IssueRow row;
        int32_t issue = 0;
        // Seven fields are kept exactly as read, padding included, and counts is not asked.
        if (f.size() == 7) {
            issue = IssueOfCell(f[0], layout.firstIssue, layout.lastIssue);
            row = f;
        } else if (f.size() == 5 || (f.size() == 6 && layout.sixFields)) {
            // The offset skips the extra first field, so one mapping serves both layouts. With six
            // fields the issue is f[1], the title f[2], the prize f[4] and the sequence f[5]; f[3]
            // is passed over.
            const int o = f.size() == 6 ? 1 : 0;
            issue = IssueOfCell(f[o], layout.firstIssue, layout.lastIssue);
            // Leaving here means counts is called only with an issue inside the band.
            if (!issue) continue;
            QStringList c = counts ? counts(issue) : QStringList();
            while (c.size() < 3) c << QString();
            row = {f[o], f[o + 1], f[o + 3], c[0], c[1], c[2], f[o + 4]};
        } else {
            continue;
        }
        if (!issue) continue;
        rows << row;
    }
    return rows;
}

bool WriteIssueFile(const QString& path, const QList<IssueRow>& rows) {
    // A file that does not exist counts as deleted, so this succeeds when there is nothing to
    // remove.
    if (rows.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    QString text;
    // Cells are joined without escaping. They must hold no TAB or line end, or the line would read
    // back with another number of fields.
    for (const IssueRow& r : rows) text += r.join(QLatin1Char('\t')) + text::kCrLf;
    return text::writeTextAtomic(path, text);
}

QList<int32_t> ReadChosenIssues(const QString& path) {
    QList<int32_t> out;
    // The set answers the repeat test, while the list keeps the file order.
    QSet<int32_t> seen;
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok) return out;
    for (const QString& line : splitLines(text)) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        const int32_t issue = IssueOfCell(line.left(tab));
        if (!issue || seen.contains(issue)) continue;
        seen.insert(issue);
        out << issue;
    }
    return out;
}

QList<int32_t> ReadChosenIssues() { return ReadChosenIssues(RightFile()); }

QHash<int32_t, int32_t> ReadSequenceFile(const QString& path) {
    QHash<int32_t, int32_t> table;
    bool ok = false;
    QString text = text::readText(path, &ok);
    if (!ok) return table;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // Only lines that end with a line end (CR LF, or LF alone): the piece after the last
    // line end is not read.
    QStringList lines = text.split(QLatin1Char('\n'));
    // There is always a piece to remove, since split returns one even for empty text.
    lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    try {
        for (const QString& line : lines) {
            // Pieces between the first and the last are ignored: "2010001 x 35" maps 2010001 to
            // 35. A blank at either end of the line makes that end piece empty.
            const QStringList p = line.split(QLatin1Char(' '));
            if (p.size() < 2) continue;
            const auto a = vb::parseNumber(p.first());
            const auto b = vb::parseNumber(p.last());
            if (!a || !b) continue;
            // Whole numbers as VB rounds them; a number beyond the 32-bit range is an
            // overflow that ends the reading with the lines read so far.
            const int32_t issue = vb::CLng(*a);
            const int32_t sequence = vb::CLng(*b);
            // QHash::insert would overwrite the stored value, so this test is what keeps the first
            // line of an issue.
            if (!table.contains(issue)) table.insert(issue, sequence);
        }
    } catch (const vb::Error&) {
    }
    return table;
}

QHash<int32_t, int32_t>& SequenceIndex() {
    // Created on the first call and shared from then on: a change made through the returned
    // reference is seen by every later caller.
    static QHash<int32_t, int32_t> table;
    return table;
}

bool GetRange(const QString& xyStr, float& xx, float& yy) {
    QString t = xyStr;
    t.remove(QLatin1Char('%'));
    t.remove(QLatin1Char(' '));
    // A minus sign cannot survive this: "-5" becomes ",5", so 5 is read as the upper bound, and
    // "-3-5" makes three pieces and is refused. "3%-5%" ends as "3,5".
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    if (t.isEmpty()) return false;
    const QStringList p = t.split(QLatin1Char(','));
    // From here on the caller's bounds are overwritten even when the result is false, so they mean
    // something only after true.
    xx = -1e9f;
    yy = 1e9f;
    if (p.size() == 1) {
        const auto v = util::ParseDecimal(p[0]);
        if (!v) return false;
        xx = yy = float(*v);
        return true;
    }
    if (p.size() != 2) return false;
    bool any = false;
    if (const auto a = util::ParseDecimal(p[0])) {
        xx = float(*a);
        any = true;
    }
    if (const auto b = util::ParseDecimal(p[1])) {
        yy = float(*b);
        any = true;
    }
    if (!any) return false;
    if (xx > yy) std::swap(xx, yy);
    return true;
}

float LeadingNumber(const QString& cell) {
    int i = 0;
    while (i < cell.size() && cell[i] == QLatin1Char(' ')) ++i;
    int j = i;
    if (j < cell.size() && (cell[j] == QLatin1Char('-') || cell[j] == QLatin1Char('+'))) ++j;
    bool dot = false;
    while (j < cell.size()) {
        const QChar c = cell[j];
        if (c.isDigit() || c == QLatin1Char(',')) {
            ++j;
        } else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            ++j;
        } else {
            break;
        }
    }
    // For "1,234.50 x" the scan stops at the blank and this takes "1,234.50", read as 1234.5 once
    // the comma is gone. A second dot also ends the scan, so "1.2.3" gives 1.2.
    QString num = cell.mid(i, j - i);
    num.remove(QLatin1Char(','));  // thousands separators of the prize cell
    bool ok = false;
    const double v = num.toDouble(&ok);
    // An empty cell or a lone sign fails the conversion, and the caller sees the same 0 as for a
    // real zero.
    return ok ? float(v) : 0.0f;
}

QStringList ReadHistory(const QString& path) {
    QStringList out;
    bool ok = false;
    const QString text = text::readText(path, &ok);
    if (!ok) return out;
    for (const QString& line : splitLines(text))
        if (!line.isEmpty() && !out.contains(line)) out << line;
    return out;
}

bool WriteHistory(const QString& path, const QStringList& entries) {
    if (entries.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    return text::writeLinesAtomic(path, entries);
}

// Builds the cells in the order WriteIssueFile stores them. The prize is formatted by the default
// locale, so it may carry group separators; LeadingNumber drops commas when such a cell is read
// back as a number.
IssueRow MakeIssueRow(int32_t issue, const QString& title, double firstPrize, int32_t sla, int32_t slb,
                      int32_t slc, int32_t sequence) {
    const QString t = title.isEmpty() ? QStringLiteral("未定义") : title;
    return {QString::number(issue),
            t,
            util::PadRightB(QLocale().toString(firstPrize, 'f', 2), 6),
            util::PadRightB(QString::number(sla), 2),
            util::PadRightB(QString::number(slb), 2),
            util::PadRightB(QString::number(slc), 2),
            util::PadRightB(QString::number(sequence), 7)};
}

QString LeftFile() { return app::SideFile(QStringLiteral("l.issue")); }
QString RightFile() { return app::SideFile(QStringLiteral("r.issue")); }
QString SequenceFile() { return app::SideFile(QStringLiteral("sequ.txt")); }
QString MoneyHistoryFile() { return app::SideFile(QStringLiteral("mr")); }
QString SequHistoryFile() { return app::SideFile(QStringLiteral("sr")); }

}  // namespace issueselect
