#pragma once
// Writes a fixed table (FixedTables.h) onto every five-match group of a list of matches: one
// single-bet file per group, as the N-to-5 and the nine-to-five windows make them.
//
// A file holds one 16-byte line per table row: 14 characters for matches 1 to 14, the row's
// result at each of the group's five matches where the row fixes its cell and "#" everywhere
// else, then CR LF. Its name is the folder, the prefix, the group's five match numbers (two
// digits, ascending, joined by "-"), "(", the row count and ").txt". Each file replaces an
// older one whole (text::writeBytesAtomic), so a failed write leaves the old file as it was.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tools/cover/FixedTables.h"

namespace cover {

// The five matches of one group, 0-based, ascending.
using GroupMatches = std::array<int32_t, kGroupSize>;

// "5转2_02-05-07-11-14(6).txt" (folder in front).
QString TableFileName(const QString& folder, const QString& prefix, const GroupMatches& group, int rows);
// The file's bytes: 16 × rows.
QByteArray TableFileBytes(const GroupMatches& group, std::span<const TableRow> rows);

struct TableFilesJob {
    std::vector<int32_t> matches;  // 0-based, ascending; groups are their 5-of-n combinations
    QString folder;                // ends with a separator and exists
    QString prefix;
    std::vector<TableRow> rows;
    bool stopAtFailure = false;  // end the run at a file that cannot be written
};

struct TableFilesHooks {
    std::function<void(int32_t groups)> start;   // before the first file: the number of files
    std::function<void(int32_t done)> progress;  // after each file: files done so far
    std::function<void()> yield;                 // after each file
    std::function<void(const QString&)> status;  // the conversion's status text (Convert5toK)
};

struct TableFilesResult {
    int32_t groups = 0;   // files due: C(n, 5)
    int32_t written = 0;  // files written
    int32_t failed = 0;   // files that could not be written
    QString firstFailed;  // the path of the first of them
    QString firstReason;  // why it could not be written
};

// Fewer than five matches: nothing (groups 0). Otherwise every group in the order of
// util::ComboTable(n, 5), one file each.
TableFilesResult WriteTableFiles(const TableFilesJob& job, const TableFilesHooks& hooks = {});

// The N-to-5 conversions: the reduction table of k = 2, 3 or 4 (ReductionTableOf) on every five
// of `matches` (0-based, ascending) into `folder` (ends with a separator and exists). Fewer
// than five matches: nothing, not even the status text. Otherwise the conversion's status text
// ("5场转换为k场并N-1 ..."), then one file per group; a file that cannot be written is counted
// and the conversion goes on with the next group.
TableFilesResult Convert5to2(const std::vector<int32_t>& matches, const QString& folder,
                             const TableFilesHooks& hooks = {});
TableFilesResult Convert5to3(const std::vector<int32_t>& matches, const QString& folder,
                             const TableFilesHooks& hooks = {});
TableFilesResult Convert5to4(const std::vector<int32_t>& matches, const QString& folder,
                             const TableFilesHooks& hooks = {});

// The message of a run whose files could not all be written:
// "…个单注文件无法写入，首个：<path>（<reason>）".
QString TableFailureText(const TableFilesResult& r);

}  // namespace cover
