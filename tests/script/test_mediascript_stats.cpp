// Statistics members of the script object over number lists.
#include <gtest/gtest.h>

#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace test_mediascript_stats {

using mediascript::MediaScriptEngine;
using script::Value;

namespace {

// Checks the statistics functions of the script engine on loose numbers, arrays and range texts,
// including empty and non-numeric input and values too large for a Single. Each expression goes
// through eval, and the tests compare the type of the Value as well as its content, because the
// functions differ in what they return: Singles, arrays, counts, or Doubles with an Integer -1 for
// no result.
class MediaScriptStats : public ::testing::Test {
protected:
    Value eval(const char* expr) { return eng_.Eval(QString::fromLatin1(expr)); }
    MediaScriptEngine eng_;
};

TEST_F(MediaScriptStats, SinglePrecisionResults) {
    // A text "a-b" stands for the numbers from a up to b in steps of 1: "1-4" sums to 10, "1.5-3"
    // is 1.5 + 2.5 = 4, "4-1" is empty, and "-3" starts at 0, giving 6. Large and Small take the
    // rank from their last argument, so Large(5, 1, 3, 2) is the second largest, 3, and a rank
    // outside 1 to 3 gives -1.
    struct Case {
        const char* expr;
        float v;
    } cases[] = {
        {"Sum(\"1-4\")", 10},
        {"Sum(\"4-1\")", 0},
        {"Sum(\"-3\")", 6},
        {"Sum(\"3\")", 0},
        {"Sum(0.1, 0.2)", 0.1f + 0.2f},
        {"Sum(Array(1, 2.5), CByte(1))", 4.5f},
        {"Sum(\"1.5-3\")", 4},
        {"Prod()", 1},
        {"Prod(2, 3, \"1-2\")", 12},
        {"Prod(2, 1.5)", 2},
        {"Ave()", 0},
        {"Ave(\"x\")", -1},
        {"Ave(1, 2)", 1.5f},
        {"Ave(\"1-4\")", 2.5f},
        {"Min()", 0},
        {"Min(3, \"1-2\")", 1},
        {"Min(1950000000)", 0},
        {"Max(-5)", -5},
        {"Range(3, 9, \"4-5\")", 6},
        {"Range(5)", 0},
        {"Large(5, 1, 3, 2)", 3},
        {"Small(5, 1, 3, 2)", 3},
        {"Large(5, 1, 3, 1)", 5},
        {"Small(5, 1, 3, 1)", 1},
        {"Large(5, 1, 3, 4)", -1},
        {"Large(5, 1, 3, 0)", -1},
        {"Large(7)", -1},
        {"Large(5, 1, 3, \"x\")", -1},
        {"Small(\"2-4\", 2)", 3},
        {"Median(1, 2, 3, 4)", 2.5f},
        {"Median(3, 1, 2)", 2},
        {"Median()", 0},
        {"Median(\"a\")", -1},
        {"Large(t3(), t1(), t0(), 1)", 14},
        // A value beyond the single range: Min keeps only its minimum, Large and Small give -1
        // for a result they cannot hold.
        {"Min(1E+300, 5)", 5},
        {"Large(1E+300, 2, 1)", -1},
        {"Small(1E+300, 2, 1)", 2},
        {"Median(1E+300, 1, 2)", 2},
    };
    for (const Case& c : cases) {
        const Value v = eval(c.expr);
        EXPECT_EQ(v.type(), script::vtSingle) << c.expr;
        EXPECT_FLOAT_EQ(static_cast<float>(v.toDouble()), c.v) << c.expr;
    }
    // Running values and results are held as Singles: beyond their range, the overflow error.
    for (const char* expr : {"Sum(3E+38, 3E+38)", "Max(1E+300)", "Min(-1E+300)", "Range(1, 1E+300)",
                             "Median(1E+300)", "Median(-1E+300, 1)"}) {
        try {
            eval(expr);
            // An expression that returns normally would otherwise pass unnoticed; the failure is
            // non-fatal, so the remaining expressions still run.
            ADD_FAILURE() << expr << ": no overflow";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number, 6) << expr;
        }
    }
}

TEST_F(MediaScriptStats, ModeRunsAndDispersion) {
    struct ModeCase {
        // An upper bound of -1 means no mode, as when each value occurs once; first is then only a
        // filler and is not compared.
        const char* expr;
        int32_t ubound, first;
    } modes[] = {
        {"Mode(1, 2, 2, 3)", 0, 2}, {"Mode(7)", 0, 7}, {"Mode(1, 2)", -1, 0},      {"Mode(1, 2, 3)", -1, 0},
        {"Mode(0, 81)", -1, 0},     {"Mode()", -1, 0}, {"Mode(\"1-3\", 2)", 0, 2},
    };
    for (const ModeCase& c : modes) {
        const Value v = eval(c.expr);
        ASSERT_TRUE(v.isArray()) << c.expr;
        EXPECT_EQ(v.rawArray()->ubound(0), c.ubound) << c.expr;
        if (c.ubound == 0) EXPECT_EQ(v.rawArray()->data[0].toLong(), c.first) << c.expr;
    }
    struct RunCase {
        // Ctn gives the longest run of elements equal to the second argument, Distance the longest
        // run of different ones. A Null breaks either run: 1, Null, 1, 1 gives 2, not 3.
        const char* expr;
        int32_t n;
    } runs[] = {
        {"Ctn(\"3-3-1-3-3-3\", \"3\")", 3},
        {"Distance(\"3-1-0-3-1-1-1\", \"3\")", 3},
        {"Ctn(Array(1, 1, 2), 1)", 2},
        {"Distance(Array(1, 1, 2), 5)", 3},
        {"Ctn(5, 5)", 0},
        // A comparison with Null is no error: the element is neither equal nor different.
        {"Ctn(Array(1, Null, 1, 1), 1)", 2},
        {"Distance(Array(5, Null, 5, 5), 1)", 2},
        {"Ctn(Array(1, 1), Null) + Distance(Array(1, 1), Null)", 0},
    };
    for (const RunCase& c : runs) EXPECT_EQ(eval(c.expr).toLong(), c.n) << c.expr;

    struct DispCase {
        // For 1, 2, 3, 4 the mean is 2.5 and the squares sum to 5: var divides by 4, but rsd by 3
        // before the root, then by the mean. One value or a mean of 0 therefore gives -1. Here the
        // text "-3" is the number -3, not a range, so var("-3", 3) is 9.
        const char* expr;
        double v;  // -1: the Integer -1
    } disp[] = {
        {"avedev(1, 2, 3, 4)", 1},
        {"var(1, 2, 3, 4)", 1.25},
        {"stdev(1, 2, 3, 4)", std::sqrt(1.25)},
        {"rsd(1, 2, 3, 4)", std::sqrt(5.0 / 3) / 2.5},
        {"var()", -1},
        {"rsd(5)", -1},
        {"rsd(-1, 1)", -1},
        {"var(\"2\", \"4\")", 1},
        {"var(Array(1, 2))", -1},
        {"var(\"-3\", 3)", 9},
    };
    for (const DispCase& c : disp) {
        const Value v = eval(c.expr);
        if (c.v == -1) {
            EXPECT_EQ(v.type(), script::vtInteger) << c.expr;
            EXPECT_EQ(v.toLong(), -1) << c.expr;
        } else {
            EXPECT_EQ(v.type(), script::vtDouble) << c.expr;
            EXPECT_NEAR(v.toDouble(), c.v, 1e-6) << c.expr;
        }
    }
}

}  // namespace

}  // namespace test_mediascript_stats
