/*
 * Turns script text into a flat token list in one left-to-right pass and reads date text into a
 * day number. The scanner tries one lexical form after another at the current position, and each
 * branch either consumes characters and restarts the loop or raises a compile error. Line number,
 * line start and the "blank seen" flag are shared by the branches through two small lambdas, one
 * that appends a token and one that reports an error position. Date literals go through the same
 * date reader that other callers can use directly.
 */
#include "platform/script/Lexer.h"

#include <QRegularExpression>

#include "platform/script/ScriptErrors.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbNumeric.h"

namespace script {

// Both the date and the time part of the pattern are optional, and \2 makes the second separator
// equal the first, so "1-2/2020" does not match. Groups 1, 3 and 4 hold the date, 5 to 8 the time.
// `out` is written only on success.
bool parseDateText(const QString& text, double& out) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,4})([-/.])(\d{1,2})\2(\d{1,4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(text);
    // Blank text matches the pattern because both parts are optional, so it has to be turned away
    // separately.
    if (!m.hasMatch() || text.trimmed().isEmpty()) return false;
    double date = 0;
    if (!m.captured(1).isEmpty()) {
        int a = m.captured(1).toInt(), b = m.captured(3).toInt(), c = m.captured(4).toInt();
        int y, mo, d;
        // Three or more digits in front mean a year: "2024-3-5" is 5 March 2024, while "3/5/2024"
        // is read as month 3, day 5.
        if (m.captured(1).size() >= 3) {
            y = a, mo = b, d = c;  // year first
        } else {
            mo = a, d = b, y = c;  // month/day/year
        }
        // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
        if (y < 100) y += y < 30 ? 2000 : 1900;
        const QDate qd(y, mo, d);
        if (!qd.isValid()) return false;
        date = vb::fromDate(qd);
    }
    if (!m.captured(5).isEmpty()) {
        int h = m.captured(5).toInt();
        const int n = m.captured(6).toInt(), s = m.captured(7).toInt();
        const QString ap = m.captured(8).toLower();
        if (!ap.isEmpty()) {
            // With AM or PM the hour must be on the 12-hour clock. 12 AM becomes 0, 12 PM stays 12
            // and 1 PM becomes 13.
            if (h < 1 || h > 12) return false;
            if (ap == u"pm" && h != 12) h += 12;
            if (ap == u"am" && h == 12) h = 0;
        }
        if (h > 23 || n > 59 || s > 59) return false;
        const double t = (h * 3600 + n * 60 + s) / 86400.0;
        // The time is the fraction's size whatever the sign of the day, so it moves away from zero
        // for days before day 0: day -2 at 6:00 is -2.25, not -1.75. A time alone starts from 0
        // and gives just the fraction.
        date = date >= 0 ? date + t : date - t;
    } else if (m.captured(1).isEmpty()) {
        return false;
    }
    out = date;
    return true;
}

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

// Branch order matters: the continuation test comes before names because "_" can start a name too,
// numbers come before operators so that ".5" is not split, and "&" literals come before the "&"
// operator.
std::vector<Token> tokenize(const QString& src, int* errLine, int* errCol) {
    std::vector<Token> out;
    int line = 1;
    qsizetype lineStart = 0;
    const qsizetype n = src.size();
    qsizetype i = 0;
    bool space = false;
    // Columns count from 1 at lineStart. The scanning code relies on this call not returning,
    // since several callers would otherwise go on with a bad position.
    auto fail = [&](long number, qsizetype at) {
        if (errLine) *errLine = line;
        if (errCol) *errCol = static_cast<int>(at - lineStart) + 1;
        raiseCompile(number);
    };
    // Hands out a pointer into the vector so that the caller can fill in `lower` or `value`; it is
    // valid only until the next push. The blank flag is used up here, so it describes just the gap
    // before this token.
    auto push = [&](Tok kind, qsizetype start, QString text) {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        t.line = line;
        t.col = static_cast<int>(start - lineStart) + 1;
        t.spaceBefore = space;
        out.push_back(std::move(t));
        space = false;
        return &out.back();
    };
    auto atStatementStart = [&] { return out.empty() || out.back().kind == Tok::Newline; };
    while (i < n) {
        const QChar c = src[i];
        // The ideographic space (U+3000) and the byte order mark (U+FEFF) count as blanks, so a
        // mark at the start of the source does no harm.
        if (c == u' ' || c == u'\t' || c == QChar(0x3000) || c == QChar(0xFEFF)) {
            ++i;
            space = true;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            const qsizetype start = i;
            // CR LF is one line end. The token is pushed before the line counter moves, so it
            // carries the number of the line it closes.
            if (c == u'\r' && i + 1 < n && src[i + 1] == u'\n') ++i;
            ++i;
            push(Tok::Newline, start, QStringLiteral("\n"));
            ++line;
            lineStart = i;
            continue;
        }
        // Stops in front of the line end, which the next turn of the loop pushes as a Newline; the
        // statement before the comment still gets its end.
        if (c == u'\'') {
            while (i < n && src[i] != u'\r' && src[i] != u'\n') ++i;
            continue;
        }
        // An underscore followed by a name character starts a name such as _x and is left for the
        // name branch.
        if (c == u'_' && (i + 1 >= n || !isNameChar(src[i + 1]))) {
            // Line continuation: "_" then only blanks up to the line end.
            qsizetype j = i + 1;
            while (j < n && (src[j] == u' ' || src[j] == u'\t')) ++j;
            if (j >= n || src[j] == u'\r' || src[j] == u'\n') {
                if (j < n && src[j] == u'\r' && j + 1 < n && src[j + 1] == u'\n') ++j;
                i = j + 1;
                ++line;
                lineStart = i;
                // No Newline token is pushed, so the parser sees one statement; the break counts
                // as a blank between the tokens on either side.
                space = true;
                continue;
            }
            fail(kErrInvalidChar, i);
        }
        if (isNameStart(c)) {
            const qsizetype start = i;
            while (i < n && isNameChar(src[i])) ++i;
            const QString word = src.mid(start, i - start);
            const QString lower = word.toLower();
            // Rem opens a comment only where a statement can begin, which includes the place after
            // ":". Elsewhere, as in x.rem, it is an ordinary name.
            if (lower == u"rem" && atStatementStart()) {
                while (i < n && src[i] != u'\r' && src[i] != u'\n') ++i;
                continue;
            }
            Token* t = push(Tok::Name, start, word);
            t->lower = lower;
            continue;
        }
        if (c == u'[') {  // [name with anything]
            const qsizetype start = i;
            const qsizetype end = src.indexOf(u']', i);
            if (end < 0) fail(kErrExpectedIdentifier, i);
            // The brackets are dropped from the text, so [my name] becomes one Name token with the
            // text "my name".
            const QString word = src.mid(i + 1, end - i - 1);
            i = end + 1;
            Token* t = push(Tok::Name, start, word);
            t->lower = word.toLower();
            continue;
        }
        // A leading dot starts a number, as in ".5", unless it directly follows a name: in "a.5"
        // the dot is an operator, in "a .5" it belongs to the number.
        if (c.isDigit() || (c == u'.' && i + 1 < n && src[i + 1].isDigit() &&
                            (out.empty() || out.back().kind != Tok::Name || space))) {
            const qsizetype start = i;
            while (i < n && src[i].isDigit()) ++i;
            bool isFloat = false;
            // A dot with a letter or underscore right after it is not part of the number: "1.x"
            // gives the literal 1, the operator "." and the name x. Both "1.5" and "1." are
            // floating.
            if (i < n && src[i] == u'.' && !(i + 1 < n && isNameStart(src[i + 1]) && !src[i + 1].isDigit())) {
                isFloat = true;
                ++i;
                while (i < n && src[i].isDigit()) ++i;
            }
            if (i < n && (src[i] == u'e' || src[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (src[j] == u'+' || src[j] == u'-')) ++j;
                // The exponent is taken only if a digit follows the optional sign. For "2e-3" the
                // position jumps to the 3; for "2e" it stays on the "e", and the check after the
                // literal then rejects it.
                if (j < n && src[j].isDigit()) {
                    isFloat = true;
                    i = j;
                    while (i < n && src[i].isDigit()) ++i;
                }
            }
            const QString txt = src.mid(start, i - start);
            Token* t = push(Tok::Literal, start, txt);
            const double v = vb::parseNumber(txt).value_or(0);
            t->value = isFloat ? Value::dbl(v) : Value::whole(v);
            if (i < n && isNameStart(src[i])) fail(kErrExpectedEndOfStatement, i);
            continue;
        }
        if (c == u'&' && i + 1 < n) {
            // &h1F, &o17 and &17 are literals only when a digit of their base follows;
            // otherwise "&" concatenates ("x" &hi is "x" & hi).
            const QChar p = src[i + 1];
            const bool hex = p == u'H' || p == u'h';
            const bool prefixed = hex || p == u'O' || p == u'o';
            const qsizetype digitsStart = i + (prefixed ? 2 : 1);
            auto isDigitOfBase = [&](qsizetype k) {
                if (k >= n) return false;
                // isxdigit is defined only for unsigned char values, hence the test for codes
                // below 128 first.
                const char16_t u = src[k].unicode();
                return hex ? (u < 128 && isxdigit(u) != 0) : (u >= u'0' && u <= u'7');
            };
            if ((prefixed || p.isDigit()) && isDigitOfBase(digitsStart)) {
                const qsizetype start = i;
                i = digitsStart;
                while (isDigitOfBase(i)) ++i;
                bool ok = false;
                const qulonglong v = src.mid(digitsStart, i - digitsStart).toULongLong(&ok, hex ? 16 : 8);
                // `ok` is false when the digits overflow even 64 bits, and the second test limits
                // the rest to 32 bits.
                if (!ok || v > 0xFFFFFFFFull) fail(kErrOverflowConst, start);
                // The digits make a 16-bit value, or with the "&" suffix a 32-bit one (&hFFFF
                // is -1, &hFFFF& 65535); the literal is an Integer when that value fits one.
                const bool longSuffix = i < n && src[i] == u'&';
                // Only an "&" that touches the digits is the suffix; after a blank it is the
                // concatenation operator.
                if (longSuffix) ++i;
                const int32_t value = longSuffix || v > 0xFFFF
                                          ? static_cast<int32_t>(static_cast<uint32_t>(v))
                                          : static_cast<int16_t>(static_cast<uint16_t>(v));
                Token* t = push(Tok::Literal, start, src.mid(start, i - start));
                // &h8000 becomes -32768 and is an Integer, &h8000& is 32768 and needs a Long, and
                // &hFFFFFFFF is -1 and so an Integer again.
                t->value = value >= -32768 && value <= 32767 ? Value::integer(static_cast<int16_t>(value))
                                                             : Value::lng(value);
                continue;
            }
        }
        if (c == u'"') {
            const qsizetype start = i;
            QString s;
            ++i;
            for (;;) {
                if (i >= n || src[i] == u'\r' || src[i] == u'\n') fail(kErrUnterminatedString, start);
                if (src[i] == u'"') {
                    // A doubled quote stands for one quote character: "a""b" has the value a"b,
                    // while the token text keeps the source spelling.
                    if (i + 1 < n && src[i + 1] == u'"') {
                        s += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += src[i++];
            }
            Token* t = push(Tok::Literal, start, src.mid(start, i - start));
            t->value = Value::str(s);
            continue;
        }
        if (c == u'#') {
            const qsizetype start = i;
            const qsizetype end = src.indexOf(u'#', i + 1);
            double d = 0;
            // A missing closing "#" is tested first, so the length passed to mid is never computed
            // from -1.
            if (end < 0 || !parseDateText(src.mid(i + 1, end - i - 1), d)) fail(kErrSyntax, start);
            i = end + 1;
            Token* t = push(Tok::Literal, start, src.mid(start, i - start));
            t->value = Value::date(d);
            continue;
        }
        if (c == u':') {
            // Same kind as a line end, but with the text ":", which is how the parser tells a
            // one-line If from a block If. The line counter stays.
            push(Tok::Newline, i, QStringLiteral(":"));
            ++i;
            continue;
        }
        // VBScript also takes "><" for "<>", "=<" for "<=" and "=>" for ">=".
        static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("=<"), QStringLiteral("=>"), QStringLiteral("><")};
        bool matched = false;
        // Pairs are tried before single characters, otherwise "<=" would come out as "<" and "=".
        // The swapped spellings are normalised here so that the parser has to know one form of
        // each.
        for (const QString& op : twoChar) {
            if (QStringView(src).mid(i, 2) == op) {
                const QString norm = op == u"=<"   ? QStringLiteral("<=")
                                     : op == u"=>" ? QStringLiteral(">=")
                                     : op == u"><" ? QStringLiteral("<>")
                                                   : op;
                push(Tok::Op, i, norm);
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (QStringView(u"+-*/\\^&=<>(),.").contains(c)) {
            push(Tok::Op, i, QString(c));
            ++i;
            continue;
        }
        fail(kErrInvalidChar, i);
    }
    // Closes the last statement with a Newline even if the source has no final line end, then adds
    // End, so the parser has a token to stop on.
    Token t;
    t.kind = Tok::Newline;
    t.line = line;
    t.col = static_cast<int>(n - lineStart) + 1;
    out.push_back(t);
    Token e = t;
    e.kind = Tok::End;
    out.push_back(e);
    return out;
}

}  // namespace script
