/*
 * Writes a fixed table of bets onto every five-match group of a match list, one text file per
 * group. The three conversions differ only in the k passed to convert, which fills a job from the
 * reduction table and runs WriteTableFiles. That function takes the groups from a combination
 * table, fills a copy of a shared line template and replaces the target file. Failures are counted
 * in the result, and the first is kept for TableFailureText.
 */
#include "tools/cover/TableFiles.h"

#include <QStringList>

#include "platform/text/TextFile.h"
#include "util/Combinations.h"

namespace cover {

namespace TableFiles_detail {

constexpr int kLine = 16;
constexpr char kResultChars[3] = {'3', '1', '0'};

// The line template: "#" at the 14 match positions, CR LF at the end of every line.
QByteArray lineTemplate(size_t rows) {
    QByteArray t(qsizetype(rows) * kLine, '#');
    for (size_t r = 0; r < rows; ++r) {
        // Each row owns 16 bytes, so for two rows the CR stands at 14 and 30 and the LF at 15 and
        // 31.
        t[qsizetype(r * kLine + 14)] = '\r';
        t[qsizetype(r * kLine + 15)] = '\n';
    }
    return t;
}

void fill(QByteArray& bytes, const GroupMatches& group, std::span<const TableRow> rows) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (int k = 0; k < kGroupSize; ++k) {
            const int8_t c = rows[r][size_t(k)];
            // Row 1 with result 2 at match index 4 puts "0" at byte 1·16 + 4 = 20. Open cells are
            // not written and keep the template's "#". Group entries must be 0..13, since 14 or 15
            // would overwrite the line end.
            if (c >= 0 && c <= 2) bytes[qsizetype(r * kLine + size_t(group[size_t(k)]))] = kResultChars[c];
        }
}

}  // namespace TableFiles_detail

namespace tfd = TableFiles_detail;

QString TableFileName(const QString& folder, const QString& prefix, const GroupMatches& group, int rows) {
    QStringList parts;
    // Matches are 0-based inside the program and 1-based in names: index 1 is written "02".
    for (const int32_t m : group) parts << QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
    return folder + prefix + parts.join(QLatin1Char('-')) + QStringLiteral("(%1).txt").arg(rows);
}

QByteArray TableFileBytes(const GroupMatches& group, std::span<const TableRow> rows) {
    QByteArray b = tfd::lineTemplate(rows.size());
    tfd::fill(b, group, rows);
    return b;
}

TableFilesResult WriteTableFiles(const TableFilesJob& job, const TableFilesHooks& hooks) {
    TableFilesResult r;
    const int32_t n = static_cast<int32_t>(job.matches.size());
    if (n < kGroupSize) return r;
    const util::CombTable table = util::ComboTable(n, kGroupSize);
    r.groups = table.Count;
    // Built once; each file starts from a copy.
    const QByteArray templ = tfd::lineTemplate(job.rows.size());
    if (hooks.start) hooks.start(r.groups);
    for (int32_t c = 0; c < table.Count; ++c) {
        GroupMatches group{};
        // The combination table holds positions in job.matches, not match numbers: for matches 1,
        // 3, 5, 8, 9, 12 the positions 0, 1, 2, 3, 5 give the group 1, 3, 5, 8, 12.
        for (int k = 0; k < kGroupSize; ++k) group[size_t(k)] = job.matches[size_t(table.at(k, c))];
        // fill writes fixed cells only, so a buffer reused from the previous group would still
        // carry that group's results.
        QByteArray bytes = templ;
        tfd::fill(bytes, group, job.rows);
        const QString path = TableFileName(job.folder, job.prefix, group, int(job.rows.size()));
        QString why;
        if (text::writeBytesAtomic(path, bytes, &why)) {
            ++r.written;
        } else {
            // The counter is tested before it is raised, so only the first failure stores its path
            // and reason.
            if (r.failed++ == 0) {
                r.firstFailed = path;
                r.firstReason = why;
            }
            // Leaving here skips the progress call for the failed file; without stopAtFailure a
            // failed file counts as done in the progress.
            if (job.stopAtFailure) break;
        }
        if (hooks.progress) hooks.progress(c + 1);
        if (hooks.yield) hooks.yield();
    }
    return r;
}

namespace TableFiles_detail {

// The shared body of the three conversions. They pass only 2, 3 and 4; any other k would yield a
// table without rows and so an empty file per group.
TableFilesResult convert(int k, const std::vector<int32_t>& matches, const QString& folder,
                         const TableFilesHooks& hooks) {
    if (matches.size() < size_t(kGroupSize)) return {};
    const ReductionTable& table = ReductionTableOf(k);
    if (hooks.status) hooks.status(table.status);
    TableFilesJob job;
    job.matches = matches;
    job.folder = folder;
    job.prefix = table.prefix;
    job.rows = table.rows;
    return WriteTableFiles(job, hooks);
}

}  // namespace TableFiles_detail

TableFilesResult Convert5to2(const std::vector<int32_t>& matches, const QString& folder,
                             const TableFilesHooks& hooks) {
    return tfd::convert(2, matches, folder, hooks);
}

TableFilesResult Convert5to3(const std::vector<int32_t>& matches, const QString& folder,
                             const TableFilesHooks& hooks) {
    return tfd::convert(3, matches, folder, hooks);
}

TableFilesResult Convert5to4(const std::vector<int32_t>& matches, const QString& folder,
                             const TableFilesHooks& hooks) {
    return tfd::convert(4, matches, folder, hooks);
}

// Meant for a result with failed above 0, as the path and reason are empty otherwise.
QString TableFailureText(const TableFilesResult& r) {
    return text::failedWriteText(QString::number(r.failed) + QStringLiteral("个单注文件无法写入，首个"),
                                 r.firstFailed, r.firstReason);
}

}  // namespace cover
