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
    bool RepeatBeyondLong = false;  // the repeat piece's whole value does not fit a Long
    bool operator==(const StakeEntry&) const = default;
};

// The entries in text order; empty for an empty text, a game count outside 1..14 or no
// valid item. A repeat count is the second piece rounded halves to even (1 when missing or
// not a number); it is held as given, also below 1. One beyond a Long is held at the Long's
// end and marked.
std::vector<StakeEntry> ParseStakeSequence(const QString& text, int32_t games);

// The slot list: each entry's BetCountTable row repeat-count times, in entry order, kept as
// runs (a run of any length takes no memory of its own). Every slot is equally likely to be
// drawn.
class StakeSlots {
public:
    size_t size() const { return total_; }
    bool empty() const { return total_ == 0; }
    // The BetCountTable row at a 0-based slot below size().
    int32_t operator[](size_t slot) const;
    // Every slot written out, for short lists.
    std::vector<int32_t> ToVector() const;
    // The row of each run of slots, in slot order (a row may stand in several runs).
    const std::vector<int32_t>& Rows() const { return rows_; }

private:
    friend StakeSlots ExpandStakeSequence(const std::vector<StakeEntry>& entries);
    std::vector<size_t> ends_;   // slots up to the end of each run
    std::vector<int32_t> rows_;  // the row of each run
    size_t total_ = 0;
};

// A repeat count below 1 gives no slots. Empty when no entry gives a slot, and when the
// number of slots, a Long, overflows (a repeat count beyond a Long, or a sum beyond one):
// such a sequence counts as not set.
StakeSlots ExpandStakeSequence(const std::vector<StakeEntry>& entries);

}  // namespace generate
