// Sequence and pattern functions of the script object.
#include <gtest/gtest.h>

#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace test_mediascript_sequences {

using mediascript::MediaScriptEngine;
using script::Value;

namespace {

// Evaluates script expressions through a MediaScriptEngine and compares the sequence and pattern
// functions with tables of expected results. Each test walks its table, turns an expression into a
// Value with eval and checks content and result type; list flattens an array result to text, and
// errorOf turns a thrown vb::Error into its number. The expressions of one test share an engine,
// while gtest builds a new fixture, and so a new engine, for the next test.
class MediaScriptSequences : public ::testing::Test {
protected:
    Value eval(const char* expr) { return eng_.Eval(QString::fromLatin1(expr)); }
    // Elements of an array result joined by ",", or "-" for the empty marker.
    QString list(const char* expr) {
        const Value v = eval(expr);
        EXPECT_TRUE(v.isArray()) << expr;
        // Joining no elements and joining one empty string both give "", so the marker keeps an
        // empty array apart from the latter.
        if (v.rawArray()->ubound(0) < 0) return QStringLiteral("-");
        QStringList parts;
        for (const Value& e : v.rawArray()->data) parts << e.toString();
        return parts.join(u',');
    }
    long errorOf(const char* expr) {
        try {
            eval(expr);
        } catch (const vb::Error& e) {
            return e.number;
        }
        // 0 stands for no error, so a test that expects 9 also fails when the expression simply
        // returns.
        return 0;
    }
    MediaScriptEngine eng_;
};

TEST_F(MediaScriptSequences, ArrayResults) {
    struct Case {
        const char* expr;
        const char* list;
    } cases[] = {
        {"Unique(5, \"3-6\", 5)", "5,3,4,6"},
        {"Unique(40000)", "-"},
        {"Sort(15, 16, \"10-20\", 3)", "3,10,11,12,13,14,15"},
        {"Sort(Array(1, 2))", "-"},
        {"Sort(Unique(4, 2))", "2,4"},
        {"Sort(14.5, 15.5)", "-"},  // floating-point arguments are not taken
        {"SortDown(3, \"1-2\", 2.5)", "3,2.5,2,1"},
        {"SortUp(3, \"1-2\", 2.5, Array(\"7\", \"x\"))", "1,2,2.5,3,7"},
        {"SortUp()", "-"},
        {"SortUp(\"a\")", "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(list(c.expr), QLatin1String(c.list)) << c.expr;
    EXPECT_EQ(eval("TypeName(Unique(1))").toString(), "Long()");
    EXPECT_EQ(eval("TypeName(SortUp(1))").toString(), "Single()");
}

TEST_F(MediaScriptSequences, CountsAndPositions) {
    // InArray seeks its last argument: 7, 1, 2, 3, 9 holds 2 at position 3, counted from 1, and
    // the text "x" takes no position. Freq takes its last two as bounds in either order: of 1, 5,
    // 7, 9 only 5 and 7 lie between 8 and 4, so 2.
    struct Case {
        const char* expr;
        int32_t v;
    } cases[] = {
        {"InArray(7, \"1-3\", 9, 2)", 3},
        {"InArray(\"x\", 1, 1)", 1},
        {"InArray(5)", 0},
        {"InArray(Array(\"a\", 4), \"a\")", 1},
        {"InArray(Array(\"4\"), 4)", 0},
        {"RptGroup(1, 1, 1, 2, 2, 3)", 2},
        {"CtnGroup(1, 2, 3, 5, 7, 8, 42)", 2},
        {"CtnGroup(41, 42)", 1},
        {"SpaceMaxLen()", 42},
        {"SpaceMaxLen(1, 42)", 40},
        {"BallMaxLen(3, 4, 5, 9)", 3},
        {"BallMaxLen()", 0},
        {"AC(1, 2, 3)", 0},
        {"AC(1, 2, 4)", 1},
        {"AC(7)", 0},
        {"Freq(1, 5, 7, 9, 8, 4)", 2},
        {"Freq(1, 2)", -1},
        {"Freq(1, 5, \"x\", 9)", -1},
        {"Freq(5, 2, 1E+300)", -1},  // the upper bound does not fit a Single
        {"Freq(5, 1E+300, 2)", -1},
        {"Rank(10, 20, 20, 30, 20, 1)", 2},
        {"Rank(10, 20, 20, 30, 20, 0)", 2},
        {"Rank(10, 30, 30, 0)", 1},
        {"Rank(10, 20, 25, 1)", -1},
    };
    for (const Case& c : cases) {
        const Value v = eval(c.expr);
        EXPECT_EQ(v.type(), script::vtLong) << c.expr;
        EXPECT_EQ(v.toLong(), c.v) << c.expr;
    }
    EXPECT_EQ(errorOf("AC(100)"), 9);
}

TEST_F(MediaScriptSequences, GeometricAndTrimmedMeans) {
    // Mt trims by its last argument at both ends: 1, 2, 3, 100 less one each side leaves (2 + 3) /
    // 2 = 2.5. The text "-2" is the range 0 to 2, whose product is 0.
    struct Case {
        const char* expr;
        float v;
    } cases[] = {
        {"Mg(2, 8)", 4},
        {"Mg(\"a\")", -1},
        {"Mg()", 0},
        {"Mg(\"-2\")", 0},
        {"Mt(1, 2, 3, 100, 1)", 2.5f},
        {"Mt(1, 2, 1)", 0},
        {"Mt(1, 2, 3, 1)", 2},
        {"Mt(1, 2, 3, \"x\")", -1},
        {"Mt(1, 2, 3, -1)", -1},
        {"Mt(-1)", 0},  // no values: 0 before the trim count is used
        {"Mt(\"x\", -2)", 0},
    };
    for (const Case& c : cases) {
        const Value v = eval(c.expr);
        EXPECT_EQ(v.type(), script::vtSingle) << c.expr;
        EXPECT_FLOAT_EQ(static_cast<float>(v.toDouble()), c.v) << c.expr;
    }
    // The number -2, unlike the text "-2", is taken as it stands, so the product is -16 and has no
    // square root.
    EXPECT_EQ(errorOf("Mg(-2, 8)"), 5);
    EXPECT_EQ(errorOf("Mg(3E+38, 3E+38)"), 6);
}

}  // namespace

}  // namespace test_mediascript_sequences
