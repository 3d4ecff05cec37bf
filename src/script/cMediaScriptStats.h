#pragma once
// Statistics members of the script object over number lists (see cMediaScriptStats.cpp).
// A number list is a member's variable argument list: numbers, "a-b" range texts (exactly two
// pieces; how the ends are read depends on the member) and one-dimensional arrays.
#include <cfloat>
#include <cstdint>
#include <functional>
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
    double lo = -DBL_MAX;  // ranges are cut to lo..hi in whole steps (their values are kept)
    double hi = DBL_MAX;
    bool wholeOnly = false;        // only Byte, Integer and Long arguments (floats ignored)
    bool wholeEnds = false;        // strict ranges: both ends first taken to whole numbers
    bool numericElements = false;  // script-built arrays: numeric-text elements count too
};

// Calls fn(v) for every value of the number list args[first .. last).
void forEachValue(script::CallArgs& args, int first, int last, const ListKinds& k,
                  const std::function<void(double)>& fn);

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

// ---- sequences and patterns (cMediaScriptSequences.cpp) ----
// Distinct whole values 0..32767 in order of first appearance.
std::vector<int32_t> Unique(script::CallArgs& a);
// Distinct whole values 0..15 ascending.
std::vector<int32_t> Sort(script::CallArgs& a);
// All values ascending (or descending), duplicates kept; empty on any error.
std::vector<float> SortUpDown(script::CallArgs& a, bool down);
// 1-based position of the last argument in the flattened list, 0 when absent.
int32_t InArray(script::CallArgs& a);
int32_t RptGroup(script::CallArgs& a);
int32_t CtnGroup(script::CallArgs& a);
// Longest run of present (BallMaxLen) or absent (SpaceMaxLen) numbers of 1..42.
int32_t MaxLen(script::CallArgs& a, bool present);
// Arithmetic complexity of the distinct values 0..99 (error 9 when there is none).
int32_t AC(script::CallArgs& a);
float Mg(script::CallArgs& a);
float Mt(script::CallArgs& a);
int32_t Freq(script::CallArgs& a);
int32_t Rank(script::CallArgs& a);

}  // namespace mediascript::stats
