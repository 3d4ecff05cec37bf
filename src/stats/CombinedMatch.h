#pragma once
// The combined and the average matching engines: each reads one media file and appends one
// MatchRecord per media to its run's table (ProMatchTable, AveMatchTable). They write no
// file and show nothing.
//
// Lines are recognised with ParseMediaTextLine alone (no pretreatment script); a line that
// gives no media adds no record. The current issue's results and odds order come in as a
// record, so the engines never look at the main window's current issue.
//
// Every step of a media is guarded on its own: a step that fails is skipped, the record
// keeps what it got, and the engine goes on. The engines return the number of steps that
// failed (a media file that exists but cannot be read is one), so the run can report them.
#include <QString>
#include <cstdint>
#include <vector>

#include "stats/MatchKernel.h"

namespace model {
struct IssueRecord;
}

namespace stats {

class StakeTableScorer;

// The tables of one matching run. The run has already set the match types it wants on the
// conditions (type 3 from the first table's mark on, all of the second table).
struct MatchRunTables {
    const MatchConditionTable& First;
    int32_t FirstMark = 0;
    const MatchConditionTable& Second;
    int32_t SecondMark = 0;
    const StakeTableScorer& StakeTables;  // the run's single-bet tables, in load order
};

// The combined engine: for every media of the file a record with its condition counts
// (first table before its mark), the two count ranges and, with five or more single-bet
// tables, the least and greatest hits per table and one empty group text per five tables.
// A missing or empty file, or an empty first or second table, adds nothing.
int32_t CombinedMatchFile(const QString& path, const MatchRunTables& tables,
                          const model::IssueRecord& current, std::vector<MatchRecord>& out = ProMatchTable());

// The average engine: as the combined engine, and with five or more single-bet tables the
// library averages: the media numbered n in `out` (its Index) has the library group
// libraryFolder + n + ".zsm" (a missing file is an empty group, averages 0). Media of one
// file are scored on worker threads.
int32_t AveMatchFile(const QString& path, const MatchRunTables& tables, const QString& libraryFolder,
                     const model::IssueRecord& current, std::vector<MatchRecord>& out = AveMatchTable());

}  // namespace stats
