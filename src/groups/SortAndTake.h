#pragma once
// The one sort-and-take of media by the eleven sort keys of the Tromsel pipeline (its
// 排序 / 选取区间 option, list cboTromselSort) and of the super comparison pipeline.
//
// Each caller measures its media once into SortMeasure records (in its own order) and asks
// SortAndTakeOrder for the ordered positions it keeps; it maps them back to its own media
// (positions into the working set, records of a set). The keys, 0-based as the list shows
// them:
//
//   key  caption               value
//   0    "注数"                 Amount
//   1    "胜局"                 t3
//   2    "平局"                 t1
//   3    "负局"                 t0
//   4    "首选"                 sla
//   5    "次选"                 slb
//   6    "末选"                 slc
//   7    "冷热指数"             Degree
//   8    "期望命中"             Expect
//   9    "胜局、平局、负局"     t3 * 225 + t1 * 15 + t0
//   10   "首选、次选、末选"     sla * 225 + slb * 15 + slc
//
// All measures run over the 14 matches; Degree, Expect and the sl* counts read the current
// issue at the time MeasureForSort is called. A key outside 0..10 gives every media the
// value 0.
//
// The order: the values (1000000000 - value when descending, in double precision) go in
// input order into a cArraySortDbl, and the i-th smallest is the input at ItemIdx(i) - 1.
// That sort is not stable: equal values come out in the order its partitioning leaves them,
// which callers must not read as their input order.
#include <QStringList>
#include <cstdint>
#include <vector>

namespace model {
class cQuarnelby;
}

namespace groups {

inline constexpr int32_t kMediaSortKeyCount = 11;

// The captions of keys 0..10, in key order.
const QStringList& MediaSortKeyCaptions();

// What the keys read of one media.
struct SortMeasure {
    int32_t amount = 0;
    int32_t t3 = 0, t1 = 0, t0 = 0;
    int32_t sla = 0, slb = 0, slc = 0;
    float degree = 0;
    float expect = 0;
};

// The measures of a media over all 14 matches, under the current issue.
SortMeasure MeasureForSort(const model::cQuarnelby& media);

// The value of one key (before the descending turn); 0 for a key outside 0..10.
double MediaSortValue(const SortMeasure& m, int32_t key);

// The 0-based input positions of the sorted list from position `from` to `to` (0-based,
// both included). Bounds are clamped to the list (from below 0 reads 0, to past the end
// reads the last); an empty list, or to < from after clamping, gives the empty result.
std::vector<int32_t> SortAndTakeOrder(const std::vector<SortMeasure>& measures, int32_t key, bool descending,
                                      int32_t from, int32_t to);

}  // namespace groups
