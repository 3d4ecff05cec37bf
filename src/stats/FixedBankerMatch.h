#pragma once
// The fixed-banker matching engines ("N定N胆"): each scores the media of one media file
// against one user match table and writes one statistics table per media file, in file
// order or ordered by a rank drawn from the first two lines of the 4定4胆 table.
//
// FixedBankerMatch4 (4定4胆 table, lines 1..17) writes, per media file of the issue,
//   <out>4定4胆_统计_<issue>/[4定4胆][排序|统计]<name with .ZSM/.zsm made .txt>
//   <out>N定N胆_排序_<issue>/<name>   the media lines themselves, in the output order
// and, when sorting, records each media's output position in BankerMatchState::Order.
// FixedBankerMatch3 (3定3胆 table, lines 1..15) writes
//   <out>3定3胆_统计_<issue>/[3定3胆][排序|统计]<name .txt>
// ordered by the positions the 4定4胆 engine recorded for the same file (media it did not
// record come last). Sorted rows are ordered through the shared sorted list (cArraySort),
// whose index sort also gives the order among rows of equal rank.
//
// Lines are recognised with formats::ParseMediaText; a line that is no media gives no row.
// The current issue (number, result, odds order) comes in as a record. Every step is
// guarded on its own: a failing step is skipped and the engine goes on; the engines return
// the number of steps that failed (a media file that exists but cannot be read, a folder
// that cannot be made, a file that cannot be written, a cell that cannot be computed), so
// the run can report them.
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>

#include "stats/MatchKernel.h"
#include "stats/OddsMatchTables.h"

namespace model {
struct IssueRecord;
}

namespace stats {

// What the two engines share across the files of one run.
struct BankerMatchState {
    // Write rows in rank order (the dialog's "排序输出" box); otherwise in file order.
    bool SortFlag = true;
    // Rank of a pair (c1, c2) of the first two 4定4胆 counts at 10 x c1 + c2; 0 for a pair
    // without a listed rank.
    std::array<int32_t, 225> PairRank{};
    // Key (file path "~" trimmed author "~" Combo) -> 1-based position in the sorted
    // 4定4胆 output of that file.
    QHash<QString, int32_t> Order;

    // The state a run starts from: the twelve listed pair ranks, no order entries.
    void Reset();
};

// The rank value of a 4定4胆 row with counts c1 and c2: the listed pair rank, else
// 10000 - 30 x (c1 + c2) - c1.
int32_t BankerRankValue(const BankerMatchState& state, int32_t c1, int32_t c2);
// The order key of a media of a file: path, "~", author without surrounding blanks, "~",
// the media's Combo over all 14 matches.
QString BankerOrderKey(const QString& path, const QString& author, const QString& combo);

// The 4定4胆 engine. An empty table, a missing or empty media file write nothing.
int32_t FixedBankerMatch4(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                          const model::IssueRecord& current, BankerMatchState& state);
// The 3定3胆 engine. currentAuthors holds each current author's packed limit ranges
// (first-odds-equal range in digits 0 and 1, fully-equal range in digits 2 and 3).
int32_t FixedBankerMatch3(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                          const model::IssueRecord& current, const BankerMatchState& state,
                          const InsertionOrderedMap<QString, int32_t>& currentAuthors);

}  // namespace stats
