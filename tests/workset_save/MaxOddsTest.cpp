#include <gtest/gtest.h>

#include <array>

#include "model/IssueTable.h"
#include "workset/save/MaxOdds.h"

namespace MaxOddsTest_unit {

namespace {

// One listed issue whose match m (0-based) has the odds given by `odds(m)`.
template <typename F>
void setUpIssue(int matches, F odds) {
    model::ResetIssueTable();
    model::SetIssueList({2009069});
    model::IssueRecord& r = *model::RecordAt(0);
    r.Odds.dim(matches);
    for (int m = 0; m < matches; ++m) {
        const auto o = odds(m);
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = o[size_t(k)];
    }
}

}  // namespace

TEST(MatchesByMaxOdds, OrdersMatchesByTheirLongestOdds) {
    // Match 1: 1.50 3.80 5.20 (key 5.20); match 2: 2.10 3.10 3.40 (key 3.40); the others have
    // keys 30 - m (shorter for later matches), the longest of them in the home column for odd m.
    setUpIssue(14, [](int m) -> std::array<float, 3> {
        if (m == 0) return {1.50f, 3.80f, 5.20f};
        if (m == 1) return {2.10f, 3.10f, 3.40f};
        const float key = 30.0f - float(m);
        return m % 2 ? std::array<float, 3>{key, 3.0f, 2.0f} : std::array<float, 3>{2.0f, key, 3.0f};
    });
    const std::vector<int32_t> order = wssave::MatchesByMaxOdds(0);
    EXPECT_EQ(order, std::vector<int32_t>({2, 1, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
}

TEST(MatchesByMaxOdds, UnusableInputGivesNothing) {
    setUpIssue(14, [](int) { return std::array<float, 3>{2.0f, 3.0f, 4.0f}; });
    EXPECT_TRUE(wssave::MatchesByMaxOdds(1).empty());  // outside the table
    EXPECT_TRUE(wssave::MatchesByMaxOdds(-1).empty());
    EXPECT_EQ(wssave::MatchesByMaxOdds(0).size(), 14u);  // all equal: still a full order
    setUpIssue(13, [](int) { return std::array<float, 3>{2.0f, 3.0f, 4.0f}; });
    EXPECT_TRUE(wssave::MatchesByMaxOdds(0).empty());  // odds of 13 matches only
    setUpIssue(0, [](int) { return std::array<float, 3>{}; });
    EXPECT_TRUE(wssave::MatchesByMaxOdds(0).empty());  // odds not loaded
    model::ResetIssueTable();
}

}  // namespace MaxOddsTest_unit
