#pragma once
// The statistics files of the odds-match statistics run, written from the run tables that
// the collection pass filled: per author "[统计]", "[首赔相同]" and "[完全相同]" (in a
// subfolder named after the author's media file), and per run "[历史]" and "[汇总]".
// The two "相同" routines also leave each current author's limit ranges in CurrentAuthors,
// which the summary and the fixed-banker engines read.
//
// The current issue is model::CurrentIssueIndex(). Issue positions index the issue table.
// Files are GBK text with CR LF ends, written whole under their final name (replacing an
// older file of that name). Names built from an author lose "*" and "?" and then pass
// text::safeFileName, so no name leaves its folder.
#include <QString>
#include <cstdint>
#include <functional>

#include "stats/OddsMatchTables.h"

namespace stats {

// Sort methods of the "[统计]" rows (0 issue, 1 prize, 2 hits, 3..8 sla..sl_bc, 9 the draw's
// first/second/third counts, 10 the media's sla/slb/slc, 11 both); rows with equal keys keep
// issue order.
inline constexpr int32_t kOddsMatchSortMethods = 12;
// The whole-number key of a row (issue position, the author's tuple there) by sort method
// 0 or 2..11 (method 1 orders by the prize figure itself); -1 for a method without keys.
int64_t OddsMatchSortKey(int32_t sortMethod, int32_t issueIndex, const HitTuple& tuple);

// The limit ranges of an author: lowest and highest hits where the first choice count
// matched, and where all three choice counts matched. A range over no issue is 14 and 0
// (highest below lowest).
struct LimitRanges {
    int32_t FirstLow = 14, FirstHigh = 0;
    int32_t AllLow = 14, AllHigh = 0;
};
LimitRanges UnpackLimitRanges(int32_t packed);
// "lowest-highest", or "/" when highest < lowest.
QString LimitRangeText(int32_t lowest, int32_t highest);

// One statistics line of an author's tuple in the issue at issueIndex: 15 TAB-separated
// columns (issue number, prize figure, hits, the draw's first/second/third counts and
// their pair sums, sla..sl_bc).
QString MatchStatRow(int32_t issueIndex, const HitTuple& tuple);

// The path of an author's file: outFolder / the author's media file base name / name.
QString AuthorFilePath(const OddsMatchTables& tables, const QString& outFolder, const QString& author,
                       const QString& name);
// The author as it stands in a file name: without "*" and "?".
QString AuthorNameForFile(const QString& author);

// "[统计]" author "(" issues ").txt": the author's rows of the range ordered by the sort
// method (no rows for a method outside 0..11). False when the author has no issue in the
// range or the file could not be written.
bool WriteAuthorStat(const OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                     const QString& outFolder, const QString& author, int32_t sortMethod);
// First-odds-equal statistics of a current author: the rows whose sla equals the current
// media's. Stores the first pair of the author's limit ranges; with `write` writes
// "[首赔相同]" author "[" sla "](" count ").txt". False (nothing stored) when the author has
// no tuple in the current issue or no issue in the range; false also when the file could
// not be written (the ranges are stored all the same).
bool WriteFirstOddsSame(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex, const QString& outFolder,
                        const QString& author, bool write);
// The fully-equal variant (sla, slb and slc equal): the second pair of the ranges and
// "[完全相同]" author "[" sla "-" slb "-" slc "](" count ").txt".
bool WriteAllOddsSame(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex, const QString& outFolder,
                      const QString& author, bool write);
// "[历史][" current "][" from "-" to "](" authors ").txt": per current author the hit range
// at each first-choice count 2..14. False when there is no current author or on a failed write.
bool WriteMatchHistory(const OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                       const QString& outFolder);
// "[汇总][" current "][" from "-" to "](" authors ").txt": per current author the current
// media's sla-slb-slc and both limit ranges.
bool WriteMatchSummary(const OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                       const QString& outFolder);

// The writers in the run's order after the collection pass, as `outputs` asks: the
// subfolders of the media files (2, 4 or 8), "[统计]" per author (2), the first-odds-equal
// ranges (4, 16 or 32; file with 4), the fully-equal ranges (8, 16 or 32; file with 8),
// "[历史]" (16), "[汇总]" (32). loopStart (may be empty) runs before each per-author loop
// with the number of its authors, afterAuthor (may be empty) after each author of it.
// Returns the number of writers that failed; an author of the current
// issue that gets no ranges (no tuple there, no issue in the range) is no failure, nor are
// "[历史]" and "[汇总]" without a current author.
int32_t WriteOddsMatchFiles(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                            const QString& outFolder, int32_t sortMethod, int32_t outputs,
                            const std::function<void()>& afterAuthor = {},
                            const std::function<void(int32_t authors)>& loopStart = {});

}  // namespace stats
