#pragma once
// The draw table of the intelligent generators and the conversions between odds,
// percentages, probabilities and odds texts.
//
// A draw table holds 1000 entries per match; entry k*1000 .. k*1000+999 belong to match
// k, each holding k*16 + o (o the outcome index 0, 1, 2 for "3", "1", "0"), the entries
// of outcome 0 first, then 1, then 2, each outcome taking its share of the 1000. A
// generator picks a result of match k by drawing a uniform index within its block.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "model/DrawTable.h"
#include "model/IssueRecord.h"

namespace model {

inline constexpr int kDrawsPerMatch = 1000;
inline constexpr int kDrawTableSize = 14 * kDrawsPerMatch;

// The program's draw table: empty until a generator builds it.
extern DrawTable OutcomeTable;
// Set from the generation windows' check boxes; read by BuildOutcomeTable.
extern bool IntReverse;
extern bool IntEnhanced;

// What kind of numbers a row of three is: 2 percentages (sum 99..101), 1 decimal odds
// (payout ratio abc / (ab + ac + bc) within 0.5..1.5), else 0 (also when ab + ac + bc = 0).
int16_t OddsTripleKind(float a, float b, float c);

// A new 14000-entry draw table from 14 matches of shares, with the reversal (IntReverse)
// and the favourite lift (IntEnhanced) applied to a copy. The empty table when the shares
// do not cover exactly 14 matches, when any share is exactly 0, or when a match's rounded
// counts cannot fill its 1000 entries (a negative count, or "3" and "1" together above
// 1000); `why`, when given, then receives the reason.
DrawTable BuildOutcomeTable(const OutcomeShares& shares, QString* why = nullptr);
DrawTable BuildOutcomeTable(const OutcomeShares& shares, bool reverse, bool enhanced, QString* why = nullptr);

// The largest and the smallest of one match's shares trade places.
void ReverseShares(float& x0, float& x1, float& x2);
// Lifts the favourite's share s to (7s - 1)/3 - s^2; the other two share the rest in their
// old proportion.
void EnhanceProb(float& p3, float& p1, float& p0);

// Narrows a draw table to the listed matches (0..13), block j re-tagged j*16 + o. False
// (table untouched) for a list of 0 or more than 14 matches, a match outside 0..13, or a
// table that does not hold the listed matches' blocks.
bool SelectMatchDraws(DrawTable& table, const std::vector<int32_t>& matches);

// Odds numbers ("12.34" followed by "#" or a line end) regrouped three to a CRLF line when
// the text holds at least 42 of them; otherwise the text unchanged.
QString OddsTextToRows(const QString& text);

// A file of 14 matches of probabilities, percentages or decimal odds as shares; the empty
// table (no matches) when the file is missing, empty or has fewer than 14 usable rows. A row
// is a line with its end (CR LF, LF or CR): a last line without one is no row.
OutcomeShares LoadOddsTable(const QString& path);

// Gives every exact-zero share 0.001, taken from a larger share of the same match.
void LiftZeroShares(OutcomeShares& shares);

// Odds of one match's shares: payout ratio 0.9 (or 1.01 x a share of 0.9 or more), odds
// ratio / share for shares strictly between 0 and 1, 0 otherwise.
std::array<float, 3> OddsRowToPl(float a, float b, float c);
// OddsRowToPl of every match; the empty table for an empty one.
OutcomeShares OddsToPl(const OutcomeShares& shares);
// "[欧洲赔率]" CRLF name "=" then every odds value with two decimals followed by "#";
// the empty text for an empty table.
QString EuroOddsSection(const OutcomeShares& odds, const QString& name);

// Binomial coefficient of the larger over the smaller argument; 1 when either is 0 (or the
// smaller is negative).
int32_t Combin(int32_t a, int32_t b);

// Digit i = (value \ 15^(6 - i)) mod 15, most significant first.
std::array<int32_t, 7> UnpackBase15(int32_t value);
// Sum of digits(i) * 15^(6 - i); -1 unless there are exactly 7 digits.
int32_t PackBase15(const std::vector<int32_t>& digits);

}  // namespace model
