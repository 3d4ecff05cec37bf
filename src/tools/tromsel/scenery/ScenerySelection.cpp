/*
 * Reduces one media-set file to a short selection of its media and takes a subset from that
 * selection. SelectMediaSet loads the records and passes them to SelectFromSummaries, which feeds
 * the list through the steps in a fixed order; SplitSelection then works on the result. The marks
 * set by RankAndMark travel with the records through SortByComboText, so the runs found afterwards
 * are neighbours by text and not by rank. No state is kept between calls, and an empty list tells
 * the caller that a step found nothing.
 */
#include "tools/tromsel/scenery/ScenerySelection.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "formats/MediaLoaders.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/cArraySort.h"

namespace scenery {

namespace ScenerySelection_detail {

// A whole number (halves to even) when the text is a number; the fallback for a text that is
// no number. A number beyond a Long marks the settings: every selection fails.
int32_t wholeOr(const QString& text, int32_t fallback, bool& beyondLong) {
    // At the half the even neighbour wins: "2.5" gives 2 and "3.5" gives 4.
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return fallback;
    try {
        return vb::CLng(*v);
    } catch (const vb::Error&) {
        // The flag is set here and not cleared again, so one oversized text marks the settings
        // even when the texts read after it are in range.
        beyondLong = true;
        return fallback;
    }
}

// The positions of the records in ranked order.
std::vector<size_t> rankOrder(const SummaryList& list, int order) {
    const size_t n = list.size();
    cArraySort keys;
    keys.setAllocationSize(int32_t(n));
    for (size_t i = 0; i < n; ++i) {
        double key = double(i);
        const formats::MediaSummaryD& r = list[i];
        switch (order) {
            case 1:
            case 2: {
                // A Long: a key beyond its range is the overflow, which fails the set.
                const int32_t k = vb::checkedAdd(vb::checkedMul(int32_t(n + 1), r.Amount), int32_t(i));
                // The factor n + 1 is larger than any position, so the position only breaks ties.
                // With n = 3 the amounts 5, 5, 2 give the keys 20, 21, 10: ascending, the third
                // record comes first, then the first and the second. Negated, the second comes
                // before the first, so equal amounts leave in reverse list order.
                key = order == 1 ? double(k) : -double(k);
                break;
            }
            case 3:
            case 4: {
                // Worked in double, so this key does not raise the overflow of the amount key. An
                // expectation step of 0.0001 is worth n + 1; a much smaller difference can weigh
                // less than the position.
                const double k = double(r.Expectation) * 10000.0 * double(n + 1) + double(i);
                key = order == 3 ? k : -k;
                break;
            }
            default:
                break;
        }
        // The narrowing belongs to the ranking: above 16777216 a float no longer holds every whole
        // number, so close keys can become equal and their order is then the one cArraySort
        // leaves.
        keys.Add(float(key));
    }
    std::vector<size_t> out(n);
    // ItemIdx takes and returns positions counted from 1, hence the shift on both sides.
    for (size_t k = 0; k < n; ++k) out[k] = size_t(keys.ItemIdx(int32_t(k + 1)) - 1);
    return out;
}

// The caller keeps from + count within the list; a count of 0 gives an empty list.
SummaryList slice(const SummaryList& list, size_t from, size_t count) {
    return SummaryList(list.begin() + ptrdiff_t(from), list.begin() + ptrdiff_t(from + count));
}

}  // namespace ScenerySelection_detail

// The limit is rounded down. An average of 50 gives 59 at 118 percent, and 40 (from 40.5) when the
// box holds no number.
int64_t SelectionSettings::SmallLimit(float average) const {
    const double v = smallSet ? smallPercent * double(average) / 100.0 : double(average) * 0.81;
    return int64_t(std::floor(v));
}

// Starts from the design values, so a share that cannot be used leaves its default standing. The
// whole numbers are overwritten in any case and take the fallback named in their call, which for
// firstSla differs from the design value.
SelectionSettings ReadSelectionSettings(const SelectionTexts& t) {
    using namespace ScenerySelection_detail;
    SelectionSettings s;
    s.sortFirst = t.sortFirst >= 0 && t.sortFirst <= 3 ? t.sortFirst : 0;
    s.selectFirst = t.selectFirst == 1 ? 1 : 0;
    if (const std::optional<double> v = vb::parseNumber(t.firstPercent)) {
        const float share = float(*v / 100.0);
        // Both ends are excluded: "100" gives a share of 1 and leaves 0.81 in force. The subset
        // share further down does accept 100.
        if (share > 0 && share < 1) s.firstShare = share;
    }
    s.firstSla = wholeOr(t.firstSla, 0, s.beyondLong);
    const std::optional<double> small = vb::parseNumber(t.small);
    s.smallSet = small.has_value();
    s.smallPercent = small.value_or(0);
    s.secondSla = wholeOr(t.secondSla, 2, s.beyondLong);
    s.secondSlb = wholeOr(t.secondSlb, 2, s.beyondLong);
    s.secondLimit = wholeOr(t.secondLimit, 4, s.beyondLong);
    s.sortThird = t.sortThird >= 0 && t.sortThird <= 2 ? t.sortThird : 0;
    s.thirdSla = wholeOr(t.thirdSla, 0, s.beyondLong);
    s.thirdSlb = wholeOr(t.thirdSlb, 1, s.beyondLong);
    // These stand when the range text cannot be read, and then no size of selection is turned
    // away.
    int32_t lo = 0, hi = 999999999;
    formats::ParseRange(t.splitRange, lo, hi);  // leaves them alone when it fails
    s.splitLo = lo;
    s.splitHi = hi;
    if (const std::optional<double> v = vb::parseNumber(t.subSet)) {
        const float share = float(*v / 100.0);
        if (share > 0 && share <= 1) s.subShare = share;
    }
    s.split = t.split == 1 ? 1 : 0;
    return s;
}

// With a share of 0.5, five records give 2 (from 2.5) and seven give 4 (from 3.5).
int32_t ShareCount(float share, int32_t n) { return int32_t(vb::roundHalfEven(double(share) * double(n))); }

SummaryList RankAll(const SummaryList& list, int order) {
    SummaryList out;
    out.reserve(list.size());
    for (size_t at : ScenerySelection_detail::rankOrder(list, order)) out.push_back(list[at]);
    return out;
}

// The share only selects the mode when it lies in 0 to 1; SelectFromSummaries passes -1 to ask for
// the band.
SummaryList RankAndMark(const SummaryList& list, int order, float share, int32_t band) {
    SummaryList out = RankAll(list, order);
    if (out.empty()) return out;
    if (share >= 0 && share <= 1) {
        const int32_t take = ShareCount(share, int32_t(out.size()));
        if (take <= 0) return {};
        for (size_t i = 0; i < out.size(); ++i) out[i].Marked = int64_t(i) < take;
        return out;
    }
    // The band is cut from the end only. With first values 5, 9, 6, 8 and a band of 2, the 8 loses
    // its mark and the 6 stops the loop, so the 9 between them stays marked. A negative band
    // unmarks the whole list.
    for (formats::MediaSummaryD& r : out) r.Marked = true;
    const int64_t first = out.front().FirstChoices;
    for (size_t i = out.size(); i-- > 0;) {
        if (std::llabs(int64_t(out[i].FirstChoices) - first) <= int64_t(band)) break;
        out[i].Marked = false;
    }
    return out;
}

SummaryList RankAndTake(const SummaryList& list, int order, float share) {
    const int32_t take = ShareCount(share, int32_t(list.size()));
    if (take <= 0) return {};
    SummaryList out = RankAll(list, order);
    if (size_t(take) < out.size()) out.resize(size_t(take));
    return out;
}

// Works in place and carries the marks along. The exchange sort is not stable, and the order it
// gives to equal texts decides which records end up side by side in step 2.
void SortByComboText(SummaryList& list) {
    const size_t n = list.size();
    if (n < 2) return;
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (const formats::MediaSummaryD& r : list) keys.push_back(collator.sortKey(r.Combination));
    // Each text's rank in the collation order, made once (equal texts share a rank), so the
    // quadratic sort compares whole numbers.
    std::vector<size_t> at(n);
    for (size_t i = 0; i < n; ++i) at[i] = i;
    std::sort(at.begin(), at.end(), [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<int32_t> rank(n);
    int32_t r = 0;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && keys[at[k - 1]].compare(keys[at[k]]) != 0) ++r;
        rank[at[k]] = r;
    }
    // The exchange sort on positions: equal texts are never exchanged, and the order it leaves
    // among them is kept.
    for (size_t i = 0; i < n; ++i) at[i] = i;
    // Texts ranked 1, 1, 0 show the effect: the third record changes places with the first, which
    // leaves the two equal ones in reverse order.
    for (size_t i = 0; i + 1 < n; ++i) {
        int32_t head = rank[i];
        for (size_t j = i + 1; j < n; ++j)
            if (head > rank[j]) {  // rank[] follows the records as they move
                std::swap(at[i], at[j]);
                std::swap(rank[i], rank[j]);
                head = rank[i];
            }
    }
    SummaryList out;
    out.reserve(n);
    // The positions are a permutation, so each record is moved out exactly once.
    for (size_t i : at) out.push_back(std::move(list[i]));
    list = std::move(out);
}

// An empty run means that the list is used up, which ChooseSmallRun takes as its end.
SelectedRun NextSelectedRun(const SummaryList& list, size_t& pos, int64_t smallLimit) {
    SelectedRun run;
    while (pos < list.size() && !list[pos].Marked) ++pos;
    int32_t current = 0;
    while (pos < list.size() && list[pos].Marked) {
        const formats::MediaSummaryD& r = list[pos];
        // A larger record resets the count but stays in the run. With a limit of 59 the amounts
        // 40, 70, 50, 55 give a streak of 2.
        current = int64_t(r.Amount) <= smallLimit ? current + 1 : 0;
        if (current > run.streak) run.streak = current;
        run.records.push_back(r);
        ++pos;
    }
    return run;
}

SummaryList ChooseSmallRun(const SummaryList& list, int64_t smallLimit) {
    SummaryList chosen;
    int32_t best = 0;
    size_t pos = 0;
    while (pos < list.size()) {
        SelectedRun run = NextSelectedRun(list, pos, smallLimit);
        if (run.records.empty()) break;
        // Starting from 0 with a strict comparison leaves out runs without a small record and
        // keeps the first on ties. The whole run is taken, not just its streak.
        if (run.streak > best) {
            best = run.streak;
            chosen = std::move(run.records);
        }
    }
    return chosen;
}

// Each record is measured against the start, not against its neighbour: sla values 3, 4, 5, 6 with
// a tolerance of 2 give a length of 3. The differences are taken in 64 bits so that they cannot
// overflow.
int32_t ToleranceWindowLength(const SummaryList& list, size_t start, int32_t slaTol, int32_t slbTol) {
    if (start >= list.size()) return 0;
    const int64_t sla = list[start].FirstChoices, slb = list[start].SecondChoices;
    int32_t count = 1;  // the start record always counts
    for (size_t j = start + 1; j < list.size(); ++j) {
        if (std::llabs(int64_t(list[j].FirstChoices) - sla) > int64_t(slaTol) ||
            std::llabs(int64_t(list[j].SecondChoices) - slb) > int64_t(slbTol))
            break;
        ++count;
    }
    return count;
}

SummaryList LongestToleranceWindow(const SummaryList& list, int32_t slaTol, int32_t slbTol) {
    const size_t n = list.size();
    size_t best = 0, bestStart = 0;
    for (size_t s = 0; s < n; ++s) {
        if (best >= n - s) break;  // no later start can hold more
        const size_t count = size_t(ToleranceWindowLength(list, s, slaTol, slbTol));
        if (count > best) {
            best = count;
            bestStart = s;
        }
    }
    return ScenerySelection_detail::slice(list, bestStart, best);
}

// On ties the group that reaches the top count first wins: keys A, B, B, A choose B.
SummaryList LargestLeadingGroup(const SummaryList& list, int k) {
    k = std::clamp(k, 1, int(model::kMatches));
    auto keyOf = [k](const formats::MediaSummaryD& r) {
        uint64_t key = 0;
        // Eight bits are kept for each match, so six matches, the most NarrowByLeadingMatches asks
        // for, fill 48 of the 64.
        for (int m = 0; m < k; ++m) key = (key << 8) | r.Items[size_t(m)];
        return key;
    };
    std::unordered_map<uint64_t, int32_t> counts;
    counts.reserve(list.size());
    uint64_t bestKey = 0;
    int32_t best = 0;
    for (const formats::MediaSummaryD& r : list) {
        const uint64_t key = keyOf(r);
        const int32_t c = ++counts[key];
        if (c > best) {
            best = c;
            bestKey = key;
        }
    }
    SummaryList out;
    out.reserve(size_t(best));
    for (const formats::MediaSummaryD& r : list)
        if (keyOf(r) == bestKey) out.push_back(r);
    return best > 0 ? out : SummaryList();
}

// Fewer leading matches can only keep or enlarge the largest group, so the loop stops at the
// strictest k that reaches the limit. With a limit of 4 and groups of 2, 3 and 5 for k = 6, 5, 4,
// the five are returned. If none reaches it, the group for k = 1 is returned although it is
// smaller.
SummaryList NarrowByLeadingMatches(const SummaryList& list, int32_t limit) {
    if (int64_t(list.size()) <= int64_t(limit)) return list;
    SummaryList group;
    for (int k = 6; k >= 1; --k) {
        group = LargestLeadingGroup(list, k);
        if (int64_t(group.size()) >= int64_t(limit)) break;
    }
    return group;
}

// The option index plus one is the ranking order. The band argument of 2 in share mode has no
// effect, since firstShare lies between 0 and 1.
SummaryList SelectFromSummaries(const SummaryList& list, float average, const SelectionSettings& s) {
    if (list.empty() || s.beyondLong) return {};
    // Step 1.
    const int order = s.sortFirst + 1;
    SummaryList marked = s.selectFirst == 1 ? RankAndMark(list, order, -1.0f, s.firstSla)
                                            : RankAndMark(list, order, s.firstShare, 2);
    if (marked.empty()) return {};
    // The re-order, then step 2.
    SortByComboText(marked);
    const SummaryList run = ChooseSmallRun(marked, s.SmallLimit(average));
    if (run.empty()) return {};
    const SummaryList window = LongestToleranceWindow(run, s.secondSla, s.secondSlb);
    return ThirdStep(NarrowByLeadingMatches(window, s.secondLimit), s);
}

SummaryList ThirdStep(const SummaryList& list, const SelectionSettings& s) {
    if (s.sortThird == 2 || list.size() <= 1) return list;
    const SummaryList ranked = RankAll(list, s.sortThird == 0 ? 3 : 4);
    // Both windows are cut from the same ranking. With the design values A wants equal sla and slb
    // within 1, B the reverse.
    SummaryList a = LongestToleranceWindow(ranked, s.thirdSla, s.thirdSlb);
    SummaryList b = LongestToleranceWindow(ranked, s.thirdSlb, s.thirdSla);
    return b.size() > a.size() ? b : a;
}

SummaryList SelectMediaSet(const QString& path, const SelectionSettings& s) {
    try {
        float average = 0;
        const SummaryList list = formats::LoadMediaSummariesD(path, average);
        return SelectFromSummaries(list, average, s);
    } catch (...) {
        return {};
    }
}

// Both ends of the range count as accepted. Ten records at 33 percent give a subset of 3, and a
// very small selection can be accepted with an empty subset. Only the expectation orders are used
// here, which do without the checked Long arithmetic.
SplitResult SplitSelection(const SummaryList& selection, const SelectionSettings& s) {
    SplitResult r;
    const int64_t size = int64_t(selection.size());
    r.accepted = int64_t(s.splitLo) <= size && size <= int64_t(s.splitHi);
    if (!r.accepted) return r;
    r.subset = RankAndTake(selection, s.split == 0 ? 3 : 4, s.subShare);
    return r;
}

}  // namespace scenery
