// The condition language: every line form parsed into its type, range, style, tags and texts;
// ranges that are not read; carry-over of the fields that a later line does not set.
#include <gtest/gtest.h>

#include <cmath>

#include "filter/cFilterA.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "script/cMediaScript.h"

namespace test_filtera_parse {

using filter::cFilterA;

namespace {

// Feeds condition lines to cFilterA::setSource and compares what the accessors then report with
// tables of expected values. The tables use a new object per row, so no row depends on another,
// while the carry-over test drives one object through a chain of lines whose order matters. Lines
// that match no built-in form are tried as script expressions against the bound media, which is
// why the fixture binds one before each test. Match numbers are 1-based in the condition text and
// 0-based in the results.
const QString k14x3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
// What Games() reports when a line gives no usable match list: all fourteen matches, counted from
// 0.
const std::vector<int32_t> kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// One line and what the parse must report for it. The rows are filled by position, so a new field
// has to go into each row at the same place.
struct ParseCase {
    QString line;
    // 1 keeps, 2 removes and 0 marks an invalid line. A line without either tag counts as keep.
    int32_t style;
    // 0 means that nothing was recognised, which can go with a valid style: [不知道]=1,2 has style 1
    // and type 0.
    int32_t type;
    // Set by the tags 映射, 赔率顺序 and X in either case, and by a multiple that is the whole line. A
    // multiple in brackets needs the tag.
    bool mapX;
    // 1 unless a tag changes it: 精确 gives 0, 反向 gives 2 and 相似 gives 3, which wins when 精确 stands
    // beside it.
    int32_t matchType;
    // These stay at -1e9 and 1e9 when no range was read.
    float min, max;
    // The line without its range and its keep or remove tag; other tags stay. A range that is not
    // read stays too, so [胜]=+1,3 comes back whole.
    QString mainStr;
    // The range as normalised text: 02,14 becomes 2,14 and a full-width comma becomes an ASCII
    // one. For name and author lines it is the pattern itself.
    QString rangeStr;
};

class FilterAParseTest : public ::testing::Test {
protected:
    // Runs before each test, so the outcome does not depend on issue data or a media left by an
    // earlier one.
    void SetUp() override {
        model::ResetIssueTable();
        // Expressions are tried against the media bound last: bind a known one.
        model::cQuarnelby m;
        m.Init(QStringLiteral("名"), QStringLiteral("作者"), k14x3);
        mediascript::ScriptEngine().bind(m);
    }
    // The issue table outlives the fixture object, so it is cleared again for whatever test runs
    // next.
    void TearDown() override { model::ResetIssueTable(); }
};

}  // namespace

// Each row checks all fields at once, since one tag can touch several: {滤除}[胜][1-9]=3,5 gives
// style 2 and type 10, drops the tag from MainStr, keeps [1-9] there and yields the range 3 to 5.
TEST_F(FilterAParseTest, LineFormsTable) {
    const float lo = -1e9f, hi = 1e9f;
    // Failing rows differ in what they leave. [保留]=1,2 is invalid yet its range is stored, whereas
    // a bound of fifty nines leaves empty texts and open bounds. In [名称]=abc{滤除} the tag sets
    // style 2 but also stays in the pattern.
    const std::vector<ParseCase> cases = {
        // multiples as the whole line: odds order, keep, bounds of one or two digits
        {k14x3, 1, 90, true, 1, lo, hi, k14x3, ""},
        {k14x3 + ",2,5", 1, 90, true, 1, 2, 5, k14x3, "2,5"},
        {k14x3 + ",02,14", 1, 90, true, 1, 2, 14, k14x3, "2,14"},
        {QStringLiteral("3-1-0-31-30-10-310-*-?-3-3-3-3-3"), 1, 90, true, 1, lo, hi,
         QStringLiteral("3-1-0-31-30-10-310-*-?-3-3-3-3-3"), ""},
        // a three-digit bound is no multiple line; nothing else reads it either
        {k14x3 + ",2,100", 1, 0, false, 1, lo, hi, k14x3 + ",2,100", ""},
        // patterns: everything after the "=" that follows the tag
        {QStringLiteral("[名称]=^周.*"), 1, 1, false, 1, lo, hi, "[名称]", "^周.*"},
        {QStringLiteral("[类别]=a=b"), 1, 1, false, 1, lo, hi, "[类别]", "a=b"},
        {QStringLiteral("[媒体类别]=x"), 1, 1, false, 1, lo, hi, "[媒体类别]", "x"},
        {QStringLiteral("[作者]=老王"), 1, 2, false, 1, lo, hi, "[作者]", "老王"},
        {QStringLiteral("[媒体]=老"), 1, 2, false, 1, lo, hi, "[媒体]", "老"},
        {QStringLiteral("[滤除][媒体作者]=王"), 2, 2, false, 1, lo, hi, "[媒体作者]", "王"},
        {QStringLiteral("[名称]=abc{滤除}"), 2, 1, false, 1, lo, hi, "[名称]", "abc{滤除}"},
        // named quantities with tags and ranges
        {QStringLiteral("[胜][1-9]=3,5"), 1, 10, false, 1, 3, 5, "[胜][1-9]", "3,5"},
        {QStringLiteral("{滤除}[胜][1-9]=3,5"), 2, 10, false, 1, 3, 5, "[胜][1-9]", "3,5"},
        {QStringLiteral("[保留][平]=3，5"), 1, 11, false, 1, 3, 5, "[平]", "3,5"},
        {QStringLiteral("[负]=-1.5,2.25"), 1, 12, false, 1, -1.5f, 2.25f, "[负]", "-1.5,2.25"},
        {QStringLiteral("[胜平][精确]=1,2"), 1, 13, false, 0, 1, 2, "[胜平][精确]", "1,2"},
        {QStringLiteral("{反向][胜负]=1,2"), 1, 14, false, 2, 1, 2, "{反向][胜负]", "1,2"},
        {QStringLiteral("[相似][精确][平负]=1,2"), 1, 15, false, 3, 1, 2, "[相似][精确][平负]", "1,2"},
        {QStringLiteral("[胜平负]"), 1, 16, false, 1, lo, hi, "[胜平负]", ""},
        {QStringLiteral("[首次末]=0,1"), 1, 16, false, 1, 0, 1, "[首次末]", "0,1"},
        {QStringLiteral("[#]=0,0"), 1, 17, false, 1, 0, 0, "[#]", "0,0"},
        {QStringLiteral("[?]=0,0"), 1, 17, false, 1, 0, 0, "[?]", "0,0"},
        {QStringLiteral("[映射][首]=1,3"), 1, 18, true, 1, 1, 3, "[映射][首]", "1,3"},
        {QStringLiteral("[赔率顺序][次]=1,3"), 1, 19, true, 1, 1, 3, "[赔率顺序][次]", "1,3"},
        {QStringLiteral("[x][末]=1,3"), 1, 20, true, 1, 1, 3, "[x][末]", "1,3"},
        {QStringLiteral("{X}[首次]=1,3"), 1, 21, true, 1, 1, 3, "{X}[首次]", "1,3"},
        {QStringLiteral("[首末]=1,3"), 1, 22, false, 1, 1, 3, "[首末]", "1,3"},
        {QStringLiteral("[次末]=1,3"), 1, 23, false, 1, 1, 3, "[次末]", "1,3"},
        {QStringLiteral("[注数]=1,100"), 1, 3, false, 1, 1, 100, "[注数]", "1,100"},
        {QStringLiteral("[媒体注数]=1,100"), 1, 3, false, 1, 1, 100, "[媒体注数]", "1,100"},
        {QStringLiteral("[冷热指数][1-5]=80,120"), 1, 4, false, 1, 80, 120, "[冷热指数][1-5]", "80,120"},
        {QStringLiteral("[投票冷热]=80,120"), 1, 5, false, 1, 80, 120, "[投票冷热]", "80,120"},
        {QStringLiteral("[期望命中]=5,9"), 1, 6, false, 1, 5, 9, "[期望命中]", "5,9"},
        {QStringLiteral("[投票期望]=5,9"), 1, 7, false, 1, 5, 9, "[投票期望]", "5,9"},
        {QStringLiteral("[期望积]=0,1"), 1, 8, false, 1, 0, 1, "[期望积]", "0,1"},
        {QStringLiteral("[投票期望积]=0,1"), 1, 9, false, 1, 0, 1, "[投票期望积]", "0,1"},
        // one trailing "=" is dropped; the word 赔率顺序 maps without brackets
        {QStringLiteral("[胜]="), 1, 10, false, 1, lo, hi, "[胜]", ""},
        {QStringLiteral("赔率顺序[胜]=1,2"), 1, 10, true, 1, 1, 2, "赔率顺序[胜]", "1,2"},
        // bracketed multiples: type 90 with the tags' mapping and mode
        {QStringLiteral("[X][") + k14x3 + "]=12,14", 1, 90, true, 1, 12, 14, "[X][" + k14x3 + "]", "12,14"},
        {QStringLiteral("[精确][") + k14x3 + "]=12,14", 1, 90, false, 0, 12, 14, "[精确][" + k14x3 + "]",
         "12,14"},
        // ranges that are not read: plus sign, no digit before the point, written twice
        {QStringLiteral("[胜]=+1,3"), 1, 10, false, 1, lo, hi, "[胜]=+1,3", ""},
        {QStringLiteral("[胜]=.5,3"), 1, 10, false, 1, lo, hi, "[胜]=.5,3", ""},
        {QStringLiteral("[胜]=1,2=3,4"), 1, 10, false, 1, lo, hi, "[胜]=1,2=3,4", ""},
        // a bound beyond the Single range is an error of the parse: invalid line
        {QStringLiteral("[胜]=%1,1").arg(QString(50, u'9')), 0, 0, false, 1, lo, hi, "", ""},
        // nothing recognised: keep / remove with type 0
        {QStringLiteral("[不知道]=1,2"), 1, 0, false, 1, 1, 2, "[不知道]", "1,2"},
        // only tags, or only a range: invalid
        {QStringLiteral("[保留]=1,2"), 0, 0, false, 1, 1, 2, "", "1,2"},
        {QStringLiteral("=1,2"), 0, 0, false, 1, 1, 2, "", "1,2"},
        {QStringLiteral("{滤除}"), 0, 0, false, 1, lo, hi, "", ""},
    };
    for (const ParseCase& c : cases) {
        // Names the condition line in a failure message, since all rows share the expectations
        // below.
        SCOPED_TRACE(c.line.toStdString());
        // With a shared object, fields that a line does not set would come from the previous row.
        cFilterA f;
        f.setSource(c.line);
        // Source gives the line back untouched, tags and full-width commas included, unlike
        // MainStr and RangeStr.
        EXPECT_EQ(f.Source(), c.line);
        EXPECT_EQ(f.Style(), c.style);
        EXPECT_EQ(f.FilterType(), c.type);
        EXPECT_EQ(f.MapX(), c.mapX);
        EXPECT_EQ(f.MatchType(), c.matchType);
        EXPECT_FLOAT_EQ(f.Min(), c.min);
        EXPECT_FLOAT_EQ(f.Max(), c.max);
        EXPECT_EQ(f.MainStr(), c.mainStr);
        EXPECT_EQ(f.RangeStr(), c.rangeStr);
        EXPECT_EQ(f.StyleStr(), c.style == 1   ? QStringLiteral("保留")
                                : c.style == 2 ? QStringLiteral("滤除")
                                               : "");
        // A line with style 1 but type 0 evaluates to false just like an invalid one, so the style
        // alone does not decide this result.
        EXPECT_EQ(f.Eval({}, 0, 0, 0), c.type != 0);
    }
}

TEST_F(FilterAParseTest, MultiplesAndMatchLists) {
    cFilterA f;
    f.setSource(QStringLiteral("3-1-0-31-30-10-310-*-?-3-3-3-3-3,2,5"));
    // Each pick is a sum of bits: 3 is 1, 1 is 2 and 0 is 4, so 31 gives 3, 30 gives 5, 10 gives 6
    // and 310 gives 7. The signs * and ? give 0, and the bounds 2,5 are not part of the list.
    EXPECT_EQ(f.Combo(), (std::vector<uint8_t>{1, 2, 4, 3, 5, 6, 7, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(f.ComboStr(), QStringLiteral("3-1-0-31-30-10-310-*-?-3-3-3-3-3"));

    f.setSource(QStringLiteral("[映射][1-0-3-3-3-3-3-3-3-3-3-3-3-31]=1,2"));
    // The object is used again, so this also shows that a bracketed multiple replaces the picks of
    // the line before.
    EXPECT_EQ(f.ComboStr(), QStringLiteral("1-0-3-3-3-3-3-3-3-3-3-3-3-31"));
    EXPECT_EQ(f.Combo()[0], 2);
    // The last pick is 31, so two bits are set: 1 + 2 = 3.
    EXPECT_EQ(f.Combo()[13], 3);

    struct GamesCase {
        QString line;
        // In the order written: 14,3,9-7 gives 13, 2 and then 6, 7, 8, as a span written backwards
        // still runs upwards.
        std::vector<int32_t> games;
        // The list as written. It is kept even when none of its numbers is valid, as with 0,15,
        // where Games falls back to all matches.
        QString gamesStr;
    };
    const std::vector<GamesCase> cases = {
        {QStringLiteral("[胜][1-9]=3,5"), {0, 1, 2, 3, 4, 5, 6, 7, 8}, QStringLiteral("1-9")},
        {QStringLiteral("[胜][14,3,9-7]=3,5"), {13, 2, 6, 7, 8}, QStringLiteral("14,3,9-7")},
        {QStringLiteral("[胜]=3,5"), kAll, QString()},
        {QStringLiteral("[胜][0,15]=3,5"), kAll, QStringLiteral("0,15")},  // no valid match
        {QStringLiteral("[胜][1-3][5-7]=3,5"), kAll, QString()},           // two lists: neither
    };
    for (const GamesCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        cFilterA g;
        g.setSource(c.line);
        EXPECT_EQ(g.Games(), c.games);
        EXPECT_EQ(g.GamesStr(), c.gamesStr);
    }
}

// An expression is accepted by trying it out. Type 100 is a bare expression and 101 one in
// brackets. A trailing pair such as =1,3 is split off as the range, while the equals signs in t3()
// = 14 And Games = 14 stay in the expression.
TEST_F(FilterAParseTest, ScriptLines) {
    struct ScriptCase {
        QString line;
        int32_t type;
        // The kind of value the trial gave, in VBScript's VarType numbering: a comparison gives
        // 11, CSng(1.5) gives 4 and CByte(7) gives 17. Refused expressions have 0.
        int32_t variation;
        // Without its brackets when accepted; a refused one keeps them, as [NoSuchThing] does.
        QString express;
        QString rangeStr;
    };
    const std::vector<ScriptCase> cases = {
        {QStringLiteral("Amount < 500"), 100, 11, QStringLiteral("Amount < 500"), ""},
        {QStringLiteral("t3() = 14 And Games = 14"), 100, 11, QStringLiteral("t3() = 14 And Games = 14"), ""},
        {QStringLiteral("Amount * 2=1,3"), 100, 3, QStringLiteral("Amount * 2"), "1,3"},
        {QStringLiteral("[Amount * 2]=1,3"), 101, 3, QStringLiteral("Amount * 2"), "1,3"},
        {QStringLiteral("[滤除][Name]=1,3"), 101, 8, QStringLiteral("Name"), "1,3"},
        {QStringLiteral("[CSng(1.5)]"), 101, 4, QStringLiteral("CSng(1.5)"), ""},
        {QStringLiteral("[CByte(7)]"), 101, 17, QStringLiteral("CByte(7)"), ""},
        {QStringLiteral("CDbl(Amount)"), 100, 5, QStringLiteral("CDbl(Amount)"), ""},
        // not usable as expressions: an error, an unknown name (Empty), a Null, an array
        {QStringLiteral("Amount <"), 0, 0, QStringLiteral("Amount <"), ""},
        {QStringLiteral("[NoSuchThing]=1,2"), 0, 0, QStringLiteral("[NoSuchThing]"), "1,2"},
        {QStringLiteral("Null"), 0, 0, QStringLiteral("Null"), ""},
        {QStringLiteral("Array(1, 2)"), 0, 0, QStringLiteral("Array(1, 2)"), ""},
        {QStringLiteral("Now"), 0, 0, QStringLiteral("Now"), ""},  // a Date
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        cFilterA f;
        f.setSource(c.line);
        // A refused expression still has a style, so the type has to be looked at to know whether
        // the line can be evaluated.
        EXPECT_NE(f.Style(), 0);
        EXPECT_EQ(f.FilterType(), c.type);
        EXPECT_EQ(f.Variation(), c.variation);
        EXPECT_EQ(f.Express(), c.express);
        EXPECT_EQ(f.RangeStr(), c.rangeStr);
    }
    // Division by zero raises in the script; TestExpression turns that into 0 instead of letting
    // the error out.
    EXPECT_EQ(cFilterA::TestExpression(QStringLiteral("1 \\ 0")), 0);
    EXPECT_EQ(cFilterA::TestExpression(QStringLiteral("CInt(3)")), 2);
}

// Each setSource works on what the previous lines left, so moving or removing one changes what the
// later checks mean.
TEST_F(FilterAParseTest, LaterLinesKeepWhatTheyDoNotSet) {
    cFilterA f;
    // Sets the mapping, match mode 0, a match list and a range together, so the script line that
    // follows has something to keep or reset in each.
    f.setSource(QStringLiteral("[X][精确][胜][1-9]=3,5"));
    ASSERT_EQ(f.FilterType(), 10);

    // A script line leaves the match list, resets the tags and the range.
    f.setSource(QStringLiteral("Amount > 0"));
    EXPECT_EQ(f.FilterType(), 100);
    EXPECT_EQ(f.GamesStr(), QStringLiteral("1-9"));
    EXPECT_EQ(f.Games().size(), 9u);
    EXPECT_FALSE(f.MapX());
    EXPECT_EQ(f.MatchType(), 1);
    EXPECT_EQ(f.RangeStr(), QString());

    // An empty line: Style 0, everything else as the last line left it.
    f.setSource(QString());
    EXPECT_EQ(f.Style(), 0);
    EXPECT_EQ(f.Source(), QString());
    // The type and texts are left over here, so Style 0 is the sign that no line is in force.
    EXPECT_EQ(f.FilterType(), 100);
    EXPECT_EQ(f.Express(), QStringLiteral("Amount > 0"));
    EXPECT_EQ(f.MainStr(), QStringLiteral("Amount > 0"));

    // A multiple keeps the last expression; a name pattern keeps the multiple.
    f.setSource(k14x3);
    EXPECT_EQ(f.Express(), QStringLiteral("Amount > 0"));
    f.setSource(QStringLiteral("[名称]=x"));
    // Picks of an earlier line stay readable under a name pattern, so ComboStr and Combo have to
    // be read together with the current type.
    EXPECT_EQ(f.ComboStr(), k14x3);
    EXPECT_EQ(f.Combo().size(), 14u);

    // A new object has zero numbers and empty texts.
    cFilterA fresh;
    EXPECT_EQ(fresh.Style(), 0);
    EXPECT_EQ(fresh.FilterType(), 0);
    // A parsed line without a match list reports all fourteen matches, but an object that was
    // given no line reports none.
    EXPECT_TRUE(fresh.Games().empty());
    EXPECT_FALSE(fresh.Init());
}

// Looks names up directly through GetFilterType and then in brackets through the parser, so the
// two cannot drift apart unnoticed.
TEST_F(FilterAParseTest, NamesTable) {
    // Names must match exactly: a trailing blank after 胜 and the swapped order 平胜 both give 0.
    // Several names may share a type, as the three signs of type 17 do.
    const std::vector<std::pair<const char*, int32_t>> names = {
        {"注数", 3},     {"媒体注数", 3},   {"赔率冷热", 4}, {"冷热", 4},       {"冷热指数", 4},
        {"投票冷热", 5}, {"赔率期望", 6},   {"期望", 6},     {"期望和", 6},     {"期望命中", 6},
        {"投票期望", 7}, {"赔率期望积", 8}, {"期望积", 8},   {"投票期望积", 9}, {"胜", 10},
        {"平", 11},      {"负", 12},        {"胜平", 13},    {"胜负", 14},      {"平负", 15},
        {"胜平负", 16},  {"首次末", 16},    {"#", 17},       {"*", 17},         {"?", 17},
        {"首", 18},      {"次", 19},        {"末", 20},      {"首次", 21},      {"首末", 22},
        {"次末", 23},    {"胜 ", 0},        {"", 0},         {"平胜", 0},
    };
    for (const auto& [name, type] : names) {
        EXPECT_EQ(cFilterA::GetFilterType(QString::fromUtf8(name)), type) << name;
        if (type == 0 || QString::fromUtf8(name).isEmpty()) continue;
        cFilterA f;
        f.setSource(QStringLiteral("[%1]=0,1").arg(QString::fromUtf8(name)));
        EXPECT_EQ(f.FilterType(), type) << name;
    }
}

}  // namespace test_filtera_parse
