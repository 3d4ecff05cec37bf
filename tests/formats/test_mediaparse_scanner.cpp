// The media line parser's scanner against the pattern-based reading it replaced: the same
// record (name, author, items, counts, hit ranges) for a table of awkward lines and for many
// lines made by changing characters of well-formed lines of every format.
#include <gtest/gtest.h>

#include <QStringView>
#include <random>

#include "formats/MediaLineParser.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"

namespace test_mediaparse_scanner {

using model::cQuarnelby;

namespace {

// ---- the reading by patterns, as it stood before the scanner ----------------------------
namespace reference {

using regexp::VbMatchSpan;
using regexp::VbRegExp;

// One pattern for each line format. All are anchored at the start, and those without a closing $
// ignore what follows the last thing they read. A last item group takes at most three characters
// there, so items ending in -0-1000 read as -0-100.
struct LinePatterns {
    // Name and author are lazy and need at least one character each. The author runs on until a
    // separator is directly followed by 14 dash groups, so A|B|C| before the items gives name A
    // and author B|C. A # in the items refuses the line.
    VbRegExp tabbed{QStringLiteral("^(.+?)(?:\\t|\\||‖)(.+?)(?:\\t|\\||‖)"
                                   "([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})"),
                    false, true};
    // Each of the 14 units is one character or two to three picks in brackets, so (3) and (3101)
    // refuse the line. A range number has one or two digits; the last one has no end mark, so
    // 5-100 gives 5 and 10.
    VbRegExp superMedia{QStringLiteral("^(?:Y|N)\\|(.+?)\\|((?:[310#]|\\([310]{2,3}\\)){14})"
                                       "\\|(\\d{1,2})-(\\d{1,2})\\|(\\d{1,2})-(\\d{1,2})"),
                        false, true};
    VbRegExp condition{QStringLiteral("^([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13}),(\\d{1,2}),(\\d{1,2})"),
                       false, true};
    VbRegExp singleBet{QStringLiteral("^[310#\\*\\?]{14}$"), false, true};
    // The author may itself hold an @: for a@b@ before the items the lazy group grows past the
    // first @ and gives a@b.
    VbRegExp atAuthor{QStringLiteral("^(.+?)@([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})"), false, true};
    VbRegExp bareItems{QStringLiteral("^[310#\\*\\?]{1,3}(?:(?:-|,)(?:[310#\\*\\?]{1,3})){13}$"), false,
                       true};
    VbRegExp compact{QStringLiteral("^(?:[310#]|\\([310]{2,3}\\)){14}$"), false, true};
    // Unlike atAuthor, this takes # in the items and a comma or blank between groups, but just one
    // separator at a time, so two blanks in a row refuse the line.
    VbRegExp eqAuthor{QStringLiteral("^(.+?)=([310#\\*\\?]{1,3}(?:(?:-|,| )(?:[310#\\*\\?]{1,3})){13})"),
                      false, true};
};

const LinePatterns& patterns() {
    static const LinePatterns p;
    return p;
}

// Returns whether the pattern matched and fills groups with its captures. groups[0] is the first
// capture, not the whole match. A capture that took no part has a negative start and leaves its
// entry as the caller passed it.
template <size_t N>
bool firstMatch(const VbRegExp& re, const QString& text, QString (&groups)[N]) {
    bool found = false;
    re.ForEachMatch(text, [&](const VbMatchSpan& m) {
        found = true;
        for (size_t g = 0; g < N && static_cast<int>(g) < m.groupCount; ++g)
            if (m.groupStart[g] >= 0) groups[g] = text.mid(m.groupStart[g], m.groupLength[g]);
        return false;
    });
    return found;
}

// For patterns without captures. The dummy has one element because firstMatch deduces N from an
// array, and an array cannot have zero elements.
bool matches(const VbRegExp& re, const QString& text) {
    QString none[1];
    return firstMatch(re, text, none);
}

// The three sets build on each other: picks, then the wildcards, then #. Parse uses them to test a
// first character. For compact lines that test is wider than the pattern: a leading * passes it
// and is then refused by the pattern.
bool isPick(QChar c) { return c == u'3' || c == u'1' || c == u'0'; }
bool isPickOrWild(QChar c) { return isPick(c) || c == u'*' || c == u'?'; }
bool isPickOrMark(QChar c) { return isPickOrWild(c) || c == u'#'; }
bool isSeparator(QChar c) { return c == u'\t' || c == u'|' || c == QChar(0x2016); }

// Works on a copy, so formats tried later still see the blanks. TABs stay because they separate
// fields, and full-width blanks stay in the names.
QString withoutBlanks(const QString& line) {
    QString s = line;
    s.remove(u' ');
    return s;
}

// Tries the formats in a fixed order and returns at the first match. Before each pattern stands a
// cheap test of length, first character or characters present. Such a test may let through lines
// that the pattern refuses, but must not hold back a line that it reads. With no match the record
// comes back as constructed.
cQuarnelby parse(const QString& Text) {
    const LinePatterns& p = patterns();
    cQuarnelby media;
    const qsizetype n = Text.size();
    if (n == 0) return media;
    const QChar first = Text[0];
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
    // Two separators are the least the tabbed pattern needs. A super-media line gets in here too,
    // but its compact items are not dash groups, so it falls through to the next step.
    if (separators >= 2) {
        QString g[3];
        if (firstMatch(p.tabbed, withoutBlanks(Text), g)) {
            media.setName(g[0]);
            media.setAuthor(g[1]);
            media.setComboStd(g[2]);
            return media;
        }
    }
    if (n > 2 && Text[1] == u'|' && (first == u'Y' || first == u'y' || first == u'N' || first == u'n')) {
        QString g[6];
        if (firstMatch(p.superMedia, Text, g)) {
            media.setName(QStringLiteral("大赢家超级媒体"));
            media.setAuthor(g[0]);
            media.setSuggestion(g[1]);
            media.setMin1(g[2].toInt());
            media.setMax1(g[3].toInt());
            media.setMin2(g[4].toInt());
            media.setMax2(g[5].toInt());
            return media;
        }
    }
    if (hasComma && isPickOrWild(first)) {
        QString g[3];
        if (firstMatch(p.condition, Text, g)) {
            media.setName(QStringLiteral("Kelvara过滤条件"));
            media.setAuthor(QStringLiteral("佚名"));
            media.setComboStd(g[0]);
            media.setMin1(g[1].toInt());
            media.setMax1(g[2].toInt());
            return media;
        }
    }
    // Must stay ahead of the compact step: 33333333333333 fits both patterns, and here it becomes
    // a single bet.
    if (n == model::kMatches && matches(p.singleBet, Text)) {
        media.setName(QStringLiteral("足彩单注"));
        media.setAuthor(QStringLiteral("佚名"));
        media.setStake(Text);
        return media;
    }
    if (hasAt) {
        QString g[2];
        if (firstMatch(p.atAuthor, withoutBlanks(Text), g)) {
            // Title marks are dropped, << and >> as pairs and the other two singly. From <<<甲>>>
            // one mark is left on each side, giving <甲>.
            QString author = g[0];
            author.remove(QStringLiteral("<<"));
            author.remove(QStringLiteral(">>"));
            author.remove(QChar(0x300A));
            author.remove(QChar(0x300B));
            media.setName(QStringLiteral("Orlevant"));
            media.setAuthor(author);
            media.setComboStd(g[1]);
            return media;
        }
    }
    // The limits follow from the pattern: 14 groups of one to three characters plus 13 separators
    // give 14 + 13 = 27 up to 42 + 13 = 55.
    if (n >= 27 && n <= 55 && isPickOrMark(first) && matches(p.bareItems, Text)) {
        media.setName(QStringLiteral("足彩复式"));
        media.setAuthor(QStringLiteral("佚名"));
        media.setComboStd(Text);
        return media;
    }
    // The shortest compact text is 14 single characters, the longest 14 units of five characters
    // such as (310), so 14 * 5 = 70.
    if (n >= 14 && n <= 70 && (isPickOrMark(first) || first == u'(') && matches(p.compact, Text)) {
        media.setName(QStringLiteral("足彩复式"));
        media.setAuthor(QStringLiteral("佚名"));
        media.setComboZsm(Text);
        return media;
    }
    if (hasEq) {
        QString g[2];
        if (firstMatch(p.eqAuthor, Text, g)) {
            media.setName(QStringLiteral("欢乐足彩媒体"));
            media.setAuthor(g[0]);
            // Blanks become dashes for setComboStd; commas are passed on as they are, as in the
            // bare-items step.
            g[1].replace(u' ', u'-');
            media.setComboStd(g[1]);
            return media;
        }
    }
    return media;
}

}  // namespace reference

// Everything a caller can see of a parsed record, as one text.
QString describe(const cQuarnelby& m) {
    QString masks;
    for (uint8_t b : m.masks()) masks += QString::number(b);
    return QStringLiteral(
               "name=[%1] author=[%2] items=%3/%4 amount=%5 length=%6 games=%7 ranges=%8-%9,%10-%11 "
               "class=%12:%13-%14-%15")
        .arg(m.Name(), m.Author(), m.hasItems() ? QStringLiteral("y") : QStringLiteral("n"), masks)
        .arg(m.Amount())
        .arg(m.Length())
        .arg(m.Games())
        .arg(m.Min1())
        .arg(m.Max1())
        .arg(m.Min2())
        .arg(m.Max2())
        .arg(m.TromselType())
        .arg(m.Tromsel1())
        .arg(m.Tromsel2())
        .arg(m.Tromsel3());
}

// Each reading has its own try block, so an exception from one does not keep the other from
// running. If both throw the same text the line counts as equal, with both records still as
// constructed. The ASSERT leaves this function but not the calling test, which has to check for
// failures itself if it wants to stop.
void expectSameAsPatterns(const QString& line) {
    cQuarnelby expected, actual;
    QString wantError, gotError;
    try {
        expected = reference::parse(line);
    } catch (const std::exception& e) {
        wantError = QString::fromUtf8(e.what());
    }
    try {
        actual = formats::ParseMediaTextLine(line);
    } catch (const std::exception& e) {
        gotError = QString::fromUtf8(e.what());
    }
    ASSERT_EQ(gotError, wantError) << line.toStdString();
    EXPECT_EQ(describe(actual), describe(expected)) << "line: " << line.toStdString();
}

const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");
const QString kCompact = QStringLiteral("3(31)(310)3(31)3(10)3033(30)01");

}  // namespace

TEST(MediaLineScanner, ReadsAwkwardLinesAsThePatternsDid) {
    const QString gbkLine =
        text::fromGbk(text::toGbk(QStringLiteral("体育时报１２\t专家：冷1:3-5-8\t") + kItems));
    const QString longName = QString(5000, u'名');
    const QString manyBars = QString(3000, u'|');
    // Many lines sit one step from a valid one, where the lazy groups decide. In 报||人| before the
    // items the author needs a character, so it starts at the second bar and is |人. With two TABs
    // directly before the items nothing is left for the author, and the tabbed pattern refuses.
    const QStringList lines = {
        // GBK text as read from a file, full-width digits in the name, an author class
        gbkLine,
        QStringLiteral("报\t冷2:1-2-3\t") + kItems,
        // odd separators: "‖", bars and TABs mixed, a separator first, separators doubled
        QStringLiteral("‖报‖人‖") + kItems,
        QStringLiteral("|报|人|") + kItems,
        QStringLiteral("报||人|") + kItems,
        QStringLiteral("报|人||") + kItems,
        QStringLiteral("报\t\t") + kItems,
        QStringLiteral("\t\t") + kItems,
        QStringLiteral("报 \t 人 \t 3 - 31-310-3-31-3-10-3-0-3-3-30-0-1"),
        QStringLiteral("报\t人\t") + kItems + QStringLiteral("0"),
        QStringLiteral("报\t人\t3-31-310-3-31-3-10-3-0-3-3-30-0-1000"),
        QStringLiteral("报\t人\t3-31-3100-3-31-3-10-3-0-3-3-30-0-1\t") + kItems,
        QStringLiteral("报\t人\n名\t") + kItems,
        QStringLiteral("报\n\t人\t") + kItems,
        QStringLiteral("报\r\t人\r\t") + kItems,
        // super-media lines: author with bars, three-digit ranges, a missing range, "#"
        QStringLiteral("Y|a|b|") + kCompact + QStringLiteral("|4-9|5-10"),
        QStringLiteral("N||") + kCompact + QStringLiteral("|4-9|5-10"),
        QStringLiteral("n|甲|") + kCompact + QStringLiteral("|04-09|5-100"),
        QStringLiteral("Y|甲|") + kCompact + QStringLiteral("|104-9|5-10"),
        QStringLiteral("Y|甲|") + kCompact + QStringLiteral("|4-9|5-"),
        QStringLiteral("Y|甲|") + kCompact + QStringLiteral("|4-9-5-10"),
        QStringLiteral("Y|甲|3(31)(3)3(31)3(10)3033(30)01|4-9|5-10"),
        QStringLiteral("Y|甲|3(31)(3101)3(31)3(10)3033(30)01|4-9|5-10"),
        QStringLiteral("Y|甲|###############|4-9|5-10"),
        QStringLiteral("Y|甲|##############|１-9|5-10"),
        QStringLiteral("Y|甲\n|##############|1-9|5-10"),
        // conditions
        kItems + QStringLiteral(",4,9"),
        kItems + QStringLiteral(",4,"),
        kItems + QStringLiteral(",04,099"),
        kItems + QStringLiteral("0,4,9"),
        QStringLiteral("*-?-3-1-0-3-1-0-3-1-0-3-1-0,0,14"),
        // single bets and near misses
        QStringLiteral("3103103103103*"),
        QStringLiteral("310310310310 3"),
        QStringLiteral("###############"),
        QStringLiteral("##############"),
        // author@items
        QStringLiteral("a@b@") + kItems,
        QStringLiteral("@") + kItems,
        QStringLiteral("《《甲》》@") + kItems,
        QStringLiteral("<<<甲>>>@3-31-310-3-31-3-10-3-0-3-3-30-0-1111"),
        // bare items, blank lines and lines of blanks
        QString(),
        QStringLiteral(" "),
        QStringLiteral("\t"),
        QStringLiteral("\r"),
        QStringLiteral("3,31,310,3,31,3,10,3,0,3,3,30,0,1"),
        QStringLiteral("#-#-#-#-#-#-#-#-#-#-#-#-#-#"),
        QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310"),
        QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310-"),
        kItems + QStringLiteral("\n"),
        // compact items
        QStringLiteral("(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)"),
        QStringLiteral("(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)"),
        QStringLiteral("(3)103103103103103"),
        kCompact + QStringLiteral(")"),
        // author=items
        QStringLiteral("a=b=3 31 310 3 31 3 10 3 0 3 3 30 0 1"),
        QStringLiteral("=3 31 310 3 31 3 10 3 0 3 3 30 0 1"),
        QStringLiteral("甲=3  31 310 3 31 3 10 3 0 3 3 30 0 1"),
        QStringLiteral("甲=3 31 310 3 31 3 10 3 0 3 3 30 0 1 0"),
        // characters outside the basic plane, and lone surrogates
        QStringLiteral("𠀀报\t𠀀人\t") + kItems,
        QString(QChar(0xD800)) + QStringLiteral("\t人\t") + kItems,
        QStringLiteral("报\t人") + QChar(0xDC00) + QStringLiteral("\t") + kItems,
        kItems + QChar(0xDC00),
        // very long lines
        longName + QStringLiteral("\t人\t") + kItems,
        manyBars + kItems,
        QStringLiteral("报") + manyBars + kItems,
        QStringLiteral("Y|") + manyBars + kCompact + QStringLiteral("|4-9|5-10"),
        longName + QStringLiteral("=") + kItems,
        QString(4000, u'@') + kItems,
    };
    for (const QString& line : lines) expectSameAsPatterns(line);
}

// Lines of every format with one to three characters changed, dropped or doubled, from an
// alphabet of the characters the formats care about: whatever the scanner reads or refuses,
// the patterns did the same.
TEST(MediaLineScanner, ChangedLinesReadAsThePatternsDid) {
    // Each format has at least one seed, readable as it stands, so a few changes give lines close
    // to the border between read and refused.
    const QStringList seeds = {
        QStringLiteral("体育时报\t专家\t") + kItems,
        QStringLiteral("报|人|3-*-310-3-?-3-10-3-0-3-3-30-0-1"),
        QStringLiteral("Y|体坛|") + kCompact + QStringLiteral("|4-9|5-10|保留"),
        kItems + QStringLiteral(",4,9"),
        QStringLiteral("31031031031031"),
        QStringLiteral("《某报》@") + kItems,
        QStringLiteral("3,31-310,3-31-3-10-#-0-3-3-30-0-1"),
        kCompact,
        QStringLiteral("某人=3 31,310-3 31 3 10 3 0 3 3 30 0 #"),
    };
    const QString alphabet = QStringLiteral("310#*?-, \t|‖@=()YNy\n\r59a报") + QChar(0xD800);
    // The fixed seed gives the same lines on each run, so a failing line comes up again. Plain %
    // is used for the draws because the results of library distributions differ between standard
    // libraries.
    std::mt19937 rng(20261218);
    auto pick = [&](qsizetype n) { return qsizetype(rng() % uint32_t(n)); };
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        QString line = seeds[pick(seeds.size())];
        const int changes = 1 + int(pick(3));
        for (int c = 0; c < changes && !line.isEmpty(); ++c) {
            const qsizetype at = pick(line.size());
            // Replace, drop or insert. An insertion goes before position at, which is below the
            // size, so nothing is added behind the last character. A replacement may draw the
            // character already there.
            switch (pick(3)) {
                case 0:
                    line[at] = alphabet[pick(alphabet.size())];
                    break;
                case 1:
                    line.remove(at, 1);
                    break;
                default:
                    line.insert(at, alphabet[pick(alphabet.size())]);
                    break;
            }
        }
        expectSameAsPatterns(line);
        // Stops at the first differing line; otherwise one difference in a format could be
        // reported thousands of times.
        if (HasFailure()) return;
        if (formats::ParseMediaTextLine(line).Amount() > 0) ++read;
    }
    // Both readings and refusals were exercised.
    EXPECT_GT(read, 1000);
    // With the bound above, more than 1000 of the 20000 lines must give items and more than 1000
    // must not. Two readings that agree by refusing everything would not pass.
    EXPECT_LT(read, 19000);
}

}  // namespace test_mediaparse_scanner
