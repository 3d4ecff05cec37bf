// Condition evaluation: the value and verdict of every condition type for a media, the match
// modes, the odds order, the script subtype rules and the errors that reach the caller.
#include <gtest/gtest.h>

#include "filter/cFilterA.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace test_filtera_eval {

using filter::cFilterA;
using model::cQuarnelby;
using script::Value;

namespace {

const QString k14x3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");

cQuarnelby media(const QString& items, const QString& name = QStringLiteral("名"),
                 const QString& author = QStringLiteral("作者")) {
    cQuarnelby q;
    q.Init(name, author, items);
    return q;
}

// Items text with `group` at the listed matches (1-based) and `rest` elsewhere.
QString itemsWith(const std::vector<int>& matches, const QString& group, const QString& rest) {
    QStringList parts;
    for (int m = 1; m <= 14; ++m)
        parts << (std::find(matches.begin(), matches.end(), m) != matches.end() ? group : rest);
    return parts.join(u'-');
}

cFilterA condition(const QString& line) {
    cFilterA f;
    f.setSource(line);
    return f;
}

// The issue used by the evaluation tests: in every match P = 0.5 / 0.3 / 0.2 for 3 / 1 / 0 and
// V = 0.2 / 0.3 / 0.5. Even match indexes have the choices 3, 1, 0; odd ones 0, 3, 1. The odds
// order lists the matches from the last to the first.
class FilterAEvalTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
        model::IssueRecord& r = model::IssueTable()[0];
        r.Probs.dim(14);
        r.Votes.dim(14);
        r.OddsChoices.dim(14);
        r.ChoiceOrder.resize(14);
        for (int m = 0; m < 14; ++m) {
            const float p[3] = {0.5f, 0.3f, 0.2f}, v[3] = {0.2f, 0.3f, 0.5f};
            for (int o = 0; o < 3; ++o) {
                r.Probs(o, m) = p[o];
                r.Votes(o, m) = v[o];
            }
            const int even[3] = {0, 1, 2}, odd[3] = {2, 0, 1};
            for (int j = 0; j < 3; ++j) r.OddsChoices(j, m) = (m % 2 == 0) ? even[j] : odd[j];
            r.ChoiceOrder[static_cast<size_t>(m)] = 13 - m;
        }
        mediascript::ScriptEngine().bind(media(k14x3));
    }
    void TearDown() override { model::ResetIssueTable(); }

    // The value of a condition for a media; pass receives the verdict.
    static Value valueOf(const cFilterA& f, const cQuarnelby& m, bool* pass = nullptr) {
        Value v;
        const bool p = f.Filter(m, v);
        if (pass) *pass = p;
        return v;
    }
};

}  // namespace

TEST_F(FilterAEvalTest, MatchModesOverEveryPick) {
    // Count of one match (match 1) for each pick 0..7: which picks agree with the condition.
    struct ModeCase {
        QString line;
        std::vector<int> agreeing;  // picks 0..7 that count
    };
    const std::vector<ModeCase> cases = {
        {QStringLiteral("[胜平][精确][1]=0,1"), {3}},
        {QStringLiteral("[胜平][1]=0,1"), {3, 7}},
        {QStringLiteral("[胜平][反向][1]=0,1"), {0, 1, 2, 3}},
        {QStringLiteral("[胜平][相似][1]=0,1"), {1, 2, 3, 5, 6, 7}},
        {QStringLiteral("[平负][1]=0,1"), {6, 7}},
        {QStringLiteral("[胜][1]=0,1"), {1, 3, 5, 7}},
        {QStringLiteral("[负][精确][1]=0,1"), {4}},
        {QStringLiteral("[胜平负][反向][1]=0,1"), {0, 1, 2, 3, 4, 5, 6, 7}},
        {QStringLiteral("[#][相似][1]=0,1"), {}},
        {QStringLiteral("[*][反向][1]=0,1"), {}},
    };
    const QString digits[8] = {"?", "3", "1", "31", "0", "30", "10", "310"};
    for (const ModeCase& c : cases) {
        const cFilterA f = condition(c.line);
        for (int pick = 0; pick < 8; ++pick) {
            SCOPED_TRACE(c.line.toStdString() + " pick " + std::to_string(pick));
            const Value v = valueOf(f, media(itemsWith({1}, digits[pick], "3")));
            EXPECT_EQ(v.type(), script::vtLong);
            const bool counts = std::find(c.agreeing.begin(), c.agreeing.end(), pick) != c.agreeing.end();
            EXPECT_EQ(v.toLong(), counts ? 1 : 0);
        }
    }
    // Mode 3 with an unknown mode number counts only equal masks.
    cFilterA f = condition(QStringLiteral("[胜平][1]=0,1"));
    f.setMatchType(7);
    EXPECT_EQ(valueOf(f, media(itemsWith({1}, "31", "3"))).toLong(), 1);
    EXPECT_EQ(valueOf(f, media(itemsWith({1}, "310", "3"))).toLong(), 0);
}

TEST_F(FilterAEvalTest, MeasuresOverSelectedMatches) {
    struct MeasureCase {
        QString line;
        QString items;
        double value;
        script::VarType type;
    };
    const QString full = QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310");
    const std::vector<MeasureCase> cases = {
        // bet count: empty picks are skipped; all empty gives 0
        {"[注数][1-3]=1,100", "31-3-310-3-3-3-3-3-3-3-3-3-3-3", 6, script::vtLong},
        {"[注数][1-4]=1,100", "31-3-310-?-3-3-3-3-3-3-3-3-3-3", 6, script::vtLong},
        {"[注数][1-3]=1,100", "?-?-?-3-3-3-3-3-3-3-3-3-3-3", 0, script::vtLong},
        {"[注数]=1,100", full, 4782969, script::vtLong},
        // hotness: full picks 100, single results of probability 0.5 give 150, empty picks 0
        {"[冷热][1-5]=0,1", full, 100, script::vtDouble},
        {"[冷热指数][1-5]=0,1", k14x3, 150, script::vtDouble},
        {"[赔率冷热][1-3]=0,1", "?-?-?-3-3-3-3-3-3-3-3-3-3-3", 0, script::vtDouble},
        {"[投票冷热][1-2]=0,1", "0-10-3-3-3-3-3-3-3-3-3-3-3-3", (0.5 + 0.8) * 300 / 3, script::vtDouble},
        // expectation: a full pick adds exactly 1, an empty pick 0
        {"[期望][1-3]=0,1", "310-?-3-3-3-3-3-3-3-3-3-3-3-3", 1.5, script::vtSingle},
        {"[期望和][1-3]=0,1", "310-?-31-3-3-3-3-3-3-3-3-3-3-3", 1.8, script::vtSingle},
        {"[投票期望][1-3]=0,1", "310-?-3-3-3-3-3-3-3-3-3-3-3-3", 1.2, script::vtSingle},
        // products: full picks give 1; an empty pick is skipped
        {"[期望积][1-5]=0,1", full, 1, script::vtSingle},
        {"[赔率期望积][1-3]=0,1", "31-?-0-3-3-3-3-3-3-3-3-3-3-3", 0.8 * 0.2, script::vtSingle},
        {"[投票期望积][1-3]=0,1", "31-?-0-3-3-3-3-3-3-3-3-3-3-3", 0.5 * 0.5, script::vtSingle},
        // choices by odds: even matches 3 / 1 / 0, odd ones 0 / 3 / 1
        {"[首][1-2]=0,2", "3-0-3-3-3-3-3-3-3-3-3-3-3-3", 2, script::vtLong},
        {"[次][1-2]=0,2", "1-3-3-3-3-3-3-3-3-3-3-3-3-3", 2, script::vtLong},
        {"[末][1-2]=0,2", "0-1-3-3-3-3-3-3-3-3-3-3-3-3", 2, script::vtLong},
        {"[首次][1-2]=0,2", "31-30-3-3-3-3-3-3-3-3-3-3-3-3", 2, script::vtLong},
        {"[首次][精确][1-2]=0,2", "31-310-3-3-3-3-3-3-3-3-3-3-3-3", 1, script::vtLong},
        {"[首末][1-2]=0,2", "30-10-3-3-3-3-3-3-3-3-3-3-3-3", 2, script::vtLong},
        {"[次末][1-2]=0,2", "10-31-3-3-3-3-3-3-3-3-3-3-3-3", 2, script::vtLong},
        {"[首][1-14]=0,2", k14x3, 7, script::vtLong},
        // with the odds order, positions 1..3 are the matches 14, 13, 12
        {"[映射][胜][1-3]=0,2", itemsWith({12, 13, 14}, "3", "1"), 3, script::vtLong},
        {"[映射][胜][1-3]=0,2", itemsWith({1, 2, 3}, "3", "1"), 0, script::vtLong},
        {"[X][注数][1-2]=0,2", itemsWith({13, 14}, "310", "3"), 9, script::vtLong},
        // multiples: without the odds order group i is match i
        {"[3-1-0-31-3-3-3-3-3-3-3-3-3-3]=0,14", "310-1-?-3-3-3-3-3-3-3-3-3-3-3", 12, script::vtLong},
        {"[精确][3-1-0-31-3-3-3-3-3-3-3-3-3-3]=0,14", "310-1-?-3-3-3-3-3-3-3-3-3-3-3", 11, script::vtLong},
        {"[?-?-?-?-?-?-?-?-?-?-?-?-?-?]=0,14", full, 0, script::vtLong},
    };
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString() + " / " + c.items.toStdString());
        const cFilterA f = condition(c.line);
        ASSERT_EQ(f.Style(), 1);
        const Value v = valueOf(f, media(c.items));
        EXPECT_EQ(v.type(), c.type);
        EXPECT_NEAR(v.toDouble(), c.value, 1e-5);
    }
}

TEST_F(FilterAEvalTest, MultipleInOddsOrderSpeaksOfChoices) {
    // Every pick holds its match's first choice (3 on even indexes, 0 on odd ones).
    const QString firsts = QStringLiteral("3-0-3-0-3-0-3-0-3-0-3-0-3-0");
    const cFilterA f = condition(k14x3 + ",14,14");
    ASSERT_TRUE(f.MapX());
    bool pass = false;
    EXPECT_EQ(valueOf(f, media(firsts), &pass).toLong(), 14);
    EXPECT_TRUE(pass);
    EXPECT_EQ(valueOf(f, media(QStringLiteral("30-0-3-0-3-0-3-0-3-0-3-0-3-10")), &pass).toLong(), 14);
    EXPECT_TRUE(pass);
    EXPECT_EQ(valueOf(f, media(k14x3), &pass).toLong(), 7);
    EXPECT_FALSE(pass);
    // Group k is position k of the odds order (match 14 - k here): "1" asks for the second
    // choice of the last match (index 13, odd: "3").
    const cFilterA g = condition(QStringLiteral("1-?-?-?-?-?-?-?-?-?-?-?-?-?,1,1"));
    EXPECT_TRUE(valueOf(g, media(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-3")), &pass).toLong() == 1 &&
                pass);
    EXPECT_TRUE(valueOf(g, media(QStringLiteral("3-1-1-1-1-1-1-1-1-1-1-1-1-1")), &pass).toLong() == 0 &&
                !pass);
}

TEST_F(FilterAEvalTest, RangeVerdictsByStyle) {
    // Value = number of matches 1..6 picked "3".
    auto withThrees = [](int n) {
        std::vector<int> ms;
        for (int i = 1; i <= n; ++i) ms.push_back(i);
        return media(itemsWith(ms, "3", "1"));
    };
    struct VerdictCase {
        QString line;
        int value;
        bool pass;
    };
    const std::vector<VerdictCase> cases = {
        {"[胜]=3,5", 3, true},
        {"[胜]=3,5", 5, true},
        {"[胜]=3,5", 6, false},
        {"[滤除][胜]=3,5", 3, false},
        {"[滤除][胜]=3,5", 5, false},
        {"[滤除][胜]=3,5", 6, true},
        {"[胜]", 0, true},
        {"[胜]", 14, true},
        {"{滤除}[胜]", 0, false},
        {"{滤除}[胜]", 14, false},
        {"[胜]=-2.5,2.5", 2, true},
        {"[胜]=5,3", 4, false},
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString() + " value " + std::to_string(c.value));
        Value v;
        EXPECT_EQ(condition(c.line).Filter(withThrees(c.value), v), c.pass);
        EXPECT_EQ(v.toLong(), c.value);
    }
    // Style 0 (or any value other than 1) behaves as remove.
    for (const int32_t style : {0, 2, 5}) {
        cFilterA f = condition(QStringLiteral("[胜]=3,5"));
        f.setStyle(style);
        Value v;
        EXPECT_FALSE(f.Filter(withThrees(4), v)) << style;
        EXPECT_TRUE(f.Filter(withThrees(7), v)) << style;
    }
}

TEST_F(FilterAEvalTest, PatternsAndTypesOutsideTheTable) {
    const cQuarnelby m = media(k14x3, QStringLiteral("xxABCyy"), QStringLiteral("老王头"));
    bool pass = false;
    Value v = valueOf(condition(QStringLiteral("[名称]=abc")), m, &pass);
    EXPECT_TRUE(pass);
    EXPECT_EQ(v.type(), script::vtString);
    EXPECT_EQ(v.rawString(), QStringLiteral("xxABCyy"));
    valueOf(condition(QStringLiteral("[名称]=^abc")), m, &pass);
    EXPECT_FALSE(pass);
    valueOf(condition(QStringLiteral("[滤除][名称]=^abc")), m, &pass);
    EXPECT_TRUE(pass);
    v = valueOf(condition(QStringLiteral("[作者]=王")), m, &pass);
    EXPECT_TRUE(pass);
    EXPECT_EQ(v.rawString(), QStringLiteral("老王头"));
    valueOf(condition(QStringLiteral("{滤除}[媒体作者]=王")), m, &pass);
    EXPECT_FALSE(pass);

    // Type 0 passes and type 50 fails; neither touches the slot.
    const cFilterA none = condition(QStringLiteral("[不知道]=1,2"));
    ASSERT_EQ(none.FilterType(), 0);
    Value slot = Value::lng(77);
    EXPECT_TRUE(none.Filter(m, slot));
    EXPECT_EQ(slot.toLong(), 77);
    cFilterA odd = condition(QStringLiteral("[胜]=1,2"));
    odd.setFilterType(50);
    EXPECT_FALSE(odd.Filter(m, slot));
    EXPECT_EQ(slot.toLong(), 77);

    // A pattern that does not compile is an error of the evaluation.
    EXPECT_THROW(valueOf(condition(QStringLiteral("[名称]=(")), m), vb::Error);
}

TEST_F(FilterAEvalTest, ScriptSubtypeRules) {
    const cQuarnelby six = media(QStringLiteral("31-3-310-3-3-3-3-3-3-3-3-3-3-3"), QStringLiteral("12"));
    struct ScriptCase {
        QString line;
        int expectedType;  // of the parsed line
        bool pass;
        script::VarType valueType;
    };
    const std::vector<ScriptCase> cases = {
        // free scripts: only a Boolean, Integer or Long other than 0 passes, whatever the style
        {"Amount = 6", 100, true, script::vtBoolean},
        {"Amount = 7", 100, false, script::vtBoolean},
        {"CInt(1)", 100, true, script::vtInteger},
        {"CLng(Amount)", 100, true, script::vtLong},
        {"CLng(0)", 100, false, script::vtLong},
        {"CDbl(1)", 100, false, script::vtDouble},
        {"CSng(Amount)", 100, false, script::vtSingle},
        {"CByte(1)", 100, false, script::vtByte},
        {"\"1\"", 100, false, script::vtString},
        {"{滤除}CInt(1)", 100, true, script::vtInteger},
        {"[Amount]=5,7", 101, true, script::vtLong},
        {"[Amount]=7,9", 101, false, script::vtLong},
        {"[滤除][Amount]=7,9", 101, true, script::vtLong},
        {"[Amount = 6]=-1,-1", 101, true, script::vtBoolean},  // True counts as -1
        {"[CDbl(Amount) / 4]=1.5,1.5", 101, true, script::vtDouble},
        // a text result: compared by its number when it reads as one
        {"[Name]=10,12", 101, true, script::vtString},
        {"[Name & \"x\"]=10,12", 101, false, script::vtString},
        {"{滤除}[Name & \"x\"]=10,12", 101, true, script::vtString},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const cFilterA f = condition(c.line);
        ASSERT_EQ(f.FilterType(), c.expectedType);
        bool pass = false;
        const Value v = valueOf(f, six, &pass);
        EXPECT_EQ(pass, c.pass);
        EXPECT_EQ(v.type(), c.valueType);
    }
    // A Currency result is no usable expression: the line is no script condition.
    EXPECT_EQ(condition(QStringLiteral("CCur(Amount)")).FilterType(), 0);
    EXPECT_EQ(condition(QStringLiteral("CCur(Amount) * 2")).Variation(), 0);
    EXPECT_EQ(condition(QStringLiteral("CLng(CCur(Amount))")).FilterType(), 100);
    // The expression sees the media under test: it was bound before the evaluation.
    const cFilterA amount = condition(QStringLiteral("[Amount]=0,100"));
    EXPECT_EQ(valueOf(amount, media(itemsWith({1, 2}, "310", "3"))).toLong(), 9);
    EXPECT_EQ(mediascript::ScriptObject().Amount(), 9);
}

TEST_F(FilterAEvalTest, ErrorsReachTheCaller) {
    // Parsed while the bound media has Amount 1: a usable expression.
    const cFilterA f = condition(QStringLiteral("10 \\ (Amount - 6) > 0"));
    ASSERT_EQ(f.FilterType(), 100);
    Value slot = Value::lng(5);
    try {
        f.Filter(media(QStringLiteral("31-3-310-3-3-3-3-3-3-3-3-3-3-3")), slot);
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 11);
    }
    EXPECT_EQ(slot.toLong(), 5);  // the slot keeps its previous content

    // A media without items cannot be bound to the script object.
    EXPECT_THROW(valueOf(condition(QStringLiteral("[Amount]=0,9")), cQuarnelby()), vb::Error);

    // Measures of the issue without a current issue, or without its derived arrays.
    model::IssueTable()[0].OddsChoices.clear();
    model::IssueTable()[0].ChoiceOrder.clear();
    for (const char* line : {"[首]=0,1", "[映射][胜]=0,1", "3-3-3-3-3-3-3-3-3-3-3-3-3-3,0,1"}) {
        SCOPED_TRACE(line);
        try {
            valueOf(condition(QString::fromUtf8(line)), media(k14x3));
            ADD_FAILURE() << "no error";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number, 9);
        }
    }
    EXPECT_NO_THROW(valueOf(condition(QStringLiteral("[胜]=0,1")), media(k14x3)));
    model::setCurrentIssueIndex(-1);
    EXPECT_THROW(valueOf(condition(QStringLiteral("[冷热]=0,1")), media(k14x3)), vb::Error);
    EXPECT_THROW(valueOf(condition(QStringLiteral("[投票期望]=0,1")), media(k14x3)), vb::Error);
}

}  // namespace test_filtera_eval
