#pragma once
// cStakeSet: a list of single bets packed four bytes a bet.
//
// Packed layout, two bits a match, each field an outcome index (0 "3", 1 "1", 2 "0",
// 3 open):
//   byte 0 = o1*64 + o2*16 + o3*4 + o4        byte 1 = o5 .. o8
//   byte 2 = o9 .. o12                          byte 3 = o13*64 + o14*16 + c
// where c (low four bits) is the number of values that setStake replaced by 3 when it last
// wrote the bet. Readers of outcomes ignore c.
//
// Positions are 1-based (1..TotalCount). A bad position raises error 9800 with the source
// "StakeSetClass" and the description "超出数组边界。" where the operation says so.
// StakeCount counts the bets added since creation or Clear (Remove does not lower it).
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"

namespace model {

// The part of a media group that the set asks for: the average number of hits of the
// group's media on one bet (0 when the group holds no media).
class StakeGroupAverage {
public:
    virtual ~StakeGroupAverage() = default;
    virtual float Ave(const Stake& lStake) const = 0;
    // The integer counts behind Ave when the group keeps them: counts(outcome, match) media
    // admit that outcome at that match, and Ave is the sum of a bet's counts over its set
    // matches divided by `media` (0 when media is 0). False when Ave is computed otherwise.
    virtual bool AdmitCounts(std::array<std::array<int32_t, kMatches>, 3>& counts, int32_t& media) const {
        return false;
    }
};

// A group average kept as per-match result counts: counts(outcome, match) media admit that
// outcome at that match; Ave sums the counts of the bet's outcomes over the matches whose
// outcome is 0..2 and divides by the number of media.
class MaskCountAverage : public StakeGroupAverage {
public:
    MaskCountAverage() = default;
    // Adds one media's 14 masks to the counts.
    void addMedia(const MaskItems& masks);
    int32_t MediaCount() const { return media_; }
    float Ave(const Stake& lStake) const override;
    bool AdmitCounts(std::array<std::array<int32_t, kMatches>, 3>& counts, int32_t& media) const override {
        counts = counts_;
        media = media_;
        return true;
    }

private:
    std::array<std::array<int32_t, kMatches>, 3> counts_{};
    int32_t media_ = 0;
};

using PackedStake = std::array<std::uint8_t, 4>;

// Per-hit-count table of MatchAve: row 0 the least, row 1 the greatest group average of the
// bets with that many hits (0 counts as empty in row 0).
using HitAverageTable = std::array<std::array<float, 15>, 2>;

class cStakeSet {
public:
    static constexpr long kErrorNumber = 9800;

    cStakeSet() = default;

    int32_t AllocSize() const { return allocSize_; }
    // Any value is stored; growth always makes room for at least one bet.
    void setAllocSize(int32_t lAllocSize) { allocSize_ = lAllocSize; }
    const QString& Name() const { return name_; }
    void setName(const QString& szName) { name_ = szName; }
    const QString& Filename() const { return filename_; }
    void setFilename(const QString& szFileName) { filename_ = szFileName; }
    int32_t StakeCount() const { return stakeCount_; }
    int32_t TotalCount() const { return total_; }

    // Stores nothing; always false.
    bool AddBytes(std::span<const std::uint8_t> myBytes) const { return false; }
    // Appends the bet of 14 outcome indices; values outside 0..2 are stored as 3 (open).
    // Error 9 for fewer than 14 values.
    bool AddStake(std::span<const std::int32_t> stake);
    bool AddStake(const Stake& stake) { return AddStake(std::span<const std::int32_t>(stake)); }
    // Appends a bet already packed (see pack): AddStake's append without the packing, for
    // the file loaders.
    void AddPacked(const PackedStake& p) {
        if (static_cast<size_t>(total_) < recs_.size() && stakeCount_ < kMaxCount) {
            recs_[static_cast<size_t>(total_++)] = p;
            ++stakeCount_;
            return;
        }
        addPackedGrowing(p);
    }
    // Appends the bet of a stake code; false (nothing stored) outside 0..4782968.
    bool AddLong(std::int32_t lNum);

    // Overwrites the bet at Index. Does nothing unless myStake holds 14 values; values outside
    // 0..2 become 3 in myStake itself and are counted into the low bits of byte 3. 9800 for a
    // bad Index.
    void setStake(std::int32_t Index, std::span<std::int32_t> myStake);
    // The 14 outcome indices of the bet at Index (9800 for a bad Index).
    model::Stake Stake(std::int32_t Index) const;
    // Raw write of the four record bytes from positions 0..3; only an array of 9 bytes acts.
    void setItem(std::int32_t Index, std::span<const std::uint8_t> myItem);
    // The four record bytes at positions 0..3, then five zeros.
    std::array<std::uint8_t, 9> Item(std::int32_t Index) const;
    // The bet as "3", "1", "0" or "*" per match, joined by szDelimiter.
    QString StakeString(std::int32_t Index, const QString& szDelimiter) const;
    // Swaps the matches xList[i][0] and xList[i][1] (0-based) in sequence; returns quietly on
    // a bad Index or an empty list, error 9 for a match outside 0..13.
    void StakeExchange(std::int32_t Index, std::span<const std::array<std::int32_t, 2>> xList);
    // Sets match j to Replacer[j] where that is 0..3; other entries keep the match (9800 for a
    // bad Index, error 9 for fewer than 14 entries).
    void Replace(std::int32_t Index, std::span<const std::int32_t> Replacer);
    // Cold/hot index (sum of the probabilities from odds x 300 / 14) of the current issue,
    // with the counts of results and of choice ranks. 0 on a bad Index, outputs untouched.
    float GetDegree(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0,
                    std::int32_t& lsla, std::int32_t& lslb, std::int32_t& lslc) const;
    // As GetDegree for bets that may leave matches open: an open match counts in none of the
    // six counts and adds nothing to the sum (the single-bet classification rates such bets
    // on their set matches). Still an error when the current issue has no odds ranks.
    float GetDegreeOpen(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0,
                        std::int32_t& lsla, std::int32_t& lslb, std::int32_t& lslc) const;
    // Sum of the probabilities from odds of the bet's results, with the result counts.
    float GetExpect(std::int32_t Index, std::int32_t& lt3, std::int32_t& lt1, std::int32_t& lt0) const;

    // Hits of the bet at Index against 14 result masks (9800 for a bad Index, error 9 for a
    // mask above 7 or fewer than 14 masks).
    std::int32_t hits(std::int32_t Index, std::span<const std::uint8_t> ComboItems) const;
    // lowest hits x 16 + highest hits over all bets (224 for an empty set).
    std::int32_t MatchRange(std::span<const std::uint8_t> Items) const;
    // Average hits over all bets, with the lowest and highest.
    float MatchAverage(std::span<const std::uint8_t> Items, std::int32_t& lMin, std::int32_t& lMax) const;
    // Hits of every bet beside the group's average hits on that bet (see the table type).
    void MatchAve(std::span<const std::uint8_t> Items, const StakeGroupAverage& objGroup, std::int32_t& lMin,
                  std::int32_t& lMax, float& sngMin1, float& sngMax1, float& sngMin2, float& sngMax2,
                  HitAverageTable& table) const;

    // Removes the bet at Index; an Index outside 1..TotalCount removes the last bet.
    void Remove(std::int32_t Index);
    void Clear();
    void HeapMinimize();
    // All bets as one table (bet j = stored bet j + 1).
    StakeTable GetStakes() const;

    // Packed record at Index without checks (1-based), for hot callers.
    const PackedStake& record(std::int32_t Index) const { return recs_[static_cast<size_t>(Index) - 1]; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(recs_.size()); }

    // Packing helpers.
    static PackedStake pack(const std::int32_t* outcomes, std::uint8_t replaced = 0);
    static model::Stake unpack(const PackedStake& p);

private:
    static constexpr std::int32_t kMaxCount = 2147483647;
    void addPackedGrowing(const PackedStake& p);
    void checkIndex(std::int32_t Index) const;
    bool badIndex(std::int32_t Index) const { return Index < 1 || Index > total_; }
    // Per-byte hit tables for 14 masks: hits = t[0][b0] + t[1][b1] + t[2][b2] + t[3][b3].
    using HitTables = std::array<std::array<std::uint8_t, 256>, 4>;
    static HitTables hitTables(std::span<const std::uint8_t> masks);
    static int hitsOf(const HitTables& t, const PackedStake& p) {
        return t[0][p[0]] + t[1][p[1]] + t[2][p[2]] + t[3][p[3]];
    }
    // MatchAve on a group's integer counts: hits and count sums from one set of byte tables.
    void matchAveCounted(std::span<const std::uint8_t> Items,
                         const std::array<std::array<int32_t, kMatches>, 3>& counts, int32_t media,
                         std::int32_t& lMin, std::int32_t& lMax, float& sngMin1, float& sngMax1,
                         float& sngMin2, float& sngMax2, HitAverageTable& table) const;

    std::vector<PackedStake> recs_;  // size() is the capacity
    std::int32_t total_ = 0;
    std::int32_t stakeCount_ = 0;
    std::int32_t allocSize_ = 4096;
    QString name_;
    QString filename_;
};

}  // namespace model
