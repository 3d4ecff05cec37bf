#pragma once
// The average-hit statistics per issue (frmAveStat), without widgets: for every issue of a
// run, the media of the chosen game found in the issue's folder toto-<issue> under a media
// root, optionally filtered, counted against the issue's result; then the minimum, maximum
// and sum of the row values, the cells of the list, its text export and the order of a
// column sort.
//
// The result table holds the issue rows in the order of the issue list and, after them, three
// summary records: minimum, maximum and sum. In the summary records Prize holds the prize in
// ten thousand yuan, MediaTotal and BetTotal the counts, and HitSum, ExpectSum and MathExpSum
// the average hits and the two deviations.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "filter/cFilter.h"
#include "platform/vb/VbError.h"

namespace model {
class cQuarnelby;
}

namespace stattools {

struct IssueHitStat {
    int32_t Issue = 0;
    std::vector<int32_t> Result;  // the issue's 14 result codes
    double Prize = 0;             // the 14-match first prize in yuan; 0 when nobody won or unknown
    int32_t MediaTotal = 0;
    int32_t BetTotal = 0;
    double HitSum = 0;
    double ExpectSum = 0;
    double MathExpSum = 0;
};
using IssueHitTable = std::vector<IssueHitStat>;

// The number of issue rows of a table (0 for the empty table).
int32_t IssueRowCount(const IssueHitTable& table);

// A row's values in single precision.
struct IssueHitValues {
    float PrizeWan = 0;  // Prize / 10000, or the no-winner prize when Prize is 0
    float AvgHits = 0;
    float AvgDeviation = 0;   // AvgHits - ExpectSum / MediaTotal
    float MathDeviation = 0;  // AvgHits - MathExpSum / MediaTotal
};
IssueHitValues RowValues(const IssueHitStat& row, float noWinnerPrize);

// The media filter of a run: the conditions of the filter file and whether each issue's result
// is lent to it as the reference bet (a hit range without a bet of its own).
struct AveStatFilter {
    filter::cFilter condition;
    bool hitsByResult = false;
    QString error;  // the file was read only in part: where and why (empty when read whole)
};
AveStatFilter LoadAveStatFilter(const QString& path);
// Whether one media passes; every media passes with the switch off.
bool MediaPassesFilter(const model::cQuarnelby& media, bool filterOn, AveStatFilter& filter,
                       int32_t issueIndex);

// The media files of an issue folder: its own .txt and .zsm files other than the issue data
// files; for the any-9 game (games 9) those whose file name holds "任9" or "R9" (any case),
// for the 14-match game the others.
QStringList AveStatMediaFiles(const QString& folder, int32_t games);

struct AveStatHooks {
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> progress;
    std::function<void()> stopProgress;
    std::function<void()> yield;  // after each media file
    const bool* stop = nullptr;   // tested after each media file and each issue
};

// The scan. `root` ends with a separator; games is 14 or 9. Every scanned issue is made current
// and brought up to date from its files (odds kind 0) while its media are counted; the current
// issue is given back, refreshed the same way, on every exit. An issue that is not listed, has
// no 14-entry result, no folder, no matching file or no counted media gets no row. A media
// file that cannot be read, or a bet total beyond a Long, raises vb::Error. An empty table when
// no issue got a row.
IssueHitTable ScanIssueHits(const QString& root, int32_t games, const std::vector<int32_t>& issues,
                            bool filterOn, AveStatFilter& filter, const AveStatHooks& hooks = {});

// Renews the three summary records over the listed issue rows (indices into the table; others
// are passed over). A count total beyond a Long raises vb::Error 6.
void CalcStatExtremes(IssueHitTable& table, const std::vector<int32_t>& rows, float noWinnerPrize,
                      const AveStatHooks& hooks = {});

// "期号", "开奖号码", "单注奖金", "媒体条数", "媒体注数", "平均命中", "平均偏差", "数学偏差".
QStringList AveStatColumnTitles();
// The cells of an issue row.
QStringList IssueRowCells(const IssueHitStat& row, int32_t digits, float noWinnerPrize);
// The cells of the summary rows: which 0 "最小值", 1 "最大值", 2 "平均值" (the sums divided
// by `rowCount` issue rows; the counts by whole-number division).
QStringList SummaryRowCells(const IssueHitTable& table, int32_t which, int32_t rowCount, int32_t digits);

// The export text: the titles joined by TAB, an empty line, then each row (a row with an empty
// first cell as an empty line, every other row's cells joined by TAB); `written` gets the number
// of rows that are not empty lines.
QString AveStatExportText(const QStringList& titles, const std::vector<QStringList>& rows, int32_t& written);

// The order of a column sort of the issue rows (each row's cells): the row positions in their
// new order, ascending or descending; nothing when a row has no key (a cell that is not a
// number; the result column sorts by the stake code of its text).
std::optional<std::vector<int32_t>> AveStatSortOrder(const std::vector<QStringList>& rows, int32_t column,
                                                     bool descending);

}  // namespace stattools
