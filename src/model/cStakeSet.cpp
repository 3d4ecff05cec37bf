/*
 * Keeps a list of single bets as four-byte records and measures them against result masks, a media
 * group or the current issue. Outcomes are packed on the way in, and readers either unpack one
 * record or send its four bytes through lookup tables built once per call, which keeps passes over
 * the whole list cheap. The record vector's size is its capacity, so the count of live bets, not
 * the vector, bounds the loops. Both append routes end in the same growth code, and a removal
 * closes the gap without giving storage back.
 */
#include "model/cStakeSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/IssueTable.h"
#include "model/PackedByteTables.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace model {

// ---- group average ---------------------------------------------------------------------

void MaskCountAverage::addMedia(const MaskItems& masks) {
    // A mask that admits several results raises several counts for the same match, so the counts
    // of one match can add up to more than the media count. The & 7 keeps the lookup within eight
    // mask values.
    for (int m = 0; m < kMatches; ++m)
        for (int o = 0; o < 3; ++o)
            if (MaskBits[o][masks[m] & 7]) ++counts_[o][m];
    ++media_;
}

// An open match adds nothing to the sum, yet the divisor stays the full media count. With 4 media
// and counts of 3, 1 and 2 at the set matches, the result is 6 / 4 = 1.5.
float MaskCountAverage::Ave(const model::Stake& lStake) const {
    if (media_ == 0) return 0;
    int32_t sum = 0;
    for (int m = 0; m < kMatches; ++m) {
        const int32_t o = lStake[m];
        if (o >= 0 && o <= 2) sum += counts_[o][m];
    }
    return static_cast<float>(static_cast<double>(sum) / media_);
}

// ---- packing ---------------------------------------------------------------------------

namespace {

[[noreturn]] void raiseBadIndex() {
    throw vb::Error(cStakeSet::kErrorNumber, QStringLiteral("StakeSetClass"),
                    QStringLiteral("超出数组边界。"));
}

// match >> 2 picks the byte and the low two bits of match pick the field, highest bits first.
// Match 5 is in byte 1 at shift 4; match 13 is in byte 3 at shift 4, so the replacement count
// below it is never read as an outcome.
inline std::int32_t fieldOf(const PackedStake& p, int match) {
    return (p[match >> 2] >> (6 - 2 * (match & 3))) & 3;
}

void checkFourteen(size_t n) {
    if (n < static_cast<size_t>(kMatches)) vb::raise(9);
}

}  // namespace

// Values must already be 0..3: nothing is masked here, so a larger one would spill into the
// neighbouring field. Outcomes 0, 1, 2, 3 give 0 + 16 + 8 + 3 = 27 for byte 0. The replacement
// count is at most 14 and fits its four bits.
PackedStake cStakeSet::pack(const std::int32_t* o, std::uint8_t replaced) {
    PackedStake p;
    p[0] = static_cast<std::uint8_t>((o[0] << 6) | (o[1] << 4) | (o[2] << 2) | o[3]);
    p[1] = static_cast<std::uint8_t>((o[4] << 6) | (o[5] << 4) | (o[6] << 2) | o[7]);
    p[2] = static_cast<std::uint8_t>((o[8] << 6) | (o[9] << 4) | (o[10] << 2) | o[11]);
    p[3] = static_cast<std::uint8_t>((o[12] << 6) | (o[13] << 4) | (replaced & 0x0F));
    return p;
}

// The replacement count in byte 3 is dropped, so unpacking and packing again does not restore a
// record exactly.
model::Stake cStakeSet::unpack(const PackedStake& p) {
    model::Stake s;
    for (int m = 0; m < kMatches; ++m) s[m] = fieldOf(p, m);
    return s;
}

void cStakeSet::checkIndex(std::int32_t Index) const {
    if (badIndex(Index)) raiseBadIndex();
}

// ---- adding ----------------------------------------------------------------------------

bool cStakeSet::AddStake(std::span<const std::int32_t> stake) {
    checkFourteen(stake.size());
    std::int32_t o[kMatches];
    // Normalising into a local array leaves the caller's values as they were, unlike setStake, and
    // meets pack's 0..3 precondition. The replaced values are not counted here.
    for (int m = 0; m < kMatches; ++m) o[m] = (stake[m] >= 0 && stake[m] <= 2) ? stake[m] : 3;
    AddPacked(pack(o));
    return true;
}

// The slow half of AddPacked, entered when no spare record is left or the added-bets counter is at
// its limit.
void cStakeSet::addPackedGrowing(const PackedStake& p) {
    // Both counters are tested before either moves, so error 6 leaves the set unchanged. The
    // second can reach the limit while the first is lower, because Remove does not reduce it.
    if (total_ == kMaxCount || stakeCount_ == kMaxCount) vb::raise(6);
    ++total_;
    ++stakeCount_;
    if (static_cast<size_t>(total_) > recs_.size()) {
        // A zero or negative step still has to give one new record, or the write below would land
        // past the end. The sum is formed in 64 bits so that it can be clamped instead of
        // overflowing: 4096 full records with a step of 4096 become 8192.
        const int64_t step = allocSize_ < 1 ? 1 : allocSize_;
        int64_t cap = static_cast<int64_t>(recs_.size()) + step;
        if (cap > kMaxCount) cap = kMaxCount;
        recs_.resize(static_cast<size_t>(cap));
    }
    recs_[static_cast<size_t>(total_) - 1] = p;
}

bool cStakeSet::AddLong(std::int32_t lNum) {
    // The range test comes before the conversion, so Code2Stake only receives valid codes.
    if (lNum < 0 || lNum >= kStakeCount) return false;
    const model::Stake s = Code2Stake(lNum);
    return AddStake(s);
}

// ---- one bet ---------------------------------------------------------------------------

void cStakeSet::setStake(std::int32_t Index, std::span<std::int32_t> myStake) {
    // The length test precedes the index test, so an array of the wrong length returns quietly
    // even with a bad Index.
    if (myStake.size() != static_cast<size_t>(kMatches)) return;
    checkIndex(Index);
    std::uint8_t replaced = 0;
    for (int m = 0; m < kMatches; ++m) {
        // An incoming 3 also passes this test and is counted. Handing the same array in a second
        // time therefore gives the same count again, although the values no longer change.
        if (myStake[m] < 0 || myStake[m] > 2) {
            myStake[m] = 3;
            ++replaced;
        }
    }
    recs_[static_cast<size_t>(Index) - 1] = pack(myStake.data(), replaced);
}

model::Stake cStakeSet::Stake(std::int32_t Index) const {
    checkIndex(Index);
    return unpack(record(Index));
}

void cStakeSet::setItem(std::int32_t Index, std::span<const std::uint8_t> myItem) {
    if (myItem.size() != 9) return;
    checkIndex(Index);
    PackedStake& p = recs_[static_cast<size_t>(Index) - 1];
    // The bytes go in as they are, including the low four bits of byte 3, so a record read with
    // Item can be written back exactly. Positions 4 to 8 are ignored.
    for (int i = 0; i < 4; ++i) p[i] = myItem[i];
}

std::array<std::uint8_t, 9> cStakeSet::Item(std::int32_t Index) const {
    checkIndex(Index);
    std::array<std::uint8_t, 9> out{};
    const PackedStake& p = record(Index);
    for (int i = 0; i < 4; ++i) out[i] = p[i];
    return out;
}

QString cStakeSet::StakeString(std::int32_t Index, const QString& szDelimiter) const {
    checkIndex(Index);
    const PackedStake& p = record(Index);
    QString out;
    out.reserve(kMatches * (1 + szDelimiter.size()));
    for (int m = 0; m < kMatches; ++m) {
        if (m > 0) out += szDelimiter;
        const std::int32_t o = fieldOf(p, m);
        out += QChar(static_cast<char16_t>(OutcomeChar[o]));
    }
    return out;
}

void cStakeSet::StakeExchange(std::int32_t Index, std::span<const std::array<std::int32_t, 2>> xList) {
    if (xList.empty() || badIndex(Index)) return;
    model::Stake s = unpack(record(Index));
    for (const auto& pair : xList) {
        // The check runs before the record is written, so a bad pair anywhere in the list leaves
        // the stored bet untouched even when earlier pairs were already swapped in the local copy.
        if (pair[0] < 0 || pair[0] >= kMatches || pair[1] < 0 || pair[1] >= kMatches) vb::raise(9);
        // Each pair sees the result of the one before. The pairs (0,1) and (1,2) turn a, b, c into
        // b, c, a, which is a rotation and not two independent swaps.
        std::swap(s[pair[0]], s[pair[1]]);
    }
    // Packing without a count resets the low four bits of byte 3 to 0.
    recs_[static_cast<size_t>(Index) - 1] = pack(s.data());
}

void cStakeSet::Replace(std::int32_t Index, std::span<const std::int32_t> Replacer) {
    checkIndex(Index);
    checkFourteen(Replacer.size());
    // Editing the packed copy instead of unpacking it keeps the replacement count in byte 3.
    PackedStake p = record(Index);
    for (int m = 0; m < kMatches; ++m) {
        const std::int32_t r = Replacer[m];
        if (r < 0 || r > 3) continue;
        const int shift = 6 - 2 * (m & 3);
        std::uint8_t& b = p[m >> 2];
        // The field is cleared before the new value is set, otherwise old bits would mix in. For
        // match 5 and r = 2 the shift is 4: bits 4 and 5 of byte 1 are cleared, then 32 is added.
        b = static_cast<std::uint8_t>((b & ~(3 << shift)) | (r << shift));
    }
    recs_[static_cast<size_t>(Index) - 1] = p;
}

// ---- measures under the current issue ---------------------------------------------------

namespace {

const IssueRecord& currentRecordOrRaise() {
    const IssueRecord* rec = CurrentRecord();
    if (!rec) vb::raise(9);
    return *rec;
}

// The cold/hot index of one bet under a record, with its six counts (zeroed by the caller).
// With `openSkipped` a match left open counts in none of the counts and adds nothing, and a
// record without odds ranks or probabilities fails before any match is read; without it the
// rank table, which has rows for the three results only, fails at the first open match.
float stakeDegree(const model::Stake& s, const IssueRecord& rec, bool openSkipped, std::int32_t& lt3,
                  std::int32_t& lt1, std::int32_t& lt0, std::int32_t& lsla, std::int32_t& lslb,
                  std::int32_t& lslc) {
    // Without this test up front, a bet with every match open would return 0 for a record that has
    // no odds, since the loop would skip every table read.
    if (openSkipped && (rec.OddsRanks.UBound() < kMatches - 1 || rec.Probs.UBound() < kMatches - 1))
        vb::raise(9);
    float sum = 0;
    for (int m = 0; m < kMatches; ++m) {
        const std::int32_t o = s[m];
        if (openSkipped && o > 2) continue;
        if (o == 0)
            ++lt3;
        else if (o == 1)
            ++lt1;
        else if (o == 2)
            ++lt0;
        const std::int32_t rank = rec.OddsRanks.at(o, m);
        if (rank == 0)
            ++lsla;
        else if (rank == 1)
            ++lslb;
        else if (rank == 2)
            ++lslc;
        // The running sum is rounded to single precision at every step, so the order of matches
        // and this rounding are part of the result.
        sum = static_cast<float>(sum + rec.Probs.at(o, m));
    }
    // This is the mean probability over 14 matches times 300: a sum of 7 gives 150. The divisor
    // stays 14 even when open matches were skipped.
    return static_cast<float>(static_cast<double>(sum) * 300.0 / 14.0);
}

}  // namespace

float cStakeSet::GetDegree(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0,
                           std::int32_t& lsla, std::int32_t& lslb, std::int32_t& lslc) const {
    if (badIndex(Index)) return 0;
    // The counts are zeroed only after the index test. If the record or a table read raises later,
    // the caller is left with zeroed or partly filled counts.
    lt3 = lt1 = lt0 = lsla = lslb = lslc = 0;
    return stakeDegree(unpack(record(Index)), currentRecordOrRaise(), false, lt3, lt1, lt0, lsla, lslb, lslc);
}

float cStakeSet::GetDegreeOpen(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0,
                               std::int32_t& lsla, std::int32_t& lslb, std::int32_t& lslc) const {
    if (badIndex(Index)) return 0;
    lt3 = lt1 = lt0 = lsla = lslb = lslc = 0;
    return stakeDegree(unpack(record(Index)), currentRecordOrRaise(), true, lt3, lt1, lt0, lsla, lslb, lslc);
}

// Works like the degree measures but reads no rank table and applies no scaling. An open match is
// skipped in both the counts and the sum.
float cStakeSet::GetExpect(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1,
                           std::int32_t& lt0) const {
    if (badIndex(Index)) return 0;
    lt3 = lt1 = lt0 = 0;
    const model::Stake s = unpack(record(Index));
    const IssueRecord& rec = currentRecordOrRaise();
    float sum = 0;
    for (int m = 0; m < kMatches; ++m) {
        const std::int32_t o = s[m];
        if (o == 0)
            ++lt3;
        else if (o == 1)
            ++lt1;
        else if (o == 2)
            ++lt0;
        if (o <= 2) sum = static_cast<float>(sum + rec.Probs.at(o, m));
    }
    return sum;
}

// ---- hits ------------------------------------------------------------------------------

cStakeSet::HitTables cStakeSet::hitTables(std::span<const std::uint8_t> masks) {
    checkFourteen(masks.size());
    // A mask indexes a table row of eight values, so anything above 7 must be refused before the
    // tables are filled.
    for (int m = 0; m < kMatches; ++m)
        if (masks[m] > 7) vb::raise(9);
    HitTables t{};
    FillByteTables(t, [&](int o, int m) { return static_cast<std::uint8_t>(MaskBitsD[o][masks[m]]); });
    return t;
}

// One bet does not repay building the byte tables, so the fields are read directly. The index is
// checked before the masks, so error 9800 wins when both are bad.
std::int32_t cStakeSet::hits(std::int32_t Index, std::span<const std::uint8_t> ComboItems) const {
    checkIndex(Index);
    checkFourteen(ComboItems.size());
    const PackedStake& p = record(Index);
    std::int32_t h = 0;
    for (int m = 0; m < kMatches; ++m) {
        if (ComboItems[m] > 7) vb::raise(9);
        h += MaskBits[fieldOf(p, m)][ComboItems[m]];
    }
    return h;
}

std::int32_t cStakeSet::MatchRange(std::span<const std::uint8_t> Items) const {
    const HitTables t = hitTables(Items);
    // These starting values lie at the opposite ends of the range, so the first bet replaces them,
    // and an empty set leaves 14 * 16 + 0 = 224. A range of 3 to 11 hits returns 3 * 16 + 11 = 59.
    int lo = 14, hi = 0;
    const PackedStake* p = recs_.data();
    for (std::int32_t i = 0; i < total_; ++i) {
        const int h = hitsOf(t, p[i]);
        if (h < lo) lo = h;
        if (h > hi) hi = h;
    }
    return lo * 16 + hi;
}

float cStakeSet::MatchAverage(std::span<const std::uint8_t> Items, std::int32_t& lMin,
                              std::int32_t& lMax) const {
    const HitTables t = hitTables(Items);
    lMin = 14;
    lMax = 0;
    int64_t sum = 0;
    const PackedStake* p = recs_.data();
    for (std::int32_t i = 0; i < total_; ++i) {
        const int h = hitsOf(t, p[i]);
        if (h < lMin) lMin = h;
        if (h > lMax) lMax = h;
        sum += h;
    }
    // The total is gathered in 64 bits and then held to the 32-bit limit with error 6. By this
    // point lMin and lMax have already been written.
    if (sum > std::numeric_limits<std::int32_t>::max()) vb::raise(6);
    if (total_ == 0) return 0;
    return static_cast<float>(static_cast<double>(sum) / total_);
}

// Takes the counted route when the group can supply integer counts, and otherwise asks the group
// for an average bet by bet. Both must give the same outputs. The table is not cleared here: its
// existing values take part in the comparison.
void cStakeSet::MatchAve(std::span<const std::uint8_t> Items, const StakeGroupAverage& objGroup,
                         std::int32_t& lMin, std::int32_t& lMax, float& sngMin1, float& sngMax1,
                         float& sngMin2, float& sngMax2, HitAverageTable& table) const {
    const HitTables t = hitTables(Items);  // also checks the masks
    std::array<std::array<int32_t, kMatches>, 3> counts{};
    int32_t media = 0;
    // A count sum x 16 + hits must fit 32 bits: up to 19 million media.
    if (objGroup.AdmitCounts(counts, media) && media >= 0 && media <= 19'000'000) {
        matchAveCounted(Items, counts, media, lMin, lMax, sngMin1, sngMax1, sngMin2, sngMax2, table);
        return;
    }
    lMin = 14;
    lMax = 0;
    for (std::int32_t i = 0; i < total_; ++i) {
        const PackedStake& p = recs_[static_cast<size_t>(i)];
        const int h = hitsOf(t, p);
        // A new lowest hit count makes the averages gathered for the old one meaningless, so the
        // pair restarts before this bet's average joins it below.
        if (h < lMin) {
            lMin = h;
            sngMin1 = 14;
            sngMax1 = 0;
        }
        if (h > lMax) {
            lMax = h;
            sngMin2 = 14;
            sngMax2 = 0;
        }
        const float a = objGroup.Ave(unpack(p));
        // This test and the one for lMax are independent, because a bet can be at both ends at
        // once, as the first one often is.
        if (h == lMin) {
            if (a < sngMin1) sngMin1 = a;
            if (a > sngMax1) sngMax1 = a;
        }
        if (h == lMax) {
            if (a < sngMin2) sngMin2 = a;
            if (a > sngMax2) sngMax2 = a;
        }
        float& low = table[0][static_cast<size_t>(h)];
        // Because 0 means empty, a stored average of 0 is replaced by the next bet's average even
        // when that is larger. The counted route has to reproduce this order dependence.
        if (low == 0 || a < low) low = a;
        float& high = table[1][static_cast<size_t>(h)];
        if (a > high) high = a;
    }
}

void cStakeSet::matchAveCounted(std::span<const std::uint8_t> Items,
                                const std::array<std::array<int32_t, kMatches>, 3>& counts, int32_t media,
                                std::int32_t& lMin, std::int32_t& lMax, float& sngMin1, float& sngMax1,
                                float& sngMin2, float& sngMax2, HitAverageTable& table) const {
    // One lookup per record byte gives count sum x 16 + hits.
    ByteTables<uint32_t> t;
    // Hits never exceed 14, so they stay in the low four bits and cannot carry into the count sum.
    // Counts 5, 2 and 4 with two hits give 11 * 16 + 2 = 178; 178 & 15 is 2 and 178 >> 4 is 11.
    FillByteTables(t, [&](int o, int m) {
        return static_cast<uint32_t>(counts[size_t(o)][size_t(m)]) * 16u + ((Items[size_t(m)] >> o) & 1u);
    });
    auto average = [media](uint32_t sum) {
        return media == 0 ? 0.0f : static_cast<float>(static_cast<double>(sum) / media);
    };
    // Per hit count: the least and greatest count sum x 16 + hits (least > greatest: no bet).
    std::array<uint32_t, 15> lo;
    std::array<uint32_t, 15> hi{};
    lo.fill(std::numeric_limits<uint32_t>::max());
    const PackedStake* p = recs_.data();
    for (std::int32_t i = 0; i < total_; ++i) {
        const uint32_t v = LookupBytes(t, p[i]);
        const size_t h = v & 15u;
        // Values in one slot share the same low four bits, so comparing them whole orders them by
        // count sum.
        lo[h] = std::min(lo[h], v);
        hi[h] = std::max(hi[h], v);
    }
    // The low row keeps a running least in which an average of 0 reads as "none yet": after
    // the last bet of average 0 the least of the bets that follow it (0 when none follows).
    // Only counts whose least sum is 0 need that walk.
    std::array<uint32_t, 15> afterZero{};
    std::array<bool, 15> zeroSeen{};
    bool anyZero = false;
    for (int h = 0; h <= 14; ++h)
        if (lo[size_t(h)] <= hi[size_t(h)] && (lo[size_t(h)] >> 4) == 0) anyZero = true;
    if (anyZero) {
        // A second pass in list order is needed because the minimum alone cannot tell what
        // followed the last zero. Sums 5, 0, 7, 3 in one slot give 5, 0, 7, then 3, so the low
        // entry ends at 3 and not 0.
        for (std::int32_t i = 0; i < total_; ++i) {
            const uint32_t v = LookupBytes(t, p[i]);
            const size_t h = v & 15u;
            if ((lo[h] >> 4) != 0) continue;
            const uint32_t s = v >> 4;
            if (s == 0) {
                zeroSeen[h] = true;
                afterZero[h] = 0;
            } else if (afterZero[h] == 0 || s < afterZero[h]) {
                afterZero[h] = s;
            }
        }
    }
    lMin = 14;
    lMax = 0;
    bool any = false;
    for (int h = 0; h <= 14; ++h) {
        if (lo[size_t(h)] > hi[size_t(h)]) continue;
        if (!any) lMin = h;
        lMax = h;
        any = true;
    }
    // An empty set reports 14 and 0 and leaves the four averages and the table as the caller
    // passed them.
    if (!any) return;
    const float minLeast = average(lo[size_t(lMin)] >> 4), maxLeast = average(hi[size_t(lMin)] >> 4);
    const float minMost = average(lo[size_t(lMax)] >> 4), maxMost = average(hi[size_t(lMax)] >> 4);
    // A least count below 14 (a greatest above 0) restarted its pair from 14 and 0; averages
    // never pass 14, so the pair is the bets' own range. Otherwise the caller's values join.
    if (lMin < 14) {
        sngMin1 = minLeast;
        sngMax1 = maxLeast;
    } else {
        if (minLeast < sngMin1) sngMin1 = minLeast;
        if (maxLeast > sngMax1) sngMax1 = maxLeast;
    }
    if (lMax > 0) {
        sngMin2 = minMost;
        sngMax2 = maxMost;
    } else {
        if (minMost < sngMin2) sngMin2 = minMost;
        if (maxMost > sngMax2) sngMax2 = maxMost;
    }
    for (int h = 0; h <= 14; ++h) {
        if (lo[size_t(h)] > hi[size_t(h)]) continue;
        float& low = table[0][size_t(h)];
        if (zeroSeen[size_t(h)]) {
            // The zero average already displaced any positive value the caller had in this slot,
            // so the result is assigned and not compared.
            low = average(afterZero[size_t(h)]);
        } else {
            const float a = average(lo[size_t(h)] >> 4);
            if (low == 0 || a < low) low = a;
        }
        float& high = table[1][size_t(h)];
        const float a = average(hi[size_t(h)] >> 4);
        if (a > high) high = a;
    }
}

// ---- list upkeep -----------------------------------------------------------------------

void cStakeSet::Remove(std::int32_t Index) {
    if (total_ <= 0) return;
    --total_;
    if (Index >= 1 && Index <= total_) {
        auto first = recs_.begin() + (Index - 1);
        // total_ is already lowered here, so the old last record sits at offset total_ and the end
        // is one past it. Removing 2 of 5 moves records 3 to 5 onto 2 to 4. For the last bet,
        // lowering the count is enough.
        std::move(first + 1, recs_.begin() + total_ + 1, first);
    }
}

void cStakeSet::Clear() {
    total_ = 0;
    stakeCount_ = 0;
    // Swapping with an empty vector releases the storage, which clear() would keep. The name, file
    // name and growth step survive.
    std::vector<PackedStake>().swap(recs_);
}

// Drops the spare records, so the next append has to go through the growing path again.
void cStakeSet::HeapMinimize() {
    if (static_cast<size_t>(total_) >= recs_.size()) return;
    recs_.resize(static_cast<size_t>(total_));
    recs_.shrink_to_fit();
}

StakeTable cStakeSet::GetStakes() const {
    StakeTable table(total_);
    for (std::int32_t j = 0; j < total_; ++j) {
        const PackedStake& p = recs_[static_cast<size_t>(j)];
        std::uint8_t* out = table.bet(j);
        for (int m = 0; m < kMatches; ++m) out[m] = static_cast<std::uint8_t>(fieldOf(p, m));
        // Gives the event loop a turn after every 2187 bets, first after j = 2186, so that a long
        // copy does not block it.
        if (j % 2187 == 2186) util::detail::yieldToEvents();
    }
    return table;
}

}  // namespace model
