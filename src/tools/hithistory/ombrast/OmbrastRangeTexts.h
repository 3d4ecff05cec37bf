#pragma once
// The range readers of the media hit statistics window (the issue chooser's GetRange is
// issueselect::GetRange): the offset of the range statistics (the shared decimal range), and,
// with rules of their own, the hit range, the class lines of the two class files and the
// range cells of its media list.
// "Reads as a number" is VB's IsNumeric (blanks around the number allowed).
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/vb/VbError.h"
#include "util/RangeTexts.h"

namespace ombrast {

// Signed real bounds of the expectation offset: the decimal range of util::GetDecimalRange
// (every "+" removed; a text with a "-" but no "," reads "-" as ",", so signed bounds are
// written with a comma, "-2.1,2.4"; one number gives both bounds, two numbers the smaller and
// the larger one; anything else, a bound beyond a Single included, gives false and leaves the
// bounds as they were).
inline bool GetRangeSng(const QString& szRange, float& sngMin, float& sngMax) {
    try {
        return util::GetDecimalRange(szRange, sngMin, sngMax);
    } catch (const vb::Error&) {
        return false;
    }
}

// Whole-number bounds: the full-width comma "，" and "-" read as ",". An empty text gives
// false with the bounds untouched; otherwise the bounds start at -1000000000 and 1000000000.
// One number sets both (rounded, halves to even); with two parts each number sets its bound,
// swapped when reversed, and the result is true when either did; a single part that is no
// number, or three or more parts, give false.
bool GetRangeLng(const QString& text, int32_t& lo, int32_t& hi);

// The classes of a class file's text, in file order. A line (CR LF or LF ended) counts when
// it holds at least 3 characters and, with "," read as "-", splits at "-" into exactly two
// numbers; reversed bounds are swapped. Bet-count bounds are rounded to whole numbers (halves
// to even), expectation bounds kept as single-precision reals. No usable line: empty.
std::vector<std::pair<int32_t, int32_t>> String2RangeLng(const QString& text);
std::vector<std::pair<float, float>> String2RangeSng(const QString& text);

// A range cell of the media list ("8-11"): exactly two parts at "-", both numbers, rounded
// to whole numbers (halves to even). Otherwise false with low and high untouched.
bool ParseRangeCell(const QString& text, int32_t& low, int32_t& high);

}  // namespace ombrast
