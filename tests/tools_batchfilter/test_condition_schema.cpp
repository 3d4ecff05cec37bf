// The schema-driven condition panels: the filter built from the FilterBat-14 rows, the
// condition text written and read back, the typed keys and the single-bet rewrite, and the
// Select-12 schema against the filter-select panel's own reader and writer.
#include <gtest/gtest.h>

#include "platform/vb/VbError.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "tools/mediafilter/FilterPanel.h"

namespace test_condition_schema {

using namespace batchfilter;

namespace {

// Returns a reference into v, so a test can replace a whole state or only its tick. The key must
// be a row name of FilterBat14Schema, because the index is cast and used without a check.
ConditionState& at(ConditionValues& v, const char* key) {
    return v[size_t(FilterBat14Schema().indexOf(QString::fromUtf8(key)))];
}

}  // namespace

TEST(ConditionSchema, DesignStateSetsNothingAndPatternAloneCounts) {
    ConditionValues v = DefaultValues(FilterBat14Schema());
    ASSERT_EQ(v.size(), 14u);
    EXPECT_FALSE(BuildBatFilter(v).FilterOK());
    at(v, "媒体名称").on = true;  // ".*" alone is a condition
    const filter::cFilter f = BuildBatFilter(v);
    EXPECT_TRUE(f.FilterOK());
    EXPECT_EQ(f.MediaPtrn, ".*");
}

// Each text is split at the comma into a lower and an upper bound. Reversed numbers are put in
// order, so "2048,128" becomes 128 to 2048, and an empty half leaves its side open, so "8.5," sets
// only the minimum.
TEST(ConditionSchema, RangeTextsOfTheEdgeCases) {
    ConditionValues v = DefaultValues(FilterBat14Schema());
    at(v, "注数范围") = {true, "2048,128", {}};
    at(v, "胜局") = {true, ",5", {}};
    at(v, "平局") = {true, "1,2,3", {}};  // three items: ignored
    at(v, "负局") = {true, "0,14", {}};   // sets the open range: filters nothing
    at(v, "投票冷热") = {true, "abc,def", {}};
    at(v, "赔率期望") = {true, "8.5,", {}};
    filter::cFilter f = BuildBatFilter(v);
    EXPECT_EQ(f.Stakes_Min, 128.f);
    EXPECT_EQ(f.Stakes_Max, 2048.f);
    EXPECT_EQ(f.t3_min, -1000000000);
    EXPECT_EQ(f.t3_max, 5);
    EXPECT_EQ(f.t1_min, 0);
    EXPECT_EQ(f.t1_max, 14);
    EXPECT_EQ(f.t0_min, 0);
    EXPECT_EQ(f.t0_max, 14);
    EXPECT_EQ(f.DegreeVote_Min, -1e9f);  // the open pair tests nothing
    EXPECT_EQ(f.DegreeVote_Max, 1e9f);
    EXPECT_EQ(f.Expect_Min, 8.5f);

    // Both rows are ticked, but 0 to 14 equals the untouched range and "abc,def" leaves the wide
    // open pair, so FilterOK still reports no condition. A tick alone does not make a row filter.
    ConditionValues only = DefaultValues(FilterBat14Schema());
    at(only, "负局") = {true, "0,14", {}};
    at(only, "投票冷热") = {true, "abc,def", {}};
    EXPECT_FALSE(BuildBatFilter(only).FilterOK());

    // Unticked, an overflowing count still fails the build.
    at(only, "注数范围") = {false, "99999999999", {}};
    // The count is converted whether or not the row is on: 99999999999 is above the 32-bit limit
    // of 2147483647 and raises vb::Error. Callers have to expect the exception for texts in unused
    // rows too.
    EXPECT_THROW(BuildBatFilter(only), vb::Error);
}

// Dashes are optional; the number of valid codes decides. The first case has twelve digits plus
// "*" and "?", which makes 14. The third stops at 13, and the fourth has 14 items, but "x" is no
// code.
TEST(ConditionSchema, TheSingleBetTakesPartOnlyWithFourteenCodes) {
    struct Case {
        const char* kai;
        bool set;
    };
    const Case cases[] = {
        {"3-1-0-3-1-0-3-1-0-3-1-0-*-?", true},
        {"31031031031031", true},
        {"3-1-0-3-1-0-3-1-0-3-1-0-3", false},
        {"3-1-0-3-1-0-3-1-0-3-1-0-3-x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        ConditionValues v = DefaultValues(FilterBat14Schema());
        at(v, "单注命中") = {true, QString::fromUtf8(c.kai), "6,12"};
        const filter::cFilter f = BuildBatFilter(v);
        EXPECT_EQ(f.Stake().size() == 14, c.set) << c.kai;
        // A rejected bet takes its hit range with it: "6,12" gives a minimum of 6 only beside a
        // usable bet, otherwise Hits_Min stays 0.
        EXPECT_EQ(f.Hits_Min(), c.set ? 6 : 0) << c.kai;
    }
}

TEST(ConditionSchema, ExportThenImportRestoresEveryBoxAndSwitch) {
    ConditionValues v = DefaultValues(FilterBat14Schema());
    const QString design = WriteBatConditions(v);
    EXPECT_TRUE(design.startsWith(
        "媒体名称\t.*\t0\r\n媒体作者\t.*\t0\r\n注数范围\t128,2048\t0\r\n赔率冷热\t100.1,110.8\t0\r\n"));
    EXPECT_TRUE(design.endsWith("\r\n单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12\t0"));
    EXPECT_EQ(design.count("\r\n"), 13);
    // The file's lines in their fixed order, keyed as other copies of the window read them.
    const QStringList keys = {"媒体名称", "媒体作者", "注数范围", "赔率冷热", "赔率期望",
                              "投票冷热", "投票期望", "胜局",     "平局",     "负局",
                              "首选",     "次选",     "末选",     "单注命中"};
    EXPECT_EQ(design.split("\r\n"),
              (QStringList{"媒体名称\t.*\t0", "媒体作者\t.*\t0", "注数范围\t128,2048\t0",
                           "赔率冷热\t100.1,110.8\t0", "赔率期望\t8.2,10.2\t0", "投票冷热\t111.1,122.2\t0",
                           "投票期望\t8.5,10.6\t0", "胜局\t5,13\t0", "平局\t4,12\t0", "负局\t3,11\t0",
                           "首选\t6,14\t0", "次选\t5,13\t0", "末选\t4,12\t0",
                           "单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12\t0"}));
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].on = i % 2 == 0;
        v[i].text = QStringLiteral("%1,%2").arg(i).arg(i + 3);
    }
    v.back().text2 = "9,";
    // A row that is on has no switch field, and a row that is off ends in "0". Row 2 is on with
    // "2,5"; the last row, index 13, is off and also carries text2, so its fields are "13,16",
    // "9," and "0".
    QStringList want;
    for (int i = 0; i < 14; ++i)
        want << keys[i] + QStringLiteral("\t%1,%2").arg(i).arg(i + 3) +
                    (i == 13 ? QStringLiteral("\t9,") : QString()) +
                    (i % 2 == 0 ? QString() : QStringLiteral("\t0"));
    EXPECT_EQ(WriteBatConditions(v).split("\r\n"), want);
    ConditionValues back = DefaultValues(FilterBat14Schema());
    EXPECT_EQ(ReadBatConditions(WriteBatConditions(v), back), 14);
    EXPECT_EQ(back, v);
    ConditionValues none = DefaultValues(FilterBat14Schema());
    EXPECT_EQ(ReadBatConditions(QString(), none), 0);
}

// Tab separates fields and CRLF separates lines, so neither may survive inside a text. The break
// is dropped and the tab becomes a blank, which means that such a text is not restored exactly.
TEST(ConditionSchema, PastedLineBreaksAndTabsDoNotBreakTheLine) {
    ConditionValues v = DefaultValues(FilterBat14Schema());
    at(v, "媒体名称") = {true, "ab\r\ncd\tef", {}};
    at(v, "单注命中") = {false, "3-1-0\r\n-3", "6\t,12"};
    const QString text = WriteBatConditions(v);
    EXPECT_EQ(text.count("\r\n"), 13);
    ConditionValues back = DefaultValues(FilterBat14Schema());
    ReadBatConditions(text, back);
    EXPECT_EQ(at(back, "媒体名称"), (ConditionState{true, "abcd ef", "", ""}));
    EXPECT_EQ(at(back, "单注命中"), (ConditionState{false, "3-1-0-3", "6 ,12", ""}));
}

TEST(ConditionSchema, ForeignLinesAndFieldCounts) {
    // A file of the filter-select windows: 冷热指数 and 期望命中 are not frmFilterBat's keys.
    mediafilter::FilterPanelValues sel;
    sel.chkDegree = true;
    sel.degree = "1,2";
    sel.chkStakes = true;
    sel.stakes = "5,6";
    ConditionValues v = DefaultValues(FilterBat14Schema());
    // The return value counts the lines whose key this schema knows: the panel writes 12 lines and
    // two have foreign keys, which leaves 10. Rows without a matching line keep what they had.
    EXPECT_EQ(ReadBatConditions(mediafilter::WriteFilterFile(sel), v), 10);
    EXPECT_EQ(at(v, "赔率冷热"), (ConditionState{false, "100.1,110.8", "", ""}));
    EXPECT_EQ(at(v, "注数范围"), (ConditionState{true, "5,6", "", ""}));

    at(v, "注数范围").on = true;
    // Only the first of the four lines is taken. Its third field "0" clears the tick and the
    // surplus "x" is ignored. A line without a tab, an empty line and an unknown key are passed
    // over and not counted.
    EXPECT_EQ(ReadBatConditions("注数范围\t100,200\t0\tx\r\nbad\r\n\r\nunknown\t1", v), 1);
    EXPECT_EQ(at(v, "注数范围"), (ConditionState{false, "100,200", "", ""}));
}

TEST(ConditionSchema, TheSelectSchemaMatchesThePanelOfTheFilterSelectWindows) {
    mediafilter::FilterPanelValues p;
    p.chkAuthor = true;
    p.chk310[4] = true;
    p.t310[4] = "2,9";
    p.chkHits = true;
    p.kai = "3-1-0-3-1-0-3-1-0-3-1-0-3-1";
    ConditionValues v = DefaultValues(Select12Schema());
    EXPECT_EQ(WriteConditions(Select12Schema(), v),
              mediafilter::WriteFilterFile(mediafilter::FilterPanelValues{}));
    ASSERT_EQ(ReadConditions(Select12Schema(), mediafilter::WriteFilterFile(p), v), 12);
    EXPECT_EQ(WriteConditions(Select12Schema(), v), mediafilter::WriteFilterFile(p));
    const filter::cFilter a = BuildConditions(Select12Schema(), v), b = mediafilter::BuildFilter(p);
    EXPECT_EQ(a.slb_min, b.slb_min);
    EXPECT_EQ(a.slb_max, 9);
    EXPECT_EQ(a.AuthorPtrn, b.AuthorPtrn);
    EXPECT_EQ(a.Stake(), b.Stake());
    // The filter-select readers do not raise: an overflowing range is simply left out.
    v[size_t(Select12Schema().indexOf("注数范围"))] = {true, "99999999999", {}};
    // The row is ticked here and still raises nothing, whereas FilterBat14Schema raises for the
    // same number even when unticked. The two schemas have to keep this difference.
    EXPECT_NO_THROW(BuildConditions(Select12Schema(), v));
}

TEST(ConditionSchema, TypedKeysAndTheSingleBetRewrite) {
    struct Case {
        KeySet set;
        int code;
        bool passes;
    };
    // Each set admits its own characters: "." passes for Real but not for Count, and -20000 passes
    // for Stakes but not for Count. Code 8 is backspace, which has to pass or typed digits could
    // not be deleted.
    const Case cases[] = {
        {KeySet::Count, '7', true},     {KeySet::Count, '.', false},    {KeySet::Count, 8, true},
        {KeySet::Stakes, -20000, true}, {KeySet::Count, -20000, false}, {KeySet::Real, '.', true},
        {KeySet::Kai, '?', true},       {KeySet::Kai, '2', false},      {KeySet::None, 'x', true},
    };
    for (const Case& c : cases) EXPECT_EQ(ConditionKeyPasses(c.set, c.code), c.passes) << c.code;
    // Fourteen codes without dashes become 27 characters, 14 codes and 13 dashes. The second text
    // is also 14 characters long, but its "x" is no code, so it comes back unchanged.
    EXPECT_EQ(DashKaiText("31031031031031"), "3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    EXPECT_EQ(DashKaiText("3103103103103x"), "3103103103103x");
}

}  // namespace test_condition_schema
