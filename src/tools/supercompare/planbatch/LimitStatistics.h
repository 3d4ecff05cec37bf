#pragma once
// The limit statistics of the batch plan window: for every listed media file, taken as the
// media of the issue its name carries, and every ticked comparison mode, the hit differences
// of the pairs that the plans would compare (first media's hits minus second media's),
// measured against that issue's result: the smallest and the largest difference, and how many
// pairs fall outside the first and the second range of the match range "a~b|c~d". Two limit
// rows gather the extremes over the files. Widget-free; the window shows the figures.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace supercompare {

// The text of the limit row.
QString LimitRowText();  // "统计极限值"

// MinDiff (100 without a pair), MaxDiff (-100 without a pair), Outside1, Outside2.
using PairDiffStats = std::array<int32_t, 4>;

// The four values over the pairs of one pairing of `hits` (in the media's sorted order):
// all pairs (i < j), consecutive pairs (i, i+1), disjoint pairs (2i, 2i+1). Nothing for no
// hits. `range` holds a, b, c, d; an empty range counts nothing outside. `yield` runs every
// 2187 pairs (all pairs) or every 243 (the others).
std::optional<PairDiffStats> DiffStatsAllPairs(const std::vector<int32_t>& hits,
                                               const std::vector<int32_t>& range,
                                               const std::function<void()>& yield = {});
std::optional<PairDiffStats> DiffStatsConsecutive(const std::vector<int32_t>& hits,
                                                  const std::vector<int32_t>& range,
                                                  const std::function<void()>& yield = {});
std::optional<PairDiffStats> DiffStatsDisjoint(const std::vector<int32_t>& hits,
                                               const std::vector<int32_t>& range,
                                               const std::function<void()>& yield = {});
// "分组两两对比": all pairs inside each of the floor(N / size) groups of `size` consecutive
// media; the smallest MinDiff, the largest MaxDiff, the smallest Outside1 and the largest
// Outside2 over the groups, from (100, -100, 100, -100).
PairDiffStats DiffStatsGroups(const std::vector<int32_t>& hits, int32_t size,
                              const std::vector<int32_t>& range, const std::function<void()>& yield = {});

// The statistics columns of a mode mask: bits 1, 2, 4, 8 in this order ("两两对比", "顺序对比",
// "分组对比", "分组两两对比"); bit 16 has none.
QStringList ModeColumnTitles(int modes);

// One listed file of a run.
struct StatFile {
    int row = 0;  // its position in the list before the run
    QString path;
    int32_t issue = 0;
    QString fileName;  // without folder and extension
};

// The rows of the list ordered by issue, then by former position. The issue of a row is the
// one its path names (util::ParseMediaFileName), else the issue box's number, else 0; issues
// below the first tool issue (0, serial numbers) come first. Rows "统计极限值" are left out.
std::vector<StatFile> OrderFilesByIssue(const QStringList& rowTexts, const QString& issueBoxText);

// Values 0..3 per mode column and row: rows 0..n-1 the files, row n the smallest MinDiff and
// the largest MaxDiff (then 10000000, -10000000), row n+1 the smallest and largest Outside1
// and Outside2. A file that gave no media is not counted: its cells stay empty and it takes no
// part in the limit rows; with no counted file the limit rows are empty too.
class LimitTable {
public:
    LimitTable() = default;
    LimitTable(int files, int columns);

    bool empty() const { return columns_ == 0; }
    int files() const { return files_; }
    int columns() const { return columns_; }
    // files + 2, or 0 for the empty table.
    int rows() const { return empty() ? 0 : files_ + 2; }

    int32_t& at(int value, int column, int row) { return v_[index(value, column, row)]; }
    int32_t at(int value, int column, int row) const { return v_[index(value, column, row)]; }
    // Whether a row shows figures: a file with media, or a limit row when any file had media.
    bool counted(int row) const { return row >= 0 && row < rows() && counted_[size_t(row)]; }
    void setCounted(int row, bool on) { counted_[size_t(row)] = on; }
    // Fills the two limit rows from the counted file rows.
    void takeLimits();

    // The cells of list row 0..n (n: the limit row), one per column. Numeric: "MinDiff~MaxDiff",
    // the limit row from table row n. Tolerance: "Outside1|Outside2" for a file; the limit row
    // from table row n+1 as "min1-max1|min2-max2", the first column's followed by the totals
    // of its Outside1 and Outside2 over the counted files ("0-3|0-1|12|2"). Empty cells for
    // rows not counted.
    QStringList cells(int row, bool tolerance) const;

private:
    size_t index(int value, int column, int row) const {
        return (size_t(row) * size_t(columns_) + size_t(column)) * 4 + size_t(value);
    }
    int files_ = 0;
    int columns_ = 0;
    std::vector<int32_t> v_;
    std::vector<bool> counted_;
};

struct LimitRunInputs {
    int modes = 0;
    int32_t groupSize = 0;
    int sortChoice = 0;
    std::vector<int32_t> matchRange;  // four numbers, or empty
    std::vector<StatFile> files;
};

struct LimitRunHooks {
    std::function<void(int32_t files)> start;
    std::function<void(int32_t file)> progress;
    std::function<void(const QString&)> status;
    std::function<void()> yield;
};

// The run: each file's issue made current (refreshed and derived) while its media are read
// and measured (formats::LoadMediaSummariesC), ordered by the sort choice, and their
// hits counted against that issue's result (0 for every media of an issue without a result or
// not listed). The current issue is back when it returns, also through an exception. The
// empty table when no statistics column is ticked or there is no file.
LimitTable RunLimitStatistics(const LimitRunInputs& in, const LimitRunHooks& hooks);

}  // namespace supercompare
