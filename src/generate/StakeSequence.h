#pragma once
// Stake-count sequences: the text of a generation window's stake-count box, such as
// "96*3,128,1536x2", read into (bet count, repeat count) entries and spread into the slot
// list from which a run draws each media's layout.
//
// Items are separated by blanks, ",", "，", ";", "；" and "|" (empty items skipped); an item
// is a bet count optionally followed by "*" (or "x", "X", "×") and a repeat count; only the
// first two pieces of an item count. A bet count is kept when its text, trimmed, is exactly a
// key of BetCountIndex and its layout needs no more multiple matches than the game count.
#include <QString>
#include <cstdint>
#include <vector>

namespace generate {

struct StakeEntry {
    int32_t StakeCount = 0;
    int32_t Repeat = 1;
    bool operator==(const StakeEntry&) const = default;
};

// The entries in text order; empty for an empty text, a game count outside 1..14 or no
// valid item. A repeat count is the second piece rounded halves to even (1 when missing or
// not a number); it is held as given, also below 1.
std::vector<StakeEntry> ParseStakeSequence(const QString& text, int32_t games);

// The slot list: each entry's BetCountTable row written repeat-count times, in entry order.
// A repeat count below 1 gives no slots. Empty when no entry gives a slot, or when the list
// would pass kMaxStakeSlots (such a sequence counts as not set).
std::vector<int32_t> ExpandStakeSequence(const std::vector<StakeEntry>& entries);
inline constexpr int64_t kMaxStakeSlots = 50'000'000;

}  // namespace generate
