/*
 * Converts between text and numbers by VB's rules. parseNumber trims the text, takes a sign, and
 * then either reads a radix form itself or copies a decimal into a buffer for strtod; text left
 * over at the end means failure. numberToString takes rounded digits and an exponent from Qt and
 * lays them out anew.
 */
#include "platform/vb/VbNumeric.h"

#include <cmath>
#include <cstdlib>

namespace vb {

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x3000); }
}  // namespace

std::optional<double> parseNumber(QStringView text) {
    qsizetype i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (n > i && isBlank(text[n - 1])) --n;
    if (i >= n) return std::nullopt;
    bool neg = false;
    if (text[i] == u'+' || text[i] == u'-') {
        neg = text[i] == u'-';
        ++i;
        while (i < n && isBlank(text[i])) ++i;
    }
    if (i >= n) return std::nullopt;
    if (text[i] == u'&') {
        // &H hex / &O octal: whole numbers, 16 bits read as Integer, 32 bits as Long.
        ++i;
        // Octal is the default, so "&17" without a letter reads as 15.
        int base = 8;
        if (i < n && (text[i] == u'H' || text[i] == u'h')) {
            base = 16;
            ++i;
        } else if (i < n && (text[i] == u'O' || text[i] == u'o')) {
            ++i;
        }
        if (i >= n) return std::nullopt;
        uint64_t v = 0;
        int digits = 0;
        for (; i < n; ++i) {
            const int d = QChar(text[i]).isDigit() ? text[i].unicode() - u'0'
                          : (text[i].toUpper() >= u'A' && text[i].toUpper() <= u'F')
                              ? text[i].toUpper().unicode() - u'A' + 10
                              : 99;
            if (d >= base) return std::nullopt;
            v = v * base + d;
            // Testing at each digit keeps v within 32 bits, so the next multiplication cannot wrap
            // the 64-bit value.
            if (v > 0xFFFFFFFFull) return std::nullopt;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        // The top bit is a sign at either width: &HFFFF is -1 and &H8000 is -32768, but &H10000 is
        // 65536.
        double r = v <= 0xFFFF ? static_cast<double>(static_cast<int16_t>(v))
                               : static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
        return neg ? -r : r;
    }
    QByteArray buf;
    buf.reserve(n - i + 2);
    if (neg) buf.append('-');
    int intDigits = 0, fracDigits = 0;
    bool seenPoint = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            buf.append(char(c.unicode()));
            (seenPoint ? fracDigits : intDigits)++;
        } else if (c == u',' && !seenPoint && intDigits > 0) {
            // Group sizes are not checked: "1,2,3" reads as 123, while ",5" is refused because no
            // digit comes first.
            continue;  // thousands separator
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            buf.append('.');
        } else {
            break;
        }
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
        ++i;
        // strtod does not know VB's "D" exponent, so both letters become "e": "1D3" is read as
        // 1000.
        buf.append('e');
        if (i < n && (text[i] == u'+' || text[i] == u'-')) buf.append(char(text[i++].unicode()));
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits)
            buf.append(char(text[i].unicode()));
        if (expDigits == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    const double v = std::strtod(buf.constData(), nullptr);
    // An exponent too large for a Double, as in "1E400", makes strtod return infinity, which
    // counts as no number.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

QString numberToString(double value, bool single) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("1.#INF") : QStringLiteral("-1.#INF");
    if (value == 0) return QStringLiteral("0");
    const int prec = single ? 7 : 15;
    // Shortest form at the type's precision, then VB's layout.
    QByteArray e = QByteArray::number(value, 'e', prec - 1);  // d.ddddde±XX
    const qsizetype ePos = e.indexOf('e');
    // Read after Qt has rounded, so a carry is included: 999999999999999.9 has exponent 15 and
    // gives "1E+15".
    const int exp10 = e.mid(ePos + 1).toInt();
    QByteArray mant = e.left(ePos);
    const bool neg = mant.startsWith('-');
    if (neg) mant.remove(0, 1);
    mant.remove(1, 1);  // drop the point: digits only
    while (mant.size() > 1 && mant.endsWith('0')) mant.chop(1);
    QByteArray out;
    if (neg) out.append('-');
    if (exp10 >= prec || exp10 <= -5) {
        out.append(mant.left(1));
        if (mant.size() > 1) out.append('.').append(mant.mid(1));
        out.append('E').append(exp10 < 0 ? '-' : '+');
        QByteArray ed = QByteArray::number(std::abs(exp10));
        if (ed.size() < 2) ed.prepend('0');
        out.append(ed);
    } else if (exp10 < 0) {
        // 0.05 has exponent -2 and digits "5": one zero after the point, then the digit.
        out.append("0.").append(QByteArray(-exp10 - 1, '0')).append(mant);
    } else if (mant.size() <= exp10 + 1) {
        // 1200 has digits "12" and exponent 3, so two zeros restore its size.
        out.append(mant).append(QByteArray(exp10 + 1 - mant.size(), '0'));
    } else {
        out.append(mant.left(exp10 + 1)).append('.').append(mant.mid(exp10 + 1));
    }
    return QString::fromLatin1(out);
}

}  // namespace vb
