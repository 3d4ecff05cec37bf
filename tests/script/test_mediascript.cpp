// The script object "MediaInterface": binding, the whole-media setters, match-set arguments and
// counters, text layouts and errors, evaluated through the script host as filter expressions.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "script/MediaDispatch.h"
#include "script/cMediaScript.h"

namespace test_mediascript {

using mediascript::cMediaScript;
using mediascript::MediaScriptEngine;
using model::cQuarnelby;
using script::Value;

namespace {

// gtest builds a new fixture for each test, so the engine, its variables and its object start
// afresh. The issue table does not belong to the fixture: it is reached through free functions of
// model and would carry over from test to test. It is therefore reset on both sides, before a test
// against what ran earlier, and after it for what runs next.
class MediaScriptTest : public ::testing::Test {
protected:
    void SetUp() override { model::ResetIssueTable(); }
    void TearDown() override { model::ResetIssueTable(); }

    Value eval(const QString& expr) { return eng_.Eval(expr); }
    // The subtype is part of the check: a Double or Byte of the right value is a failure too.
    // EXPECT only records it, so the converted value is still returned and compared.
    int32_t evalLong(const QString& expr) {
        const Value v = eval(expr);
        EXPECT_EQ(v.type(), script::vtLong) << expr.toStdString();
        return v.toLong();
    }
    // Number of the error an expression raises, 0 when it raises none.
    long errorOf(const QString& expr) {
        // Only script errors are turned into a number; another kind of exception passes through
        // and fails the test.
        try {
            eng_.Eval(expr);
        } catch (const vb::Error& e) {
            return e.number;
        }
        return 0;
    }
    // The statement runs in the engine's own host, so variables and members it has set stay for
    // later calls, even if it fails part way.
    long errorOfStatement(const QString& code) {
        try {
            eng_.host().ExecuteStatement(code);
        } catch (const vb::Error& e) {
            return e.number;
        }
        return 0;
    }
    static cQuarnelby media(const QString& items, const QString& name = QStringLiteral("名"),
                            const QString& author = QStringLiteral("作者")) {
        cQuarnelby q;
        q.Init(name, author, items);
        return q;
    }
    // A current issue whose record has the given odds order (rows first..third choice).
    static model::IssueRecord& currentIssue() {
        // The record comes back by reference into the model's table, so what a test writes to it
        // is what the engine reads. No odds order is filled in here: until deriveFixedOrder has
        // run, the odds-order members fail with error 9.
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
        return model::IssueTable()[0];
    }
    static void deriveFixedOrder(model::IssueRecord& rec, int matches = 14) {
        // OddsChoices(k, i) is the outcome index of choice k at match i, with 0, 1, 2 for the
        // outcomes 3, 1, 0. Writing k gives the order 3, 1, 0 at all the matches. With fewer than
        // 14 matches the order does not cover a media, which one test uses on purpose.
        rec.OddsChoices.dim(matches);
        for (int i = 0; i < matches; ++i)
            for (int k = 0; k < 3; ++k) rec.OddsChoices(k, i) = k;
        rec.ChoiceOrder.clear();
        for (int i = 0; i < matches; ++i) rec.ChoiceOrder.push_back(i);
        // The three values of a match add up to 1, with "3" the most likely, in keeping with the
        // order above.
        rec.Probs.dim(matches);
        for (int i = 0; i < matches; ++i)
            for (int k = 0; k < 3; ++k) rec.Probs(k, i) = k == 0 ? 0.5f : 0.25f;
    }

    MediaScriptEngine eng_;
};

TEST_F(MediaScriptTest, StartsWithTheAllThreeMediaAndAnswersAsGlobalAndQualifiedNames) {
    EXPECT_EQ(evalLong("Amount"), 1);
    EXPECT_EQ(evalLong("Length"), 14);
    EXPECT_EQ(evalLong("MediaInterface.Games"), 14);
    // GameList is empty here although Games is 14, so the one cannot be taken from the other in
    // the starting state.
    EXPECT_EQ(eval("GameList").toString(), QString());
    // A mask adds 1 for outcome 3, 2 for outcome 1 and 4 for outcome 0. Fourteen bytes of 1 are
    // therefore "3" at all matches.
    EXPECT_EQ(script::toByteVector(eval("Items")), std::vector<uint8_t>(14, 1));
    EXPECT_EQ(eval("TypeName(Items)").toString(), "Byte()");
    EXPECT_EQ(evalLong("t3()"), 14);
    // Counts are not negative, so a sum of 0 means that all three are 0.
    EXPECT_EQ(evalLong("t1") + evalLong("t0") + evalLong("t2"), 0);
}

TEST_F(MediaScriptTest, BindingCopiesNameAuthorAndMasksAndKeepsSourceAndRanges) {
    // Set before the bind, so that the checks after it can tell kept values from copied ones.
    eng_.host().ExecuteStatement("Source = \"来源\" : Min1 = 3 : Max2 = 9");
    const cQuarnelby q = media("3-31-310-?-?-?-?-?-?-?-?-?-?-?", "甲", "乙");
    eng_.bind(q);
    // 3, 31 and 310 give 1 * 2 * 3 = 6 bets and 1 + 2 + 3 = 6 picks. Amount and Length agree here
    // only because of these numbers.
    EXPECT_EQ(evalLong("Amount"), 6);
    EXPECT_EQ(evalLong("Length"), 6);
    EXPECT_EQ(evalLong("Games"), 3);
    EXPECT_EQ(eval("GameList").toString(), "01_02_03");
    // GetGames counts positions from 0, while GameList names the same matches from 1 with two
    // digits.
    EXPECT_EQ(script::toLongVector(eval("GetGames")), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(eval("Name & \"/\" & Author & \"/\" & Source").toString(), "甲/乙/来源");
    // Both ranges in one number: 3 * 100 + 9.
    EXPECT_EQ(evalLong("Min1 * 100 + Max2"), 309);

    // Assignments change only the object's copy, never the record.
    eng_.host().ExecuteStatement("ComboStd = \"0-0-0-0-0-0-0-0-0-0-0-0-0-0\" : Name = \"改\"");
    EXPECT_EQ(q.GetString(0), "3-31-310-?-?-?-?-?-?-?-?-?-?-?");
    EXPECT_EQ(q.Name(), "甲");

    eng_.bind(media("?-?-?-?-?-?-?-?-?-?-?-?-?-?"));
    // A media whose matches are all open has Amount -1, not 0, while Length and Games are 0. An
    // expression such as Amount < 500 is therefore true for it.
    EXPECT_EQ(evalLong("Amount"), -1);
    EXPECT_EQ(evalLong("Length"), 0);
    EXPECT_EQ(evalLong("Games"), 0);
    EXPECT_EQ(eval("GameList").toString(), QString());
    // An upper bound of -1 means an array without elements, so a script can still loop over it.
    EXPECT_EQ(eval("UBound(GetGames)").toLong(), -1);
    // Item counts matches from 1. An open match answers its mask 0, and a number outside 1-14
    // answers -1; the next line adds two of those.
    EXPECT_EQ(evalLong("Item(14)"), 0);
    EXPECT_EQ(evalLong("Item(15)") + evalLong("Item(-3)"), -2);
}

TEST_F(MediaScriptTest, BindingARecordWithoutMasksCopiesNamesAndFailsWithError9) {
    // Init is not called, so the record has names but no masks.
    cQuarnelby none;
    none.setName("空");
    none.setAuthor("某");
    try {
        eng_.bind(none);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 9);
    }
    // What a failed bind leaves behind: the new name and author, no masks, and Length and Games at
    // 0, while Amount is still the 1 of the starting media. Amount alone therefore does not tell
    // whether the object is empty.
    cMediaScript& o = eng_.object();
    EXPECT_EQ(o.Name(), "空");
    EXPECT_EQ(o.Author(), "某");
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(o.Amount(), 1);
    EXPECT_EQ(o.Length(), 0);
    EXPECT_EQ(o.Games(), 0);
    // No masks: every counter answers 0, t2 included; the media members give their empty answers.
    EXPECT_EQ(evalLong("t2()"), 0);
    EXPECT_EQ(evalLong("t310(1, 2)"), 0);
    // Without masks even a valid match number gets the -1 that otherwise marks a number out of
    // range.
    EXPECT_EQ(evalLong("Item(1)"), -1);
    EXPECT_EQ(eval("GetString(0)").toString(), QString());
    EXPECT_EQ(eval("UBound(Items)").toLong(), -1);
}

TEST_F(MediaScriptTest, BindingThroughTheScriptFromAMediaRecordObject) {
    auto rec = std::make_shared<cQuarnelby>(media("31-3-3-3-3-3-3-3-3-3-3-3-3-3", "媒", "人"));
    eng_.host().AddObject("Rec", std::make_shared<mediascript::MediaDispatch>(rec));
    // Media takes an object, so the script has to use Set. The record arrives wrapped in its
    // dispatch object and is bound from there.
    eng_.host().ExecuteStatement("Set Media = Rec");
    EXPECT_EQ(evalLong("Amount"), 2);
    EXPECT_EQ(eval("Name").toString(), "媒");
}

TEST_F(MediaScriptTest, FilterExpressionsGiveTheirValuesAndSubtypes) {
    // "3" is admitted at matches 1 to 6, either alone or within 31 and 310, so t3("1-7") is 6:
    // enough for 5, too few for 7. Games is 7 + 2 = 9, just inside the limit. The five open
    // matches make t2() 5, and of matches 1 to 5 only the last is a full 310.
    eng_.bind(media("3-3-31-3-310-3-0-?-?-?-?-?-1-1"));
    const Value v = eval("t3(\"1-7\")>=5 And Games()<=9");
    EXPECT_EQ(v.type(), script::vtBoolean);
    EXPECT_TRUE(v.toBool());
    EXPECT_FALSE(eval("t3(\"1-7\")>=7 And Games()<=9").toBool());
    // The arithmetic must stay a Long, since a filter compares the result by its value and
    // subtype.
    EXPECT_EQ(eval("Amount * 2").type(), script::vtLong);
    EXPECT_EQ(evalLong("Amount"), 6);
    EXPECT_EQ(eval("GetString(1) & \"|\"").toString(), "33(31)3(310)30#####11|");
    EXPECT_TRUE(eval("t310(1,2,3,4,5) = 1 And t2() = 5 And Amount < 500").toBool());
}

// Argument kinds of a match set: the full media counts the chosen matches.
TEST_F(MediaScriptTest, MatchSetArgumentKinds) {
    // With "3" admitted everywhere, t3 gives the number of different matches its arguments choose.
    eng_.object().setComboStd("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    // Rules the rows fix: a repeated match counts once, and numbers outside 1-14 are dropped. A
    // range may run either way and is cut to 1-14, so "0-20" gives 14, but three pieces choose
    // nothing. Byte, Integer and Long values count; a Double, Single, Boolean, Empty or Null does
    // not, even if it is whole. Text is converted, so "12.0" means match 12. Inside an array only
    // whole-number subtypes count: Array("1", 2.0, 3) chooses match 3 alone.
    struct Case {
        const char* expr;
        int32_t chosen;
    } cases[] = {
        {"t3()", 14},
        {"t3(1, 1, 1)", 1},
        {"t3(0)", 0},
        {"t3(15)", 0},
        {"t3(-2)", 0},
        {"t3(1, 15, 3)", 2},
        {"t3(\"5-3\")", 3},
        {"t3(\"3-5\")", 3},
        {"t3(\"0-20\")", 14},
        {"t3(\"1-2-3\")", 0},
        {"t3(\"-3\")", 0},
        {"t3(\"a-3\")", 0},
        {"t3(\"\")", 0},
        {"t3(Empty)", 0},
        {"t3(Null)", 0},
        {"t3(True)", 0},
        {"t3(3.0)", 0},
        {"t3(CDbl(3))", 0},
        {"t3(CSng(3))", 0},
        {"t3(CByte(3), CInt(4), CLng(5))", 3},
        {"t3(\"12.0\", \"07\")", 2},
        {"t3(Array(1, 2, 3))", 3},
        {"t3(Array(1, 2), 2, \"2-3\")", 3},
        {"t3(Array())", 0},
        {"t3(Array(\"1\", 2.0, 3))", 1},
        {"t3(GetGames())", 13},  // positions 0..13: position 0 names no match
        {"t3(\"x\", 4)", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(evalLong(c.expr), c.chosen) << c.expr;
}

// The media object handed to scripts reads a match set as the filter-expression object does:
// the same arguments choose the same matches on the same full media.
TEST_F(MediaScriptTest, MediaObjectAndFilterObjectReadMatchSetsAlike) {
    // Both objects get the same full media, so a difference in the answers can only come from how
    // the arguments are read.
    const QString full = QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    // The expected text outlives the table that points into it.
    const QByteArray fullText = full.toUtf8();
    eng_.object().setComboStd(full);
    auto rec = std::make_shared<cQuarnelby>(media(full));
    eng_.host().AddObject("Rec", std::make_shared<mediascript::MediaDispatch>(rec));
    // A fraction shows the gap between numbers and text: the Double 2.5 chooses nothing, while the
    // text "2.5" is rounded to match 2. The same goes for arrays, where the text "1-14" is not
    // read, though it is read as an argument of its own.
    struct Case {
        const char* expr;  // "@" stands for the object's prefix
        const char* want;
    } cases[] = {
        {"@t3()", "14"},
        {"@t3(\"1-14\")", "14"},
        {"@t3(2.5)", "0"},
        {"@t3(CDbl(3))", "0"},
        {"@t3(CSng(3))", "0"},
        {"@t3(1E20)", "0"},
        {"@t3(True)", "0"},
        {"@t3(Empty)", "0"},
        {"@t3(Array(\"1-14\"))", "0"},
        {"@t3(Array(\"1\", 2.0, 3))", "1"},
        {"@t3(Array(1, 2), 2, \"2-3\")", "3"},
        {"@t3(CByte(3), CInt(4), CLng(5))", "3"},
        {"@t3(\"2.5\")", "1"},
        {"@t0(0, 15, \"x\")", "0"},
        {"@Combo(2.5)", ""},
        {"@Combo(Array(\"1-2\"))", ""},
        {"@Combo(1, 2)", "310-310"},
        {"@Combo()", fullText.constData()},
        {"@MathExp(2.5)", "0"},
        {"@MathExp(\"1-3\")", "3"},
    };
    // Each row runs twice: without a prefix the name reaches the filter object, with "Rec." it
    // reaches the media record.
    for (const Case& c : cases)
        for (const char* prefix : {"", "Rec."}) {
            const QString expr = QString::fromUtf8(c.expr).replace(QLatin1Char('@'), QLatin1String(prefix));
            long error = 0;
            QString got;
            try {
                // CStr brings counts and combination texts to one type, so that a single column of
                // expected texts serves both.
                got = eval(QStringLiteral("CStr(") + expr + QLatin1Char(')')).toString();
            } catch (const vb::Error& e) {
                error = e.number;
            }
            EXPECT_EQ(error, 0) << expr.toStdString();
            EXPECT_EQ(got, QString::fromUtf8(c.want)) << expr.toStdString();
        }
}

// A numeric text beyond a Long: the media object skips it (or cuts a range at 14) without a
// message, where the filter-expression object fails with the overflow error.
TEST_F(MediaScriptTest, MediaObjectSkipsTextsBeyondALongWhereTheFilterObjectFails) {
    const QString full = QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    eng_.object().setComboStd(full);
    auto rec = std::make_shared<cQuarnelby>(media(full));
    eng_.host().AddObject("Rec", std::make_shared<mediascript::MediaDispatch>(rec));
    // The size matters only after the text is split. "1-1E20" is cut to 1-14 and gives 14,
    // "1E20-1E21" begins above 14 and gives 0, and a lone "1E20" is dropped while its neighbours
    // still count. Combo1to14 differs from Combo: it answers all 14 groups although its one
    // argument names no match.
    struct Case {
        const char* expr;
        const char* want;  // of the media object
    } cases[] = {
        {"t3(\"1E20\")", "0"},
        {"t3(\"3\", \"-1E20\")", "1"},
        {"t3(\"1-1E20\")", "14"},
        {"t3(\"1E20-1E21\")", "0"},
        {"t3(\"-5-1E20\")", "0"},
        {"Combo(\"1E20\", 2)", "310"},
        {"MathExp(\"99999999999\")", "0"},
        {"Combo1to14(\"1E20\")", "310-310-310-310-310-310-310-310-310-310-310-310-310-310"},
    };
    for (const Case& c : cases) {
        const QString expr = QString::fromUtf8(c.expr);
        SCOPED_TRACE(expr.toStdString());
        long error = 0;
        QString got;
        try {
            got = eval(QStringLiteral("CStr(Rec.") + expr + QLatin1Char(')')).toString();
        } catch (const vb::Error& e) {
            error = e.number;
        }
        EXPECT_EQ(error, 0);
        EXPECT_EQ(got, QString::fromUtf8(c.want));
    }
    // The unprefixed call is the counterpart: the same text on the filter object must raise 6, the
    // overflow error.
    long error = 0;
    try {
        eval(QStringLiteral("t3(\"1E20\")"));
    } catch (const vb::Error& e) {
        error = e.number;
    }
    EXPECT_EQ(error, 6);
}

TEST_F(MediaScriptTest, MatchSetTextsRoundHalvesToEvenAndAllowBlanks) {
    // Only matches 2 and 4 admit "3".
    eng_.object().setComboStd("1-3-1-3-1-1-1-1-1-1-1-1-1-1");
    // Rounding halves up would give match 3 here, and cutting off the fraction would give match 3
    // for "3.5". Neither admits "3", so both mistakes would show as 0.
    EXPECT_EQ(evalLong("t3(\"2.5\")"), 1);  // match 2
    EXPECT_EQ(evalLong("t3(\"3.5\")"), 1);  // match 4
    // A 0 alone could also mean that the text was not read. The next line, where " 4 " gives 1,
    // shows that blanks are accepted.
    EXPECT_EQ(evalLong("t3(\" 3 \")"), 0);  // match 3
    EXPECT_EQ(evalLong("t3(\" 4 \")"), 1);  // match 4
    // The ends round to 2 and 4, so the range holds matches 2, 3 and 4: two with "3" and one with
    // "1".
    EXPECT_EQ(evalLong("t3(\"2.5-3.5\")"), 2);
    EXPECT_EQ(evalLong("t1(\"2.5-3.5\")"), 1);
    // A numeric piece beyond a Long overflows; a non-numeric partner leaves nothing to convert.
    EXPECT_EQ(errorOf("t3(\"3000000000\")"), 6);
    EXPECT_EQ(errorOf("t3(\"1-3000000000\")"), 6);
    EXPECT_EQ(errorOf("t3(\"x-3000000000\")"), 0);
}

TEST_F(MediaScriptTest, CountersOverMasks) {
    // masks 3, 1, 0, 31, 30, 10, 310, empty, then six times 310
    eng_.object().setComboStd("3-1-0-31-30-10-310-?-310-310-310-310-310-310");
    // A pair counter counts masks that share at least one outcome with the pair. t31 over matches
    // 1-8 leaves out only the 0 and the open match, which gives 6. t310 is different: it wants the
    // full mask, so it finds only match 7 there, and 7 in all with matches 9-14. slabc gives the
    // same 7 and needs no current issue, unlike the other odds-order counters.
    struct Case {
        const char* expr;
        int32_t n;
    } cases[] = {
        {"t3(\"1-8\")", 4},  {"t1(\"1-8\")", 4},  {"t0(\"1-8\")", 4},   {"t31(\"1-8\")", 6},
        {"t30(\"1-8\")", 6}, {"t10(\"1-8\")", 6}, {"t310(\"1-8\")", 1}, {"t2(\"1-8\")", 1},
        {"t2()", 1},         {"t310()", 7},       {"slabc()", 7},       {"t3(8)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(evalLong(c.expr), c.n) << c.expr;
}

// An empty object answers the members over a match set at once, whatever the arguments: a text
// beyond a Long, which fails on a media, is not even read.
TEST_F(MediaScriptTest, EmptyObjectAnswersMatchSetMembersBeforeReadingTheArguments) {
    struct Case {
        const char* expr;
        const char* empty;  // the answer of the empty object
    } cases[] = {
        {"t3(\"99999999999\")", "0"}, {"t2(\"1-1E20\")", "0"},   {"sla(\"1E20\")", "0"},
        {"slabc(\"1E20\", 2)", "0"},  {"Combo(\"1E20\")", ""},   {"Expect(\"1E20\")", "0"},
        {"MathExp(\"1E20\")", "0"},   {"Degree(\"1E20\")", "0"}, {"Count(\"1E20\")", "0"},
    };
    for (const Case& c : cases) {
        const QString expr = QStringLiteral("CStr(%1)").arg(QLatin1String(c.expr));
        // Set again in each round, because the round before ended with clear().
        eng_.object().setComboStd("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
        // This half shows that the text really is read on a media. There is no current issue here,
        // so sla would fail with 9 if it looked up the odds order before reading its arguments; 6
        // fixes that order of steps.
        EXPECT_EQ(errorOf(expr), 6) << c.expr;
        eng_.object().clear();
        EXPECT_EQ(errorOf(expr), 0) << c.expr;
        EXPECT_EQ(eval(expr).toString(), QLatin1String(c.empty)) << c.expr;
    }
}

TEST_F(MediaScriptTest, OddsOrderCountersWithTheFixedOrderAndTheIssueOrder) {
    eng_.object().setComboStd("3-1-0-31-30-10-310-?-310-310-310-310-310-310");
    // No current issue, then a record never derived: error 9 for the odds-order members only.
    EXPECT_EQ(errorOf("sla()"), 9);
    // From here on an issue is current, but its record has no odds order yet, so the error is
    // still 9.
    model::IssueRecord& rec = currentIssue();
    EXPECT_EQ(errorOf("slab(1)"), 9);
    EXPECT_EQ(errorOf("t3(1)"), 0);

    // An order that does not cover 14 matches: the fixed order 3, 1, 0.
    deriveFixedOrder(rec, 13);
    // Under the fixed order the first, second and third choices are 3, 1 and 0, so each
    // single-choice counter must equal its plain counterpart for whichever match set is given.
    for (const char* args : {"()", "(\"1-8\")", "(1, 4, 7)"}) {
        const QString a = QString::fromLatin1(args);
        EXPECT_EQ(evalLong("sla" + a), evalLong("t3" + a)) << args;
        EXPECT_EQ(evalLong("slb" + a), evalLong("t1" + a)) << args;
        EXPECT_EQ(evalLong("slc" + a), evalLong("t0" + a)) << args;
    }
    // The two-choice counters want the exact mask. t31 gives 6 on these same matches because
    // sharing one outcome is enough for it, so slab is not t31 in another order.
    EXPECT_EQ(evalLong("slab(\"1-8\")"), 1);  // exactly 31
    EXPECT_EQ(evalLong("slac(\"1-8\")"), 1);  // exactly 30
    EXPECT_EQ(evalLong("slbc(\"1-8\")"), 1);  // exactly 10

    // The issue's own order: match 1 has "1" first, "0" second, "3" third.
    deriveFixedOrder(rec, 14);
    // The values are outcome indexes: 1 stands for "1", 2 for "0" and 0 for "3".
    rec.OddsChoices(0, 0) = 1;
    rec.OddsChoices(1, 0) = 2;
    rec.OddsChoices(2, 0) = 0;
    eng_.object().setComboStd("10-3-3-3-3-3-3-3-3-3-3-3-3-3");  // first and second choice
    // The three answers become the digits of one number: first and second choice are picked, the
    // third is not, hence 110. In the next line only the exact first-and-second pair counts, hence
    // 100.
    EXPECT_EQ(evalLong("sla(1)") * 100 + evalLong("slb(1)") * 10 + evalLong("slc(1)"), 110);
    EXPECT_EQ(evalLong("slab(1)") * 100 + evalLong("slac(1)") * 10 + evalLong("slbc(1)"), 100);
    eng_.object().setComboStd("310-3-3-3-3-3-3-3-3-3-3-3-3-3");  // full mask
    // A full mask holds each single choice and is also a full triple, which makes 4. It is no
    // exact pair, so the sum below is 0.
    EXPECT_EQ(evalLong("sla(1)") + evalLong("slb(1)") + evalLong("slc(1)") + evalLong("slabc(1)"), 4);
    EXPECT_EQ(evalLong("slab(1)") + evalLong("slac(1)") + evalLong("slbc(1)"), 0);
    // A change of the current issue is seen at the next call.
    model::setCurrentIssueIndex(5);
    EXPECT_EQ(errorOf("sla(1)"), 9);
}

TEST_F(MediaScriptTest, ItemsLetRecountsAndFailsOnBadLists) {
    // The masks run 0 to 7 and then 0 to 5. Two of them are 0, so 12 matches have picks. The bits
    // set are 12 in the first run and 7 in the second, so Length is 19.
    eng_.host().ExecuteStatement("Dim b(13) : For i = 0 To 13 : b(i) = CByte(i Mod 8) : Next : Items = b");
    EXPECT_EQ(evalLong("Games"), 12);  // masks 0 at matches 1 and 9
    EXPECT_EQ(evalLong("Length"), 19);
    EXPECT_EQ(evalLong("Item(8)"), 7);

    EXPECT_EQ(errorOfStatement("Items = Array(1, 2, 3)"), 9);  // fewer than 14 masks
    EXPECT_EQ(errorOf("t3()"), 9);                             // the short list is kept
    // A mask has three bits, so 8 is the first value out of range. The list is long enough, so
    // only the value can cause this error.
    EXPECT_EQ(errorOfStatement("Dim c(13) : c(3) = 8 : Items = c"), 9);
    EXPECT_EQ(errorOfStatement("Items = \"x\""), 13);
}

TEST_F(MediaScriptTest, ComboStdStakeInitAndComboZsm) {
    cMediaScript& o = eng_.object();
    // Commas and dashes must separate groups alike; the second text proves it by giving the same
    // masks.
    o.setComboStd("3,1,0,31,30,10,310,3,1,0,31,30,10,310");
    const std::vector<uint8_t> byComma = o.Items();
    o.setComboStd("3-1-0-31-30-10-310-3-1-0-31-30-10-310-1");  // a 15th group is ignored
    EXPECT_EQ(o.Items(), byComma);
    // 31, 30 and 10 give a factor of 2 and 310 a factor of 3, twice over: 24 * 24 = 576.
    EXPECT_EQ(o.Amount(), 2 * 2 * 2 * 3 * 2 * 2 * 2 * 3);
    EXPECT_EQ(errorOfStatement("ComboStd = \"3-1\""), 9);

    // A stake holds one character per match, with x for an open one. The last text has 16
    // characters, so those after the 14th are ignored, while a text of 4 is too short and fails
    // below.
    struct StakeCase {
        const char* text;
        int32_t amount, games, length;
    } stakes[] = {{"31031031031031", 1, 14, 14}, {"3xx1xx0xx3xx1x", 1, 5, 5}, {"xxxxxxxxxxxxxxxx", -1, 0, 0}};
    for (const StakeCase& c : stakes) {
        o.setStake(QString::fromLatin1(c.text));
        EXPECT_EQ(o.Amount(), c.amount) << c.text;
        EXPECT_EQ(o.Games(), c.games) << c.text;
        EXPECT_EQ(o.Length(), c.length) << c.text;
    }
    EXPECT_EQ(errorOfStatement("Stake = \"3103\""), 9);

    // Init takes dashes, commas, plain digits and bracketed groups. A text such as "3-1-0" leaves
    // the object empty without an error, whereas ComboStd fails with error 9 on too few groups.
    struct InitCase {
        const char* text;
        const char* layout0;  // GetString(0), empty when the object stays empty
    } inits[] = {
        {"3-1-0-31-30-10-310-3-3-3-3-3-3-3", "3-1-0-31-30-10-310-3-3-3-3-3-3-3"},
        {"31031031031031", "3-1-0-3-1-0-3-1-0-3-1-0-3-1"},
        {"3(31)(310)#1111111111", "3-31-310-?-1-1-1-1-1-1-1-1-1-1"},
        {"3,1,0,3,1,0,3,1,0,3,1,0,3,1", "3-1-0-3-1-0-3-1-0-3-1-0-3-1"},
        {"3-1-0", ""},
        {"", ""},
    };
    // Set once before the loop and checked after it: Init must leave Source alone.
    o.setSource("留");
    for (const InitCase& c : inits) {
        eng_.host().ExecuteStatement(QStringLiteral("Init \"名\", \"\", \"%1\"").arg(QLatin1String(c.text)));
        EXPECT_EQ(o.GetString(0), QLatin1String(c.layout0)) << c.text;
        EXPECT_EQ(o.Author(), "佚名");
        EXPECT_EQ(o.isEmpty(), c.layout0[0] == 0) << c.text;
    }
    eng_.host().ExecuteStatement("Init \"\", \"\", \"\"");
    EXPECT_EQ(o.Name(), "未知");
    EXPECT_EQ(o.Amount(), -1);
    EXPECT_EQ(o.Source(), "留");

    eng_.host().ExecuteStatement("ComboZsm = \"3(31)#0(310)31103(10)013\"");
    EXPECT_EQ(o.GetString(1), "3(31)#0(310)31103(10)013");
    EXPECT_EQ(o.Amount(), 2 * 3 * 2);
    // Fifteen single digits are one match too many. The object is emptied without an error, and
    // Games then reads -1, not the 0 of a media whose matches are all open.
    eng_.host().ExecuteStatement("ComboZsm = \"310310310310310\"");
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(o.Games(), -1);
}

// A ComboStd text of too few groups or a Stake text of too few characters fails with error 9
// after the masks it could read are set (the others cleared); the counts are not recomputed.
// A script that goes on after the error sees what the member had changed.
TEST_F(MediaScriptTest, ShortComboStdAndStakeFailAfterSettingTheMasksTheyRead) {
    cMediaScript& o = eng_.object();
    // The masks column lists only what the text supplies and is filled up with zeros to 14 below.
    // "3,1,,0" gives 1, 2, 0, 4: a blank group is an open match that keeps its place. startEmpty
    // covers both an object without masks and one whose old masks have to be cleared.
    struct Case {
        const char* statement;
        bool startEmpty;
        std::vector<uint8_t> masks;
    } cases[] = {
        {"ComboStd = \"31-0\"", false, {3, 4}}, {"ComboStd = \"3,1,,0\"", true, {1, 2, 0, 4}},
        {"ComboStd = \"\"", false, {0}},        {"Stake = \"013\"", false, {4, 2, 1}},
        {"Stake = \"3x1\"", true, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        if (c.startEmpty)
            o.clear();
        else
            o.setComboStd("1-1-1-1-1-1-1-1-1-1-1-1-1-1");
        // Taken before the failing statement, because these counts must stay those of the old
        // media while the masks already differ.
        const int32_t amount = o.Amount(), length = o.Length(), games = o.Games();
        EXPECT_EQ(errorOfStatement(QString::fromLatin1(c.statement)), 9);
        std::vector<uint8_t> want = c.masks;
        want.resize(14, 0);
        EXPECT_EQ(o.Items(), want);
        EXPECT_EQ(o.Amount(), amount);
        EXPECT_EQ(o.Length(), length);
        EXPECT_EQ(o.Games(), games);
    }
    eng_.host().ExecuteStatement("On Error Resume Next : ComboStd = \"0-0-0\" : v = GetString(0)");
    EXPECT_EQ(eval("v").toString(), "0-0-0-?-?-?-?-?-?-?-?-?-?-?");
}

TEST_F(MediaScriptTest, GetStringLayouts) {
    eng_.object().setComboStd("3-31-310-0-?-1-1-1-1-1-1-1-1-1");
    // The index is the layout number. Layout 1 brackets groups of several outcomes and writes #
    // for an open match. Layouts 3 and 4 use one character per match, with 31 as a or @ and 310 as
    // d or *. Layout 5 writes the outcomes left out: 3 turns into 10, 310 into ?, and ? into 310.
    const char* expected[] = {
        "3-31-310-0-?-1-1-1-1-1-1-1-1-1",
        "3(31)(310)0#111111111",
        "3 31 310 0 ? 1 1 1 1 1 1 1 1 1",
        "3ad0?111111111",
        "3@*0?111111111",
        "10-0-?-31-310-30-30-30-30-30-30-30-30-30",
    };
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(eval(QStringLiteral("GetString(%1)").arg(k)).toString(), expected[k]);
    // An unknown layout number gives an empty text, not an error; joining the two tests both sides
    // of the range.
    EXPECT_EQ(eval("GetString(6) & GetString(-1)").toString(), QString());
    eng_.object().clear();
    EXPECT_EQ(eval("GetString(0)").toString(), QString());
}

TEST_F(MediaScriptTest, ErrorsReachTheCallerWithNumberAndText) {
    try {
        eng_.host().ExecuteStatement("ComboStd = \"3-1\"");
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 9);
        EXPECT_EQ(e.description, "下标越界");
    }
    // The host keeps the error after it has been thrown, so a caller can still ask for it later.
    EXPECT_EQ(eng_.host().Error().number, 9);
    // These are the usual Visual Basic numbers: 450 for a wrong argument count, 13 for a type
    // mismatch, 94 for an invalid use of Null and 6 for an overflow.
    EXPECT_EQ(errorOf("Item()"), 450);
    EXPECT_EQ(errorOf("Item(\"x\")"), 13);
    EXPECT_EQ(errorOf("GetString(Null)"), 94);
    EXPECT_EQ(errorOf("Item(3000000000)"), 6);
    EXPECT_EQ(errorOf("NoSuchMember(1)"), 13);
    // The engine still answers after an error.
    EXPECT_EQ(evalLong("Amount"), 1);
}

TEST_F(MediaScriptTest, OffsetMatchReplaceDistributeAndStakes) {
    model::IssueRecord& rec = currentIssue();
    eng_.host().ExecuteStatement("Dim r(1) : r(0) = 3.2 : r(1) = 5.6");
    EXPECT_EQ(errorOf("GetOffset(r, 2)"), 9);  // never derived
    deriveFixedOrder(rec, 14);
    // Length 21: the shift is 7.
    eng_.object().setComboStd("31-31-31-31-31-31-31-3-3-3-3-3-3-3");
    // The array is changed in place: 3.2 + 7 = 10.2 becomes 10 and 5.6 + 7 = 12.6 becomes 13, both
    // as Single. The Boolean only tells whether it was done.
    EXPECT_TRUE(eval("GetOffset(r, 2)").toBool());
    EXPECT_EQ(eval("r(0) & \"-\" & r(1) & \"-\" & TypeName(r(0))").toString(), "10-13-Single");
    eng_.host().ExecuteStatement("r(0) = 3.5 : r(1) = 4.5");
    // Mode 0 adds no shift and only rounds, halves to even: 3.5 and 4.5 both become 4.
    EXPECT_TRUE(eval("GetOffset(r, 0)").toBool());
    EXPECT_EQ(eval("r(0) & \"-\" & r(1)").toString(), "4-4");
    eng_.host().ExecuteStatement("Dim q : q = Array(1, 2, 3)");
    // Only a pair of bounds is accepted. Three elements give False, and the array keeps its
    // values.
    EXPECT_FALSE(eval("GetOffset(q, 0)").toBool());
    EXPECT_EQ(eval("q(0)").toLong(), 1);

    EXPECT_EQ(evalLong("MediaMatch(Items, 0, False)"), 14);
    EXPECT_EQ(evalLong("MediaMatch(Items, 3, True)"), 14);
    EXPECT_EQ(eval("MediaMatchList(Items, 0)").toString(), "1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    // A list too short to compare answers -1, which cannot be mistaken for a count of 0.
    EXPECT_EQ(evalLong("MediaMatch(Array(1, 2), 0, False)"), -1);
    // The positions count from 0: 0 and 13 are matches 1 and 14, and 20 is skipped. Mask 7 is 310.
    eng_.host().ExecuteStatement("MediaReplace Array(0, 13, 20), 7");
    EXPECT_EQ(eval("GetString(0)").toString(), "310-31-31-31-31-31-31-3-3-3-3-3-3-310");
    // Mask 8 is outside 0-7 and changes nothing, without an error. 300 does not even fit a Byte,
    // so the call further down overflows instead.
    eng_.host().ExecuteStatement("MediaReplace Array(1), 8");
    EXPECT_EQ(evalLong("Item(2)"), 3);
    EXPECT_EQ(errorOfStatement("MediaReplace Array(0), 300"), 6);

    eng_.object().setComboStd("3-31-1-1-1-1-1-1-1-1-1-1-1-1");
    eng_.host().ExecuteStatement("Dim d(2, 13) : n = Distribute(d)");
    // One double makes 2 bets. Match 1 puts both on "3", match 2 splits them 1 and 1, and match 3
    // puts both on "1".
    EXPECT_EQ(evalLong("n"), 2);
    EXPECT_EQ(eval("d(0,0) & \",\" & d(0,1) & \",\" & d(1,1) & \",\" & d(1,2) & \",\" & d(2,2)").toString(),
              "2,1,1,2,0");
    // The table here is bet by match, so the first bound is 1 and the second 13. The media
    // record's own GetStakes gives match by bet; a script moved from one object to the other must
    // swap its indexes.
    eng_.host().ExecuteStatement("s = GetStakes");
    EXPECT_EQ(eval("UBound(s, 1) & \",\" & UBound(s, 2) & \",\" & s(0, 1) & \",\" & s(1, 1)").toString(),
              "1,13,0,1");

    eng_.object().setComboStd("3-3-3-3-3-3-3-3-3-3-3-3-3-?");
    EXPECT_EQ(script::toLongVector(eval("Stakes")), (std::vector<int32_t>{0, 1, 2}));
}

// GetStakes hands a script every single bet of the media, bet by match, as the media's own
// table has them, up to the largest media.
TEST_F(MediaScriptTest, GetStakesIsTheMediasTableBetByMatch) {
    const QStringList combos = {
        QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"),       // one bet
        QStringLiteral("310-31-0-3-1-0-10-1-0-3-30-0-3-1"),  // mixed
        QStringLiteral("?-31-0-3-1-?-3-1-0-3-1-0-310-?"),    // open matches give 3
        QStringLiteral("310-310-310-310-310-310-310-3-1-0-3-1-0-3"),
    };
    for (const QString& combo : combos) {
        eng_.object().setComboStd(combo);
        // A separate media built from the same text supplies the expected table, so the script's
        // copy is not compared with itself.
        cQuarnelby q;
        q.setComboStd(combo);
        const model::StakeTable t = q.GetStakes();
        const int32_t bets = t.Count();
        // Checked with ASSERT because the count sizes the vector and sets the bounds below.
        ASSERT_GT(bets, 0) << combo.toStdString();
        // The flat list runs through the first index fastest, so bet n of match i lies at i * bets
        // + n. The other way round would mix up tables of more than one bet.
        std::vector<int32_t> want(static_cast<size_t>(bets) * 14);
        for (int32_t n = 0; n < bets; ++n)
            for (int i = 0; i < 14; ++i) want[static_cast<size_t>(i) * bets + n] = t.at(i, n);
        eng_.host().ExecuteStatement("s = GetStakes");
        EXPECT_EQ(evalLong("UBound(s, 1)"), bets - 1) << combo.toStdString();
        EXPECT_EQ(evalLong("UBound(s, 2)"), 13);
        EXPECT_EQ(script::toLongVector(eval("s")), want) << combo.toStdString();
    }
    // A table of 629,856 bets (nine triples, five doubles), more cells than 8 Mi: whole, up to
    // its last bet. The largest, 3^14 bets of 14 full matches, lies below the cap as well.
    const QString large = QStringLiteral("310-310-310-310-310-310-310-310-310-31-31-31-31-31");
    eng_.object().setComboStd(large);
    cQuarnelby q;
    q.setComboStd(large);
    const model::StakeTable t = q.GetStakes();
    // 3^9 * 2^5 = 19,683 * 32 = 629,856, and 14 cells for each bet make 8,817,984.
    ASSERT_EQ(t.Count(), 629856);
    eng_.host().ExecuteStatement("s = GetStakes");
    EXPECT_EQ(evalLong("UBound(s, 1)"), 629855);
    // The first bet, the last of the first half and the final one stand for the whole table, since
    // each cell read here is a separate script evaluation.
    for (const int32_t n : {0, 314927, 629855})
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(evalLong(QStringLiteral("s(%1, %2)").arg(n).arg(i)), t.at(i, n)) << n << " " << i;
    // Drops the script's hold on the large table before the test goes on.
    eng_.host().ExecuteStatement("s = Empty");
    // The largest table has 4,782,969 * 14 = 66,961,566 cells. Comparing the cap is enough; the
    // table need not be built here.
    EXPECT_GE(script::kMaxHostArrayElements, int64_t(4782969) * 14);
}

// A table beyond the memory the process may take is error 7 (out of memory), which a script
// can trap; the program goes on.
TEST_F(MediaScriptTest, GetStakesBeyondMemoryIsOutOfMemory) {
    // In this style the child process starts the test program anew and does not go on from a fork
    // of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The memory limit is set in a child process, because it would otherwise hold for the tests
    // that follow. It allows 256 MiB above the address space in use, read as a page count from
    // statm, and the full media's table must not fit into that. Exit code 0 needs both error 7 and
    // an s that is still Empty, so a partly filled table would also fail. _Exit leaves at once,
    // without running destructors.
    EXPECT_EXIT(
        {
            rlimit r{};
            getrlimit(RLIMIT_AS, &r);
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            r.rlim_cur =
                static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
            setrlimit(RLIMIT_AS, &r);
            eng_.object().setComboStd("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
            eng_.host().ExecuteStatement("On Error Resume Next : s = GetStakes : e = Err.Number");
            std::_Exit(eng_.Eval("e").toLong() == 7 && eng_.Eval("IsEmpty(s)").toBool() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MediaScriptTest, ChoiceFormsFollowTheFavouriteOrder) {
    // The choice forms need the favourite order, so without a current issue they fail as the
    // odds-order counters do.
    EXPECT_EQ(errorOf("ComboX"), 9);  // no current issue
    model::IssueRecord& rec = currentIssue();
    deriveFixedOrder(rec, 14);
    // Favourite order: match 14 first, then 1..13; match 14 has "0" first, "1" second.
    rec.ChoiceOrder = {13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // With these values "0" is the first choice at match 14, "1" the second and "3" the third.
    rec.OddsChoices(0, 13) = 2;
    rec.OddsChoices(1, 13) = 1;
    rec.OddsChoices(2, 13) = 0;
    eng_.object().setComboStd("31-3-3-3-3-3-3-3-3-3-3-3-3-0");
    // Position 0 belongs to match 14, whose "0" is its first choice and is therefore written as 3.
    // Match 1 follows with its 31, which the fixed order leaves as it is.
    EXPECT_EQ(eval("ComboX").toString(), "3-31-3-3-3-3-3-3-3-3-3-3-3-3");
    // 10 has bit 2, the second choice, and bit 8, which is dropped. The second choice at match 14
    // is "1", so the plain layout ends in 1, and reading ItemsX back gives 2.
    eng_.host().ExecuteStatement("v = ItemsX : v(0) = CByte(2 + 8) : ItemsX = v");
    EXPECT_EQ(eval("GetString(0)").toString(), "31-3-3-3-3-3-3-3-3-3-3-3-3-1");
    EXPECT_EQ(script::toByteVector(eval("ItemsX"))[0], 2);
    // Too few groups empty the object without raising an error, unlike the short ItemsX list that
    // follows.
    eng_.host().ExecuteStatement("ComboX = \"1-3-3-3-3-3-3-3-3-3-3-3-3\"");
    EXPECT_TRUE(eng_.object().isEmpty());

    // A list of choice forms shorter than 14 fails at its end, with the masks it gave set.
    EXPECT_EQ(errorOfStatement("ItemsX = Array(CByte(1), CByte(4))"), 9);
    // The first value, 1, is the first choice of match 14; the second, 4, is the third choice of
    // match 1. Both mean "0", so both masks are 4, at the two ends of the list.
    EXPECT_EQ(eng_.object().Items(), (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(eng_.object().Amount(), 1);
    // Two matches now hold a pick, yet Length is 0: the counts are not worked out again when the
    // list fails.
    EXPECT_EQ(eng_.object().Length(), 0);
}

}  // namespace

}  // namespace test_mediascript
