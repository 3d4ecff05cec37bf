#pragma once
// The range texts typed into the tools' boxes, each syntax under its own name. All readers
// keep no state; they return whether the bounds may be used and write them through the
// two output arguments. A "number" is what vb::parseNumber reads (blanks around it allowed);
// whole-number bounds are rounded halves to even, and a value that does not fit a Long
// raises vb::Error 6 to the caller (the parse then has no result), except in GetRange.
//
//   text                 GetIntRange          GetRange (issues)      GetHitsRange
//   "13,5"               5..13                5..13                  5..13
//   "128,"               128..1e9             128..1e9               false
//   "-3"                 -3..-3               -1e9..3                false
//   "5--3"               false                false                  5..3 -> 3..5
//   "30%-90%"            false                30..90                 30..90
//   "2008001 - 2008086"  false                2008001..2008086       2008001..2008086
#include <QString>
#include <cstdint>
#include <optional>

namespace util {

// What may be typed into the range boxes (besides the control keys, codes 1 to 31); anything
// else is dropped as it is typed (ui::filterKeys). Pasted and restored texts are not
// filtered, so every reader takes any text.
inline const QString kCountKeys = QStringLiteral("0123456789");          // a plain number box
inline const QString kPairRangeKeys = QStringLiteral("0123456789,");     // whole-number pairs
inline const QString kDecimalPairKeys = QStringLiteral("0123456789,.");  // Single pairs
inline const QString kHitRangeKeys = QStringLiteral("0123456789-,");     // hit ranges
inline const QString kIssueRangeKeys = QStringLiteral("0123456789-,");   // issue ranges

// What a run over many issues reports when its issue set is empty (the range text names no
// listed issue, or no issue was chosen).
QString NoIssueSetText();  // "尚未设定期次，或设置的期次有误。"

// The open bounds of the pair syntaxes: an end that is left out reaches to them.
constexpr int32_t kRangeOpenLow = -1000000000;
constexpr int32_t kRangeOpenHigh = 1000000000;

// Whole-number pair: one number, or two parts joined by ",". Empty text: false, min and max
// untouched. Otherwise min and max first take the open bounds, then:
//   one part:   a number gives min = max = it (true), else false;
//   two parts:  a number in the first sets min, in the second max (a part that is no number
//               leaves its open bound); false when both bounds are still open (also when
//               the text names exactly the open bounds); exchanged when max < min;
//   more parts: false.
// There is no other separator: "-" belongs to a signed number.
bool GetIntRange(const QString& text, int32_t& min, int32_t& max);

// The same pair syntax with Single bounds (fractions kept; open bounds -1e9 and 1e9). A
// two-part text fails when both bounds are still open. A value beyond the Single range raises
// vb::Error 6.
bool ParseSingleRange(const QString& text, float& min, float& max);

// Single pair of the batch filter tools. As ParseSingleRange, except that a two-part text
// fails only when min lies below -1e9 and max above 1e9 at once: two parts that are no
// numbers succeed as the open range -1e9..1e9.
bool GetFloatRange(const QString& text, float& min, float& max);

// Issue range: every "%" and blank removed and every "-" read as ",", then the whole-number
// pair rules of GetIntRange. So "2008086-2008001", "2008001,2008086" and
// "2008001 - 2008086" name one span, "2008001-" and "-2008086" are open at one end, and a
// list of ranges ("2008001-2008010,2008020", three parts) is refused. Any failure inside is
// false: a bound beyond a Long too (min and max then hold the open bounds).
bool GetRange(const QString& text, int32_t& min, int32_t& max);
// The same, except that a bound beyond a Long raises vb::Error 6 to the caller (the tools
// whose runs end through their own error path on it).
bool GetRangeOrOverflow(const QString& text, int32_t& min, int32_t& max);

// A number in decimal notation (a sign, digits, a decimal point, an exponent with "E"),
// blanks around it allowed; no hex, octal or "D" forms, no thousands separators. Nothing
// when the text is not such a number.
std::optional<double> ParseDecimal(const QString& text);

// Decimal range of the margins, limits and average conditions: every "+" removed; a text with
// "-" and no "," reads every "-" as "," (so "3-5" is 3..5 while "-1,+2" keeps its minus and
// is -1..2, and a lone "-2" is refused); then one number sets both bounds and two numbers
// are put in order. False for anything else (an empty text, three parts, a part that is no
// decimal number); the outputs then keep the values passed in. A number beyond the Single
// range raises vb::Error 6 (the outputs untouched).
bool GetDecimalRange(const QString& text, float& min, float& max);

// Hit range: every "%" removed, then every "--" and every other "-" read as ",". One number,
// or two numbers (exchanged when reversed); anything else is false. On false the outputs
// keep the values passed in. A minus can never belong to a number, so no bound is negative.
bool GetHitsRange(const QString& text, int32_t& min, int32_t& max);

// The size of a selection: a count, or a share of the media read when the text holds "%"
// (or the full-width "％"). The text is trimmed and both signs removed; nothing when the rest
// is not a number. The value is read from the start of the text as typed (blanks skipped,
// reading stops where a number cannot go on: "50%" gives 50, "5%0" gives 5), and divided by
// 100 for a share.
std::optional<float> ParseSelectSize(const QString& text);

// The number of media a size stands for among `total`: a size of 1 or more is a count, a
// smaller one a share of the total; both rounded halves to even (2.5 gives 2, 4.5 of 9 media
// gives 4). A count beyond a Long raises vb::Error 6.
int32_t SelectCount(float size, int32_t total);

}  // namespace util
