#pragma once
// VB's Format function for numbers and dates, and FormatNumber / FormatPercent.
//
// Number patterns: digit placeholders "0" (always a digit) and "#" (a digit when there
// is one), "." decimal point, "," between placeholders for thousands groups, "%"
// (value times 100), "\x" and "..." literals, up to four ";"-separated sections
// (positive; negative; zero). Rounding is half away from zero on the decimal value,
// as VB does ("0.00" of 2.675 is "2.68"). Named formats: "General Number", "Fixed",
// "Standard", "Percent".
//
// Date patterns: yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss q w AM/PM; "m"/"mm"
// right after an hour or right before a second means minutes.
#include <QDateTime>
#include <QString>

namespace vb {

QString Format(double value, const QString& pattern);
QString FormatDate(double vbDate, const QString& pattern);
QString Format(const QDateTime& dt, const QString& pattern);

// FormatNumber(value, digits, leading zero, parentheses for negatives, group digits).
QString FormatNumber(double value, int digits = 2, bool leadingZero = true, bool parens = false,
                     bool group = true);
QString FormatPercent(double value, int digits = 2);

}  // namespace vb
