#pragma once
// The condition text file: the settings of a fixed-field condition (cFilter) as text, one
// condition per line, "key TAB value" (the single-bet line: "单注命中 TAB bet TAB range").
// A line that carries one more field (the condition dialog appends TAB "0" when a
// condition's box is clear) is switched off and not read. Lines are separated by CR LF
// (LF alone is read too); keys are compared exactly, without trimming, and unknown keys
// are skipped, so files of the batch tools with keys of their own read without harm.
//
// The two range readers here are this file's own: a range is one number, or two numbers
// joined by "," (either may be left out, either order). They are not the tool windows'
// range reading, which also takes "-" and "%".
#include <QString>
#include <cstdint>

#include "filter/cFilter.h"

namespace filter {

// A new condition filled from the file; all defaults when the file does not exist or is
// empty. An error while reading (a number too large for its field) ends the reading: the
// condition comes back as filled so far.
cFilter LoadFilterFile(const QString& path);

// Whole-number range. Empty text: false, min and max untouched. Otherwise min and max are
// first set to -1000000000 and 1000000000, then:
//   one item:   a number gives min = max = its value (true), else false;
//   two items:  a number in the first sets min, in the second max (an item that is no number
//               leaves its open bound); false when neither is a number; exchanged when
//               max < min;
//   more items: false.
// Values are rounded halves to even; one that does not fit a Long raises vb::Error 6.
bool ParseLongRange(const QString& text, int32_t& min, int32_t& max);

// The same with Single values (fractions kept) and the open bounds -1e9 and 1e9. A value
// beyond the Single range raises vb::Error 6.
bool ParseSingleRange(const QString& text, float& min, float& max);

}  // namespace filter
