#pragma once
// Pasted match conditions: one media per line with an optional mode and a "连续" flag, as the
// main window's matching runs read them from their condition files; and the two small
// exchange sorts of text lists that the matching runs and several tool windows use.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace formats {

// Modes of a match condition.
enum MatchMode : int32_t { MatchExact = 0, MatchFuzzy = 1, MatchReverse = 2, MatchSimilar = 3 };

// One line of a match-condition text.
struct MatchCondition {
    // The first blank-separated field of the line when it is longer than 13 characters (14
    // results run together or joined by "-"); empty when the line holds no condition.
    QString Items;
    int32_t Mode = MatchExact;
    bool Consecutive = false;  // the line asks for "连续"
};

// One record per line up to the last non-empty one (0-based like the lines); empty when the
// text holds no non-empty line. A line ending in "-" or a form feed continues on the next
// line. markedIndex receives the index of the last line that began with "-" or a form feed
// (that character is dropped), 0 when none did. ",", "，" and TAB separate fields like a blank.
std::vector<MatchCondition> ParseMatchLines(const QString& text, int32_t& markedIndex);

// 1 when the text contains "模糊", else 2 for "反向", else 3 for "相似", else 0.
int32_t ParseMatchMode(const QString& text);

// Sorts the list in place by character codes with the exchange sort: for each position i,
// every later entry that compares to entry i as `order` says (1: entry i is greater, -1: it
// is less) trades places with it; any other order leaves the list as it is. `yield`, when
// given, runs after the 728th comparison and after every 729 more.
void SortStrings(QStringList& list, int32_t order, const std::function<void()>& yield = {});

// Reorders items and keys together by the keys, with the exchange sort: for each position i,
// every later position k whose key compares to key i as `order` says (1: key i is greater,
// -1: key i is less) trades places with i. Entries with equal keys end in the order this
// exchange gives. Nothing happens when the two lists differ in length.
void SortStringsByKey(QStringList& items, QStringList& keys, int32_t order);

}  // namespace formats
