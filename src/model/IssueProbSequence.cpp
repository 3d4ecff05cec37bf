/*
 * Ranks the single bets of an issue: its probabilities are put into choice order, the kernel
 * builds the sequence from that table, and the place of each bet is then filled from the finished
 * sequence. The shared sequence, the places and the marker of their issue are file-wide state
 * reached through the accessors.
 */
#include "model/IssueProbSequence.h"

#include "model/BetCodes.h"
#include "model/IssueTable.h"

namespace model {

namespace {
std::vector<ProbEntry> g_sequence;
std::vector<int32_t> g_rank;
int32_t g_sequenceIssue = -1;
}  // namespace

std::vector<ProbEntry>& ProbSequence() { return g_sequence; }
std::vector<int32_t>& ProbSequenceRank() { return g_rank; }
int32_t ProbSequenceIssue() { return g_sequenceIssue; }
void setProbSequenceIssue(int32_t issueIndex) { g_sequenceIssue = issueIndex; }

SingleTable ChoiceProbTable(const IssueRecord& record) {
    SingleTable t(kMatches);
    const int probs = record.Probs.Matches();
    const int choices = record.OddsChoices.Matches();
    for (int m = 0; m < kMatches; ++m) {
        if (m >= probs || m >= choices) continue;
        for (int r = 0; r < 3; ++r) {
            const int32_t outcome = record.OddsChoices(r, m);
            // The table starts zeroed, so whatever is skipped stays 0. Probabilities 0.3, 0.25,
            // 0.45 with choices 2, 0, 1 become 0.45, 0.3, 0.25.
            if (outcome >= 0 && outcome <= 2) t(r, m) = record.Probs(outcome, m);
        }
    }
    return t;
}

void CalcProbSequence(int32_t issueIndex, std::vector<ProbEntry>& sequence, std::vector<int32_t>& rank) {
    // The marker names the issue only once both arrays hold its ranking.
    g_sequenceIssue = -1;
    const IssueRecord* record = RecordAt(issueIndex);
    const SingleTable t = record ? ChoiceProbTable(*record) : SingleTable(kMatches);
    ProbSequenceKernel(t, sequence);
    FillSequenceRank(sequence, rank);
    // Set whichever vectors were passed, so it describes ProbSequence() and ProbSequenceRank()
    // only when those were the arguments.
    g_sequenceIssue = issueIndex;
}

std::optional<int32_t> ResultChoiceCode(const IssueRecord& record) {
    if (record.Results.size() < size_t(kMatches) || record.OddsRanks.Matches() < kMatches)
        return std::nullopt;
    int32_t code = 0;
    for (int m = 0; m < kMatches; ++m) {
        const int32_t outcome = record.Results[size_t(m)];
        if (outcome < 0 || outcome > 2) return std::nullopt;
        const int32_t rank = record.OddsRanks(outcome, m);
        if (rank < 0 || rank > 2) return std::nullopt;
        // Twelve ranks of 0 followed by 1 and 2 give 1 * 3 + 2 = 5; the largest code, 3^14 - 1,
        // fits in 32 bits.
        code = code * 3 + rank;
    }
    return code;
}

}  // namespace model
