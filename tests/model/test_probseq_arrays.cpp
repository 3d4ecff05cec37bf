// An issue's results as choice ranks and back, by record and by issue number; comparing
// two result arrays; a media from a result array.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "formats/IssueArraysAB.h"
#include "formats/IssueRefresh.h"
#include "mainwin/MainStartup.h"
#include "model/IssueArrays.h"
#include "model/IssueChoiceArrays.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "support/TestSupport.h"

namespace test_probseq_arrays {

using namespace model;

namespace {

// Matches 1..3 have "3", "1", "0" as first, second and third choice; the others mix the
// orders, and their favourites' odds differ so that the choice order is not match order.
IssueRecord choiceRecord() {
    IssueRecord r;
    r.Odds.dim(14);
    const float rows[14][3] = {
        {1.50f, 3.50f, 6.00f}, {1.90f, 3.20f, 4.00f}, {2.10f, 3.10f, 3.40f}, {4.00f, 3.30f, 1.70f},
        {3.60f, 1.80f, 4.20f}, {2.60f, 3.00f, 2.30f}, {1.30f, 4.80f, 8.00f}, {5.20f, 3.90f, 1.55f},
        {2.90f, 2.20f, 3.30f}, {2.00f, 3.30f, 3.50f}, {3.10f, 3.40f, 2.05f}, {1.65f, 3.60f, 5.00f},
        {2.40f, 3.10f, 2.80f}, {3.80f, 2.15f, 3.00f},
    };
    for (int m = 0; m < 14; ++m)
        for (int k = 0; k < 3; ++k) r.Odds(k, m) = rows[m][k];
    r.Results = {0, 1, 2, 0, 1, 2, 3, 0, 0, 1, 2, 4, 2, 1};
    CalcIssueArrays(r);
    return r;
}

}  // namespace

TEST(IssueChoiceArrays, ResultsToChoiceRanks) {
    const IssueRecord r = choiceRecord();
    const auto ranks = IssueResultArray(r, 1);
    ASSERT_EQ(ranks.size(), 14u);
    EXPECT_EQ(ranks[0], 0);
    EXPECT_EQ(ranks[1], 1);
    EXPECT_EQ(ranks[2], 2);
    EXPECT_EQ(ranks[3], 2);  // "3" is the third choice of match 4
    EXPECT_EQ(ranks[6], 3);  // open matches stay open
    EXPECT_EQ(ranks[11], 3);
    EXPECT_EQ(IssueResultArray(r, 0), r.Results);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(IssueResultArray(r, 2)[i], r.Results[r.ChoiceOrder[i]]) << i;
        EXPECT_EQ(IssueResultArray(r, 3)[i], ranks[r.ChoiceOrder[i]]) << i;
    }
    EXPECT_NE(r.ChoiceOrder[0], 0);  // the fixture really reorders
    EXPECT_TRUE(IssueResultArray(r, 4).empty());
    EXPECT_TRUE(IssueResultArray(r, -1).empty());

    IssueRecord noResults = r;
    noResults.Results.clear();
    EXPECT_TRUE(IssueResultArray(noResults, 0).empty());
    IssueRecord underived;  // never derived: no ranks, no choice order
    underived.Results = r.Results;
    EXPECT_EQ(IssueResultArray(underived, 0), r.Results);
    EXPECT_TRUE(IssueResultArray(underived, 1).empty());
    EXPECT_TRUE(IssueResultArray(underived, 2).empty());
}

TEST(IssueChoiceArrays, ItemsBackToResultsInvertEveryMode) {
    const IssueRecord r = choiceRecord();
    for (int mode = 0; mode <= 3; ++mode) {
        const auto a = IssueResultArray(r, mode);
        ASSERT_EQ(a.size(), 14u) << mode;
        // Open results (3 and 4) come back as 3 in the rank modes.
        std::vector<int32_t> want = r.Results;
        if (mode == 1 || mode == 3)
            for (auto& x : want) x = x > 2 ? 3 : x;
        EXPECT_EQ(IssueItemsToResults(r, a, mode), want) << mode;
    }
    // Every bet of ranks maps to a bet of outcomes and back.
    std::vector<int32_t> items = {0, 1, 2, 2, 1, 0, 0, 1, 2, 3, 7, -1, 0, 1};
    for (int mode : {1, 3}) {
        const auto out = IssueItemsToResults(r, items, mode);
        ASSERT_EQ(out.size(), 14u);
        IssueRecord copy = r;
        copy.Results = out;
        const auto back = IssueResultArray(copy, mode);
        for (int i = 0; i < 14; ++i) EXPECT_EQ(back[i], items[i] >= 0 && items[i] <= 2 ? items[i] : 3) << i;
    }
    EXPECT_TRUE(IssueItemsToResults(r, std::vector<int32_t>(13, 0), 0).empty());
    EXPECT_TRUE(IssueItemsToResults(r, items, 5).empty());
}

TEST(IssueChoiceArrays, SplitSameDiff) {
    std::vector<int32_t> a = {0, 1, 2, 3, 3, 0, 1, 2, 0, 1, 2, 0, 1, 2};
    std::vector<int32_t> b = {0, 2, 2, 0, 1, 1, 0, 1, 0, 1, 2, 0, 1, 9};
    std::vector<int32_t> diff, same, mixed;
    ASSERT_TRUE(SplitSameDiff(a, b, diff, same, mixed));
    EXPECT_EQ(same, (std::vector<int32_t>{0, 3, 2, 3, 3, 3, 3, 3, 0, 1, 2, 0, 1, 3}));
    EXPECT_EQ(diff, (std::vector<int32_t>{3, 0, 3, 0, 3, 2, 2, 0, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(mixed, (std::vector<int32_t>{0, 0, 2, 0, 3, 2, 2, 0, 0, 1, 2, 0, 1, 3}));

    std::vector<int32_t> untouched = {7};
    EXPECT_FALSE(SplitSameDiff(a, std::vector<int32_t>(13, 0), untouched, untouched, untouched));
    EXPECT_EQ(untouched, std::vector<int32_t>{7});
}

TEST(IssueChoiceArrays, MediaFromItems) {
    const cQuarnelby m = MediaFromItems({0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, -1, 5});
    ASSERT_TRUE(m.hasItems());
    const std::vector<uint8_t> want = {1, 2, 4, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(m.Items(), want);
    const cQuarnelby none = MediaFromItems(std::vector<int32_t>(13, 0));
    EXPECT_FALSE(none.hasItems());
    EXPECT_EQ(none.Amount(), cQuarnelby().Amount());
}

// ---- by issue number, on the bundled example issues ------------------------------------

namespace {

class IssueArraysABTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(testing_support::copyExamples(tmp_.path()));
        app::SetStoreRoot(tmp_.path() + QStringLiteral("/Media/"));
        ResetIssueTable();
        SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
        ASSERT_TRUE(formats::SelectIssue(0));
    }
    void TearDown() override {
        ResetIssueTable();
        app::SetStoreRoot(QString());
    }
    QTemporaryDir tmp_;
};

}  // namespace

TEST_F(IssueArraysABTest, ConvertsWithoutMovingTheCurrentIssue) {
    const int32_t pos = IssuePosition(2026002);
    ASSERT_GT(pos, 0);
    EXPECT_EQ(RecordAt(pos)->Issue, 0);

    const auto results = formats::GetIssueArraysA(2026002, 0);
    // 1-3-1-3-3-1-*-3-1-1-3-1-1-3, the seventh match postponed.
    EXPECT_EQ(results, (std::vector<int32_t>{1, 0, 1, 0, 0, 1, 3, 0, 1, 1, 0, 1, 1, 0}));
    EXPECT_EQ(CurrentIssueIndex(), 0);         // put back
    EXPECT_EQ(RecordAt(pos)->Issue, 2026002);  // loaded once

    for (int mode = 0; mode <= 3; ++mode) {
        const auto a = formats::GetIssueArraysA(2026002, mode);
        ASSERT_EQ(a.size(), 14u) << mode;
        EXPECT_EQ(a, IssueResultArray(*RecordAt(pos), mode)) << mode;
        EXPECT_EQ(formats::GetIssueArraysB(a, 2026002, mode), IssueResultArray(*RecordAt(pos), 0)) << mode;
        EXPECT_EQ(CurrentIssueIndex(), 0);
    }
    EXPECT_EQ(formats::GetIssueArraysA(2026002, 1)[6], 3);

    // A loaded record is used as it stands; a changed result file is read by the next
    // refresh of that issue, not here.
    const QString resultFile = tmp_.path() + QStringLiteral("/Media/toto-2026002/toto-2026002-result.txt");
    ASSERT_TRUE(QFile::remove(resultFile));
    EXPECT_EQ(formats::GetIssueArraysA(2026002, 0), results);
    EXPECT_TRUE(formats::GetIssueArraysA(2026002, 4).empty());

    // Not listed, wrong items, an issue without results.
    EXPECT_TRUE(formats::GetIssueArraysA(2025999, 0).empty());
    EXPECT_TRUE(formats::GetIssueArraysB(results, 2025999, 0).empty());
    const int32_t p4 = IssuePosition(2026004);
    EXPECT_TRUE(formats::GetIssueArraysB(std::vector<int32_t>(13, 0), 2026004, 0).empty());
    EXPECT_EQ(RecordAt(p4)->Issue, 0);  // wrong items load nothing
    EXPECT_TRUE(formats::GetIssueArraysA(2026004, 0).empty());
    EXPECT_EQ(RecordAt(p4)->Issue, 2026004);
    EXPECT_EQ(CurrentIssueIndex(), 0);
}

}  // namespace test_probseq_arrays
