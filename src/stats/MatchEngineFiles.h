#pragma once
// What the file-writing matching engines (fixed bankers, any, extended, single-stake)
// share: reading a media file's lines, the result folders and names, the first columns of
// their rows, and the writes. Each step that touches the disk counts its failure in the
// caller's counter instead of stopping the engine, so the run can report how many steps
// were lost.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <exception>
#include <vector>

namespace model {
class cQuarnelby;
struct IssueRecord;
}  // namespace model

namespace stats {

// Runs one guarded step; a step that throws is counted and skipped.
template <typename F>
void GuardedMatchStep(int32_t& failed, F step) {
    try {
        step();
    } catch (const std::exception&) {
        ++failed;
    }
}

// The folder text with "/" for every separator ("\\" read as one) and a final "/"; an
// empty text stays empty (the current folder), never the root.
QString MatchFolderWithSlash(const QString& folder);
// The file name with every ".ZSM" and then every ".zsm" made ".txt" (exact case, so an
// extension in other letter cases stays as it is).
QString MatchNameAsTxt(const QString& fileName);

// The lines of a media file, split at CR LF (LF alone is read as a line end too); the empty
// piece after a final line end is a line. False when the file is missing or holds no text;
// a file that exists but cannot be read also gives false and counts one failed step.
bool ReadMatchMediaLines(const QString& path, QStringList& lines, int32_t& failed);
// Creates the folder when it is missing; false (one failed step) when it cannot be made.
bool EnsureMatchFolder(const QString& folder, int32_t& failed);
// Writes the rows, each ended by CR LF (an empty list gives an empty file); a failed write
// counts one failed step.
void WriteMatchRows(const QString& path, const QStringList& rows, int32_t& failed);

// Matches of the masks admitting the first, second and third choice by odds of the issue;
// without an odds order over 14 matches the results 3, 1 and 0 stand for the three choices.
std::array<int32_t, 3> MatchChoiceCounts(const std::vector<uint8_t>& masks, const model::IssueRecord& issue);

// The author padded with blanks behind it to 17 GBK bytes (a longer author stays whole).
QString MatchAuthorCell(const model::cQuarnelby& media);
// Hits of the media against the issue's result as text; empty when there is none (no
// result, not 14 entries).
QString MatchHitsCell(const model::cQuarnelby& media, const model::IssueRecord& issue);
// The five head columns of a result row: padded author, hits, and the matches admitting
// the first, second and third choice by odds. A column that cannot be computed stays empty
// (one failed step).
QStringList MatchHeadColumns(const model::cQuarnelby& media, const model::IssueRecord& issue,
                             int32_t& failed);

}  // namespace stats
