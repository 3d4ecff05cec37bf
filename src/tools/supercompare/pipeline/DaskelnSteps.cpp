/*
 * Narrows a media set by rank, mask cover, choice counts or expectation. Each function reads its
 * input by const reference and returns a new vector, so the steps share no state and a caller
 * chains them by passing one result to the next. Where order matters, the keys are added to a sort
 * object in set order and the media are copied out by sorted rank. The cover, maximum and run
 * steps are built on smaller functions that can be called alone.
 */
#include "tools/supercompare/pipeline/DaskelnSteps.h"

#include <QHash>
#include <algorithm>

#include "platform/vb/VbMath.h"
#include "util/cArraySort.h"

namespace daskeln {

namespace DaskelnSteps_detail {

int32_t choiceOf(const formats::MediaSummaryD& m, Choice which) {
    switch (which) {
        case Choice::First:
            return m.FirstChoices;
        case Choice::Second:
            return m.SecondChoices;
        case Choice::Third:
            return m.ThirdChoices;
    }
    return 0;
}

// The set in the order of ascending (or, negated, descending) expectation.
MediaSet byExpect(const MediaSet& set, bool descending) {
    // Negated keys let one ascending sort serve both directions. ItemIdx takes a 1-based rank and
    // gives the 1-based place at which that key was added, hence the - 1 into the vector.
    cArraySort values;
    values.setAllocationSize(int32_t(set.size()));
    for (const auto& m : set) values.Add(descending ? -m.Expectation : m.Expectation);
    MediaSet out;
    out.reserve(set.size());
    for (int32_t i = 1; i <= int32_t(set.size()); ++i) out.push_back(set[size_t(values.ItemIdx(i) - 1)]);
    return out;
}

}  // namespace DaskelnSteps_detail

MediaSet SelectRange(const MediaSet& set, bool sort, int32_t from, int32_t to) {
    const int32_t n = int32_t(set.size());
    if (n == 0) return {};
    int32_t first = 1, last = n;
    if (from >= 1 && to >= 1) {
        // The ends count only when both are at least 1. With 30 media, 20..40 becomes 20..30,
        // while 40..50 becomes 30..30 and still yields the last media.
        first = from <= n ? from : n;
        last = to <= n ? to : n;
        if (last < first) std::swap(first, last);
    }
    cArraySortLng values;
    values.setAllocationSize(n);
    // Without sorting, the position itself is the key, so the ranks follow the set order and the
    // copy loop serves both cases.
    for (int32_t i = 0; i < n; ++i) values.Add(sort ? set[size_t(i)].Amount : i);
    MediaSet out;
    out.reserve(size_t(last - first + 1));
    for (int32_t j = first; j <= last; ++j) out.push_back(set[size_t(values.ItemIdx(j) - 1)]);
    return out;
}

MediaSet CoverStep(const MediaSet& set, bool unique, int32_t n) {
    MediaSet out = unique ? MediaUnique(set) : set;
    if (n > 0) out = MediaCoverMin(out, n);
    return out;
}

MediaSet MediaUnique(const MediaSet& set) {
    QHash<QByteArray, bool> seen;
    MediaSet out;
    for (const auto& m : set) {
        // Only the masks form the key, so media that differ just in Author or Text count as
        // repeats and the first one stays.
        const QByteArray key(reinterpret_cast<const char*>(m.Items.data()), qsizetype(m.Items.size()));
        if (seen.contains(key)) continue;
        seen.insert(key, true);
        out.push_back(m);
    }
    return out;
}

MediaSet MediaCoverMin(const MediaSet& set, int32_t n) {
    if (set.empty()) return {};
    size_t ref = 0;
    for (size_t i = 1; i < set.size(); ++i)
        if (set[i].Amount < set[ref].Amount) ref = i;
    const model::MaskItems r = set[ref].Items;
    MediaSet out;
    for (const auto& m : set) {
        int32_t c = 0;
        // A position matches when the media's mask has every bit of the reference's: mask 3
        // contains 1, mask 2 does not. The reference matches itself everywhere, so the result is
        // empty only when n exceeds the number of masks.
        for (size_t g = 0; g < r.size(); ++g)
            if ((m.Items[g] & r[g]) == r[g]) ++c;
        if (c >= n) out.push_back(m);
    }
    return out;
}

MediaSet DeleteMaxStep(const MediaSet& set, int32_t maxA, int32_t maxB, int32_t maxC) {
    MediaSet out = set;
    // Each choice works on what the one before left, so its maximum is found anew and the order A,
    // B, C affects the result. A limit of 0 or less skips that choice.
    if (maxA > 0) out = DeleteMaxChoice(out, Choice::First, maxA);
    if (maxB > 0) out = DeleteMaxChoice(out, Choice::Second, maxB);
    if (maxC > 0) out = DeleteMaxChoice(out, Choice::Third, maxC);
    return out;
}

MediaSet DeleteMaxChoice(const MediaSet& set, Choice which, int32_t n) {
    using DaskelnSteps_detail::choiceOf;
    if (set.empty()) return {};
    int32_t top = choiceOf(set.front(), which);
    for (const auto& m : set) top = std::max(top, choiceOf(m, which));
    const auto c =
        std::count_if(set.begin(), set.end(), [&](const auto& m) { return choiceOf(m, which) == top; });
    // This test must precede the next one. Values 5, 5, 4 with n = 1 stay unchanged, with n = 2
    // only the 4 is left; 5, 5, 5 survives n = 2 but is emptied by n = 3.
    if (c > n) return set;
    if (size_t(c) == set.size()) return {};
    MediaSet out;
    for (const auto& m : set)
        if (choiceOf(m, which) != top) out.push_back(m);
    return out;
}

MediaSet ExpectOffset(const MediaSet& set, bool percent, float value) {
    const int32_t n = int32_t(set.size());
    if (n == 0) return {};
    const MediaSet sorted = DaskelnSteps_detail::byExpect(set, percent);
    if (percent) {
        // 30 % of 27 media is 8.1, so 8 are kept; 30 % of a single media is 0.3, which rounds to 0
        // and empties the set.
        const int32_t keep = vb::CLng(double(value) * double(n) / 100.0);
        if (keep <= 0) return {};
        if (keep >= n) return sorted;
        return MediaSet(sorted.begin(), sorted.begin() + keep);
    }
    const float limit = sorted.front().Expectation + value;
    MediaSet out;
    for (const auto& m : sorted) {
        // The set is ascending, so nothing after the first media above the limit can qualify.
        if (!(m.Expectation <= limit)) break;
        out.push_back(m);
    }
    return out;
}

int32_t ChoiceRunLength(const MediaSet& sorted, int32_t start, int32_t limA, int32_t limB, int32_t limC) {
    const int32_t n = int32_t(sorted.size());
    if (start < 0 || start >= n) return 0;
    const auto& s = sorted[size_t(start)];
    int32_t loA = s.FirstChoices, hiA = loA, loB = s.SecondChoices, hiB = loB, loC = s.ThirdChoices,
            hiC = loC;
    int32_t len = 0;
    for (int32_t k = start; k < n; ++k) {
        const auto& m = sorted[size_t(k)];
        loA = std::min(loA, m.FirstChoices);
        hiA = std::max(hiA, m.FirstChoices);
        loB = std::min(loB, m.SecondChoices);
        hiB = std::max(hiB, m.SecondChoices);
        loC = std::min(loC, m.ThirdChoices);
        hiC = std::max(hiC, m.ThirdChoices);
        // Spreads can only grow as the run lengthens, so the first excess ends it for good. Values
        // 2, 3, 5 with limit 1 give length 2; a negative limit gives 0.
        if (hiA - loA > limA || hiB - loB > limB || hiC - loC > limC) break;
        ++len;
    }
    return len;
}

MediaSet TakeRunByChoice(const MediaSet& set, int32_t limA, int32_t limB, int32_t limC) {
    const int32_t n = int32_t(set.size());
    if (n == 0) return {};
    const MediaSet sorted = DaskelnSteps_detail::byExpect(set, false);
    int32_t best = 0, bestStart = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t len = ChoiceRunLength(sorted, k, limA, limB, limC);
        if (len > best) {
            best = len;
            bestStart = k;
        }
        // The next start has only n - 1 - k media left, so it cannot beat an equal or longer best.
        // With n = 10, a run of 6 found by k = 3 ends the search. The strict comparison above
        // keeps the earliest of equally long runs.
        if (best >= n - 1 - k) break;
    }
    if (best == 0) return {};
    return MediaSet(sorted.begin() + bestStart, sorted.begin() + bestStart + best);
}

}  // namespace daskeln
