#pragma once
// VB's reading and writing of numbers as text: IsNumeric, the text-to-number
// conversion behind CDbl/Val-free coercions, and CStr of Double/Single.
#include <QString>
#include <QStringView>
#include <optional>

namespace vb {

// Reads a number the way VB coerces a String: surrounding blanks, a sign, digits with
// "," thousands separators, a decimal point, an exponent (E or D), or the &H / &O forms.
// Returns nothing when the text is not a number (the empty text is not a number).
std::optional<double> parseNumber(QStringView text);

// IsNumeric of a String.
inline bool IsNumeric(QStringView text) { return parseNumber(text).has_value(); }

// CStr of a Double (15 significant digits) or a Single (7): no trailing zeros,
// scientific form "1E+15" / "1E-05" outside the fixed range.
QString numberToString(double value, bool single = false);

}  // namespace vb
