#pragma once
// StakeHitFilter: the single bets of a bet file whose hits against a pattern of 14 result
// masks (the matches whose mask admits the bet's result; an open result never hits) lie inside
// a range, or outside it.
//
// A line is given as its bytes without the CR LF (model::ForEachStakeLine). A line of 14
// results "3", "1", "0" is tested on the bytes themselves, eight at a time; any other line is
// read by model::ReadStakeLine. A passing bet is written as its 14 results ("3", "1", "0",
// "*" for an open match) and CR LF.
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <vector>

#include "model/BetCodes.h"

namespace filter {

class StakeHitFilter {
public:
    // min..max inclusive; outside: keep the bets whose hits lie outside the range instead.
    StakeHitFilter(const model::MaskItems& pattern, int32_t min, int32_t max, bool outside);

    // Reads one line. False when the line gives no bet; otherwise true, and the bet's line is
    // appended to `out` when it passes (`kept` counts it). The 14-result form expects the two
    // bytes after the line (its CR LF) to be readable.
    bool take(const char* line, qsizetype len, std::vector<char>& out, int32_t& kept) const {
        if (len == model::kMatches) {
            int32_t hits;
            if (plainHits(line, hits)) {
                if (pass_[size_t(hits)]) {
                    out.insert(out.end(), line, line + model::kMatches + 2);
                    ++kept;
                }
                return true;
            }
        }
        return takeOther(line, len, out, kept);
    }

private:
    bool plainHits(const char* line, int32_t& hits) const;
    bool takeOther(const char* line, qsizetype len, std::vector<char>& out, int32_t& kept) const;

    model::MaskItems pattern_{};
    std::array<bool, model::kMatches + 1> pass_{};
    // Per result ("3", "1", "0"): 0x80 in the byte lanes of the matches whose mask admits it,
    // matches 1-8 in the first word, 9-14 in the low six lanes of the second.
    std::array<uint64_t, 3> lanesA_{}, lanesB_{};
};

}  // namespace filter
