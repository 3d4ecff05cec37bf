// Compact media group: sorts, selections, exclusion of repeats, renaming and mask replacement.
#include <gtest/gtest.h>

#include <vector>

#include "groups/GroupOrder.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "test_mediagroupa_data.h"

namespace test_grouporder {

using groups::cMediaGroupA;
using model::MaskItems;
using namespace mediagroupa_test;

namespace {

// Records named "1", "2", ... with the given stored bet counts (masks all "3").
cMediaGroupA numbered(const std::vector<int32_t>& amounts) {
    cMediaGroupA g;
    for (size_t i = 0; i < amounts.size(); ++i)
        g.AddItems(fill(1), amounts[i], QString::number(i + 1), QStringLiteral("a%1").arg(i + 1));
    return g;
}

cMediaGroupA numbered(int n) { return numbered(std::vector<int32_t>(static_cast<size_t>(n), 1)); }

// The record names in record order.
std::vector<int> names(const cMediaGroupA& g) {
    std::vector<int> out;
    for (int32_t i = 1; i <= g.Count(); ++i) out.push_back(g.Name(i).toInt());
    return out;
}

// Masks with t3 "3"s, t1 "1"s, t0 "0"s in the first matches, the rest single "3".
MaskItems withCounts(int threes, int ones, int zeros) {
    MaskItems m = fill(0);
    int j = 0;
    for (int k = 0; k < threes; ++k) m[j++] |= 1;
    j = 0;
    for (int k = 0; k < ones; ++k) m[j++] |= 2;
    j = 0;
    for (int k = 0; k < zeros; ++k) m[j++] |= 4;
    for (auto& b : m)
        if (!b) b = 1;
    return m;
}

}  // namespace

TEST(GroupOrder, SortKeepsTheIndexSortOrderOfEqualAmounts) {
    const std::vector<std::vector<int>> expected = {
        {2, 1}, {3, 2, 1}, {4, 3, 2, 1}, {5, 4, 3, 2, 1}, {5, 6, 4, 3, 2, 1}};
    for (int n = 2; n <= 6; ++n) {
        for (int32_t direct : {0, 1}) {
            cMediaGroupA g = numbered(n);
            g.Sort(direct);
            EXPECT_EQ(names(g), expected[static_cast<size_t>(n - 2)]) << n << " direct " << direct;
        }
    }
}

TEST(GroupOrder, SortByStoredAmountBothWays) {
    cMediaGroupA g = numbered({10, 20, 10});
    g.Sort(0);
    EXPECT_EQ(names(g), (std::vector<int>{1, 3, 2}));
    g = numbered({10, 20, 10});
    g.Sort(1);
    EXPECT_EQ(names(g), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(g.Capacity(), 3);

    cMediaGroupA one = numbered(std::vector<int32_t>{5});
    one.Sort(1);
    EXPECT_EQ(names(one), std::vector<int>{1});
}

TEST(GroupOrder, SortUsesStoredAmountMediaSortTheMasks) {
    cMediaGroupA g;
    MaskItems eight = fill(1);
    eight[0] = eight[1] = eight[2] = 3;  // 8 single bets
    g.AddItems(eight, 1, QStringLiteral("1"), QString());
    g.AddItems(fill(1), 100, QStringLiteral("2"), QString());  // 1 single bet, stored 100
    cMediaGroupA h = g;
    g.Sort(0);
    EXPECT_EQ(names(g), (std::vector<int>{1, 2}));
    h.MediaSort(groups::SortByBetCount, 0);
    EXPECT_EQ(names(h), (std::vector<int>{2, 1}));
    EXPECT_EQ(h.Amount(1), 100);  // the records travel whole
}

TEST(GroupOrder, MediaSortKeys) {
    // Records 1..4: (t3, t1, t0) chosen so each key gives a different order.
    cMediaGroupA g;
    const MaskItems m[4] = {withCounts(14, 2, 0), withCounts(14, 0, 5), withCounts(14, 1, 1),
                            withCounts(14, 3, 3)};
    for (int i = 0; i < 4; ++i) g.AddItems(m[i], 1, QString::number(i + 1), QString());
    struct Case {
        int32_t key, direct;
        std::vector<int> order;
    };
    const Case cases[] = {
        {groups::SortByRecordNumber, 0, {1, 2, 3, 4}},
        {groups::SortByRecordNumber, 1, {1, 2, 3, 4}},
        {groups::SortByT1, 0, {2, 3, 1, 4}},
        {groups::SortByT1, 1, {4, 1, 3, 2}},
        {groups::SortByT0, 0, {1, 3, 4, 2}},
        {groups::SortByT310, 0, {2, 3, 1, 4}},      // t3 equal throughout: t1 decides
        {groups::SortByBetCount, 1, {2, 4, 1, 3}},  // 32, 27, 4, 3 single bets
    };
    for (const Case& c : cases) {
        cMediaGroupA h = g;
        h.MediaSort(c.key, c.direct);
        EXPECT_EQ(names(h), c.order) << "key " << c.key << " direct " << c.direct;
    }
}

TEST(GroupOrder, UnknownSortKeyFailsAndLeavesTheGroup) {
    for (int32_t key : {-1, 12}) {
        cMediaGroupA g = numbered({3, 1, 2});
        EXPECT_EQ(errorOf([&] { g.MediaSort(key, 0); }), 9);
        EXPECT_EQ(errorOf([&] { g.MediaSortSel(key, 0, 1, 2); }), 9);
        EXPECT_EQ(errorOf([&] { g.MediaSortSelect(key, 0, 1, 1); }), 9);
        EXPECT_EQ(names(g), (std::vector<int>{1, 2, 3}));
    }
    // No record due: the group is emptied before any key is read.
    cMediaGroupA g = numbered({3, 1, 2});
    g.MediaSortSel(99, 0, 4, 1);
    EXPECT_EQ(g.Count(), 0);
    // A group of one record is never sorted, so no key is looked at.
    cMediaGroupA one = numbered(1);
    EXPECT_EQ(errorOf([&] { one.MediaSort(99, 0); }), 0);
}

TEST(GroupOrder, MediaSelectRanges) {
    struct Case {
        int32_t from, size;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {8, 5, {8, 9, 10}},
        {3, 0, {}},
        {11, 5, {}},
        {2, 3, {2, 3, 4}},
        {1, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        cMediaGroupA g = numbered(10);
        g.MediaSelect(c.from, c.size);
        EXPECT_EQ(names(g), c.kept) << c.from << "," << c.size;
        EXPECT_EQ(g.Capacity(), g.Count());
    }
    cMediaGroupA one = numbered(1);
    one.MediaSelect(5, 0);
    EXPECT_EQ(one.Count(), 1);

    // A start below 1 with records due fails; the group stays.
    cMediaGroupA g = numbered(10);
    EXPECT_EQ(errorOf([&] { g.MediaSelect(0, 3); }), 9);
    EXPECT_EQ(g.Count(), 10);
    EXPECT_EQ(errorOf([&] { g.MediaSelect(-5, 3); }), 9);
    EXPECT_EQ(g.Count(), 10);
}

TEST(GroupOrder, MediaSelect3TakesOverlappingPartsTwice) {
    cMediaGroupA g = numbered(10);
    g.MediaSelect3(2, 3, 2);
    EXPECT_EQ(names(g), (std::vector<int>{1, 2, 4, 5, 6, 9, 10}));

    g = numbered(10);
    g.MediaSelect3(10, 0, 10);
    EXPECT_EQ(names(g), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The copies are independent records.
    g.setName(1, QStringLiteral("99"));
    EXPECT_EQ(g.Name(11), QStringLiteral("1"));

    g = numbered(10);
    g.MediaSelect3(0, 0, 0);
    EXPECT_EQ(g.Count(), 10);
    g.MediaSelect3(0, 15, 0);  // lowered to 10
    EXPECT_EQ(names(g), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    g.MediaSelect3(0, 4, 0);  // middle of 10: from (10 - 4) \ 2 + 1 = 4
    EXPECT_EQ(names(g), (std::vector<int>{4, 5, 6, 7}));
}

TEST(GroupOrder, MediaSortSelAndSortSelect) {
    cMediaGroupA g = numbered({50, 10, 40, 20, 30});
    g.MediaSortSel(groups::SortByRecordNumber, 0, 2, 2);
    EXPECT_EQ(names(g), (std::vector<int>{2, 3}));

    // Keys from the masks: bet counts 1, 2, 4, 8, 16 for records 5, 4, 3, 2, 1.
    auto byBets = [] {
        cMediaGroupA h;
        for (int i = 0; i < 5; ++i) {
            MaskItems m = fill(1);
            for (int j = 0; j < 4 - i; ++j) m[j] = 3;
            h.AddItems(m, 1, QString::number(i + 1), QString());
        }
        return h;
    };
    g = byBets();
    g.MediaSortSel(groups::SortByBetCount, 1, 2, 10);  // descending, from the second
    EXPECT_EQ(names(g), (std::vector<int>{2, 3, 4, 5}));
    g = byBets();
    g.MediaSortSel(groups::SortByBetCount, 0, 9, 1);  // nothing left: emptied
    EXPECT_EQ(g.Count(), 0);

    g = byBets();
    g.MediaSortSelect(groups::SortByBetCount, 0, 1, 2);
    EXPECT_EQ(names(g), (std::vector<int>{5, 2, 1}));  // lowest, then the two highest ascending

    g = byBets();
    g.MediaSortSelect(groups::SortByBetCount, 0, 3, 2);  // 3 + 2 = Count: unchanged, unsorted
    EXPECT_EQ(names(g), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(errorOf([&] { g.MediaSortSelect(groups::SortByBetCount, 0, 0, 0); }), 9);
    EXPECT_EQ(g.Count(), 5);
}

TEST(GroupOrder, MediaSelectByAuthor) {
    auto group = [] {
        cMediaGroupA g;
        const char* authors[] = {"a", "B", "a", "c"};
        for (int i = 0; i < 4; ++i)
            g.AddItems(fill(1), 1, QString::number(i + 1), QString::fromLatin1(authors[i]));
        return g;
    };
    cMediaGroupA g = group();
    EXPECT_EQ(g.MediaSelectByAuthor({QStringLiteral("A"), QStringLiteral("b")}, 3), 3);
    EXPECT_EQ(names(g), (std::vector<int>{1, 3, 2}));

    // Stops after the entry that reaches lSelect; an author's records are taken whole.
    g = group();
    EXPECT_EQ(g.MediaSelectByAuthor({QStringLiteral("a"), QStringLiteral("c")}, 1), 2);
    EXPECT_EQ(names(g), (std::vector<int>{1, 3}));

    // Too few: 0 and no change.
    g = group();
    EXPECT_EQ(g.MediaSelectByAuthor({QStringLiteral("c"), QStringLiteral("x")}, 2), 0);
    EXPECT_EQ(g.Count(), 4);
    EXPECT_EQ(g.MediaSelectByAuthor({}, 1), 0);

    // More taken than the group holds (an author twice) and nothing taken for lSelect 0: error 9.
    EXPECT_EQ(errorOf([&] {
                  g.MediaSelectByAuthor({QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a")}, 9);
              }),
              9);
    EXPECT_EQ(errorOf([&] { g.MediaSelectByAuthor({QStringLiteral("x"), QStringLiteral("a")}, 0); }), 9);
    EXPECT_EQ(g.Count(), 4);
    // An author twice within the group's size takes its records twice.
    EXPECT_EQ(g.MediaSelectByAuthor({QStringLiteral("a"), QStringLiteral("A")}, 4), 4);
    EXPECT_EQ(names(g), (std::vector<int>{1, 3, 1, 3}));
}

TEST(GroupOrder, ExpectSortText) {
    EXPECT_EQ(groups::ExpectSortText(0.5f), QStringLiteral(" 0.50"));
    EXPECT_EQ(groups::ExpectSortText(9.99f), QStringLiteral(" 9.99"));
    EXPECT_EQ(groups::ExpectSortText(10.0f), QStringLiteral("10.00"));
    EXPECT_EQ(groups::ExpectSortText(0.0f), QStringLiteral(" 0.00"));
}

class GroupOrderIssue : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::IssueRecord& r = model::IssueTable()[0];
        r.Probs.dim(14);
        for (int m = 0; m < 14; ++m) {
            r.Probs(0, m) = 0.99f;
            r.Probs(1, m) = 0.005f;
            r.Probs(2, m) = 0.005f;
        }
        // Odds order: position p holds match 13 - p; choices: first "1", second "3", third "0".
        for (int p = 0; p < 14; ++p) r.ChoiceOrder.push_back(13 - p);
        r.OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            r.OddsChoices(0, m) = 1;
            r.OddsChoices(1, m) = 0;
            r.OddsChoices(2, m) = 2;
        }
        model::setCurrentIssueIndex(0);
        savedBasis_ = model::ExpectBasis;
        model::ExpectBasis = 0;
    }
    void TearDown() override {
        model::ExpectBasis = savedBasis_;
        model::ResetIssueTable();
    }
    int32_t savedBasis_ = 0;
};

TEST_F(GroupOrderIssue, SortByExpectHighestFirst) {
    cMediaGroupA g;
    MaskItems nine = fill(0);  // 9 full matches and one "3" at 0.99: 9.99
    for (int j = 0; j < 9; ++j) nine[j] = 7;
    nine[9] = 1;
    MaskItems ten = fill(0);  // 10 full matches: 10.00
    for (int j = 0; j < 10; ++j) ten[j] = 7;
    MaskItems low = fill(0);
    low[0] = 2;  // 0.005 -> " 0.01"
    g.AddItems(low, 1, QStringLiteral("1"), QString());
    g.AddItems(nine, 1, QStringLiteral("2"), QString());
    g.AddItems(ten, 1, QStringLiteral("3"), QString());
    g.AddItems(nine, 1, QStringLiteral("4"), QString());
    g.SortByExpect();
    // Equal texts keep their record order.
    EXPECT_EQ(names(g), (std::vector<int>{3, 2, 4, 1}));

    cMediaGroupA h = g;
    h.MediaSort(groups::SortByExpectation, 1);
    EXPECT_EQ(h.Name(1), QStringLiteral("3"));
    EXPECT_EQ(h.Name(4), QStringLiteral("1"));
}

TEST_F(GroupOrderIssue, SortByChoiceCounts) {
    // First choice is "1" everywhere: sla counts the matches admitting "1".
    cMediaGroupA g;
    g.AddItems(withCounts(0, 3, 0), 1, QStringLiteral("1"), QString());
    g.AddItems(withCounts(0, 1, 0), 1, QStringLiteral("2"), QString());
    g.AddItems(withCounts(0, 2, 0), 1, QStringLiteral("3"), QString());
    g.MediaSort(groups::SortBySla, 0);
    EXPECT_EQ(names(g), (std::vector<int>{2, 3, 1}));
}

TEST(GroupOrder, ExcludeKeepsTheFirstOfEqualMasks) {
    cMediaGroupA g;
    MaskItems other = kExample;
    other[13] = 1;
    g.AddItems(kExample, 5, QStringLiteral("1"), QStringLiteral("first"));
    g.AddItems(other, 6, QStringLiteral("2"), QStringLiteral("other"));
    g.AddItems(kExample, 7, QStringLiteral("3"), QStringLiteral("copy"));
    g.AddItems(other, 8, QStringLiteral("4"), QStringLiteral("copy2"));
    g.AddItems(fill(7), 9, QStringLiteral("5"), QString());
    g.Exclude();
    EXPECT_EQ(names(g), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(g.Author(1), QStringLiteral("first"));
    EXPECT_EQ(g.Amount(1), 5);
    EXPECT_EQ(g.Capacity(), 3);

    // Bytes are compared whole: records whose decimal texts would run together alike stay apart.
    cMediaGroupA odd;
    MaskItems a = fill(1), b = fill(1);
    a[0] = 25;
    a[1] = 5;
    b[0] = 2;
    b[1] = 55;
    odd.AddItems(a, 1, QStringLiteral("1"), QString());
    odd.AddItems(b, 1, QStringLiteral("2"), QString());
    odd.Exclude();
    EXPECT_EQ(odd.Count(), 2);
}

TEST(GroupOrder, RenameNumbersTheAuthors) {
    cMediaGroupA g = numbered(3);
    g.Rename(QStringLiteral("批量"), QStringLiteral("智能媒体"), 1, QStringLiteral("000"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(g.Name(i), QStringLiteral("批量"));
        EXPECT_EQ(g.Author(i), QStringLiteral("智能媒体00%1").arg(i));
    }
    g.Rename(QStringLiteral("n"), QStringLiteral("A"), 98, QString());
    EXPECT_EQ(g.Author(1), QStringLiteral("A98"));
    EXPECT_EQ(g.Author(3), QStringLiteral("A100"));
    EXPECT_EQ(errorOf([&] { g.Rename(QStringLiteral("x"), QStringLiteral("x"), 2147483647, QString()); }), 6);
    EXPECT_EQ(g.Name(1), QStringLiteral("n"));
}

TEST_F(GroupOrderIssue, ReplaceXMatchesPositionsAndChoices) {
    auto group = [] {
        cMediaGroupA g;
        g.AddItems(fill(1), 1, QStringLiteral("1"), QString());
        g.AddItems(fill(4), 42, QStringLiteral("2"), QString());
        return g;
    };
    cMediaGroupA g = group();
    g.ReplaceX({0, 5}, 6, false, false);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(g.Items(i)[0], 6);
        EXPECT_EQ(g.Items(i)[5], 6);
        EXPECT_EQ(g.Items(i)[1], i == 1 ? 1 : 4);
    }
    EXPECT_EQ(g.Amount(2), 42);

    // Odds-order position 0 is match 13.
    g = group();
    g.ReplaceX({0}, 7, true, false);
    EXPECT_EQ(g.Items(1)[13], 7);
    EXPECT_EQ(g.Items(1)[0], 1);

    // Choices: first "1", second "3": bytItem 3 gives the mask "31" (3).
    g = group();
    g.ReplaceX({2}, 3, false, true);
    EXPECT_EQ(g.Items(1)[2], 3);
    g.ReplaceX({3}, 4, false, true);  // third choice "0"
    EXPECT_EQ(g.Items(2)[3], 4);
    g.ReplaceX({4}, 8 | 1, false, true);  // bits other than 1, 2, 4 are ignored
    EXPECT_EQ(g.Items(1)[4], 2);

    // A bad match fails; the entries before it keep their masks.
    g = group();
    EXPECT_EQ(errorOf([&] { g.ReplaceX({1, 14, 2}, 7, false, false); }), 9);
    EXPECT_EQ(g.Items(1)[1], 7);
    EXPECT_EQ(g.Items(1)[2], 1);
    EXPECT_EQ(errorOf([&] { g.ReplaceX({-1}, 7, true, false); }), 9);
}

TEST(GroupOrder, ReplaceXWithoutCurrentIssue) {
    model::ResetIssueTable();
    cMediaGroupA g = numbered(2);
    g.ReplaceX({0}, 7, false, true);  // 7 stays 7: no issue needed
    EXPECT_EQ(g.Items(2)[0], 7);
    EXPECT_EQ(errorOf([&] { g.ReplaceX({0}, 2, false, true); }), 9);
    EXPECT_EQ(errorOf([&] { g.ReplaceX({0}, 2, true, false); }), 9);
    EXPECT_EQ(g.Items(1)[0], 7);
    // Nothing to do: no error even without an issue.
    EXPECT_EQ(errorOf([&] { g.ReplaceX({}, 2, true, true); }), 0);
}

}  // namespace test_grouporder
