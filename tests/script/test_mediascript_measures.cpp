// Measures of the script object over match sets, the random media and the script ranges.
#include <gtest/gtest.h>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbRnd.h"
#include "script/cMediaScript.h"

namespace test_mediascript_measures {

using mediascript::MediaScriptEngine;
using script::Value;

namespace {

class MediaScriptMeasures : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
        probs(14);
        model::OutcomeTable.reset();
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::OutcomeTable.reset();
        model::ExpectBasis = 0;
    }
    // Probabilities 0.5 for "3" and 0.25 for "1" and "0" on `matches` matches.
    static void probs(int matches) {
        model::SingleTable& p = model::IssueTable()[0].Probs;
        p.dim(matches);
        for (int i = 0; i < matches; ++i)
            for (int k = 0; k < 3; ++k) p(k, i) = k == 0 ? 0.5f : 0.25f;
    }
    // Shares near a third for every result of 14 matches.
    static model::OutcomeShares evenShares() {
        model::OutcomeShares even(14);
        for (int i = 0; i < 14; ++i)
            for (int k = 0; k < 3; ++k) even(k, i) = k == 1 ? 0.34f : 0.33f;
        return even;
    }
    float single(const char* expr) {
        const Value v = eng_.Eval(QString::fromLatin1(expr));
        EXPECT_EQ(v.type(), script::vtSingle) << expr;
        return static_cast<float>(v.toDouble());
    }
    long errorOf(const QString& code) {
        try {
            eng_.host().ExecuteStatement(code);
        } catch (const vb::Error& e) {
            return e.number;
        }
        return 0;
    }
    void set(const char* combo) { eng_.object().setComboStd(QString::fromLatin1(combo)); }

    MediaScriptEngine eng_;
};

TEST_F(MediaScriptMeasures, ExpectMathExpDegreeAndCombo) {
    struct Case {
        const char* media;
        float expect, mathExp, degree;
    } cases[] = {
        {"310-310-310-310-310-310-310-310-310-310-310-310-310-310", 14, 14, 100},
        {"3-3-3-3-3-3-3-3-3-3-3-3-3-3", 7, 14.0f / 3, 150},
        // Without arguments the divisor is Length, the results of the picked matches only.
        {"3-3-3-3-3-3-3-?-?-?-?-?-?-?", 3.5f, 7.0f / 3, 150},
        {"31-3-3-3-3-3-3-?-?-?-?-?-?-?", 3.75f, 8.0f / 3, 3.75f * 300 / 8},
        {"?-?-?-?-?-?-?-?-?-?-?-?-?-?", 0, 0, 100},
    };
    for (const Case& c : cases) {
        set(c.media);
        EXPECT_FLOAT_EQ(single("Expect"), c.expect) << c.media;
        EXPECT_FLOAT_EQ(single("MathExp()"), c.mathExp) << c.media;
        EXPECT_FLOAT_EQ(single("Degree"), c.degree) << c.media;
        EXPECT_FLOAT_EQ(single("Degree(\"1-14\")"), c.degree) << c.media;
    }
    EXPECT_EQ(eng_.Eval("Combo").toString(), "?-?-?-?-?-?-?-?-?-?-?-?-?-?");
    set("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    EXPECT_EQ(eng_.Eval("Combo").toString(), "310-310-310-310-310-310-310-310-310-310-310-310-310-310");

    set("3-31-1-1-1-1-1-1-1-1-1-1-1-0");
    EXPECT_EQ(eng_.Eval("Combo(14, \"1-2\")").toString(), "3-31-0");
    EXPECT_FLOAT_EQ(single("Expect(1, 2)"), 1.25f);
    EXPECT_FLOAT_EQ(single("Degree(1, 2)"), 1.25f * 300 / 3);
    // A set that names no match.
    EXPECT_EQ(eng_.Eval("Combo(0)").toString(), QString());
    EXPECT_FLOAT_EQ(single("Expect(99)"), 0);
    EXPECT_FLOAT_EQ(single("Degree(\"x\")"), 100);

    // The expectation basis of the media record plays no part.
    const float e = single("Expect"), d = single("Degree");
    model::ExpectBasis = 1;
    EXPECT_FLOAT_EQ(single("Expect"), e);
    EXPECT_FLOAT_EQ(single("Degree"), d);

    // No usable table: Expect is MathExp and Degree 100; a record never derived fails with 9.
    probs(13);
    EXPECT_FLOAT_EQ(single("Expect(1, 2)"), single("MathExp(1, 2)"));
    EXPECT_FLOAT_EQ(single("Degree"), 100);
    model::IssueTable()[0].Probs.clear();
    EXPECT_EQ(errorOf("v = Expect"), 9);
    EXPECT_EQ(errorOf("v = Degree(1)"), 9);
    EXPECT_EQ(errorOf("v = MathExp"), 0);

    eng_.object().clear();
    EXPECT_EQ(eng_.Eval("Combo").toString(), QString());
    EXPECT_FLOAT_EQ(single("Expect") + single("MathExp") + single("Degree"), 0);
}

TEST_F(MediaScriptMeasures, IntelligenceDrawsTheAskedLayout) {
    EXPECT_EQ(errorOf("Intelligence 2, 3, \"\", \"\""), 9);  // no outcome table yet
    model::OutcomeShares even = evenShares();
    model::OutcomeTable = model::BuildOutcomeTable(even, false, false);
    ASSERT_EQ(model::OutcomeTable.size(), 14000u);
    vb::globalRnd().setSeed(7);
    eng_.object().setSource("源");
    eng_.host().ExecuteStatement("Intelligence 2, 3, \"\", \"\"");
    EXPECT_EQ(
        eng_.Eval("Amount & \",\" & Length & \",\" & Games & \",\" & Name & \",\" & Author & \",\" & Source")
            .toString(),
        "72,21,14,未知,佚名,源");
    EXPECT_EQ(eng_.Eval("t310()").toLong(), 2);
}

// Counts of extra picks that are 0 or below add none (a negative count of triples still lets
// the doubles be drawn); a table that a failed build left without entries empties the object
// without an error, where no table at all fails with error 9.
TEST_F(MediaScriptMeasures, IntelligenceWithCountsBelowOneAndWithAnEmptyTable) {
    model::OutcomeShares even = evenShares();
    model::OutcomeTable = model::BuildOutcomeTable(even, false, false);
    ASSERT_EQ(model::OutcomeTable.size(), 14000u);
    vb::globalRnd().setSeed(11);
    struct Case {
        int32_t tri, dbl;
        const char* counts;  // Amount, Length, Games, t310
    } cases[] = {
        {0, 0, "1,14,14,0"},   {-1, 2, "2,15,14,0"}, {0, -3, "1,14,14,0"},
        {-2, -2, "1,14,14,0"}, {-5, 8, "8,17,14,0"},
    };
    for (const Case& c : cases) {
        eng_.host().ExecuteStatement(
            QStringLiteral("Intelligence %1, %2, \"名\", \"\"").arg(c.tri).arg(c.dbl));
        EXPECT_EQ(eng_.Eval("Amount & \",\" & Length & \",\" & Games & \",\" & t310()").toString(),
                  QLatin1String(c.counts))
            << c.tri << " " << c.dbl;
        EXPECT_EQ(eng_.Eval("Name & Author").toString(), "名佚名");
    }

    // A build from shares holding a zero leaves the table without entries.
    even(0, 3) = 0;
    model::OutcomeTable = model::BuildOutcomeTable(even, false, false);
    ASSERT_EQ(model::OutcomeTable.size(), 0u);
    eng_.host().ExecuteStatement("Name = \"留\"");
    EXPECT_EQ(errorOf("Intelligence 2, 3, \"新\", \"\""), 0);
    EXPECT_TRUE(eng_.object().isEmpty());
    EXPECT_EQ(eng_.Eval("Amount & \",\" & Length & \",\" & Games & \",\" & Name").toString(), "-1,-1,-1,留");
}

TEST_F(MediaScriptMeasures, RangesKeepTheirValuesOnUnreadableTexts) {
    struct Case {
        const char* text;
        bool ok;
        int32_t min1, max1;
    } cases[] = {
        {"3-5", true, 3, 5},  {"5-3", true, 5, 3}, {"3", false, 5, 3},       {"3-5-7", false, 5, 3},
        {"a-5", false, 5, 3}, {"", false, 5, 3},   {"2.5-9.5", true, 2, 10},
    };
    for (const Case& c : cases) {
        const Value v = eng_.Eval(QStringLiteral("Range1(\"%1\")").arg(QLatin1String(c.text)));
        EXPECT_EQ(v.type(), script::vtBoolean);
        EXPECT_EQ(v.toBool(), c.ok) << c.text;
        EXPECT_EQ(eng_.Eval("Min1").toLong(), c.min1) << c.text;
        EXPECT_EQ(eng_.Eval("Max1").toLong(), c.max1) << c.text;
    }
    EXPECT_EQ(errorOf("v = Range2(\"1-3000000000\")"), 6);
    EXPECT_TRUE(eng_.Eval("Range2(\"4-6\") And Min2 = 4 And Max2 = 6").toBool());
    // A binding keeps the ranges.
    model::cQuarnelby q;
    q.Init("a", "b", "3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    eng_.bind(q);
    EXPECT_EQ(eng_.Eval("Min1 & Max2").toString(), "26");
}

}  // namespace

}  // namespace test_mediascript_measures
