/*
 * Opens a workbook as the zip archive it is and walks four of its XML parts with a streaming
 * reader, gathering the results in one plain struct. The order matters: shared strings and styles
 * are loaded before the sheet's values are stored, because a string cell holds only an index into
 * the shared list. After reading, the struct answers lookups by cell reference without touching
 * the file again.
 */
#pragma once
// Reads back what the tests need of a written .xlsx workbook: the sheet names, the cells of
// the first sheet (values with shared strings resolved, and each cell's font and number
// format), the column definitions and the selected cell.
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

namespace xlsx_probe {

// A missing archive, a missing entry and a short read all come back as an empty array, so callers
// test for emptiness and cannot tell these cases apart.
inline QByteArray entryOf(const QString& path, const char* entry) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, entry, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, entry, 0)) {
            out.resize(qsizetype(st.size));
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
            zip_fclose(f);
        }
    }
    zip_close(z);
    return out;
}

struct XlsxStyle {
    QString font;
    double size = 0;
    QString numberFormat;  // the format code; empty for "General"
};

// One definition covers the columns min to max, both included and counted from 1.
struct XlsxColumn {
    int min = 0, max = 0;
    double width = 0;
    int style = 0;
};

struct XlsxBook {
    // Set once the workbook part and the first sheet were found with content; it does not say that
    // their XML was well formed.
    bool ok = false;
    QStringList sheets;
    QHash<QString, QString> values;  // "A1" -> text of the value
    QHash<QString, int> styles;      // "A1" -> style index
    QList<XlsxStyle> xfs;
    QList<XlsxColumn> columns;
    QString activeCell;

    QString value(const QString& ref) const { return values.value(ref); }
    bool has(const QString& ref) const { return values.contains(ref); }
    // A cell that was not written falls back to index 0, the first cell format; an index beyond
    // the list gives a default style.
    XlsxStyle style(const QString& ref) const { return xfs.value(styles.value(ref)); }
    // The rows of a column that hold a value.
    QStringList columnValues(const QString& column, int fromRow, int toRow) const {
        // Rows without a value are skipped, so the list shows the order of the values but not the
        // rows they stood in.
        QStringList out;
        for (int r = fromRow; r <= toRow; ++r)
            if (has(column + QString::number(r))) out << value(column + QString::number(r));
        return out;
    }
    // Strips the column letters, so "AB12" counts as row 12. Only cells with a value count, not
    // cells that merely have a style; a sheet without values gives 0.
    int lastRow() const {
        int last = 0;
        for (auto it = values.begin(); it != values.end(); ++it) {
            QString digits = it.key();
            while (!digits.isEmpty() && digits[0].isLetter()) digits.remove(0, 1);
            last = std::max(last, digits.toInt());
        }
        return last;
    }
};

inline XlsxBook readBook(const QString& path) {
    XlsxBook b;
    const QByteArray workbook = entryOf(path, "xl/workbook.xml");
    const QByteArray sheet = entryOf(path, "xl/worksheets/sheet1.xml");
    if (workbook.isEmpty() || sheet.isEmpty()) return b;
    b.ok = true;
    for (QXmlStreamReader x(workbook); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
            b.sheets << x.attributes().value("name").toString();

    // Takes one entry for each text element, so the indices match as long as every shared string
    // is a single run.
    QStringList shared;
    for (QXmlStreamReader x(entryOf(path, "xl/sharedStrings.xml")); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"t") shared << x.readElementText();

    // Styles: the number formats, the fonts and the cell formats that join them.
    QHash<int, QString> numFmts;
    QList<XlsxStyle> fonts;
    // Font and xf elements also occur in other sections of the styles part, but a cell's style
    // index counts only those within cellXfs.
    bool inFonts = false, inXfs = false;
    for (QXmlStreamReader x(entryOf(path, "xl/styles.xml")); !x.atEnd();) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            if (x.name() == u"fonts") inFonts = false;
            if (x.name() == u"cellXfs") inXfs = false;
            continue;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        const auto a = x.attributes();
        if (x.name() == u"numFmt")
            numFmts.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
        if (x.name() == u"fonts") inFonts = true;
        if (x.name() == u"cellXfs") inXfs = true;
        if (inFonts && x.name() == u"font") fonts << XlsxStyle{};
        if (inFonts && x.name() == u"sz" && !fonts.isEmpty()) fonts.last().size = a.value("val").toDouble();
        if (inFonts && x.name() == u"name" && !fonts.isEmpty()) fonts.last().font = a.value("val").toString();
        if (inXfs && x.name() == u"xf") {
            XlsxStyle s = fonts.value(a.value("fontId").toInt());
            // Fonts and number formats precede cellXfs in the part, so one pass can resolve both.
            // An id without a numFmt element, such as a built-in one, gives an empty format.
            s.numberFormat = numFmts.value(a.value("numFmtId").toInt());
            b.xfs << s;
        }
    }

    // Kept across loop turns: the value element carries neither reference nor type, so it uses
    // those of the cell element read before it.
    QString ref, type;
    for (QXmlStreamReader x(sheet); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = x.attributes();
        if (x.name() == u"selection") b.activeCell = a.value("activeCell").toString();
        if (x.name() == u"col")
            b.columns << XlsxColumn{a.value("min").toInt(), a.value("max").toInt(),
                                    a.value("width").toDouble(), a.value("style").toInt()};
        if (x.name() == u"c") {
            ref = a.value("r").toString();
            type = a.value("t").toString();
            b.styles.insert(ref, a.value("s").toInt());
        }
        if (x.name() == u"v") {
            const QString v = x.readElementText();
            b.values.insert(ref, type == u"s" ? shared.value(v.toInt()) : v);
        }
    }
    return b;
}

}  // namespace xlsx_probe
