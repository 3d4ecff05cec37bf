/*
 * Turns typed range texts into numeric bounds. The pair readers rewrite their separators to ","
 * where their syntax needs it and hand the text to readPairRange, which parses the parts and
 * converts them through a function pointer, so one routine serves both Long and Single bounds.
 * GetDecimalRange and GetHitsRange split the text themselves, because they must leave the outputs
 * alone on failure while readPairRange overwrites them early. A selection size takes a separate
 * path: ParseSelectSize yields a count or a fraction, and SelectCount turns that into a number of
 * media.
 */
#include "util/RangeTexts.h"

#include <QStringList>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/TextHelpers.h"

namespace util {

QString NoIssueSetText() { return QStringLiteral("尚未设定期次，或设置的期次有误。"); }

namespace RangeTexts_detail {

// CSng: a value beyond the Single range overflows (error 6).
float rangeToSingle(double v) {
    // The test runs on the Double, before the cast, because converting a value outside the float
    // range is undefined. An infinity fails it too.
    if (std::fabs(v) > static_cast<double>(FLT_MAX)) vb::raise(6);
    return static_cast<float>(v);
}

int32_t rangeToLong(double v) { return vb::CLng(v); }

// The pair syntax (one part, or two joined by ","). `openTwoFails` decides whether a
// two-part text whose bounds are still (min, max) fails.
template <typename T>
bool readPairRange(const QString& text, T& min, T& max, T openLow, T openHigh, T (*convert)(double),
                   bool (*twoFails)(T min, T max)) {
    // Only this exit leaves the caller's bounds as they were; past it they hold the open bounds or
    // parsed values, even when the result is false.
    if (text.isEmpty()) return false;
    min = openLow;
    max = openHigh;
    const QStringList parts = text.split(u',');
    if (parts.size() == 1) {
        const std::optional<double> v = vb::parseNumber(parts[0]);
        if (!v) return false;
        min = max = convert(*v);
        return true;
    }
    if (parts.size() != 2) return false;
    const std::optional<double> a = vb::parseNumber(parts[0]);
    const std::optional<double> b = vb::parseNumber(parts[1]);
    // Each end is set on its own, so "128," sets min to 128 and leaves max open. A conversion that
    // raises at the second part leaves min already written.
    if (a) min = convert(*a);
    if (b) max = convert(*b);
    // This must come before the exchange: "1000000000,-1000000000" is not open as typed and
    // passes, although the exchange then gives exactly the open bounds.
    if (twoFails(min, max)) return false;
    // An open end takes part as well: "2000000000," starts as 2000000000..1000000000 and comes out
    // as 1000000000..2000000000.
    if (max < min) std::swap(min, max);
    return true;
}

bool longStillOpen(int32_t min, int32_t max) { return min == kRangeOpenLow && max == kRangeOpenHigh; }
// Exact comparison works because 1e9 has an exact float form. Typed values that round to it count
// as open too: floats are 64 apart there, so 1000000010 becomes 1e9.
bool singleStillOpen(float min, float max) { return min == -1e9f && max == 1e9f; }
bool singleBeyondOpen(float min, float max) { return min < -1e9f && max > 1e9f; }

// VB's Val on a text: blanks skipped, an optional sign, digits with one decimal point and an
// exponent; reading stops at the first character that cannot continue the number.
double leadingValue(const QString& text) {
    QString digits;
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) digits += text[i++];
    bool dot = false, any = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // Blanks are skipped inside the number as well, so "1 2.5" reads as 12.5.
        if (c == u' ' || c == u'\t') continue;
        if (c >= u'0' && c <= u'9') {
            digits += c;
            any = true;
        } else if (c == u'.' && !dot) {
            digits += c;
            dot = true;
        } else {
            break;
        }
    }
    // A sign or a point without any digit, such as "-.", counts as zero.
    if (!any) return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (text[j] == u'-' || text[j] == u'+')) exp += text[j++];
        bool expDigits = false;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') {
            exp += text[j++];
            expDigits = true;
        }
        if (expDigits) digits += exp;
    }
    return digits.toDouble();
}

}  // namespace RangeTexts_detail

bool GetIntRange(const QString& text, int32_t& min, int32_t& max) {
    using namespace RangeTexts_detail;
    return readPairRange<int32_t>(text, min, max, kRangeOpenLow, kRangeOpenHigh, &rangeToLong,
                                  &longStillOpen);
}

bool ParseSingleRange(const QString& text, float& min, float& max) {
    using namespace RangeTexts_detail;
    return readPairRange<float>(text, min, max, -1e9f, 1e9f, &rangeToSingle, &singleStillOpen);
}

bool GetFloatRange(const QString& text, float& min, float& max) {
    using namespace RangeTexts_detail;
    return readPairRange<float>(text, min, max, -1e9f, 1e9f, &rangeToSingle, &singleBeyondOpen);
}

bool GetRangeOrOverflow(const QString& text, int32_t& min, int32_t& max) {
    QString t = text;
    // Blanks go first so that "2008001 - 2008086" becomes "2008001,2008086". A leading "-" leaves
    // an empty first part: "-3" becomes ",3", open below.
    t.remove(u'%').remove(u' ').replace(u'-', u',');
    return GetIntRange(t, min, max);
}

bool GetRange(const QString& text, int32_t& min, int32_t& max) {
    try {
        return GetRangeOrOverflow(text, min, max);
    } catch (const vb::Error&) {
        // The conversion may have raised after min was written, as in "5-9999999999", so both
        // bounds are reset here.
        min = kRangeOpenLow;
        max = kRangeOpenHigh;
        return false;
    }
}

std::optional<double> ParseDecimal(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, which the
    // Latin-1 conversion below relies on.
    qsizetype digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digits;
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        qsizetype e = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) ++i, ++e;
        if (e == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    // Only ASCII is left here; from_chars reads it without the locale ("1." and ".5" alike).
    const QByteArray bytes = t.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    const bool minus = *first == '-';
    // from_chars takes no leading "+", so the sign is stepped over here and a minus is put back on
    // return. Reading *first is valid because at least one digit was found.
    if (*first == '+' || minus) ++first;
    double v = 0;
    if (std::from_chars(first, last, v).ec == std::errc::result_out_of_range)
        v = bytes.contains("e-") || bytes.contains("E-") ? 0.0 : HUGE_VAL;  // below or beyond a Double
    return minus ? -v : v;
}

bool GetDecimalRange(const QString& text, float& min, float& max) {
    QString t = text;
    t.remove(u'+');
    if (t.contains(u'-') && !t.contains(u',')) t.replace(u'-', u',');
    if (t.isEmpty()) return false;
    const QStringList parts = t.split(u',');
    if (parts.size() > 2) return false;
    // Values are gathered here and copied out only at the end, so a bad or overflowing second part
    // cannot leave half a range in the outputs.
    float v[2] = {0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const double d = parts[i].trimmed().toDouble(&ok);
        if (!ok && std::isinf(d)) vb::raise(6);  // digits beyond even a Double
        if (!ok || !std::isfinite(d)) return false;
        v[i] = RangeTexts_detail::rangeToSingle(d);
    }
    if (parts.size() == 1) v[1] = v[0];
    if (v[0] > v[1]) std::swap(v[0], v[1]);
    min = v[0];
    max = v[1];
    return true;
}

bool GetHitsRange(const QString& text, int32_t& min, int32_t& max) {
    QString t = text;
    // The double sign must be replaced first: "5--3" becomes "5,3", while replacing single signs
    // first would give "5,,3", three parts.
    t.remove(u'%').replace(QStringLiteral("--"), QStringLiteral(",")).replace(u'-', u',');
    if (t.isEmpty()) return false;
    const QStringList parts = t.split(u',');
    if (parts.size() == 1) {
        const std::optional<double> v = vb::parseNumber(parts[0]);
        if (!v) return false;
        min = max = vb::CLng(*v);
        return true;
    }
    if (parts.size() != 2) return false;
    const std::optional<double> a = vb::parseNumber(parts[0]);
    const std::optional<double> b = vb::parseNumber(parts[1]);
    if (!a || !b) return false;
    // Both conversions finish before an output is written, so an overflow in either leaves min and
    // max untouched.
    int32_t lo = vb::CLng(*a);
    int32_t hi = vb::CLng(*b);
    if (lo > hi) std::swap(lo, hi);
    min = lo;
    max = hi;
    return true;
}

std::optional<float> ParseSelectSize(const QString& text) {
    const QString typed = TrimBlanks(text);
    const bool share = typed.contains(u'%') || typed.contains(u'％');
    QString t = typed;
    t.remove(u'%').remove(u'％');
    if (!vb::IsNumeric(t)) return std::nullopt;
    // The check looks at the text without its signs, the value at the text as typed: a sign
    // ends the number ("5%0" is 5%).
    float size = RangeTexts_detail::rangeToSingle(RangeTexts_detail::leadingValue(typed));
    // "50%" becomes 0.5, which SelectCount then reads as a share of the total.
    if (share) size /= 100.0f;
    return size;
}

int32_t SelectCount(float size, int32_t total) {
    if (size >= 1.0f) return vb::CLng(size);
    // The product is taken in Double because a float would already round totals above 16777216.
    return vb::CLng(static_cast<double>(size) * total);
}

}  // namespace util
