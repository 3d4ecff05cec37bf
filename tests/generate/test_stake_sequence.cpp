#include <gtest/gtest.h>

#include "generate/BetCountIndex.h"
#include "generate/StakeSequence.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"

namespace test_stake_sequence {

using generate::ExpandStakeSequence;
using generate::ParseStakeSequence;
using generate::StakeEntry;

class StakeSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_EQ(model::BetCountTable.size(), 120u);
    }
    static int32_t row(int32_t betCount) { return generate::BetCountRow(QString::number(betCount)); }
    // The bet counts the slots name.
    static std::vector<int32_t> countsOf(const generate::StakeSlots& list) {
        std::vector<int32_t> out;
        for (int32_t r : list.ToVector()) out.push_back(model::BetCountTable[size_t(r)].BetCount);
        return out;
    }
};

TEST_F(StakeSequenceTest, ReadsItemsSeparatorsAndRepeats) {
    struct Case {
        const char16_t* text;
        int32_t games;
        std::vector<StakeEntry> entries;
        std::vector<int32_t> slotCounts;  // as bet counts
    };
    const std::vector<Case> cases = {
        {u"2048", 14, {{2048, 1}}, {2048}},
        {u"2048*3,4096", 14, {{2048, 3}, {4096, 1}}, {2048, 2048, 2048, 4096}},
        {u"2048x3；4096", 14, {{2048, 3}, {4096, 1}}, {2048, 2048, 2048, 4096}},
        {u"2048*0", 14, {{2048, 0}}, {}},
        {u"2047,abc,,4096", 14, {{4096, 1}}, {4096}},
        {u"2048*abc", 14, {{2048, 1}}, {2048}},
        {u"96*3,128", 14, {{96, 3}, {128, 1}}, {96, 96, 96, 128}},
        {u"96x3", 14, {{96, 3}}, {96, 96, 96}},
        {u"96X3", 14, {{96, 3}}, {96, 96, 96}},
        {u"96×3", 14, {{96, 3}}, {96, 96, 96}},
        // A blank separates items: "*" alone is no item, 3 is the layout of one triple.
        {u"96 * 3", 14, {{96, 1}, {3, 1}}, {96, 3}},
        {u"96；128，1536|2048", 14, {{96, 1}, {128, 1}, {1536, 1}, {2048, 1}}, {96, 128, 1536, 2048}},
        {u"96*", 14, {{96, 1}}, {96}},
        {u"96*abc", 14, {{96, 1}}, {96}},
        {u"96*2*5", 14, {{96, 2}}, {96, 96}},
        {u"96*2.5;128*3.5", 14, {{96, 2}, {128, 4}}, {96, 96, 128, 128, 128, 128}},
        {u"96,96", 14, {{96, 1}, {96, 1}}, {96, 96}},
        {u" 2048 ", 14, {{2048, 1}}, {2048}},
        {u"96*0", 14, {{96, 0}}, {}},
        // A repeat count below 1 gives no slots; the other items still count.
        {u"96*-2,128", 14, {{96, -2}, {128, 1}}, {128}},
        {u"96*-2", 14, {{96, -2}}, {}},
        {u"100", 14, {}, {}},
        {u"096", 14, {}, {}},
        {u"96.0", 14, {}, {}},
        // Only blanks are trimmed: a tab or an ideographic space stays and makes no key.
        {u"96\t", 14, {}, {}},
        {u"96\u3000,128", 14, {{128, 1}}, {128}},
        {u"abc", 14, {}, {}},
        {u"*3", 14, {}, {}},
        {u"", 14, {}, {}},
        {u"2048", 10, {}, {}},  // 11 doubles do not fit 10 games
        {u"2048", 11, {{2048, 1}}, {2048}},
        {u"2048", 0, {}, {}},
        {u"2048", 15, {}, {}},
        {u"8192x3", 9, {}, {}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString() + " / " + std::to_string(c.games));
        const std::vector<StakeEntry> entries = ParseStakeSequence(text, c.games);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(countsOf(ExpandStakeSequence(entries)), c.slotCounts);
    }
}

TEST_F(StakeSequenceTest, WeightsSpreadInItemOrder) {
    const generate::StakeSlots list =
        ExpandStakeSequence(ParseStakeSequence(QStringLiteral("512x10 2048×100;5x5"), 14));
    ASSERT_EQ(list.size(), 110u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], row(i < 10 ? 512 : 2048)) << i;
}

// The slot count is a Long: any count of slots up to its end is taken without writing the
// slots out; a repeat count beyond a Long, or a sum beyond one, leaves the sequence not set.
TEST_F(StakeSequenceTest, RepeatCountsUpToALongAndBeyond) {
    const auto huge = ParseStakeSequence(QStringLiteral("96*99999999999"), 14);
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].Repeat, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(huge[0].RepeatBeyondLong);
    EXPECT_TRUE(ExpandStakeSequence(huge).empty());
    EXPECT_TRUE(ExpandStakeSequence(ParseStakeSequence(QStringLiteral("128,96*-99999999999"), 14)).empty());
    EXPECT_TRUE(ExpandStakeSequence(ParseStakeSequence(QStringLiteral("96*2147483647,128"), 14)).empty());

    const generate::StakeSlots most =
        ExpandStakeSequence(ParseStakeSequence(QStringLiteral("128*60000000,96*2087483647"), 14));
    ASSERT_EQ(most.size(), 2147483647u);
    EXPECT_EQ(most[0], row(128));
    EXPECT_EQ(most[59999999], row(128));
    EXPECT_EQ(most[60000000], row(96));
    EXPECT_EQ(most[2147483646u], row(96));
}

}  // namespace test_stake_sequence
