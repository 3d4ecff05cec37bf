/*
 * Runs VBScript regular expressions on QRegularExpression. A change of pattern, IgnoreCase or
 * MultiLine goes through compile(), which rewrites the pattern in PCRE2 syntax and takes the
 * result from a cache or adds it there. Test, Execute, ForEachMatch and Replace raise 5017 when
 * that result is not valid, and otherwise search the text or a repaired copy of it. The last three
 * share walk(), which hands each match to a callback. The offsets they get are applied to the
 * caller's own text, which works because the repair keeps the length.
 */
#include "platform/regexp/VbRegExp.h"

#include <QHash>
#include <QRegularExpression>

namespace regexp {

namespace {

const QString kSource = QStringLiteral("Microsoft VBScript runtime error");

[[noreturn]] void raiseInvalidArgument() { vb::raise(5, kSource); }

// Compared by code range because QChar::isDigit also accepts digits of other scripts, which PCRE2
// would refuse inside \x{...}.
bool isHex(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}
bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// A character written so that PCRE2 takes it literally.
void appendLiteral(QString& out, QChar c) {
    const char16_t u = c.unicode();
    // Letters, digits and "_" go out bare, since a backslash could give them a meaning. In front
    // of other ASCII characters a backslash makes PCRE2 take them literally. Control characters
    // become hex codes: LF gives "\x{a}".
    if (u < 128 && !isAsciiLetter(c) && !(u >= '0' && u <= '9') && u != '_') {
        if (u < 32 || u == 127) {
            out += QStringLiteral("\\x{%1}").arg(int(u), 0, 16);
        } else {
            out += QLatin1Char('\\');
            out += c;
        }
    } else {
        out += c;
    }
}

}  // namespace

QString VbMatch::SubMatch(int i) const {
    if (i < 0 || i >= SubMatches.size()) raiseInvalidArgument();
    return SubMatches.at(i);
}

const VbMatch& VbMatches::Item(int i) const {
    if (i < 0 || i >= Count()) raiseInvalidArgument();
    // The range is checked here and not in operator[], which needs an index already known to be
    // inside 0..Count-1.
    return items_[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------------------
// Pattern translation

QString VbRegExp::translatePattern(const QString& p, bool multiLine) {
    QString out;
    out.reserve(p.size() + 16);
    const qsizetype n = p.size();
    // One pass over the pattern; inClass tells whether position i is between "[" and its "]".
    // Escapes are handled first, so an escaped "]" does not end the class. Without MultiLine,
    // "a.$" becomes "a[^\n]\z".
    bool inClass = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n) {  // a lone backslash at the end: PCRE2 refuses it as VBScript does
                out += c;
                continue;
            }
            const QChar e = p.at(++i);
            const char16_t u = e.unicode();
            if (u == 'u') {
                if (i + 4 < n && isHex(p.at(i + 1)) && isHex(p.at(i + 2)) && isHex(p.at(i + 3)) &&
                    isHex(p.at(i + 4))) {
                    out += QStringLiteral("\\x{") + p.mid(i + 1, 4) + QLatin1Char('}');
                    i += 4;
                } else {
                    out += QLatin1Char('u');
                }
            } else if (u == 'x') {
                if (i + 2 < n && isHex(p.at(i + 1)) && isHex(p.at(i + 2))) {
                    out += QStringLiteral("\\x{") + p.mid(i + 1, 2) + QLatin1Char('}');
                    i += 2;
                } else {
                    out += QLatin1Char('x');
                }
            } else if (u == 'v') {
                // PCRE2 reads "\v" as any vertical white space, LF included, so the single
                // character is written by its code.
                out += QStringLiteral("\\x{0b}");
            } else if (u == 'c') {
                if (i + 1 < n && isAsciiLetter(p.at(i + 1))) {
                    out += QStringLiteral("\\c");
                    out += p.at(++i).toUpper();
                } else {
                    // Without a letter after it the backslash itself is literal: "\c1" becomes
                    // "\\c1" and matches those three characters.
                    out += QStringLiteral("\\\\c");
                }
            } else if (u == 'B' && inClass) {
                // PCRE2 reports an error for "\B" inside brackets, so it becomes the letter there.
                // "\b" may pass, as it means a backspace in a class.
                out += QLatin1Char('B');
            } else if (u == 'b' || u == 'B' || u == 'd' || u == 'D' || u == 'f' || u == 'n' || u == 'r' ||
                       u == 's' || u == 'S' || u == 't' || u == 'w' || u == 'W') {
                out += QLatin1Char('\\');
                out += e;
            } else if (u >= '0' && u <= '9') {
                // Just one digit is taken here; later ones are copied as ordinary characters.
                // "\12" thus arrives whole, and PCRE2 decides between a group and an octal code.
                out += QLatin1Char('\\');
                out += e;
            } else if (isAsciiLetter(e)) {
                // The backslash has to go: PCRE2 gives a meaning to letters such as "\A", "\K" or
                // "\Q".
                out += e;  // an escaped letter without meaning is the letter itself
            } else {
                appendLiteral(out, e);
            }
            continue;
        }
        // Within brackets ".", "$" and "^" are plain characters and must not reach the switch
        // below: "[.$]" stays as it is.
        if (inClass) {
            if (c == QLatin1Char(']')) {
                inClass = false;
                out += c;
            } else if (c == QLatin1Char('[')) {
                out += QStringLiteral("\\[");  // no POSIX classes such as [:alpha:]
            } else {
                out += c;
            }
            continue;
        }
        switch (c.unicode()) {
            case '[': {
                // PCRE2 takes a "]" right after "[" or "[^" as a member of the class, while
                // VBScript closes the class there. Both empty forms are therefore replaced as a
                // whole; "(?!)" is a lookahead that fails at any position.
                const bool negated = i + 1 < n && p.at(i + 1) == QLatin1Char('^');
                const qsizetype next = i + (negated ? 2 : 1);
                if (next < n && p.at(next) == QLatin1Char(']')) {
                    out += negated ? QStringLiteral("[\\s\\S]") : QStringLiteral("(?!)");
                    i = next;
                } else {
                    out += negated ? QStringLiteral("[^") : QStringLiteral("[");
                    // Leaves i on the last character used, because the loop adds one. For "[^a]"
                    // at 0, next is 2 and i becomes 1, so "a" comes next.
                    i = next - 1;
                    inClass = true;
                }
                break;
            }
            case '.':
                out += QStringLiteral("[^\\n]");
                break;
            case '$':
                // PCRE2's own "$" would also match before a final line end. The MultiLine form is
                // a lookahead, so the line end does not become part of the match.
                out += multiLine ? QStringLiteral("(?=[\\n\\r]|\\z)") : QStringLiteral("\\z");
                break;
            case '^':
                // Line starts are spelled out here, so compile() sets no multi-line option. In
                // "a\r\nb" the MultiLine form matches at 0, 2 and 3.
                out += multiLine ? QStringLiteral("(?:^|(?<=[\\n\\r]))") : QStringLiteral("^");
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Compiled pattern cache

struct VbRegExp::Compiled {
    QRegularExpression re;
    bool valid = false;
    // Number of capture groups; stays 0 when the pattern does not compile.
    int groups = 0;
};

namespace {
// The untranslated pattern plus the options that change the result. Global is left out because it
// affects just how far a search continues.
struct CacheKey {
    QString pattern;
    int flags;
    bool operator==(const CacheKey& o) const { return flags == o.flags && pattern == o.pattern; }
};
size_t qHash(const CacheKey& k, size_t seed = 0) { return ::qHash(k.pattern, seed) ^ size_t(k.flags); }
}  // namespace

void VbRegExp::compile() {
    // One table per thread, so no lock is needed. Objects hold their entry through a shared_ptr,
    // so clear() below does not take it away from them.
    thread_local QHash<CacheKey, std::shared_ptr<const Compiled>> cache;
    const CacheKey key{pattern_, (ignoreCase_ ? 1 : 0) | (multiLine_ ? 2 : 0)};
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        compiled_ = it.value();
        return;
    }
    if (cache.size() >= 512) cache.clear();  // patterns typed by users stay few; keep it bounded
    auto c = std::make_shared<Compiled>();
    QRegularExpression::PatternOptions opts = QRegularExpression::NoPatternOption;
    if (ignoreCase_) opts |= QRegularExpression::CaseInsensitiveOption;
    c->re = QRegularExpression(translatePattern(pattern_, multiLine_), opts);
    // A pattern that fails is cached as well, with valid false. Nothing is raised here, so the
    // error appears when the pattern is used.
    c->valid = c->re.isValid();
    if (c->valid) {
        // Compiles now instead of during the first match.
        c->re.optimize();
        c->groups = c->re.captureCount();
    }
    cache.insert(key, c);
    compiled_ = c;
}

// ---------------------------------------------------------------------------------------

VbRegExp::VbRegExp() { compile(); }

VbRegExp::VbRegExp(const QString& pattern, bool global, bool ignoreCase, bool multiLine)
    : pattern_(pattern), global_(global), ignoreCase_(ignoreCase), multiLine_(multiLine) {
    compile();
}

void VbRegExp::setPattern(const QString& pattern) {
    // compiled_ already fits an unchanged pattern, because each setter that alters a part of the
    // cache key calls compile().
    if (pattern == pattern_) return;
    pattern_ = pattern;
    compile();
}
void VbRegExp::setIgnoreCase(bool on) {
    if (on == ignoreCase_) return;
    ignoreCase_ = on;
    compile();
}
void VbRegExp::setMultiLine(bool on) {
    if (on == multiLine_) return;
    multiLine_ = on;
    compile();
}

namespace {

// PCRE2 needs valid UTF-16: a lone surrogate becomes U+FFFD (same length, so positions hold).
// The text is checked here once, so that every match call can skip PCRE2's own check, which
// would otherwise read the whole text again at each match.
const QString& validSubject(const QString& text, QString& repaired) {
    // Valid text is returned without a copy. Otherwise the result refers to `repaired`, which the
    // caller must keep alive while matching.
    if (QStringView(text).isValidUtf16()) return text;
    repaired = text;
    const qsizetype n = repaired.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = repaired.at(i);
        if (c.isHighSurrogate() && i + 1 < n && repaired.at(i + 1).isLowSurrogate()) {
            // Steps over the low half too; the next round would otherwise take it for a lone
            // surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            repaired[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return repaired;
}

// Walks the matches of `re` over `text` in VBScript's order: from the end of each match,
// one character further after an empty one. fn gets the QRegularExpressionMatch.
template <typename Fn>
int32_t walk(const QRegularExpression& re, const QString& text, bool global, Fn&& fn) {
    QString repaired;
    const QString& subject = validSubject(text, repaired);
    int32_t count = 0;
    qsizetype pos = 0;
    const qsizetype n = subject.size();
    // pos may equal n, so that an empty match at the end is found: "x*" over "a" matches at 0 and
    // at 1.
    while (pos <= n) {
        QRegularExpressionMatch m = re.match(subject, pos, QRegularExpression::NormalMatch,
                                             QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch()) break;
        // Counted before fn runs, so the match at which fn stops is included.
        ++count;
        if (!fn(m)) break;
        if (!global) break;
        const qsizetype start = m.capturedStart(0);
        const qsizetype end = m.capturedEnd(0);
        if (end > start) {
            pos = end;
        } else {
            pos = end + 1;
            // Moves past the low half when the step would land inside a surrogate pair, where a
            // match must not start.
            if (pos < n && subject.at(pos - 1).isHighSurrogate() && subject.at(pos).isLowSurrogate()) ++pos;
        }
    }
    return count;
}

}  // namespace

bool VbRegExp::Test(const QString& text) const {
    const Compiled& c = compiled();
    if (!c.valid) vb::raise(5017, kSource);
    // Test needs a single search from 0, so it does without walk() and Global plays no part.
    QString repaired;
    return c.re
        .match(validSubject(text, repaired), 0, QRegularExpression::NormalMatch,
               QRegularExpression::DontCheckSubjectStringMatchOption)
        .hasMatch();
}

VbMatches VbRegExp::Execute(const QString& text) const {
    const Compiled& c = compiled();
    if (!c.valid) vb::raise(5017, kSource);
    VbMatches result;
    auto& items = result.items();
    const int groups = c.groups;
    walk(c.re, text, global_, [&](const QRegularExpressionMatch& m) {
        VbMatch vm;
        vm.FirstIndex = static_cast<int32_t>(m.capturedStart(0));
        vm.Length = static_cast<int32_t>(m.capturedLength(0));
        // Cut from the original text, not the repaired copy, so lone surrogates come back
        // unchanged.
        vm.Value = text.mid(vm.FirstIndex, vm.Length);
        vm.SubMatches.reserve(groups);
        for (int g = 1; g <= groups; ++g) {
            const qsizetype s = m.capturedStart(g);
            vm.SubMatches.append(s < 0 ? QString() : text.mid(s, m.capturedLength(g)));
        }
        items.push_back(std::move(vm));
        return true;
    });
    return result;
}

int32_t VbRegExp::ForEachMatch(const QString& text, const std::function<bool(const VbMatchSpan&)>& fn) const {
    const Compiled& c = compiled();
    if (!c.valid) vb::raise(5017, kSource);
    // Both buffers are reused for each match. The pointers in the span hold valid numbers just
    // until fn returns.
    std::vector<int32_t> starts(static_cast<size_t>(c.groups)), lengths(static_cast<size_t>(c.groups));
    return walk(c.re, text, global_, [&](const QRegularExpressionMatch& m) {
        VbMatchSpan span;
        span.start = static_cast<int32_t>(m.capturedStart(0));
        span.length = static_cast<int32_t>(m.capturedLength(0));
        for (int g = 1; g <= c.groups; ++g) {
            starts[size_t(g - 1)] = static_cast<int32_t>(m.capturedStart(g));
            lengths[size_t(g - 1)] = static_cast<int32_t>(m.capturedLength(g));
        }
        span.groupStart = starts.data();
        span.groupLength = lengths.data();
        span.groupCount = c.groups;
        return fn(span);
    });
}

QString VbRegExp::Replace(const QString& text, const QString& replacement) const {
    const Compiled& c = compiled();
    if (!c.valid) vb::raise(5017, kSource);
    const bool plain = !replacement.contains(QLatin1Char('$'));
    QString out;
    // End of the previous match. The text from here to the next match is copied unchanged.
    qsizetype last = 0;
    int32_t replaced = 0;
    const qsizetype rn = replacement.size();
    walk(c.re, text, global_, [&](const QRegularExpressionMatch& m) {
        const qsizetype start = m.capturedStart(0);
        const qsizetype end = m.capturedEnd(0);
        out += QStringView(text).mid(last, start - last);
        if (plain) {
            out += replacement;
        } else {
            for (qsizetype i = 0; i < rn; ++i) {
                const QChar ch = replacement.at(i);
                if (ch != QLatin1Char('$') || i + 1 >= rn) {
                    out += ch;
                    continue;
                }
                const QChar nx = replacement.at(i + 1);
                // Both characters are used up, so "$$1" gives the text "$1" and not group 1.
                if (nx == QLatin1Char('$')) {
                    out += QLatin1Char('$');
                    ++i;
                } else if (nx == QLatin1Char('&')) {
                    out += QStringView(text).mid(start, end - start);
                    ++i;
                } else if (nx == QLatin1Char('`')) {
                    out += QStringView(text).left(start);
                    ++i;
                } else if (nx == QLatin1Char('\'')) {
                    out += QStringView(text).mid(end);
                    ++i;
                } else if (nx.unicode() >= '0' && nx.unicode() <= '9') {
                    const int d1 = nx.unicode() - '0';
                    int group = -1, used = 0;
                    // Two digits win when such a group exists. With 12 groups "$12" is group 12;
                    // with 3 it is group 1 followed by "2". "$05" can mean group 5.
                    if (i + 2 < rn && replacement.at(i + 2).unicode() >= '0' &&
                        replacement.at(i + 2).unicode() <= '9') {
                        const int d2 = d1 * 10 + (replacement.at(i + 2).unicode() - '0');
                        if (d2 >= 1 && d2 <= c.groups) group = d2, used = 2;
                    }
                    if (group < 0 && d1 >= 1 && d1 <= c.groups) group = d1, used = 1;
                    if (group < 0) {
                        // Just the "$" is written; the digit follows in the next round, so "$0"
                        // stays "$0".
                        out += ch;
                        continue;
                    }
                    // A group that took no part adds nothing, but its reference is still removed.
                    if (m.capturedStart(group) >= 0)
                        out += QStringView(text).mid(m.capturedStart(group), m.capturedLength(group));
                    i += used;
                } else {
                    out += ch;
                }
            }
        }
        last = end;
        ++replaced;
        return true;
    });
    if (replaced == 0) return text;
    out += QStringView(text).mid(last);
    return out;
}

VbRegExp& SharedRegExp() {
    // Created on the first call. Options changed by one user stay changed for the next.
    static VbRegExp shared(QString(), /*global*/ true, /*ignoreCase*/ true, /*multiLine*/ false);
    return shared;
}

}  // namespace regexp
