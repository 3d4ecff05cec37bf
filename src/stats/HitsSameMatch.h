#pragma once
// Comparisons across the media of the working set: the same-match counts of each media
// against the one above it, and the matches that every considered media got right
// (same-right) or wrong (same-wrong) against a typed result.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "stats/HitsCheck.h"

namespace stats {

// Entry m: considered media whose mask in match m + 1 admits the result (last run).
extern std::array<int32_t, 14> SameHitCounts;
// The number of media the last run considered.
extern int32_t SameHitMediaCount;

// For each media the number of matches in which both it and the media before it pick
// something and pick the same; -1 (an empty cell) for the first media. Empty for fewer than
// two media.
std::vector<int16_t> SameMatchCounts(const MediaRefs& media, const RunProgress& run = {});

// Counts the hits of the considered media per match against 14 result codes (0..2 for
// "3", "1", "0"; 3 is admitted by no mask): the selected ones when two or more positions
// (1-based) are selected, else all. Rebuilds SameHitCounts and SameHitMediaCount. Returns
// the number of same-right plus same-wrong matches; -1 (nothing changed) for fewer than two
// media or a result that is not 14 codes.
int32_t RunSimuHits(const MediaRefs& media, const std::vector<int32_t>& selectedRows,
                    const std::vector<int32_t>& result, const RunProgress& run = {});

// The lists of the same-right / same-wrong dialog.
struct SimuHitsLists {
    QString hits;  // "1,5,14": the same-right matches, ascending
    int32_t hitsCount = 0;
    QString miss;  // the same-wrong matches
    int32_t missCount = 0;
};
SimuHitsLists SimuHitsListsOf(const std::array<int32_t, 14>& counts, int32_t mediaCount);

// What a copy button puts on the clipboard: its own list without a modifier key; with one,
// "同对场次：" + hits + CRLF (when there are any) and "同错场次：" + miss + CRLF (likewise).
QString SimuHitsCopyText(const SimuHitsLists& lists, bool missButton, int shift);

}  // namespace stats
