/*
 * Pads, splits, joins, formats and decodes short texts. Column widths are measured in GBK bytes,
 * where a Chinese character takes two, so padded texts line up in a fixed-pitch layout. The
 * splitting helpers build on one another: StripComment uses SplitComment, which takes the comment
 * from LastField. The pattern-based functions borrow one regular expression from SharedRegExp and
 * set its pattern just before matching, so code run from a match callback must not set another.
 */
#include "util/TextHelpers.h"

#include <cmath>

#include "platform/regexp/VbRegExp.h"
#include "platform/settings/Ini.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"

namespace util {

namespace {

bool isBlankOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString rtrimBlanksTabs(const QString& s) {
    qsizetype e = s.size();
    while (e > 0 && isBlankOrTab(s.at(e - 1))) --e;
    return s.left(e);
}

// VB's Trim: blanks only.
QString trimBlanks(const QString& s) {
    // The second loop stops at b, so a text of blanks alone comes out empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

// A negative count gives an empty text, so callers may pass a plain difference of widths.
QString blanks(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

// The characters of a text, a surrogate pair counting as one.
QStringList characters(const QString& s) {
    QStringList out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A high surrogate is joined only to a low one that follows; a lone half counts as a
        // character by itself.
        const qsizetype len =
            (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
        out << s.mid(i, len);
        i += len - 1;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------

QString PadLeftB(const QString& text, int32_t width) {
    // The text stays at the left and the blanks follow it. A text wider than the column is
    // returned whole, never cut.
    const int n = text::gbkWidth(text);
    return n < width ? text + blanks(width - n) : text;
}

QString PadRightB(const QString& text, int32_t width) {
    const int n = text::gbkWidth(text);
    return n < width ? blanks(width - n) + text : text;
}

// Fits a name to a column of 6 GBK bytes, choosing by byte width n and character count k. Widths
// of 7 and more are shortened; most shorter names get blanks at the end.
QString FitTeamName(const QString& name) {
    const int n = text::gbkWidth(name);
    const QStringList chars = characters(name);
    const qsizetype k = chars.size();
    if (n == 6) return name;
    // Five bytes in three characters can be two double-width ones with a blank between them;
    // doubling that blank spreads the name to 6.
    if (n == 5 && k == 3) {
        QString s = name;
        return s.replace(QLatin1Char(' '), QStringLiteral("  "));
    }
    // Two double-width characters are set apart by two blanks, 2 + 2 + 2 = 6.
    if (n == 4 && k == 2) return chars.at(0) + QStringLiteral("  ") + chars.at(1);
    if (n >= 7) {
        qsizetype keep = k;
        QString rest = name;
        // Characters are dropped from the end until the rest fits or three are left. "ABCDEFGH" is
        // cut to "ABCDEF"; four characters of widths 2, 1, 2, 2 are cut to three, 5 wide, and get
        // one blank.
        while (keep > 3) {
            --keep;
            rest = chars.mid(0, keep).join(QString());
            if (text::gbkWidth(rest) <= 6) break;
        }
        const int w = text::gbkWidth(rest);
        return w >= 6 ? rest : rest + blanks(6 - w);
    }
    // 0 to 3 bytes, and the 4- and 5-byte names of other shapes: blanks up to the column.
    return name + blanks(6 - n);
}

// ---------------------------------------------------------------------------------------

QStringList RegSplit(const QString& text, const QString& pattern) {
    // An empty text gives no fields at all, unlike QString::split, which gives one empty field.
    if (text.isEmpty() || pattern.isEmpty()) return {};
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(pattern);
    QStringList fields;
    qsizetype last = 0;
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        fields << text.mid(last, m.start - last);
        last = m.start + m.length;
        return true;
    });
    // The tail is added even when empty, so a match at the very end yields a last empty field, and
    // a text without matches comes back as one field.
    fields << text.mid(last);
    return fields;
}

QString FirstField(const QString& text, const QString& delimiter) {
    if (text.isEmpty()) return QString();
    if (delimiter.isEmpty()) return text;
    const qsizetype p = text.indexOf(delimiter);
    return p < 0 ? text : text.left(p);
}

QString LastField(const QString& text, const QString& delimiter) {
    if (text.isEmpty()) return QString();
    if (delimiter.isEmpty()) return text;
    // The pieces are cut from the left, so a delimiter that overlaps itself ("//" in "///")
    // is met where a left-to-right split meets it, not where it last occurs.
    qsizetype last = -1;
    // Stepping by the delimiter's length needs it to be non-empty, which the check above ensures.
    // In "a///b" the delimiter "//" is met at 1, the search resumes at 3 and finds no more, so the
    // result is "/b".
    for (qsizetype p = text.indexOf(delimiter); p >= 0; p = text.indexOf(delimiter, p + delimiter.size()))
        last = p;
    return last < 0 ? text : text.mid(last + delimiter.size());
}

QString SplitComment(const QString& line, QString& head) {
    // The head is cleared before the line is read, so the two arguments must not be the same
    // string.
    head.clear();
    if (line.isEmpty()) return QString();
    const QString marker = QStringLiteral("//");
    const qsizetype first = line.indexOf(marker);
    if (first < 0) {
        head = rtrimBlanksTabs(line);
        return QString();
    }
    head = rtrimBlanksTabs(line.left(first));
    // The head ends at the first marker but the comment starts after the last: "10 // a // b"
    // gives "10" and "b", and "a" is dropped.
    return trimBlanks(LastField(line, marker));
}

QString StripComment(const QString& line) {
    QString head;
    SplitComment(line, head);
    return head;
}

QString SplitTrailingDigits(const QString& text, QString& head) {
    qsizetype b = text.size();
    while (b > 0 && text.at(b - 1).unicode() >= '0' && text.at(b - 1).unicode() <= '9') --b;
    // "abc123" splits into "abc" and "123"; a text of digits alone leaves the head empty. The text
    // is read again after this assignment, so it must not be the head itself.
    head = text.left(b);
    return text.mid(b);
}

QString DigitsOf(const QString& text) {
    regexp::VbRegExp& re = regexp::SharedRegExp();
    // The lazy group has to grow until a non-digit or the end follows, so it takes a whole run of
    // digits: "a12b3" yields "12" and "3", joined to "123".
    re.setPattern(QStringLiteral("(\\d+?)(\\D|$)"));
    QString out;
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& m) {
        if (m.groupStart[0] >= 0) out += QStringView(text).mid(m.groupStart[0], m.groupLength[0]);
        return true;
    });
    return out;
}

QString JoinArray(const QStringList& values, const QString& delimiter) { return values.join(delimiter); }

QString JoinArray(const std::vector<int32_t>& values, const QString& delimiter) {
    QString out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += delimiter;
        out += QString::number(values[i]);
    }
    return out;
}

QString JoinArray(const std::vector<double>& values, const QString& delimiter) {
    QString out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += delimiter;
        out += vb::numberToString(values[i]);
    }
    return out;
}

QString JoinArray(const std::vector<float>& values, const QString& delimiter) {
    QString out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += delimiter;
        // The flag marks the value as a Single; taken as a Double, 0.1f would be 0.10000000149.
        out += vb::numberToString(values[i], /*single*/ true);
    }
    return out;
}

QString ReadIniString(const QString& iniFile, const QString& section, const QString& key) {
    return settings::ReadIniString(iniFile, section, key);
}

// ---------------------------------------------------------------------------------------

QString FormatPercent(float ratio) {
    // Ratios within 0.00001 of 0 or 1 are written without decimals; others get one, and two digits
    // before the point, so 0.05 gives "05.0%".
    if (std::fabs(ratio) < 0.00001f) return QStringLiteral("0%");
    if (std::fabs(ratio - 1.0f) < 0.00001f) return QStringLiteral("100%");
    // A Single is formatted from its own 7 significant digits, as VB writes it.
    const double asWritten = QString::number(double(ratio), 'g', 7).toDouble();
    return vb::Format(asWritten, QStringLiteral("00.0%"));
}

QString FormatPercentN(double ratio, int32_t decimals) {
    if (std::fabs(ratio - 1.0) < 0.00001) return QStringLiteral("100%");
    if (std::fabs(ratio) < 0.00001) return QStringLiteral("0%");
    // A negative count of decimals stands for the default of 2.
    return vb::FormatPercent(ratio, decimals < 0 ? 2 : decimals);
}

QString FormatNumberAuto(double value, double scale) {
    const int32_t w = vb::CLng(value);
    // With a scale of 1 this also protects the reciprocal below: a value that passes is at least
    // 4.7e-10 in size, so 1/v stays near 2127659574 at most, within a Long.
    if (std::fabs(value - double(w)) < 4.7e-10) return QString::number(w);
    const double v = value * scale;
    QString out;
    if (std::fabs(v) > 1) {
        out = vb::FormatNumber(v, 2);
    } else {
        // A zero value has already returned as "0", so this is met when the scaling brings the
        // product to zero; error 11 is raised before the division.
        if (v == 0) vb::raise(11);
        // The length of the reciprocal sets the decimals, so small values keep significant digits:
        // 0.004 gives 250, three digits, hence five decimals and "0.00400".
        const int32_t r = vb::CLng(1.0 / v);
        const int m = static_cast<int>(QString::number(r).size());
        out = vb::FormatNumber(v, m + 2);
    }
    // FormatNumber groups thousands, so "1,234.50" becomes "1234.50".
    out.remove(QLatin1Char(','));
    return out;
}

// ---------------------------------------------------------------------------------------

QString Utf8ToText(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    return QString::fromUtf8(bytes);
}

QString UnescapeUnicode(const QString& text) {
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(QStringLiteral("\\\\[uU]([0-9a-fA-F]{4})"));
    const regexp::VbMatches ms = re.Execute(text);
    if (ms.isEmpty()) return text;
    QString out = text;
    QStringList done;
    for (const regexp::VbMatch& m : ms) {
        // One replace changes every occurrence of an escape, so repeats are skipped. The same code
        // spelled with other letter case is a different text and gets its own turn.
        if (done.contains(m.Value)) continue;
        done << m.Value;
        // Each escape gives one UTF-16 unit; a character beyond 16 bits is written as two adjacent
        // escapes whose halves meet in the result.
        const QChar ch(static_cast<char16_t>(m.SubMatches.at(0).toUInt(nullptr, 16)));
        out.replace(m.Value, QString(ch));
    }
    return out;
}

QString TrimBlanks(const QString& s) { return trimBlanks(s); }

QString TrimNull(const QString& text) {
    QByteArray bytes = text::toGbk(text);
    // A zero byte is never part of a double-byte GBK character, so the cut cannot split one.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return text::fromGbk(bytes);
}

QString MirrorLetters(const QString& text) {
    if (text.isEmpty()) return QString();
    QByteArray bytes = text::toGbk(text);
    // A and Z swap places, B and Y, and so on: 155 - 65 = 90, and 219 - 97 = 122 for small
    // letters. The mapping is by byte, so the second byte of a double-byte character is mapped too
    // when it falls in these ranges.
    for (char& c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 65 && b <= 90)
            c = static_cast<char>(155 - b);
        else if (b >= 97 && b <= 122)
            c = static_cast<char>(219 - b);
    }
    return text::fromGbk(bytes);
}

}  // namespace util
