/*
 * Narrows a set of media summaries by rank, bet count, mask majority, value bands and expectation,
 * handing back a new set and leaving its input alone. Sorting takes one route: SortMeasureOf
 * copies the fields the shared sort reads, and SortAndTake turns the resulting positions back into
 * media. The majority and band filters count first and then pick, while the two expectation trims
 * share fallBack, which needs ascending expectation. Nothing is kept between calls.
 */
#include "tools/supercompare/pipeline/DaskelnExtraSteps.h"

#include <algorithm>
#include <cmath>

#include "filter/ValueSets.h"
#include "platform/vb/VbMath.h"

namespace daskeln {

namespace DaskelnExtraSteps_detail {

int32_t measureOf(const formats::MediaSummaryD& m, Measure which) {
    switch (which) {
        case Measure::Sla:
            return m.FirstChoices;
        case Measure::Slb:
            return m.SecondChoices;
        case Measure::Slc:
            return m.ThirdChoices;
        case Measure::Author:
            return m.AuthorNo;
    }
    return 0;
}

// A zone is one whole number of expectation, so 8.0 and 8.9 share zone 8. The floor also rounds
// negative values down, where a plain cast would go towards zero.
int32_t zoneOf(float e) { return int32_t(std::floor(e)); }

// The last position k (from `top` down) whose expectation lies within the zone limit of
// e(base); base - 1 when none.
int32_t fallBack(const MediaSet& s, int32_t base, int32_t top, float zone1, float zone2) {
    const int32_t zones = zoneOf(s[size_t(top)].Expectation) - zoneOf(s[size_t(base)].Expectation) + 1;
    // The limit depends on the zones touched, not on the width: 8.9 to 9.1 touches two zones and
    // is held to zone2 although it spans only 0.2.
    if (zones != 1 && zones != 2) return base;
    const float limit = zones == 1 ? zone1 : zone2;
    // At k = base the difference is 0, so the loop passes below base only for a negative limit.
    // Callers test for that result before they cut the set.
    int32_t k = top;
    while (k >= base && float(s[size_t(k)].Expectation - s[size_t(base)].Expectation) > limit) --k;
    return k;
}

}  // namespace DaskelnExtraSteps_detail

groups::SortMeasure SortMeasureOf(const formats::MediaSummaryD& m) {
    groups::SortMeasure s;
    s.amount = m.Amount;
    s.t3 = m.Count3;
    s.t1 = m.Count1;
    s.t0 = m.Count0;
    s.sla = m.FirstChoices;
    s.slb = m.SecondChoices;
    s.slc = m.ThirdChoices;
    s.degree = m.Degree;
    s.expect = m.Expectation;
    return s;
}

MediaSet SortAndTake(const MediaSet& set, int32_t key, bool descending, int32_t first, int32_t last) {
    std::vector<groups::SortMeasure> measures;
    measures.reserve(set.size());
    for (const auto& m : set) measures.push_back(SortMeasureOf(m));
    MediaSet out;
    // The measures were filled in the order of the set, so a returned position is valid for both.
    for (const int32_t i : groups::SortAndTakeOrder(measures, key, descending, first, last))
        out.push_back(set[size_t(i)]);
    return out;
}

MediaSet CompareByAmount(const MediaSet& set, int32_t a, int32_t b, float tolerance) {
    MediaSet groupA;
    float low = 15;
    for (const auto& m : set)
        if (m.Amount == a) {
            groupA.push_back(m);
            low = std::min(low, m.Expectation);
        }
    if (groupA.empty()) return {};
    // One bet count on both sides would list its media twice; the group stands alone.
    if (a == b) return groupA;
    MediaSet out = groupA;
    bool any = false;
    // The distance is signed, so with low 8.5 and a tolerance of 1 the media at 7.0 and 9.5 stay
    // and one at 9.6 leaves.
    for (const auto& m : set)
        if (m.Amount == b && float(m.Expectation - low) <= tolerance) {
            out.push_back(m);
            any = true;
        }
    return any ? out : MediaSet{};
}

MaskMajority MatchMaskMajority(const MediaSet& set, int32_t match, int32_t n) {
    MaskMajority r;
    if (match < 1 || match > 14) return r;
    std::array<int32_t, 8> counts{};
    for (const auto& m : set) ++counts[size_t(m.Items[size_t(match - 1)] & 7)];
    int32_t kinds = 0, smallest = INT32_MAX;
    for (int32_t c : counts)
        if (c > 0) {
            ++kinds;
            smallest = std::min(smallest, c);
        }
    // Values that do not occur are left out of the smallest count. Counts of 5 and 3 qualify for n
    // = 3 but not for n = 4, and a single value never qualifies.
    if (kinds < 2 || smallest < n) return r;
    r.qualifies = true;
    for (size_t v = 0; v < counts.size(); ++v)
        if (counts[v] > r.count) {
            r.count = counts[v];
            r.mask = uint8_t(v);
        }
    return r;
}

MediaSet ComboStep(const MediaSet& set, int32_t n) {
    auto pick = [](const MediaSet& s, int32_t match, uint8_t mask) {
        MediaSet out;
        for (const auto& m : s)
            if ((m.Items[size_t(match - 1)] & 7) == mask) out.push_back(m);
        return out;
    };
    MediaSet chosen;
    bool found = false;
    for (int32_t match = 1; match <= 14 && !found; ++match) {
        const MaskMajority mm = MatchMaskMajority(set, match, n);
        if (mm.qualifies) {
            chosen = pick(set, match, mm.mask);
            found = true;
        }
    }
    if (!found) return {};
    // At the match picked above only one mask value is left, so it cannot qualify again. A
    // different match must qualify among the chosen media, otherwise the result is empty.
    for (int32_t match = 14; match >= 1; --match) {
        const MaskMajority mm = MatchMaskMajority(chosen, match, n);
        if (mm.qualifies) return pick(chosen, match, mm.mask);
    }
    return {};
}

std::array<int32_t, 15> ChoiceHistogram(const MediaSet& set, Measure which) {
    std::array<int32_t, 15> h{};
    for (const auto& m : set) {
        const int32_t v = DaskelnExtraSteps_detail::measureOf(m, which);
        if (v >= 0 && v <= 14) ++h[size_t(v)];
    }
    return h;
}

Window BestWindow(const std::array<int32_t, 15>& histogram, int32_t width) {
    if (width < 1 || width > 15) width = 15;
    Window best;
    for (int32_t s = 0; s <= 15 - width; ++s) {
        int32_t total = 0;
        for (int32_t v = s; v < s + width; ++v) total += histogram[size_t(v)];
        // The strict comparison keeps the lowest start on a tie. A histogram of zeros leaves total
        // at 0, which KeepBestWindow takes as nothing to keep.
        if (total > best.total) best = {s, total};
    }
    return best;
}

MediaSet KeepBestWindow(const MediaSet& set, Measure which, int32_t n) {
    int32_t width = n + 1;
    if (n < 0 || n > 14) width = 15;
    const Window w = BestWindow(ChoiceHistogram(set, which), width);
    if (w.total < 1) return {};
    // The values start..start + n; a band past 14 ends at 14 (larger values are never
    // counted), and a negative n names no value at all.
    const int64_t hi = std::min<int64_t>(int64_t(w.start) + n, 14);
    // With n = 2 and a best start of 5, the values 5, 6 and 7 stay.
    MediaSet out;
    for (const auto& m : set) {
        const int32_t v = DaskelnExtraSteps_detail::measureOf(m, which);
        if (v >= w.start && v <= hi) out.push_back(m);
    }
    return out;
}

std::vector<int32_t> ParseCountSet(const QString& text) {
    std::vector<int32_t> v = filter::Str2Set(text);
    // CountSetHas searches by halving, so the numbers must leave here in ascending order.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

bool CountSetHas(const std::vector<int32_t>& counts, int32_t n) {
    return std::binary_search(counts.begin(), counts.end(), n);
}

MediaSet ExpectGapTrim(const MediaSet& sorted, float gap, float zone1, float zone2) {
    const int32_t n = int32_t(sorted.size());
    if (n == 0) return {};
    auto e = [&](int32_t k) { return sorted[size_t(k)].Expectation; };
    int32_t j = 0;
    while (j <= n - 2 && float(e(j + 1) - e(j)) > gap) ++j;
    int32_t i = n - 1;
    // Reached when no neighbours lie within the gap, and also for a set of one.
    if (j == i) return {};
    while (i > 0 && float(e(i) - e(i - 1)) > gap) --i;
    // With 5, 8, 8.2, 8.5, 12 and a gap of 1, j stops at 8 and i at 8.5. A zone1 of 0.4 then drops
    // 8.5, leaving 8 and 8.2.
    i = DaskelnExtraSteps_detail::fallBack(sorted, j, i, zone1, zone2);
    if (i < j) return {};
    return MediaSet(sorted.begin() + j, sorted.begin() + i + 1);
}

MediaSet AmountTrimExpect(const MediaSet& set, int32_t lMin, int32_t lMax, float zone1, float zone2) {
    const int32_t n = int32_t(set.size());
    if (n == 0 || vb::checkedAdd(lMin, lMax) >= n) return {};
    // Of 10 media with lMin 2 and lMax 3, positions 2 to 6 remain. The test above keeps this
    // window from being empty.
    MediaSet s = SortAndTake(set, 0, true, lMin, n - 1 - lMax);
    if (s.empty()) return {};
    // fallBack measures from the first element, so the rest must be in ascending expectation
    // before the cut.
    s = SortAndTake(s, 8, false, 0, int32_t(s.size()) - 1);
    const int32_t k = DaskelnExtraSteps_detail::fallBack(s, 0, int32_t(s.size()) - 1, zone1, zone2);
    if (k < 0) return {};
    return MediaSet(s.begin(), s.begin() + k + 1);
}

}  // namespace daskeln
