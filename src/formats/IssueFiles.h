#pragma once
// The five data files of an issue, in the issue folder toto-<issue>/ under the data root:
//   toto-<issue>-game.txt      fixtures, title and close date
//   toto-<issue>-odds.txt      decimal odds, one match per line
//   toto-<issue>-willhill.txt  a second set of odds (read only)
//   toto-<issue>-vote.txt      vote percentages, one match per line
//   toto-<issue>-result.txt    the result line and the prize line
// GBK text with CRLF line ends. Names are matched without regard to case, for reading and
// for writing (a writer replaces the existing file whatever the case of its name).
//
// Readers and writers return an IssueFileStatus (LoadResultFile: its flags, or 101/102).
// They work on the tables they are given and never touch the issue table.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/IssueRecord.h"

namespace formats {

enum IssueFileStatus : int32_t {
    IssueFileOk = 0,
    IssueFolderMissing = 101,   // the issue folder does not exist
    IssueFileMissing = 102,     // the folder exists, the file does not
    IssueFileShort = 103,       // reader: fewer than 14 valid rows; writer: the table lacks 14 matches
    IssueFileWriteFailed = 104  // writer: the file could not be written (the old file is kept)
};

// Flags of LoadResultFile.
enum ResultFileFlags : int32_t { ResultLineRead = 1, PrizeLineRead = 2 };

// Full paths (the case found on disk when the file exists, else the written form).
QString IssueFolderPath(int32_t issue);
QString IssueGameFile(int32_t issue);
QString IssueOddsFile(int32_t issue);
QString IssueWillHillFile(int32_t issue);
QString IssueVoteFile(int32_t issue);
QString IssueResultFile(int32_t issue);

// Last-modified times as VB dates (local time); -1 when the file is missing or unreadable.
double GetGameFileDate(int32_t issue);
// The second-set file when secondSet is asked for and it exists, else the odds file.
double GetOddsFileDate(int32_t issue, bool secondSet);
double GetVoteFileDate(int32_t issue);
double GetResultFileDate(int32_t issue);

// Fixtures. Team ids: row 0 league (or -1), rows 1/2 home/away position in the league.
int32_t LoadGameFile(int32_t issue, model::LongTable& teamIds, model::TeamNameTable& teams, QString& title,
                     double& closeDate);
int32_t SaveGameFile(int32_t issue, const model::TeamNameTable& teams, const QString& title,
                     double closeDate);

// Odds (outcome rows 0..2 for "3", "1", "0").
int32_t LoadOddsFile(int32_t issue, model::SingleTable& odds, bool secondSet);
int32_t SaveOddsFile(int32_t issue, const model::SingleTable& odds);

// Vote shares as fractions (the file holds percentages).
int32_t LoadVoteFile(int32_t issue, model::SingleTable& votes);
int32_t SaveVoteFile(int32_t issue, const model::SingleTable& votes);

// Results (codes 0..4) and the prize record (8 entries when read).
int32_t LoadResultFile(int32_t issue, std::vector<int32_t>& results, std::vector<int32_t>& prizes);
int32_t SaveResultFile(int32_t issue, const std::vector<int32_t>& results,
                       const std::vector<int32_t>& prizes);

// Odds from a text file of the user's choice (".txt", ".pl"): a (0..2, 0..13) table, the
// matches without a valid row getting 2.7, 2.7, 2.7; the empty table when the file is
// missing or unreadable or holds no valid row.
model::SingleTable LoadOddsText(const QString& path);

// Team-name lookup used by LoadGameFile: a key (name without blanks) -> league * 1000 +
// position, or nothing. Without one (the default) the program's TeamIndex is used.
using TeamLookup = std::function<std::optional<int32_t>(const QString& key)>;
void SetTeamLookup(TeamLookup lookup);
// Back to the default lookup.
void ResetTeamLookup();

}  // namespace formats
