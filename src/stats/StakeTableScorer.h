#pragma once
// A prepared scorer of single-bet tables against media, for the combined and average
// matching engines.
//
// Each table's bets are kept once each (a repeated bet changes no least or greatest hit
// count and no average range), as 32-bit keys of the packed bytes. For one media the scorer
// builds per-byte tables from its 14 masks, so a bet's hits cost four lookups; for the
// average it adds, in the same table entries, the library group's integer admit counts
// (hits in the low four bits, the count sum above them), so a bet's hits and its count sum
// cost the same four lookups. Averages are the integer sum divided by the group's media
// count as groups::cMediaGroup::Ave computes it, so they equal Ave bit for bit.
//
// The low end of an average range is the least average of the bets with that hit count,
// a bet whose average is 0 included; 0 where no bet has the count.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "model/cStakeSet.h"

namespace groups {
class cMediaGroup;
}

namespace stats {

// The library group as the average needs it: per outcome (0..2) and match the number of
// group media admitting that outcome there, and the number of media.
struct GroupAdmitCounts {
    std::array<std::array<int32_t, model::kMatches>, 3> Counts{};
    int32_t MediaCount = 0;
};
// The admit counts of a media group (its Dist and Count).
GroupAdmitCounts AdmitCountsOf(const groups::cMediaGroup& group);

// The scores of one media against all tables of the scorer.
struct AverageScore {
    // Per table t: HitRange[t] = {least, greatest} hits of its bets (14 and 0 for a table
    // without bets).
    std::vector<std::array<int32_t, 2>> HitRange;
    // Per table t: lowest and highest average among its bets of the least hit count, then
    // among its bets of the greatest hit count (each pair 14 and 0 when no bet has it).
    std::vector<std::array<float, 4>> AveRange;
    // Per hit count 0..14: [0] the lowest, [1] the highest average over the bets of all
    // tables with that many hits; 0 where no bet has the count.
    model::HitAverageTable HitAve{};
};

class StakeTableScorer {
public:
    StakeTableScorer() = default;
    // Prepares the tables in the given order.
    explicit StakeTableScorer(std::span<const model::cStakeSet> tables);
    explicit StakeTableScorer(std::span<const model::cStakeSet* const> tables);

    int32_t TableCount() const { return static_cast<int32_t>(tables_.size()); }
    // Number of distinct bets kept for a table.
    int32_t DistinctCount(int32_t table) const { return static_cast<int32_t>(tables_[size_t(table)].size()); }

    // As cStakeSet::MatchRange: least hits x 16 + greatest hits of the table's bets on the
    // masks (224 for a table without bets). Error 9 for fewer than 14 masks or a mask above 7.
    int32_t MatchRange(int32_t table, std::span<const uint8_t> masks) const;
    // Hits and library averages of every bet of every table on one media.
    AverageScore MatchAve(std::span<const uint8_t> masks, const GroupAdmitCounts& group) const;

    // One media of a batch: its masks and its library group.
    struct AverageJob {
        std::span<const uint8_t> Masks;
        const GroupAdmitCounts* Group = nullptr;
    };
    // MatchAve of every job, on up to `threads` threads, the calling one included (0: one per
    // core; fewer when a thread cannot be started); the result
    // is the same as scoring the jobs one after another. A job whose masks are bad (fewer
    // than 14, a mask above 7) or whose scoring fails gets an empty score.
    std::vector<AverageScore> MatchAveBatch(std::span<const AverageJob> jobs, int threads = 0) const;

private:
    void addTable(const model::cStakeSet& set);
    std::vector<std::vector<uint32_t>> tables_;  // distinct bets, byte 0 in the top byte
};

}  // namespace stats
