#pragma once
// Conversions between script values and the typed arguments and results of the objects that
// scripts call (the media record "Media", the script object "MediaInterface").
#include <QString>
#include <cstdint>
#include <vector>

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

}  // namespace mediascript
