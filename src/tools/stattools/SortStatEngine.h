#pragma once
// The hit-distribution statistics of the sort-and-statistics window (frmSortStat), without
// widgets: every media file of the statistics list counted against the result of the issue
// its name carries (or the main window's result box), the cells of its row, the summary
// block (an empty row, then "最小值", "最大值", "平均值") and the two exports of the table, the
// tab-separated table and the distribution-filter conditions for Kastimor.
//
// A row of the list is its 21 cell texts, cell 0 the row's text (the file's path, or the
// label of a summary row). Hits are counted straight from the media's masks: a match hits
// when its mask admits the result there; a result other than "3", "1" and "0" never hits.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/BetCodes.h"

namespace stattools {

inline constexpr int kSortStatColumns = 21;

// "文件名", "行数", "中14" ... "中0", "平均命中", "最低命中", "最高命中", "命中率".
QStringList SortStatColumnTitles();

// Whether a list whose row texts are `names` ends with the summary block: at least five rows,
// the fourth from the end with an empty text.
bool HasStatSummary(const QStringList& names);

// The result a file is counted against: when the issue number in its name is listed, the
// result of that record (loaded once from its files when never loaded), else the
// result box's text read by Str2Stake. Nothing when that result does not hold 14 entries.
// The current issue is not changed.
std::optional<model::Stake> SortStatResultFor(const QString& path, const QString& resultBox);

// The hit distribution of one file's media (LoadMediaGroup: lines ended by CR LF or LF, media with
// at least one bet).
struct FileHits {
    int32_t media = 0;
    std::array<int32_t, 15> byHits{};  // [k]: media with k hits
    int32_t fewest = 14;               // hits of the weakest media
    int32_t most = 0;                  // hits of the best media
    int64_t hits = 0;                  // total hits
    int64_t admitted = 0;              // total results admitted over the 14 matches
};
FileHits CountFileHits(const QString& path, const model::Stake& result);
// Cells 1 .. 20 of a file's row. A file without media shows 行数 0, 0 in every 中 column,
// "0" in 平均命中 and 命中率 and nothing in 最低命中 and 最高命中.
QStringList FileHitCells(const FileHits& file);

// The summary over the counted files (files with media).
class SortStatSummary {
public:
    SortStatSummary();
    void add(const FileHits& file);
    int32_t counted() const { return counted_; }
    // The block: the empty row and the rows "最小值", "最大值", "平均值" (21 cells each);
    // nothing when no file was counted.
    std::vector<QStringList> rows() const;

private:
    // Columns 2 .. 20 (index column - 2): minimum, maximum and sum, in single precision.
    std::array<float, 19> min_{}, max_{}, sum_{};
    int32_t mediaMin_ = 1000000000, mediaMax_ = -1;
    int64_t mediaTotal_ = 0;
    int32_t counted_ = 0;
};

// The statistics run over the list's files, top to bottom. `row` gets the cells 1 .. 20 of
// every file that had a usable result (the other rows keep what they show); `progress` gets
// the row number, `yield` runs once per row. Returns the summary block (empty when no file was
// counted).
struct SortStatRunHooks {
    std::function<void(int32_t row)> progress;
    std::function<void(int32_t row, const QStringList& cells)> row;
    std::function<void()> yield;
};
std::vector<QStringList> RunSortStatistics(const QStringList& paths, const QString& resultBox,
                                           const SortStatRunHooks& hooks);

// The table export: the titles joined by TAB, an empty line, then every row with exactly as
// many fields as there are titles; each line ended by CR LF.
QString StatTableText(const QStringList& titles, const std::vector<QStringList>& rows);
// The 19 condition lines for Kastimor from the 最小值 and 最大值 rows; "" when the rows do
// not end with a summary block.
QString BuildStatConditions(const std::vector<QStringList>& rows);

}  // namespace stattools
