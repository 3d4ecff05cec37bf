#pragma once
// The condition text file: the settings of a fixed-field condition (cFilter) as text, one
// condition per line, "key TAB value" (the single-bet line: "单注命中 TAB bet TAB range").
// A line that carries one more field (the condition dialog appends TAB "0" when a
// condition's box is clear) is switched off and not read. Lines are separated by CR LF
// (LF alone is read too); keys are compared exactly, without trimming, and unknown keys
// are skipped, so files of the batch tools with keys of their own read without harm.
//
// Range values are read with util::GetIntRange and util::ParseSingleRange (a range is one
// number, or two numbers joined by ","; either may be left out, either order).
#include <QString>
#include <cstdint>
#include <optional>

#include "filter/cFilter.h"
#include "platform/vb/VbError.h"

namespace filter {

// A new condition filled from the file; all defaults when the file does not exist or is
// empty. An error while reading (a number too large for its field) ends the reading: the
// condition comes back as filled so far, and `error` (when given) names the file, the line
// and the reason; it is left empty when the whole file was read.
cFilter LoadFilterFile(const QString& path, QString* error = nullptr);

}  // namespace filter
