// Counters, choice measures, expectation and degree of a media, and the match-set reading.
#include "model/MediaMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/ChoiceCounts.h"
#include "model/GenIntMedia.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"

namespace model {

namespace {
const QString kUnknownName = QStringLiteral("未知");
const QString kUnknownAuthor = QStringLiteral("佚名");
}  // namespace

int32_t ExpectBasis = 0;
OutcomeShares StakeDistribution;

const OutcomeShares& EvenProbTable() {
    static const OutcomeShares table = [] {
        OutcomeShares t(kMatches);
        const float third = 1.0f / 3.0f;
        for (int m = 0; m < kMatches; ++m) {
            t(0, m) = third;
            t(2, m) = third;
            // What is left of 1, worked out before it is rounded to 32 bits: the three shares
            // then add up to exactly 1.
            t(1, m) = static_cast<float>(1.0 - double(t(0, m)) - double(t(2, m)));
        }
        return t;
    }();
    return table;
}

namespace detail {
const OutcomeShares& expectTable() {
    const OutcomeShares* t = nullptr;
    if (ExpectBasis == 0 || ExpectBasis == 1) {
        if (const IssueRecord* rec = detail::currentRecord())
            t = ExpectBasis == 0 ? &rec->Probs : &rec->Votes;
    } else if (ExpectBasis == 2) {
        t = &StakeDistribution;
    }
    return t && coversMatches(*t) ? *t : EvenProbTable();
}
}  // namespace detail

// ---- match sets ---------------------------------------------------------------------

MatchSet MatchSetOfNumber(long long number) {
    return number >= 1 && number <= kMatches ? static_cast<MatchSet>(1u << (number - 1)) : 0;
}

MatchSet MatchSetOfText(QStringView text) {
    if (text.isEmpty()) return 0;
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0) {
        const auto v = vb::parseNumber(text);
        if (!v) return 0;
        const double r = vb::roundHalfEven(*v);
        return r >= 1 && r <= kMatches ? MatchSetOfNumber(static_cast<long long>(r)) : 0;
    }
    const QStringView second = text.mid(dash + 1);
    if (second.contains(u'-')) return 0;  // three or more pieces
    const auto a = vb::parseNumber(text.left(dash));
    const auto b = vb::parseNumber(second);
    if (!a || !b) return 0;
    double lo = vb::roundHalfEven(*a), hi = vb::roundHalfEven(*b);
    if (lo > hi) std::swap(lo, hi);
    lo = std::max(lo, 1.0);
    hi = std::min(hi, static_cast<double>(kMatches));
    if (lo > hi) return 0;  // both ends beyond 14 (or below 1): no match, and no cast of a huge end
    MatchSet set = 0;
    for (int n = static_cast<int>(lo); n <= hi; ++n) set |= MatchSetOfNumber(n);
    return set;
}

// ---- sums -----------------------------------------------------------------------------

float expectedHits(const MaskItems& masks, const OutcomeShares& table, MatchSet chosen) {
    // Written without branches on the masks: the shares are scaled by 0 or 1 (exact), and adding
    // 0 leaves the sum unchanged, so a full match adds 1 and the others add the shares of their
    // results one by one.
    float s = 0;
    for (int i = 0; i < kMatches; ++i) {
        const unsigned m = (chosen >> i & 1) ? masks[i] : 0u;
        const float full = m == 7 ? 1.0f : 0.0f;
        const float part = 1.0f - full;
        s += full + part * static_cast<float>(m & 1) * table(0, i);
        s += part * static_cast<float>(m >> 1 & 1) * table(1, i);
        s += part * static_cast<float>(m >> 2 & 1) * table(2, i);
    }
    return s;
}

float mathExpectation(const MaskItems& masks, MatchSet chosen) {
    float s = 0;
    for (int i = 0; i < kMatches; ++i)
        if (chosen >> i & 1) s = static_cast<float>(static_cast<double>(s) + MaskCount[masks[i] & 7] / 3.0);
    return s;
}

// ---- counters ---------------------------------------------------------------------------

namespace {

// Counts the chosen matches whose mask passes `test`.
template <typename Test>
int32_t countMatches(const MaskItems& masks, MatchSet chosen, Test test) {
    int32_t n = 0;
    for (int i = 0; i < kMatches; ++i) n += static_cast<int32_t>((chosen >> i & 1) & test(masks[i], i));
    return n;
}

// Mask bits of the first, second and last choice of every match of the current issue; the
// fixed order "3", "1", "0" when the issue has no outcome order over 14 matches.
struct ChoiceBits {
    uint8_t bit[3][kMatches];
};

ChoiceBits currentChoices() {
    ChoiceBits c;
    const IssueRecord* rec = CurrentRecord();
    const bool present = rec && rec->OddsChoices.UBound() == kMatches - 1;
    for (int i = 0; i < kMatches; ++i)
        for (int r = 0; r < 3; ++r) {
            const int32_t o = present ? rec->OddsChoices(r, i) : r;
            c.bit[r][i] = o >= 0 && o <= 2 ? static_cast<uint8_t>(1u << o) : 0;
        }
    return c;
}

int32_t choiceCount(const cQuarnelby& q, MatchSet nums, int rank) {
    if (!q.hasItems()) return 0;
    const ChoiceBits c = currentChoices();
    return countMatches(q.masks(), nums,
                        [&](uint8_t m, int i) { return (m & c.bit[rank][i]) != 0 ? 1u : 0u; });
}

int32_t pairCount(const cQuarnelby& q, MatchSet nums, int r1, int r2) {
    if (!q.hasItems()) return 0;
    const ChoiceBits c = currentChoices();
    return countMatches(q.masks(), nums, [&](uint8_t m, int i) {
        return static_cast<unsigned>(m != 7) & static_cast<unsigned>((m & c.bit[r1][i]) != 0) &
               static_cast<unsigned>((m & c.bit[r2][i]) != 0);
    });
}

int32_t bitCount(const cQuarnelby& q, MatchSet nums, uint8_t bit) {
    if (!q.hasItems()) return 0;
    return countMatches(q.masks(), nums, [bit](uint8_t m, int) { return (m & bit) != 0 ? 1u : 0u; });
}

}  // namespace

int32_t cQuarnelby::t3(MatchSet Nums) const { return bitCount(*this, Nums, 1); }
int32_t cQuarnelby::t1(MatchSet Nums) const { return bitCount(*this, Nums, 2); }
int32_t cQuarnelby::t0(MatchSet Nums) const { return bitCount(*this, Nums, 4); }
ChoiceCounts CountChoices(const cQuarnelby& media) {
    ChoiceCounts n;
    if (!media.hasItems()) return n;
    const ChoiceBits c = currentChoices();
    const MaskItems& m = media.masks();
    for (int i = 0; i < kMatches; ++i) {
        n.first += (m[i] & c.bit[0][i]) != 0 ? 1 : 0;
        n.second += (m[i] & c.bit[1][i]) != 0 ? 1 : 0;
        n.third += (m[i] & c.bit[2][i]) != 0 ? 1 : 0;
    }
    return n;
}

namespace {

// What each mask of each match adds to a row's counters (t3 | t1 << 8 | t0 << 16 | results
// << 24): the same for every issue.
struct MaskCounters {
    uint32_t add[8];
    constexpr MaskCounters() : add() {
        for (unsigned m = 0; m < 8; ++m)
            add[m] = (m & 1) | (m >> 1 & 1) << 8 | (m >> 2 & 1) << 16 | uint32_t(MaskCount[m]) << 24;
    }
};
constexpr MaskCounters kMaskCounters;

// What each mask of each match adds to the choice counts (first | second << 8 | third << 16)
// under one outcome order, made again whenever the order differs from the one it was made
// from.
struct ChoiceAdds {
    bool made = false;
    bool present = false;
    int32_t order[3 * kMatches] = {};
    uint32_t add[kMatches][8] = {};
    void update(const IssueRecord* rec) {
        const bool p = rec && rec->OddsChoices.UBound() == kMatches - 1;
        const int32_t* o = p ? rec->OddsChoices.data().data() : nullptr;
        if (made && p == present && (!p || std::memcmp(o, order, sizeof order) == 0)) return;
        made = true;
        present = p;
        if (p) std::memcpy(order, o, sizeof order);
        for (int i = 0; i < kMatches; ++i)
            for (unsigned m = 0; m < 8; ++m) {
                uint32_t a = 0;
                for (int k = 0; k < 3; ++k) {
                    const int32_t c = p ? rec->OddsChoices(k, i) : k;
                    if (c >= 0 && c <= 2 && (m >> c & 1)) a += 1u << (8 * k);
                }
                add[i][m] = a;
            }
    }
};

// The three terms each mask of each match adds to the expected hits under one share table,
// worked out exactly as expectedHits works them out (so their sum in the same order is the
// same number), made again whenever the table's values differ from the ones it was made
// from.
struct ExpectTerms {
    bool made = false;
    float shares[3 * kMatches] = {};
    float term[kMatches][8][3] = {};
    void update(const OutcomeShares& table) {
        const float* v = table.data().data();
        if (made && std::memcmp(v, shares, sizeof shares) == 0) return;
        made = true;
        std::memcpy(shares, v, sizeof shares);
        for (int i = 0; i < kMatches; ++i)
            for (unsigned m = 0; m < 8; ++m) {
                const float full = m == 7 ? 1.0f : 0.0f;
                const float part = 1.0f - full;
                term[i][m][0] = full + part * static_cast<float>(m & 1) * table(0, i);
                term[i][m][1] = part * static_cast<float>(m >> 1 & 1) * table(1, i);
                term[i][m][2] = part * static_cast<float>(m >> 2 & 1) * table(2, i);
            }
        // Adding a zero term leaves the sum as it is (the sum starts at +0 and never becomes
        // -0), so the terms that are not zero are kept first, two a mask at most (one for a full
        // match): two additions a match instead of three. Shares that make a third term
        // (infinities) keep the three additions.
        pairs = true;
        for (int i = 0; i < kMatches; ++i)
            for (unsigned m = 0; m < 8; ++m) {
                int n = 0;
                pair[i][m][0] = pair[i][m][1] = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    if (term[i][m][k] == 0.0f) continue;
                    if (n == 2) pairs = false;
                    if (n < 2) pair[i][m][n] = term[i][m][k];
                    ++n;
                }
            }
    }
    float pair[kMatches][8][2] = {};
    bool pairs = false;
};

}  // namespace

RowMeasures MeasureRow(const cQuarnelby& media) {
    RowMeasures r;
    if (!media.hasItems()) return r;
    thread_local ChoiceAdds choices;
    thread_local ExpectTerms expect;
    choices.update(CurrentRecord());
    expect.update(ExpectTable());
    const MaskItems& m = media.masks();
    uint32_t counters = 0, counts = 0;
    float s = 0;
    for (int i = 0; i < kMatches; ++i) {
        const uint8_t mask = m[i];
        counters += kMaskCounters.add[mask];
        counts += choices.add[i][mask];
    }
    if (expect.pairs) {
        for (int i = 0; i < kMatches; ++i) {
            const float* t = expect.pair[i][m[i]];
            s += t[0];
            s += t[1];
        }
    } else {
        for (int i = 0; i < kMatches; ++i) {
            const float* t = expect.term[i][m[i]];
            s += t[0];
            s += t[1];
            s += t[2];
        }
    }
    r.t3 = int32_t(counters & 0xFF);
    r.t1 = int32_t(counters >> 8 & 0xFF);
    r.t0 = int32_t(counters >> 16 & 0xFF);
    const int32_t n = int32_t(counters >> 24);
    r.first = int32_t(counts & 0xFF);
    r.second = int32_t(counts >> 8 & 0xFF);
    r.third = int32_t(counts >> 16 & 0xFF);
    r.expect = s;
    r.degree = n == 0 ? 100.0f : static_cast<float>(static_cast<double>(s) * 300.0 / n);
    return r;
}

int32_t cQuarnelby::sla(MatchSet Nums) const { return choiceCount(*this, Nums, 0); }
int32_t cQuarnelby::slb(MatchSet Nums) const { return choiceCount(*this, Nums, 1); }
int32_t cQuarnelby::slc(MatchSet Nums) const { return choiceCount(*this, Nums, 2); }
int32_t cQuarnelby::sl_ab(MatchSet Nums) const { return pairCount(*this, Nums, 0, 1); }
int32_t cQuarnelby::sl_ac(MatchSet Nums) const { return pairCount(*this, Nums, 0, 2); }
int32_t cQuarnelby::sl_bc(MatchSet Nums) const { return pairCount(*this, Nums, 1, 2); }

// ---- short texts --------------------------------------------------------------------------

QString cQuarnelby::Combo(MatchSet Nums) const {
    QString out;
    if (!hasItems_) return out;
    for (int i = 0; i < kMatches; ++i) {
        if (!(Nums >> i & 1)) continue;
        if (!out.isEmpty()) out += u'-';
        out += MaskTable(items_[i]).Text;
    }
    return out;
}

QString cQuarnelby::ComboABC() const {
    QString out;
    if (!hasItems_) return out;
    for (int i = 0; i < kMatches; ++i) {
        if (i) out += u',';
        const uint8_t m = items_[i];
        if (m == 0) out += u'?';
        if (m & 1) out += u'A';
        if (m & 2) out += u'B';
        if (m & 4) out += u'C';
    }
    return out;
}

QString cQuarnelby::Combo1to14(MatchSet) const {
    QString out;
    if (!hasItems_) return out;
    for (int i = 0; i < kMatches; ++i) {
        if (i) out += u'-';
        out += MaskTable(items_[i]).Text;
    }
    return out;
}

QString cQuarnelby::Combo14to1(MatchSet) const {
    QString out;
    if (!hasItems_) return out;
    for (int i = kMatches - 1; i >= 0; --i) {
        if (i != kMatches - 1) out += u'-';
        out += MaskTable(items_[i]).Text;
    }
    return out;
}

// ---- expectation and degree --------------------------------------------------------------

float cQuarnelby::ExpOdds(MatchSet Nums) const {
    if (!hasItems_) return 0;
    const IssueRecord* rec = CurrentRecord();
    if (!rec || !coversMatches(rec->Odds)) return 0;
    float s = 0;
    for (int i = 0; i < kMatches; ++i) {
        if (!(Nums >> i & 1)) continue;
        const uint8_t m = items_[i];
        if (m & 1) s += rec->Odds(0, i);
        if (m & 2) s += rec->Odds(1, i);
        if (m & 4) s += rec->Odds(2, i);
    }
    return s;
}

float cQuarnelby::expectSum(MatchSet Nums) const { return expectedHits(items_, ExpectTable(), Nums); }

float cQuarnelby::Expect(MatchSet Nums) const { return hasItems_ ? expectSum(Nums) : 0.0f; }

float cQuarnelby::MathExp(MatchSet Nums) const { return hasItems_ ? mathExpectation(items_, Nums) : 0.0f; }

float cQuarnelby::Degree(MatchSet Nums) const {
    if (!hasItems_) return 0;
    const float s = expectSum(Nums);
    int32_t n = 0;
    for (int i = 0; i < kMatches; ++i)
        if (Nums >> i & 1) n += MaskCount[items_[i]];
    if (n == 0) return 100;
    return static_cast<float>(static_cast<double>(s) * 300.0 / n);
}

// ---- intelligent fill ----------------------------------------------------------------------

void cQuarnelby::Intelligence(int32_t lTri, int32_t lDbl, const QString& MediaName,
                              const QString& AuthorName) {
    // The draw of GenIntMediaB; its empty marker (a table not ready, or a layout the table
    // cannot give) leaves the media without items and its bet count at -1.
    IntMasks drawn;
    turns::Touch(turns::state::DrawTable);
    // lTri + lDbl second picks, then lTri third ones; a count of 0 or below makes none. More
    // third picks than second ones cannot be placed: the draw gives up.
    const int64_t seconds = std::max<int64_t>(int64_t(lTri) + lDbl, 0);
    const int32_t thirds = std::max(lTri, 0);
    const int64_t doubles = seconds - thirds;
    if (doubles < 0 ||
        !DrawIntMasks(OutcomeTable, kMatches, thirds, int32_t(doubles), 0, drawn, vb::globalRnd())) {
        clearItems();
        return;
    }
    pinSource();
    name_ = MediaName.isEmpty() ? kUnknownName : MediaName;
    author_ = AuthorName.isEmpty() ? kUnknownAuthor : AuthorName;
    MaskItems m;
    std::copy(drawn.begin(), drawn.end(), m.begin());
    setMasks(m);
}

float MediaSortKey(const cQuarnelby& m, int32_t key) {
    switch (key) {
        case 1:
            return float(m.Amount());
        case 2:
            return float(m.t3());
        case 3:
            return float(m.t1());
        case 4:
            return float(m.t0());
        case 5:
            return float(m.sla());
        case 6:
            return float(m.slb());
        case 7:
            return float(m.slc());
        case 8:
            return m.Degree();
        case 9:
            return m.Expect();
        case 10:
            return float(m.t3() * 225 + m.t1() * 15 + m.t0());
        case 11:
            return float(m.sla() * 225 + m.slb() * 15 + m.slc());
        default:
            return 0;
    }
}

}  // namespace model
