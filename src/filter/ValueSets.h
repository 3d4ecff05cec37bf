#pragma once
// Small parsers that turn typed number lists into sets: match lists ("1-9", "1,3,5"), issue
// lists, bet-count lists and 14-group multiples ("3-1-0-31-...").
//
// Every function here is free of state and reports nothing: items that are no number or lie
// outside their range are skipped (Str2SetChecked alone raises, see there). An empty vector stands for the
// empty marker array (bounds -1 to -1) that callers test by its upper bound.
//
// Numbers are read with VB's numeric test (vb::parseNumber: blanks around a number are
// allowed, the empty item is no number) and rounded to whole numbers, halves to the even
// neighbour. A number that does not fit a Long is skipped like any other out-of-range item.
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace filter {

// Distinct whole numbers in order of first appearance. Items are separated by ","; an item
// is one number (negative ones too) or a range "a-b" of two numbers, read in either
// direction, adding every whole value between. Any other item is ignored. A range of more
// than 3^14 values adds its first 3^14 from the low end (no count of the program is larger).
// Empty for an empty text or when no item is usable.
std::vector<int32_t> Str2Set(const QString& text);

// Str2Set for a list of counts the user typed whose every number is read: a number (or a range
// end) beyond a Long raises the overflow (vb::Error 6) instead of being skipped.
std::vector<int32_t> Str2SetChecked(const QString& text);

// Seven-digit issue numbers 2004028..2099999, as Str2Set reads its items. A number from
// 4028 to 99999 is a short issue number and gets 2000000 added (09069 is 2009069). A range
// is read in either direction and cut to 2004028..2099999; every whole value in it is added,
// whether or not an issue carries that number.
std::vector<int32_t> Str2SetB(const QString& text);

// Sorted 0-based match indexes of the numbers 1..14 among the ","-separated items (no
// ranges), each once. All 14 (0..13) for an empty text; empty when no item names a match.
std::vector<int32_t> ParseMatchNumbers(const QString& text);

// Match numbers 1..14 to 0-based indexes, in order, duplicates kept; other values dropped.
// Empty when none is left.
std::vector<int32_t> MatchNumbersToIndices(std::span<const int32_t> values);

// 14 "-"-separated groups to their result masks (bit 1 for a "3" in the group, 2 for "1",
// 4 for "0"; any other character adds nothing, so "*" and "?" give 0). Empty when the text
// does not split into exactly 14 groups.
std::vector<uint8_t> ComboMasks(const QString& text);

// Bet counts and their rows in model::BetCountTable, in order of addition.
struct BetCountSet {
    std::vector<int32_t> Keys;   // bet counts
    std::vector<int32_t> Items;  // row of each bet count in BetCountTable

    int32_t Count() const { return static_cast<int32_t>(Keys.size()); }
    bool Exists(int32_t betCount) const;
    // The row of a bet count of the set, -1 when it is not in the set.
    int32_t Item(int32_t betCount) const;
};

// The bet counts of BetCountTable that the ","-separated items name. An item that is a bet
// count of the table, written as the table writes it, adds that count; otherwise an item read
// by formats::ParseRange ("8-10", "10-8", "7", "10%-20%") adds every bet count of the
// table inside it, in table order. Counts already present are not added again. Empty for an
// empty text.
BetCountSet ParseBetCountSet(const QString& text);

}  // namespace filter
