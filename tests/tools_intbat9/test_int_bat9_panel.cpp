/*
 * Checks the plain functions behind the batch window without building the window: layout item
 * texts, clicks on the match boxes, status texts and the reading of typed or stored numbers. The
 * fixture writes the global data file and loads it before each test, because the layout lists are
 * compared with the model's table. Refused input shows as an empty optional, or as 0 or an empty
 * list for the layout functions.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "tools/intbat9/IntBat9Panel.h"

namespace test_int_bat9_panel {

using namespace intbat9;

class IntBat9PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no case runs on tables that were
        // not loaded.
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
    }
};

TEST_F(IntBat9PanelTest, LayoutItemsFollowTheMatchCount) {
    const QStringList nine = LayoutItems(9);
    ASSERT_EQ(nine.size(), qsizetype(model::BetCountsUpTo(9).size()));
    EXPECT_EQ(nine.first(), QStringLiteral("1[9,0,0]"));
    EXPECT_TRUE(nine.contains(QStringLiteral("19683[0,0,9]")));
    EXPECT_TRUE(nine.contains(QStringLiteral("72[4,3,2]")));
    // Both items need more than nine matches: 0+0+10 is 10 and 3+11+0 is 14. An accepted item such
    // as 72[4,3,2] adds up to 9, and 2^3 * 3^2 gives its 72.
    EXPECT_FALSE(nine.contains(QStringLiteral("59049[0,0,10]")) || nine.join(',').contains("2048["));
    EXPECT_TRUE(LayoutItems(14).contains(QStringLiteral("4782969[0,0,14]")));
    EXPECT_TRUE(LayoutItems(14).contains(QStringLiteral("2048[3,11,0]")));
    EXPECT_EQ(LayoutItems(1), (QStringList{"1[1,0,0]", "2[0,1,0]", "3[0,0,1]"}));
    EXPECT_TRUE(LayoutItems(0).isEmpty());
    EXPECT_TRUE(LayoutItems(15).isEmpty());
    EXPECT_EQ(LayoutBetCount(QStringLiteral("2048[3,11,0]")), 2048);
    EXPECT_EQ(LayoutBetCount(QStringLiteral("x")), 0);
}

TEST_F(IntBat9PanelTest, MatchBoxButtons) {
    GameBoxes some{};
    some[0] = some[13] = true;
    GameBoxes all;
    all.fill(true);
    // The typed "9" has no effect here, since the number is read only under the Ctrl mask 2.
    EXPECT_EQ(GameBoxesAfterClick(some, true, 0, "9"), all);
    EXPECT_EQ(GameBoxesAfterClick(some, false, 0, "9"), GameBoxes{});
    // Shift inverts with either button.
    for (bool button : {true, false}) {
        const auto inv = GameBoxesAfterClick(some, button, 1, "9");
        ASSERT_TRUE(inv);
        for (size_t i = 0; i < 14; ++i) EXPECT_EQ((*inv)[i], !some[i]) << i;
    }
    // Ctrl ticks the first n: 5, 0 and 14; 15, -1 and a non-number change nothing.
    const auto five = GameBoxesAfterClick(all, false, 2, " 5 ");
    ASSERT_TRUE(five);
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ((*five)[i], i < 5) << i;
    EXPECT_EQ(GameBoxesAfterClick(all, true, 2, "0"), GameBoxes{});
    EXPECT_EQ(GameBoxesAfterClick(GameBoxes{}, false, 2, "14"), all);
    for (const char* no : {"15", "-1", "abc", ""}) EXPECT_FALSE(GameBoxesAfterClick(some, true, 2, no)) << no;
    // Other masks act as a plain click.
    EXPECT_EQ(GameBoxesAfterClick(some, true, 3, "9"), all);
    EXPECT_EQ(GameBoxesAfterClick(some, false, 4, "9"), GameBoxes{});
}

TEST_F(IntBat9PanelTest, TextsAndTemplate) {
    EXPECT_EQ(TaskTotalText(20, 113328), QStringLiteral("20条，113328注。"));
    // This total is beyond 32 bits, so the count must stay 64-bit up to the text.
    EXPECT_EQ(TaskTotalText(1000, 4782969000LL), QStringLiteral("1000条，4782969000注。"));
    EXPECT_EQ(DefaultOutputTemplate(),
              QDir::homePath() + QStringLiteral("/足彩媒体/<期号>_<依据>_<注数>_Q<次序>_<条数>_<组号>.txt"));
    EXPECT_EQ(GamesOfText(QStringLiteral(" 9 ")), 9);
    EXPECT_EQ(GamesOfText(QStringLiteral("2.5")), 2);
    EXPECT_FALSE(GamesOfText(QStringLiteral("9a")));
}

TEST_F(IntBat9PanelTest, StoredListIndexes) {
    struct Case {
        const char* text;
        int count;
        int want;  // -1: refused
    };
    // The sign is checked before rounding, the upper bound after it: -0.4 is refused although it
    // would round to 0, and 13.6 becomes 14, one past the last of 14 items. 4.5 gives 4, not 5.
    const Case cases[] = {{"0", 14, 0},   {"13", 14, 13}, {"14", 14, -1},  {"-0.4", 14, -1}, {"-1", 14, -1},
                          {"0.4", 14, 0}, {"3.6", 14, 4}, {"4.5", 14, 4},  {"13.6", 14, -1}, {" 5 ", 14, 5},
                          {"+2", 14, 2},  {"", 14, -1},   {"abc", 14, -1}, {"0", 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(StoredListIndex(QString::fromLatin1(c.text), c.count).value_or(-1), c.want) << c.text;
}

}  // namespace test_int_bat9_panel
