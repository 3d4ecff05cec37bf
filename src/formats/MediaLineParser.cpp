#include "formats/MediaLineParser.h"

#include <QStringView>

#include "formats/SharedTexts.h"

namespace formats {

namespace {

using model::MaskItems;

// The pick characters' mask bits ("3" 1, "1" 2, "0" 4) and the wild cards ("*", "?") and
// "#", looked up in one table for the characters below U+0080.
enum : uint8_t { kPickBits = 7, kWildMark = 8, kHashMark = 16 };
struct PickMarks {
    uint8_t of[0x80];
    constexpr PickMarks() : of() {
        of[u'3'] = 1;
        of[u'1'] = 2;
        of[u'0'] = 4;
        of[u'*'] = of[u'?'] = kWildMark;
        of[u'#'] = kHashMark;
    }
};
constexpr PickMarks kPickMarks;
inline uint8_t pickMarks(char16_t c) { return c < 0x80 ? kPickMarks.of[c] : 0; }

inline bool isPick(char16_t c) { return c == u'3' || c == u'1' || c == u'0'; }
inline bool isPickOrWild(char16_t c) { return (pickMarks(c) & (kPickBits | kWildMark)) != 0; }
inline bool isPickOrMark(char16_t c) { return pickMarks(c) != 0; }
inline bool isPickOrHash(char16_t c) { return isPick(c) || c == u'#'; }
inline bool isSeparator(char16_t c) { return c == u'\t' || c == u'|' || c == 0x2016; }
inline bool isDash(char16_t c) { return c == u'-'; }
inline bool isDashOrComma(char16_t c) { return c == u'-' || c == u','; }
inline bool isDashCommaOrBlank(char16_t c) { return c == u'-' || c == u',' || c == u' '; }
inline bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The same tests as function objects, so that the scanners below take them inline.
template <bool (*Test)(char16_t)>
struct Is {
    bool operator()(char16_t c) const { return Test(c); }
};
using PickOrWild = Is<isPickOrWild>;
using PickOrMark = Is<isPickOrMark>;
using Separator = Is<isSeparator>;
using Dash = Is<isDash>;
using DashOrComma = Is<isDashOrComma>;
using DashCommaOrBlank = Is<isDashCommaOrBlank>;

// What the first scan of a line notes of each character: a separator (TAB, "|" and, beyond
// ASCII, "‖"), a comma, "@", "=", a blank, a line feed.
enum : uint8_t {
    kSeparatorMark = 1,
    kCommaMark = 2,
    kAtMark = 4,
    kEqMark = 8,
    kBlankMark = 16,
    kLineFeedMark = 32
};
struct AsciiMarks {
    uint8_t of[0x80];
    constexpr AsciiMarks() : of() {
        of[u'\t'] = of[u'|'] = kSeparatorMark;
        of[u','] = kCommaMark;
        of[u'@'] = kAtMark;
        of[u'='] = kEqMark;
        of[u' '] = kBlankMark;
        of[u'\n'] = kLineFeedMark;
    }
};
constexpr AsciiMarks kAsciiMarks;

// The mask bit of a pick character (3, 1, 0); 0 for "#", "*", "?".
inline uint8_t pickBit(char16_t c) { return pickMarks(c) & kPickBits; }

// A line as plain UTF-16 units; with `noLineFeed` (known from a scan already made) the end
// of its first run without a line feed is the end of the line.
struct Units {
    const char16_t* s;
    qsizetype n;
    qsizetype lineEnd = -1;  // -1 until firstLineEnd finds it
    explicit Units(QStringView v, bool noLineFeed = false)
        : s(v.utf16()), n(v.size()), lineEnd(noLineFeed ? v.size() : -1) {}
    char16_t at(qsizetype i) const { return i < n ? s[i] : char16_t(0); }
};

// Fourteen groups of one to three characters that `isChar` takes, with a character that
// `isSep` takes between two groups, from `at`. Every group but the last must end at its
// separator; the last takes as many characters as follow, up to three. Gives the end of the
// groups (and their masks), or -1.
template <typename IsChar, typename IsSep>
qsizetype matchGroups(const Units& u, qsizetype at, IsChar isChar, IsSep isSep, MaskItems& masks) {
    qsizetype i = at;
    for (int g = 0; g < model::kMatches; ++g) {
        if (g > 0) {
            if (i >= u.n || !isSep(u.s[i])) return -1;
            ++i;
        }
        const qsizetype start = i;
        uint8_t m = 0;
        while (i < u.n && i - start < 3 && isChar(u.s[i])) m |= pickBit(u.s[i++]);
        if (i == start) return -1;
        masks[size_t(g)] = m;
    }
    return i;
}

// Fourteen compact units from `at`: a pick or "#", or two or three picks in parentheses.
// Gives the end of the units (and their masks), or -1.
qsizetype matchUnits(const Units& u, qsizetype at, MaskItems& masks) {
    qsizetype i = at;
    for (int g = 0; g < model::kMatches; ++g) {
        const char16_t c = u.at(i);
        if (isPickOrHash(c)) {
            masks[size_t(g)] = pickBit(c);
            ++i;
            continue;
        }
        if (c != u'(') return -1;
        qsizetype k = 0;
        uint8_t m = 0;
        while (k < 3 && isPick(u.at(i + 1 + k))) m |= pickBit(u.s[i + 1 + k++]);
        if (k < 2 || u.at(i + 1 + k) != u')') return -1;
        masks[size_t(g)] = m;
        i += k + 2;
    }
    return i;
}

// One or two ASCII digits from `at` (as many as follow, up to two): their value and end,
// or -1.
qsizetype matchNumber(const Units& u, qsizetype at, int32_t& value) {
    qsizetype i = at;
    value = 0;
    while (i < u.n && i - at < 2 && isAsciiDigit(u.s[i])) value = value * 10 + (u.s[i++] - u'0');
    return i == at ? -1 : i;
}

// The end of the line's first run without a line feed (free text such as a name or an author
// never runs over a line feed).
qsizetype firstLineEnd(Units& u) {
    if (u.lineEnd >= 0) return u.lineEnd;
    u.lineEnd = u.n;
    for (qsizetype i = 0; i < u.n; ++i)
        if (u.s[i] == u'\n') return u.lineEnd = i;
    return u.lineEnd;
}

// A leading text of at least one character that ends at the first `mark` from which `tail`
// reads the rest: the mark's position, or -1. `tail(at)` is tried at each candidate mark.
template <typename IsMark, typename Tail>
qsizetype leadingText(Units& u, qsizetype from, IsMark isMark, Tail&& tail) {
    const qsizetype end = firstLineEnd(u);
    for (qsizetype p = from + 1; p < end; ++p)
        if (isMark(u.s[p]) && tail(p + 1)) return p;
    return -1;
}

// The text of `line` from `at`, `len` characters: the shared copy when texts are shared.
QString piece(const QString& line, qsizetype at, qsizetype len, SharedTexts* share) {
    return share ? share->text(QStringView(line).mid(at, len)) : line.mid(at, len);
}

QString withoutBlanks(const QString& line) {
    if (!line.contains(u' ')) return line;
    QString s = line;
    s.remove(u' ');
    return s;
}

// Name, author and dash items separated by TAB, "|" or "‖": the name runs to the first
// separator after its first character, the author to the first separator after that from
// which dash items follow.
bool readTabbed(const QString& line, model::cQuarnelby& media, SharedTexts* share, bool noLineFeed) {
    Units u(line, noLineFeed);
    const qsizetype end = firstLineEnd(u);
    qsizetype nameEnd = -1;
    for (qsizetype p = 1; p < end && nameEnd < 0; ++p)
        if (isSeparator(u.s[p])) nameEnd = p;
    if (nameEnd < 0) return false;
    // A later name end only leaves fewer author ends, so the first one decides.
    MaskItems masks{};
    const qsizetype authorEnd = leadingText(u, nameEnd + 1, Separator{}, [&](qsizetype at) {
        return matchGroups(u, at, PickOrWild{}, Dash{}, masks) >= 0;
    });
    if (authorEnd < 0) return false;
    media.setName(piece(line, 0, nameEnd, share));
    media.setAuthor(piece(line, nameEnd + 1, authorEnd - nameEnd - 1, share));
    media.setMasks(masks);
    return true;
}

// Y|author|compact items|min1-max1|min2-max2 (the letter Y or N in either case).
bool readSuperMedia(const QString& line, model::cQuarnelby& media, SharedTexts* share, bool noLineFeed) {
    Units u(line, noLineFeed);
    qsizetype unitsAt = -1, unitsEnd = -1;
    int32_t range[4] = {};
    MaskItems masks{};
    const qsizetype authorEnd = leadingText(
        u, 2, [](char16_t c) { return c == u'|'; },
        [&](qsizetype at) {
            qsizetype i = matchUnits(u, at, masks);
            if (i < 0 || u.at(i) != u'|') return false;
            unitsAt = at;
            unitsEnd = i;
            for (int k = 0; k < 4; ++k) {
                i = matchNumber(u, i + 1, range[k]);
                if (i < 0) return false;
                if (k < 3 && u.at(i) != (k == 1 ? u'|' : u'-')) return false;
            }
            return true;
        });
    if (authorEnd < 0) return false;
    media.setName(QStringLiteral("大赢家超级媒体"));
    media.setAuthor(piece(line, 2, authorEnd - 2, share));
    media.setSuggestion(line.mid(unitsAt, unitsEnd - unitsAt));
    media.setMin1(range[0]);
    media.setMax1(range[1]);
    media.setMin2(range[2]);
    media.setMax2(range[3]);
    return true;
}

// Dash items with one hit range: items,min,max.
bool readCondition(const QString& line, model::cQuarnelby& media) {
    const Units u(line);
    MaskItems masks{};
    qsizetype i = matchGroups(u, 0, PickOrWild{}, Dash{}, masks);
    if (i < 0 || u.at(i) != u',') return false;
    int32_t lo = 0, hi = 0;
    i = matchNumber(u, i + 1, lo);
    if (i < 0 || u.at(i) != u',') return false;
    if (matchNumber(u, i + 1, hi) < 0) return false;
    media.setName(QStringLiteral("Kelvara过滤条件"));
    media.setAuthor(QStringLiteral("佚名"));
    media.setMasks(masks);
    media.setMin1(lo);
    media.setMax1(hi);
    return true;
}

// author@dash items (on the line without blanks).
bool readAtAuthor(const QString& line, model::cQuarnelby& media, SharedTexts* share, bool noLineFeed) {
    Units u(line, noLineFeed);
    MaskItems masks{};
    const qsizetype at = leadingText(
        u, 0, [](char16_t c) { return c == u'@'; },
        [&](qsizetype from) { return matchGroups(u, from, PickOrWild{}, Dash{}, masks) >= 0; });
    if (at < 0) return false;
    QString author = line.left(at);
    author.remove(QStringLiteral("<<"));
    author.remove(QStringLiteral(">>"));
    author.remove(QChar(0x300A));  // 《
    author.remove(QChar(0x300B));  // 》
    media.setName(QStringLiteral("Orlevant"));
    media.setAuthor(share ? share->text(author) : author);
    media.setMasks(masks);
    return true;
}

// author=items, groups separated by "-", "," or blanks.
bool readEqAuthor(const QString& line, model::cQuarnelby& media, SharedTexts* share, bool noLineFeed) {
    Units u(line, noLineFeed);
    MaskItems masks{};
    const qsizetype eq = leadingText(
        u, 0, [](char16_t c) { return c == u'='; },
        [&](qsizetype from) { return matchGroups(u, from, PickOrMark{}, DashCommaOrBlank{}, masks) >= 0; });
    if (eq < 0) return false;
    media.setName(QStringLiteral("欢乐足彩媒体"));
    media.setAuthor(piece(line, 0, eq, share));
    media.setMasks(masks);
    return true;
}

}  // namespace

model::cQuarnelby ParseMediaTextLine(const QString& Text, SharedTexts* share) {
    model::cQuarnelby media;
    const qsizetype n = Text.size();
    if (n == 0) return media;
    const char16_t* s = QStringView(Text).utf16();
    const char16_t first = s[0];

    // What the formats need at least, found in one pass.
    int separators = 0;
    unsigned marks = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        const uint8_t k = c < 0x80 ? kAsciiMarks.of[c] : c == 0x2016 ? kSeparatorMark : 0;
        marks |= k;
        separators += k & kSeparatorMark;
    }
    const bool hasComma = marks & kCommaMark, hasAt = marks & kAtMark, hasEq = marks & kEqMark;
    const bool hasBlank = marks & kBlankMark, hasLineFeed = marks & kLineFeedMark;
    // The line without blanks (dropping blanks adds no line feed).
    QString compactLine;
    bool haveCompact = false;
    auto compactText = [&]() -> const QString& {
        if (!hasBlank) return Text;
        if (!haveCompact) {
            compactLine = withoutBlanks(Text);
            haveCompact = true;
        }
        return compactLine;
    };

    // 1. name | author | dash items (TAB, "|" or "‖" in any mix), on the line without blanks
    if (separators >= 2 && readTabbed(compactText(), media, share, !hasLineFeed)) return media;
    // 2. super-media line
    if (n > 2 && s[1] == u'|' && (first == u'Y' || first == u'y' || first == u'N' || first == u'n') &&
        readSuperMedia(Text, media, share, !hasLineFeed))
        return media;
    // 3. dash items with one hit range
    if (hasComma && isPickOrWild(first) && readCondition(Text, media)) return media;
    // 4. single bet
    if (n == model::kMatches) {
        bool bet = true;
        for (qsizetype i = 0; i < n && bet; ++i) bet = isPickOrMark(s[i]);
        if (bet) {
            media.setName(QStringLiteral("足彩单注"));
            media.setAuthor(QStringLiteral("佚名"));
            media.setStake(Text);
            return media;
        }
    }
    // 5. author@dash items, on the line without blanks
    if (hasAt && readAtAuthor(compactText(), media, share, !hasLineFeed)) return media;
    // 6. the whole line is dash or comma items (14 groups of 1..3 characters: 27..55 long)
    if (n >= 27 && n <= 55 && isPickOrMark(first)) {
        MaskItems masks{};
        if (matchGroups(Units(Text), 0, PickOrMark{}, DashOrComma{}, masks) == n) {
            media.setName(QStringLiteral("足彩复式"));
            media.setAuthor(QStringLiteral("佚名"));
            media.setMasks(masks);
            return media;
        }
    }
    // 7. the whole line is compact items (14 units of 1 or 4..5 characters)
    if (n >= 14 && n <= 70 && (isPickOrMark(first) || first == u'(')) {
        MaskItems masks{};
        if (matchUnits(Units(Text), 0, masks) == n) {
            media.setName(QStringLiteral("足彩复式"));
            media.setAuthor(QStringLiteral("佚名"));
            media.setMasks(masks);
            return media;
        }
    }
    // 8. author=items, groups separated by "-", "," or blanks
    if (hasEq && readEqAuthor(Text, media, share, !hasLineFeed)) return media;
    return media;
}

}  // namespace formats
