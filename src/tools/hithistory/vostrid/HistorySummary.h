#pragma once
// The displays of a hit-history run, without widgets: the hit grid ("媒体命中") and the share
// grid ("分布比例") per author, the per-file rows of "命中分布" with their bounds, and the
// comparison of every author with a reference author ("命中对比").
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tools/hithistory/vostrid/GridCells.h"
#include "tools/hithistory/vostrid/HistoryScan.h"

class MainServices;

namespace hithistory {

inline const QColor kRedFore{255, 0, 0};

// The threshold of the red share cells: walking the distinct values among the fifteen
// hit-level counts of a record (zeros included) from the largest down, the value at which
// `rank` distinct values have been met; 0 when fewer occur.
int32_t TopCountThreshold(std::span<const int32_t> record, int32_t rank = 3);

struct AuthorSummary {
    GridCells hits;  // N + 5 rows; the last one "设置范围" painted `infoBack`
    GridCells dist;  // 16 rows
    int32_t authors = 0;
};
// The authors of `AuthorHits` in `AuthorOrder` order, one column each. Both grids stay empty
// (0 x 0) without a chosen issue or an author. `yield` is called after the 1st, 11th, 21st,
// ... author of each grid.
AuthorSummary SummariseAuthors(const HistoryState& state, const QColor& infoBack,
                               MainServices* main = nullptr, const std::function<void()>& yield = {});

// The bounds of the per-file figures: [0] minimum, [1] maximum, [2] sum, each over the
// slots 0..14 (hit levels), 15 (media count), 16..18 (average hits, deviation, mathematical
// deviation); `touched` tells which slots a file reached.
struct MediaStatBounds {
    std::array<std::array<float, 19>, 3> v{};
    std::array<bool, 19> touched{};
    bool isEmpty = true;  // no summary yet
    // Every slot but 15 was reached (what the hit-distribution conditions need).
    bool complete() const;
};

struct MediaSummary {
    std::vector<QStringList> rows;  // file rows, then "" and the three summary rows
    int32_t files = 0;
    MediaStatBounds bounds;
};
// The rows of "命中分布". A file with fewer media than `mediaMinimum` is listed but leaves the
// bounds and sums alone (the divisor of the 平均值 row still counts it); a slot that no file
// reached leaves its 最小值 and 最大值 cells empty.
MediaSummary SummariseMedia(const MediaFileTable& files, int32_t mediaMinimum);
// The 20 column titles of "命中分布".
QStringList MediaSummaryHeaders();

// The comparison with a reference author: counts[d + 8][j] for the differences -8..8
// (beyond -7 / 7 counted as -8 / 8) of the j-th other author, in the records' order.
struct DiffTable {
    QStringList names;
    std::vector<std::array<int32_t, 17>> counts;
    bool isEmpty() const { return names.isEmpty(); }
};
// `yield` is called after the other author at record position 1, 11, 21, ...
DiffTable CompareAuthorHits(const AuthorHitTable& hits, const std::vector<int32_t>& chosen,
                            const QString& reference, MainServices* main = nullptr,
                            const std::function<void()>& yield = {});
// 18 rows: the names, then "-8" .. "8" with each author's shares.
GridCells DiffCells(const DiffTable& table);

}  // namespace hithistory
