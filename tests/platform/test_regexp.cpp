// VbRegExp: VBScript RegExp behaviour on the patterns the program uses.
#include <gtest/gtest.h>

#include "platform/regexp/VbRegExp.h"

namespace test_regexp {

using regexp::VbRegExp;

namespace {

// Matches written as "FirstIndex:Value" followed by "|sub" per group ("|~" for a group that
// took no part in the match).
QStringList describe(const regexp::VbMatches& ms) {
    // Flattens the matches into one string each, so a whole result compares with a single
    // EXPECT_EQ. For example, pattern (\d+?)(\D|$) on "a12b3" gives "1:12b|12|b" and "4:3|3|",
    // where the trailing bar shows a second group that matched the empty end.
    QStringList out;
    for (const auto& m : ms) {
        QString s = QString::number(m.FirstIndex) + QLatin1Char(':') + m.Value;
        // Length is left out of the text, so it is checked here against the value; both count
        // UTF-16 units, as FirstIndex does.
        EXPECT_EQ(m.Length, m.Value.size());
        // A null QString marks a group that took no part, an empty one a group that matched
        // nothing. isNull keeps them apart where isEmpty or == would treat them alike.
        for (const QString& sub : m.SubMatches)
            s += QLatin1Char('|') + (sub.isNull() ? QStringLiteral("~") : sub);
        out << s;
    }
    return out;
}

struct Case {
    const char* name;
    const char16_t* pattern;
    bool ignoreCase, global, multiLine;
    const char16_t* text;
    // Written in the form describe gives. An empty list means no match at all, which differs from
    // {u"0:"}, one match of zero length at the start.
    std::vector<const char16_t*> expected;
};

}  // namespace

TEST(VbRegExpTest, PatternsBehaveAsVBScript) {
    // Each row gives name, pattern, ignoreCase, global, multiLine, text and expected matches. In
    // the first row "ab" and its line end fill positions 0 to 3 and the blank line fills 4 and 5,
    // so the next match starts at 6. At 4, ".+" can take the CR, but then no CR LF pair follows
    // it, which is why a blank line gives nothing.
    const std::vector<Case> cases = {
        // Lines of a CRLF file: blank lines give nothing, an unterminated last line is not read,
        // and "." takes a lone CR.
        {"lines", u"(.+)\\r\\n", false, true, false, u"ab\r\n\r\ncd\r\nef", {u"0:ab\r\n|ab", u"6:cd\r\n|cd"}},
        {"lone CR in a line", u"(.+)\\r\\n", false, true, false, u"a\rb\r\n", {u"0:a\rb\r\n|a\rb"}},
        {"dot excludes LF only", u"a.c", false, true, false, u"a\nc a\rc a\tc", {u"4:a\rc", u"8:a\tc"}},
        // "$" without MultiLine: only the very end, never before a final line end.
        {"dollar at end only", u"abc$", false, true, false, u"xabc\n", {}},
        {"dollar at end", u"abc$", false, true, false, u"xabc", {u"1:abc"}},
        {"caret single line", u"^a", false, true, false, u"b\na", {}},
        {"caret multi-line", u"^a", false, true, true, u"b\na\rab", {u"2:a", u"4:a"}},
        {"dollar multi-line before CR", u"c$", false, true, true, u"abc\r\nc", {u"2:c", u"5:c"}},
        // Lazy quantifiers.
        {"extension", u"\\.(.+?)$", true, true, false, u"b.mt.txt", {u"1:.mt.txt|mt.txt"}},
        {"digits with end alternative",
         u"(\\d+?)(\\D|$)",
         true,
         true,
         false,
         u"a12b3",
         {u"1:12b|12|b", u"4:3|3|"}},
        {"serial after dash",
         u"[-_](\\d+?)\\b",
         true,
         true,
         false,
         u"x-12 y_3.txt",
         {u"1:-12|12", u"6:_3|3"}},
        {"issue before non-digit",
         u"(20\\d{5})\\D",
         true,
         true,
         false,
         u"toto-2009069-game.txt",
         {u"5:2009069-|2009069"}},
        {"name author items",
         u"^(.+?)(?:\\t|\\||‖)(.+?)(?:\\t|\\||‖)([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})",
         true,
         true,
         false,
         u"A|B|C‖3-1-0-3-1-0-3-1-0-3-1-0-31-10",
         {u"0:A|B|C‖3-1-0-3-1-0-3-1-0-3-1-0-31-10|A|B|C|3-1-0-3-1-0-3-1-0-3-1-0-31-10"}},
        {"line end at the very end", u"\\r\\n$", true, true, false, u"a\r\n", {u"1:\r\n"}},
        {"line end not at the end", u"\\r\\n$", true, true, false, u"a\r\nb", {}},
        {"single bet line",
         u"^[310#\\*\\?]{14}$",
         true,
         true,
         false,
         u"3103103103103*",
         {u"0:3103103103103*"}},
        {"single bet line too long", u"^[310#\\*\\?]{14}$", true, true, false, u"3103103103103*1", {}},
        {"author at items",
         u"^(.+?)@([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})",
         true,
         true,
         false,
         u"<<名家>>@3-1-0-3-1-0-3-1-0-3-1-0-3-10",
         {u"0:<<名家>>@3-1-0-3-1-0-3-1-0-3-1-0-3-10|<<名家>>|3-1-0-3-1-0-3-1-0-3-1-0-3-10"}},
        {"author equals blank-joined items",
         u"^(.+?)=([310#\\*\\?]{1,3}(?:(?:-|,| )(?:[310#\\*\\?]{1,3})){13})",
         true,
         true,
         false,
         u"体育时报=3 1 0 3 1 0 3 1 0 3 1 0 3 10",
         {u"0:体育时报=3 1 0 3 1 0 3 1 0 3 1 0 3 10|体育时报|3 1 0 3 1 0 3 1 0 3 1 0 3 10"}},
        // Chinese literals and the letters of a super-media line in either case.
        {"chinese literal",
         u"竞猜[:：](.+)",
         true,
         true,
         false,
         u"竞猜：第2009069期",
         {u"0:竞猜：第2009069期|第2009069期"}},
        {"super media lower-case y",
         u"^(?:Y|N)\\|(.+?)\\|((?:[310#]|\\([310]{2,3}\\)){14})\\|(\\d{1,2})-(\\d{1,2})",
         true,
         true,
         false,
         u"y|张三|3(31)0#3103103103|9-12|x",
         {u"0:y|张三|3(31)0#3103103103|9-12|张三|3(31)0#3103103103|9|12"}},
        {"compact units",
         u"[310#]|\\([310]{2,3}\\)",
         true,
         true,
         false,
         u"3(31)0#(310)",
         {u"0:3", u"1:(31)", u"5:0", u"6:#", u"7:(310)"}},
        {"class with bar", u"(\\d+?)([A|B])", true, true, false, u"12a 7|", {u"0:12a|12|a", u"4:7||7||"}},
        {"escaped colon", u"\\:(\\d+)", true, true, false, u"冷1:3-5-8", {u"2::3|3"}},
        {"odds rows",
         u"(\\d+\\.\\d+)[\\t|\\s]+(\\d+\\.\\d+)[\\t|\\s]+(\\d+\\.\\d+)[\\t|\\s]*\\r\\n",
         true,
         true,
         false,
         u"1.5\t3.2|6.0 \r\nx\r\n2.1 3.3 3.4\r\n",
         {u"0:1.5\t3.2|6.0 \r\n|1.5|3.2|6.0", u"17:2.1 3.3 3.4\r\n|2.1|3.3|3.4"}},
        {"case-sensitive", u"abc", false, true, false, u"ABC abc", {u"4:abc"}},
        {"ignore case", u"abc", true, true, false, u"ABC abc", {u"0:ABC", u"4:abc"}},
        {"not global: first only", u"\\d", true, false, false, u"a1b2", {u"1:1"}},
        // Escapes of VBScript that PCRE2 reads differently or not at all.
        {"unicode escape", u"\\u4E2d", false, true, false, u"a中b", {u"1:中"}},
        {"vertical tab", u"a\\vb", false, true, false, u"a\vb", {u"0:a\vb"}},
        {"escaped plain letter", u"\\q\\i", false, true, false, u"qi", {u"0:qi"}},
        {"backslash u without hex", u"\\\\u([0-9a-f]{4})", true, true, false, u"C:\\users\\data", {}},
        {"optional group took no part", u"a(b)?c", false, true, false, u"ac", {u"0:ac|~"}},
        // After an empty match the search goes on one character further.
        {"empty matches", u"x*", false, true, false, u"axb", {u"0:", u"1:x", u"2:", u"3:"}},
        {"empty class", u"a[]", false, true, false, u"a]", {}},
        {"lone surrogate in the text",
         u"b",
         false,
         true,
         false,
         u"\xD800"
         u"b"
         u"\xDC00"
         u"b",
         {u"1:b", u"3:b"}},
        {"any class", u"a[^]b", false, true, false, u"a\nb", {u"0:a\nb"}},
    };
    for (const Case& c : cases) {
        // The constructor takes global before ignoreCase, while Case stores ignoreCase first.
        // Swapping them would go unnoticed in the rows where both flags are equal.
        VbRegExp re(QString::fromUtf16(c.pattern), c.global, c.ignoreCase, c.multiLine);
        QStringList expected;
        for (const char16_t* e : c.expected) expected << QString::fromUtf16(e);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(describe(re.Execute(text)), expected) << c.name;
        // Test runs on the same object right after Execute and must agree with it, so a search
        // position carried over from the previous call would show up here.
        EXPECT_EQ(re.Test(text), !expected.isEmpty()) << c.name;
    }
}

TEST(VbRegExpTest, ReplaceSyntax) {
    struct R {
        const char16_t* pattern;
        bool global;
        const char16_t* text;
        const char16_t* replacement;
        const char16_t* expected;
    };
    // Replacement marks: $1 and up are groups, $& is the match, $` the text before it, $' the text
    // after it and $$ a plain dollar. For "abc" with b matched, <$`|$'> becomes <a|c>, and the
    // unmatched a and c stay around it, giving "a<a|c>c".
    const std::vector<R> cases = {
        {u"(\\d+)-(\\d+)", true, u"10-20 x 3-4", u"$2-$1", u"20-10 x 4-3"},
        {u"b", true, u"abcb", u"[$&]", u"a[b]c[b]"},
        {u"b", true, u"ab", u"$$1", u"a$1"},
        {u"(b)", true, u"ab", u"$3$", u"a$3$"},  // no such group: kept as written
        {u"(b)", true, u"ab", u"$10", u"ab0"},   // $10 without ten groups is $1 then 0
        {u"b", true, u"abc", u"<$`|$'>", u"a<a|c>c"},
        {u"\\d", false, u"a1b2", u"#", u"a#b2"},  // without Global only the first
        {u"\\.txt|\\.zsm", true, u"b.TXT.zsm", u"", u"b"},
        {u"\\.txt$", true, u"a.txt.txt", u"", u"a.txt"},
        {u"(\\(\\d+\\))(\\.txt|\\.zsm|\\.mt)", true, u"b(3).txt", u"(12)$2", u"b(12).txt"},
        {u"x", true, u"abc", u"$&$&", u"abc"},       // no match: text unchanged
        {u"(a)|b", true, u"ab", u"[$1]", u"[a][]"},  // a group that took no part gives ""
    };
    for (const R& c : cases) {
        // Case is ignored for all rows, which is what lets the \.txt pattern remove ".TXT".
        // MultiLine is left at its default.
        VbRegExp re(QString::fromUtf16(c.pattern), c.global, /*ignoreCase*/ true);
        EXPECT_EQ(re.Replace(QString::fromUtf16(c.text), QString::fromUtf16(c.replacement)),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(VbRegExpTest, InvalidPatternRaises5017ThatCallersCatch) {
    VbRegExp re;
    for (const char* bad : {"(", "a{2,1}", "[z-a]", "*a", "\\"}) {
        // Setting a bad pattern must not throw by itself, since this line stands outside the try
        // block. The error is due at the first call that uses the pattern.
        re.setPattern(QString::fromLatin1(bad));
        try {
            re.Execute(QStringLiteral("abc"));
            ADD_FAILURE() << bad << " compiled";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number, 5017) << bad;
        }
        // These calls come after Execute has already failed on the same pattern, so a failed
        // compile must raise again each time and not be taken for a finished one.
        EXPECT_THROW(re.Test(QStringLiteral("abc")), vb::Error);
        EXPECT_THROW(re.Replace(QStringLiteral("abc"), QString()), vb::Error);
    }
    // The object stays usable after a bad pattern.
    re.setPattern(QStringLiteral("b"));
    // The same object is used on purpose: a new valid pattern has to replace the failed state left
    // by the loop.
    EXPECT_TRUE(re.Test(QStringLiteral("abc")));
}

TEST(VbRegExpTest, PropertiesAndMatchAccess) {
    // SharedRegExp returns one object by reference, as the address check below shows, so an option
    // changed through it stays changed for the next user. This test therefore only reads it.
    regexp::VbRegExp& shared = regexp::SharedRegExp();
    EXPECT_TRUE(shared.IgnoreCase());
    EXPECT_TRUE(shared.Global());
    EXPECT_FALSE(shared.MultiLine());
    EXPECT_EQ(&shared, &regexp::SharedRegExp());

    // Global is true and ignoreCase false here, so the capital A in the next line must not match.
    VbRegExp re(QStringLiteral("(a)(b)?"), true, false);
    EXPECT_FALSE(re.Test(QStringLiteral("A")));
    re.setIgnoreCase(true);  // changing an option takes effect on the next call
    const regexp::VbMatches ms = re.Execute(QStringLiteral("xA"));
    ASSERT_EQ(ms.Count(), 1);
    EXPECT_EQ(ms.Item(0).FirstIndex, 1);
    EXPECT_EQ(ms.Item(0).SubMatch(0), QStringLiteral("A"));
    // The pattern has two groups, so 0 and 1 are valid indexes even though (b)? took no part; that
    // group reads as empty. Index 2 lies past the last group and throws, as Item(1) does when
    // there is only one match.
    EXPECT_TRUE(ms.Item(0).SubMatch(1).isEmpty());
    EXPECT_THROW(ms.Item(1), vb::Error);
    EXPECT_THROW(ms.Item(0).SubMatch(2), vb::Error);

    re.setPattern(QStringLiteral("^b"));
    // Without MultiLine "^" fits only at the start of the text, and that is an a. Once it is on,
    // the place after the line feed counts too.
    EXPECT_FALSE(re.Test(QStringLiteral("a\nb")));
    re.setMultiLine(true);
    EXPECT_TRUE(re.Test(QStringLiteral("a\nb")));
}

TEST(VbRegExpTest, LinesOfAWholeFileAndForEachMatchAgree) {
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += (i % 7 == 0) ? QStringLiteral("\r\n") : QStringLiteral("第%1行\r\n").arg(i);
    text += QStringLiteral("tail");
    VbRegExp re(QStringLiteral("(.+)\\r\\n"), true, false);
    const regexp::VbMatches ms = re.Execute(text);
    int expected = 0;
    for (int i = 0; i < 2000; ++i) expected += (i % 7 != 0);
    ASSERT_EQ(ms.Count(), expected);
    EXPECT_EQ(ms[0].SubMatches.at(0), QStringLiteral("第1行"));
    EXPECT_EQ(ms[ms.Count() - 1].SubMatches.at(0), QStringLiteral("第1999行"));

    int n = 0;
    bool same = true;
    // ForEachMatch hands over offsets into the text instead of copied strings, so the group is cut
    // out with mid and compared with what Execute stored. The callback returns true each time, and
    // the walk must then reach the last match.
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& s) {
        const auto& m = ms[n++];
        // Results are gathered in one flag, so a mismatch gives a single failure and not one for
        // each of the 1714 matches.
        same = same && s.start == m.FirstIndex && s.length == m.Length && s.groupCount == 1 &&
               text.mid(s.groupStart[0], s.groupLength[0]) == m.SubMatches.at(0);
        return true;
    });
    EXPECT_EQ(n, expected);
    EXPECT_TRUE(same);
}

}  // namespace test_regexp
