/*
 * Works out hit ranges from the per-column ranges of each row, turns them into condition texts,
 * and sorts the rows. CalcConditionRanges fills RawMin to DiffMax through RawHitsRange and
 * DiffHitsRange and derives SuperCond and AveCond from them. SortMatchRows builds one float key
 * per row, computing a range itself where it is still zero, and leaves the moving to
 * OrderMatchRows. CarryOverConditions copies condition texts from one row list to another by
 * position.
 */
#include "tools/oddsmatch/MatchRanges.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "platform/vb/VbMath.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "util/RangeTexts.h"

namespace oddsmatch {

using stats::MatchRecord;

namespace MatchRanges_detail {

// A box's two values, or the fallback when the text is no range.
void readBox(const QString& text, float fallbackLo, float fallbackHi, float& lo, float& hi) {
    // The fallback goes in first, and the text is read into separate variables, so a failed read
    // cannot leave half a range.
    lo = fallbackLo;
    hi = fallbackHi;
    float a = 0, b = 0;
    if (util::GetDecimalRange(text, a, b)) {
        lo = a;
        hi = b;
    }
}

int32_t headValue(const MatchRecord& r, size_t i) {
    return i < r.ConditionCounts.size() ? r.ConditionCounts[i] : 0;
}

// The composite odds-choice key, formed in double and held as a Single.
float compositeKey(const MatchRecord& r) {
    // 15^k written with seven significant digits, held as Singles.
    static constexpr float w[12] = {1.0f,          15.0f,          225.0f,          3375.0f,
                                    50625.0f,      759375.0f,      11390630.0f,     170859392.0f,
                                    2562891008.0f, 38443360256.0f, 576650412032.0f, 8649755852800.0f};
    // Each count acts as a digit in base 15, so while counts stay below 15 an earlier one
    // outweighs all later ones together: final digits 2 and 3 add 2 * 15 + 3 = 33. Head values 3
    // and 7 take no part.
    double k = double(r.FirstChoiceCount) * w[11] + double(r.SecondChoiceCount) * w[10] +
               double(r.ThirdChoiceCount) * w[9];
    k += double(headValue(r, 0)) * w[8] + double(headValue(r, 1)) * w[7] + double(headValue(r, 2)) * w[6];
    k += double(headValue(r, 4)) * w[5] + double(headValue(r, 5)) * w[4] + double(headValue(r, 6)) * w[3];
    k += double(headValue(r, 8)) * w[2] + double(headValue(r, 9)) * 15.0 + double(headValue(r, 10));
    // A float holds about seven digits, so rows that differ only in the last counts may get equal
    // keys.
    return float(k);
}

}  // namespace MatchRanges_detail

// Columns form blocks of five; the first two blocks are left to DiffHitsRange. Each later block
// gives its lowest minimum and highest maximum, and these are summed: blocks of 1-4 and 2-5 give
// 3-9. On false, min and max stay untouched.
bool RawHitsRange(const MatchRecord& r, int32_t& min, int32_t& max) {
    const int32_t G = TableCount(r) / 5;
    if (G < 3) return false;
    int32_t lo = 0, hi = 0;
    for (int32_t g = 2; g < G; ++g) {
        int32_t gl = 10000, gh = -10000;
        for (int32_t c = 5 * g; c < 5 * g + 5; ++c) {
            gl = std::min(gl, r.StakeHitRanges[0][size_t(c)]);
            gh = std::max(gh, r.StakeHitRanges[1][size_t(c)]);
        }
        lo += gl;
        hi += gh;
    }
    min = lo;
    max = hi;
    return true;
}

// Takes the envelope of the first ten columns rather than a sum: 2-5 and 1-4 give 1-5. The
// starting values also cap the result, so min is at most 14 and max at least 0.
bool DiffHitsRange(const MatchRecord& r, int32_t& min, int32_t& max) {
    if (TableCount(r) < 10) return false;
    int32_t lo = 14, hi = 0;
    for (size_t c = 0; c < 10; ++c) {
        lo = std::min(lo, r.StakeHitRanges[0][c]);
        hi = std::max(hi, r.StakeHitRanges[1][c]);
    }
    min = lo;
    max = hi;
    return true;
}

// The 'g' format drops trailing zeros, so 2.50 becomes "2.5".
QString ShortDecimal(float v) { return QString::number(double(v), 'g', 7); }

bool CalcConditionRanges(std::vector<MatchRecord>& rows, const ConditionBoxes& boxes, bool fromDifference) {
    using namespace MatchRanges_detail;
    float hmLo, hmHi, hlLo, hlHi, amLo, amHi, alLo, alHi;
    try {
        // A box number beyond a Single ends the calculation before any row.
        readBox(boxes.HitMinus, 0, 0, hmLo, hmHi);
        readBox(boxes.HitLimit, 0, 14, hlLo, hlHi);
        readBox(boxes.AveMinus, 0, 0, amLo, amHi);
        readBox(boxes.AveLimit, 0, 14, alLo, alHi);
        for (MatchRecord& r : rows) {
            r.RawMin = r.RawMax = r.DiffMin = r.DiffMax = 0;
            r.SuperCond.clear();
            r.AveCond.clear();
            int32_t lo = 0, hi = 0;
            if (DiffHitsRange(r, lo, hi)) {
                r.DiffMin = lo;
                r.DiffMax = hi;
            }
            // Rows with fewer than 15 columns keep the cleared conditions, though their Diff range
            // may be set.
            if (!RawHitsRange(r, lo, hi)) continue;
            r.RawMin = lo;
            r.RawMax = hi;
            const int32_t bLo = fromDifference ? r.DiffMin : r.RawMin;
            const int32_t bHi = fromDifference ? r.DiffMax : r.RawMax;

            // The box shifts each bound, then each limit acts on its own end only. Base 3-9 with
            // shifts -1 and 2 and limits 0 and 10 gives 2-11, cut to "2-10".
            int32_t sLo = vb::CLng(double(hmLo + float(bLo)));
            int32_t sHi = vb::CLng(double(hmHi + float(bHi)));
            if (hlLo > float(sLo)) sLo = vb::CLng(double(hlLo));
            if (hlHi < float(sHi)) sHi = vb::CLng(double(hlHi));
            r.SuperCond = QString::number(sLo) + u'-' + QString::number(sHi);

            // The same steps with the average boxes, but without rounding to whole numbers.
            float aLo = amLo + float(bLo);
            float aHi = amHi + float(bHi);
            if (aLo < alLo) aLo = alLo;
            if (aHi > alHi) aHi = alHi;
            r.AveCond = ShortDecimal(aLo) + u'-' + ShortDecimal(aHi);
        }
    } catch (const std::exception&) {
        // The rows not yet reached keep their values.
        return false;
    }
    return true;
}

bool SortMatchRows(std::vector<MatchRecord>& rows, bool descending, int key,
                   const std::function<void(const QString&)>& status) {
    using namespace MatchRanges_detail;
    // Only the first row's size is checked; head values missing in a row count as 0 in the
    // composite key.
    if (rows.empty() || rows.front().ConditionCounts.size() < 7 || key < 0 || key > 3) return false;
    if (status) status(QStringLiteral("匹配结果排序 ..."));
    std::vector<float> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        MatchRecord& r = rows[i];
        switch (key) {
            case 0:
                keys[i] = compositeKey(r);
                break;
            case 1:
                keys[i] = float(r.Index);
                break;
            case 2:
                // Writes the range into the record itself, so sorting can fill in fields that were
                // still 0.
                if (int64_t(r.RawMin) + r.RawMax == 0) RawHitsRange(r, r.RawMin, r.RawMax);
                // The key is the width of the range: 3-9 sorts as 6.
                keys[i] = float(int64_t(r.RawMax) - r.RawMin);
                break;
            default:
                if (int64_t(r.DiffMin) + r.DiffMax == 0) DiffHitsRange(r, r.DiffMin, r.DiffMax);
                keys[i] = float(int64_t(r.DiffMax) - r.DiffMin);
                break;
        }
    }
    // The keys are indexed by the positions before sorting, which holds because OrderMatchRows
    // compares indices and moves rows only afterwards.
    OrderMatchRows(
        rows, [&keys](size_t a, size_t b) { return keys[a] < keys[b]; }, descending);
    if (status) status(QStringLiteral("匹配结果排序完毕。"));
    return true;
}

void OrderMatchRows(std::vector<MatchRecord>& rows, const std::function<bool(size_t, size_t)>& less,
                    bool descending) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), less);
    // Reversing after a stable sort also turns ties round, so equal rows come out in the opposite
    // of their former order.
    if (descending) std::reverse(order.begin(), order.end());
    std::vector<MatchRecord> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once in `order`, so no row is moved from twice.
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

bool CarryOverConditions(std::vector<MatchRecord>& now, const std::vector<MatchRecord>& kept,
                         bool withAveExtra) {
    // A mismatch is refused before any row is changed. Rows are paired by position alone, so both
    // lists must be in the same order.
    if (now.empty() || now.size() != kept.size() ||
        now.front().StakeGroupTexts.size() != kept.front().StakeGroupTexts.size())
        return false;
    for (size_t i = 0; i < now.size(); ++i) {
        MatchRecord& r = now[i];
        const MatchRecord& was = kept[i];
        // Only the front rows' group counts were compared, so the smaller count keeps the loop
        // inside both lists.
        const qsizetype groups = std::min(r.StakeGroupTexts.size(), was.StakeGroupTexts.size());
        for (qsizetype g = 0; g < groups; ++g) r.StakeGroupTexts[g] = was.StakeGroupTexts[g];
        r.SuperCond = was.SuperCond;
        r.AveCond = was.AveCond;
        if (withAveExtra) r.AveExtraCond = was.AveExtraCond;
    }
    return true;
}

}  // namespace oddsmatch
