/*
 * Gives the matching engines their disk access and the leading cells of their result rows. Names
 * and folders are normalised first, then media lines are read, rows are built from a media and its
 * issue, and the rows are written. Nothing is kept between calls; the state that runs through is
 * the caller's failed counter, which the helpers only ever raise. An engine therefore has to set
 * it before the first step and read it after the last.
 */
#include "stats/MatchEngineFiles.h"

#include <QDir>
#include <QFileInfo>

#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/TextHelpers.h"

namespace stats {

QString MatchFolderWithSlash(const QString& folder) {
    const QString f = text::normalizeSeparators(folder);
    return f.isEmpty() || f.endsWith(u'/') ? f : f + u'/';
}

QString MatchNameAsTxt(const QString& fileName) {
    QString name = fileName;
    name.replace(QStringLiteral(".ZSM"), QStringLiteral(".txt"), Qt::CaseSensitive);
    name.replace(QStringLiteral(".zsm"), QStringLiteral(".txt"), Qt::CaseSensitive);
    return name;
}

bool ReadMatchMediaLines(const QString& path, QStringList& lines, int32_t& failed) {
    // Cleared before any check, so a false return does not leave the lines of an earlier file
    // behind.
    lines.clear();
    const QFileInfo fi(path);
    if (!fi.exists()) return false;
    bool ok = false;
    // A folder of that name exists but is no file, so ok stays false and it counts as a failed
    // step; a missing path has already returned without counting.
    QString text = fi.isFile() ? text::readText(path, &ok) : QString();
    if (!ok) {
        ++failed;
        return false;
    }
    if (text.isEmpty()) return false;
    // Reduced to LF first, so one split serves both line ends: "a\r\nb\r\n" gives "a", "b" and an
    // empty piece.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = text.split(u'\n');
    return true;
}

bool EnsureMatchFolder(const QString& folder, int32_t& failed) {
    if (QFileInfo(folder).isDir()) return true;
    // The folder is looked up again after mkpath, so success means it is really there.
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir()) return true;
    ++failed;
    return false;
}

void WriteMatchRows(const QString& path, const QStringList& rows, int32_t& failed) {
    if (!text::writeLinesAtomic(path, rows)) ++failed;
}

std::array<int32_t, 3> MatchChoiceCounts(const std::vector<uint8_t>& masks, const model::IssueRecord& issue) {
    const bool present = issue.OddsChoices.UBound() == model::kMatches - 1;
    std::array<int32_t, 3> counts{};
    if (masks.size() < static_cast<size_t>(model::kMatches)) return counts;
    for (int r = 0; r < 3; ++r)
        for (int m = 0; m < model::kMatches; ++m) {
            // Row r of the odds order names the result whose mask bit is tested: bit 0 is "3", bit
            // 1 "1", bit 2 "0". Without an order, mask 5 ("3" and "0") adds to the first and third
            // counts. Values outside 0..2 are skipped before the shift.
            const int32_t o = present ? issue.OddsChoices(r, m) : r;
            if (o >= 0 && o <= 2 && (masks[size_t(m)] >> o) & 1) ++counts[size_t(r)];
        }
    return counts;
}

QString MatchAuthorCell(const model::cQuarnelby& media) { return util::PadLeftB(media.Author(), 17); }

QString MatchHitsCell(const model::cQuarnelby& media, const model::IssueRecord& issue) {
    const int32_t h = media.hits(issue.Results);
    return h >= 0 ? QString::number(h) : QString();
}

QStringList MatchHeadColumns(const model::cQuarnelby& media, const model::IssueRecord& issue,
                             int32_t& failed) {
    QStringList cols(5);
    GuardedMatchStep(failed, [&] { cols[0] = MatchAuthorCell(media); });
    GuardedMatchStep(failed, [&] { cols[1] = MatchHitsCell(media, issue); });
    // The three counts are one step: if computing them throws, all three columns stay empty but
    // failed rises by one.
    GuardedMatchStep(failed, [&] {
        const auto c = MatchChoiceCounts(media.Items(), issue);
        for (int r = 0; r < 3; ++r) cols[2 + r] = QString::number(c[size_t(r)]);
    });
    return cols;
}

}  // namespace stats
