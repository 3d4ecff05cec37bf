#include "model/cStakeSet.h"

#include <cmath>
#include <limits>

#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace model {

// ---- group average ---------------------------------------------------------------------

void MaskCountAverage::addMedia(const MaskItems& masks) {
    for (int m = 0; m < kMatches; ++m)
        for (int o = 0; o < 3; ++o)
            if (MaskBits[o][masks[m] & 7]) ++counts_[o][m];
    ++media_;
}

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

inline std::int32_t fieldOf(const PackedStake& p, int match) {
    return (p[match >> 2] >> (6 - 2 * (match & 3))) & 3;
}

void checkFourteen(size_t n) {
    if (n < static_cast<size_t>(kMatches)) vb::raise(9);
}

}  // namespace

PackedStake cStakeSet::pack(const std::int32_t* o, std::uint8_t replaced) {
    PackedStake p;
    p[0] = static_cast<std::uint8_t>((o[0] << 6) | (o[1] << 4) | (o[2] << 2) | o[3]);
    p[1] = static_cast<std::uint8_t>((o[4] << 6) | (o[5] << 4) | (o[6] << 2) | o[7]);
    p[2] = static_cast<std::uint8_t>((o[8] << 6) | (o[9] << 4) | (o[10] << 2) | o[11]);
    p[3] = static_cast<std::uint8_t>((o[12] << 6) | (o[13] << 4) | (replaced & 0x0F));
    return p;
}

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
    if (total_ == std::numeric_limits<std::int32_t>::max() ||
        stakeCount_ == std::numeric_limits<std::int32_t>::max())
        vb::raise(6);
    std::int32_t o[kMatches];
    for (int m = 0; m < kMatches; ++m) o[m] = (stake[m] >= 0 && stake[m] <= 2) ? stake[m] : 3;
    ++total_;
    ++stakeCount_;
    if (static_cast<size_t>(total_) > recs_.size()) {
        const int64_t step = allocSize_ < 1 ? 1 : allocSize_;
        int64_t cap = static_cast<int64_t>(recs_.size()) + step;
        if (cap > std::numeric_limits<std::int32_t>::max()) cap = std::numeric_limits<std::int32_t>::max();
        recs_.resize(static_cast<size_t>(cap));
    }
    recs_[static_cast<size_t>(total_) - 1] = pack(o);
    return true;
}

bool cStakeSet::AddLong(std::int32_t lNum) {
    if (lNum < 0 || lNum >= kStakeCount) return false;
    const model::Stake s = Code2Stake(lNum);
    return AddStake(s);
}

// ---- one bet ---------------------------------------------------------------------------

void cStakeSet::setStake(std::int32_t Index, std::span<std::int32_t> myStake) {
    if (myStake.size() != static_cast<size_t>(kMatches)) return;
    checkIndex(Index);
    std::uint8_t replaced = 0;
    for (int m = 0; m < kMatches; ++m) {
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
        if (pair[0] < 0 || pair[0] >= kMatches || pair[1] < 0 || pair[1] >= kMatches) vb::raise(9);
        std::swap(s[pair[0]], s[pair[1]]);
    }
    recs_[static_cast<size_t>(Index) - 1] = pack(s.data());
}

void cStakeSet::Replace(std::int32_t Index, std::span<const std::int32_t> Replacer) {
    checkIndex(Index);
    checkFourteen(Replacer.size());
    PackedStake p = record(Index);
    for (int m = 0; m < kMatches; ++m) {
        const std::int32_t r = Replacer[m];
        if (r < 0 || r > 3) continue;
        const int shift = 6 - 2 * (m & 3);
        std::uint8_t& b = p[m >> 2];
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

}  // namespace

float cStakeSet::GetDegree(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0,
                           std::int32_t& lsla, std::int32_t& lslb, std::int32_t& lslc) const {
    if (badIndex(Index)) return 0;
    lt3 = lt1 = lt0 = lsla = lslb = lslc = 0;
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
        // The rank table has rows for the three results only: an open match stops here.
        const std::int32_t rank = rec.OddsRanks.at(o, m);
        if (rank == 0)
            ++lsla;
        else if (rank == 1)
            ++lslb;
        else if (rank == 2)
            ++lslc;
        sum = static_cast<float>(sum + rec.Probs.at(o, m));
    }
    return static_cast<float>(static_cast<double>(sum) * 300.0 / 14.0);
}

float cStakeSet::GetDegreeOpen(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0,
                               std::int32_t& lsla, std::int32_t& lslb, std::int32_t& lslc) const {
    if (badIndex(Index)) return 0;
    lt3 = lt1 = lt0 = lsla = lslb = lslc = 0;
    const model::Stake s = unpack(record(Index));
    const IssueRecord& rec = currentRecordOrRaise();
    // A record without odds ranks fails here, whatever the bet holds.
    if (rec.OddsRanks.UBound() < kMatches - 1 || rec.Probs.UBound() < kMatches - 1) vb::raise(9);
    float sum = 0;
    for (int m = 0; m < kMatches; ++m) {
        const std::int32_t o = s[m];
        if (o > 2) continue;
        if (o == 0)
            ++lt3;
        else if (o == 1)
            ++lt1;
        else
            ++lt0;
        const std::int32_t rank = rec.OddsRanks(o, m);
        if (rank == 0)
            ++lsla;
        else if (rank == 1)
            ++lslb;
        else if (rank == 2)
            ++lslc;
        sum = static_cast<float>(sum + rec.Probs(o, m));
    }
    return static_cast<float>(static_cast<double>(sum) * 300.0 / 14.0);
}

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
    for (int m = 0; m < kMatches; ++m)
        if (masks[m] > 7) vb::raise(9);
    HitTables t{};
    for (int b = 0; b < 4; ++b) {
        const int fields = b < 3 ? 4 : 2;
        for (int v = 0; v < 256; ++v) {
            int h = 0;
            for (int k = 0; k < fields; ++k) {
                const int o = (v >> (6 - 2 * k)) & 3;
                h += MaskBitsD[o][masks[b * 4 + k]];
            }
            t[b][v] = static_cast<std::uint8_t>(h);
        }
    }
    return t;
}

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
    if (sum > std::numeric_limits<std::int32_t>::max()) vb::raise(6);
    if (total_ == 0) return 0;
    return static_cast<float>(static_cast<double>(sum) / total_);
}

void cStakeSet::MatchAve(std::span<const std::uint8_t> Items, const StakeGroupAverage& objGroup,
                         std::int32_t& lMin, std::int32_t& lMax, float& sngMin1, float& sngMax1,
                         float& sngMin2, float& sngMax2, HitAverageTable& table) const {
    const HitTables t = hitTables(Items);
    lMin = 14;
    lMax = 0;
    for (std::int32_t i = 0; i < total_; ++i) {
        const PackedStake& p = recs_[static_cast<size_t>(i)];
        const int h = hitsOf(t, p);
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
        if (h == lMin) {
            if (a < sngMin1) sngMin1 = a;
            if (a > sngMax1) sngMax1 = a;
        }
        if (h == lMax) {
            if (a < sngMin2) sngMin2 = a;
            if (a > sngMax2) sngMax2 = a;
        }
        float& low = table[0][static_cast<size_t>(h)];
        if (low == 0 || a < low) low = a;
        float& high = table[1][static_cast<size_t>(h)];
        if (a > high) high = a;
    }
}

// ---- list upkeep -----------------------------------------------------------------------

void cStakeSet::Remove(std::int32_t Index) {
    if (total_ <= 0) return;
    --total_;
    if (Index >= 1 && Index <= total_) {
        auto first = recs_.begin() + (Index - 1);
        std::move(first + 1, recs_.begin() + total_ + 1, first);
    }
}

void cStakeSet::Clear() {
    total_ = 0;
    stakeCount_ = 0;
    std::vector<PackedStake>().swap(recs_);
}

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
        if (j % 2187 == 2186) util::detail::yieldToEvents();
    }
    return table;
}

}  // namespace model
