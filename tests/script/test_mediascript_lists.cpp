// Favourite-order positions, bet counts over match sets and distinct numbers of a number list.
#include <gtest/gtest.h>

#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace test_mediascript_lists {

using mediascript::MediaScriptEngine;

namespace {

// Each test gets a fresh engine, but the issue table behind the expressions is global, so it is
// reset both before and after a test.
class MediaScriptLists : public ::testing::Test {
protected:
    void SetUp() override { model::ResetIssueTable(); }
    void TearDown() override { model::ResetIssueTable(); }
    // Favourites' order: match 5, 2, 9 first, then the others ascending.
    static void order() {
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
        model::IssueRecord& rec = model::IssueTable()[0];
        rec.ChoiceOrder = {4, 1, 8, 0, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13};
        // ChoiceOrderPos is the inverse of ChoiceOrder and needs its size before the indexed
        // writes. Both count from 0 while the script counts from 1: ChoiceOrder[0] = 4 puts match
        // 5 at position 1.
        rec.ChoiceOrderPos.assign(14, 0);
        for (int p = 0; p < 14; ++p) rec.ChoiceOrderPos[static_cast<size_t>(rec.ChoiceOrder[p])] = p;
    }
    QString text(const char* expr) { return eng_.Eval(QString::fromLatin1(expr)).toString(); }
    // Checks the type as well, so a count of equal value that is not a Long fails.
    int32_t lng(const char* expr) {
        const script::Value v = eng_.Eval(QString::fromLatin1(expr));
        EXPECT_EQ(v.type(), script::vtLong) << expr;
        return v.toLong();
    }
    // Gives 0 when nothing is thrown; an exception other than vb::Error passes through and fails
    // the test.
    long errorOf(const char* expr) {
        try {
            eng_.Eval(QString::fromLatin1(expr));
        } catch (const vb::Error& e) {
            return e.number;
        }
        return 0;
    }

    MediaScriptEngine eng_;
};

TEST_F(MediaScriptLists, PositionsInTheFavouritesOrder) {
    EXPECT_EQ(errorOf("s2n()"), 9);
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    EXPECT_EQ(errorOf("n2s(1)"), 9);  // never derived
    order();
    EXPECT_EQ(text("s2n()"), "5,2,9,1,3,4,6,7,8,10,11,12,13,14");
    EXPECT_EQ(text("n2s()"), "4,2,5,6,1,7,8,9,3,10,11,12,13,14");
    EXPECT_EQ(text("s2n(1, 2, 3)"), "5,2,9");
    // Arguments act as a set: their order and the repeated 1 leave the result unchanged.
    EXPECT_EQ(text("s2n(3, 2, 1, 1)"), "5,2,9");
    EXPECT_EQ(text("n2s(9, 5)"), "1,3");
    // Numbers outside 1 to 14 and text that is no number drop out without an error.
    EXPECT_EQ(text("s2n(0, 15) & n2s(\"a\")"), QString());
    // The two functions undo each other: n2s(1) is 4 and s2n(4) is 1 again.
    for (int m = 1; m <= 14; ++m)
        EXPECT_EQ(eng_.Eval(QStringLiteral("s2n(CInt(n2s(%1)))").arg(m)).toString(), QString::number(m));
}

TEST_F(MediaScriptLists, BetCountsOverMatchSets) {
    eng_.object().setComboStd("3-31-310-?-1-1-1-1-1-1-1-1-1-1");
    // The count is the product of the picks per match, here 1 * 2 * 3.
    EXPECT_EQ(lng("Count(1, 2, 3)"), 6);
    // Match 4 has no pick and is skipped rather than making the product 0; a set without any
    // picked match, as in the next line, gives 0.
    EXPECT_EQ(lng("Count(\"3-4\")"), 3);
    EXPECT_EQ(lng("Count(4)"), 0);
    EXPECT_EQ(lng("Count()"), lng("Amount"));
    EXPECT_EQ(lng("Count(\"1-14\")"), lng("Amount"));
    eng_.object().setComboStd("?-?-?-?-?-?-?-?-?-?-?-?-?-?");
    // With nothing picked, the call without arguments gives -1, while a named set gives 0.
    EXPECT_EQ(lng("Count()"), -1);
    EXPECT_EQ(lng("Count(1)"), 0);
    eng_.object().clear();
    EXPECT_EQ(lng("Count()"), -1);
    EXPECT_EQ(lng("Count(1, 2)"), 0);
}

TEST_F(MediaScriptLists, DistinctNumbersOfANumberList) {
    struct Case {
        const char* expr;
        int32_t n;
    } cases[] = {
        {"CountEx()", 0},
        {"CountEx(3, 3, \"1-4\", Array(4, 5))", 5},
        {"CountEx(\"5\")", 0},
        {"CountEx(2.5)", 0},
        {"CountEx(-1, 40000)", 0},
        {"CountEx(\"4-1\")", 0},
        {"CountEx(\"-3\")", 0},
        {"CountEx(\"30000-40000\")", 2768},
        {"CountEx(Array(2.5, 2, \"x\", Empty))", 1},
        {"CountEx(CByte(7), CInt(7), CLng(8))", 2},
        {"CountEx(\" 1.5 - 3 \")", 2},  // ends 2 and 3
        // An element counts when it lies in 0..32767 before it is rounded.
        {"CountEx(Array(-0.4, 32767.4, 1))", 1},
    };
    // Ranges are cut to 0..32767, so 30000-40000 leaves 32767 - 30000 + 1 = 2768 numbers. A bare
    // 2.5 adds nothing, but inside an array it rounds to 2 and merges with the 2 beside it.
    for (const Case& c : cases) EXPECT_EQ(lng(c.expr), c.n) << c.expr;
    // A range end too large for a Long raises overflow instead of being cut.
    EXPECT_EQ(errorOf("CountEx(\"1-3000000000\")"), 6);
}

}  // namespace

}  // namespace test_mediascript_lists
