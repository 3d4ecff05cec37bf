#pragma once
// The rows of the Wenlorn media processing window: one formats::MediaSummaryE per media of
// the open file (Combination is the combination text, Text the compact items, Marked the
// mark of the leading share, ToolNumber the number of the block that holds the row, 0 for
// none), and their orders.
//
// Sort codes: 0 file order, 1/2 expectation up/down, 3/4 cold-hot degree up/down, 5/6 bet
// count up/down, 7/8 combination up/down.
#include <vector>

#include "formats/MediaListLoaders.h"

namespace supercompare {

using WenlornRow = formats::MediaSummaryE;
using WenlornRows = std::vector<WenlornRow>;

// The block number of a row (0: in no block).
inline int32_t UnitOf(const WenlornRow& r) { return r.ToolNumber; }

// Sorts by code 0..6 and marks the first round(n x share) rows (halves to even); the others
// are unmarked. Keys: i + n x (Expect x 10000) or i + n x (Degree x 10000) in double
// precision, i + n x Amount as a Long, negated for the descending codes, each held as a
// single-precision value and ordered by the number list's sort (equal values keep file order
// ascending and reverse it descending). An empty array when there are no rows, the share
// marks none, or a bet-count key (codes 5 and 6) lies beyond the Long range.
WenlornRows SortAndMarkShare(const WenlornRows& rows, int sortCode, float share);
// The same order for codes 1..6 without touching the marks (bet-count keys beyond a Long
// are taken in 64 bits); fewer than two rows come back as they are.
WenlornRows SortRows(const WenlornRows& rows, int sortCode);
// Orders the rows in place by their combination texts (compared without regard to case),
// ascending for direction 1 and descending for -1, in exactly the order of the exchange sort
// (for each i, each later j: swap when row i's text sorts after (1) or before (-1) row j's);
// equal texts never swap. The texts are ranked once, so the exchange runs on numbers.
void SortByCombo(WenlornRows& rows, int direction);

}  // namespace supercompare
