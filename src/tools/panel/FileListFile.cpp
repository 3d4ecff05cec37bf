/*
 * Turns the rows of a file list into tab-separated text and back, with a running count total on
 * the way in. Writing goes from SaveFileList through FileListText to one line per row; reading
 * goes from LoadFileList through ParseFileList, which drops lines that do not fit the reader. A
 * list without rows is represented by no file at all. CountText and CountValue convert between a
 * count and the padded text that a cell shows.
 */
#include "tools/panel/FileListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace panel {

namespace FileListFile_detail {

// Missing cells are written as empty fields, since value() gives an empty string past the end, so
// a line has cells + 1 fields whatever the row holds.
QString rowLine(const ListRow& r, int cells) {
    QStringList f{r.path};
    for (int k = 0; k < cells; ++k) f << r.cells.value(k);
    return f.join(QLatin1Char('\t'));
}

}  // namespace FileListFile_detail

QString FileListText(ListLayout layout, const QStringList& titles, const std::vector<ListRow>& rows) {
    using FileListFile_detail::rowLine;
    if (rows.empty()) return {};
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    int cells = 1;
    switch (layout) {
        case ListLayout::Pair:
            cells = 1;
            break;
        case ListLayout::Titled:
            out += titles.join(QLatin1Char('\t')) + crlf + crlf;
            // The path column has a title but is not a cell, hence the minus one: 4 titles give 3
            // cells. At least one cell is written even with no titles.
            cells = std::max<int>(1, static_cast<int>(titles.size()) - 1);
            break;
        case ListLayout::TitleOnly:
            out += titles.join(QLatin1Char('\t')) + crlf;
            cells = std::max<int>(1, static_cast<int>(titles.size()) - 1);
            break;
        case ListLayout::Titled3:
            out += titles.mid(0, 3).join(QLatin1Char('\t')) + crlf + crlf;
            cells = 2;
            break;
        case ListLayout::Five:
            cells = 4;
            break;
        case ListLayout::Three:
            cells = 2;
            break;
    }
    for (const ListRow& r : rows) out += rowLine(r, cells) + crlf;
    return out;
}

bool SaveFileList(const QString& path, ListLayout layout, const QStringList& titles,
                  const std::vector<ListRow>& rows, QString* why) {
    if (path.isEmpty()) return false;
    const QString p = text::normalizeSeparators(path);
    if (rows.empty()) {
        // A file that is already gone counts as success. One that exists is first made writable
        // for its owner, so that a read-only mark does not stop the deletion.
        if (!QFileInfo::exists(p)) return true;
        QFile::setPermissions(p, QFile::permissions(p) | QFileDevice::WriteOwner);
        return text::removeFile(p, why);
    }
    return text::writeTextAtomic(p, FileListText(layout, titles, rows), why);
}

std::vector<ListRow> ParseFileList(const QString& text, const ListReader& reader, int64_t& total) {
    static const QRegularExpression lineEnds(QStringLiteral("\r?\n"));
    std::vector<ListRow> rows;
    total = 0;
    for (const QString& line : text.split(lineEnds)) {
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        if (reader.atLeast ? f.size() < reader.width : f.size() != reader.width) continue;
        // Tested before the number, because this row's second field may hold no number and would
        // otherwise be dropped.
        if (reader.keepTotalRow && f[0] == QStringLiteral("合计")) {
            QStringList cells;
            for (int k = 1; k < reader.width; ++k) cells << QString();
            rows.push_back({f[0], cells});
            continue;
        }
        const std::optional<double> n = vb::parseNumber(f[1]);
        if (!n) continue;
        if (reader.skipLabels.contains(f[0])) continue;
        if (reader.dropVanished && !QFileInfo(text::normalizeSeparators(f[0])).isFile()) continue;
        rows.push_back({f[0], f.mid(1, reader.width - 1)});
        // The total is a Long: a row that would carry it past one is listed, not counted,
        // and ends the reading.
        const double sum = static_cast<double>(total) + std::floor(*n);
        // With a total of 2147483640, a count of 10 would give 2147483650: that row is already in
        // the list, the total stays and later lines are not read. Computing in double keeps a huge
        // count from overflowing before the test.
        if (!(sum >= -2147483648.0 && sum <= 2147483647.0)) break;
        total = static_cast<int64_t>(sum);
    }
    return rows;
}

bool LoadFileList(const QString& path, const ListReader& reader, std::vector<ListRow>& rows, int64_t& total) {
    if (path.isEmpty()) return false;
    const QString p = text::normalizeSeparators(path);
    if (!QFileInfo(p).isFile()) return false;
    bool ok = false;
    const QString all = text::readText(p, &ok);
    if (!ok || all.isEmpty()) return false;
    rows = ParseFileList(all, reader, total);
    return true;
}

QString CountText(int64_t count, int width, bool blanksAfter) {
    const QString digits = QString::number(count);
    if (width <= 0) return digits;
    return blanksAfter ? util::PadLeftB(digits, width) : util::PadRightB(digits, width);
}

double CountValue(const QString& text) {
    // Takes the longest number at the start and ignores the rest: "  12 x" gives 12, "1,234" gives
    // 1 and "x12" gives 0.
    static const QRegularExpression lead(
        QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)"));
    const QRegularExpressionMatch m = lead.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

}  // namespace panel
