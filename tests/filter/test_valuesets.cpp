// Value sets: number lists, issue lists, match lists, multiples and bet-count lists.
#include <gtest/gtest.h>

#include "filter/ValueSets.h"
#include "model/GlobalTables.h"
#include "platform/vb/VbError.h"

namespace test_valuesets {

using filter::BetCountSet;
using filter::ComboMasks;
using filter::MatchNumbersToIndices;
using filter::ParseBetCountSet;
using filter::ParseMatchNumbers;
using filter::Str2Set;
using filter::Str2SetB;

using Ints = std::vector<int32_t>;

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

Ints range(int32_t a, int32_t b) {
    Ints v;
    for (int32_t i = a; i <= b; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST(ValueSetsStr2Set, Table) {
    struct Case {
        const char16_t* text;
        Ints want;
    };
    const Case cases[] = {
        {u"5,1-3,3", {5, 1, 2, 3}},     // order of first appearance, repeats dropped
        {u"9-7", {7, 8, 9}},            // reversed range
        {u"1-3,2-5", {1, 2, 3, 4, 5}},  // overlapping ranges
        {u"4-4", {4}},
        {u"1-2-3", {}},  // three parts
        {u"3-", {}},     // open-ended range is no range
        {u"-3", {-3}},   // a negative number is a number
        {u"-3-2", {}},   // three parts again
        {u"", {}},
        {u"a,b", {}},
        {u"x,7,,", {7}},       // bad and empty items skipped
        {u" 4 , 6 ", {4, 6}},  // blanks around numbers
        {u"2.5,3.5", {2, 4}},  // halves to even
        {u"1.4-3.6", {1, 2, 3, 4}},
        {u"99999999999", {}},   // does not fit a Long
        {u"1-9999999999", {}},  // nor does this end
        {u"1-a", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str2Set(q(c.text)), c.want) << QString::fromUtf16(c.text).toStdString();
}

// A range adds every whole value from its low end; one of more values than the program counts
// anywhere (3^14, the single bets of a media) adds its first 3^14 values, so that no range
// can take more memory than that.
TEST(ValueSetsStr2Set, AWideRangeAddsItsFirstValuesFromTheLowEnd) {
    for (const char16_t* text : {u"99999999-1,0", u"1-99999999,0"}) {
        const Ints v = Str2Set(q(text));
        ASSERT_EQ(v.size(), 4782970u) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(v.front(), 1);
        EXPECT_EQ(v[4782968], 4782969);
        EXPECT_EQ(v.back(), 0);
    }
    const Ints from = Str2Set(q(u"5000000-2147483647"));
    ASSERT_EQ(from.size(), 4782969u);
    EXPECT_EQ(from.back(), 5000000 + 4782968);
    EXPECT_EQ(Str2Set(q(u"1-4782969")).size(), 4782969u);
}

// The checked form reads as Str2Set but raises the overflow for a number, or a range end, that
// does not fit a Long; items that are no number are still skipped.
TEST(ValueSetsStr2SetChecked, RaisesForANumberBeyondALong) {
    struct Case {
        const char16_t* text;
        bool raises;
        Ints want;
    };
    const Case cases[] = {
        {u"5,1-3,3", false, {5, 1, 2, 3}},   {u"x,7,,1-a,3-", false, {7}},
        {u"5,99999999999", true, {}},        {u"-99999999999", true, {}},
        {u"99999999999999999999", true, {}}, {u"1-9999999999", true, {}},
        {u"2147483648", true, {}},           {u"2147483647,-2147483648", false, {2147483647, -2147483648}},
    };
    for (const Case& c : cases) {
        const std::string label = QString::fromUtf16(c.text).toStdString();
        if (c.raises) {
            try {
                filter::Str2SetChecked(q(c.text));
                ADD_FAILURE() << label << " did not raise";
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.number, 6) << label;
            }
        } else {
            EXPECT_EQ(filter::Str2SetChecked(q(c.text)), c.want) << label;
        }
    }
}

TEST(ValueSetsStr2SetB, Table) {
    struct Case {
        const char16_t* text;
        Ints want;
    };
    const Case cases[] = {
        {u"09069", {2009069}},
        {u"2009068-2009070", {2009068, 2009069, 2009070}},
        {u"2009070-2009068", {2009068, 2009069, 2009070}},
        {u"09069-09070", {2009069, 2009070}},  // short ends widened
        {u"09070-2009068", {2009068, 2009069, 2009070}},
        {u"500", {}},
        {u"4027", {}},  // too short to be widened, too small to stay
        {u"4028", {2004028}},
        {u"99999", {2099999}},
        {u"2100000", {}},
        {u"2004026-2004029", {2004028, 2004029}},  // cut to the first issue
        {u"2099998-2100005", {2099998, 2099999}},  // cut to the last
        {u"2009069,09069,9069", {2009069}},
        {u"", {}},
        {u"abc,1-2-3", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str2SetB(q(c.text)), c.want) << QString::fromUtf16(c.text).toStdString();
}

TEST(ValueSetsMatchNumbers, ParseMatchNumbersTable) {
    struct Case {
        const char16_t* text;
        Ints want;
    };
    const Case cases[] = {
        {u"3,3,15,0", {2}}, {u"a", {}},    {u"", range(0, 13)}, {u"14,1,7", {0, 6, 13}},  // ascending
        {u"1-3", {}},                                                                     // no ranges here
        {u"1-3,5", {4}},    {u"1.5", {1}},                                                // rounds to 2
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMatchNumbers(q(c.text)), c.want) << QString::fromUtf16(c.text).toStdString();
}

TEST(ValueSetsMatchNumbers, NumbersToIndices) {
    EXPECT_EQ(MatchNumbersToIndices(Ints{1, 14, 0, 15, 1}), (Ints{0, 13, 0}));
    EXPECT_EQ(MatchNumbersToIndices(Ints{}), Ints{});
    EXPECT_EQ(MatchNumbersToIndices(Ints{0, -1, 15}), Ints{});
    // The condition language's way: a match list through Str2Set.
    EXPECT_EQ(MatchNumbersToIndices(Str2Set(q(u"1-9"))), range(0, 8));
    EXPECT_EQ(MatchNumbersToIndices(Str2Set(q(u"0,15"))), Ints{});
}

TEST(ValueSetsComboMasks, Table) {
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(ComboMasks(q(u"3-1-0-31-30-10-310-*-?-3-3-3-3-3")),
              (Bytes{1, 2, 4, 3, 5, 6, 7, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(ComboMasks(q(u"3-1-0-31-30-10-310-*-?-3-3-3-3")), Bytes{});      // 13 groups
    EXPECT_EQ(ComboMasks(q(u"3-1-0-31-30-10-310-*-?-3-3-3-3-3-3")), Bytes{});  // 15 groups
    EXPECT_EQ(ComboMasks(q(u"")), Bytes{});
    // Any text counts as a group; only the digits 3, 1, 0 add bits, in any order.
    EXPECT_EQ(ComboMasks(q(u"03-x-13-0 1-3-3-3-3-3-3-3-3-3-")),
              (Bytes{5, 0, 3, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
}

namespace {

// A small bet-count table in place of the data file's, restored afterwards.
class ValueSetsBetCounts : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = model::BetCountTable;
        model::BetCountTable = {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {1, 1, 6}, {0, 3, 8}, {2, 0, 9}};
    }
    void TearDown() override { model::BetCountTable = saved_; }
    std::vector<model::BetCountRecord> saved_;
};

struct Entry {
    int32_t key, row;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const BetCountSet& s) {
    std::vector<Entry> v;
    for (int i = 0; i < s.Count(); ++i) v.push_back({s.Keys[size_t(i)], s.Items[size_t(i)]});
    return v;
}

}  // namespace

TEST_F(ValueSetsBetCounts, Table) {
    struct Case {
        const char16_t* text;
        std::vector<Entry> want;
    };
    const Case cases[] = {
        {u"", {}},
        {u"6", {{6, 4}}},
        {u"3-8", {{3, 2}, {4, 3}, {6, 4}, {8, 5}}},    // table order
        {u"8-3", {{3, 2}, {4, 3}, {6, 4}, {8, 5}}},    // reversed range
        {u"6,3-8", {{6, 4}, {3, 2}, {4, 3}, {8, 5}}},  // order of addition, no repeats
        {u"5", {}},                                    // no such bet count
        {u"9,abc,1-2-3,-3", {{9, 6}}},                 // unreadable items skipped
        {u"3%-4%", {{3, 2}, {4, 3}}},                  // percent signs dropped
        {u"7--100", {{8, 5}, {9, 6}}},
        {u"2.5", {{2, 1}}},  // halves to even
    };
    for (const Case& c : cases)
        EXPECT_EQ(entries(ParseBetCountSet(q(c.text))), c.want) << QString::fromUtf16(c.text).toStdString();

    const BetCountSet s = ParseBetCountSet(q(u"4,9"));
    EXPECT_TRUE(s.Exists(9));
    EXPECT_FALSE(s.Exists(6));
    EXPECT_EQ(s.Item(4), 3);
    EXPECT_EQ(s.Item(6), -1);
}

}  // namespace test_valuesets
