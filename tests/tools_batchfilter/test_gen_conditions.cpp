/*
 * Checks how batch filter conditions travel between three forms: values in schema order, the
 * filter built from them, and tab-separated text lines. The tests start from the default values,
 * change single rows by key, and judge the built filter by whether it passes a media with the same
 * pick in all 14 matches. Text is checked by reading lines into existing values and by a full
 * write and read back. The last test leaves conditions aside and expands stake sequences, after
 * loading the global tables.
 */
#include <gtest/gtest.h>

#include "formats/MediaLineParser.h"
#include "generate/BetCountIndex.h"
#include "generate/StakeSequence.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "tools/batchfilter/ConditionSchema.h"

namespace test_gen_conditions {

using batchfilter::ConditionValues;
using batchfilter::Gen13Schema;

// Repeats one pick for 14 matches, so a per-match condition with a uniform pick is met either 14
// times or not at all.
std::vector<uint8_t> masksOf(const QString& pick) {
    QStringList parts;
    for (int i = 0; i < 14; ++i) parts << pick;
    return formats::ParseMediaTextLine(parts.join(QLatin1Char('-'))).Items();
}

// The values run parallel to the schema rows. The key must name a row, since its index is used
// here unchecked.
batchfilter::ConditionState& at(ConditionValues& v, const char* key) {
    return v[size_t(Gen13Schema().indexOf(QString::fromUtf8(key)))];
}

TEST(GenConditions, SchemaRowsAndDefaults) {
    const auto& s = Gen13Schema();
    ASSERT_EQ(s.rows.size(), 13u);
    EXPECT_EQ(s.rows.back().key, QStringLiteral("复式匹配"));
    ConditionValues v = batchfilter::DefaultValues(s);
    EXPECT_EQ(at(v, "复式匹配").text2, QStringLiteral("模糊匹配"));
    EXPECT_EQ(at(v, "复式匹配").text3, QStringLiteral("3,9"));
    // All off: the first draw passes.
    EXPECT_TRUE(batchfilter::BuildConditions(s, v).Filter(masksOf("0")));
}

TEST(GenConditions, NamesAndSingleBets) {
    ConditionValues v = batchfilter::DefaultValues(Gen13Schema());
    // Name and author are kept in files only.
    at(v, "媒体名称") = {true, "^nothing$", {}, {}};
    at(v, "媒体作者") = {true, "^nobody$", {}, {}};
    EXPECT_TRUE(batchfilter::BuildConditions(Gen13Schema(), v).MediaPtrn.isEmpty());
    // A single bet of three results only is no single bet: the condition stays open.
    at(v, "单注命中") = {true, "3-1-0", "14,14", {}};
    // If the three results were applied, all-0 masks could hit one match at most and 14,14 would
    // reject.
    EXPECT_TRUE(batchfilter::BuildConditions(Gen13Schema(), v).Filter(masksOf("0")));
    // "*" counts at every match, "?" at none.
    at(v, "单注命中") = {true, "*-*-*-*-*-*-*-*-*-*-*-*-*-*", "14,14", {}};
    EXPECT_TRUE(batchfilter::BuildConditions(Gen13Schema(), v).Filter(masksOf("0")));
    at(v, "单注命中") = {true, "?-?-?-?-?-?-?-?-?-?-?-?-?-?", "1,14", {}};
    // No hits lie below the minimum of 1, so even a media admitting every result is rejected.
    EXPECT_FALSE(batchfilter::BuildConditions(Gen13Schema(), v).Filter(masksOf("310")));
}

TEST(GenConditions, MatchModes) {
    // With "31" as the condition's pick, 模糊匹配 wants the media to contain it: 310 agrees, 3 does
    // not. 反向匹配 wants the media to lie within it: 3 agrees, 310 does not. An unknown mode behaves
    // like 模糊匹配, and blanks around a mode are ignored.
    struct Case {
        const char* mode;
        const char* media;
        bool agrees;  // all 14 matches agree with "31"
    } cases[] = {
        {"精确匹配", "3", false}, {"精确匹配", "310", false}, {"精确匹配", "31", true},
        {"模糊匹配", "3", false}, {"模糊匹配", "310", true},  {"模糊匹配", "31", true},
        {"反向匹配", "3", true},  {"反向匹配", "310", false}, {"反向匹配", "31", true},
        {"相似匹配", "3", true},  {"相似匹配", "310", true},  {"相似匹配", "31", true},
        {"不明", "3", false},     {"不明", "310", true},      {" 反向匹配 ", "3", true},
    };
    for (const Case& c : cases) {
        ConditionValues v = batchfilter::DefaultValues(Gen13Schema());
        // A required count of 14 turns agreement in every match into a pass and anything less into
        // a rejection.
        at(v, "复式匹配") = {true, "31-31-31-31-31-31-31-31-31-31-31-31-31-31", QString::fromUtf8(c.mode), "14"};
        const filter::cFilter f = batchfilter::BuildConditions(Gen13Schema(), v);
        EXPECT_EQ(f.Filter(masksOf(QString::fromLatin1(c.media))), c.agrees) << c.mode << " " << c.media;
    }
    EXPECT_EQ(batchfilter::MatchTypeOf(QStringLiteral("???")), 1);
    // A multiple with no pick leaves the condition open.
    ConditionValues v = batchfilter::DefaultValues(Gen13Schema());
    at(v, "复式匹配") = {true, "", "精确匹配", "14"};
    EXPECT_TRUE(batchfilter::BuildConditions(Gen13Schema(), v).Filter(masksOf("3")));
}

TEST(GenConditions, ReadingLines) {
    ConditionValues v = batchfilter::DefaultValues(Gen13Schema());
    // Switched on first, so that the trailing 0 in the next line is seen to switch it off.
    at(v, "胜局").on = true;
    EXPECT_EQ(batchfilter::ReadConditions(Gen13Schema(), QStringLiteral("胜局\t5,13\t0\r\n"), v), 1);
    EXPECT_FALSE(at(v, "胜局").on);
    batchfilter::ReadConditions(Gen13Schema(), QStringLiteral("胜局\t5,13"), v);
    EXPECT_TRUE(at(v, "胜局").on);
    at(v, "复式匹配").on = true;
    // Only the first of the three lines is counted. It lacks the range, so the row goes off and
    // keeps its earlier 3,9.
    EXPECT_EQ(batchfilter::ReadConditions(Gen13Schema(),
                                          QStringLiteral("复式匹配\t3-1\t精确匹配\r\n注数序列\t512\r\nxx\tyy\r\n"), v),
              1);
    EXPECT_EQ(at(v, "复式匹配"), (batchfilter::ConditionState{false, "3-1", "精确匹配", "3,9"}));
    // When a key occurs twice, the last line wins.
    EXPECT_EQ(batchfilter::ConditionLineField(QStringLiteral("注数序列\t1\r\n注数序列\t512x2\r\n"),
                                              QStringLiteral("注数序列")),
              QStringLiteral("512x2"));
}

TEST(GenConditions, WrittenTextReadsBackEqual) {
    ConditionValues v = batchfilter::DefaultValues(Gen13Schema());
    at(v, "媒体名称") = {true, "abc", {}, {}};
    at(v, "平局") = {true, "2,9", {}, {}};
    // A row that is off still has its texts written, so they must survive the round trip too.
    at(v, "单注命中") = {false, "3-1-0-3-1-0-3-1-0-3-1-0-3-1", "5,9", {}};
    at(v, "复式匹配") = {true, "310-31", "相似匹配", "2,8"};
    const QString text = batchfilter::WriteConditions(Gen13Schema(), v);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 13);
    EXPECT_TRUE(text.endsWith(QStringLiteral("复式匹配\t310-31\t相似匹配\t2,8\r\n")));
    ConditionValues back = batchfilter::DefaultValues(Gen13Schema());
    // Every flag is inverted beforehand, so equality proves that reading sets both on and off.
    for (auto& s : back) s.on = !s.on;
    EXPECT_EQ(batchfilter::ReadConditions(Gen13Schema(), text, back), 13);
    EXPECT_EQ(back, v);
}

TEST(GenConditions, StakeSequences) {
    ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
    model::LoadGlobalData();
    generate::BetCountIndex();
    // Both x and × are accepted: 10 + 100 gives 110, and 5x5 adds nothing.
    EXPECT_EQ(generate::ExpandStakeSequence(
                  generate::ParseStakeSequence(QStringLiteral("512x10 2048×100;5x5"), 14))
                  .size(),
              110u);
    EXPECT_TRUE(generate::ParseStakeSequence(QStringLiteral("8192x3"), 9).empty());
}

}  // namespace test_gen_conditions
