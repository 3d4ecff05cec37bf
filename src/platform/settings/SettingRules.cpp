/*
 * These functions turn stored setting texts into checked values and back. Each parser returns
 * either a value that fits the form asked for or nothing, so the caller decides what stands in for
 * a bad text. ParseFlags builds on ParseParts, and FormatFlags writes the "~" form that it reads.
 * They hold no state and need no order of calls.
 */
#include "platform/settings/SettingRules.h"

#include <cmath>

#include "platform/vb/VbNumeric.h"

namespace settings {

std::optional<bool> ParseCheck(const QString& text) {
    if (text == QStringLiteral("0")) return false;
    if (text == QStringLiteral("1")) return true;
    return std::nullopt;
}

std::optional<int> ParseIndex(const QString& text, int count) {
    const std::optional<double> n = vb::parseNumber(text);
    // An infinite or NaN value has to go here: NaN would pass both range comparisons below and
    // reach the cast.
    if (!n || !std::isfinite(*n)) return std::nullopt;
    const double w = std::trunc(*n);
    // The range is checked after the fraction is cut: with count 3, 2.9 gives 2 and -0.5 gives 0,
    // while 3.0 gives nothing.
    if (w < 0 || w >= count) return std::nullopt;
    return static_cast<int>(w);
}

std::optional<int> ParseExactIndex(const QString& text, int count) {
    for (int i = 0; i < count; ++i)
        if (text == QString::number(i)) return i;
    return std::nullopt;
}

std::optional<QString> ParseNumberText(const QString& text) {
    if (!vb::IsNumeric(text)) return std::nullopt;
    return text;
}

std::optional<QString> ParseNonEmptyText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

std::optional<QStringList> ParseParts(const QString& text, int parts) {
    if (parts < 1) return std::nullopt;
    QStringList f = text.split(QLatin1Char('~'));
    if (f.size() != parts) return std::nullopt;
    return f;
}

std::optional<std::vector<bool>> ParseFlags(const QString& text, int parts) {
    const std::optional<QStringList> f = ParseParts(text, parts);
    if (!f) return std::nullopt;
    std::vector<bool> flags(size_t(parts), false);
    for (int i = 0; i < parts; ++i) flags[size_t(i)] = f->at(i) == QStringLiteral("1");
    return flags;
}

QString FormatFlags(const std::vector<bool>& flags) {
    QStringList f;
    for (bool on : flags) f << FormatCheck(on);
    return f.join(QLatin1Char('~'));
}

QString EncodeLineBreaks(const QString& text) {
    QString t = text;
    // The pair goes first, so that "a\r\nb" becomes "a^|^b" and not "a^|^^|^b".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("^|^"));
    return t;
}

QString DecodeLineBreaks(const QString& stored) {
    QString t = stored;
    t.replace(QStringLiteral("^|^"), QStringLiteral("\r\n"));
    return t;
}

}  // namespace settings
