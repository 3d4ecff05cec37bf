#pragma once
// The any, extended and single-stake matching engines: each compares the media of one
// media file with a match table or with single-bet tables and writes TAB-separated result
// tables, one row per media in file order:
//   <out>任意匹配_<issue>/[任意匹配]<name .txt>    any:    head, the count of every condition
//   <out>扩展匹配_<issue>/[扩展匹配]<name .txt>    extended: head, the counts before the marked
//        line, five range columns over the counts from it on, those counts; with a modifier
//        also "_1" (head, fixed counts, ranges) and "_2" (the counts from the mark on)
//   <out>单注匹配_<issue>/[单注匹配]<name .txt>    single-stake: head, per table min-max
//        .../[新格式]<name .txt>                     the same in pairs of tables
//        .../超级媒体_<label>/[超级媒体][单注匹配]<name .zsm>   one super-media file per table
// (<name .txt> is the media file's name with ".ZSM" and ".zsm" made ".txt"; other letter
// cases stay.) The head is the author padded to 17 GBK bytes, the hits against the current
// issue's result (empty without one) and the matches admitting its first, second and third
// choice by odds.
//
// Lines are recognised with formats::ParseMediaText; a line that is no media gives no row.
// A missing or empty media file, an empty match table or no single-bet table write
// nothing. The current issue (number, result, odds order) comes in as a record. Every step
// is guarded on its own; the engines return the number of steps that failed (a media file
// that exists but cannot be read, a folder that cannot be made, a file that cannot be
// written, a value that cannot be computed), so the run can report them.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "stats/MatchKernel.h"

namespace model {
struct IssueRecord;
}

namespace stats {

class StakeTableScorer;

// The five range texts of the extended row: lo-hi, then both less 3, 2, 1 and anyMinus,
// each side clamped to 0 where it would fall below.
QStringList ExtRangeColumns(int32_t lo, int32_t hi, int32_t anyMinus);

int32_t AnyMatchFile(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                     const model::IssueRecord& current);

// markedIndex: the 0-based marked line (0 when none); anyMinus: the "任意减" value;
// modifiers: the keys held on the button (Shift 1, Ctrl 2, Alt 4), non-zero asks for the
// split files.
int32_t ExtMatchFile(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                     int32_t markedIndex, int32_t anyMinus, int32_t modifiers,
                     const model::IssueRecord& current);
// The path of split file n (1 or 2) of an extended result file: in its name every ".txt"
// and then every ".zsm" gets "_n" before it; a name with neither gets "_n" before its last
// "." (or at its end), so a split file never takes the main file's place.
QString ExtSplitPath(const QString& resultPath, int32_t n);

// tables: the loaded single-bet tables in load order; labels: one per table, naming its
// super-media folder.
int32_t SingleMatchFile(const QString& path, const QString& outFolder, const StakeTableScorer& tables,
                        const QStringList& labels, const model::IssueRecord& current);

}  // namespace stats
