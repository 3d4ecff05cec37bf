// Comparison, replacement, hits against a single bet, distribution, classes and expansion of
// a media.
#include "model/MediaCompare.h"

#include <cstring>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"

namespace model {

// Works on a media's 14 outcome masks, where bit k set means that outcome index k is picked. The
// edits build a whole new mask array and hand it to setMasks, while the comparisons and hit counts
// walk items_ match by match. XClass turns the bet count and the expected hits into one class code
// through the two tables here. The expansion methods run an odometer over the masks to list single
// bets, either as 14 outcome indexes or as one base-3 code.
std::vector<std::pair<int32_t, int32_t>> AmountClassTable;
std::vector<std::pair<float, float>> ExpectClassTable;

// ---- masks against masks ------------------------------------------------------------

bool cQuarnelby::CompareMask(uint8_t a, uint8_t b, int32_t MatchType) {
    // Equal masks match under any MatchType, even an unknown one. Otherwise type 1 wants b
    // contained in a, type 2 wants a contained in b, and type 3 wants one shared outcome. With a =
    // 5 and b = 4, types 1 and 3 hold and type 2 fails.
    if (a == b) return true;
    switch (MatchType) {
        case 1:
            return (a & b) == b;
        case 2:
            return (a & b) == a;
        case 3:
            return (a & b) != 0;
        default:
            return false;
    }
}

// A media without items counts as full, and so does one that mixes open matches (0) with full ones
// (7). One partial mask such as 3 makes it false.
bool cQuarnelby::isFull() const {
    if (!hasItems_) return true;
    for (uint8_t m : items_)
        if (m != 0 && m != 7) return false;
    return true;
}

void cQuarnelby::Reverse() {
    if (!hasItems_) {
        // The recount over no items at all.
        amount_ = -1;
        length_ = 0;
        games_ = 0;
        return;
    }
    MaskItems m = items_;
    // 7 - x flips the three outcome bits: 5 becomes 2. An open match turns full and a full one
    // turns open.
    for (auto& x : m) x = static_cast<uint8_t>(7 - x);
    setMasks(m);
}

void cQuarnelby::MediaReverse() {
    if (!hasItems_) {
        Reverse();
        return;
    }
    MaskItems m = items_;
    for (auto& x : m)
        if (x != 0) x = static_cast<uint8_t>(7 - x);
    setMasks(m);
}

// Returns -1 when there is nothing to compare, so 0 means compared without a match. Matches at
// positions 1, 2 and 4 give 3, or 2 with CtnFlag, which asks for the longest unbroken run.
int32_t cQuarnelby::MediaMatch(const std::vector<uint8_t>& MediaItems, int32_t MatchType,
                               bool CtnFlag) const {
    if (!hasItems_ || MediaItems.size() != static_cast<size_t>(kMatches)) return -1;
    int32_t count = 0, run = 0, best = 0;
    for (int i = 0; i < kMatches; ++i) {
        if (CompareMask(items_[i], MediaItems[i], MatchType)) {
            ++count;
            best = std::max(best, ++run);
        } else {
            run = 0;
        }
    }
    return CtnFlag ? best : count;
}

QString cQuarnelby::MediaMatchList(const std::vector<uint8_t>& MediaItems, int32_t MatchType) const {
    QString out;
    if (!hasItems_ || MediaItems.size() != static_cast<size_t>(kMatches)) return out;
    for (int i = 0; i < kMatches; ++i) {
        if (!CompareMask(items_[i], MediaItems[i], MatchType)) continue;
        if (!out.isEmpty()) out += u',';
        out += QString::number(i + 1);
    }
    return out;
}

// GamesList holds positions from 0, and those outside 0..13 are skipped. A bytR of 0 opens the
// listed matches; 8 or more changes nothing.
void cQuarnelby::MediaReplace(const std::vector<int32_t>& GamesList, uint8_t bytR) {
    if (!hasItems_ || bytR >= 8) return;
    MaskItems m = items_;
    for (int32_t g : GamesList)
        if (g >= 0 && g < kMatches) m[g] = bytR;
    setMasks(m);
}

void cQuarnelby::MediaExchange(const std::vector<std::pair<int32_t, int32_t>>& lMap) {
    if (!hasItems_) vb::raise(9);
    // Starts with all matches open, so a destination that lMap does not name ends up without a
    // pick. Reading from items_ and writing to m lets pairs swap matches in any order; for a
    // repeated destination the last pair wins.
    MaskItems m{};
    for (const auto& [dest, src] : lMap) {
        if (dest < 0 || dest >= kMatches || src < 0 || src >= kMatches) vb::raise(9);
        m[dest] = items_[src];
    }
    setMasks(m);
}

// ---- masks against a single bet ------------------------------------------------------------

int32_t cQuarnelby::hits(const std::vector<int32_t>& kStake) const {
    // A bet of the wrong length gives -1 here, whereas HitsArray raises an error for a short one
    // and ignores entries past the 14th.
    if (!hasItems_ || kStake.size() != static_cast<size_t>(kMatches)) return -1;
    int32_t n = 0;
    for (int i = 0; i < kMatches; ++i) {
        const int32_t k = kStake[i];
        if (k < 0 || k > 4) vb::raise(9);
        n += MaskBitsC[k][items_[i]];
    }
    return n;
}

int32_t cQuarnelby::HitsArray(const std::vector<int32_t>& kStake, std::vector<int32_t>& HitsList) const {
    // Cleared before the checks, so the caller's old values are gone even when an error is raised.
    HitsList.assign(kMatches, 0);
    if (!hasItems_ || kStake.size() < static_cast<size_t>(kMatches)) vb::raise(9);
    int32_t n = 0;
    for (int i = 0; i < kMatches; ++i) {
        const int32_t k = kStake[i];
        if (k < 0 || k > 4) vb::raise(9);
        HitsList[i] = MaskBitsB[k][items_[i]];
        n += HitsList[i];
    }
    return n;
}

int32_t cQuarnelby::Distribute(OutcomeShares& Dist310) const {
    if (amount_ < 1) return 0;
    if (Dist310.UBound() < kMatches - 1) vb::raise(9);
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t m = items_[i];
        if (m == 0) continue;
        // The bet count is split evenly over the picked outcomes: 12 bets on mask 5 add 6 to rows
        // 0 and 2. Shares are added to what Dist310 already holds, so several media can be summed
        // into one table.
        const int32_t share = amount_ / MaskCount[m];
        for (int k = 0; k < 3; ++k)
            if (m >> k & 1) Dist310(k, i) = static_cast<float>(static_cast<double>(Dist310(k, i)) + share);
    }
    return amount_;
}

int32_t cQuarnelby::XClass(int32_t lIssueIndex) const {
    turns::Touch(turns::state::ClassTables);
    const IssueRecord* rec = RecordAt(lIssueIndex);
    if (!rec) vb::raise(9);
    int32_t a = 0;
    // The first row that contains the value wins, so row order matters where ranges overlap.
    // Classes count from 1, and 0 means that no row fits.
    for (size_t r = 0; r < AmountClassTable.size(); ++r)
        if (amount_ >= AmountClassTable[r].first && amount_ <= AmountClassTable[r].second) {
            a = static_cast<int32_t>(r + 1);
            break;
        }
    float v = 0;
    if (hasItems_ && coversMatches(rec->Probs)) v = expectedHits(items_, rec->Probs);
    // Rounded to two decimals before the lookup, so a value such as 7.996 is classed as 8.
    v = static_cast<float>(vb::Round(v, 2));
    int32_t b = 0;
    for (size_t r = 0; r < ExpectClassTable.size(); ++r)
        if (v >= ExpectClassTable[r].first && v <= ExpectClassTable[r].second) {
            b = static_cast<int32_t>(r + 1);
            break;
        }
    // Amount class 2 with expectation class 3 gives 20003.
    return a * 10000 + b;
}

// ---- expansion -------------------------------------------------------------------------

namespace {

// An odometer over the admitted results of the picked matches: the last picked match turns
// fastest, each match runs through its results in the order 3, 1, 0.
struct Odometer {
    uint8_t outcome[kMatches];     // current outcome per match (3 where there is no pick)
    int pickedMatch[kMatches];     // the picked matches in match order
    uint8_t digit[kMatches];       // position within the match's results
    uint8_t count[kMatches];       // number of results of the picked match
    uint8_t results[kMatches][3];  // its results in the order 3, 1, 0
    int picked = 0;

    explicit Odometer(const MaskItems& masks) {
        for (int i = 0; i < kMatches; ++i) {
            const uint8_t m = masks[i];
            if (m == 0) {
                outcome[i] = 3;
                continue;
            }
            const MaskRecord& r = MaskTable(m);
            for (int k = 0; k < 3; ++k) results[picked][k] = static_cast<uint8_t>(r.Outcomes[k]);
            count[picked] = static_cast<uint8_t>(r.Count);
            digit[picked] = 0;
            outcome[i] = results[picked][0];
            pickedMatch[picked++] = i;
        }
    }
    // Turns to the next bet; false after the last one. Calls `changed(match, old, new)` for
    // every match whose outcome changes.
    template <typename Changed>
    bool next(Changed changed) {
        // Works like a carry: a match that has run out of results goes back to its first one and
        // the match before it turns. A match with a single result carries at once and reports
        // equal old and new values. After the last bet every picked match is back at its start.
        for (int p = picked - 1; p >= 0; --p) {
            const int i = pickedMatch[p];
            const uint8_t old = outcome[i];
            if (++digit[p] < count[p]) {
                outcome[i] = results[p][digit[p]];
                changed(i, old, outcome[i]);
                return true;
            }
            digit[p] = 0;
            outcome[i] = results[p][0];
            changed(i, old, outcome[i]);
        }
        return false;
    }
};

// The masks that Stakes expands: a media that does not pick every match has its open matches
// made full, and its bet count grows by 3 for each. Count below 1: nothing to expand.
int64_t stakesMasks(const cQuarnelby& q, MaskItems& masks) {
    if (!q.hasItems()) return 0;
    masks = q.masks();
    int64_t count = q.Amount();
    // Two open matches turn a bet count of 4 into 4 * 3 * 3 = 36.
    if (q.Games() != kMatches)
        for (auto& m : masks)
            if (m == 0) {
                m = 7;
                count *= 3;
            }
    return count < 1 ? 0 : count;
}

}  // namespace

namespace {

// Visits every bet of the masks in odometer order; `visit(outcomes)` gets 14 outcome indexes.
template <typename Visit>
int64_t expandBets(const MaskItems& masks, Visit visit) {
    Odometer od(masks);
    int64_t n = 0;
    do {
        // The visitor gets the odometer's own buffer, which the next turn overwrites, so it must
        // copy what it wants to keep.
        visit(od.outcome);
        ++n;
    } while (od.next([](int, uint8_t, uint8_t) {}));
    return n;
}

// Visits the stake codes of the masks in ascending order.
template <typename Visit>
int64_t expandCodes(const MaskItems& masks, Visit visit) {
    Odometer od(masks);
    int32_t code = 0;
    // The first match is the most significant base-3 digit. As the last match turns fastest and
    // results run upwards by index, the codes come out ascending.
    for (int i = 0; i < kMatches; ++i) code = code * 3 + od.outcome[i];
    int64_t n = 0;
    do {
        visit(code);
        ++n;
    } while (od.next([&code](int i, uint8_t from, uint8_t to) {
        // Only the changed digits are applied. When the last match wraps from 2 to 0 and the one
        // before goes from 0 to 1, the code changes by -2 + 3 = 1.
        code += (static_cast<int32_t>(to) - static_cast<int32_t>(from)) * Pow3[kMatches - 1 - i];
    }));
    return n;
}

}  // namespace

// Open matches are not expanded here and reach the visitor as 3; forEachStakeCode makes them full
// first, so its count can be larger.
int64_t cQuarnelby::forEachStake(const std::function<void(const uint8_t* outcomes)>& visit) const {
    if (amount_ < 1) return 0;
    return expandBets(items_, [&visit](const uint8_t* o) { visit(o); });
}

int64_t cQuarnelby::forEachStakeCode(const std::function<void(int32_t code)>& visit) const {
    MaskItems masks;
    if (stakesMasks(*this, masks) == 0) return 0;
    return expandCodes(masks, [&visit](int32_t c) { visit(c); });
}

StakeTable cQuarnelby::GetStakes() const {
    if (amount_ < 1) return StakeTable();
    // amount_ must equal the number of bets the odometer yields, because out moves on 14 bytes per
    // bet without a bound check.
    StakeTable t(amount_);
    uint8_t* out = t.bet(0);
    expandBets(items_, [&out](const uint8_t* o) {
        std::memcpy(out, o, kMatches);
        out += kMatches;
    });
    return t;
}

std::vector<int32_t> cQuarnelby::Stakes() const {
    MaskItems masks;
    const int64_t count = stakesMasks(*this, masks);
    std::vector<int32_t> codes;
    if (count == 0) return codes;
    // Sized by the grown count from stakesMasks, not by amount_, since the filled open matches add
    // codes.
    codes.resize(static_cast<size_t>(count));
    int32_t* out = codes.data();
    expandCodes(masks, [&out](int32_t c) { *out++ = c; });
    return codes;
}

}  // namespace model
