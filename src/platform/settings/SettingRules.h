#pragma once
// The rules by which a window takes a stored value at load: a value is applied only when it
// has the form its control expects, otherwise the control keeps its design state (or the
// fallback the window names). The window layer binds these rules to controls
// (ui::SettingsBinder); engines and tests use them on plain values.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace settings {

// A check box: exactly "0" or "1"; anything else is nothing.
std::optional<bool> ParseCheck(const QString& text);
// The stored form of a check box.
inline QString FormatCheck(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A list or option index: a number whose whole part lies in 0 .. count-1, else nothing.
std::optional<int> ParseIndex(const QString& text, int count);
// An option index stored as its exact decimal text: "0" .. "count-1" and nothing else (no
// blanks, signs, leading zeros or fractions).
std::optional<int> ParseExactIndex(const QString& text, int count);
// The same with the window's fallback (its first item, 0, or a fixed index) for a text that
// does not fit.
inline int ReadIndex(const QString& text, int count, int fallback) {
    return ParseIndex(text, count).value_or(fallback);
}

// A text box: a numeric box takes only a number (VB IsNumeric), any other box only a text
// that is not empty.
std::optional<QString> ParseNumberText(const QString& text);
std::optional<QString> ParseNonEmptyText(const QString& text);

// A "~" array: the parts when the text splits at "~" into exactly `parts` parts.
std::optional<QStringList> ParseParts(const QString& text, int parts);
// A "~" array of check marks: exactly `parts` parts, each "1" marks its entry (any other part
// leaves it clear, as the windows read them).
std::optional<std::vector<bool>> ParseFlags(const QString& text, int parts);
QString FormatFlags(const std::vector<bool>& flags);

// Texts of several lines are stored on one line: every line break (CR LF, LF or CR) becomes
// "^|^", and "^|^" reads back as CR LF.
QString EncodeLineBreaks(const QString& text);
QString DecodeLineBreaks(const QString& stored);

}  // namespace settings
