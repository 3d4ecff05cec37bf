// Prize figures, result codes, pattern tests and hits of the script object.
#include <gtest/gtest.h>

#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace test_mediascript_prizes {

using mediascript::MediaScriptEngine;
using script::Value;

namespace {

// Evaluates expressions against a single issue record that each test fills by hand. The record
// starts without prizes or odds ranks, which lets the tests provoke error 9 before they supply the
// data.
class MediaScriptPrizes : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
    }
    void TearDown() override { model::ResetIssueTable(); }
    // Refers into the global table, so it holds only after SetUp has created the record.
    model::IssueRecord& rec() { return model::IssueTable()[0]; }
    Value eval(const char* expr) { return eng_.Eval(QString::fromUtf8(expr)); }
    long errorOf(const char* expr) {
        try {
            eng_.Eval(QString::fromLatin1(expr));
        } catch (const vb::Error& e) {
            return e.number;
        }
        return 0;
    }
    void set(const char* combo) { eng_.object().setComboStd(QString::fromLatin1(combo)); }

    MediaScriptEngine eng_;
};

TEST_F(MediaScriptPrizes, MoneyFiguresAndTheirSubstitutes) {
    EXPECT_EQ(errorOf("Money"), 9);  // no prize record
    rec().Prizes = {10000000, 2, 5000000, 40, 100000, 300, 2000};
    EXPECT_EQ(eval("Money(1, 2)").type(), script::vtSingle);
    // Money1, Money2 and Money3 come from entries 2, 4 and 6 of the record; Money is 5000000 /
    // 10000 = 500.
    EXPECT_EQ(eval("Money & \",\" & Money1 & \",\" & Money2 & \",\" & Money3").toString(),
              "500,5000000,100000,2000");
    rec().Prizes = {10000000, 0, 0, 0, 0, 0, 0};
    // A prize of 0 is replaced by a share of the first entry: 10000000 * 0.501 = 5010000, and
    // Money follows as 501.
    EXPECT_EQ(eval("Money & \",\" & Money1 & \",\" & Money3").toString(), "501,5010000,5010000");
    rec().Prizes = {0, 0, 0, 0, 0, 0, 0};
    // With the first entry 0 as well, the substitute is also 0.
    EXPECT_EQ(eval("Money & \",\" & Money1").toString(), "0,0");
    rec().Prizes = {1, 0, 3};
    // Three entries end before entry 4, which Money2 reads.
    EXPECT_EQ(errorOf("Money2"), 9);
    // The table holds one record, so index 4 points past its end.
    model::setCurrentIssueIndex(4);
    EXPECT_EQ(errorOf("Money1"), 9);
}

TEST_F(MediaScriptPrizes, ResultCodesPlainAndInOddsChoices) {
    set("3-1-0-31-30-10-310-3-3-3-3-3-3-?");
    struct Case {
        const char* expr;
        int32_t v;
    } plain[] = {{"g(1)", 3}, {"g(4)", 31}, {"g(7)", 310}, {"g(0)", -1}, {"g(15)", -1}, {"g(14)", 2}};
    // An unpicked match gives code 2, and a match number outside 1 to 14 gives -1.
    for (const Case& c : plain) EXPECT_EQ(eval(c.expr).toLong(), c.v) << c.expr;

    EXPECT_EQ(errorOf("X(1)"), 9);                          // no odds ranks
    EXPECT_EQ(eval("X(14) * 1000 + X(7)").toLong(), 2310);  // empty and full masks need no ranks
    // Every match: 1 is the favourite, 3 the second and 0 the third choice.
    rec().OddsRanks.dim(14);
    for (int i = 0; i < 14; ++i) {
        // The first index stands for the results 3, 1, 0 in that order, and the value is the rank
        // from 0 for the favourite.
        rec().OddsRanks(0, i) = 1;
        rec().OddsRanks(1, i) = 0;
        rec().OddsRanks(2, i) = 2;
    }
    // X replaces each picked result by its rank, written 3, 1, 0 from favourite to third choice.
    // Match 5 picks 30, whose ranks 1 and 2 give 10; match 6 picks 10, whose ranks 0 and 2 give
    // 30.
    Case choices[] = {{"X(1)", 1}, {"X(2)", 3}, {"X(3)", 0}, {"X(4)", 31}, {"X(5)", 10}, {"X(6)", 30}};
    for (const Case& c : choices) EXPECT_EQ(eval(c.expr).toLong(), c.v) << c.expr;
}

// One argument is a pattern tried on the media's own text; two are a text and a pattern, compared
// without regard to case. An invalid pattern such as "(" counts as true for Match but as false for
// MatchCount.
TEST_F(MediaScriptPrizes, PatternTests) {
    set("3-1-0-31-30-10-310-3-3-3-3-3-3-3");
    struct Case {
        const char* expr;
        bool v;
    } cases[] = {
        {"Match()", true},
        {"Match(\"^3-1-0-31\")", true},
        {"Match(\"^1\")", false},
        {"Match(\"abc\", \"B\")", true},
        {"Match(\"abc\", \"x\")", false},
        {"Match(\"abc\", \"(\")", true},
        {"Match(Null)", true},
        {"MatchCount()", true},
        {"MatchCount(\"abc\", \"x\")", false},
        {"MatchCount(\"abc\", \"B\", 1)", true},
        {"MatchCount(\"abc\", \"(\")", false},
        {"MatchCount(\"-310-\")", true},
    };
    for (const Case& c : cases) {
        const Value v = eval(c.expr);
        EXPECT_EQ(v.type(), script::vtBoolean) << c.expr;
        EXPECT_EQ(v.toBool(), c.v) << c.expr;
    }
}

TEST_F(MediaScriptPrizes, HitsAgainstAResultText) {
    // The inner quotes make this a string literal of the script. Result 3 stands at matches 1, 4,
    // 7, 10 and 13, hence 5 hits for a media of plain 3s.
    const char* result = "\"3-1-0-3-1-0-3-1-0-3-1-0-3-1\"";
    struct Case {
        const char* media;
        const char* args;
        int32_t hits;
    } cases[] = {
        {"310-310-310-310-310-310-310-310-310-310-310-310-310-310", "", 14},
        {"3-3-3-3-3-3-3-3-3-3-3-3-3-3", "", 5},
        // 31 at match 2, whose result is 1
        {"3-31-3-3-3-3-3-3-3-3-3-3-3-3", ", 3", 6},
        {"3-31-3-3-3-3-3-3-3-3-3-3-3-3", ", 2", 5},
        {"3-31-3-3-3-3-3-3-3-3-3-3-3-3", ", \"x\"", 6},
        {"3-31-3-3-3-3-3-3-3-3-3-3-3-3", ", 7", 6},
        {"3-31-3-3-3-3-3-3-3-3-3-3-3-3", ", \"2.5\"", 5},
        {"3-31-3-3-3-3-3-3-3-3-3-3-3-3", ", 3000000000", 0},
        // 31 at match 1, whose result is 3: a hit under type 3, not under type 2
        {"31-3-3-3-3-3-3-3-3-3-3-3-3-3", ", 3", 5},
        {"31-3-3-3-3-3-3-3-3-3-3-3-3-3", ", 2", 4},
    };
    // Type 3 counts a match when the pick contains the result, type 2 only when the pick is that
    // single result. A missing type, "x" and 7 act like 3, "2.5" rounds to 2, and a number beyond
    // the Long range gives 0 hits.
    for (const Case& c : cases) {
        set(c.media);
        const QString expr = QStringLiteral("hits(%1%2)").arg(QLatin1String(result), QLatin1String(c.args));
        EXPECT_EQ(eng_.Eval(expr).toLong(), c.hits) << c.media << c.args;
    }
    set("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    EXPECT_EQ(eval("hits(\"3-1-0-3-1-0-3-1-0-3-1-0-3\")").toLong(), 0);  // 13 parts
    // A star scores at every match under type 1 but at none under type 3.
    EXPECT_EQ(eval("hits(\"*-*-*-*-*-*-*-*-*-*-*-*-*-*\", 1)").toLong(), 14);
    EXPECT_EQ(eval("hits(\"*-*-*-*-*-*-*-*-*-*-*-*-*-*\", 3)").toLong(), 0);
    EXPECT_EQ(eval("hits(Null) + hits()").toLong(), 0);
    eng_.object().clear();
    // The temporary string lives until the full expression ends, so the pointer stays valid during
    // the call. A cleared object has no hits.
    EXPECT_EQ(eval(("hits(" + std::string(result) + ")").c_str()).toLong(), 0);
}

}  // namespace

}  // namespace test_mediascript_prizes
