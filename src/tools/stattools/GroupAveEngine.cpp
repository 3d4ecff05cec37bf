/*
 * Splits a list of media into groups of equal size and works out averages, hit counts, breaks and
 * runs for each group. The functions form a chain: BuildGroupFilter turns the typed ranges into a
 * condition, SelectGroupMedia gives the positions that pass, ComputeGroupStat works on the chosen
 * media, GroupStatCells makes the texts of a row and GroupStatSortOrder sorts by those texts. The
 * gv indices tie the later steps together, since loops run over stretches of them and the titles
 * follow the same order. No state is kept between calls.
 */
#include "tools/stattools/GroupAveEngine.h"

#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/RangeTexts.h"
#include "util/cArraySort.h"

namespace stattools {

namespace GroupAveEngine_detail {

// A whole-number pair of the filter block into two fields; nothing when the text is no range.
template <typename T>
void groupIntPair(bool on, const QString& text, T& lo, T& hi) {
    // The pair is read into locals first, so with the switch off, or with a text that is no range,
    // both fields keep the values they had.
    if (!on) return;
    int32_t a = 0, b = 0;
    try {
        if (!util::GetIntRange(text, a, b)) return;
    } catch (const vb::Error&) {
        return;
    }
    lo = T(a);
    hi = T(b);
}

void groupFloatPair(bool on, const QString& text, float& lo, float& hi) {
    if (!on) return;
    float a = 0, b = 0;
    try {
        if (!util::ParseSingleRange(text, a, b)) return;
    } catch (const vb::Error&) {
        return;
    }
    lo = a;
    hi = b;
}

// Single + Long and Single - Long are worked in double and stored back as single, as the
// window's arithmetic does.
inline float addSingle(float acc, double x) { return float(double(acc) + x); }

}  // namespace GroupAveEngine_detail

using namespace GroupAveEngine_detail;

// A range that is off or unreadable leaves the defaults of a new cFilter in place and raises no
// error.
filter::cFilter BuildGroupFilter(const GroupFilterBlock& b) {
    filter::cFilter f;
    groupIntPair(b.chkStakes, b.txtStakes, f.Stakes_Min, f.Stakes_Max);
    groupIntPair(b.chk310[0], b.txt310[0], f.t3_min, f.t3_max);
    groupIntPair(b.chk310[1], b.txt310[1], f.t1_min, f.t1_max);
    groupIntPair(b.chk310[2], b.txt310[2], f.t0_min, f.t0_max);
    groupIntPair(b.chk310[3], b.txt310[3], f.sla_min, f.sla_max);
    groupIntPair(b.chk310[4], b.txt310[4], f.slb_min, f.slb_max);
    groupIntPair(b.chk310[5], b.txt310[5], f.slc_min, f.slc_max);
    groupFloatPair(b.chkDegree, b.txtDegree, f.Degree_Min, f.Degree_Max);
    groupFloatPair(b.chkExpect, b.txtExpect, f.Expect_Min, f.Expect_Max);
    return f;
}

// Gives positions counted from 1, in list order. With the filter off, or a condition whose
// FilterOK is false, every medium is taken and no progress is shown.
std::vector<int32_t> SelectGroupMedia(const std::vector<model::cQuarnelby>& media, bool filterOn,
                                      const filter::cFilter& condition, const GroupRunHooks& hooks) {
    const int32_t n = int32_t(media.size());
    std::vector<int32_t> out;
    if (n == 0) return out;
    if (!filterOn || !condition.FilterOK()) {
        out.resize(size_t(n));
        for (int32_t j = 0; j < n; ++j) out[size_t(j)] = j + 1;
        return out;
    }
    if (hooks.startProgress) hooks.startProgress(n, QStringLiteral("媒体过滤"));
    for (int32_t j = 1; j <= n; ++j) {
        if (condition.Eval(media[size_t(j - 1)])) out.push_back(j);
        if (hooks.progress) hooks.progress(j);
        // Yields at the 1st, 33rd, 65th medium and so on, which keeps the cost of yielding low on
        // long lists.
        if (j % 32 == 1 && hooks.yield) hooks.yield();
    }
    if (hooks.stopProgress) hooks.stopProgress();
    return out;
}

std::optional<int32_t> GroupWholeNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    // A number that CLng refuses, such as one beyond a Long, is treated like a text that is no
    // number.
    try {
        return vb::CLng(*v);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

// Only full groups count: 100 media in groups of 30 give 3, and 10 media are left out. A limit of
// 2 lowers that to 2, a limit of 5 changes nothing, and a limit below 1 is ignored.
int32_t GroupCountOf(int32_t count, int32_t size, std::optional<int32_t> limit) {
    if (size < 1) return 0;
    int32_t g = count / size;
    if (limit && *limit >= 1 && *limit < g) g = *limit;
    return g;
}

int32_t Ctn(const std::vector<int32_t>& list, int32_t value) {
    cArraySortLng l;
    l.setAllocationSize(int32_t(list.size()) + 1);
    for (const int32_t v : list) l.Add(v);
    // The value is passed as a float, which holds small whole numbers such as hit counts exactly.
    return l.Ctn(float(value));
}

// Sums are built per group in one pass over the members and divided at the end. The pointers in
// selected must be valid during the call; the result holds its own media records made by
// FromMedia.
GroupStat ComputeGroupStat(const std::vector<const model::cQuarnelby*>& selected, int32_t size,
                           std::optional<int32_t> limit, const std::optional<std::vector<int32_t>>& result,
                           bool backward, const GroupRunHooks& hooks) {
    GroupStat run;
    const int32_t b = int32_t(selected.size());
    run.size = size;
    run.direction = backward ? 1 : 0;
    // Hits are worked out only against a full result of 14 entries. Otherwise the hit fields carry
    // no meaning, and GroupStatCells leaves their cells blank.
    run.withHits = result && result->size() == 14;
    run.media.reserve(selected.size());
    for (const model::cQuarnelby* m : selected) run.media.push_back(mediadb::FromMedia(*m));
    // With no group possible the run still carries its media, but groups stays empty and no
    // progress is started.
    if (size < 1 || size > b) return run;
    const int32_t groups = GroupCountOf(b, size, limit);
    run.groups.assign(size_t(groups), GroupStatValues{});

    if (hooks.startProgress) hooks.startProgress(b, QStringLiteral("媒体分组统计"));
    int32_t processed = 0;
    std::vector<int32_t> hits(static_cast<size_t>(size));
    for (int32_t j = 1; j <= groups; ++j) {
        GroupStatValues& v = run.groups[size_t(j - 1)];
        // Group numbers count from the end where grouping begins, so group 1 reads 1 to size in
        // both directions. The multiplication is done in double before the value is stored as
        // single.
        v[gvFirst] = float(double(j - 1) * size + 1);
        v[gvLast] = float(double(j) * size);
        // Position in the list, counted from 1. With 10 media in groups of 3, backward gives 8, 5
        // and 2 as first members and leaves out medium 1; forward gives 1, 4 and 7 and leaves out
        // medium 10.
        const int32_t first = backward ? b - j * size + 1 : (j - 1) * size + 1;
        std::fill(hits.begin(), hits.end(), 0);
        // Starts at -1 because the first member differs from previous and is counted without being
        // a change. Hits of 9, 9, 10, 9 take it through 0, 0, 1, 2: two breaks.
        int32_t breaks = -1;
        int32_t previous = -1;
        for (int32_t k = 0; k < size; ++k) {
            const model::cQuarnelby& m = *selected[size_t(first - 1 + k)];
            const float e = m.Expect();
            v[gvExpect] = addSingle(v[gvExpect], e);
            v[gvDegree] = addSingle(v[gvDegree], m.Degree());
            v[gvAmount] = addSingle(v[gvAmount], m.Amount());
            v[gvSla] = addSingle(v[gvSla], m.sla());
            v[gvSlb] = addSingle(v[gvSlb], m.slb());
            v[gvSlc] = addSingle(v[gvSlc], m.slc());
            if (run.withHits) {
                const int32_t h = m.hits(*result);
                hits[size_t(k)] = h;
                // The slots run from 14 hits down to 0, so 14 lands on offset 0 and 9 on offset 5.
                // The test keeps a value outside 0..14 from writing into a neighbouring field.
                if (h >= 0 && h <= 14)
                    v[size_t(gvHitCount + 14 - h)] = addSingle(v[size_t(gvHitCount + 14 - h)], 1);
                v[gvHits] = addSingle(v[gvHits], h);
                v[gvDeviation] = addSingle(v[gvDeviation], double(h) - double(e));
                if (h != previous) ++breaks;
                previous = h;
            }
            ++processed;
            if (hooks.progress) hooks.progress(processed);
            if (processed % 32 == 1 && hooks.yield) hooks.yield();
        }
        v[gvBreaks] = float(breaks);
        // Uses the hits in member order and the same slot order as the counts, 14 first.
        for (int32_t h = 14; h >= 0; --h) v[size_t(gvLongestRun + 14 - h)] = float(Ctn(hits, h));
    }
    // Only the fields from gvHits to gvDeviation are averages. Hit counts, breaks and runs lie
    // outside that stretch and stay whole, so a new field must be placed with this in mind.
    for (GroupStatValues& v : run.groups)
        for (int i = gvHits; i <= gvDeviation; ++i) v[size_t(i)] = float(double(v[size_t(i)]) / size);
    if (hooks.stopProgress) hooks.stopProgress();
    return run;
}

// 42 titles: 11 up to "均偏差", 15 hit counts, the breaks and 15 runs. They have to match
// GroupStatCells cell by cell.
QStringList GroupStatColumnTitles() {
    QStringList t = {QStringLiteral("组序号"), QStringLiteral("始序号"), QStringLiteral("止序号"),
                     QStringLiteral("均命中"), QStringLiteral("均期望"), QStringLiteral("均冷热"),
                     QStringLiteral("均注数"), QStringLiteral("sla"),    QStringLiteral("slb"),
                     QStringLiteral("slc"),    QStringLiteral("均偏差")};
    for (int h = 14; h >= 0; --h) t << QStringLiteral("中%1").arg(h);
    t << QStringLiteral("断点");
    for (int h = 14; h >= 0; --h) t << QStringLiteral("C%1").arg(h);
    return t;
}

QString GroupPlainNumber(float v) { return vb::numberToString(v, true); }

QStringList GroupStatCells(const GroupStatValues& v, int32_t index, bool withHits, int32_t digits) {
    // The cells are plain digits without commas.
    const auto fixed = [digits](float x) {
        return vb::FormatNumber(x, digits, true, false, false).remove(QLatin1Char(','));
    };
    QStringList c;
    c.reserve(42);
    c << QString::number(index + 1) << GroupPlainNumber(v[gvFirst]) << GroupPlainNumber(v[gvLast]);
    // Blank cells keep the columns in place when there is no result, so the row still has 42
    // cells.
    c << (withHits ? fixed(v[gvHits]) : QString());
    for (int i = gvExpect; i <= gvSlc; ++i) c << fixed(v[size_t(i)]);
    c << (withHits ? fixed(v[gvDeviation]) : QString());
    for (int i = gvHitCount; i <= gvLongestRun + 14; ++i)
        c << (withHits ? GroupPlainNumber(v[size_t(i)]) : QString());
    return c;
}

bool GroupStatSortable(int32_t column, bool haveResult) {
    if (column < 0 || column > 41) return false;
    // Without a result only columns 0 to 9 except 3, the average hits, hold numbers; the others
    // are blank and give no sort key.
    return haveResult || (column <= 9 && column != 3);
}

// Returns row positions counted from 0. Rows whose cell is no number are left out, so the order
// can be shorter than rows.
std::vector<int32_t> GroupStatSortOrder(const std::vector<QStringList>& rows, int32_t column,
                                        bool descending) {
    cArraySort values;
    values.setAllocationSize(int32_t(rows.size()) + 1);
    std::vector<int32_t> added;  // row of each value, in the order of adding
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::optional<double> v = vb::parseNumber(rows[r].value(column));
        if (!v) continue;
        values.Add(float(*v));
        added.push_back(int32_t(r));
    }
    const int32_t m = values.Count();
    std::vector<int32_t> order;
    order.reserve(size_t(m));
    for (int32_t i = 1; i <= m; ++i) {
        // ItemIdx gives the place in the order of adding, counted from 1, and added turns that
        // into the row. If row 1 of three was skipped, added is {0, 2} and place 2 means row 2.
        // Descending reads the same ascending order from its end.
        const int32_t at = values.ItemIdx(descending ? m - i + 1 : i);
        order.push_back(added[size_t(at - 1)]);
    }
    return order;
}

}  // namespace stattools
