/*
 * Translates 14-entry result arrays between outcomes and choice ranks and between match order and
 * choice order, compares two of them, and turns one into a media. Both translators first check the
 * length and the tables their mode uses, because the table access that follows is unchecked. One
 * gathers through ChoiceOrder and the other scatters through it, which undoes the reordering.
 */
#include "model/IssueChoiceArrays.h"

#include "model/BetCodes.h"

namespace model {

namespace {

bool hasChoiceRanks(const IssueRecord& r) { return r.OddsRanks.Matches() >= kMatches; }
bool hasChoiceOutcomes(const IssueRecord& r) { return r.OddsChoices.Matches() >= kMatches; }

// ChoiceOrder as a permutation of the 14 matches, or false.
bool hasMatchOrder(const IssueRecord& r) {
    if (r.ChoiceOrder.size() != static_cast<size_t>(kMatches)) return false;
    bool seen[kMatches] = {};
    for (int32_t m : r.ChoiceOrder) {
        // Fourteen entries in range and without a repeat must name every match once; the scatter
        // in IssueItemsToResults relies on this to fill each slot.
        if (m < 0 || m >= kMatches || seen[m]) return false;
        seen[m] = true;
    }
    return true;
}

int32_t rankOf(const IssueRecord& r, int32_t result, int match) {
    // Codes 3 and 4 both become 3, so a 4 does not survive a round trip through mode 1 or 3, while
    // modes 0 and 2 keep it.
    return result >= 0 && result <= 2 ? r.OddsRanks(result, match) : 3;
}

int32_t outcomeOf(const IssueRecord& r, int32_t rank, int match) {
    return rank >= 0 && rank <= 2 ? r.OddsChoices(rank, match) : 3;
}

}  // namespace

std::vector<int32_t> IssueResultArray(const IssueRecord& record, int32_t mode) {
    const std::vector<int32_t>& R = record.Results;
    if (R.size() != static_cast<size_t>(kMatches)) return {};
    if ((mode == 1 || mode == 3) && !hasChoiceRanks(record)) return {};
    if ((mode == 2 || mode == 3) && !hasMatchOrder(record)) return {};
    std::vector<int32_t> out(kMatches);
    switch (mode) {
        case 0:
            out = R;
            break;
        case 1:
            for (int i = 0; i < kMatches; ++i) out[i] = rankOf(record, R[i], i);
            break;
        case 2:
            for (int i = 0; i < kMatches; ++i) out[i] = R[record.ChoiceOrder[i]];
            break;
        case 3:
            for (int i = 0; i < kMatches; ++i) {
                const int m = record.ChoiceOrder[i];
                // The rank belongs to match m, not to position i: with ChoiceOrder[0] = 5, out[0]
                // is the rank of R[5] taken from column 5.
                out[i] = rankOf(record, R[m], m);
            }
            break;
        default:
            return {};
    }
    return out;
}

std::vector<int32_t> IssueItemsToResults(const IssueRecord& record, const std::vector<int32_t>& items,
                                         int32_t mode) {
    if (items.size() != static_cast<size_t>(kMatches)) return {};
    // Going back needs OddsChoices, the inverse of OddsRanks: for odds 2.8, 3.2, 2.5 the ranks are
    // 1, 2, 0 and the choices 2, 0, 1, so outcome 0 has rank 1 and rank 1 names outcome 0.
    if ((mode == 1 || mode == 3) && !hasChoiceOutcomes(record)) return {};
    if ((mode == 2 || mode == 3) && !hasMatchOrder(record)) return {};
    std::vector<int32_t> out(kMatches);
    switch (mode) {
        case 0:
            out = items;
            break;
        case 1:
            for (int i = 0; i < kMatches; ++i) out[i] = outcomeOf(record, items[i], i);
            break;
        case 2:
            for (int i = 0; i < kMatches; ++i) out[record.ChoiceOrder[i]] = items[i];
            break;
        case 3:
            for (int i = 0; i < kMatches; ++i) {
                const int m = record.ChoiceOrder[i];
                out[m] = outcomeOf(record, items[i], m);
            }
            break;
        default:
            return {};
    }
    return out;
}

bool SplitSameDiff(const std::vector<int32_t>& a, const std::vector<int32_t>& b,
                   std::vector<int32_t>& differing, std::vector<int32_t>& same, std::vector<int32_t>& mixed) {
    if (a.size() != static_cast<size_t>(kMatches) || b.size() != static_cast<size_t>(kMatches)) return false;
    // The outputs must not be the input vectors, since they are cleared before a and b are read.
    differing.assign(kMatches, 0);
    same.assign(kMatches, 0);
    mixed.assign(kMatches, 0);
    for (int i = 0; i < kMatches; ++i) {
        if (a[i] == b[i]) {
            same[i] = a[i];
            differing[i] = 3;
            mixed[i] = a[i];
        } else {
            same[i] = 3;
            // Computed wide: entries far outside 0..4 must not overflow.
            const int64_t third = 3 - static_cast<int64_t>(a[i]) - b[i];
            // Entries 0 and 2 leave 1; entries 2 and 3 give -2, which becomes 3.
            differing[i] = third < 0 || third > 3 ? 3 : static_cast<int32_t>(third);
            mixed[i] = differing[i];
        }
    }
    return true;
}

cQuarnelby MediaFromItems(const std::vector<int32_t>& items) {
    cQuarnelby media;
    if (items.size() != static_cast<size_t>(kMatches)) return media;
    MaskItems masks{};
    for (int i = 0; i < kMatches; ++i) masks[i] = items[i] >= 0 && items[i] <= 2 ? OutcomeMask[items[i]] : 0;
    media.setMasks(masks);
    return media;
}

}  // namespace model
