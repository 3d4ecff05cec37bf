/*
 * Builds share tables, odds texts and small files and checks what the model makes of them on the
 * way to a draw table. Odds files are read into shares per match, with exact zeros lifted, and the
 * shares become 1000 draw entries per match, from which single matches can be selected. Shares and
 * draws use the same outcome order: 0 is "3", 1 is "1" and 2 is "0". Reversal and enhancement are
 * global switches unless a call passes its own flags, so a test that sets them must also reset
 * them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <array>

#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"

namespace test_outcome_table {

using namespace model;

namespace {

OutcomeShares sameEveryMatch(float a, float b, float c) {
    OutcomeShares s(14);
    for (int m = 0; m < 14; ++m) {
        s(0, m) = a;
        s(1, m) = b;
        s(2, m) = c;
    }
    return s;
}

// Entries per outcome in match m's block, checking that every entry of the block belongs
// to match m and that the outcomes come in the order 0, 1, 2.
std::array<int, 3> blockCounts(const DrawTable& t, int m) {
    // An entry is 16 x match + outcome, so dividing by 16 gives the match and the remainder gives
    // the outcome. prev checks that the outcomes never step back within the block. The table must
    // reach to the end of block m, which is why the tests assert its size before they call this.
    std::array<int, 3> n{};
    int prev = 0;
    for (int e = 0; e < 1000; ++e) {
        const int v = t[size_t(m * 1000 + e)];
        EXPECT_EQ(v / 16, m);
        EXPECT_GE(v % 16, prev);
        prev = v % 16;
        ++n[size_t(v % 16)];
    }
    return n;
}

// The directory and its file are removed when the object goes out of scope, so path is good only
// while the object lives. The content is given as bytes because the loader tests depend on the
// exact line ends.
struct TempFile {
    QTemporaryDir dir;
    QString path;
    explicit TempFile(const QByteArray& bytes) {
        path = dir.path() + QStringLiteral("/odds.txt");
        text::writeBytesAtomic(path, bytes);
    }
};

QByteArray repeatLine(const QByteArray& line, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
}

}  // namespace

TEST(OutcomeTable, RoundingRuleOnShareTriples) {
    struct Case {
        std::array<float, 3> shares;
        std::array<int, 3> counts;
    };
    const Case cases[] = {
        {{0.5f, 0.3f, 0.2f}, {500, 300, 200}},
        {{0.0625f, 0.1875f, 0.75f}, {62, 188, 750}},    // 62.5 -> 62, 187.5 -> 188: halves to even
        {{0.4996f, 0.5f, 0.0004f}, {500, 500, 0}},      // "0" keeps no entry at all
        {{0.3335f, 0.3335f, 0.333f}, {334, 334, 332}},  // "0" takes the rest, not its own rounding
        {{0.5f, 0.3f, 0.3f}, {500, 300, 200}},          // sum above 1 but still fits
        {{0.0004f, 0.0004f, 0.9992f}, {0, 0, 1000}},
    };
    for (const Case& c : cases) {
        // "3" and "1" are rounded separately and "0" gets what is left of 1000: 499.6 and 500 both
        // give 500 and leave 0. The two false flags keep reversal and enhancement out, whatever
        // the globals say.
        const DrawTable t =
            BuildOutcomeTable(sameEveryMatch(c.shares[0], c.shares[1], c.shares[2]), false, false);
        ASSERT_EQ(t.size(), 14000u);
        for (int m = 0; m < 14; ++m) EXPECT_EQ(blockCounts(t, m), c.counts) << c.shares[0] << " match " << m;
    }
    // Entry 1000 opens match 1 with outcome 0, so it is 16; the last entry is match 13 with
    // outcome 2, 13 x 16 + 2 = 210.
    const DrawTable t = BuildOutcomeTable(sameEveryMatch(0.5f, 0.3f, 0.2f), false, false);
    EXPECT_EQ(t[1000], 16);
    EXPECT_EQ(t[13999], 210);
}

TEST(OutcomeTable, RefusedInputsGiveEmptyTableWithReason) {
    QString why;
    OutcomeShares zero = sameEveryMatch(0.5f, 0.3f, 0.2f);
    // A share of exactly 0 is refused, while 0.0004, which also ends with no entries, was accepted
    // above. The reason counts matches from 1, so index 7 is reported as 8.
    zero(2, 7) = 0.0f;
    EXPECT_TRUE(BuildOutcomeTable(zero, false, false, &why).empty());
    EXPECT_TRUE(why.contains(QStringLiteral("第8场")));

    // "3" and "1" alone round to more than 1000 entries: reported, never a short block.
    OutcomeShares over = sameEveryMatch(0.5f, 0.3f, 0.2f);
    // 600 + 500 = 1100 entries leave no room for "0". A sum above 1 isn't refused in itself: 0.5,
    // 0.3 and 0.3 still build, because "3" and "1" take only 800.
    over(0, 3) = 0.6f;
    over(1, 3) = 0.5f;
    why.clear();
    EXPECT_TRUE(BuildOutcomeTable(over, false, false, &why).empty());
    EXPECT_TRUE(why.contains(QStringLiteral("第4场")) && why.contains(QStringLiteral("超过1")));

    OutcomeShares negative = sameEveryMatch(0.5f, 0.3f, 0.2f);
    negative(1, 0) = -0.1f;
    EXPECT_TRUE(BuildOutcomeTable(negative, false, false, &why).empty());

    EXPECT_TRUE(BuildOutcomeTable(OutcomeShares(13), false, false, &why).empty());
    EXPECT_TRUE(BuildOutcomeTable(OutcomeShares(), false, false).empty());
}

TEST(OutcomeTable, ReversalAndEnhancement) {
    struct Case {
        std::array<float, 3> in, out;
    };
    const Case rev[] = {{{0.6f, 0.3f, 0.1f}, {0.1f, 0.3f, 0.6f}},
                        {{0.2f, 0.5f, 0.3f}, {0.5f, 0.2f, 0.3f}},
                        {{0.4f, 0.4f, 0.2f}, {0.2f, 0.4f, 0.4f}}};
    // The largest and the smallest share change places and the middle one stays. With two equal
    // largest shares the first one moves. The values are only moved, not computed, so they compare
    // exactly.
    for (const Case& c : rev) {
        std::array<float, 3> v = c.in;
        ReverseShares(v[0], v[1], v[2]);
        EXPECT_EQ(v, c.out);
    }

    // The largest share p becomes (7p - 1) / 3 - p x p, here 2.5 / 3 - 0.25 = 0.58333. The others
    // split the remaining 0.41667 in their old ratio 3 : 2, which gives 0.25 and 0.16667. Three
    // equal shares stay as they are.
    float a = 0.5f, b = 0.3f, c = 0.2f;
    EnhanceProb(a, b, c);
    EXPECT_NEAR(a, 0.58333, 1e-4);
    EXPECT_NEAR(b, 0.25, 1e-4);
    EXPECT_NEAR(c, 0.16667, 1e-4);
    float t1 = 1.0f / 3, t2 = 1.0f / 3, t3 = 1.0f / 3;
    EnhanceProb(t1, t2, t3);
    EXPECT_NEAR(t1, 1.0 / 3, 1e-6);
    EXPECT_NEAR(t2, 1.0 / 3, 1e-6);
    EXPECT_NEAR(t3, 1.0 / 3, 1e-6);
    float f3 = 0.2f, f1 = 0.2f, f0 = 0.6f;  // favourite "0"
    EnhanceProb(f3, f1, f0);
    EXPECT_NEAR(f0, (7 * 0.6 - 1) / 3 - 0.36, 1e-5);
    EXPECT_NEAR(f3, f1, 1e-6);

    // The globals switch both steps: reversal first, then the lift.
    IntReverse = true;
    IntEnhanced = true;
    // Without flags the call follows the globals. Reversal turns 0.2, 0.3, 0.5 into 0.5, 0.3, 0.2,
    // and the lift gives 583 and 250 entries, with 167 left for "0". The switches go back before
    // the assertion, since a failed ASSERT leaves the test at once.
    const DrawTable t = BuildOutcomeTable(sameEveryMatch(0.2f, 0.3f, 0.5f));
    IntReverse = false;
    IntEnhanced = false;
    ASSERT_EQ(t.size(), 14000u);
    EXPECT_EQ(blockCounts(t, 0), (std::array<int, 3>{583, 250, 167}));
}

TEST(OutcomeTable, SelectMatchDraws) {
    DrawTable t = BuildOutcomeTable(sameEveryMatch(0.5f, 0.3f, 0.2f), false, false);
    DrawTable copy = t;
    std::vector<int32_t> fifteen(15, 0);
    // A selection is refused when it has more than fourteen matches, none at all, or one beyond
    // 13, and also when the table is empty.
    EXPECT_FALSE(SelectMatchDraws(copy, fifteen));
    EXPECT_EQ(copy, t);
    EXPECT_FALSE(SelectMatchDraws(copy, {}));
    EXPECT_FALSE(SelectMatchDraws(copy, {14}));
    DrawTable empty;
    EXPECT_FALSE(SelectMatchDraws(empty, {0}));

    ASSERT_TRUE(SelectMatchDraws(copy, {13, 0}));
    ASSERT_EQ(copy.size(), 2000u);
    EXPECT_EQ(copy[0], 0);
    EXPECT_EQ(copy[999], 2);
    // Kept blocks are numbered afresh from 0. The second one runs from 16 to 18, where match 13
    // ran from 208 to 210 in the full table.
    EXPECT_EQ(copy[1000], 16);
    EXPECT_EQ(copy[1999], 18);
    EXPECT_EQ(blockCounts(copy, 1), (std::array<int, 3>{500, 300, 200}));
}

TEST(OutcomeTable, OddsTripleKindAndRowToPl) {
    // 1 marks a triple taken as odds and 2 one taken as percentages, here with the sum 100.
    // Anything else gives 0, and shares that add up to 1 fall under that too.
    EXPECT_EQ(OddsTripleKind(1.5f, 4.0f, 6.0f), 1);
    EXPECT_EQ(OddsTripleKind(45, 30, 25), 2);
    EXPECT_EQ(OddsTripleKind(0.5f, 0.3f, 0.2f), 0);
    EXPECT_EQ(OddsTripleKind(0, 0, 5), 0);

    auto near3 = [](std::array<float, 3> got, std::array<float, 3> want) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], 0.005);
    };
    near3(OddsRowToPl(0.5f, 0.3f, 0.2f), {1.8f, 3.0f, 4.5f});
    // The usual odds are 0.9 / share, but 0.9 / 0.95 would fall below 1.01. The favourite is held
    // at 1.01 and the rate becomes 1.01 x 0.95 = 0.9595 for the whole row, so 0.03 gives 31.98. A
    // row with a share that isn't positive gives zeros.
    near3(OddsRowToPl(0.95f, 0.03f, 0.02f), {1.01f, 31.98f, 47.97f});
    near3(OddsRowToPl(1.0f, 0.0f, -0.1f), {0.0f, 0.0f, 0.0f});

    EXPECT_TRUE(OddsToPl(OutcomeShares()).isEmpty());
    OutcomeShares two(2);
    two(0, 0) = 0.5f, two(1, 0) = 0.3f, two(2, 0) = 0.2f;
    two(0, 1) = 0.25f, two(1, 1) = 0.25f, two(2, 1) = 0.5f;
    const OutcomeShares odds = OddsToPl(two);
    ASSERT_EQ(odds.Matches(), 2);
    EXPECT_NEAR(odds(2, 1), 1.8, 1e-5);
}

TEST(OutcomeTable, EuroOddsSectionText) {
    OutcomeShares odds(2);
    const float v[6] = {1.5f, 3.2f, 5.75f, 2.1f, 3.1f, 3.3f};
    for (int i = 0; i < 6; ++i) odds(i % 3, i / 3) = v[i];
    EXPECT_EQ(EuroOddsSection(odds, QStringLiteral("平均")),
              QStringLiteral("[欧洲赔率]\r\n平均=1.50#3.20#5.75#2.10#3.10#3.30#"));
    EXPECT_EQ(EuroOddsSection(OutcomeShares(), QStringLiteral("x")), QString());
    // Values from 1000 on get a comma, and 0.125 is rounded up to 0.13, unlike the entry counts,
    // where halves go to even.
    OutcomeShares big(1);
    big(0, 0) = 1234.5f, big(1, 0) = 0.25f, big(2, 0) = 0.125f;
    EXPECT_EQ(EuroOddsSection(big, QStringLiteral("x")),
              QStringLiteral("[欧洲赔率]\r\nx=1,234.50#0.25#0.13#"));
}

TEST(OutcomeTable, OddsTextToRows) {
    QString hashes;
    for (int i = 0; i < 42; ++i) hashes += QStringLiteral("%1.%2#").arg(1 + i % 9).arg(i % 10);
    const QString rows = OddsTextToRows(hashes);
    const QStringList lines = rows.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 15);  // 14 lines and the empty piece after the last CRLF
    EXPECT_EQ(lines[0], QStringLiteral("1.0 2.1 3.2"));
    EXPECT_TRUE(lines[14].isEmpty());

    // Each number takes four characters with its "#", so this cuts off exactly one. Only 41 are
    // left for the 14 x 3 places, and the text comes back unchanged.
    const QString fewer = hashes.left(hashes.size() - 4);  // 41 numbers
    EXPECT_EQ(OddsTextToRows(fewer), fewer);
    // 123.45# is no odds number (one or two digits before and after the point).
    EXPECT_EQ(OddsTextToRows(QStringLiteral("123.456#")), QStringLiteral("123.456#"));
}

TEST(OutcomeTable, LoadOddsTableFromFiles) {
    {
        TempFile f(repeatLine("45.0% 30.0% 25.0%\r\n", 14));
        const OutcomeShares t = LoadOddsTable(f.path);
        ASSERT_EQ(t.Matches(), 14);
        for (int m = 0; m < 14; ++m) {
            EXPECT_NEAR(t(0, m), 0.45, 1e-6);
            EXPECT_NEAR(t(1, m), 0.30, 1e-6);
            EXPECT_NEAR(t(2, m), 0.25, 1e-6);
        }
    }
    {
        TempFile f(repeatLine("45 30 25\r\n", 14));  // whole numbers match no row
        EXPECT_TRUE(LoadOddsTable(f.path).isEmpty());
    }
    {
        // A row is a line with its end: the same 14 lines without the line end after the last
        // one are 13 rows, too few for a table. LF ends are line ends like CR LF.
        TempFile open(repeatLine("2.10 3.20 3.50\r\n", 14).chopped(2));
        EXPECT_TRUE(LoadOddsTable(open.path).isEmpty());
        TempFile openLf(repeatLine("2.10 3.20 3.50\n", 14).chopped(1));
        EXPECT_TRUE(LoadOddsTable(openLf.path).isEmpty());
        TempFile ended(repeatLine("2.10 3.20 3.50\n", 14));
        EXPECT_EQ(LoadOddsTable(ended.path).Matches(), 14);
    }
    {
        // A rejected odds row is skipped: 13 good rows plus one bad are not enough...
        TempFile f("0.6 0.1 0.4\r\n" + repeatLine("1.50 4.00 6.00\r\n", 13));
        EXPECT_TRUE(LoadOddsTable(f.path).isEmpty());
    }
    {
        // ...while the bad row plus 14 good ones gives the 14 good ones.
        TempFile f("0.6 0.1 0.4\r\n" + repeatLine("1.50 4.00 6.00\r\n", 14));
        const OutcomeShares t = LoadOddsTable(f.path);
        ASSERT_EQ(t.Matches(), 14);
        EXPECT_NEAR(t(0, 0) + t(1, 0) + t(2, 0), 1.0, 1e-5);
        EXPECT_GT(t(0, 0), t(2, 0));
    }
    {
        // Probabilities: the draw takes the rest; exact zeros are lifted.
        TempFile f("1.0 0.0 0.0\r\n" +
                   repeatLine("0.5 0.195 0.3\n", 13));  // LF line ends; "1" takes the rest
        // The two zeros are raised to 0.001 each at the cost of the 1.0, which leaves 0.998. In
        // the other rows "1" is 1 - 0.5 - 0.3 = 0.2, not the 0.195 in the file.
        const OutcomeShares t = LoadOddsTable(f.path);
        ASSERT_EQ(t.Matches(), 14);
        EXPECT_NEAR(t(0, 0), 0.998, 1e-6);
        EXPECT_NEAR(t(1, 0), 0.001, 1e-6);
        EXPECT_NEAR(t(2, 0), 0.001, 1e-6);
        EXPECT_NEAR(t(1, 5), 0.2, 1e-6);
    }
    {
        // Odds joined by "#" in one line are regrouped; a last line without its end counts.
        QByteArray line;
        // 42 numbers make fourteen rows. Regrouping ends each row with CR LF, so the missing line
        // end in the file costs no row here.
        for (int i = 0; i < 42; ++i) line += (i % 3 == 0 ? "1.50#" : i % 3 == 1 ? "4.00#" : "6.00#");
        TempFile f(line);
        EXPECT_EQ(LoadOddsTable(f.path).Matches(), 14);
    }
    EXPECT_TRUE(LoadOddsTable(QStringLiteral("/nonexistent/odds.txt")).isEmpty());
    TempFile empty(QByteArray{});
    EXPECT_TRUE(LoadOddsTable(empty.path).isEmpty());
}

TEST(OutcomeTable, LiftZeroShares) {
    OutcomeShares t(3);
    const float rows[3][3] = {{0.0f, 0.3f, 0.7f}, {0.6f, 0.0f, 0.4f}, {0.0f, 0.0f, 1.0f}};
    for (int m = 0; m < 3; ++m)
        for (int o = 0; o < 3; ++o) t(o, m) = rows[m][o];
    // Each zero becomes 0.001, paid for by the larger of the other two shares, so a row keeps its
    // sum. BuildOutcomeTable refuses zero shares, which makes this step necessary before building.
    LiftZeroShares(t);
    EXPECT_NEAR(t(0, 0), 0.001, 1e-7);
    EXPECT_NEAR(t(2, 0), 0.699, 1e-6);  // taken from "0", the larger of "0" and "1"
    EXPECT_NEAR(t(1, 1), 0.001, 1e-7);
    EXPECT_NEAR(t(0, 1), 0.599, 1e-6);  // taken from "3"
    EXPECT_NEAR(t(0, 2), 0.001, 1e-7);
    EXPECT_NEAR(t(1, 2), 0.001, 1e-7);
    EXPECT_NEAR(t(2, 2), 0.998, 1e-6);
}

TEST(OutcomeTable, CombinAndBase15) {
    EXPECT_EQ(Combin(0, 7), 1);
    EXPECT_EQ(Combin(14, 9), 2002);
    EXPECT_EQ(Combin(2, 5), 10);
    EXPECT_EQ(Combin(5, 2), 10);
    // The two arguments can come in either order, as 2, 5 and 5, 2 show, and a negative one gives
    // 1.
    EXPECT_EQ(Combin(5, -2), 1);
    EXPECT_EQ(Combin(30, 15), 155117520);

    // The values sit at the edges of the digits: 759375 is 15 to the power of 5, 11390625 is 15 to
    // the power of 6, and 170859374 is the largest number seven digits can hold.
    for (int32_t x : {0, 1, 14, 15, 759375, 11390624, 11390625, 170859374}) {
        const auto d = UnpackBase15(x);
        EXPECT_EQ(PackBase15(std::vector<int32_t>(d.begin(), d.end())), x);
    }
    // The highest digit comes first: 3375 is 15 to the power of 3, so its 2 lands at index 3 and
    // the 14 at index 6. Packing needs all seven digits; three give -1.
    EXPECT_EQ(UnpackBase15(3375 * 2 + 14), (std::array<int32_t, 7>{0, 0, 0, 2, 0, 0, 14}));
    EXPECT_EQ(PackBase15({1, 2, 3}), -1);
}

}  // namespace test_outcome_table
