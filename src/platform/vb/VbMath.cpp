/*
 * Implements the narrowing conversions and Round on top of roundHalfEven, reporting bad input
 * through raise.
 */
#include "platform/vb/VbMath.h"

#include <QString>
#include <cstdlib>

namespace vb {

namespace {
double roundedInRange(double x, double lo, double hi) {
    // NaN passes both comparisons below, so it needs its own test.
    if (std::isnan(x)) raise(6);
    // Rounding precedes the range test: 32767.4 fits CInt, 32767.5 raises 6.
    const double r = roundHalfEven(x);
    if (r < lo || r > hi) raise(6);
    return r;
}
}  // namespace

int32_t CLng(double x) { return static_cast<int32_t>(roundedInRange(x, -2147483648.0, 2147483647.0)); }
int16_t CInt(double x) { return static_cast<int16_t>(roundedInRange(x, -32768.0, 32767.0)); }
uint8_t CByte(double x) { return static_cast<uint8_t>(roundedInRange(x, 0.0, 255.0)); }

double Round(double x, int digits) {
    if (digits < 0) raise(5);
    if (!std::isfinite(x)) return x;
    if (digits == 0) return roundHalfEven(x);
    if (digits > 15) return x;
    // Scale, then read back at 15 significant digits so that 2.675 rounds as written.
    const double scale = std::pow(10.0, digits);
    const double scaled = std::strtod(QByteArray::number(x * scale, 'g', 15).constData(), nullptr);
    // 0.125 at two digits goes through 12.5 and 12 to 0.12.
    const double r = roundHalfEven(scaled) / scale;
    return r;
}

}  // namespace vb
