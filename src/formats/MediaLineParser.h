#pragma once
// The media line parser: one line of a media file or paste to one media record.
//
// It knows the eight one-line media formats of this program and of the outside betting
// programs and tries them in a fixed order; the first that matches sets the record's name,
// author, items and (for two formats) hit ranges:
//   1. name, author and dash items separated by TAB, "|" or "‖" (blanks of the line dropped)
//   2. the super-media line  Y|author|compact items|min1-max1|min2-max2
//   3. dash items with one hit range  items,min,max
//   4. a single bet of 14 characters
//   5. author@dash items (blanks dropped)
//   6. bare dash or comma items (the whole line)
//   7. compact items with parenthesised groups (the whole line)
//   8. author=items with "-", "," or blanks between the groups
// A line no format reads gives a new record untouched (Amount -1, empty name and author).
// Source is not set; callers do.
//
// Each format is read by a hand-written scanner over the line's characters (no pattern runs,
// no copies of the groups): the name and the author are free text of at least one character
// without a line feed, each ending at the first mark after which the rest of its format
// follows. Cheap character tests in front of each format skip those that cannot match.
#include <QString>

#include "model/cQuarnelby.h"

namespace formats {

class SharedTexts;

// With `share`, the name and author read out of the line are the shared copies of equal texts.
model::cQuarnelby ParseMediaTextLine(const QString& Text, SharedTexts* share = nullptr);

}  // namespace formats
