/*
 * Compares the media lines of one media file with match conditions or single-bet tables and turns
 * them into TAB-separated result files. The three engines share one path: read the lines, make the
 * result folder, build the rows in memory through forEachMedia, then write them out. One counter,
 * failed, goes by reference through the helpers, so a failed step is counted and the work goes on.
 * Rows are computed even when the result folder could not be made, so failures in their values
 * still count; the writing is then skipped.
 */
#include "stats/MatchTableFiles.h"

#include <algorithm>
#include <vector>

#include "formats/MediaTextParser.h"
#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "stats/MatchEngineFiles.h"
#include "stats/StakeTableScorer.h"
#include "util/FileNames.h"

namespace stats {

namespace MatchTableFiles_detail {

const QString kTab = QStringLiteral("\t");

// x less d, clamped to 0.
int32_t less(int32_t x, int32_t d) { return x >= d ? x - d : 0; }

QString rangeText(int32_t lo, int32_t hi) { return QString::number(lo) + u'-' + QString::number(hi); }

// The result folder and the name of the result file of a media file (prefix + name .txt).
struct ResultPlace {
    QString folder;
    QString name;
};
// The folder ends in a slash, so callers join folder and name directly. With issue 120 and the
// folderPrefix "任意匹配_" it is outFolder plus "任意匹配_120/".
ResultPlace resultPlace(const QString& path, const QString& outFolder, const QString& folderPrefix,
                        const QString& filePrefix, const model::IssueRecord& current) {
    return {MatchFolderWithSlash(outFolder) + folderPrefix + QString::number(current.Issue) + u'/',
            filePrefix + MatchNameAsTxt(util::FileNameOfPath(path))};
}

// Calls rowOf(media) for every line that is a media, in file order.
template <typename F>
void forEachMedia(const QStringList& lines, int32_t& failed, F rowOf) {
    for (const QString& line : lines) {
        // The guard sits inside the loop, so a line that fails costs its own row and the next line
        // still runs.
        GuardedMatchStep(failed, [&] {
            const model::cQuarnelby q = formats::ParseMediaText(line);
            // A negative Amount marks a line that is no media. The return leaves the lambda, not
            // the loop, and adds nothing to failed.
            if (q.Amount() < 0) return;
            rowOf(q);
        });
    }
}

}  // namespace MatchTableFiles_detail

QStringList ExtRangeColumns(int32_t lo, int32_t hi, int32_t anyMinus) {
    using namespace MatchTableFiles_detail;
    QStringList cols;
    cols << rangeText(lo, hi);
    // With lo 2, hi 9 and anyMinus 4 the columns are 2-9, 0-6, 0-7, 1-8 and 0-5. ExtMatchFile
    // counts on five columns when it cuts the row.
    for (const int32_t d : {3, 2, 1, anyMinus}) cols << rangeText(less(lo, d), less(hi, d));
    return cols;
}

QString ExtSplitPath(const QString& resultPath, int32_t n) {
    // Without a separator both searches give -1, so sep + 1 is 0: the folder is empty and the name
    // is the whole path.
    const qsizetype sep = std::max(resultPath.lastIndexOf(u'/'), resultPath.lastIndexOf(u'\\'));
    const QString folder = resultPath.left(sep + 1);
    QString name = resultPath.mid(sep + 1);
    const QString tag = QStringLiteral("_") + QString::number(n);
    const QString before = name;
    name.replace(QStringLiteral(".txt"), tag + QStringLiteral(".txt"), Qt::CaseSensitive);
    name.replace(QStringLiteral(".zsm"), tag + QStringLiteral(".zsm"), Qt::CaseSensitive);
    // Unchanged means that neither ending occurs. For n = 1 "a.dat" becomes "a_1.dat"; a dot at
    // position 0 starts no ending, so ".dat" becomes ".dat_1".
    if (name == before) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0)
            name.insert(dot, tag);
        else
            name += tag;
    }
    return folder + name;
}

int32_t AnyMatchFile(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                     const model::IssueRecord& current) {
    using namespace MatchTableFiles_detail;
    int32_t failed = 0;
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    // Tested after the reading, so an unreadable file counts as failed even when the table is
    // empty.
    if (table.Count() == 0) return failed;
    const ResultPlace place =
        resultPlace(path, outFolder, QStringLiteral("任意匹配_"), QStringLiteral("[任意匹配]"), current);
    const bool folderOk = EnsureMatchFolder(place.folder, failed);

    QStringList rows;
    forEachMedia(lines, failed, [&](const model::cQuarnelby& q) {
        QStringList cols = MatchHeadColumns(q, current, failed);
        for (int32_t j = 0; j < table.Count(); ++j) {
            QString cell;
            // A condition that fails leaves its cell empty but keeps the column, so the later
            // columns stay in place.
            GuardedMatchStep(failed, [&] { cell = MatchConditionCount(q, table, j); });
            cols << cell;
        }
        rows << cols.join(kTab);
    });
    if (folderOk) WriteMatchRows(place.folder + place.name, rows, failed);
    return failed;
}

int32_t ExtMatchFile(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                     int32_t markedIndex, int32_t anyMinus, int32_t modifiers,
                     const model::IssueRecord& current) {
    using namespace MatchTableFiles_detail;
    int32_t failed = 0;
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    if (table.Count() == 0) return failed;
    const ResultPlace place =
        resultPlace(path, outFolder, QStringLiteral("扩展匹配_"), QStringLiteral("[扩展匹配]"), current);
    const bool folderOk = EnsureMatchFolder(place.folder, failed);
    const int32_t n = table.Count();
    // A mark below 0 becomes 0 and one past the end becomes n. With 0 the ranges span the counts
    // of the whole table; with n no count is left for them.
    const int32_t m = std::clamp(markedIndex, 0, n);
    const bool split = modifiers != 0;

    QStringList rows, rows1, rows2;
    forEachMedia(lines, failed, [&](const model::cQuarnelby& q) {
        QStringList cols = MatchHeadColumns(q, current, failed);
        QStringList counts;
        for (int32_t j = 0; j < n; ++j) {
            QString cell;
            GuardedMatchStep(failed, [&] { cell = MatchConditionCount(q, table, j); });
            counts << cell;
        }
        // If no count from the mark on is a number, these starting values stay and the first range
        // reads 14-0.
        int32_t lo = 14, hi = 0;
        for (int32_t j = m; j < n; ++j) {
            bool ok = false;
            const int32_t v = counts[j].toInt(&ok);
            // The empty cell of a failed condition is no number; taking it as 0 would pull the low
            // end down.
            if (!ok) continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        cols << counts.mid(0, m) << ExtRangeColumns(lo, hi, anyMinus) << counts.mid(m);
        rows << cols.join(kTab);
        if (split) {
            // Columns are 0-based here: head and fixed counts and ranges 0 .. m + 9, the rest after.
            rows1 << JoinItemRange(cols, 0, m + 9, kTab);
            rows2 << JoinItemRange(cols, m + 10, n + 9, kTab);
        }
    });
    if (!folderOk) return failed;
    const QString main = place.folder + place.name;
    WriteMatchRows(main, rows, failed);
    if (split) {
        WriteMatchRows(ExtSplitPath(main, 1), rows1, failed);
        WriteMatchRows(ExtSplitPath(main, 2), rows2, failed);
    }
    return failed;
}

int32_t SingleMatchFile(const QString& path, const QString& outFolder, const StakeTableScorer& tables,
                        const QStringList& labels, const model::IssueRecord& current) {
    using namespace MatchTableFiles_detail;
    int32_t failed = 0;
    const int32_t t = tables.TableCount();
    // Tested before the reading, so without tables an unreadable file is not counted.
    if (t == 0) return failed;
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    const ResultPlace place =
        resultPlace(path, outFolder, QStringLiteral("单注匹配_"), QStringLiteral("[单注匹配]"), current);
    const bool folderOk = EnsureMatchFolder(place.folder, failed);

    QStringList rowsFirst, rowsPaired;
    std::vector<QStringList> superLines(static_cast<size_t>(t));
    forEachMedia(lines, failed, [&](const model::cQuarnelby& q) {
        const QStringList head = MatchHeadColumns(q, current, failed);
        QString itemsText;
        GuardedMatchStep(failed, [&] { itemsText = q.GetString(1); });
        const std::vector<uint8_t> masks = q.Items();
        QStringList ranges;
        for (int32_t s = 0; s < t; ++s) {
            QString range;
            GuardedMatchStep(failed, [&] {
                // MatchRange packs both ends into one number, the low end times 16 plus the high
                // end: 90 gives 5-10.
                const int32_t r = tables.MatchRange(s, masks);
                range = rangeText(r / 16, r % 16);
            });
            // Added even when empty, since the row loops below read ranges[s] for every table.
            ranges << range;
            superLines[size_t(s)] << QStringLiteral("Y|") + q.Author() + u'|' + itemsText + u'|' + range +
                                         QStringLiteral("|0-0|保留");
        }
        // A blank column parts neighbouring tables: three tables give r0, blank, r1, blank, r2.
        QStringList first = head;
        for (int32_t s = 0; s < t; ++s) {
            if (s > 0) first << QString();
            first << ranges[s];
        }
        // A blank stands before each pair and one closes the row: three tables give blank, r0, r1,
        // blank, r2, blank.
        QStringList paired = head;
        for (int32_t s = 0; s < t; ++s) {
            if (s % 2 == 0) paired << QString();
            paired << ranges[s];
        }
        paired << QString();
        rowsFirst << first.join(kTab);
        rowsPaired << paired.join(kTab);
    });
    if (!folderOk) return failed;
    WriteMatchRows(place.folder + place.name, rowsFirst, failed);
    // Cuts the leading tag off by its length, so the text here must stay the same as the prefix
    // given to resultPlace.
    const QString pairedName =
        QStringLiteral("[新格式]") + place.name.mid(QStringLiteral("[单注匹配]").size());
    WriteMatchRows(place.folder + pairedName, rowsPaired, failed);

    QString superName = QStringLiteral("[超级媒体]") + place.name;
    superName.replace(QStringLiteral(".txt"), QStringLiteral(".zsm"), Qt::CaseSensitive);
    for (int32_t s = 0; s < t; ++s) {
        if (s >= labels.size()) {
            ++failed;  // a table without a label has no folder to go to
            continue;
        }
        // The label stands as it is (blanks and all, empty too); only what a folder name
        // cannot hold is made safe.
        const QString folder =
            place.folder + text::safeFileName(QStringLiteral("超级媒体_") + labels[s]) + u'/';
        if (!EnsureMatchFolder(folder, failed)) continue;
        WriteMatchRows(folder + superName, superLines[size_t(s)], failed);
    }
    return failed;
}

}  // namespace stats
