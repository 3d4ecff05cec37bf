#pragma once
// VB integer semantics: Integer (int16_t) and Long (int32_t) arithmetic that raises
// run-time error 6 on overflow, conversions that round halves to even, and VB's
// Int / Fix / Round.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/vb/VbError.h"

namespace vb {

template <typename T>
concept VbInteger = std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t> ||
    std::is_same_v<T, int64_t>;

template <VbInteger T>
T checkedAdd(T a, T b) {
    T r;
    if (__builtin_add_overflow(a, b, &r)) raise(6);
    return r;
}
template <VbInteger T>
T checkedSub(T a, T b) {
    T r;
    if (__builtin_sub_overflow(a, b, &r)) raise(6);
    return r;
}
template <VbInteger T>
T checkedMul(T a, T b) {
    T r;
    if (__builtin_mul_overflow(a, b, &r)) raise(6);
    return r;
}
template <VbInteger T>
T checkedNeg(T a) {
    T r;
    if (__builtin_sub_overflow(T(0), a, &r)) raise(6);
    return r;
}
// VB's integer division `\`: truncates toward zero; 0 divisor raises 11, overflow 6.
template <VbInteger T>
T checkedIntDiv(T a, T b) {
    if (b == 0) raise(11);
    if constexpr (std::is_signed_v<T>) {
        if (b == -1) return checkedNeg(a);
    }
    return static_cast<T>(a / b);
}
// VB's `Mod`: sign of the dividend; 0 divisor raises 11.
template <VbInteger T>
T checkedMod(T a, T b) {
    if (b == 0) raise(11);
    if constexpr (std::is_signed_v<T>) {
        if (b == -1) return 0;
    }
    return static_cast<T>(a % b);
}

// Rounds to the nearest whole number, halves to the even neighbour (banker's rounding).
inline double roundHalfEven(double x) { return std::nearbyint(x); }

// CLng / CInt / CByte: halves to even, out of range raises 6.
int32_t CLng(double x);
int16_t CInt(double x);
uint8_t CByte(double x);

// Int: largest whole number not above x. Fix: drops the fraction.
inline double Int(double x) { return std::floor(x); }
inline double Fix(double x) { return std::trunc(x); }

// Round(x, digits): halves to even at the requested decimal position; digits < 0 raises 5.
double Round(double x, int digits = 0);

// Sgn: -1, 0 or 1.
inline int Sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace vb
