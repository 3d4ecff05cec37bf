#pragma once
// Statistics members of the script object over number lists (see cMediaScriptStats.cpp).
// A number list is a member's variable argument list: numbers, "a-b" range texts (exactly two
// pieces; how the ends are read depends on the member) and one-dimensional arrays.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "platform/script/Dispatchable.h"

namespace mediascript::stats {

// Loose: each end by its leading number, 0 when none; Whole: the same, then rounded halves to
// even (error 6 beyond a Long); Strict: both ends must be numeric texts, else the text is skipped.
enum class RangeRule { Loose, Whole, Strict };

struct ListKinds {
    bool floats;         // Single and Double arguments count
    bool floatArrays;    // arrays of Single or Double count
    bool variantArrays;  // script-built arrays count (their number elements)
    RangeRule rule;
    double lo = -DBL_MAX;  // range ends clipped to lo..hi
    double hi = DBL_MAX;
};

float Sum(script::CallArgs& a);
float Prod(script::CallArgs& a);
float Ave(script::CallArgs& a);
// which: 0 Min, 1 Max, 2 Range.
float Extreme(script::CallArgs& a, int which);
// Large (largest true) or Small: the last argument is k.
float KthValue(script::CallArgs& a, bool largest);
float Median(script::CallArgs& a);
// The one most frequent whole number 1..80; empty when there is none or a tie.
std::vector<int32_t> Mode(script::CallArgs& a);
// Longest run of elements equal (Ctn) or not equal (Distance) to myItem.
int32_t Run(const script::Value& ItemList, const script::Value& myItem, bool equal);
// which: 0 avedev, 1 var, 2 stdev, 3 rsd. A Double, or the Integer -1 when undefined.
script::Value Dispersion(script::CallArgs& a, int which);

}  // namespace mediascript::stats
