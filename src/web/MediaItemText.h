#pragma once
// Media picks as the working-set tools of the main window pass them: a text of 14 picks and
// the 14 result masks (bit 1 = "3", 2 = "1", 4 = "0").
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace web {

// 14 masks from a text of exactly 14 characters (one pick each) or a longer text of 14
// groups separated by "-"; a group holding "*" gives 7, otherwise each of "3", "1", "0" it
// holds adds its bit ("?" and "#" give 0). The text must start with "?", "*", "#" or a
// digit. Anything else gives the empty list.
std::vector<int32_t> Text2Items(const QString& text);

// The masks' plain texts ("310", "31", "?" for 0 ...) joined by "-", every "310" written
// "*". An empty list or a mask outside 0..7 gives the empty text.
QString Items2Text(std::span<const int32_t> items);

}  // namespace web
