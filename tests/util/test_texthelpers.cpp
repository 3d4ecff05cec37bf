// The shared text helpers: columns in GBK bytes, splitting, comments, ini values, numbers as
// text and encodings.
#include <gtest/gtest.h>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "util/TextHelpers.h"

namespace test_texthelpers {

using namespace util;

// PadLeftB keeps the text at the left and puts the blanks after it; PadRightB puts them before.
// The width is in GBK bytes: "中国" takes four, so a width of 6 adds two blanks. Text already at or
// over the width comes back uncut, as the eight bytes of "中国人民" do at width 6.
TEST(TextHelpersTest, PaddingCountsGbkBytes) {
    const QString name = QStringLiteral("中国");
    EXPECT_EQ(PadLeftB(name, 6), QStringLiteral("中国  "));
    EXPECT_EQ(PadRightB(name, 6), QStringLiteral("  中国"));
    EXPECT_EQ(PadLeftB(QStringLiteral("中国人"), 6), QStringLiteral("中国人"));
    EXPECT_EQ(PadRightB(QStringLiteral("中国人民"), 6), QStringLiteral("中国人民"));
    EXPECT_EQ(PadLeftB(QStringLiteral("ab"), 0), QStringLiteral("ab"));
    EXPECT_EQ(PadRightB(QString(), 3), QStringLiteral("   "));

    // A character that GBK cannot hold is written as "?", one byte, and counts one; the euro
    // sign has a one-byte code. The padded text is exactly as wide as asked once written.
    EXPECT_EQ(PadLeftB(QStringLiteral("a\u20A9b"), 5), QStringLiteral("a\u20A9b  "));
    // One byte for the euro sign and one for the digit leave two blanks to reach width 4.
    EXPECT_EQ(PadRightB(QStringLiteral("\u20AC1"), 4), QStringLiteral("  \u20AC1"));
    // The size is taken after encoding because QString::size() counts UTF-16 units, not bytes:
    // "东陆晨报" has size 4 but takes 8 bytes, so it needs 12 blanks for width 20.
    for (const QString& t : {QStringLiteral("东陆晨报"), QStringLiteral("한국팀"), QStringLiteral("ä-ö-ß"),
                             QStringLiteral("小\u2665"), QString::fromUtf8("队\xf0\x9f\x98\x80"),
                             QStringLiteral("\u20AC\u00B7\u3000x")}) {
        EXPECT_EQ(text::toGbk(PadLeftB(t, 20)).size(), 20) << t.toStdString();
        EXPECT_EQ(text::toGbk(PadRightB(t, 21)).size(), 21) << t.toStdString();
    }
}

// The target is six GBK bytes. Which rule applies depends on the byte count together with the
// character count, and a cut does not split a two-byte character: "abc中国" would reach 7 bytes with
// its last character, so it stops at 5 and gets one blank.
TEST(TextHelpersTest, FitTeamNameTable) {
    const std::vector<std::pair<const char16_t*, const char16_t*>> cases = {
        {u"曼联队", u"曼联队"},  // 6 bytes: unchanged
        {u"曼 联", u"曼  联"},   // 5 bytes, 3 characters: the blank doubled
        {u"abcde", u"abcde "},
        {u"中a国", u"中a国"},  // 5 bytes, 3 characters, no blank: unchanged   // 5
                               // bytes of another shape: padded
        {u"曼联", u"曼  联"},  // 4 bytes, 2 characters
        {u"abcd", u"abcd  "},  // 4 bytes of another shape: padded
        {u"ab", u"ab    "},
        {u"", u"      "},
        {u"曼彻斯特", u"曼彻斯"},  // 8 bytes: cut to 6
        {u"abc中国", u"abc中 "},   // 7 bytes: cut to 5, padded
        {u"abcdefgh", u"abcdef"},
        {u"한국", u"한국    "},      // outside GBK: "??", 2 bytes, padded
        {u"a한국팀", u"a한국팀  "},  // 4 bytes of four characters: padded
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FitTeamName(QString::fromUtf16(in)), QString::fromUtf16(out))
            << QString::fromUtf16(in).toStdString();
}

// The marker is a regular expression, and n matches give n + 1 fields. A marker at either end or
// two side by side therefore leave empty fields, which keeps field positions stable.
TEST(TextHelpersTest, RegSplitFieldsAndMarkers) {
    EXPECT_EQ(RegSplit(QStringLiteral("10~20~30~40"), QStringLiteral("~")),
              (QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"),
                           QStringLiteral("40")}));
    EXPECT_EQ(RegSplit(QStringLiteral("~a~"), QStringLiteral("~")),
              (QStringList{QString(), QStringLiteral("a"), QString()}));
    EXPECT_EQ(RegSplit(QStringLiteral("a~~b"), QStringLiteral("~")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(RegSplit(QStringLiteral("abc"), QStringLiteral("@")), QStringList{QStringLiteral("abc")});
    EXPECT_EQ(RegSplit(QStringLiteral("aXbxc"), QStringLiteral("x")),  // letters ignore case
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Empty text gives a list without entries, not one empty field, so a caller must check the
    // size before taking the first field. An empty marker does the same.
    EXPECT_TRUE(RegSplit(QString(), QStringLiteral("~")).isEmpty());
    EXPECT_TRUE(RegSplit(QStringLiteral("a~b"), QString()).isEmpty());
    // An unclosed group is no valid pattern and the error reaches the caller, so a marker with a
    // special meaning in patterns has to be escaped.
    EXPECT_THROW(RegSplit(QStringLiteral("a(b"), QStringLiteral("(")), vb::Error);
    // The result is dropped on purpose; the call matters here for the pattern it leaves in the
    // shared object.
    RegSplit(QStringLiteral("a@b"), QStringLiteral("@"));
    EXPECT_EQ(regexp::SharedRegExp().Pattern(), QStringLiteral("@"));  // its pattern stays set
}

TEST(TextHelpersTest, FieldsAndComments) {
    EXPECT_EQ(FirstField(QStringLiteral("a.b.c"), QStringLiteral(".")), QStringLiteral("a"));
    EXPECT_EQ(LastField(QStringLiteral("a.b.c"), QStringLiteral(".")), QStringLiteral("c"));
    EXPECT_EQ(LastField(QStringLiteral("a.B"), QStringLiteral("b")),
              QStringLiteral("a.B"));  // case-sensitive
    EXPECT_EQ(FirstField(QStringLiteral("abc"), QStringLiteral("|")), QStringLiteral("abc"));
    // A delimiter at the very end gives an empty last field, while a text without the delimiter
    // comes back whole.
    EXPECT_EQ(LastField(QStringLiteral("a||"), QStringLiteral("|")), QString());
    EXPECT_EQ(FirstField(QString(), QStringLiteral("|")), QString());

    // The last piece of a split from the left, also where the delimiter overlaps itself.
    const struct {
        const char* text;
        const char* delimiter;
        const char* last;
    } overlapping[] = {
        {"3-1 //a//b///c", "//", "/c"}, {"aaaaa", "aa", "a"}, {"ababa", "aba", "ba"},
        {"xaaaay", "aa", "y"},          {"a////", "//", ""},
    };
    // Searching from the right would give other results. In "aaaaa" the matches from the left are
    // at 0 and 2 and leave "a"; the rightmost "aa" is at 3 and would leave nothing. QString::split
    // serves as a second reference.
    for (const auto& c : overlapping) {
        const QString text = QString::fromUtf8(c.text), delimiter = QString::fromUtf8(c.delimiter);
        EXPECT_EQ(LastField(text, delimiter), QString::fromUtf8(c.last)) << c.text;
        EXPECT_EQ(LastField(text, delimiter), text.split(delimiter).last()) << c.text;
    }

    QString head = QStringLiteral("stale");
    // The head is the text before the first "//" without its trailing blanks and TABs; the return
    // value is the piece after the last split. Anything between, here "a" and "b", is dropped.
    EXPECT_EQ(SplitComment(QStringLiteral("3-1 //a//b///c"), head), QStringLiteral("/c"));
    EXPECT_EQ(head, QStringLiteral("3-1"));
    EXPECT_EQ(SplitComment(QStringLiteral("abc \t//x//y "), head), QStringLiteral("y"));
    EXPECT_EQ(head, QStringLiteral("abc"));
    // Without a marker the comment is empty and the whole text, trimmed at its end, becomes the
    // head.
    EXPECT_EQ(SplitComment(QStringLiteral("  a b\t "), head), QString());
    EXPECT_EQ(head, QStringLiteral("  a b"));  // leading blanks stay
    EXPECT_EQ(SplitComment(QStringLiteral("x// \tnote\t "), head), QStringLiteral("\tnote\t"));  // TABs stay
    EXPECT_EQ(SplitComment(QString(), head), QString());
    EXPECT_EQ(head, QString());
    EXPECT_EQ(StripComment(QStringLiteral("3-1-0 // 冷门")), QStringLiteral("3-1-0"));
    EXPECT_EQ(StripComment(QStringLiteral("//all")), QString());

    // Just the run of digits at the very end is split off. Digits followed by a letter stay in the
    // head, and a text of digits alone leaves the head empty.
    EXPECT_EQ(SplitTrailingDigits(QStringLiteral("媒体A123"), head), QStringLiteral("123"));
    EXPECT_EQ(head, QStringLiteral("媒体A"));
    EXPECT_EQ(SplitTrailingDigits(QStringLiteral("12a"), head), QString());
    EXPECT_EQ(head, QStringLiteral("12a"));
    EXPECT_EQ(SplitTrailingDigits(QStringLiteral("4711"), head), QStringLiteral("4711"));
    EXPECT_EQ(head, QString());

    EXPECT_EQ(DigitsOf(QStringLiteral("a12b3 第4期\r\n5")), QStringLiteral("12345"));
    EXPECT_EQ(DigitsOf(QStringLiteral("无数字")), QString());

    EXPECT_EQ(JoinArray(QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(", ")),
              QStringLiteral("a, b"));
    // The separator is not told apart from a minus sign, so 3 and -1 joined with "-" read "3--1".
    EXPECT_EQ(JoinArray(std::vector<int32_t>{3, -1, 0}, QStringLiteral("-")), QStringLiteral("3--1-0"));
    EXPECT_EQ(JoinArray(std::vector<double>{0.5, 2, 1e20}, QStringLiteral(" ")),
              QStringLiteral("0.5 2 1E+20"));
    // The float is written with Single precision; widened to double first, it would show digits
    // such as 0.10000000149.
    EXPECT_EQ(JoinArray(std::vector<float>{0.1f}, QStringLiteral(" ")), QStringLiteral("0.1"));
    EXPECT_EQ(JoinArray(std::vector<int32_t>{}, QStringLiteral(",")), QString());
}

TEST(TextHelpersTest, ReadIniStringOnGbkFixture) {
    const QString ini = testing_support::fixture(QStringLiteral("settings/QuarnelbyCenter.ini"));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("Option"), QStringLiteral("一等奖返奖率")),
              QStringLiteral("0.455"));
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("数据更新"), QStringLiteral("服务器")),
              QStringLiteral("abc d"));
    // A missing key gives an empty text, not an error.
    EXPECT_EQ(ReadIniString(ini, QStringLiteral("Option"), QStringLiteral("missing")), QString());
}

TEST(TextHelpersTest, NumbersAsText) {
    // Values this close to 0 or 1 get the short forms without decimals, and a tiny negative loses
    // its sign.
    EXPECT_EQ(FormatPercent(0.000009f), QStringLiteral("0%"));
    EXPECT_EQ(FormatPercent(-0.000009f), QStringLiteral("0%"));
    EXPECT_EQ(FormatPercent(0.999995f), QStringLiteral("100%"));
    EXPECT_EQ(FormatPercent(0.5f), QStringLiteral("50.0%"));
    // The whole part is padded to two digits, unlike in FormatPercentN below, which writes "0.5%".
    EXPECT_EQ(FormatPercent(0.05f), QStringLiteral("05.0%"));
    EXPECT_EQ(FormatPercent(0.256f), QStringLiteral("25.6%"));
    EXPECT_EQ(FormatPercent(1.5f), QStringLiteral("150.0%"));
    // The nearest Single to 0.1235 is about 0.123499997. Rounding that value itself would give
    // 12.3%; rounding its written form, 12.35, gives 12.4%.
    EXPECT_EQ(FormatPercent(0.1235f), QStringLiteral("12.4%"));  // the Single's written digits round

    EXPECT_EQ(FormatPercentN(0.1234, 2), QStringLiteral("12.34%"));
    EXPECT_EQ(FormatPercentN(1.000001, 2), QStringLiteral("100%"));
    EXPECT_EQ(FormatPercentN(0.000001, 3), QStringLiteral("0%"));
    EXPECT_EQ(FormatPercentN(0.005, 1), QStringLiteral("0.5%"));
    EXPECT_EQ(FormatPercentN(12.3456, 2), QStringLiteral("1,234.56%"));

    // Decimals grow as the value shrinks: two from 1 upwards, three for 0.25, four for 0.05, five
    // for 0.006. Whole numbers get none, and 350.0000000001 counts as whole. A negative value
    // below 1 in size gets five, so -0.05 is longer than 0.05.
    const std::vector<std::pair<double, const char*>> autoCases = {
        {12, "12"},         {12.5, "12.50"},       {1, "1"},
        {0.25, "0.250"},    {0.05, "0.0500"},      {0.3, "0.300"},
        {0.006, "0.00600"}, {-0.05, "-0.05000"},   {350.0000000001, "350"},
        {-3.5, "-3.50"},    {1234.567, "1234.57"},
    };
    for (const auto& [v, s] : autoCases) EXPECT_EQ(FormatNumberAuto(v, 1), QString::fromLatin1(s)) << v;
    // The second argument scales the value up: 0.5 with 4 gives 2.00. Zero there raises a division
    // error, as checked below.
    EXPECT_EQ(FormatNumberAuto(0.5, 4), QStringLiteral("2.00"));
    // 3e9 is beyond the largest 32-bit integer, 2147483647. The catch block is there to check the
    // error number, which EXPECT_THROW would not do.
    try {
        FormatNumberAuto(3e9, 1);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 6);
    }
    try {
        FormatNumberAuto(0.5, 0);
        ADD_FAILURE() << "no division error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 11);
    }
}

TEST(TextHelpersTest, Encodings) {
    EXPECT_EQ(Utf8ToText(QByteArray("\xe4\xb8\xad\x61")), QStringLiteral("中a"));
    EXPECT_EQ(Utf8ToText(QByteArray()), QString());
    // A byte that is not valid UTF-8 becomes one replacement character instead of failing the
    // whole text.
    EXPECT_EQ(Utf8ToText(QByteArray("a\xff")), QStringLiteral("a\uFFFD"));

    EXPECT_EQ(UnescapeUnicode(QStringLiteral("C:\\users\\data")), QStringLiteral("C:\\users\\data"));
    EXPECT_EQ(UnescapeUnicode(QStringLiteral("\\u4e2d-\\U4E2D-\\u4e2d")), QStringLiteral("中-中-中"));
    // Each escape yields one UTF-16 unit, so the two halves of a surrogate pair join into one
    // character.
    EXPECT_EQ(UnescapeUnicode(QStringLiteral("\\ud83d\\ude00")), QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_EQ(UnescapeUnicode(QStringLiteral("\\u00412")), QStringLiteral("A2"));
    EXPECT_EQ(UnescapeUnicode(QStringLiteral("\\u12")), QStringLiteral("\\u12"));

    EXPECT_EQ(TrimNull(QStringLiteral("abc") + QChar(0) + QStringLiteral("def")), QStringLiteral("abc"));
    EXPECT_EQ(TrimNull(QStringLiteral("中文")), QStringLiteral("中文"));
    EXPECT_EQ(TrimNull(QString()), QString());
    EXPECT_EQ(TrimNull(QStringLiteral("a\u20A9b")), QStringLiteral("a?b"));  // outside the code page

    // Letters swap places within their own case, A with Z and b with y; everything else stays. The
    // mapping is its own inverse, so the same call encodes and decodes.
    EXPECT_EQ(MirrorLetters(QStringLiteral("Abz-09")), QStringLiteral("Zya-09"));
    EXPECT_EQ(MirrorLetters(QStringLiteral("Zya-09")), QStringLiteral("Abz-09"));
    EXPECT_EQ(MirrorLetters(QString()), QString());
    const QString url = QStringLiteral("http://www.example.com/data/比赛.txt?x=1");
    EXPECT_EQ(MirrorLetters(MirrorLetters(url)), url);
}

}  // namespace test_texthelpers
