#include "script/ScriptArgs.h"

#include "platform/vb/VbError.h"

namespace mediascript {

namespace {

const script::ArrayData& arrayArg(const script::Value& v) {
    if (!v.isArray()) vb::raise(13);
    return *v.rawArray();
}

// Index range of positions 0 .. upper bound in the array's storage; error 9 when position 0 is
// missing from an array that has elements from a positive lower bound.
template <typename T, typename F>
std::vector<T> from0(const script::Value& v, F convert) {
    const script::ArrayData& a = arrayArg(v);
    if (a.dims != 1) vb::raise(9);
    const int32_t lo = a.lower[0];
    const int32_t hi = a.ubound(0);
    std::vector<T> out;
    if (hi < 0) return out;
    if (lo > 0) vb::raise(9);
    out.reserve(static_cast<size_t>(hi + 1));
    for (int32_t i = 0; i <= hi; ++i) out.push_back(convert(a.data[static_cast<size_t>(i - lo)]));
    return out;
}

}  // namespace

script::Value longArrayOrMarker(const std::vector<int32_t>& v) {
    return v.empty() ? script::makeEmptyMarker(script::vtLong) : script::makeLongArray(v);
}

script::Value byteArrayOrMarker(const std::vector<uint8_t>& v) {
    return v.empty() ? script::makeEmptyMarker(script::vtByte) : script::makeByteArray(v);
}

uint8_t byteArg(const script::Value& v) {
    if (v.type() == script::vtByte) return static_cast<uint8_t>(v.rawInt());
    return static_cast<uint8_t>(script::convertTo(v, script::vtByte).rawInt());
}

std::vector<uint8_t> bytesFrom0(const script::Value& v) {
    return from0<uint8_t>(v, [](const script::Value& e) { return byteArg(e); });
}

std::vector<int32_t> longsFrom0(const script::Value& v) {
    return from0<int32_t>(v, [](const script::Value& e) { return e.toLong(); });
}

int32_t upperBound(const script::Value& v) { return arrayArg(v).ubound(0); }
int32_t lowerBound(const script::Value& v) { return arrayArg(v).lower[0]; }

}  // namespace mediascript
