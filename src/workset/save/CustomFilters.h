#pragma once
// Three fixed filters of the working set ordered by customers. Each kills the media it
// rejects (nothing is removed; the restore command takes the marks back), keeps the live
// count and the bet total, and refreshes the media panel.
#include <QString>
#include <cstdint>

#include "model/cQuarnelby.h"

class MediaWorkingSet;

namespace wssave {

// Kills every live media whose choices counted by odds rank equal its choices counted by
// result (sla = t3, slb = t1, slc = t0). Returns the number killed.
int32_t FilterNandrik(MediaWorkingSet& ws);

// Three media form a triple when they hold the same mask in 13 matches and the three masks
// of exactly one match together admit all three results (a match of 310 in all three counts
// in both numbers).
bool IsCorvelTriple(const model::MaskItems& a, const model::MaskItems& b, const model::MaskItems& c);

// Flags non-overlapping triples of consecutive positions, greedily from the top (kill marks
// play no part), then kills every live media outside them and says "媒体定制选取完毕。" (the
// Media panel shows what is left). Returns the number of flagged positions.
int32_t SelectCorvelTriples(MediaWorkingSet& ws);

// Sorts the working set by the expectation column (order 0 descending, else ascending), then
// compares rounded expectations (two decimals): kind 0 the neighbours (1,2), (3,4) ...; kind 1
// every pair of live media, a killed media taking no further part. A pair whose difference
// lies outside [min, max] loses its second media. Returns the number killed.
int32_t FilterByExpectDiff(MediaWorkingSet& ws, int32_t kind, int32_t order, float min, float max);

// The expectation dialog's saved choices (order, kind and range text); true only when all
// three are usable.
bool ReadExpectFilterSettings(int32_t& kind, int32_t& order, float& min, float& max);

}  // namespace wssave
