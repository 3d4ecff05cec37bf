/*
 * Reduces a row's per-file hit counts and averages to overall bounds, turns those into range texts
 * under the limit boxes, and formats rows for display and export. CalcAveRanges drives the three
 * reducers for each row, adds the margins to their results and cuts the ends at the limits. The
 * reducers read just the per-file arrays, so repeating a calculation does not build on earlier
 * results. Conversion overflows arrive as vb::Error and end the whole run.
 */
#include "tools/oddsmatch/AveMatchEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "util/RangeTexts.h"
#include "util/cStringBuilder.h"

namespace oddsmatch {

using stats::AveMatchRow;

namespace AveMatchEngine_detail {

// A box that is no range leaves the defaults; a number beyond a Single is an overflow.
bool readBox(const QString& text, float& lo, float& hi) {
    // Parsing goes into a and b so that a text that is no range cannot disturb the defaults the
    // caller put in lo and hi.
    float a = 0, b = 0;
    if (!util::GetDecimalRange(text, a, b)) return false;
    lo = a;
    hi = b;
    return true;
}

// The number of files with all four averages.
size_t aveCount(const AveMatchRow& r) {
    const auto& a = r.SetAve();
    // The shortest of the four arrays decides, so an index below the result is valid in each of
    // them.
    return std::min({a[0].size(), a[1].size(), a[2].size(), a[3].size()});
}

// What the reducers give for one row before anything is written.
struct RowBase {
    bool all = false, group = false;
    int32_t allMin = 0, allMax = 0, groupMin = 0, groupMax = 0;
};

}  // namespace AveMatchEngine_detail

QString AveText(float x, int32_t precision) { return vb::FormatNumber(double(x), precision); }

bool MinMaxHits(const AveMatchRow& r, int32_t& lMin, int32_t& lMax) {
    const int32_t n = TableCount(r);
    if (n < 1) return false;
    // The start values are the ends of the 0 to 14 hit scale. Files with 3-8 and 5-11 give 3 and
    // 11.
    int32_t lo = 14, hi = 0;
    for (size_t j = 0; j < size_t(n); ++j) {
        lo = std::min(lo, r.SetHits()[0][j]);
        hi = std::max(hi, r.SetHits()[1][j]);
    }
    // Outputs are written after all reading and only on success; SortAveMatchTable passes the
    // row's own fields here and relies on them staying unchanged on false.
    lMin = lo;
    lMax = hi;
    return true;
}

bool GroupSumHits(const AveMatchRow& r, int32_t& lMin, int32_t& lMax) {
    // Integer division leaves out the files after the last whole group: 13 files make 2 groups.
    const int32_t G = TableCount(r) / 5;
    if (G < 1) return false;
    // Summed in 64 bits so that the range test below sees the true total and not a wrapped one.
    // Two groups with lowest 2 and 4 and highest 9 and 8 give 6 and 17.
    int64_t lo = 0, hi = 0;
    for (int32_t g = 0; g < G; ++g) {
        int32_t gmin = 10000, gmax = -10000;
        for (size_t j = size_t(5 * g); j < size_t(5 * g + 5); ++j) {
            gmin = std::min(gmin, r.SetHits()[0][j]);
            gmax = std::max(gmax, r.SetHits()[1][j]);
        }
        lo += gmin;
        hi += gmax;
    }
    constexpr int64_t kLo = std::numeric_limits<int32_t>::min(), kHi = std::numeric_limits<int32_t>::max();
    if (lo < kLo || lo > kHi || hi < kLo || hi > kHi) return false;
    lMin = int32_t(lo);
    lMax = int32_t(hi);
    return true;
}

bool MinMaxAve(const AveMatchRow& r, float& sngMin, float& sngMax) {
    const size_t n = AveMatchEngine_detail::aveCount(r);
    if (n == 0) return false;
    // Start values far outside real averages. A NaN fails each comparison, so if all values are
    // NaN these remain, lo ends above hi and the result is false.
    float lo = 1e9f, hi = -1e9f;
    const auto& a = r.SetAve();
    for (size_t j = 0; j < n; ++j) {
        if (a[0][j] < lo) lo = a[0][j];
        if (a[2][j] < lo) lo = a[2][j];
        if (a[1][j] > hi) hi = a[1][j];
        if (a[3][j] > hi) hi = a[3][j];
    }
    // Unlike the hit reducers, this writes the outputs even when it then returns false, so they
    // may be used only after true.
    sngMin = lo;
    sngMax = hi;
    return lo <= hi;
}

bool CalcAveRanges(std::vector<AveMatchRow>& rows, const AveLimitBoxes& boxes, int shift, int32_t precision) {
    using namespace AveMatchEngine_detail;
    if (rows.empty()) return true;
    const bool fromAll = shift != 0;
    try {
        // Margins start at 0 and limits at 0 to 14; readBox replaces them when the box holds a
        // range. All boxes are read before the loop, so an overflow in one leaves every row
        // untouched.
        float hmLo = 0, hmHi = 0, hlLo = 0, hlHi = 14, amLo = 0, amHi = 0, alLo = 0, alHi = 14;
        float adLo = 0, adHi = 0, aaLo = 0, aaHi = 14;
        readBox(boxes.HitMinus, hmLo, hmHi);
        readBox(boxes.HitLimit, hlLo, hlHi);
        readBox(boxes.AveMinus, amLo, amHi);
        readBox(boxes.AveLimit, alLo, alHi);
        readBox(boxes.AveAdjust, adLo, adHi);
        readBox(boxes.AveLimitA, aaLo, aaHi);
        for (size_t i = 0; i < rows.size(); ++i) {
            AveMatchRow& r = rows[i];
            RowBase base;
            base.all = MinMaxHits(r, base.allMin, base.allMax);
            base.group = GroupSumHits(r, base.groupMin, base.groupMax);
            // Old results are removed first, so a row without a whole group ends with empty ranges
            // and not with those of an earlier run.
            r.GroupMin() = r.GroupMax() = r.AllMin() = r.AllMax() = 0;
            r.SuperRange().clear();
            r.AveRange().clear();
            if (base.all) {
                r.AllMin() = base.allMin;
                r.AllMax() = base.allMax;
            }
            if (base.group) {
                r.GroupMin() = base.groupMin;
                r.GroupMax() = base.groupMax;
                // A valid group sum implies at least five files, so MinMaxHits has succeeded too
                // and AllMin and AllMax are set.
                const int32_t bLo = fromAll ? r.AllMin() : r.GroupMin();
                const int32_t bHi = fromAll ? r.AllMax() : r.GroupMax();

                // With base 6 to 17, margins -1,+2 and limits 1,14 the ends become 5 and 19, and
                // 19 is cut to 14: "5-14". The limit is compared unrounded and rounded only when
                // it applies.
                int32_t lo = vb::CLng(double(hmLo) + double(bLo));
                int32_t hi = vb::CLng(double(hmHi) + double(bHi));
                if (double(hlLo) > double(lo)) lo = vb::CLng(hlLo);
                if (double(hlHi) < double(hi)) hi = vb::CLng(hlHi);
                r.SuperRange() = QString::number(lo) + u'-' + QString::number(hi);

                // Added as doubles, then narrowed to Single. Base 6 to 17 with -1.3,+0.9 and
                // limits 1.5,12.8 gives 4.7 and 17.9, written as "4.7-12.8".
                float aLo = float(double(amLo) + double(bLo));
                float aHi = float(double(amHi) + double(bHi));
                if (aLo < alLo) aLo = alLo;
                if (aHi > alHi) aHi = alHi;
                r.AveRange() = ShortDecimal(aLo) + u'-' + ShortDecimal(aHi);
            }
            float sMin = 0, sMax = 0;
            if (MinMaxAve(r, sMin, sMax)) {
                r.AveMin = sMin;
                r.AveMax = sMax;
                // Averages from 2.10 to 11.50 with -1.3,+0.9 give 0.80 and 12.40; the limit 1.5
                // raises the low end, so precision 2 writes "1.50-12.40".
                float lo = float(double(adLo) + double(sMin));
                float hi = float(double(adHi) + double(sMax));
                if (lo < aaLo) lo = aaLo;
                if (hi > aaHi) hi = aaHi;
                r.AveAdjRange() = AveText(lo, precision) + u'-' + AveText(hi, precision);
            }
        }
    } catch (const vb::Error&) {
        return false;
    }
    return true;
}

QString SetHitsText(const AveMatchRow& r, int32_t j) { return TableRangeText(r, j); }

QString SetAveText(const AveMatchRow& r, int32_t j, int k, int32_t precision) {
    // k names the low array of a pair and k + 1 its high array, so 1 and 3 would mix two pairs and
    // are refused.
    if (j < 0 || (k != 0 && k != 2)) return {};
    const auto& a = r.SetAve();
    if (size_t(j) >= a[size_t(k)].size() || size_t(j) >= a[size_t(k) + 1].size()) return {};
    return AveText(a[size_t(k)][size_t(j)], precision) + u'-' +
           AveText(a[size_t(k) + 1][size_t(j)], precision);
}

QString AveMatchRowText(const std::vector<AveMatchRow>& rows, int32_t index, bool noAuthor,
                        int32_t precision) {
    if (index < 0 || size_t(index) >= rows.size()) return {};
    const AveMatchRow& r = rows[size_t(index)];
    util::cStringBuilder sb;
    const QString tab = QStringLiteral("\t");
    sb.Append(RowTextHead(r, noAuthor));
    // The row's own group count is used, so rows of different shape give lines of different
    // length: each group adds 5 × 3 fields and its GroupRange.
    const int32_t G = GroupCount(r);
    for (int32_t g = 0; g < G; ++g) {
        for (int32_t j = 5 * g; j < 5 * g + 5; ++j) {
            sb.Append(SetHitsText(r, j) + tab + SetAveText(r, j, 0, precision) + tab +
                      SetAveText(r, j, 2, precision) + tab);
        }
        sb.Append(r.GroupRange().value(g));
        if (g < G - 1) sb.Append(tab);
    }
    return sb.ToString();
}

}  // namespace oddsmatch
