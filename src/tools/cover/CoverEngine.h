#pragma once
// The cover panel's work without widgets: the split and cover run over media files, the
// cover list it gives, the selection of cover counts for an export, the two single-bet
// exports and the check of media files against a result.
//
// Exports write 16-byte records (wsexport::BetRecordWriter): "3", "1" or "0" at each chosen
// match from the sub-bet, "*" at every other match, CR LF; in ascending code order, a bet
// written as often as its cover count when duplicates are kept. A file is replaced whole at
// the end; a failed write leaves an older file as it was and reports the failure.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/BetCodes.h"
#include "tools/cover/CoverState.h"
#include "util/ListedInputs.h"

namespace cover {

// How a run reports and yields; every member may be left empty.
struct CoverHooks {
    std::function<void(int32_t pLen, const QString& caption)> start;
    std::function<void(int32_t value)> progress;
    std::function<void()> stop;
    std::function<void()> yield;
    std::function<bool()> stopped;
};

// The prize factor: 0.91 when all 14 matches are chosen, else 1.3 (single precision).
float CoverFactor(size_t games);
// The theoretical prize of a sub-bet of cover count k >= 1: Int(total × f / k), formed in
// double precision.
int64_t CoverPrize(float total, size_t games, int32_t k);
// The matches 0..13 not in `games`, ascending.
std::vector<int32_t> OpenGamesOf(const std::vector<int32_t>& games);

// "拆分与覆盖": the state takes the games, their open matches, a map of 3^n zeros and no
// analysis; then every media of every file (LoadMediaGroupA) adds its sub-bets to the map
// (cMediaGroupA::MediaCover, progress "媒体拆分" over lineTotal), and the histogram of cover
// counts is built (progress "覆盖分析" over 3^n). False, without an analysis, when there is
// no file or game, when the stop request ends the files' loop, or when no media gave a
// sub-bet. Errors of the group (vb::Error) reach the caller.
bool CoverRun(CoverState& s, const QStringList& files, const std::vector<int32_t>& games, int64_t lineTotal,
              const CoverHooks& h = {});

// One row of the cover list: a cover count with its bets and prize (empty for count 0).
struct CoverRow {
    int32_t count = 0;
    int32_t bets = 0;
    QString prize;
    bool checked = false;
};
// The rows of every cover count that has bets, ascending: rows of count 1 or more checked,
// the row of count 0 as `checkUncovered` says. Progress "显示覆盖列表" over h + 1 counts,
// a yield every 16. No rows without an analysis.
std::vector<CoverRow> CoverRows(const CoverState& s, bool checkUncovered, const CoverHooks& h = {});
// The sum of the bets of the checked rows.
int64_t CheckedBets(const std::vector<CoverRow>& rows);
// A row's prize as the prize range reads it: the number in its prize cell, 5,000,001 when
// the cell holds none (the row of count 0).
double RowPrizeValue(const CoverRow& row);

// CoverExcluded anew: h + 1 entries, true for the count of each unchecked row (a row whose
// count lies beyond h, left from an earlier analysis, is passed over). Returns the number of
// checked rows.
int32_t BuildCoverSelection(CoverState& s, const std::vector<CoverRow>& rows);

// The file of one cover count for the path folder/base.ext (ParseFileName: the extension runs
// from the first dot): folder base_k_prize(bets)ext, "∞" in place of the prize for count 0.
QString CoverFileName(const CoverState& s, const QString& path, int32_t k);

struct CoverExportResult {
    int64_t written = 0;  // records written into a file that was kept
    bool ok = true;
    QString error;       // why it failed
    int64_t writes = 0;  // buffer writes
};
// "分别导出" of one count: the codes whose cover count is k, into CoverFileName(path, k), or
// its next free copy-numbered name when that is one of `listed`.
CoverExportResult ExportCoverBets(const CoverState& s, const QString& path, int32_t k, bool keepDuplicates,
                                  const CoverHooks& h = {}, util::ListedInputs* listed = nullptr);
// "合并导出": the codes whose cover count is not excluded, into path (progress "导出单注").
CoverExportResult ExportMergedCoverBets(const CoverState& s, const QString& path, bool keepDuplicates,
                                        const CoverHooks& h = {});

// "媒体对奖": per file, the number of its media that admit the result at every chosen match
// (cMediaGroupA::Distribute1); nothing for a file without media. `cell` gets each file's
// cell as it is done (j 0-based); the stop request ends the loop between files. Returns the
// sum of the numbers; progress "媒体对奖" over lineTotal. An error while a file is counted
// empties that file's cell, stops the progress and reaches the caller (no partial sum).
int64_t MediaCheck(const QStringList& files, const model::Stake& result, const std::vector<int32_t>& games,
                   int64_t lineTotal, const CoverHooks& h,
                   const std::function<void(int j, const std::optional<int32_t>& hits)>& cell);

}  // namespace cover
