#pragma once
// Shared switches and tables behind the media measures, and the reading of match-set
// arguments.
//
// The measures of cQuarnelby (t3 ... Degree) take a MatchSet: a 14-bit mask of the chosen
// matches (kAllMatches when the caller gave no argument, 0 when its arguments chose no match).
// The script boundary builds the mask from its values with the helpers below: whole numbers
// through MatchSetOfNumber, texts through MatchSetOfText, and ORs the results.
#include <QStringView>
#include <cstdint>

#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"
#include "platform/turns/Touch.h"

namespace model {

// The table behind Expect and Degree: 0 the current issue's Probs, 1 its Votes,
// 2 StakeDistribution, any other value EvenProbTable().
extern int32_t ExpectBasis;

// The per-match shares of the results among the single bets of the working set; empty until
// the main window's distribution command stores one.
extern OutcomeShares StakeDistribution;

// 1/3 for "3" and "0" at every match, and 1 minus those two for "1".
const OutcomeShares& EvenProbTable();

// Whether a share table covers the 14 matches.
inline bool coversMatches(const SingleTable& t) { return t.UBound() == kMatches - 1; }

// The table that ExpectBasis chooses, EvenProbTable() when that one does not cover 14 matches.
namespace detail {
const OutcomeShares& expectTable();
}  // namespace detail
inline const OutcomeShares& ExpectTable(const turns::CallSite& at = turns::CallSite::current()) {
    turns::Touch(turns::state::CurrentIssue, at);
    return detail::expectTable();
}

// The match chosen by a whole number (1..14), or 0.
MatchSet MatchSetOfNumber(long long number);
// The matches chosen by a text: one number, or two numbers joined by "-" (a range in either
// direction), each rounded halves to even; anything else chooses none.
MatchSet MatchSetOfText(QStringView text);

// Expected hits of 14 masks under a table (a full match adds 1, others the shares of their
// results), over the chosen matches in match order, summed in single precision.
float expectedHits(const MaskItems& masks, const OutcomeShares& table, MatchSet chosen = kAllMatches);
// The number of admitted results divided by 3, over the chosen matches, summed in single
// precision.
float mathExpectation(const MaskItems& masks, MatchSet chosen = kAllMatches);

// What a list row shows of a media's measures, over all matches under the current issue, in
// one pass: each value the same as its own member gives (t3 ... t0, CountChoices, Degree and
// Expect), the expectation worked out once for both of its cells.
struct RowMeasures {
    int32_t t3 = 0, t1 = 0, t0 = 0;
    int32_t first = 0, second = 0, third = 0;  // sla, slb, slc
    float degree = 0, expect = 0;
};
RowMeasures MeasureRow(const cQuarnelby& media);

// The sort keys of a media line, numbered as the working set's sort choices: 1 Amount, 2 to 4
// t3 t1 t0, 5 to 7 sla slb slc, 8 Degree and 9 Expect (under ExpectBasis), 10 the win/draw/
// loss counts as one number (t3*225 + t1*15 + t0), 11 the first/second/last counts likewise;
// any other key 0.
float MediaSortKey(const cQuarnelby& m, int32_t key);

}  // namespace model
