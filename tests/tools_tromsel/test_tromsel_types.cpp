// The Tromsel type presets: the side-file text and its reader, the page's rows, the type
// list's choice, and the typing rules of the window's boxes.
#include <gtest/gtest.h>

#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/mediafilter/FilterPanel.h"
#include "tools/tromsel/TromselKeys.h"
#include "tools/tromsel/TromselTypes.h"

namespace test_tromsel_types {

using namespace tromsel;

namespace {

// Nine blocks of six lines, every line `line`, with `blocks` blocks and `sep` between them.
QString sideText(const QString& line, int blocks = 9, const QString& sep = QStringLiteral("\r\n")) {
    // Each block already ends in a line break, so the default separator leaves an empty line
    // between blocks, and the text ends in a single break.
    QStringList b;
    for (int t = 0; t < blocks; ++t) {
        QString s;
        for (int k = 0; k < 6; ++k) s += line + QStringLiteral("\r\n");
        b << s;
    }
    return b.join(sep);
}

// A rule is the switch followed by three low and high pairs, so pair n, counted from 0, sits at 1
// + 2n and 2 + 2n.
TromselRule rule(int on, int a, int b, int c, int d, int e, int f) { return {on, a, b, c, d, e, f}; }

}  // namespace

TEST(TromselTypes, WrittenThenReadGivesTheSameTable) {
    TromselTypeTable t = DefaultTromselTypeTable();
    t[0][0] = rule(1, 10, 14, 0, 3, 5, 9);
    // The limits 0 and 10000 must themselves survive the round trip, and an open pair must come
    // back open beside closed ones.
    t[4][5] = rule(1, 0, 10000, kTromselOpenLow, kTromselOpenHigh, 2, 2);
    // A row that is switched off still keeps its ranges through the file.
    t[8][2] = rule(0, 1, 2, 3, 4, 5, 6);
    TromselTypeTable beyond = t;
    beyond[3][1] = rule(1, -1, 5, 0, 10001, 7, 8);  // ranges outside 0..10000 come back open

    const QString text = FormatTromselTypeTable(beyond);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1|10,14;0,3;5,9\r\n0|;;\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("0|;;\r\n")));
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n\r\n")));
    // Nine blocks have eight gaps, the same shape that sideText builds.
    EXPECT_EQ(text.count(QStringLiteral("\r\n\r\n")), 8);

    const QString path = testing_support::programFolder() + QStringLiteral("QuarnelbyCenter.Tromsel.txt");
    ASSERT_TRUE(text::writeTextAtomic(path, text));
    QString error;
    const TromselTypeTable back = ParseTromselTypeTable(ReadTromselTypeText(path), &error);
    EXPECT_TRUE(error.isEmpty());
    TromselTypeTable want = t;
    // One bad end opens its whole pair: -1,5 loses the 5 and 0,10001 loses the 0, while 7,8 in the
    // same row is kept.
    want[3][1] = rule(1, kTromselOpenLow, kTromselOpenHigh, kTromselOpenLow, kTromselOpenHigh, 7, 8);
    EXPECT_EQ(back, want);
}

TEST(TromselTypes, UnusableTextsKeepDefaults) {
    const TromselTypeTable def = DefaultTromselTypeTable();
    const QString good = QStringLiteral("1;10,14;5,9;0,3");
    // If this text left the table at its defaults, the checks below would pass without proving a
    // refusal, so the test stops here.
    ASSERT_NE(ParseTromselTypeTable(sideText(good)), def);
    EXPECT_EQ(ParseTromselTypeTable(QString()), def);
    // The block count must be exactly nine. With one too few or one too many, no row is taken, not
    // even from well-formed blocks.
    EXPECT_EQ(ParseTromselTypeTable(sideText(good, 8)), def);
    EXPECT_EQ(ParseTromselTypeTable(sideText(good, 10)), def);
    // With a space on it the dividing line is no longer empty, so the blocks are not told apart
    // and the whole text falls back.
    EXPECT_EQ(ParseTromselTypeTable(sideText(good, 9, QStringLiteral(" \r\n"))), def);

    // A block of five lines keeps its type's defaults; a line of three fields its row's.
    QString text = sideText(good);
    // The extra 2 covers the line's CR LF, so no empty line is left behind.
    text.replace(0, good.size() + 2, QString());  // block 0 loses a line
    // The replacement applies to every match, and only the first row of a block follows an empty
    // line; block 0 has no gap before it. The row drops from four fields to three.
    text.replace(QStringLiteral("\r\n\r\n") + good, QStringLiteral("\r\n\r\n1;10,14;5,9"));  // row 0 of 1..8
    const TromselTypeTable t = ParseTromselTypeTable(text);
    EXPECT_EQ(t[0], def[0]);
    EXPECT_EQ(t[1][0], def[1][0]);
    // The next row of the same block is still read, so a bad row costs only itself.
    EXPECT_EQ(t[1][1], rule(1, 10, 14, 5, 9, 0, 3));
}

TEST(TromselTypes, FullWidthSeparatorsAndExactSwitch) {
    const QString path = testing_support::programFolder() + QStringLiteral("QuarnelbyCenter.Tromsel.txt");
    ASSERT_TRUE(text::writeTextAtomic(path, sideText(QStringLiteral("1；10,14；5,9；0,3"))));
    EXPECT_EQ(ParseTromselTypeTable(ReadTromselTypeText(path))[6][3], rule(1, 10, 14, 5, 9, 0, 3));
    ASSERT_TRUE(text::writeTextAtomic(path, sideText(QStringLiteral("1|10,14;5,9;0,3"))));
    EXPECT_EQ(ParseTromselTypeTable(ReadTromselTypeText(path))[2][0], rule(1, 10, 14, 5, 9, 0, 3));
    // Only the exact text 1 switches a row on. These read as off, yet the row is not refused: 1,2
    // is stored and the two empty fields become open pairs.
    for (const char* sw : {" 1", "1.0", "2", ""}) {
        const TromselTypeTable t =
            ParseTromselTypeTable(sideText(QString::fromLatin1(sw) + QStringLiteral(";1,2;;")));
        EXPECT_EQ(t[0][0],
                  rule(0, 1, 2, kTromselOpenLow, kTromselOpenHigh, kTromselOpenLow, kTromselOpenHigh))
            << sw;
    }
    // A missing file reads as empty text, which the parser turns into the defaults.
    EXPECT_TRUE(ReadTromselTypeText(path + QStringLiteral(".missing")).isEmpty());
}

TEST(TromselTypes, NumberBeyondALongGivesTheStatusTextAndDefaults) {
    QString text = sideText(QStringLiteral("1;10,14;5,9;0,3"));
    // The number does not fit in 32 bits. It sits in the very last row, so all rows before it are
    // well formed, and still the whole table falls back. A value that fits, such as 10001, only
    // opens its own pair.
    text.replace(text.lastIndexOf(QStringLiteral("0,3")), 3, QStringLiteral("0,99999999999"));
    QString error;
    EXPECT_EQ(ParseTromselTypeTable(text, &error), DefaultTromselTypeTable());
    EXPECT_EQ(error, QStringLiteral("6 - 溢出"));
}

TEST(TromselTypes, BoxesStoreTheirRanges) {
    struct Case {
        const char* text;
        int32_t lo, hi;
    };
    // The ends may come in either order, and a single number fills both. A text that does not give
    // one or two usable numbers opens the pair; here that includes the overlong number, which in
    // the side file refuses the whole table.
    const Case cases[] = {{"10-14", 10, 14},
                          {"10--14", 10, 14},
                          {"14,10", 10, 14},
                          {"10%,14%", 10, 14},
                          {"12", 12, 12},
                          {"", kTromselOpenLow, kTromselOpenHigh},
                          {"a,b", kTromselOpenLow, kTromselOpenHigh},
                          {"1,2,3", kTromselOpenLow, kTromselOpenHigh},
                          {"-3,5", kTromselOpenLow, kTromselOpenHigh},
                          {"99999999999", kTromselOpenLow, kTromselOpenHigh}};
    for (const Case& c : cases) {
        TromselTypeTable t = DefaultTromselTypeTable();
        TromselTypeTab tab;
        tab.on[2] = true;
        // Boxes run three to a row, so this one is 2 * 3 + 1 = 7. In the rule the same pair sits
        // at 3 and 4, after the switch and the first pair.
        tab.ranges[7] = QString::fromLatin1(c.text);  // row 2, second number
        StoreTromselType(t, 4, tab);
        EXPECT_EQ(t[4][2][0], 1) << c.text;
        EXPECT_EQ(t[4][2][3], c.lo) << c.text;
        EXPECT_EQ(t[4][2][4], c.hi) << c.text;
    }
    // Outside 0..8 nothing happens.
    TromselTypeTable t = DefaultTromselTypeTable();
    TromselTypeTab tab;
    // With every switch on, a store into some type would show up as a difference from the
    // defaults.
    tab.on.fill(true);
    StoreTromselType(t, 9, tab);
    StoreTromselType(t, -1, tab);
    EXPECT_EQ(t, DefaultTromselTypeTable());
    TromselTypeTab shown = tab;
    ShowTromselType(t, -1, shown);
    EXPECT_EQ(shown, tab);
}

TEST(TromselTypes, SwitchingTypesKeepsTypedRows) {
    TromselTypeTable t = DefaultTromselTypeTable();
    t[4][0] = rule(1, 1, 2, 3, 4, 5, 6);
    // -1 means that no type is shown yet, so the first selection has no type to store the page
    // under.
    int32_t shown = -1;
    TromselTypeTab tab;
    tab.on.fill(true);  // design state: replaced by the first type shown
    tab.ranges.fill(QStringLiteral("10,14"));
    ASSERT_TRUE(SelectTromselType(t, shown, 0, tab));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(tab, TromselTypeTab());  // 冷1 at its defaults: all off and empty
    EXPECT_EQ(t, [] {
        TromselTypeTable d = DefaultTromselTypeTable();
        d[4][0] = rule(1, 1, 2, 3, 4, 5, 6);
        return d;
    }());  // the design state was not stored

    tab.on[1] = true;
    tab.ranges[3] = QStringLiteral("7-9");             // typed but never used by a run
    // The switch first stores the page under type 0, the one shown until now, and then fills it
    // from type 4. In the other order the typed row would be lost.
    ASSERT_TRUE(SelectTromselType(t, shown, 4, tab));  // 热2
    EXPECT_TRUE(tab.on[0]);
    EXPECT_EQ(tab.ranges[0], QStringLiteral("1,2"));
    EXPECT_EQ(tab.ranges[2], QStringLiteral("5,6"));
    EXPECT_FALSE(SelectTromselType(t, shown, 4, tab));  // the same type again
    EXPECT_FALSE(SelectTromselType(t, shown, -1, tab));
    ASSERT_TRUE(SelectTromselType(t, shown, 0, tab));  // back to 冷1
    EXPECT_TRUE(tab.on[1]);
    // The box text is rebuilt from the stored numbers, so the typed dash comes back as a comma.
    EXPECT_EQ(tab.ranges[3], QStringLiteral("7,9"));
    // Row 0 was on while type 4 was shown; off here means nothing of that type stayed on the page.
    EXPECT_FALSE(tab.on[0]);
}

TEST(TromselTypes, TypingRules) {
    struct Case {
        const char* box;
        int code;
        bool passes;
    };
    const int han = -12345;  // a double-byte character's code
    // The allowed keys depend on the box, even within one family: E and the bar are refused in
    // txtZsmPara_0, but E passes in txtZsmPara_2 and the bar in txtZsmPara_3. Code 8 is Backspace.
    const Case cases[] = {
        {"txtStakes", han, true},     {"txt310_0", han, false},       {"txt310_0", ',', true},
        {"txt310_5", '.', false},     {"txtDegree", '.', true},       {"txtKai", '*', true},
        {"txtKai", '2', false},       {"txtTromsel_17", ',', true},   {"txtTromsel_0", '-', false},
        {"txtMin", ',', false},       {"txtFrom", '7', true},         {"txtAvePara", '+', true},
        {"txtAvePara", 'e', false},   {"txtZsmPara_0", '|', false},   {"txtZsmPara_0", 'E', false},
        {"txtZsmPara_1", '-', true},  {"txtZsmPara_2", 'E', true},    {"txtZsmPara_3", '|', true},
        {"txtZsmPara_2", han, true},  {"txtTromselBasic", '-', true}, {"txtMax", 8, true},
        {"txtTromselZcp", '~', true}, {"txtHits", '-', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TromselKeyPasses(TromselKeysOf(QString::fromLatin1(c.box)), c.code), c.passes)
            << c.box << " " << c.code;
    // The single bet typed without separators is rewritten.
    EXPECT_EQ(mediafilter::FormatKaiText(QStringLiteral("31013*?0001111")),
              QStringLiteral("3-1-0-1-3-*-?-0-0-0-1-1-1-1"));
    // This text has 13 characters, one short of the 14 picks, so it stays as typed. The next one
    // is 14 long, but one of them is a dash, so it is left alone too.
    EXPECT_EQ(mediafilter::FormatKaiText(QStringLiteral("3101300011111")), QStringLiteral("3101300011111"));
    EXPECT_EQ(mediafilter::FormatKaiText(QStringLiteral("3101300011-111")), QStringLiteral("3101300011-111"));
}

}  // namespace test_tromsel_types
