#pragma once
// The cover panel's analysis (frmCover, frmCoverEx): which matches were chosen, how many media
// admit each single bet over them (its cover count), how many bets have each cover count, and
// which counts are left out of an export. One program-wide copy, shared by every window that
// carries the panel: each new analysis replaces it, and every export writes from it, also
// after the window that made it has closed.
//
// A sub-bet code is a base-3 number over the chosen matches, the first chosen match the most
// significant digit, digit = outcome index (0 "3", 1 "1", 2 "0").
#include <cstdint>
#include <vector>

namespace cover {

struct CoverState {
    std::vector<int32_t> CoverGames;      // the chosen matches (0..13), in box order
    std::vector<int32_t> CoverOpenGames;  // the others, ascending; empty with all 14 chosen
    std::vector<int32_t> CoverMap;        // cover count of every sub-bet code (3^n entries)
    std::vector<int32_t> CoverCountBets;  // codes per cover count 0..h; empty: no analysis
    std::vector<bool> CoverExcluded;      // per cover count: left out of an export
    float CoverTotalBets = 0;             // sub-bets of all media over the chosen matches

    bool hasAnalysis() const { return !CoverCountBets.empty(); }
    // The highest cover count h (-1 without an analysis).
    int32_t highest() const { return int32_t(CoverCountBets.size()) - 1; }
};

// The program's copy.
CoverState& SharedCoverState();

}  // namespace cover
