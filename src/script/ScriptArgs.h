#pragma once
// Conversions between script values and the typed arguments and results of the objects that
// scripts call (the media record "Media", the script object "MediaInterface").
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/IssueRecord.h"
#include "platform/script/Value.h"

namespace mediascript {

// ---- results ----
inline script::Value str(const QString& s) { return script::Value::str(s); }
inline script::Value lng(int32_t v) { return script::Value::lng(v); }
inline script::Value boolean(bool b) { return script::Value::boolean(b); }
inline script::Value sng(float f) { return script::Value::single(f); }
// A typed array from position 0, or the empty marker (bounds -1 to -1) when the list is empty.
script::Value longArrayOrMarker(const std::vector<int32_t>& v);
script::Value byteArrayOrMarker(const std::vector<uint8_t>& v);

// ---- arguments ----
// True for the whole-number subtypes Byte, Integer and Long.
inline bool isWhole(const script::Value& v) {
    const auto t = v.type();
    return t == script::vtByte || t == script::vtInteger || t == script::vtLong;
}

// A value passed to a Byte parameter: CByte (error 6 outside 0..255, 13 for a non-number).
uint8_t byteArg(const script::Value& v);

// The elements of a one-dimensional array from position 0 up to its upper bound, converted as
// a Byte or Long parameter would convert them. Error 13 when the value is not an array, 9 when
// the array does not start at 0 or below (positions from 0 are read); elements at negative
// positions are not part of the list.
std::vector<uint8_t> bytesFrom0(const script::Value& v);
std::vector<int32_t> longsFrom0(const script::Value& v);
// Upper bound of a one-dimensional array (error 13 when the value is not an array).
int32_t upperBound(const script::Value& v);
int32_t lowerBound(const script::Value& v);

// ---- two-dimensional arrays ----
// The pairs of a table (0 To 1, first To last): (element (0, p), element (1, p)) for p from the
// second index's lower to its upper bound, each converted as a Long parameter would convert it.
// Error 13 when the value is not an array, 9 when it has not two indexes or its first index
// lacks 0 or 1.
std::vector<std::pair<int32_t, int32_t>> pairsOf(const script::Value& v);

// Distribute into the caller's table of bet counts, result (0..2) by match (0..13). Error 13
// when the value is not an array. With `bets` below 1 nothing is added and the result is 0;
// otherwise error 9 when the table lacks one of the 42 cells (nothing is changed), else `add`
// adds the bets into the cells, which are written back as Singles, and the result is `bets`.
int32_t addIntoShares(script::Value& table, int32_t bets,
                      const std::function<void(model::OutcomeShares&)>& add);

// The single bets of a media as a table of Longs (outcome indexes): `betFirst` indexes it (bet,
// match), otherwise (match, bet). `forEach` visits the `bets` bets in order, 14 outcomes each.
// Without bets the bet index runs from -1 to -1 (one bet of 0s). Error 7, before anything is
// built, when the table has more elements than a script array may take.
script::Value stakeTable(int32_t bets, bool betFirst,
                         const std::function<void(const std::function<void(const uint8_t*)>&)>& forEach);

}  // namespace mediascript
