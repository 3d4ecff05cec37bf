#pragma once
// The hits check of the working set against the current issue's result, the stake
// distribution of the set (or of its selected media), and the texts of the hit-distribution
// dialog and of the issue list's distribution columns.
//
// The engines take the media as plain pointers in working-set order and report progress
// through callbacks; the windows and the working set are the caller's business.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/IssueRecord.h"

namespace model {
class cQuarnelby;
}

namespace stats {

// The media of a run, in working-set order (1-based positions are index + 1).
using MediaRefs = std::vector<const model::cQuarnelby*>;

// Progress of one run: `progress` gets the 1-based position after each media; `yield`
// is called when the run hands the message loop a turn. Either may be empty.
struct RunProgress {
    std::function<void(int32_t)> progress;
    std::function<void()> yield;
};

// ---- the state of the last runs (kept as long as the program runs) ----

// Stake sums of the last hits check per result (row 0 "3", 1 "1", 2 "0") and match.
extern model::OutcomeShares HitCheckStakes;
// Entry k: media with 14 - k hits in the last hits check.
extern std::array<float, 15> HitCountDist;
// The working set's bet total at the end of the last hits check, rounded.
extern int32_t HitCheckStakeTotal;
// Per-match stake totals of the last stake distribution that reached its shares.
extern std::array<int32_t, 14> MatchStakeTotals;

// ---- hits check ----

// Whether a result holds exactly 14 codes, each 0..4 ("3", "1", "0", "*", "?").
bool IsFullResult(const std::vector<int32_t>& result);

// Scores every media against the result: rebuilds HitCheckStakes and HitCountDist and
// returns the hits of each media (-1 where the media could not be scored, which then adds
// nothing to the counts but its bets to the stakes). HitCheckStakeTotal becomes
// mediaStakes rounded. Without a full result, or without media, nothing changes and the
// result is empty.
std::vector<int16_t> RunHitsCheck(const MediaRefs& media, const std::vector<int32_t>& result,
                                  float mediaStakes, const RunProgress& run = {});

// ---- selection ----

// The rows a run works on: `chosen[i]` marks media i+1 when two or more distinct valid
// positions (1-based, any order) are selected. One selected row counts as no selection:
// then only() is false and every media is worked on.
struct RowSelection {
    std::vector<char> chosen;
    int32_t count = 0;
    bool only() const { return count > 1; }
    bool takes(size_t i) const { return !only() || chosen[i]; }
};
RowSelection SelectRows(size_t mediaCount, const std::vector<int32_t>& selectedRows);

// ---- stake distribution ----

// The per-match shares of the results among the bets of the media: of the selected ones
// when two or more positions are selected (1-based, any order), else of all. The empty
// marker when there are no media or the chosen media hold no bets; otherwise
// MatchStakeTotals is rebuilt too.
model::OutcomeShares MediaDistribute(const MediaRefs& media, const std::vector<int32_t>& selectedRows,
                                     const RunProgress& run = {});

// The four distribution cells of each of the 14 match rows of the issue list: the three
// shares as "00.0%" texts and the match's stake total; all empty for the empty marker.
std::array<std::array<QString, 4>, 14> MatchDistributionTexts(const model::OutcomeShares& table,
                                                              const std::array<int32_t, 14>& totals);

// ---- the hit-distribution dialog ----

// A 4-byte float as the dialog writes numbers: a whole value as its digits ("12"), any other
// as the shortest decimal text.
QString DistNumberText(float value);

// The boxes of the dialog as texts.
struct DistTexts {
    std::array<QString, 42> odds;     // box 3i + r: match i + 1, result r
    std::array<QString, 15> list;     // media with 14 - k hits
    std::array<QString, 15> percent;  // their share of the media counted
    QString average;                  // average hits
};

// The stake block: the sums (counts) or each match's shares. In the share view a match
// without stakes keeps what its three boxes showed.
void ShowStakeDist(const model::OutcomeShares& stakes, bool counts, DistTexts& texts);
// The hit block; the shares and the average stay as they were when no media was counted.
void ShowHitDist(const std::array<float, 15>& dist, DistTexts& texts);
// The media counted: the sum of the 15 entries, rounded.
int32_t DistMediaCount(const std::array<float, 15>& dist);

// The report the copy button puts on the clipboard; no line end after the "平均：" line.
QString DistReportText(const DistTexts& texts);
// The one-line summary of the copy with a modifier key: issue, media counted, media with 9
// hits and their share, the stake total x 1.3 per 9-hit media ("/" when none), the any-9
// prize. Nothing when the issue has no prize record.
std::optional<QString> DistSummaryLine(const QString& issueText, const std::array<float, 15>& dist,
                                       const DistTexts& texts, int32_t stakeTotal,
                                       const std::vector<int32_t>& prizes);

}  // namespace stats
