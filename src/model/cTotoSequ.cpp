/*
 * Ranks every possible bet on up to 14 games by probability and converts between a bet, its code
 * and its place in that ranking. Setting a table only prepares the order within each game and
 * marks the ranking stale; the first member that reads the ranking performs the sort. The sorted
 * sequence holds base-3 codes whose digits are ranks within a game, while callers see codes whose
 * digits are outcomes, so results pass through the per-game order tables. A second array maps a
 * rank code back to its position, which answers lookups by bet without a search.
 */
#include "model/cTotoSequ.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "model/BetCodes.h"
#include "model/OddsConvert.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace model {

namespace {

// floor(1.3 / v) when it fits a Long.
std::optional<int32_t> moneyOf(float v) {
    // A zero probability yields 0 instead of a division by zero. Otherwise 0.25, for example,
    // gives 1.3 / 0.25 = 5.2 and so 5.
    if (v == 0.0f) return 0;
    const double q = std::floor(1.3 / static_cast<double>(v));
    // Written as a negated range test so that a NaN quotient fails it too, before the cast that
    // could not represent it.
    if (!(q >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
          q <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        return std::nullopt;
    return static_cast<int32_t>(q);
}

// Division of codes below 3^14 by a power of three up to 3^7 as a multiply and a shift:
// the reciprocal's rounding error stays below 1 / divisor for every such code.
struct Split3 {
    // The multiplier is 2^40 / d rounded down, plus 1, so it slightly exceeds the true reciprocal
    // and exact multiples do not fall one short. Codes stay below 2^23, so the product fits 64
    // bits. With d = 2187, code 5000 gives quotient 2 and remainder 626.
    explicit Split3(int32_t d) : divisor(d), magic((uint64_t{1} << 40) / static_cast<uint64_t>(d) + 1) {}
    int32_t quotient(int32_t c) const {
        return static_cast<int32_t>((static_cast<uint64_t>(c) * magic) >> 40);
    }
    int32_t divisor;
    uint64_t magic;
};

// Distinct match numbers 0..13 in ascending order.
std::vector<int32_t> distinctMatches(const bool (&seen)[kMatches]) {
    std::vector<int32_t> out;
    for (int m = 0; m < kMatches; ++m)
        if (seen[m]) out.push_back(m);
    return out;
}

}  // namespace

// ---- probabilities and per-game orders ----------------------------------------------

bool cTotoSequ::ProbChanged(const SingleTable& table) const {
    if (table.UBound() != prob_.UBound()) return true;
    const auto& a = table.data();
    const auto& b = prob_.data();
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return true;
    return false;
}

void cTotoSequ::setProb(const SingleTable& TotoProb) {
    // Setting an equal table again keeps the finished ranking, which saves a costly sort.
    if (!ProbChanged(TotoProb)) return;
    const int n = TotoProb.Matches();
    // Checked before any member changes, so error 6 leaves the previous table and ranking in
    // force.
    if (n > kMatches) vb::raise(6);

    needsSort_ = true;
    prob_ = TotoProb;
    n_ = n;
    betCount_ = Pow3[n];
    order_.dim(n);
    ranks_.dim(n);
    probSorted_.dim(n);
    // Every reading member sorts first, so the previous ranking is never read for this table;
    // without games there is nothing to sort, so it is dropped (its arrays would otherwise
    // still answer for sequence number 1). Kept otherwise, its storage is reused.
    if (n == 0) {
        sequence_.clear();
        positions_.clear();
    }
    for (int i = 0; i < n; ++i) {
        // Subtracting from 1000 reverses the direction, so a larger probability acts as a smaller
        // odds value. The first three results are the rank of each outcome, the last three the
        // outcome at each rank; ranks_ and order_ are thus inverses within a game.
        const auto o = OddsOrder(1000.0f - prob_(0, i), 1000.0f - prob_(1, i), 1000.0f - prob_(2, i));
        for (int r = 0; r < 3; ++r) {
            ranks_(r, i) = o[r];
            order_(r, i) = o[3 + r];
        }
        for (int r = 0; r < 3; ++r) probSorted_(r, i) = prob_(order_(r, i), i);
    }
}

void cTotoSequ::Sort() {
    // Without games the flag stays set, so readers must test n_ themselves after asking for the
    // sort.
    if (!needsSort_ || n_ <= 0) return;
    ProbSequenceKernel(probSorted_, sequence_);
    FillSequenceRank(sequence_, positions_);
    // Cleared only once both arrays are built, so an exception on the way leaves the ranking stale
    // and the next reader sorts again.
    needsSort_ = false;
}

void cTotoSequ::ensureSorted() {
    if (needsSort_) Sort();
}

// ---- games ------------------------------------------------------------------------------

void cTotoSequ::setGamesList(const std::vector<int32_t>& list) {
    // Flags per match remove duplicates and sort in one step; numbers outside 0..13 are dropped
    // without an error.
    bool seen[kMatches] = {};
    for (int32_t m : list)
        if (m >= 0 && m < kMatches) seen[m] = true;
    games_ = distinctMatches(seen);
}

void cTotoSequ::setGamesString(const QString& szGames) {
    games_.clear();
    if (szGames.isEmpty()) return;
    QString text = szGames;
    // A hyphen is a separator like the comma and does not mean a range: "1-5" selects games 1 and
    // 5 only, stored as 0 and 4.
    text.replace(QLatin1Char('-'), QLatin1Char(',')).replace(QLatin1Char('_'), QLatin1Char(','));
    bool seen[kMatches] = {};
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const auto v = vb::parseNumber(piece);
        if (!v) continue;
        // Text counts games from 1, the list from 0. Fractions are rounded after the shift, so
        // "2.5" becomes 1.5 and then 2, which is the third game.
        const double m = vb::roundHalfEven(*v - 1.0);
        if (m >= 0.0 && m <= kMatches - 1) seen[static_cast<int>(m)] = true;
    }
    games_ = distinctMatches(seen);
}

QString cTotoSequ::GamesString() const {
    QStringList parts;
    for (int32_t m : games_) parts << QString::number(static_cast<int64_t>(m) + 1);
    return parts.join(QLatin1Char(','));
}

// ---- code conversions -------------------------------------------------------------------

int32_t cTotoSequ::outcomeCodeOf(int32_t rankCode) const {
    int32_t code = 0;
    for (int i = 0; i < n_; ++i) {
        const int32_t w = Pow3[n_ - 1 - i];
        code += order_((rankCode / w) % 3, i) * w;
    }
    return code;
}

// Splits the digit-by-digit conversion into two tables, so a whole-sequence pass needs two lookups
// per code. For 14 games each table has 2187 entries; for 13 the low one covers 6 digits and the
// high one 7.
void cTotoSequ::buildCodeMaps(std::vector<int32_t>& hi, std::vector<int32_t>& lo, int32_t& loDigits) const {
    loDigits = n_ / 2;
    const int hiDigits = n_ - loDigits;
    // Low part: games hiDigits .. n - 1; high part: games 0 .. hiDigits - 1.
    lo.assign(Pow3[loDigits], 0);
    for (int32_t x = 0; x < Pow3[loDigits]; ++x) {
        int32_t code = 0;
        for (int k = 0; k < loDigits; ++k) {
            const int game = n_ - 1 - k;
            code += order_((x / Pow3[k]) % 3, game) * Pow3[k];
        }
        lo[x] = code;
    }
    hi.assign(Pow3[hiDigits], 0);
    for (int32_t x = 0; x < Pow3[hiDigits]; ++x) {
        int32_t code = 0;
        for (int k = 0; k < hiDigits; ++k) {
            const int game = hiDigits - 1 - k;
            // The weight already includes the low digits, so a high and a low entry can simply be
            // added.
            code += order_((x / Pow3[k]) % 3, game) * Pow3[k + loDigits];
        }
        hi[x] = code;
    }
}

// Accepts a bet with one outcome per game, or a full 14-match bet from which games_ picks the
// matches. With 14 games both lengths coincide and the bet is read directly, without games_. An
// open or invalid outcome gives -1, since such a bet has no single place in the ranking.
int32_t cTotoSequ::rankCodeOf(const std::vector<int32_t>& bet) const {
    if (n_ <= 0) return -1;
    const bool perGame = bet.size() == static_cast<size_t>(n_);
    if (!perGame && bet.size() != static_cast<size_t>(kMatches)) return -1;
    if (!perGame && games_.size() < static_cast<size_t>(n_)) return -1;
    int32_t code = 0;
    for (int i = 0; i < n_; ++i) {
        int32_t outcome;
        if (perGame) {
            outcome = bet[i];
        } else {
            const int32_t match = games_[i];
            if (match < 0 || match >= kMatches) return -1;
            outcome = bet[match];
        }
        if (outcome < 0 || outcome > 2) return -1;
        code += ranks_(outcome, i) * Pow3[n_ - 1 - i];
    }
    return code >= 0 && code < betCount_ ? code : -1;
}

// ---- whole sequence ---------------------------------------------------------------------

std::vector<int32_t> cTotoSequ::TotoSequStake() {
    ensureSorted();
    if (n_ <= 0) return {};
    std::vector<int32_t> hi, lo;
    int32_t loDigits = 0;
    buildCodeMaps(hi, lo, loDigits);
    const Split3 split(Pow3[loDigits]);
    std::vector<int32_t> out(sequence_.size());
    for (size_t k = 0; k < sequence_.size(); ++k) {
        const int32_t c = sequence_[k].Code;
        const int32_t q = split.quotient(c);
        // The remainder is rebuilt from the quotient, which avoids a second division for each
        // code.
        out[k] = hi[q] + lo[c - q * split.divisor];
    }
    return out;
}

std::vector<float> cTotoSequ::TotoSequValue() {
    ensureSorted();
    if (n_ <= 0) return {};
    std::vector<float> out(sequence_.size());
    for (size_t k = 0; k < sequence_.size(); ++k) out[k] = sequence_[k].Prob;
    return out;
}

std::vector<int32_t> cTotoSequ::TotoSequIndex() {
    ensureSorted();
    if (n_ <= 0) return {};
    std::vector<int32_t> hi, lo;
    int32_t loDigits = 0;
    buildCodeMaps(hi, lo, loDigits);
    const Split3 split(Pow3[loDigits]);
    std::vector<int32_t> out(sequence_.size());
    for (size_t k = 0; k < sequence_.size(); ++k) {
        const int32_t c = sequence_[k].Code;
        const int32_t q = split.quotient(c);
        // The inverse of TotoSequStake: the outcome code is the index and the 1-based sequence
        // number the value.
        out[hi[q] + lo[c - q * split.divisor]] = static_cast<int32_t>(k) + 1;
    }
    return out;
}

// ---- by sequence number -----------------------------------------------------------------

std::vector<int32_t> cTotoSequ::Sequ2TotoSet(int32_t lSequ, int32_t count) {
    ensureSorted();
    if (n_ <= 0 || lSequ < 1 || lSequ > betCount_ || count <= 0) return {};
    // Limits the run to what is left of the ranking. With 9 bets, a start at 8 and a count of 5,
    // two codes come back. Subtracting from the total avoids the overflow that lSequ + count could
    // cause.
    const int32_t n = std::min(count, betCount_ - lSequ + 1);
    std::vector<int32_t> out(n);
    for (int32_t k = 0; k < n; ++k) out[k] = outcomeCodeOf(sequence_[lSequ - 1 + k].Code);
    return out;
}

int32_t cTotoSequ::Sequ2Long(int32_t lSequ) {
    ensureSorted();
    // Failure is -1 because 0 is a valid outcome code.
    if (n_ <= 0 || lSequ < 1 || lSequ > betCount_) return -1;
    return outcomeCodeOf(sequence_[lSequ - 1].Code);
}

std::vector<int32_t> cTotoSequ::Sequ2Stake(int32_t lSequ) {
    ensureSorted();
    if (n_ <= 0 || lSequ < 1 || lSequ > betCount_) return {};
    const int32_t c = sequence_[lSequ - 1].Code;
    std::vector<int32_t> out(n_);
    // Decodes digit by digit into one outcome per game, in game order, the short form that
    // rankCodeOf also accepts.
    for (int i = 0; i < n_; ++i) out[i] = order_((c / Pow3[n_ - 1 - i]) % 3, i);
    return out;
}

float cTotoSequ::Sequ2Value(int32_t lSequ) {
    ensureSorted();
    if (n_ <= 0 || lSequ < 1 || lSequ > betCount_) return 0.0f;
    return sequence_[lSequ - 1].Prob;
}

int32_t cTotoSequ::Sequ2Money(int32_t lSequ) {
    ensureSorted();
    if (n_ <= 0 || lSequ < 1 || lSequ > betCount_) return 0;
    // An amount too large for 32 bits becomes 0 here, whereas Stake2Money raises error 6 for it.
    return moneyOf(sequence_[lSequ - 1].Prob).value_or(0);
}

// ---- by bet -----------------------------------------------------------------------------

int32_t cTotoSequ::Stake2Sequ(const std::vector<int32_t>& bet) {
    ensureSorted();
    const int32_t c = rankCodeOf(bet);
    // Positions count from 0 and sequence numbers from 1, which leaves 0 free to mean that the bet
    // could not be placed.
    return c < 0 ? 0 : positions_[c] + 1;
}

float cTotoSequ::Stake2Value(const std::vector<int32_t>& bet) {
    ensureSorted();
    const int32_t c = rankCodeOf(bet);
    // The rank code has to go through positions_ first, because sequence_ is ordered by
    // probability and not by code.
    return c < 0 ? 0.0f : sequence_[positions_[c]].Prob;
}

int32_t cTotoSequ::Stake2Money(const std::vector<int32_t>& bet) {
    ensureSorted();
    const int32_t c = rankCodeOf(bet);
    if (c < 0) return 0;
    const auto money = moneyOf(sequence_[positions_[c]].Prob);
    if (!money) vb::raise(6);
    return *money;
}

}  // namespace model
