// Hit lists and bet distributions of cMediaGroupA: HitsList, Distribute, Distribute1,
// Distribute2 and the stake distribution getters Dist, DistX, DistA, DistZ and Dist1.
//
// A hit of a record at a match is one lookup per match in a 256-entry row built from MaskBitsB
// for the bet's outcome there; bytes above 7 look up a large sentinel, so a record holding one
// shows up in the sum and raises error 9.
#include "groups/GroupDistribution.h"

#include <limits>

#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "util/FileNames.h"

namespace groups {

float DistZFloor = 0.0f;

namespace {

constexpr int kCounts = 19;   // hit counts 0..14, lowest, highest, sum, Count
constexpr uint8_t kBad = 64;  // sentinel hit of a byte above 7 (14 hits stay below it)

// Row of hits of one outcome: entry m is 1 when mask m admits the outcome, kBad above 7.
using HitRow = std::array<uint8_t, 256>;

HitRow hitRow(int32_t outcome) {
    if (outcome < 0 || outcome > 4) vb::raise(9, kGroupASource);
    HitRow row;
    row.fill(kBad);
    for (int m = 0; m < 8; ++m) row[m] = static_cast<uint8_t>(model::MaskBitsB[outcome][m]);
    return row;
}

// The outcome of lStake at match g; error 9 outside the match range or the array.
int32_t stakeAt(std::span<const int32_t> lStake, int32_t g) {
    if (g < 0 || g >= model::kMatches || static_cast<size_t>(g) >= lStake.size()) vb::raise(9, kGroupASource);
    return lStake[static_cast<size_t>(g)];
}

// The hit rows of the chosen matches (all 14 in order when lGames is null).
struct HitRows {
    std::vector<HitRow> rows;
    std::vector<int32_t> games;

    HitRows(std::span<const int32_t> lStake, const std::span<const int32_t>* lGames) {
        if (lGames) {
            // More than 14 entries repeat a match and could count more hits than a table holds.
            if (lGames->size() > static_cast<size_t>(model::kMatches)) vb::raise(9, kGroupASource);
            games.assign(lGames->begin(), lGames->end());
        } else {
            for (int g = 0; g < model::kMatches; ++g) games.push_back(g);
        }
        for (int32_t g : games) rows.push_back(hitRow(stakeAt(lStake, g)));
    }

    int hits(const model::MaskItems& m) const {
        int h = 0;
        for (size_t p = 0; p < games.size(); ++p) h += rows[p][m[static_cast<size_t>(games[p])]];
        if (h >= kBad) vb::raise(9, kGroupASource);
        return h;
    }
};

// Adds v to a 32-bit count; error 6 past the 32-bit range.
inline void addCount(int32_t& count, int64_t v) {
    const int64_t s = int64_t(count) + v;
    if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min())
        vb::raise(6, kGroupASource);
    count = static_cast<int32_t>(s);
}

// Counts one record of hits h into the 19 counts.
inline void countHits(std::vector<int32_t>& d, int h) {
    ++d[static_cast<size_t>(h)];
    if (h < d[15]) d[15] = h;
    if (h > d[16]) d[16] = h;
    addCount(d[17], h);
}

std::vector<int32_t> newCounts(int32_t count) {
    std::vector<int32_t> d(kCounts, 0);
    d[15] = model::kMatches;
    d[18] = count;
    return d;
}

// The cells of the stake distribution (result 0..2, match 0..13): each record's Amount spread
// over the results its masks admit by whole-number division, summed as 32-bit floats. Error 9
// for a byte above 7.
struct Cells {
    std::array<std::array<float, model::kMatches>, 3> v{};

    explicit Cells(const cMediaGroupA& g) {
        const int32_t n = g.Count();
        for (int32_t i = 0; i < n; ++i) {
            const model::MaskItems& m = g.masks(i);
            const int32_t amount = g.amountData()[i];
            for (int j = 0; j < model::kMatches; ++j) {
                const uint8_t mask = m[j];
                if (mask > 7) vb::raise(9, kGroupASource);
                const int32_t c = model::MaskCount[mask];
                if (c == 0) continue;
                const int32_t part = amount / c;
                for (int k = 0; k < 3; ++k)
                    if ((mask >> k) & 1) v[k][j] = static_cast<float>(double(v[k][j]) + part);
            }
        }
    }
    // The divisor of match j: the sum of its three cells rounded to a 32-bit integer. The cells
    // hold whole numbers, so the sum is exact in doubles; a sum in 32-bit floats would lose
    // the low bits of a match with more than 2^24 bets.
    int32_t divisor(int j) const { return vb::CLng(double(v[0][j]) + double(v[1][j]) + double(v[2][j])); }
    // Cell / divisor as a 32-bit float.
    float share(int k, int j, int32_t d) const { return static_cast<float>(double(v[k][j]) / d); }
};

const float kThird = static_cast<float>(1.0 / 3.0);

// The share that makes a match add up to 1: 1 less the two others, worked out before it is
// rounded to a 32-bit float (in 32-bit floats it may fall a step short of 1).
float makeUpTheRest(float a, float b) { return static_cast<float>(1.0 - double(a) - double(b)); }

model::OutcomeShares evenTable() {
    model::OutcomeShares t(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j)
        for (int k = 0; k < 3; ++k) t(k, j) = kThird;
    return t;
}

}  // namespace

// ---- hits against one bet ----

std::vector<int32_t> cMediaGroupA::HitsList(std::span<const int32_t> lStake) const {
    const int32_t n = Count();
    if (n == 0) return {};
    const HitRows rows(lStake, nullptr);
    std::vector<int32_t> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = rows.hits(masks(i));
        if ((i + 1) % 100 == 1) util::detail::yieldToEvents();
    }
    return out;
}

std::vector<int32_t> cMediaGroupA::Distribute(std::span<const int32_t> lStake) const {
    const int32_t n = Count();
    std::vector<int32_t> d = newCounts(n);
    if (n == 0) return d;
    const HitRows rows(lStake, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        countHits(d, rows.hits(masks(i)));
        if ((i + 1) % 100 == 1) util::detail::yieldToEvents();
    }
    return d;
}

std::vector<int32_t> cMediaGroupA::Distribute1(std::span<const int32_t> lStake,
                                               std::span<const int32_t> lGames, int32_t& lProgress,
                                               int32_t lStep) const {
    const int32_t n = Count();
    std::vector<int32_t> d = newCounts(n);
    if (n == 0) return d;
    const HitRows rows(lStake, &lGames);
    for (int32_t i = 0; i < n; ++i) {
        countHits(d, rows.hits(masks(i)));
        StepProgress(lProgress, lStep);
        if ((i + 1) % 243 == 1) util::detail::yieldToEvents();
    }
    return d;
}

std::vector<int32_t> cMediaGroupA::Distribute2(std::span<const int32_t> lStake,
                                               std::span<const int32_t> lGames, int32_t& lProgress,
                                               int32_t lStep) const {
    const int32_t n = Count();
    std::vector<int32_t> d(4, 0);
    d[3] = n;
    if (n == 0) return d;
    const HitRows rows(lStake, &lGames);
    const size_t K = rows.games.size();
    for (int32_t i = 0; i < n; ++i) {
        const model::MaskItems& m = masks(i);
        int32_t product = 1, size = 0, hits = 0, missSize = 0;
        unsigned seen = 0;
        for (size_t p = 0; p < K; ++p) {
            const uint8_t mask = m[static_cast<size_t>(rows.games[p])];
            seen |= mask;
            const int32_t c = model::MaskCount[mask & 7];
            const int32_t h = rows.rows[p][mask & 7];
            product *= c;
            size += c;
            hits += h;
            if (h == 0) missSize += c;
        }
        if (seen > 7) vb::raise(9, kGroupASource);
        if (product != 0) {
            addCount(d[2], product);
            if (hits == static_cast<int32_t>(K)) {
                addCount(d[0], 1);
                addCount(d[1], size - static_cast<int32_t>(K));
            } else if (hits == static_cast<int32_t>(K) - 1) {
                addCount(d[1], missSize);
            }
        }
        StepProgress(lProgress, lStep);
        if ((i + 1) % 243 == 1) util::detail::yieldToEvents();
    }
    return d;
}

// ---- stake distribution ----

model::OutcomeShares cMediaGroupA::Dist() const {
    if (Count() == 0) return {};
    const Cells cells(*this);
    model::OutcomeShares t(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j) {
        const int32_t d = cells.divisor(j);
        if (d == 0) continue;
        for (int k = 0; k < 3; ++k) t(k, j) = cells.share(k, j, d);
    }
    return t;
}

cMediaGroupA::ShareRows cMediaGroupA::DistX() const {
    if (Count() == 0) return {};
    const Cells cells(*this);
    ShareRows rows(model::kMatches, std::array<float, 3>{});
    for (int j = 0; j < model::kMatches; ++j) {
        const int32_t d = cells.divisor(j);
        if (d == 0) continue;
        for (int k = 0; k < 3; ++k)
            rows[static_cast<size_t>(j)][static_cast<size_t>(k)] =
                static_cast<float>(static_cast<long double>(cells.v[k][j]) * 100 / d);
    }
    return rows;
}

model::OutcomeShares cMediaGroupA::DistA() const {
    if (Count() == 0) return evenTable();
    Cells cells(*this);
    model::OutcomeShares raw(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j)
        for (int k = 0; k < 3; ++k) raw(k, j) = cells.v[k][j];
    if (!AllCellsSet(raw))
        for (auto& row : cells.v)
            for (float& cell : row) cell += 1.0f;
    model::OutcomeShares t(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j) {
        // With whole non-negative bet counts every cell is at least 1 here; a zero sum can only
        // come from negative counts and leaves the match at 0 rather than dividing by it.
        const int32_t d = cells.divisor(j);
        if (d == 0) continue;
        for (int k = 0; k < 3; ++k) t(k, j) = cells.share(k, j, d);
    }
    return t;
}

model::OutcomeShares cMediaGroupA::DistZ() const {
    if (Count() == 0) return evenTable();
    const Cells cells(*this);
    model::OutcomeShares t(model::kMatches);
    const float floor = DistZFloor;
    for (int j = 0; j < model::kMatches; ++j) {
        const int32_t d = cells.divisor(j);
        if (d == 0) {
            for (int k = 0; k < 3; ++k) t(k, j) = kThird;
            continue;
        }
        float s[3];
        for (int k = 0; k < 3; ++k) {
            s[k] = cells.share(k, j, d);
            if (s[k] < floor) s[k] = floor;
        }
        int top = 0;
        float most = -1.0f;
        for (int k = 0; k < 3; ++k)
            if (s[k] > most) {
                most = s[k];
                top = k;
            }
        const int a = top == 0 ? 1 : 0;
        const int b = top == 2 ? 1 : 2;
        s[top] = makeUpTheRest(s[a], s[b]);
        for (int k = 0; k < 3; ++k) t(k, j) = s[k];
    }
    return t;
}

model::OutcomeShares cMediaGroupA::Dist1() const {
    if (Count() == 0) return {};
    const Cells cells(*this);
    model::OutcomeShares t(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j) {
        const int32_t d = cells.divisor(j);
        if (d == 0) {
            t(0, j) = kThird;
            t(2, j) = kThird;
            t(1, j) = makeUpTheRest(t(0, j), t(2, j));
            continue;
        }
        for (int k = 0; k < 3; ++k) t(k, j) = cells.share(k, j, d);
    }
    return t;
}

}  // namespace groups
