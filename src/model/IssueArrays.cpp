/*
 * Derives a record's odds-based members in one pass over its matches: ranks and choices, hits per
 * choice rank and the first-prize figure, then two orderings of the 14 matches. Both orderings
 * share one pair of work arrays, which are reset, given keys, sorted and stored, once for
 * first-choice odds and once for home odds. The entry by index only looks the record up and passes
 * it on.
 */
#include "model/IssueArrays.h"

#include <array>

#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "model/OddsConvert.h"

namespace model {
namespace {

// Exchange sort over positions 0..13: only a strictly greater key moves, so equal keys
// come out in the order exactly this procedure gives.
void exchangeSort(std::array<float, kMatches>& key, std::array<int32_t, kMatches>& idx) {
    for (int i = 0; i < kMatches - 1; ++i) {
        for (int j = i + 1; j < kMatches; ++j) {
            // Not stable: keys 2, 2, 1 for matches 0, 1, 2 swap the first with the third and end
            // as matches 2, 1, 0, so a library sort could bring ties out differently.
            if (key[i] > key[j]) {
                std::swap(key[i], key[j]);
                std::swap(idx[i], idx[j]);
            }
        }
    }
}

void storeOrder(const std::array<int32_t, kMatches>& idx, std::vector<int32_t>& order,
                std::vector<int32_t>& pos) {
    order.assign(idx.begin(), idx.end());
    pos.assign(kMatches, 0);
    // Inverts the permutation: order[4] = 9 gives pos[9] = 4.
    for (int p = 0; p < kMatches; ++p) pos[order[p]] = p;
}

void resetWork(std::array<float, kMatches>& key, std::array<int32_t, kMatches>& idx) {
    for (int m = 0; m < kMatches; ++m) {
        idx[m] = m;
        key[m] = 0.0f;
    }
}

}  // namespace

void CalcIssueArrays(IssueRecord& r) {
    r.Probs = OddsTable2Prob(r.Odds);
    r.OddsRanks.dim(kMatches);
    r.OddsChoices.dim(kMatches);
    r.TiedRanks.dim(kMatches);
    r.FavOrder.dim(kMatches);
    r.AuxTable.dim(kMatches);
    r.FirstHits = r.SecondHits = r.ThirdHits = 0;
    r.FirstPrize = -1.0f;

    std::array<int32_t, kMatches> idx;
    std::array<float, kMatches> key;
    resetWork(key, idx);

    // Only the matches both the odds and the 14-entry tables hold are derived.
    const int n = std::min(r.Odds.UBound(), kMatches - 1);
    // Without odds n is -1: the loop is skipped, the hits stay 0, FirstPrize stays -1 and both
    // orders come out as 0..13. Hits are counted only with exactly one result per derived match.
    const bool counting = n >= 0 && n == static_cast<int>(r.Results.size()) - 1;
    const bool hasPrizes = r.Prizes.size() == 7 || r.Prizes.size() == 8;

    for (int m = 0; m <= n; ++m) {
        const float a = r.Odds(0, m), b = r.Odds(1, m), c = r.Odds(2, m);
        const auto order = OddsOrder(a, b, c);
        const auto tied = RankTriple(a, b, c);
        for (int k = 0; k < 3; ++k) {
            r.OddsRanks(k, m) = order[k];
            r.OddsChoices(k, m) = order[3 + k];
            r.TiedRanks(k, m) = tied[k];
        }
        r.FavOrder(1, m) = 1;
        if (a > c) {
            r.FavOrder(0, m) = 2;
            r.FavOrder(2, m) = 0;
        } else {
            r.FavOrder(0, m) = 0;
            r.FavOrder(2, m) = 2;
        }
        if (counting) {
            const int32_t res = r.Results[m];
            if (res >= 0 && res <= 2) {
                switch (r.OddsRanks(res, m)) {
                    case 0:
                        ++r.FirstHits;
                        break;
                    case 1:
                        ++r.SecondHits;
                        break;
                    case 2:
                        ++r.ThirdHits;
                        break;
                    default:
                        break;
                }
            }
        }
        if (hasPrizes) {
            const float q = static_cast<float>(r.Prizes[PrizeFirstAmount] / 10000.0);
            // An amount of 0 gives q = 0 and so the 501 marker; 5000000 gives 500; -10000 gives
            // -1, which lies outside the window and is kept.
            r.FirstPrize = (q > -0.5f && q < 0.0001f) ? 501.0f : q;
        }
        key[m] = r.Odds(r.OddsChoices(0, m), m);
    }
    exchangeSort(key, idx);
    storeOrder(idx, r.ChoiceOrder, r.ChoiceOrderPos);

    // The sort moved both arrays, so they start afresh before the next keys go in. Matches above n
    // keep key 0 and sort ahead of positive odds.
    resetWork(key, idx);
    for (int m = 0; m <= n; ++m) key[m] = r.Odds(0, m);
    exchangeSort(key, idx);
    storeOrder(idx, r.HomeOrder, r.HomeOrderPos);
}

void CalcIssueArrays(int32_t issueIndex) {
    if (IssueRecord* r = RecordAt(issueIndex)) CalcIssueArrays(*r);
}

}  // namespace model
