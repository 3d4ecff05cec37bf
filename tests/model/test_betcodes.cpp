/*
 * Checks the conversions between the forms a bet of 14 matches can take. A stake holds outcome
 * indices (0 for "3", 1 for "1", 2 for "0", 3 for open, 4 for undecided), a code packs the fixed
 * outcomes as base-3 digits with the first match most significant, and a mask adds the bits 1, 2
 * and 4 for "3", "1" and "0". The small tables are pinned first, then codes, text readers and text
 * writers, often by sending one result back through its counterpart. The text writers are also
 * compared with a plain reference and, for every code, with the code's own text.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "model/BetCodes.h"
#include "platform/vb/VbError.h"

namespace test_betcodes {

using namespace model;

namespace {

// Fills from the front of a zeroed stake, so matches left out of the list would read as outcome 0,
// a "3". The index is not checked: the list may hold 14 values at most.
Stake stakeOf(std::initializer_list<int> v) {
    Stake s{};
    int i = 0;
    for (int x : v) s[i++] = x;
    return s;
}

}  // namespace

// ---- code tables ---------------------------------------------------------------

TEST(BetCodesTables, SmallTablesTranslateBetweenEncodings) {
    // Only the three real outcomes translate both ways. Outcome 2, for example, is digit 0 and
    // mask 4, and both lead back to 2.
    for (int k = 0; k < 3; ++k) {
        // outcome -> digit -> outcome, outcome -> mask -> outcome, digit -> mask
        EXPECT_EQ(DigitOutcome[OutcomeDigit[k]], k);
        EXPECT_EQ(MaskOutcome[OutcomeMask[k]], k);
        EXPECT_EQ(DigitMask[OutcomeDigit[k]], OutcomeMask[k]);
        EXPECT_EQ(QChar(OutcomeChar[k]), CodeText(k).at(0));
    }
    // Open and empty do not mirror each other: outcome 3 gives the full mask 7, while the empty
    // mask 0 gives outcome 3. Digit 2 is no result and so has no mask bit.
    EXPECT_EQ(OutcomeMask[3], 7);
    EXPECT_EQ(MaskOutcome[0], 3);
    EXPECT_EQ(DigitMask[2], 0);
    EXPECT_EQ(OutcomeChar[3], '*');
    EXPECT_EQ(CodeText(3), "*");
    EXPECT_EQ(CodeText(4), "?");
    // Index 4 is the last one with a text; the next one throws instead of giving an empty string.
    EXPECT_THROW(CodeText(5), vb::Error);
}

// The four tables agree on the real outcomes and may differ only in the rows above them. Mask 5 is
// bits 1 + 4, so it admits outcomes 0 and 2 but not 1.
TEST(BetCodesTables, MaskBitTables) {
    for (int m = 0; m < 8; ++m) {
        for (int k = 0; k < 3; ++k) {
            const int admits = (m & OutcomeMask[k]) ? 1 : 0;
            EXPECT_EQ(MaskBits[k][m], admits);
            EXPECT_EQ(MaskBitsB[k][m], admits);
            EXPECT_EQ(MaskBitsC[k][m], admits);
            EXPECT_EQ(MaskBitsD[k][m], admits);
        }
        EXPECT_EQ(MaskBits[3][m], 0);
        EXPECT_EQ(MaskBitsB[3][m], 0);
        EXPECT_EQ(MaskBitsB[4][m], 0);
        // This row is what sets MaskBitsC apart: outcome 3 counts under every mask, even the empty
        // one, whereas the undecided outcome 4 counts under none.
        EXPECT_EQ(MaskBitsC[3][m], 1) << "an open match always counts";
        EXPECT_EQ(MaskBitsC[4][m], 0);
        EXPECT_EQ(MaskBitsD[3][m], 0);
        EXPECT_EQ(MaskBitsD[4][m], 0);
    }
}

TEST(BetCodesTables, MaskTableRows) {
    struct Row {
        const char* text;
        const char* compact;
        const char* revCompact;
        const char* letter;
        const char* symbol;
        const char* complement;
        const char* revText;
        const char* letterSet;
        int count, number;
        std::array<int, 3> outcomes;
    };
    // The position in this array is the mask. Row 5 is bits 1 + 4, hence "30", two outcomes, 0 and
    // 2. Unused outcome slots are 0, which is also the index of "3", so they mean something only
    // below the count. The empty mask has number 2 because 0 is already the number of mask 4.
    const Row rows[8] = {
        {"?", "#", "#", "?", "?", "310", "?", "?", 0, 2, {0, 0, 0}},
        {"3", "3", "(10)", "3", "3", "10", "10", "a", 1, 3, {0, 0, 0}},
        {"1", "1", "(30)", "1", "1", "30", "30", "b", 1, 1, {1, 0, 0}},
        {"31", "(31)", "0", "a", "@", "0", "0", "ab", 2, 31, {0, 1, 0}},
        {"0", "0", "(31)", "0", "0", "31", "31", "c", 1, 0, {2, 0, 0}},
        {"30", "(30)", "1", "b", "$", "1", "1", "ac", 2, 30, {0, 2, 0}},
        {"10", "(10)", "3", "c", "#", "3", "3", "bc", 2, 10, {1, 2, 0}},
        {"310", "(310)", "(310)", "d", "*", "?", "310", "abc", 3, 310, {0, 1, 2}},
    };
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE(m);
        const MaskRecord& r = MaskTable(m);
        EXPECT_EQ(r.Text, rows[m].text);
        EXPECT_EQ(r.Compact, rows[m].compact);
        EXPECT_EQ(r.RevCompact, rows[m].revCompact);
        EXPECT_EQ(r.Letter, rows[m].letter);
        EXPECT_EQ(r.Symbol, rows[m].symbol);
        EXPECT_EQ(r.Complement, rows[m].complement);
        EXPECT_EQ(r.RevText, rows[m].revText);
        EXPECT_EQ(r.LetterSet, rows[m].letterSet);
        EXPECT_EQ(r.Count, rows[m].count);
        EXPECT_EQ(r.Number, rows[m].number);
        EXPECT_EQ(r.Outcomes[0], rows[m].outcomes[0]);
        EXPECT_EQ(r.Outcomes[1], rows[m].outcomes[1]);
        EXPECT_EQ(r.Outcomes[2], rows[m].outcomes[2]);
        EXPECT_EQ(MaskCount[m], r.Count);
        // Structural checks that tie the rows together.
        if (m >= 1 && m <= 6) {
            // 7 - m flips all three bits, so mask 3 ("31") pairs with mask 4 ("0"). Masks 0 and 7
            // are left out because their reversed texts repeat their own text instead of swapping.
            EXPECT_EQ(r.RevText, MaskTable(7 - m).Text);
            EXPECT_EQ(r.RevCompact, MaskTable(7 - m).Compact);
        }
        if (m != 0 && m != 7) {
            EXPECT_EQ(r.Complement, MaskTable(7 - m).Text);
        }
    }
    // The valid masks are 0 to 7, and the values just outside either end must throw.
    EXPECT_THROW(MaskTable(8), vb::Error);
    EXPECT_THROW(MaskTable(-1), vb::Error);
}

// ---- stake codes ---------------------------------------------------------------

TEST(BetCodesCodes, EveryStakeCodeRoundTrips) {
    // Exactly 14 characters with no room for a terminator, so the buffer is only read by index and
    // never as a C string.
    char narrow[kMatches];
    Stake fromText{};
    // Walks all 3^14 = 4782969 codes. The checks are ASSERTs so that a broken conversion stops at
    // its first code instead of reporting millions of failures.
    for (StakeCode c = 0; c < kStakeCount; ++c) {
        const Stake s = Code2Stake(c);
        ASSERT_EQ(Stake2Code(s), c);
        Code2StakeChars(c, narrow);
        for (int i = 0; i < kMatches; ++i) {
            ASSERT_EQ(narrow[i], '0' + OutcomeDigit[s[i]]) << c;
            // Rebuilds the stake from the characters alone: '0' is digit 0, which is outcome 2.
            // Every match is overwritten in each round, so nothing of the previous code remains.
            fromText[i] = DigitOutcome[narrow[i] - '0'];
        }
        ASSERT_EQ(Stake2Code(fromText), c);
    }
}

TEST(BetCodesCodes, CodeTextsAndSpans) {
    EXPECT_EQ(Code2StakeStr(0), "33333333333333");
    EXPECT_EQ(Code2StakeStr(kStakeCount - 1), "00000000000000");
    // The last match is the lowest base-3 digit. Code 1 therefore changes match 13 to "1", code 3
    // carries into match 12, and 3^13 sets match 0.
    EXPECT_EQ(Code2StakeStr(1), "33333333333331");
    EXPECT_EQ(Code2StakeStr(3), "33333333333313");
    EXPECT_EQ(Code2StakeStr(Pow3[13]), "13333333333333");
    // Only the 14 lowest base-3 digits of a larger code count.
    EXPECT_EQ(Code2StakeStr(kStakeCount + 5), Code2StakeStr(5));
    EXPECT_EQ(Code2Stake(kStakeCount + 5), Code2Stake(5));

    // 2187 is 3^7, so this pair crosses a carry over seven digits: 2186 ends in seven "0" results,
    // and 2187 has a single "1" at match 6 with "3" everywhere else. 4782968 is the highest code.
    for (StakeCode c : {0, 1, 2186, 2187, 123456, 4782968}) {
        const QString s = Code2StakeStr(c);
        EXPECT_EQ(StakeStr2Code(s), c);
        EXPECT_EQ(Stake2Code(*Str2Stake(s)), c);
    }
    // A wildcard stands for several bets and so has no single code; -1 reports this as well as a
    // wrong length.
    EXPECT_EQ(StakeStr2Code(u"3333333333333*"), -1);
    EXPECT_EQ(StakeStr2Code(u"3333333333333"), -1);

    // The span overload takes any length at compile time, so it has to refuse 13 and 15 values at
    // run time.
    const std::vector<int> thirteen(13, 0), fifteen(15, 0);
    EXPECT_EQ(Stake2Code(std::span<const int>(thirteen)), -1);
    EXPECT_EQ(Stake2Code(std::span<const int>(fifteen)), -1);
    const std::vector<int> v = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    EXPECT_EQ(Stake2Code(std::span<const int>(v)), 2);
}

// Which bet a stray code gives is left open; what counts is that each index is in 0..2 and that
// the stake and the text agree. Negative codes matter because the C++ remainder of a negative
// number is negative or zero, and used directly it could index before a table.
TEST(BetCodesCodes, CodesOutsideTheRangeStayInsideTheTables) {
    // Not valid input, but a stray code must never yield indices the tables cannot take.
    for (StakeCode c :
         {-1, -kStakeCount, std::numeric_limits<StakeCode>::min(), std::numeric_limits<StakeCode>::max()}) {
        SCOPED_TRACE(c);
        for (int o : Code2Stake(c)) {
            EXPECT_GE(o, 0);
            EXPECT_LE(o, 2);
        }
        const QString s = Code2StakeStr(c);
        ASSERT_EQ(s.size(), kMatches);
        EXPECT_EQ(StakeStr2Code(s), Stake2Code(Code2Stake(c)));
    }
}

// A flag of 0 puts "#" in place of the match's result, while other matches show theirs.
TEST(BetCodesCodes, HashTextHidesUnflaggedMatches) {
    std::array<int, 14> flags;
    flags.fill(1);
    flags[0] = 0;
    flags[13] = 0;
    EXPECT_EQ(Code2StakeStrHash(kStakeCount - 1, flags), "#000000000000#");
    // 3^12 sets match 1 to "1" and the added 2 sets match 13 to "0", but match 13 is not flagged,
    // so that "0" does not appear.
    EXPECT_EQ(Code2StakeStrHash(Pow3[12] + 2, flags), "#133333333333#");
    flags.fill(0);
    EXPECT_EQ(Code2StakeStrHash(12345, flags), "##############");
    // Too few flags throw, unlike a stake of the wrong length, which is answered with -1.
    const std::vector<int> shortFlags(13, 1);
    EXPECT_THROW(Code2StakeStrHash(0, shortFlags), vb::Error);
}

TEST(BetCodesCodes, WildStakeExpandsInAscendingOrder) {
    // Two open matches: 9 codes, ascending, the last open match fastest.
    Stake w = stakeOf({0, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 3, 1});
    // Matches 1 and 12 are open, giving 3 * 3 = 9 codes.
    const auto codes = WildStake2Codes(w);
    ASSERT_EQ(codes.size(), 9u);
    for (std::size_t j = 0; j < codes.size(); ++j) {
        const Stake s = Code2Stake(codes[j]);
        // The rank j is a two-digit base-3 number over the open matches: j = 5 gives match 1
        // outcome 1 and match 12 outcome 2.
        EXPECT_EQ(s[1], static_cast<int>(j / 3));
        EXPECT_EQ(s[12], static_cast<int>(j % 3));
        for (int i : {0, 2, 3, 4, 11, 13}) EXPECT_EQ(s[i], w[i]);
        // Strictly smaller, so this rules out duplicates as well as a wrong order.
        if (j > 0) {
            EXPECT_LT(codes[j - 1], codes[j]);
        }
    }
    // No open match: the single code of the stake itself.
    const Stake fixed = stakeOf({2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1});
    EXPECT_EQ(WildStake2Codes(fixed), std::vector<StakeCode>{Stake2Code(fixed)});
    // Every match open: all codes in order.
    Stake all{};
    all.fill(3);
    const auto every = WildStake2Codes(all);
    ASSERT_EQ(every.size(), static_cast<std::size_t>(kStakeCount));
    // With every match open the position in the list equals the code. The step samples 480
    // positions across the range, and the size and last element are checked separately.
    for (StakeCode c = 0; c < kStakeCount; c += 9973) ASSERT_EQ(every[c], c);
    EXPECT_EQ(every.back(), kStakeCount - 1);
    // Wrong length or a code outside 0..3 gives nothing.
    const std::vector<int> thirteen(13, 3);
    EXPECT_TRUE(WildStake2Codes(thirteen).empty());
    Stake undecided = fixed;
    // Undecided (4) is not expanded as open (3) is: a single one makes the whole list empty.
    undecided[4] = 4;
    EXPECT_TRUE(WildStake2Codes(undecided).empty());
}

// ---- texts to stakes -----------------------------------------------------------

TEST(BetCodesText, Str2StakeReadsFourteenOrTwentySevenCharacters) {
    const Stake expected = stakeOf({0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 3});
    EXPECT_EQ(Str2Stake(u"3103103103103x"), expected);
    // 27 characters: odd positions read, separators of any kind ignored.
    EXPECT_EQ(Str2Stake(u"3-1-0-3-1-0-3-1-0-3-1-0-3-x"), expected);
    // Separators are not examined, even when they are digits themselves.
    const QString digits = QStringLiteral("31031031031031").left(13) + "x";
    // The loop below uses the first 13 of these. Digits such as "0", "1" and "3" are among them,
    // so a reader that looked at the odd indices would give a different stake.
    const QString seps = QStringLiteral(",a |z-0?1!3~_^");
    QString spaced;
    for (int i = 0; i < 14; ++i) {
        spaced += digits[i];
        if (i < 13) spaced += seps[i];
    }
    // 14 results and 13 separators make 27 characters, with result i at index 2 * i.
    ASSERT_EQ(spaced.size(), 27);
    EXPECT_EQ(Str2Stake(spaced), expected);
    // 26 and 28 characters fail although they hold enough results; the length must be exactly 14
    // or 27.
    EXPECT_EQ(Str2Stake(spaced.left(26)), std::nullopt);
    EXPECT_EQ(Str2Stake(spaced + "3"), std::nullopt);
    // Any other character, wildcards and blanks included, is "any".
    EXPECT_EQ(Str2Stake(u"*?# 3333333333"), stakeOf({3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A character is judged by the low byte of its code: U+0133 reads as "3".
    QString wide = QStringLiteral("31031031031031");
    wide[0] = QChar(0x0133);
    wide[1] = QChar(0x4E2D);  // 中: low byte 0x2D is not a result
    EXPECT_EQ((*Str2Stake(wide))[0], 0);
    EXPECT_EQ((*Str2Stake(wide))[1], 3);

    // Each of these fails by length alone: 0, 1, 13, 15, 26 and 28 characters.
    for (const char16_t* bad : {u"", u"3", u"3103103103103", u"310310310310310",
                                u"3-1-0-3-1-0-3-1-0-3-1-0-3-", u"3-1-0-3-1-0-3-1-0-3-1-0-3-1-"})
        EXPECT_FALSE(Str2Stake(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

// The strict reader: it wants 14 items between dashes, each exactly one of "3", "1" and "0".
// Wildcards, which Str2Stake reads as open, make the whole text fail here.
TEST(BetCodesText, DashStr2StakeNeedsFourteenPlainResults) {
    EXPECT_EQ(DashStr2Stake(u"3-1-0-3-1-0-3-1-0-3-1-0-3-1"),
              stakeOf({0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
    for (const char16_t* bad : {
             u"",
             u"3-1-0-3-1-0-3-1-0-3-1-0-3-*",   // wildcard
             u"3-1-0-3-1-0-3-1-0-3-1-0-3",     // 13 items
             u"3-1-0-3-1-0-3-1-0-3-1-0-3-1-",  // 15 items (last empty)
             u"3-1-0-3-1-0-3-1-0-3-1-0-3-1-0",
             u"3-1-0-3-1-0-3-1-0-3-1-0-3- 1",  // blank
             u"3-1-0-3-1-0-3-1-0-3-1-0-3-11",  // two digits
             u"3,1,0,3,1,0,3,1,0,3,1,0,3,1",   // wrong separator
             u"31031031031031",
         })
        EXPECT_FALSE(DashStr2Stake(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

// Keeps "*" (3) and "?" (4) apart, where Str2Stake reads both as 3. It takes 14 plain characters
// or 14 items between dashes, and an unknown character rejects the text.
TEST(BetCodesText, Str2WildStakeReadsWildcards) {
    EXPECT_FALSE(Str2WildStake(u"31*?310310310").has_value());  // 13 characters
    EXPECT_FALSE(Str2WildStake(u"").has_value());
    const auto w = Str2WildStake(u"31*?3103103103");
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(*w, stakeOf({0, 1, 3, 4, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Str2WildStake(u"3-1-*-?-3-1-0-3-1-0-3-1-0-3"), w);
    for (const char16_t* bad : {
             u"31*?310310310-",                 // "-" inside 14 characters
             u"31*?310310310x",                 // other character
             u"3-1-*-?-3-1-0-3-1-0-3-1-0",      // 13 items
             u"3-1-*-?-3-1-0-3-1-0-3-1-0-3-1",  // 15 items
             u"3-1-*-?-3-1-0-3-1-0-3-1-0-33",   // two characters in an item
             u"3-1-*-?-3-1-0-3-1-0-3-1-0-#",    // "#" is not a wildcard here
             u"3,1,*,?,3,1,0,3,1,0,3,1,0,3",    // no dashes: one item
         })
        EXPECT_FALSE(Str2WildStake(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

// An item's mask is the sum of the bits for the digits found in it, so order and brackets do not
// matter: "13" and "(31)" both give 1 + 2 = 3. Commas and dashes both separate items and may be
// mixed.
TEST(BetCodesText, MediaItemsOfTextReadsMasksByContainment) {
    const MaskItems expected = {1, 2, 4, 3, 5, 6, 7, 1, 2, 4, 3, 5, 6, 7};
    EXPECT_EQ(MediaItemsOfText(u"3,1,0,31,30,10,310,3,1,0,31,30,10,310"), expected);
    EXPECT_EQ(MediaItemsOfText(u"3-1-0-(31)-(30)-(10)-(310)-3-1,0,13,03,01,013"), expected);
    // Items without digits give the empty mask; other characters are ignored.
    const auto odd = MediaItemsOfText(u"-x-3a-1-0-3-1-0-3-1-0-3-1-03");
    // The leading dash makes an empty first item, and "x" holds no digit, so both give mask 0. The
    // last item "03" gives 4 + 1 = 5.
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ((*odd)[0], 0);
    EXPECT_EQ((*odd)[1], 0);
    EXPECT_EQ((*odd)[2], 1);
    EXPECT_EQ((*odd)[13], 5);
    EXPECT_FALSE(MediaItemsOfText(u"").has_value());
    EXPECT_FALSE(MediaItemsOfText(u"3,1,0,31,30,10,310,3,1,0,31,30,10").has_value());
    // A trailing comma opens a fifteenth, empty item, which is enough to refuse the text.
    EXPECT_FALSE(MediaItemsOfText(u"3,1,0,31,30,10,310,3,1,0,31,30,10,310,").has_value());
    EXPECT_FALSE(MediaItemsOfText(u"31031031031031").has_value());
}

// ---- stakes to texts -----------------------------------------------------------

TEST(BetCodesText, Stake2StrWritesTwentySevenCharacters) {
    const std::vector<int> v = {0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    EXPECT_EQ(Stake2Str(v), "3-1-0-*-?-3-1-0-3-1-0-3-1-0");
    // Open and undecided have different signs in this form, so 3 and 4 both survive the round
    // trip.
    EXPECT_EQ(Str2WildStake(Stake2Str(v)), stakeOf({0, 1, 2, 3, 4, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
    const std::vector<int> thirteen(v.begin(), v.end() - 1);
    EXPECT_TRUE(Stake2Str(thirteen).isEmpty());
    std::vector<int> five = v;
    // Values outside 0..4 have no sign; one of them empties the whole text instead of leaving a
    // gap.
    five[6] = 5;
    EXPECT_TRUE(Stake2Str(five).isEmpty());
    five[6] = -1;
    EXPECT_TRUE(Stake2Str(five).isEmpty());
}

// These three writers take a row of any length, even none. They write 3 and 4 with the same sign,
// so the difference between open and undecided is lost.
TEST(BetCodesText, DashStarAndHashTexts) {
    const std::vector<int> v = {0, 1, 3, 2};
    EXPECT_EQ(Stake2DashText(v), "3-1-*-0");
    EXPECT_EQ(Stake2StarText(v), "31*0");
    EXPECT_EQ(Stake2HashText(v), "31#0");
    const std::vector<int> wild = {4, 0};
    EXPECT_EQ(Stake2DashText(wild), "*-3");
    EXPECT_EQ(Stake2HashText(wild), "#3");
    const std::vector<int> none;
    EXPECT_TRUE(Stake2DashText(none).isEmpty());
    EXPECT_TRUE(Stake2StarText(none).isEmpty());
    EXPECT_TRUE(Stake2HashText(none).isEmpty());
}

TEST(BetCodesText, Stakes2TextOneLinePerRow) {
    std::vector<Stake> rows = {Code2Stake(0), stakeOf({0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2})};
    EXPECT_EQ(Stakes2Text(rows), "33333333333333\r\n310**333333330\r\n");
    EXPECT_TRUE(Stakes2Text({}).isEmpty());
    // Every line reads back through the single-bet reader.
    const QStringList lines = Stakes2Text(rows).split("\r\n");
    // The text ends with a line break, so splitting two rows gives a third, empty piece.
    ASSERT_EQ(lines.size(), 3);
    // Match 4 went in as undecided (4) but was written as "*", which reads back as open (3).
    EXPECT_EQ(Str2Stake(lines[1]), stakeOf({0, 1, 2, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
}

namespace {

// The line text of a row as the whole-text writer has always made it, one character at a time.
QString referenceLines(std::span<const Stake> rows) {
    QString s;
    for (const Stake& row : rows) {
        // The range is tested before the value is used as an index into "310"; anything outside
        // 0..2, negative values included, becomes "*".
        for (int v : row) s += v >= 0 && v <= 2 ? QChar(u"310"[v]) : QChar(u'*');
        s += QStringLiteral("\r\n");
    }
    return s;
}

// The streaming form block by block (blocks of `block` rows, the last one shorter).
QString charsInBlocks(std::span<const Stake> rows, std::size_t block) {
    QString s;
    // Sized for a full block and reused for each one.
    std::vector<char16_t> buf(block * kStakeLineChars);
    for (std::size_t at = 0; at < rows.size(); at += block) {
        const std::size_t n = std::min(block, rows.size() - at);
        Stakes2TextChars(rows.subspan(at, n), buf.data());
        // The view covers just the n lines written now. A shorter last block would otherwise bring
        // along characters of the block before it.
        s.append(QStringView(buf.data(), static_cast<qsizetype>(n * kStakeLineChars)));
    }
    return s;
}

}  // namespace

// Compares the whole-text writer and the block writer with the plain reference, on no rows, single
// rows, values outside every code and mixed rows.
TEST(BetCodesText, WholeAndStreamedTextAreTheLinesOfTheRows) {
    const int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    const std::vector<std::vector<Stake>> sets = {
        {},
        {Code2Stake(0)},
        {Code2Stake(kStakeCount - 1)},
        // open and undecided matches, and values outside every code
        {stakeOf({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}),
         stakeOf({4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 1, 0}),
         stakeOf({-1, 0, kMin, 1, kMax, 2, 256, 3, -3, 0, 1, 2, 3, 4})},
        // a media's mixed rows: some matches fixed, others open
        [] {
            std::vector<Stake> v;
            // Gives 286 rows. The largest code is 1995 * 2371 = 4730145, still below the number of
            // stakes.
            for (StakeCode c = 0; c < 2000; c += 7) {
                Stake s = Code2Stake(c * 2371);
                // c is a multiple of 7, so c % 14 is 0 or 7: the first or the eighth match is
                // opened in turn.
                s[static_cast<std::size_t>(c % 14)] = 3;
                v.push_back(s);
            }
            return v;
        }(),
    };
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const QString want = referenceLines(sets[k]);
        EXPECT_EQ(Stakes2Text(sets[k]), want) << k;
        // Blocks of 1 give each row its own call, blocks of 3 leave one row over from the 286, and
        // 4096 takes every set in one call.
        for (std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(4096)})
            EXPECT_EQ(charsInBlocks(sets[k], block), want) << k << " block " << block;
    }
}

// Every single bet: line c of the text is the bet of code c.
TEST(BetCodesText, WholeTextOfEveryCodeIsLineByLineItsCode) {
    std::vector<Stake> rows(static_cast<std::size_t>(kStakeCount));
    for (StakeCode c = 0; c < kStakeCount; ++c) rows[static_cast<std::size_t>(c)] = Code2Stake(c);
    const QString text = Stakes2Text(rows);
    // Each line is 14 results plus the two characters of the line break, so line c starts at c *
    // 16.
    ASSERT_EQ(text.size(), qsizetype(kStakeCount) * kStakeLineChars);
    // The streaming form gives the same characters, block by block.
    constexpr std::size_t kBlock = 65536;
    std::vector<char16_t> buf(kBlock * kStakeLineChars);
    // The row count serves as "no difference found", since a block's start is always smaller. It
    // also keeps the loop going until a block differs.
    std::size_t badBlock = rows.size();
    for (std::size_t at = 0; at < rows.size() && badBlock == rows.size(); at += kBlock) {
        // 72 full blocks leave a last one of 64377 rows.
        const std::size_t n = std::min(kBlock, rows.size() - at);
        Stakes2TextChars(std::span<const Stake>(rows).subspan(at, n), buf.data());
        const qsizetype len = static_cast<qsizetype>(n) * kStakeLineChars;
        if (QStringView(buf.data(), len) != QStringView(text).mid(qsizetype(at) * kStakeLineChars, len))
            badBlock = at;
    }
    EXPECT_EQ(badBlock, rows.size()) << "first block that differs";
    // Swapping with an empty vector gives the memory back, which clear() need not do. It has to
    // follow the check above, which still reads the row count.
    std::vector<Stake>().swap(rows);
    qsizetype bad = -1;
    // Keeps the first wrong code and stops there, so a failure is reported once and not for
    // millions of lines.
    for (StakeCode c = 0; c < kStakeCount && bad < 0; ++c) {
        const QStringView line = QStringView(text).mid(qsizetype(c) * kStakeLineChars, kStakeLineChars);
        if (line.left(kMatches) != Code2StakeStr(c) || line.right(2) != u"\r\n") bad = c;
    }
    EXPECT_EQ(bad, -1) << "first wrong line";
}

}  // namespace test_betcodes
