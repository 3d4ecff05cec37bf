// The shared 14-match choice: the √/× rule with its modifiers, the odds order of the boxes,
// the quick picks with and without an odds order, the toggle label, the team labels and the
// count, in both layouts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "model/IssueTable.h"
#include "platform/ui/ModifierState.h"
#include "uikit/MatchChoice.h"

namespace test_match_choice {

using uikit::MatchBoxes;
using uikit::MatchChoice;

namespace {

QString ticks(const MatchChoice& c) {
    QString s;
    for (bool b : c.state()) s += b ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

MatchBoxes boxesOf(const char* bits) {
    MatchBoxes b{};
    for (int i = 0; i < 14; ++i) b[size_t(i)] = bits[i] == '1';
    return b;
}

void useIssue(std::vector<int32_t> order, bool teams) {
    model::ResetIssueTable();
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    model::IssueRecord* r = model::CurrentRecord();
    r->ChoiceOrder = std::move(order);
    if (teams) {
        r->Teams.dim(14);
        for (int m = 0; m < 14; ++m) {
            r->Teams(0, m) = QStringLiteral("主%1").arg(m + 1);
            r->Teams(1, m) = QStringLiteral("客%1").arg(m + 1);
        }
    }
}

MatchChoice::Options rowOptions() {
    MatchChoice::Options o;
    o.allClearButtons = true;
    return o;
}

MatchChoice::Options columnOptions() {
    MatchChoice::Options o;
    o.layout = MatchChoice::Layout::Column;
    o.quickPicks = true;
    o.startChecked = true;
    return o;
}

}  // namespace

TEST(MatchChoiceRules, AllClearButtonsReadTheModifiers) {
    const MatchBoxes some = boxesOf("10100000000001");
    const uikit::MatchOrder order = {13, 2, 0, 1, 3, 4, 6, 7, 8, 5, 9, 10, 11, 12};
    struct Case {
        bool all;
        int shift;
        bool ordered;
        bool haveOrder;
        const char* expect;  // nullptr: no result
    } cases[] = {
        {true, 0, false, false, "11111111111111"},
        {false, 0, false, false, "00000000000000"},
        {false, 1, false, false, "01011111111110"},  // Shift alone inverts, on either button
        {true, 1, false, false, "01011111111110"},
        {true, 2, true, false, "11111111100000"},    // Ctrl with the boxes in odds order: boxes 0..8
        {false, 2, false, true, "11111011100001"},   // Ctrl: the matches order[0..8]
        {true, 2, false, false, nullptr},            // Ctrl without an order: nothing
        {true, 3, false, false, "11111111111111"},   // Shift+Ctrl is a plain click
        {false, 4, false, false, "00000000000000"},  // so is Alt
    };
    for (const Case& c : cases) {
        const auto r = uikit::BoxesAfterAllClear(some, c.all, c.shift, c.ordered,
                                                 c.haveOrder ? std::optional(order) : std::nullopt);
        if (!c.expect) {
            EXPECT_FALSE(r) << c.shift;
            continue;
        }
        ASSERT_TRUE(r) << c.shift;
        EXPECT_EQ(*r, boxesOf(c.expect)) << c.all << " " << c.shift;
    }
}

TEST(MatchChoice, RowBoxesFollowTheOddsOrderAndKeepTheirTicks) {
    useIssue({5, 2, 0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}, false);
    MatchChoice c(rowOptions());
    EXPECT_EQ(c.numberText(0), QStringLiteral("01"));
    EXPECT_EQ(c.numberText(13), QStringLiteral("14"));
    c.setChecked(0, true);
    c.setChecked(1, true);
    EXPECT_EQ(c.countLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(c.checkedMatches(), (std::vector<int32_t>{0, 1}));
    ASSERT_TRUE(c.setMatchOrder(model::CurrentRecord()->ChoiceOrder));
    EXPECT_EQ(c.numberText(0), QStringLiteral("06"));
    EXPECT_EQ(c.numberText(1), QStringLiteral("03"));
    EXPECT_EQ(ticks(c), QStringLiteral("11000000000000"));
    EXPECT_EQ(c.checkedMatches(), (std::vector<int32_t>{5, 2}));  // box order, not match order
    EXPECT_EQ(c.checkedBoxes(), (std::vector<int32_t>{0, 1}));
    // A list that is not each match once puts the boxes back in match order.
    EXPECT_FALSE(c.setMatchOrder(std::vector<int32_t>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_FALSE(c.ordered());
    EXPECT_EQ(c.numberText(0), QStringLiteral("01"));
    model::ResetIssueTable();
}

TEST(MatchChoice, CtrlPickWithoutAnOddsOrderLeavesTheTicksAndSaysSo) {
    model::ResetIssueTable();
    MatchChoice c(rowOptions());
    QStringList said;
    QObject::connect(&c, &MatchChoice::message, [&said](const QString& t) { said << t; });
    c.setChecked(4, true);
    c.clickAllClear(true, ui::kCtrlMask);
    EXPECT_EQ(ticks(c), QStringLiteral("00001000000000"));
    EXPECT_EQ(said, QStringList{uikit::NoOddsOrderText()});
    useIssue({13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, false);
    c.clickAllClear(false, ui::kCtrlMask);
    EXPECT_EQ(ticks(c), QStringLiteral("00000111111111"));
    EXPECT_EQ(c.countLabel()->text(), QStringLiteral("9"));
    // With the modifier rules off every click is plain.
    MatchChoice::Options plain = rowOptions();
    plain.modifierRules = false;
    MatchChoice p(plain);
    p.clickAllClear(true, ui::kShiftMask);
    EXPECT_EQ(ticks(p), QStringLiteral("11111111111111"));
    model::ResetIssueTable();
}

TEST(MatchChoice, ColumnQuickPicksTeamsAndToggleLabel) {
    useIssue({5, 2, 0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13}, true);
    MatchChoice c(columnOptions());
    int changed = 0;
    QObject::connect(&c, &MatchChoice::changed, [&changed](int) { ++changed; });
    EXPECT_EQ(c.count(), 14);
    EXPECT_EQ(c.teamText(0), QStringLiteral("主  队 - 客  队"));
    c.showTeams(model::CurrentRecord());
    EXPECT_EQ(c.teamText(0), QStringLiteral("主1 - 客1"));
    EXPECT_EQ(c.teamText(13), QStringLiteral("主14 - 客14"));
    EXPECT_EQ(c.numberText(2), QStringLiteral("03."));
    auto* count = c.findChild<QLabel*>(QStringLiteral("lblGameCount"));
    ASSERT_TRUE(count);

    c.tickRange(0, 8);
    EXPECT_EQ(ticks(c), QStringLiteral("11111111100000"));
    EXPECT_EQ(count->text(), QStringLiteral("9"));
    EXPECT_EQ(changed, 1) << "one signal per pick";
    c.tickRange(5, 13);
    EXPECT_EQ(ticks(c), QStringLiteral("00000111111111"));
    ASSERT_TRUE(c.tickOddsRange(0, 8));
    EXPECT_EQ(ticks(c), QStringLiteral("11111111100000"));
    ASSERT_TRUE(c.tickOddsRange(5, 13));
    EXPECT_EQ(ticks(c), QStringLiteral("00001011111111"));  // positions 5..13: matches 5, 7 .. 14

    // The toggle: on "√" with all ticked nothing happens; 全 选 / 全 清 set the caption.
    c.pickAll();
    EXPECT_EQ(c.toggleText(), QStringLiteral("×"));
    c.clickToggle();
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.toggleText(), QStringLiteral("√"));
    c.clickToggle();
    EXPECT_EQ(c.count(), 14);
    EXPECT_EQ(c.toggleText(), QStringLiteral("×"));
    c.pickNone();
    c.tickAll();  // all ticked by hand while the caption reads "√"
    EXPECT_EQ(c.toggleText(), QStringLiteral("√"));
    c.clickToggle();
    EXPECT_EQ(c.count(), 14);
    EXPECT_EQ(c.toggleText(), QStringLiteral("√"));
    c.pickAll();
    c.clearAll();  // none ticked while the caption reads "×"
    c.clickToggle();
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.toggleText(), QStringLiteral("×"));
    // A single box changes the count, not the caption.
    c.box(3)->setChecked(true);
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    EXPECT_EQ(c.toggleText(), QStringLiteral("×"));

    // Without an odds order: the ticks stay and the pick says why.
    model::CurrentRecord()->ChoiceOrder.clear();
    int said = 0;
    QObject::connect(&c, &MatchChoice::message, [&said](const QString&) { ++said; });
    EXPECT_FALSE(c.tickOddsRange(0, 8));
    EXPECT_EQ(ticks(c), QStringLiteral("00010000000000"));
    EXPECT_EQ(said, 1);
    // Names of fewer than 14 matches keep the design caption.
    model::CurrentRecord()->Teams.dim(13);
    c.showTeams(model::CurrentRecord());
    EXPECT_EQ(c.teamText(0), QStringLiteral("主  队 - 客  队"));
    model::ResetIssueTable();
}

}  // namespace test_match_choice
