/*
 * Scores single-bet codes against result masks and lays the counts out as text. A code is split
 * into two halves of seven matches whose hits are tabulated beforehand, so scoring a bet takes two
 * lookups and one addition. The report walks the sets in order, gathers a hit distribution for
 * each, and calls the caller's hooks between stretches of bets. The remaining functions prepare
 * its inputs, format its rows or score one set without hooks.
 */
#include "stats/CoverSetHits.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/IssueRecord.h"
#include "model/ResultMasks.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbNumeric.h"

namespace stats {

namespace CoverSetHits_detail {

constexpr int kHalf = model::kMatches / 2;
constexpr int32_t kHalfCodes = model::Pow3[kHalf];  // 2187

// Hits of every code of one half (7 matches from `first`) against the masks.
std::array<uint8_t, kHalfCodes> halfHits(const model::MaskItems& masks, int first) {
    std::array<uint8_t, kHalfCodes> t{};
    for (int32_t code = 0; code < kHalfCodes; ++code) {
        int32_t c = code, v = 0;
        // Runs from the last match to the first because the last match is the lowest base-3 digit:
        // code 5 has digit 2 for the last match and 1 for the one before.
        for (int i = first + kHalf - 1; i >= first; --i) {
            // The digit picks the mask bit to test, so a mask of 7 scores with every digit and an
            // empty mask with none.
            v += (masks[size_t(i)] >> (c % 3)) & 1;
            c /= 3;
        }
        t[size_t(code)] = uint8_t(v);
    }
    return t;
}

struct HalfTables {
    std::array<uint8_t, kHalfCodes> hi, lo;
    explicit HalfTables(const model::MaskItems& masks) : hi(halfHits(masks, 0)), lo(halfHits(masks, kHalf)) {}
    int hits(model::StakeCode code) const {
        // The quotient covers the first seven matches and the remainder the last seven: 2190 reads
        // hi[1] and lo[3]. The code must lie within the 14-match range, as the lookups are not
        // checked.
        return hi[size_t(code / kHalfCodes)] + lo[size_t(code % kHalfCodes)];
    }
};

}  // namespace CoverSetHits_detail

QString HitDistRowText(const HitDist& D, int64_t u, int64_t size) {
    QString s;
    for (int64_t d : D) {
        s += QString::number(d);
        s += QLatin1Char('\t');
    }
    // An empty set gets an average of 0 instead of a division by zero.
    s += vb::FormatNumber(size > 0 ? double(u) / double(size) : 0.0, 2);
    return s;
}

model::MaskItems BlankOutsideNine(const model::MaskItems& masks, const model::IssueRecord& issue) {
    model::MaskItems out = masks;
    if (issue.Odds.UBound() != model::kMatches - 1 || issue.ChoiceOrder.size() != size_t(model::kMatches))
        return out;
    // Favourite positions 9 to 13 are emptied. An empty mask never scores, so at most nine hits
    // remain possible.
    for (int p = 9; p < model::kMatches; ++p) {
        const int32_t m = issue.ChoiceOrder[size_t(p)];
        if (m >= 0 && m < model::kMatches) out[size_t(m)] = 0;
    }
    return out;
}

int64_t AnyNinePrize(const std::vector<int32_t>& prizes) {
    return (prizes.size() == 7 || prizes.size() == 8) ? prizes[6] : 0;
}

void CoverSetHitDist(std::span<const model::StakeCode> set, const model::MaskItems& masks, HitDist& D,
                     int64_t& u) {
    const CoverSetHits_detail::HalfTables t(masks);
    // The results are overwritten, not added to, so a caller that wants totals over several sets
    // must sum them itself.
    D.fill(0);
    u = 0;
    for (model::StakeCode code : set) {
        const int v = t.hits(code);
        // The index runs against the hits: a bet with 12 hits is counted in D[2].
        ++D[size_t(14 - v)];
        u += v;
    }
}

QString CoverSetHitsText(const CoverSetTable& sets, const model::MaskItems& masks,
                         const CoverHitsHeader& header, const CoverRunHooks& hooks) {
    const CoverSetHits_detail::HalfTables t(masks);
    const int64_t total = sets.Total();
    const int32_t max = int32_t(std::min<int64_t>(total, INT32_MAX));
    if (hooks.start) hooks.start(max, QStringLiteral("媒体覆盖集合对奖"));
    // A hundredth of the total, and at least 1: 250 bets give a step of 2.
    const int64_t step = max > 99 ? max / 100 : 1;
    constexpr int64_t kTurn = 1561;
    // The next bet count at which the bar moves or the loop hands a turn: every multiple of
    // the bar's step and every count of the form 1561 m + 1.
    int64_t nextBar = step, nextTurn = 1;
    int64_t k = 0;
    QString rows;
    for (int32_t n = 0; n <= sets.UBound(); ++n) {
        const std::span<const model::StakeCode> set = sets.Set(n);
        if (set.empty()) continue;
        HitDist D{};
        int64_t u = 0;
        size_t i = 0;
        while (i < set.size()) {
            // Up to the next event without a check per bet.
            const int64_t room = std::min(nextBar, nextTurn) - k;
            // Both events lie beyond k here, so a stretch holds at least one bet and the loop
            // advances. With a step of 1000 the first stretches are 1, 999 and 562 bets, unless a
            // set ends sooner.
            const size_t stop = std::min(set.size(), i + size_t(room));
            for (size_t j = i; j < stop; ++j) {
                const int v = t.hits(set[j]);
                ++D[size_t(14 - v)];
                u += v;
            }
            // Counts on across the sets, so progress and turns follow the whole run and not the
            // single set.
            k += int64_t(stop - i);
            i = stop;
            if (k == nextBar) {
                if (hooks.progress) hooks.progress(int32_t(std::min<int64_t>(k, INT32_MAX)));
                nextBar += step;
            }
            // Tested separately from the bar because one count can be both events, as count 1 is
            // when the step is 1.
            if (k == nextTurn) {
                if (hooks.yield) hooks.yield();
                nextTurn += kTurn;
            }
        }
        rows += QString::number(n);
        rows += QLatin1Char('\t');
        // 100 stakes in set 4 give 130 / 4 = 32.5, written as 32.
        rows += QString::number(std::floor(double(header.mediaStakes) * 1.3 / double(n)), 'f', 0);
        rows += QLatin1Char('\t');
        rows += QString::number(qint64(set.size()));
        rows += QLatin1Char('\t');
        rows += HitDistRowText(D, u, int64_t(set.size()));
        rows += QStringLiteral("\r\n");
    }
    const QString head = QStringLiteral("期号：") + header.issueText + QStringLiteral("\t开奖：") +
                         model::Masks2ResultText(masks) + QStringLiteral("\t媒体：") +
                         QString::number(header.mediaCount) + QStringLiteral("\t注数：") +
                         vb::numberToString(double(header.mediaStakes), true) + QStringLiteral("\t奖金：") +
                         QString::number(header.prize) + QStringLiteral("\r\n\r\n");
    if (hooks.stop) hooks.stop();
    return head + rows;
}

}  // namespace stats
