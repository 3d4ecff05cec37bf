/*
 * Reduces each media to a small record of numbers, turns the record into one sort value for a
 * chosen key, and returns the positions of a slice of the sorted list. MeasureForSort does the
 * reading from the media, so SortAndTakeOrder can be called again with another key without
 * touching the media. MediaSortValue joins the two steps.
 */
#include "groups/SortAndTake.h"

#include "model/cQuarnelby.h"
#include "util/cArraySort.h"

namespace groups {

const QStringList& MediaSortKeyCaptions() {
    static const QStringList captions = {QStringLiteral("注数"),
                                         QStringLiteral("胜局"),
                                         QStringLiteral("平局"),
                                         QStringLiteral("负局"),
                                         QStringLiteral("首选"),
                                         QStringLiteral("次选"),
                                         QStringLiteral("末选"),
                                         QStringLiteral("冷热指数"),
                                         QStringLiteral("期望命中"),
                                         QStringLiteral("胜局、平局、负局"),
                                         QStringLiteral("首选、次选、末选")};
    return captions;
}

SortMeasure MeasureForSort(const model::cQuarnelby& media) {
    SortMeasure m;
    m.amount = media.Amount();
    m.t3 = media.t3();
    m.t1 = media.t1();
    m.t0 = media.t0();
    m.sla = media.sla();
    m.slb = media.slb();
    m.slc = media.slc();
    m.degree = media.Degree();
    m.expect = media.Expect();
    return m;
}

double MediaSortValue(const SortMeasure& m, int32_t key) {
    switch (key) {
        case 0:
            return m.amount;
        case 1:
            return m.t3;
        case 2:
            return m.t1;
        case 3:
            return m.t0;
        case 4:
            return m.sla;
        case 5:
            return m.slb;
        case 6:
            return m.slc;
        case 7:
            return double(m.degree);
        case 8:
            return double(m.expect);
        case 9:
            // Three counts of 0..14 act as digits in base 15, so the first count decides and the
            // later ones break ties: 5, 4, 5 gives 1125 + 60 + 5 = 1190.
            return double(m.t3) * 225 + double(m.t1) * 15 + m.t0;
        case 10:
            return double(m.sla) * 225 + double(m.slb) * 15 + m.slc;
        default:
            return 0;
    }
}

std::vector<int32_t> SortAndTakeOrder(const std::vector<SortMeasure>& measures, int32_t key, bool descending,
                                      int32_t from, int32_t to) {
    const int32_t n = int32_t(measures.size());
    if (n == 0) return {};
    if (from < 0) from = 0;
    if (to > n - 1) to = n - 1;
    // With 3 records, from 5 and to 9, to is clamped to 2 and the result is empty. Without this
    // return the size passed to reserve could go negative and wrap to a huge value.
    if (to < from) return {};
    cArraySortDbl values;
    values.setAllocationSize(n);
    for (const SortMeasure& m : measures) {
        const double v = MediaSortValue(m, key);
        // The sort only ascends, so descending order comes from mirroring the value: 1190 becomes
        // 999998810 and larger values move to the front.
        values.Add(descending ? 1000000000.0 - v : v);
    }
    std::vector<int32_t> out;
    out.reserve(size_t(to - from + 1));
    for (int32_t i = from; i <= to; ++i) out.push_back(values.ItemIdx(i + 1) - 1);
    return out;
}

}  // namespace groups
