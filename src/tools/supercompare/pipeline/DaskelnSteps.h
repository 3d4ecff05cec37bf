#pragma once
// The five numbered steps ① to ⑤ of the super comparison run (frmDaskeln). Each takes a set of
// media summaries and returns a new set; a step that keeps media without sorting keeps their
// order, and every step returns the empty set for an empty input. Ties of the sorting steps
// come out as the cArraySort family's index sort leaves them.
//
//   ①  SelectRange       the media ranked from..to, by bet count (sort) or in set order
//   ②  CoverStep         repeated media dropped (MediaUnique), then the media whose masks
//                        contain the smallest media's at N matches or more (MediaCoverMin)
//   ③  DeleteMaxStep     the holders of the largest sla, slb, slc dropped when at most MaxA,
//                        MaxB, MaxC of them hold it (DeleteMaxChoice)
//   ④  ExpectOffset      media within `value` of the lowest expectation, or the `value` % of
//                        the media with the highest expectation
//   ⑤  TakeRunByChoice   the longest run in expectation order whose sla, slb and slc spreads
//                        stay within LimA, LimB, LimC (ChoiceRunLength)
#include <cstdint>
#include <vector>

#include "formats/MediaListLoaders.h"

namespace daskeln {

using MediaSet = std::vector<formats::MediaSummaryD>;

// Ranks from..to (1-based): both below 1 read as 1..n; each end is cut to n and reversed ends
// are exchanged.
MediaSet SelectRange(const MediaSet& set, bool sort, int32_t from, int32_t to);

MediaSet CoverStep(const MediaSet& set, bool unique, int32_t n);
// The first media of each set of 14 masks, in order.
MediaSet MediaUnique(const MediaSet& set);
// The reference is the first media with the fewest bets; a media stays when its mask contains
// the reference's at n matches or more.
MediaSet MediaCoverMin(const MediaSet& set, int32_t n);

// Which choice count DeleteMaxChoice reads.
enum class Choice { First = 0, Second = 1, Third = 2 };
MediaSet DeleteMaxStep(const MediaSet& set, int32_t maxA, int32_t maxB, int32_t maxC);
// Unchanged when more than n media hold the largest value; empty when every media holds it;
// otherwise without its holders.
MediaSet DeleteMaxChoice(const MediaSet& set, Choice which, int32_t n);

// percent: the CLng(value * n / 100) media of the highest expectation, highest first;
// otherwise the media, lowest expectation first, up to the lowest + value (as a Single).
MediaSet ExpectOffset(const MediaSet& set, bool percent, float value);

MediaSet TakeRunByChoice(const MediaSet& set, int32_t limA, int32_t limB, int32_t limC);
// The length of the run of `sorted` from `start` (0-based) whose spreads stay within the
// limits (a spread equal to its limit stays); 0 past the end.
int32_t ChoiceRunLength(const MediaSet& sorted, int32_t start, int32_t limA, int32_t limB, int32_t limC);

}  // namespace daskeln
