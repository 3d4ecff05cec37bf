// Same-match counts and the same-right / same-wrong statistics.
#include "stats/HitsSameMatch.h"

#include "model/cQuarnelby.h"

namespace stats {

std::array<int32_t, 14> SameHitCounts{};
// Belongs to the same run as SameHitCounts: a match is same-right when its count equals this
// number, so the two must be read as a pair.
int32_t SameHitMediaCount = 0;

namespace hitssame_detail {

void stepSame(const RunProgress& run, int32_t position) {
    if (run.progress) run.progress(position);
    if (run.yield && position % 100 == 1) run.yield();
}

}  // namespace hitssame_detail

std::vector<int16_t> SameMatchCounts(const MediaRefs& media, const RunProgress& run) {
    std::vector<int16_t> counts;
    if (media.size() < 2) return counts;
    counts.assign(media.size(), int16_t(-1));
    // The pointer is carried into the next pass of the loop, so this relies on masks() handing out
    // a reference that stays valid, also while yield lets other code run.
    const model::MaskItems* prev = nullptr;
    for (size_t f = 0; f < media.size(); ++f) {
        const model::MaskItems& cur = media[f]->masks();
        if (prev) {
            // Masks must be equal as a whole: 3 against 1 does not count although they share a
            // bit. Two empty masks are equal too, which is why zero is ruled out separately.
            int16_t n = 0;
            for (int m = 0; m < model::kMatches; ++m)
                if (cur[size_t(m)] != 0 && cur[size_t(m)] == (*prev)[size_t(m)]) ++n;
            counts[f] = n;
        }
        prev = &cur;
        hitssame_detail::stepSame(run, int32_t(f + 1));
    }
    return counts;
}

int32_t RunSimuHits(const MediaRefs& media, const std::vector<int32_t>& selectedRows,
                    const std::vector<int32_t>& result, const RunProgress& run) {
    if (media.size() < 2 || result.size() != size_t(model::kMatches)) return -1;
    // Codes are checked before the globals are touched, and they index the rows of MaskBitsB
    // below, so a code outside 0..4 must not get past here.
    for (int32_t k : result)
        if (k < 0 || k > 4) return -1;
    const RowSelection selection = SelectRows(media.size(), selectedRows);
    const int32_t considered = selection.only() ? selection.count : int32_t(media.size());
    SameHitMediaCount = considered;
    SameHitCounts.fill(0);
    int32_t j = 0;
    // Stops as soon as the considered media are done: with rows 3 and 7 selected out of 1000, the
    // loop ends after the seventh.
    for (size_t i = 0; i < media.size() && j < considered; ++i) {
        if (selection.takes(i)) {
            ++j;
            const model::MaskItems& masks = media[i]->masks();
            for (int m = 0; m < model::kMatches; ++m)
                SameHitCounts[size_t(m)] += model::MaskBitsB[size_t(result[size_t(m)])][masks[size_t(m)]];
            // Progress counts considered media, whereas the yield below goes by row, so long
            // stretches of unselected rows still give the message loop its turns.
            if (run.progress) run.progress(j);
        }
        if (run.yield && (i + 1) % 100 == 1) run.yield();
    }
    int32_t found = 0;
    // At least two media are considered here, so a count cannot equal both considered and 0, and a
    // match is counted once at most. With 5 media, counts of 5, 0 and 3 add two to found.
    for (int32_t c : SameHitCounts)
        if (c == considered || c == 0) ++found;
    return found;
}

SimuHitsLists SimuHitsListsOf(const std::array<int32_t, 14>& counts, int32_t mediaCount) {
    SimuHitsLists l;
    for (int m = 0; m < model::kMatches; ++m) {
        const QString number = QString::number(m + 1);
        // The full count is tested first, so with a mediaCount of 0 and all counts 0 every match
        // would land in the hits list and none in the miss list.
        if (counts[size_t(m)] == mediaCount) {
            // The old value decides on the comma and the increment follows, so the first number
            // gets none: 1, 5 and 14 become "1,5,14".
            if (l.hitsCount++) l.hits += QLatin1Char(',');
            l.hits += number;
        } else if (counts[size_t(m)] == 0) {
            if (l.missCount++) l.miss += QLatin1Char(',');
            l.miss += number;
        }
    }
    return l;
}

QString SimuHitsCopyText(const SimuHitsLists& lists, bool missButton, int shift) {
    if (shift == 0) return missButton ? lists.miss : lists.hits;
    QString s;
    if (!lists.hits.isEmpty()) s += QStringLiteral("同对场次：") + lists.hits + QStringLiteral("\r\n");
    if (!lists.miss.isEmpty()) s += QStringLiteral("同错场次：") + lists.miss + QStringLiteral("\r\n");
    return s;
}

}  // namespace stats
