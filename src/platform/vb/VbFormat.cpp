/*
 * Writes numbers and dates as text from VB patterns. A number goes through Format, which resolves
 * named formats, splits the pattern into sections and picks one by sign; formatSection then
 * measures the placeholders, has fixedDigits round the value, and fills in the digits on a second
 * pass. FormatNumber and FormatPercent build on that path. Dates go another way: FormatDate cuts
 * the pattern into tokens, decides which "m" means minutes, and writes the tokens in order. No
 * state is kept between calls.
 */
#include "platform/vb/VbFormat.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/vb/VbDate.h"
#include "platform/vb/VbNumeric.h"

namespace vb {

namespace {

// Fixed decimal text of |v| rounded half away from zero to `decimals` places, read from
// the value's 15 significant digits so that the written value, not the stored one, rounds.
void fixedDigits(double v, int decimals, QByteArray& intPart, QByteArray& frac) {
    v = std::fabs(v);
    // Fourteen places after the point give 15 significant digits, so 2.675 becomes
    // "2.67500000000000e+00" although the stored double lies slightly below it. With the point
    // removed, exp10 alone tells where it belongs.
    const QByteArray e = QByteArray::number(v, 'e', 14);
    const qsizetype ePos = e.indexOf('e');
    const int exp10 = e.mid(ePos + 1).toInt();
    QByteArray digits = e.left(ePos);
    digits.remove(1, 1);
    if (v == 0) {
        intPart = "0";
        frac.clear();
    } else if (exp10 >= 0) {
        // From 1e15 up the integer part is longer than the 15 digits, so zeros fill the remaining
        // places.
        if (digits.size() < exp10 + 1) digits.append(QByteArray(exp10 + 1 - digits.size(), '0'));
        intPart = digits.left(exp10 + 1);
        frac = digits.mid(exp10 + 1);
    } else {
        intPart = "0";
        // 0.05 has exponent -2, so one zero goes before its digits and frac starts with "05".
        frac = QByteArray(-exp10 - 1, '0') + digits;
    }
    if (frac.size() > decimals) {
        // The first dropped digit decides alone, which is enough for half away from zero because
        // the sign is already gone.
        const bool up = frac[decimals] >= '5';
        frac.truncate(decimals);
        if (up) {
            // Integer and fraction are joined so that a carry can cross the point: 9.996 at two
            // places gives "999", turns into "000", gets a leading 1 and is cut again into "10"
            // and "00".
            QByteArray all = intPart + frac;
            qsizetype i = all.size() - 1;
            for (; i >= 0; --i) {
                if (all[i] == '9') {
                    all[i] = '0';
                } else {
                    all[i] = char(all[i] + 1);
                    break;
                }
            }
            if (i < 0) all.prepend('1');
            intPart = all.left(all.size() - decimals);
            frac = all.right(decimals);
        }
    } else {
        frac.append(QByteArray(decimals - frac.size(), '0'));
    }
}

// Splits at semicolons outside quotes and escapes. Quotes and backslashes stay in the pieces
// because formatSection interprets them itself. The list has at least one entry, so Format can
// read the first without a check.
QStringList splitSections(const QString& pattern) {
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') quoted = !quoted;
        if (c == u'\\' && i + 1 < pattern.size()) {
            cur += c;
            cur += pattern[++i];
            continue;
        }
        if (c == u';' && !quoted) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QString formatSection(double value, const QString& sec, bool withMinus) {
    // First pass: measure the placeholders.
    int intZeros = 0, decimals = 0, decZeros = 0;
    bool seenPoint = false, percent = false, group = false, anyDigit = false;
    // 0 means no integer digit yet, 1 a digit seen last, 2 a comma after a digit. In "#,##0" the
    // second "#" finds 2 and turns grouping on; a comma with no integer digit after it does not.
    int lastDigitBeforeComma = 0;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (c == u'\\') {
            ++i;
        } else if (c == u'"') {
            while (++i < sec.size() && sec[i] != u'"') {
            }
        } else if (c == u'0' || c == u'#') {
            anyDigit = true;
            if (seenPoint) {
                ++decimals;
                // Keeps the position of the last "0": "0.0#" rounds to two decimals, of which one
                // must be written.
                if (c == u'0') decZeros = decimals;
            } else {
                if (c == u'0') ++intZeros;
                if (lastDigitBeforeComma == 2) group = true;
                lastDigitBeforeComma = 1;
            }
        } else if (c == u'.') {
            seenPoint = true;
        } else if (c == u',') {
            if (!seenPoint && lastDigitBeforeComma == 1) lastDigitBeforeComma = 2;
        } else if (c == u'%') {
            percent = true;
        }
    }
    // Has to happen before the rounding: 0.1256 with "0%" becomes 12.56 and then 13.
    if (percent) value *= 100.0;
    QString sign = withMinus ? QStringLiteral("-") : QString();
    if (!anyDigit) {
        QString out = sign;
        for (qsizetype i = 0; i < sec.size(); ++i) {
            if (sec[i] == u'\\' && i + 1 < sec.size())
                out += sec[++i];
            else if (sec[i] != u'"')
                out += sec[i];
        }
        return out;
    }
    QByteArray ip, fp;
    fixedDigits(value, decimals, ip, fp);
    while (ip.size() > 0 && ip[0] == '0') ip.remove(0, 1);
    // Leading zeros are gone by now, so the pattern's own zeros decide: 0.5 gives ".50" with
    // "#.00" and "0.50" with "0.00".
    if (ip.size() < intZeros) ip.prepend(QByteArray(intZeros - ip.size(), '0'));
    while (fp.size() > decZeros && fp.endsWith('0')) fp.chop(1);
    // A value that rounds to zero loses its minus: -0.001 with "0.00" gives "0.00".
    if (withMinus && ip.count('0') == ip.size() && fp.count('0') == fp.size()) sign.clear();
    QString intText = QString::fromLatin1(ip);
    if (group && intText.size() > 3) {
        // Working from the right keeps the positions still to come valid: 1234567 gets a comma at
        // 4, then at 1.
        for (qsizetype p = intText.size() - 3; p > 0; p -= 3) intText.insert(p, u',');
    }
    QString out = sign;
    bool intDone = false, inFrac = false;
    qsizetype fracPos = 0;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (c == u'\\') {
            if (i + 1 < sec.size()) out += sec[++i];
        } else if (c == u'"') {
            while (++i < sec.size() && sec[i] != u'"') out += sec[i];
        } else if (c == u'0' || c == u'#') {
            if (inFrac) {
                // Trimming may leave fewer digits than placeholders; the surplus ones write
                // nothing, so 5 with "0.##" gives "5.".
                if (fracPos < fp.size()) out += QChar(fp[fracPos++]);
            } else if (!intDone) {
                // The first integer placeholder writes the whole integer part, so 1234 with "0" is
                // not cut short.
                out += intText;
                intDone = true;
            }
        } else if (c == u'.') {
            // ".00" has no integer placeholder, so the integer digits are written when the point
            // is reached: 3.5 gives "3.50".
            if (!intDone) {
                out += intText;
                intDone = true;
            }
            if (!inFrac) out += u'.';
            inFrac = true;
        } else if (c == u',') {
            // thousands marker, already applied
        } else {
            out += c;
        }
    }
    return out;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

}  // namespace

QString Format(double value, const QString& pattern) {
    if (pattern.isEmpty() || pattern.compare(u"General Number", Qt::CaseInsensitive) == 0)
        return numberToString(value);
    if (pattern.compare(u"Fixed", Qt::CaseInsensitive) == 0) return Format(value, QStringLiteral("0.00"));
    if (pattern.compare(u"Standard", Qt::CaseInsensitive) == 0)
        return Format(value, QStringLiteral("#,##0.00"));
    if (pattern.compare(u"Percent", Qt::CaseInsensitive) == 0) return Format(value, QStringLiteral("0.00%"));
    const QStringList secs = splitSections(pattern);
    // The negative section receives the magnitude and no automatic minus, so it has to show the
    // sign itself: -5 with "0;(0)" gives "(5)". An empty section falls back to the first one.
    if (value < 0 && secs.size() > 1 && !secs[1].isEmpty()) return formatSection(-value, secs[1], false);
    if (value == 0 && secs.size() > 2 && !secs[2].isEmpty()) return formatSection(0, secs[2], false);
    return formatSection(value, secs[0], value < 0);
}

QString Format(const QDateTime& dt, const QString& pattern) { return FormatDate(fromDateTime(dt), pattern); }

QString FormatDate(double vbDate, const QString& pattern) {
    const QDateTime dt = toDateTime(vbDate);
    const QDate d = dt.date();
    const QTime t = dt.time();
    struct Tok {
        QChar kind;  // y m d h n s q w a, or 0 for literal
        int len;
        QString lit;
    };
    std::vector<Tok> toks;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        if (c == u'\\') {
            toks.push_back({QChar(), 0, i + 1 < pattern.size() ? QString(pattern[i + 1]) : QString()});
            i += 2;
        } else if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            toks.push_back({QChar(), 0, pattern.mid(i + 1, stop - i - 1)});
            i = stop + 1;
        } else if (pattern.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            // The five characters are taken at once, or each "M" in them would be read as a month.
            // The text is kept because the case of its first letter sets the case of the output.
            toks.push_back({u'a', 5, pattern.mid(i, 5)});
            i += 5;
        } else if (QStringView(u"ymdhnsqw").contains(c)) {
            qsizetype j = i;
            while (j < pattern.size() && pattern[j].toLower() == c) ++j;
            toks.push_back({c, int(j - i), QString()});
            i = j;
        } else {
            toks.push_back({QChar(), 0, QString(pattern[i])});
            ++i;
        }
    }
    // "m" after an hour or before a second is minutes.
    for (size_t k = 0; k < toks.size(); ++k) {
        if (toks[k].kind != u'm' || toks[k].len > 2) continue;
        bool minute = false;
        // The nearest token that is not a literal decides on each side. In "yyyy/m/d h:m" the
        // first "m" stands between year and day and stays a month; the second follows the hour and
        // becomes "n".
        for (size_t p = k; p-- > 0;) {
            if (toks[p].kind.isNull()) continue;
            minute = toks[p].kind == u'h';
            break;
        }
        for (size_t q = k + 1; !minute && q < toks.size(); ++q) {
            if (toks[q].kind.isNull()) continue;
            minute = toks[q].kind == u's';
            break;
        }
        if (minute) toks[k].kind = u'n';
    }
    bool ampm = false;
    // The whole pattern is searched before writing, since AM/PM usually stands after the hour it
    // changes.
    for (const Tok& tk : toks) ampm = ampm || tk.kind == u'a';
    static const char* const kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kMonthsLong[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    static const char* const kDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kDaysLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    QString out;
    for (const Tok& tk : toks) {
        const int n = tk.len;
        switch (tk.kind.unicode()) {
            case 0:
                out += tk.lit;
                break;
            case u'y':
                // A single "y" is the day of the year, not a short year.
                if (n >= 3)
                    out += QString::number(d.year()).rightJustified(4, u'0');
                else if (n == 2)
                    out += twoDigits(d.year() % 100);
                else
                    out += QString::number(d.dayOfYear());
                break;
            case u'm':
                if (n == 1)
                    out += QString::number(d.month());
                else if (n == 2)
                    out += twoDigits(d.month());
                else if (n == 3)
                    out += QLatin1String(kMonthsShort[d.month() - 1]);
                else
                    out += QLatin1String(kMonthsLong[d.month() - 1]);
                break;
            case u'd': {
                // Qt counts Monday as 1 and Sunday as 7; the remainder moves Sunday to 0, where
                // the name tables start.
                const int dow = d.dayOfWeek() % 7;
                if (n == 1)
                    out += QString::number(d.day());
                else if (n == 2)
                    out += twoDigits(d.day());
                else if (n == 3)
                    out += QLatin1String(kDaysShort[dow]);
                else if (n == 4)
                    out += QLatin1String(kDaysLong[dow]);
                else
                    out += Format(dt, QStringLiteral("yyyy/m/d"));
                break;
            }
            case u'h': {
                int h = t.hour();
                // Hours 0 and 12 both show as 12, and 13 as 1.
                if (ampm) h = h % 12 == 0 ? 12 : h % 12;
                out += n >= 2 ? twoDigits(h) : QString::number(h);
                break;
            }
            case u'n':
                out += n >= 2 ? twoDigits(t.minute()) : QString::number(t.minute());
                break;
            case u's':
                out += n >= 2 ? twoDigits(t.second()) : QString::number(t.second());
                break;
            case u'q':
                // Integer division: May gives (5 - 1) / 3 + 1 = 2.
                out += QString::number((d.month() - 1) / 3 + 1);
                break;
            case u'w':
                out += QString::number(d.dayOfWeek() % 7 + 1);
                break;
            case u'a': {
                const bool pm = t.hour() >= 12;
                const bool upper = tk.lit[0].isUpper();
                out += pm ? (upper ? QStringLiteral("PM") : QStringLiteral("pm"))
                          : (upper ? QStringLiteral("AM") : QStringLiteral("am"));
                break;
            }
        }
    }
    return out;
}

QString FormatNumber(double value, int digits, bool leadingZero, bool parens, bool group) {
    if (digits < 0) digits = 2;
    QString pat = group ? QStringLiteral("#,##") : QStringLiteral("#");
    pat += leadingZero ? u'0' : u'#';
    if (digits > 0) pat += u'.' + QString(digits, u'0');
    QString s = Format(std::fabs(value), pat);
    // The sign depends on the digits written, not on the value, so -0.001 at two digits gives
    // "0.00" without minus or parentheses.
    const bool negative = value < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negative) s = parens ? u'(' + s + u')' : u'-' + s;
    return s;
}

// The percent sign is added after FormatNumber has placed the minus: -0.1234 gives "-12.34%".
QString FormatPercent(double value, int digits) { return FormatNumber(value * 100.0, digits) + u'%'; }

}  // namespace vb
