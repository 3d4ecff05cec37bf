/*
 * Pins how web pages with football pools figures are recognised, read into tables and turned into
 * text. The cases build small pages from marker words and td cells, then follow them from kind
 * detection through the extractors to GamePageTableText. That last call is checked for both the
 * kind it reports and the exact tab and CR LF layout. Odds for goals take one more step, through
 * GoalsOddsToProb, whose result either follows the odds in the text or is left out.
 */
#include <gtest/gtest.h>

#include "web/GamePageTables.h"

namespace test_game_tables {

using namespace web;

namespace {

// Cells ">v<" for each value, the way survey and odds pages write their numbers.
QString cells(const QStringList& values, const QString& after = QStringLiteral("<")) {
    // The after argument is whatever stands between the number and "/td>", so " <" gives "<td>2.10
    // </td>", with a blank between number and tag.
    QString s;
    for (const QString& v : values) s += QStringLiteral("<td>") + v + after + QStringLiteral("/td>");
    return s;
}

QStringList repeat(const QStringList& row, int times) {
    QStringList out;
    for (int i = 0; i < times; ++i) out += row;
    return out;
}

// Carries the two marks that make a page kind 4, the portal domain and the heading with an
// upper-case B tag; the cells are appended by the caller.
QString goalsOddsHead() {
    return QStringLiteral("<html>") + OddsPortalDomain() + QStringLiteral("<B>4场进球</B>");
}

}  // namespace

TEST(WebGamePages, DetectsThePageKindInOrder) {
    const QString portal = OddsPortalDomain();
    struct Case {
        QString page;
        int32_t kind;
    };
    // Kinds 1 and 2 share the survey words and differ in the game name, while 3 and 4 need the
    // portal domain plus a bold heading. Pages that fit several kinds show the priority: 1 wins
    // over both 2 and 4. The marks may come in either order, and a heading without the domain
    // gives 0.
    const QList<Case> cases = {
        {QStringLiteral("新浪网调查 进球彩"), 1},
        // the first test that passes decides
        {portal + QStringLiteral("<B>4场进球</B> 新浪网调查 进球彩"), 1},
        {QStringLiteral("新浪网调查 6场半全场 进球彩"), 1},
        {QStringLiteral("6场半全场 新浪网调查"), 2},
        {portal + QStringLiteral(" <B>6场半全场</B>"), 3},
        {portal + QStringLiteral(" <b>6场半全场</b>"), 0},  // exact case
        {QStringLiteral("<B>4场进球</B>") + portal, 4},
        {QStringLiteral("<B>4场进球</B> 6场半全场"), 0},
        {QString(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectGamePageKind(c.page), c.kind) << c.page.toStdString();
}

TEST(WebGamePages, GoalsVotesBecomeSharesRowByRow) {
    QStringList values = {"0.0", "100.5", "45.3%"};  // the first two are no shares
    // Adds 1.5 to 31.5. With 12.5 from the page head and 45.3 in front, the 32 places are full at
    // 30.5, which is why the last cell is expected to be 0.305; 31.5 is already left over.
    for (int i = 1; i < 32; ++i) values << QString::number(i) + QStringLiteral(".5");
    values << QStringLiteral("77.7");  // beyond the table
    const QString page = QStringLiteral("新浪网调查 进球彩\n12.5<br>") + cells(values);
    const GameTable t = ExtractGoalsVotes(page);
    // An ASSERT, since the reads below would index missing rows if the table came back empty.
    ASSERT_EQ(t.rows.size(), 8u);
    EXPECT_EQ(t.columns, 4);
    EXPECT_FLOAT_EQ(t.rows[0][0], 0.125f);  // after a line feed
    EXPECT_FLOAT_EQ(t.rows[0][1], 0.453f);
    EXPECT_FLOAT_EQ(t.rows[0][2], 0.015f);
    EXPECT_FLOAT_EQ(t.rows[7][3], 0.305f);

    const GamePageText text = GamePageTableText(page);
    EXPECT_EQ(text.kind, 1);
    const QStringList lines = text.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9);  // eight rows, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("12.5\t45.3\t1.5\t2.5"));
    EXPECT_TRUE(lines[8].isEmpty());

    // one number short of a full table
    QStringList few = values.mid(2, 31);
    // These 31 values run from 45.3% to 30.5. A partly filled table is not returned, and the page
    // text then reports kind 0 although the marker words for kind 1 are there.
    EXPECT_TRUE(ExtractGoalsVotes(QStringLiteral("x") + cells(few)).isEmpty());
    EXPECT_EQ(GamePageTableText(QStringLiteral("新浪网调查 进球彩") + cells(few)).kind, 0);
}

TEST(WebGamePages, HalfFullOddsTakeEveryOtherTriple) {
    QStringList values;
    // Triple n holds n+2 with the decimals .10, .20 and .30, so a value tells which triple it came
    // from. Row r must come from triple 2r: row 1 starts at 4.10, and the triple starting at 3.10
    // is passed over.
    for (int triple = 0; triple < 12; ++triple)
        for (int k = 0; k < 3; ++k)
            values << QStringLiteral("%1.%2").arg(triple + 2).arg(k + 1) + QStringLiteral("0");
    const QString page =
        OddsPortalDomain() + QStringLiteral("<B>6场半全场</B>") + cells(values, QStringLiteral(" <"));
    const GameTable t = ExtractHalfFullOdds(page);
    ASSERT_EQ(t.rows.size(), 6u);
    EXPECT_EQ(t.columns, 3);
    for (int r = 0; r < 6; ++r) {
        EXPECT_FLOAT_EQ(t.rows[size_t(r)][0], float(2 * r + 2) + 0.1f);  // triples 0, 2, 4 ...
        EXPECT_FLOAT_EQ(t.rows[size_t(r)][2], float(2 * r + 2) + 0.3f);
    }
    const GamePageText text = GamePageTableText(page);
    EXPECT_EQ(text.kind, 3);
    EXPECT_TRUE(text.text.startsWith(QStringLiteral("2.10\t2.20\t2.30\r\n4.10\t4.20\t4.30\r\n")));
}

TEST(WebGamePages, GoalsOddsComeWithTheirProbabilities) {
    const QStringList row = {"2.0", "3.0", "4.0", "6.0"};
    const QString page = goalsOddsHead() + cells(repeat(row, 8));
    const GamePageText text = GamePageTableText(page);
    EXPECT_EQ(text.kind, 4);
    const QString oddsLine = QStringLiteral("2.00\t3.00\t4.00\t6.00\r\n");
    // The inverse odds 1/2 + 1/3 + 1/4 + 1/6 add up to 1.25, so the rate is 1/1.25 = 0.8. Each
    // chance is 0.8 divided by its odds: 0.4, 0.267, 0.2 and 0.133, printed as percentages with
    // one decimal.
    const QString probLine = QStringLiteral("40.0\t26.7\t20.0\t13.3\r\n");
    EXPECT_EQ(text.text, repeat({oddsLine}, 8).join(QString()) + QStringLiteral("\r\n") +
                             repeat({probLine}, 8).join(QString()));

    // one implausible row: the odds are still copied, without probabilities
    QStringList values = repeat(row, 7);
    // Four odds of 1.1 give a rate of 1.1/4 = 0.275, too low to be accepted. The empty line after
    // the odds is still written, hence the doubled CR LF at the end.
    values += QStringList{"1.1", "1.1", "1.1", "1.1"};
    const GamePageText bad = GamePageTableText(goalsOddsHead() + cells(values));
    EXPECT_EQ(bad.kind, 4);
    EXPECT_TRUE(bad.text.endsWith(QStringLiteral("1.10\t1.10\t1.10\t1.10\r\n\r\n")));
    EXPECT_FALSE(bad.text.contains(QStringLiteral("40.0")));

    // odds of 1 or less are skipped and do not count
    QStringList withOnes = {"1.00", "0.5"};
    // Had the two leading values counted, each row would be shifted by two columns and the first
    // cell would not be 2.0.
    withOnes += repeat(row, 8);
    EXPECT_EQ(ExtractGoalsOdds(goalsOddsHead() + cells(withOnes)).rows[0][0], 2.0f);
}

TEST(WebGamePages, ProbabilitiesNeedAFullPlausibleTable) {
    GameTable good;
    good.columns = 4;
    good.rows.assign(8, {2.0f, 3.0f, 4.0f, 6.0f});
    const GameTable p = GoalsOddsToProb(good);
    ASSERT_EQ(p.rows.size(), 8u);
    EXPECT_NEAR(p.rows[0][0], 0.4f, 1e-6);
    EXPECT_NEAR(p.rows[0][1], 0.8f / 3.0f, 1e-6);
    // The fourth chance is written as the remainder of the other three, so a row has to add up to
    // 1.
    EXPECT_NEAR(p.rows[0][3], 1.0f - 0.4f - 0.8f / 3.0f - 0.2f, 1e-6);

    struct Case {
        const char* what;
        GameTable t;
    };
    // Each table below breaks one condition of the good one. The bad odds sit in different rows
    // (3, 5 and 0), which shows that a single bad row anywhere voids the whole result.
    GameTable shortTable = good;
    shortTable.rows.pop_back();
    GameTable threeColumns = good;
    threeColumns.columns = 3;
    GameTable zero = good;
    zero.rows[3] = {0.0f, 0.0f, 3.0f, 4.0f};  // no rate at all
    GameTable lowRate = good;
    lowRate.rows[5] = {1.5f, 1.5f, 1.5f, 1.5f};  // rate 0.375
    GameTable highRate = good;
    highRate.rows[0] = {7.0f, 7.0f, 7.0f, 7.0f};  // rate 1.75
    const QList<Case> cases = {{"7 rows", shortTable}, {"3 columns", threeColumns}, {"zero odds", zero},
                               {"low rate", lowRate},  {"high rate", highRate},     {"empty", GameTable{}}};
    for (const Case& c : cases) {
        const GameTable r = GoalsOddsToProb(c.t);
        EXPECT_TRUE(r.isEmpty()) << c.what;
        // Even a refused table keeps its column count of 4, so callers must test isEmpty() and not
        // the columns.
        EXPECT_EQ(r.columns, 4) << c.what;
    }
}

}  // namespace test_game_tables
