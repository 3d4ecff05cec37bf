#pragma once
// Ranking every single bet of a set of matches by probability.
//
// The input gives, per match, the probabilities of its first, second and third choice
// (row r = choice rank r, normally non-increasing down each column). A bet is written as a
// choice code: the base-3 number of its choice ranks, the first match most significant.
// The ranking is built by merging: starting from the three bets of the last match in choice
// order, each earlier match splits the current list into three scaled copies (one per
// choice), which are merged in descending probability; on equal probabilities the lower
// choice comes first, and a higher copy is compared with a lower one only while it is behind
// it, so choices whose probabilities differ only by rounding (tied odds) keep their order.
// A bet's probability is therefore the single-precision product of its per-match
// probabilities taken from the last match towards the first.
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"

namespace model {

// One ranked bet: its probability and its choice code.
struct ProbEntry {
    float Prob;
    int32_t Code;
};

// All 3^(n+1) bets of a table with matches 0..n in descending probability (where a column
// rises, as the merge leaves them); empty when the
// table has no match. Tables of more than 14 matches raise run-time error 6 (the count no
// longer fits the codes). Values that are not finite numbers are read as 0.
std::vector<ProbEntry> ProbSequenceKernel(const SingleTable& t);

// The same into a caller's array (reused between calls; resized to 3^(n+1)).
void ProbSequenceKernel(const SingleTable& t, std::vector<ProbEntry>& out);

// The same with an explicit number of worker threads for the large merge steps (0: one per
// processor, at most 4; 1: the calling thread alone). Every count gives the same result.
void ProbSequenceKernel(const SingleTable& t, std::vector<ProbEntry>& out, unsigned threads);

// For every choice code c, its position in the sequence: rank[seq[j].Code] = j.
// `rank` is resized to the sequence's length.
void FillSequenceRank(const std::vector<ProbEntry>& seq, std::vector<int32_t>& rank);

}  // namespace model
