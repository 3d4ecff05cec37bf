/*
 * Turns the shown statistics list into TAB-separated text and writes it to disk. BuildStatText
 * compares the row count with the number of issues to decide whether the first column carries
 * issue numbers or the list's own texts; SaveStatText hands its result to the atomic writer.
 */
#include "tools/supercompare/planbatch/StatExport.h"

#include "platform/text/TextFile.h"
#include "util/cStringBuilder.h"

namespace supercompare {

QString BuildStatText(const StatList& list, const std::vector<int32_t>& issues, const QStringList& fileNames,
                      const std::function<void()>& yield) {
    const qsizetype c = list.headers.size();
    const qsizetype f = qsizetype(issues.size());
    const qsizetype r = list.rows.size();
    const bool matches = r == f + 1;
    const QChar tab = u'\t';
    const QString crlf = QStringLiteral("\r\n");
    util::cStringBuilder out;
    out.Append(matches ? QStringLiteral("期号") : list.headers.value(0));
    out.Append(tab + list.headers.value(1) + tab + QStringLiteral("文件名"));
    // Starts at 2 because the first two headers are already written around the inserted file name
    // column.
    for (qsizetype k = 2; k < c; ++k) out.Append(tab + list.headers[k]);
    out.Append(crlf);
    for (qsizetype i = 0; i < r; ++i) {
        const QStringList& row = list.rows[i];
        // With a matching list the last row, i == f, is the limit row and keeps its own text.
        out.Append(matches && i < f ? QString::number(issues[size_t(i)]) : row.value(0));
        out.Append(tab + row.value(1) + tab + (i < f ? fileNames.value(i) : QString()));
        for (qsizetype k = 2; k < c; ++k) out.Append(tab + row.value(k));
        out.Append(crlf);
        // First runs after row 728, then every 729 rows.
        if ((i + 1) % 729 == 728 && yield) yield();
    }
    return out.ToString();
}

bool SaveStatText(const QString& path, const StatList& list, const std::vector<int32_t>& issues,
                  const QStringList& fileNames, QString* error, const std::function<void()>& yield) {
    return text::writeTextAtomic(path, BuildStatText(list, issues, fileNames, yield), error);
}

}  // namespace supercompare
