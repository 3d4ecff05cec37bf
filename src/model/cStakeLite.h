#pragma once
// cStakeLite: a list of single bets, one byte a match (an outcome index 0 "3", 1 "1",
// 2 "0", 3 open). It reads and writes single-bet files, counts for every bet how many of
// its values equal those of a reference bet, and merges pairs of bets into result masks:
// each match of a pair admits the results of both bets (an open match adds nothing).
//
// Positions are 1-based (1..StakeCount). The merges grow with the square of the set: keep
// sets for Stakes2Merge small (beyond 46341 bets the pair count overflows, error 6); the
// streaming visitors (ForEachMergedPair) keep nothing and count in 64 bits.
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "model/IssueRecord.h"

namespace model {

using LiteStake = std::array<std::uint8_t, kMatches>;

namespace detail {
// The mask a bet's value adds to a merge: "3", "1", "0" (0, 1, 2) their result bit, an open
// match (3) nothing; any other value v the mask of outcome v & 3 (7 for v & 3 == 3).
constexpr std::array<std::uint8_t, 256> makeLiteMergeMask() {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) t[v] = v == 3 ? 0 : static_cast<std::uint8_t>(OutcomeMask[v & 3]);
    return t;
}
inline constexpr std::array<std::uint8_t, 256> kLiteMergeMask = makeLiteMergeMask();
}  // namespace detail

class cStakeLite {
public:
    cStakeLite() = default;

    std::int32_t StakeCount() const { return count_; }

    // Rebuilds the hit histogram and the hit index against lStake (14 values; error 9 for
    // fewer, after the reset). Does nothing on an empty set.
    void HitsStat(std::span<const std::int32_t> lStake);
    // histogram[h]: the number of bets with h values equal to the reference bet.
    const std::array<std::int32_t, 15>& HitHistogram() const { return histogram_; }
    // Positions of the bets with h equal values, in order (empty when none).
    std::vector<std::int32_t> HitPositions(std::int32_t h) const;

    // Appends the bet; each value is stored as a byte (error 9 for fewer than 14 values,
    // error 6 for a value outside 0..255).
    void AddStake(std::span<const std::int32_t> lStake);
    // The bet at Index (1-based) without checks, for hot loops.
    const LiteStake& at(std::int32_t Index) const { return recs_[static_cast<size_t>(Index) - 1]; }
    // Appends the bet without checks (values 0..3).
    void AddLiteStake(const LiteStake& s) { grow() = s; }
    // Appends the bets of a single-bet file (every line that reads as a bet, whether CR LF or
    // a LF alone ends it, the text after the last line end included), after emptying the set
    // when blnClear. A missing file changes nothing. Returns the number of bets added.
    std::int32_t AddFile(const QString& szFileName, bool blnClear);
    // Overwrites the bet at Index with the 14 values; a bad Index does nothing.
    void setStake(std::int32_t Index, std::span<const std::int32_t> lStake);
    // The 14 values of the bet at Index; empty for a bad Index.
    std::vector<std::int32_t> Stake(std::int32_t Index) const;
    // Writes every bet as a line of 14 characters ("3", "1", "0", "*") ending in CR LF,
    // replacing the file. With no bets the file is not touched. Returns false when the
    // file could not be written (or there was nothing to write).
    bool StakeSet2TextFile(const QString& szFileName) const;
    // Removes the bet at Index; an Index outside 1..StakeCount removes the last bet.
    void Remove(std::int32_t Index);
    void Clear();
    void HeapMinimize();

    // One line of a single-bet file (14 or 27 characters) to a bet; empty for other lengths.
    static std::vector<std::uint8_t> String2Stake14(QStringView szStake);
    // A base-3 number to a bet through a per-match digit table X2G(digit 0..2, match 0..13)
    // (error 9 for a cell outside the table).
    static LiteStake LongX2Stake(std::int32_t lNum, const LongTable& X2G);
    // The bet as text: digits for 0..2, szDiscarded for larger values, joined by szDelimiter.
    static QString Stake2String(std::span<const std::uint8_t> Stake, const QString& szDelimiter,
                                const QString& szDiscarded);

    // The masks of every pair (1,2), (1,3) .. (n-1,n), one entry of 14 masks per pair.
    std::vector<MaskItems> Stakes2Merge() const;
    // The masks of the neighbouring pairs (1,2), (2,3) .. (n-1,n).
    std::vector<MaskItems> Stakes2MergeSequ() const;

    // The merge of two bets: per match the mask that admits both results (an open match,
    // value 3, adds nothing).
    static MaskItems MergeStakes(const LiteStake& a, const LiteStake& b);
    // The number of pairs of the pairwise merge, n(n-1)/2, in 64 bits (no limit on n).
    std::int64_t PairCount() const { return std::int64_t(count_) * (std::int64_t(count_) - 1) / 2; }
    // Streams the pairwise merge: `visit(masks)` for the pairs (1,2), (1,3) .. (n-1,n) in that
    // order, nothing kept. `visit` returns false to stop after the pair in hand. Returns the
    // number of pairs visited (64 bits).
    template <typename Visit>
    std::int64_t ForEachMergedPair(Visit&& visit) const {
        std::int64_t done = 0;
        for (std::int32_t i = 0; i + 1 < count_; ++i) {
            const LiteStake& a = recs_[static_cast<size_t>(i)];
            for (std::int32_t j = i + 1; j < count_; ++j) {
                ++done;
                if (!visit(MergeStakes(a, recs_[static_cast<size_t>(j)]))) return done;
            }
        }
        return done;
    }
    // The same for the neighbouring pairs (1,2), (2,3) .. (n-1,n).
    template <typename Visit>
    std::int64_t ForEachMergedSequPair(Visit&& visit) const {
        std::int64_t done = 0;
        for (std::int32_t i = 1; i < count_; ++i) {
            ++done;
            if (!visit(MergeStakes(recs_[static_cast<size_t>(i) - 1], recs_[static_cast<size_t>(i)])))
                return done;
        }
        return done;
    }

    // Positions allocated for bets (grows by 8192 at a time).
    std::int32_t Capacity() const { return capacity_; }

private:
    LiteStake& grow();
    // Appends the bet of one file piece when it reads as one.
    bool addPiece(const char* p, qsizetype len);

    std::vector<LiteStake> recs_;  // the bets, size() == count_
    std::int32_t count_ = 0;
    std::int32_t capacity_ = 0;
    static constexpr std::int32_t kGrowth = 8192;
    std::array<std::int32_t, 15> histogram_{};
    QHash<std::int32_t, std::vector<std::int32_t>> index_;
};

}  // namespace model
