/*
 * Parses a text, rounds it and only then tests the range, so "2.5" is accepted as 2 and "2.6" is
 * refused.
 */
#include "platform/settings/CheckValues.h"

#include <cmath>

#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace settings {

std::optional<int32_t> ParseCheckValue(const QString& piece) {
    const std::optional<double> v = vb::parseNumber(piece);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    const double r = vb::roundHalfEven(*v);
    if (r < 0 || r > 2) return std::nullopt;
    return int32_t(r);
}

}  // namespace settings
