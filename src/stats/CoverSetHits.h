#pragma once
// The cover-set check: every bet of every cover set scored against a result given as masks,
// per set the number of bets with 14, 13, ..., 0 hits, their average hits and a per-copy
// figure, as TAB-separated text for the clipboard.
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "stats/CoverStats.h"

namespace model {
struct IssueRecord;
}

namespace stats {

// D(k) = bets with 14 - k hits (k = 0..14).
using HitDist = std::array<int64_t, 15>;

// D(0), ..., D(14), each followed by TAB, then u / size with two decimals.
QString HitDistRowText(const HitDist& D, int64_t u, int64_t size);

// The masks with the five matches whose favourite has the highest odds (the last five of
// the issue's ChoiceOrder) made empty; unchanged when the issue has no odds for 14 matches.
model::MaskItems BlankOutsideNine(const model::MaskItems& masks, const model::IssueRecord& issue);

// The any-9 prize amount of a prize record (entry 6) for a record of 7 or 8 entries, else 0.
int64_t AnyNinePrize(const std::vector<int32_t>& prizes);

struct CoverHitsHeader {
    QString issueText;       // the issue box's text
    int32_t mediaCount = 0;  // media of the working set now
    float mediaStakes = 0;   // their bet total
    int64_t prize = 0;       // AnyNinePrize of the current issue
};

// The hits of each bet of each non-empty set of `sets` against `masks`: the header line, an
// empty line, then one row per set in increasing n: n, TAB, the whole part of mediaStakes x
// 1.3 / n, TAB, the set's size, TAB, HitDistRowText, CRLF. Progress "媒体覆盖集合对奖" over
// the bets, a turn of the message loop every 1,561 bets.
QString CoverSetHitsText(const CoverSetTable& sets, const model::MaskItems& masks,
                         const CoverHitsHeader& header, const CoverRunHooks& hooks = {});

// The hit counts of one set (exposed for checks): D and u.
void CoverSetHitDist(std::span<const model::StakeCode> set, const model::MaskItems& masks, HitDist& D,
                     int64_t& u);

}  // namespace stats
