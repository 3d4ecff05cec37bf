#pragma once
// The extra step 附加处理 of the super comparison run: sort and take a window of ranks, pair
// two bet counts by expectation, keep the majority pick at two matches, keep the densest band
// of a choice count or of the author numbers, and the expectation trims. Every operation
// returns a new set (unsorting ones keep the order) and the empty set for an empty input.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "groups/SortAndTake.h"
#include "tools/supercompare/pipeline/DaskelnSteps.h"

namespace daskeln {

// What the shared sort keys read of a media summary.
groups::SortMeasure SortMeasureOf(const formats::MediaSummaryD& m);

// The media sorted by one of the eleven keys (groups::SortAndTakeOrder; descending by
// 1000000000 - value), positions first..last (0-based).
MediaSet SortAndTake(const MediaSet& set, int32_t key, bool descending, int32_t first, int32_t last);

// 对比: the media of `a` bets (in order) followed by those of `b` bets whose expectation lies
// at most `tolerance` above the lowest expectation of the first group; empty when either group
// is empty. With a = b the first group alone is returned, each media once.
MediaSet CompareByAmount(const MediaSet& set, int32_t a, int32_t b, float tolerance);

struct MaskMajority {
    bool qualifies = false;
    uint8_t mask = 0;
    int32_t count = 0;
};
// At `match` (1..14): qualifies when two mask values or more occur and none of them fewer
// than n times; the majority is the largest count, at the smallest mask of that count.
MaskMajority MatchMaskMajority(const MediaSet& set, int32_t match, int32_t n);
// 组合: the majority pick at the first qualifying match, then at the last qualifying match
// of what remains.
MediaSet ComboStep(const MediaSet& set, int32_t n);

enum class Measure { Sla, Slb, Slc, Author };
// The number of media per value 0..14 of the measure (other values are not counted).
std::array<int32_t, 15> ChoiceHistogram(const MediaSet& set, Measure which);
struct Window {
    int32_t start = 0;
    int32_t total = 0;
};
// The first window of `width` values (below 1 or above 15: 15) with the largest total.
Window BestWindow(const std::array<int32_t, 15>& histogram, int32_t width);
// The media whose value lies in the best window of n + 1 values (values 0..14 only; a
// negative n keeps none).
MediaSet KeepBestWindow(const MediaSet& set, Measure which, int32_t n);

// The numbers the text names ("5,6,7,8", "3-9"; filter::Str2Set), sorted and each once.
std::vector<int32_t> ParseCountSet(const QString& text);
bool CountSetHas(const std::vector<int32_t>& counts, int32_t n);

// On a set sorted by ascending expectation: the outlying low and high media leave (their
// neighbour more than `gap` away), then the top falls back to within zone1 (one zone) or
// zone2 (two zones) of the lowest; a span of more zones keeps the lowest alone.
MediaSet ExpectGapTrim(const MediaSet& sorted, float gap, float zone1, float zone2);
// The lMin media with the most bets and the lMax with the fewest leave, then the rest in
// ascending expectation is cut as in ExpectGapTrim's last step.
MediaSet AmountTrimExpect(const MediaSet& set, int32_t lMin, int32_t lMax, float zone1, float zone2);

}  // namespace daskeln
