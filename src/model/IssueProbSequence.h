#pragma once
// The probability sequence of an issue: all 3^14 single bets ranked by the probability that
// the issue's odds give them, and for every bet its place in that ranking.
//
// Bets are choice codes (see ProbSequence.h): match 1 is the most significant base-3 digit,
// a match's digit is the choice rank of the bet's result there (0 the lowest odds).
#include <cstdint>
#include <optional>
#include <vector>

#include "model/IssueRecord.h"
#include "model/ProbSequence.h"

namespace model {

// The sequence shared by the main window and the batch generation window, the position of
// every choice code in it, and the IssueTable position they were built for (-1: none).
std::vector<ProbEntry>& ProbSequence();
std::vector<int32_t>& ProbSequenceRank();
int32_t ProbSequenceIssue();
void setProbSequenceIssue(int32_t issueIndex);

// The probabilities of the first, second and third choice of every match of a record
// (row r: the probability of the result OddsChoices names for rank r). A match the record
// has no probabilities or no choice order for gets 0, 0, 0.
SingleTable ChoiceProbTable(const IssueRecord& record);

// Builds the sequence and rank arrays of the issue at `issueIndex` of IssueTable and sets
// ProbSequenceIssue to that index. An index outside the table, or a record without odds,
// ranks every bet with probability 0 (in choice-code order). While the arrays are being
// built, and when building them fails, ProbSequenceIssue is -1.
void CalcProbSequence(int32_t issueIndex, std::vector<ProbEntry>& sequence, std::vector<int32_t>& rank);

// The choice code of the record's result: in every match the choice rank (OddsRanks) of the
// result 3, 1 or 0. Nothing when a match has no such result or no rank for it.
std::optional<int32_t> ResultChoiceCode(const IssueRecord& record);

}  // namespace model
