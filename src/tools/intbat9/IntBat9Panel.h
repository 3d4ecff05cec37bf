#pragma once
// The rules of the any-N generation window's set-up panel, without widgets: the layouts a
// number of matches allows, the match-box buttons, the totals text and the design output
// template. The window binds them to its controls.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace intbat9 {

// The match count of a text: the whole number of the trimmed text when it is numeric
// (halves to even); nothing otherwise. The caller checks the range.
std::optional<int64_t> GamesOfText(const QString& text);

// The layout items for n matches, one per bet count of BetCountsUpTo(n) in table order:
// bet count, "[", single matches, ",", doubles, ",", triples, "]" ("72[9,3,2]" for n 14).
// Empty for n outside 1..14.
QStringList LayoutItems(int32_t n);

// The bet count at the head of a layout item ("2048[3,11,0]" -> 2048); 0 when none.
int32_t LayoutBetCount(const QString& item);

using GameBoxes = std::array<bool, 14>;

// "√" (all true) and "×" (all false) with the modifier mask of the release: Shift alone
// inverts every box, Ctrl alone ticks boxes 1..n and clears the rest, n the whole number of
// `gamesText` from 0 to 14 (any other text changes nothing: nullopt); any other mask is a
// plain click.
std::optional<GameBoxes> GameBoxesAfterClick(const GameBoxes& boxes, bool all, int shift,
                                             const QString& gamesText);

// A list index read back from the settings store: the text must be numeric with a value
// from 0 up to below `count`; the index is its whole number (halves to even), which must lie
// in the list as well ("-0.4" and "13.6" of 14 items fail, "3.6" gives 4).
std::optional<int> StoredListIndex(const QString& text, int count);

// "<media>条，<stakes>注。"
QString TaskTotalText(int64_t media, int64_t stakes);

// The output template a first opening shows: a folder "足彩媒体" under the user's home.
QString DefaultOutputTemplate();

}  // namespace intbat9
