#pragma once
// The cover statistics the plain way, for checking the fast pass: every media's bets listed
// with cQuarnelby::Stakes and counted one by one in byte counters.
#include <span>

#include "stats/CoverStats.h"

namespace stats {

CoverStatResult MediaCoverStatReference(std::span<const CoverMediaItem> media, bool localMediaCover);

}  // namespace stats
