#pragma once
// The match-result file (.match) of both matching windows, and the side files that carry
// their rows from one opening to the next (QuarnelbyCenter.pr.match, .av.match).
//
// Layout, little-endian, fields back to back:
//   Integer 32582 (bytes 46 7F), the file mark
//   Long    n, the number of rows
//   n records, each field of stats::MatchRecord in its order:
//     Long     a 4-byte two's-complement number; Single a 4-byte IEEE float
//     String   an Integer byte count L, then L bytes of GBK text (an empty text: 0, 0)
//     array    an Integer D, the number of dimensions (0 for a field never sized: nothing
//              follows), then per dimension, the first first, a Long element count and a
//              Long lower bound, then the elements, the first index running fastest
//   The array fields: RangeCounts Long (2, 2); ConditionCounts Long (n); StakeHitRanges
//   Long (2, C); StakeGroupTexts String (G); StakeAveRanges Single (4, C); HitAveRanges
//   Single (2, 15); StakeGroupAveTexts String (G). A sized field without elements is the
//   empty marker: its last dimension has one element at bound -1.
// Bytes after the last record are no part of the file.
//
// A file is taken only when it decodes whole: the mark, a count of at least 1, every record
// complete, every count and size within the bytes left; anything else changes nothing and
// sizes nothing beyond the bytes at hand. Writes replace the file atomically.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "stats/MatchKernel.h"

class MainServices;

namespace oddsmatch {

inline constexpr int16_t kMatchFileMark = 32582;

// The bytes of a file of these rows.
QByteArray MatchResultBytes(const std::vector<stats::MatchRecord>& rows);
// The rows of a file's bytes; nothing unless they decode whole (see above).
std::optional<std::vector<stats::MatchRecord>> DecodeMatchResultBytes(const QByteArray& bytes);

// Writes all rows; with no rows deletes the file instead (a missing file is no error) and
// answers 0. The number of rows written, or -1 when the write failed (the old file stays;
// `error` says why).
int32_t SaveMatchResults(const QString& path, const std::vector<stats::MatchRecord>& rows,
                         QString* error = nullptr);
// Writes the rows whose SuperCond is not empty (wantEmpty 0) or is empty (any other value),
// in their order. No row qualifying: 0, and the file is left as it was. -1 on a failed write.
int32_t SaveMatchResultsBySuper(const QString& path, const std::vector<stats::MatchRecord>& rows,
                                int wantEmpty, QString* error = nullptr);
// Replaces the rows by the file's when it decodes whole; the number of rows read, 0 when
// nothing was taken (missing file, another mark, no rows, a short or foreign file). Then,
// when `result` holds 14 outcomes and the first row (of whatever the rows now are) has no
// hit count, CheckRowHits fills the hits.
int32_t LoadMatchResults(const QString& path, std::vector<stats::MatchRecord>& rows,
                         const std::vector<int32_t>& result, MainServices* services);

// Sets Hits of every row from its ItemsText (read by the media text parser) against a
// 14-outcome result, keeping a row's Hits when the count comes out negative; progress
// " 媒体对奖 " through the services (which may be null).
void CheckRowHits(std::vector<stats::MatchRecord>& rows, const std::vector<int32_t>& result,
                  MainServices* services);

}  // namespace oddsmatch
