#pragma once
// The draw of an issue read from two pages: the portal's draw page (14 results, the sales of
// both games, the prize table) and the odds portal's draw-information page (14 results).
// Both add to the pending values that the results task primed (the pending results text,
// "3-1-0-..." with "*" for an open match, and the eight pending prize figures in page order:
// 14-match sales, any-9 sales, first-prize winners and amount, second-prize winners and
// amount, any-9 winners and amount); ApplyDrawResults then stores them for the issue.
//
// `issue` is always the issue the page was requested for: a page naming another issue adds
// nothing.
#include <QString>
#include <cstdint>
#include <vector>

class MainServices;

namespace web {

// How many of the three parts (sales, prize table, 14 results) were read, 0 to 3. Prize
// figures are taken only where the pending figure is still 0; sales always replace them when
// numeric. A prize figure that is not a number raises vb::Error 13 (what was read before it
// stays). A pending results text of 14 "*" becomes empty.
int32_t ParsePrizeResultPage(const QString& text, int32_t issue, QString& pendingResult,
                             std::vector<int32_t>& pendingPrizes);

// True when the page gave 14 results for the issue. An all-"*" pending text becomes empty.
bool ParseResultInfoPage(const QString& text, int32_t issue, QString& pendingResult);

// Stores the pending values into the issue's record: 14 results replace its results; any
// non-zero figure makes the eight figures its prize record (record order). With neither
// sales nor 14 results nothing more happens; otherwise the result file is written when it can
// be (14 results, or a seven-figure prize record) and the issue information is shown again
// when the issue is the current one. A failed write is reported on the Main panel. While a
// run holds the issue records the values wait and are stored when the hold ends.
void ApplyDrawResults(int32_t issue, const QString& pendingResult, const std::vector<int32_t>& pendingPrizes,
                      MainServices* services);

}  // namespace web
