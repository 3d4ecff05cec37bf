#include "formats/MediaLineParser.h"

#include <QStringView>

#include "platform/regexp/VbRegExp.h"

namespace formats {

namespace {

using regexp::VbMatchSpan;
using regexp::VbRegExp;

// The eight formats' patterns, compiled once. Case is ignored as on the shared object (it
// matters only for the leading "Y" or "N" of the super-media line).
struct LinePatterns {
    VbRegExp tabbed{QStringLiteral("^(.+?)(?:\\t|\\||‖)(.+?)(?:\\t|\\||‖)"
                                   "([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})"),
                    false, true};
    VbRegExp superMedia{QStringLiteral("^(?:Y|N)\\|(.+?)\\|((?:[310#]|\\([310]{2,3}\\)){14})"
                                       "\\|(\\d{1,2})-(\\d{1,2})\\|(\\d{1,2})-(\\d{1,2})"),
                        false, true};
    VbRegExp condition{QStringLiteral("^([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13}),(\\d{1,2}),(\\d{1,2})"),
                       false, true};
    VbRegExp singleBet{QStringLiteral("^[310#\\*\\?]{14}$"), false, true};
    VbRegExp atAuthor{QStringLiteral("^(.+?)@([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})"), false, true};
    VbRegExp bareItems{QStringLiteral("^[310#\\*\\?]{1,3}(?:(?:-|,)(?:[310#\\*\\?]{1,3})){13}$"), false,
                       true};
    VbRegExp compact{QStringLiteral("^(?:[310#]|\\([310]{2,3}\\)){14}$"), false, true};
    VbRegExp eqAuthor{QStringLiteral("^(.+?)=([310#\\*\\?]{1,3}(?:(?:-|,| )(?:[310#\\*\\?]{1,3})){13})"),
                      false, true};
};

const LinePatterns& patterns() {
    static const LinePatterns p;
    return p;
}

// The groups of the first match of `re` in `text` as texts (index 0 for group 1), or false.
template <size_t N>
bool firstMatch(const VbRegExp& re, const QString& text, QString (&groups)[N]) {
    bool found = false;
    re.ForEachMatch(text, [&](const VbMatchSpan& m) {
        found = true;
        for (size_t g = 0; g < N && static_cast<int>(g) < m.groupCount; ++g) {
            if (m.groupStart[g] >= 0) groups[g] = text.mid(m.groupStart[g], m.groupLength[g]);
        }
        return false;
    });
    return found;
}

bool matches(const VbRegExp& re, const QString& text) {
    bool found = false;
    re.ForEachMatch(text, [&](const VbMatchSpan&) {
        found = true;
        return false;
    });
    return found;
}

inline bool isPick(QChar c) { return c == u'3' || c == u'1' || c == u'0'; }
inline bool isPickOrWild(QChar c) { return isPick(c) || c == u'*' || c == u'?'; }
inline bool isPickOrMark(QChar c) { return isPickOrWild(c) || c == u'#'; }
inline bool isSeparator(QChar c) { return c == u'\t' || c == u'|' || c == QChar(0x2016); }

// A range bound: one or two ASCII digits, as the patterns capture them.
inline int32_t number(const QString& digits) { return digits.toInt(); }

QString withoutBlanks(const QString& line) {
    if (!line.contains(u' ')) return line;
    QString s = line;
    s.remove(u' ');
    return s;
}

}  // namespace

model::cQuarnelby ParseMediaTextLine(const QString& Text) {
    const LinePatterns& p = patterns();
    model::cQuarnelby media;
    const qsizetype n = Text.size();
    if (n == 0) return media;
    const QChar first = Text[0];

    // What the formats need at least, tested without a pattern run.
    int separators = 0;
    bool hasComma = false, hasAt = false, hasEq = false;
    for (QChar c : Text) {
        if (isSeparator(c))
            ++separators;
        else if (c == u',')
            hasComma = true;
        else if (c == u'@')
            hasAt = true;
        else if (c == u'=')
            hasEq = true;
    }
    QString compactLine;
    bool haveCompact = false;
    auto compactText = [&]() -> const QString& {
        if (!haveCompact) {
            compactLine = withoutBlanks(Text);
            haveCompact = true;
        }
        return compactLine;
    };

    // 1. name | author | dash items (TAB, "|" or "‖" in any mix), on the line without blanks
    if (separators >= 2) {
        QString g[3];
        if (firstMatch(p.tabbed, compactText(), g)) {
            media.setName(g[0]);
            media.setAuthor(g[1]);
            media.setComboStd(g[2]);
            return media;
        }
    }
    // 2. super-media line
    if (n > 2 && Text[1] == u'|' && (first == u'Y' || first == u'y' || first == u'N' || first == u'n')) {
        QString g[6];
        if (firstMatch(p.superMedia, Text, g)) {
            media.setName(QStringLiteral("大赢家超级媒体"));
            media.setAuthor(g[0]);
            media.setSuggestion(g[1]);
            media.setMin1(number(g[2]));
            media.setMax1(number(g[3]));
            media.setMin2(number(g[4]));
            media.setMax2(number(g[5]));
            return media;
        }
    }
    // 3. dash items with one hit range
    if (hasComma && isPickOrWild(first)) {
        QString g[3];
        if (firstMatch(p.condition, Text, g)) {
            media.setName(QStringLiteral("Kelvara过滤条件"));
            media.setAuthor(QStringLiteral("佚名"));
            media.setComboStd(g[0]);
            media.setMin1(number(g[1]));
            media.setMax1(number(g[2]));
            return media;
        }
    }
    // 4. single bet
    if (n == model::kMatches && matches(p.singleBet, Text)) {
        media.setName(QStringLiteral("足彩单注"));
        media.setAuthor(QStringLiteral("佚名"));
        media.setStake(Text);
        return media;
    }
    // 5. author@dash items, on the line without blanks
    if (hasAt) {
        QString g[2];
        if (firstMatch(p.atAuthor, compactText(), g)) {
            QString author = g[0];
            author.remove(QStringLiteral("<<"));
            author.remove(QStringLiteral(">>"));
            author.remove(QChar(0x300A));  // 《
            author.remove(QChar(0x300B));  // 》
            media.setName(QStringLiteral("Orlevant"));
            media.setAuthor(author);
            media.setComboStd(g[1]);
            return media;
        }
    }
    // 6. the whole line is dash or comma items (14 groups of 1..3 characters: 27..55 long)
    if (n >= 27 && n <= 55 && isPickOrMark(first) && matches(p.bareItems, Text)) {
        media.setName(QStringLiteral("足彩复式"));
        media.setAuthor(QStringLiteral("佚名"));
        media.setComboStd(Text);
        return media;
    }
    // 7. the whole line is compact items (14 units of 1 or 4..5 characters)
    if (n >= 14 && n <= 70 && (isPickOrMark(first) || first == u'(') && matches(p.compact, Text)) {
        media.setName(QStringLiteral("足彩复式"));
        media.setAuthor(QStringLiteral("佚名"));
        media.setComboZsm(Text);
        return media;
    }
    // 8. author=items, groups separated by "-", "," or blanks
    if (hasEq) {
        QString g[2];
        if (firstMatch(p.eqAuthor, Text, g)) {
            media.setName(QStringLiteral("欢乐足彩媒体"));
            media.setAuthor(g[0]);
            g[1].replace(u' ', u'-');
            media.setComboStd(g[1]);
            return media;
        }
    }
    return media;
}

}  // namespace formats
