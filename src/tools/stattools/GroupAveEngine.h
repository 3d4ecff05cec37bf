#pragma once
// The group statistics of the working set (frmGroupAve), without widgets: the media taken
// (all, or those passing the filter block), cut into consecutive groups of n from the front or
// from the back, and per group 41 single-precision values: sequence numbers, the averages of
// the media measures and, against a result, average hits, deviation, hit counts, breaks and
// the longest run of each hit count. Also the list's cells, the numeric column sort and the
// number texts of the group database.
//
// A run works on copies of the media it reads (taken before its first message-loop turn), so a
// working set changed meanwhile cannot pull a record from under it.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "filter/cFilter.h"
#include "formats/MediaDb.h"

namespace model {
class cQuarnelby;
}

namespace stattools {

// The 41 values of one group (see GroupValue).
using GroupStatValues = std::array<float, 41>;

// Indexes into GroupStatValues.
enum GroupValue : int {
    gvFirst = 0,       // start sequence number
    gvLast = 1,        // end sequence number
    gvHits = 2,        // average hits (with a result)
    gvExpect = 3,      // average expected hits
    gvDegree = 4,      // average cold/hot index
    gvAmount = 5,      // average bet count
    gvSla = 6,         // average first-choice count
    gvSlb = 7,         // second choice
    gvSlc = 8,         // last choice
    gvDeviation = 9,   // average of hits minus expectation (with a result)
    gvHitCount = 10,   // 10 + (14 - k): media with k hits
    gvBreaks = 25,     // changes of the hit count from one media to the next
    gvLongestRun = 26  // 26 + (14 - k): longest run of media with k hits
};

// The last grouping run: its groups, whether it had a result, its size and direction, and the
// media it grouped (the selection, in working-set order) as the database stores them.
struct GroupStat {
    std::vector<GroupStatValues> groups;
    bool withHits = false;
    int32_t size = 0;                         // media per group
    int32_t direction = -1;                   // 0 forward, 1 backward
    std::vector<int32_t> selected;            // 1-based working-set positions
    std::vector<mediadb::MediaDbItem> media;  // one per selected position
    bool empty() const { return groups.empty(); }
};

// The nine conditions of the filter block, in the order of the window's table: bet count,
// the six pick counts (3, 1, 0, first, second, last choice), cold/hot index, expectation.
struct GroupFilterBlock {
    bool chkStakes = false;
    QString txtStakes = QStringLiteral("128,2048");
    std::array<bool, 6> chk310{};
    std::array<QString, 6> txt310 = {QStringLiteral("5,13"), QStringLiteral("4,12"), QStringLiteral("3,11"),
                                     QStringLiteral("6,14"), QStringLiteral("5,13"), QStringLiteral("4,12")};
    bool chkDegree = false;
    QString txtDegree = QStringLiteral("98.2,128.8");
    bool chkExpect = false;
    QString txtExpect = QStringLiteral("8.2,13.6");
};

// A new condition with the ticked conditions whose text is a usable range; the others keep
// their defaults, without a message.
filter::cFilter BuildGroupFilter(const GroupFilterBlock& block);

struct GroupRunHooks {
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t value)> progress;
    std::function<void()> stopProgress;
    std::function<void()> yield;  // at the 1st, 33rd, 65th ... media
};

// The 1-based positions of the media to group: with the filter on and active ("媒体过滤"
// progress), those that pass it; else all. Killed media count like the others.
std::vector<int32_t> SelectGroupMedia(const std::vector<model::cQuarnelby>& media, bool filterOn,
                                      const filter::cFilter& condition, const GroupRunHooks& hooks = {});

// A text as a whole number (halves to even) when it is a number that fits a Long; else nothing.
std::optional<int32_t> GroupWholeNumber(const QString& text);
// The number of groups: all full groups of `size` among `count`, or `limit` when 1 <= limit
// < that.
int32_t GroupCountOf(int32_t count, int32_t size, std::optional<int32_t> limit);

// The groups of `size` among the selected media (working-set order), forward or backward,
// against a result of 14 codes (nothing: no hit values). `size` lies in 1 .. media count.
// Fills groups, withHits, size and direction ("媒体分组统计" progress).
GroupStat ComputeGroupStat(const std::vector<const model::cQuarnelby*>& selected, int32_t size,
                           std::optional<int32_t> limit, const std::optional<std::vector<int32_t>>& result,
                           bool backward, const GroupRunHooks& hooks = {});

// The length of the longest run of entries equal to `value`; 0 when none is.
int32_t Ctn(const std::vector<int32_t>& list, int32_t value);

// "组序号", "始序号", "止序号", "均命中" ... "C0": the 42 columns of the list.
QStringList GroupStatColumnTitles();
// The 42 cells of group i (0-based): the number, the sequence numbers and the hit counts in
// plain form, the averages with `digits` decimals; without hits the 33 hit cells empty.
QStringList GroupStatCells(const GroupStatValues& v, int32_t index, bool withHits, int32_t digits);
// The shortest text of a single value ("12.5", "0", "-1", "7.333333").
QString GroupPlainNumber(float v);

// The order of the rows after a sort by a column: the row positions whose cell is a number,
// by value (ascending, or descending), equal values as the index sort leaves them; the rows
// whose cell is no number are not in it.
std::vector<int32_t> GroupStatSortOrder(const std::vector<QStringList>& rows, int32_t column,
                                        bool descending);
// Whether a column may be sorted: any of 0..41 with a result, without one only 0..9 but 3.
bool GroupStatSortable(int32_t column, bool haveResult);

}  // namespace stattools
