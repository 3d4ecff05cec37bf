/*
 * Checks the tables of change patterns, rows of 14 steps that turn one bet into its neighbours. A
 * step of 0 keeps a match, and 1 or 2 moves it on by that many outcomes modulo 3. The fixture
 * first loads the global tables, then the tests go from the step choices to the patterns of one
 * size, and from these to all patterns up to n changes. The last is proved by applying every row
 * to one bet and counting how often each code is reached.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "model/BetCodes.h"
#include "model/ChangePatterns.h"
#include "model/GlobalTables.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"

namespace test_changepatterns {

using namespace model;

namespace {

// Loads the global tables from the shipped data file in a private program folder.
class ChangePatternsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so all its tests share the same loaded tables.
    static void SetUpTestSuite() {
        QTemporaryDir dir;
        QFile f(testing_support::examplesPath(QStringLiteral("QuarnelbyCenter.dat")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(text::writeBytesAtomic(dir.path() + QStringLiteral("/QuarnelbyCenter.dat"), f.readAll()));
        app::SetAppFolder(dir.path());
        const GlobalLoadReport report = LoadGlobalData();
        // The folder is set back while the temporary one still exists, because that is deleted
        // when this function returns. The report is checked only afterwards, so a failed load does
        // not leave the program folder changed.
        app::SetAppFolder(testing_support::programFolder());
        ASSERT_TRUE(report.dataFileOk);
    }
};

// Copies the 14 steps so that rows can be compared by value and kept in a set.
std::vector<uint8_t> rowOf(const ChangePatternTable& t, int r) {
    return std::vector<uint8_t>(t.row(r), t.row(r) + 14);
}

}  // namespace

TEST_F(ChangePatternsTest, ChangeChoices) {
    const ChangeChoiceTable c = ChangeChoices(2);
    ASSERT_EQ(c.Choices, 4);
    // Two changed matches with two steps each give 2^2 = 4 choices, and the first match varies
    // fastest. Step 0 is absent because it would be no change.
    const uint8_t expected[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    for (int j = 0; j < 4; ++j)
        for (int t = 0; t < 2; ++t) EXPECT_EQ(c.at(t, j), expected[j][t]);
    EXPECT_TRUE(ChangeChoices(0).isEmpty());
    EXPECT_TRUE(ChangeChoices(15).isEmpty());
    EXPECT_EQ(ChangeChoices(14).Choices, 16384);
}

TEST_F(ChangePatternsTest, PatternsOfEachSizeAreAllDistinctWithKChanges) {
    EXPECT_TRUE(ChangePatternsOfSize(-1).isEmpty());
    EXPECT_TRUE(ChangePatternsOfSize(15).isEmpty());
    const ChangePatternTable zero = ChangePatternsOfSize(0);
    // Size 0 is valid and differs from an invalid size: it has one row, which changes nothing.
    ASSERT_EQ(zero.Rows, 1);
    EXPECT_EQ(rowOf(zero, 0), std::vector<uint8_t>(14, 0));

    for (int k = 1; k <= 5; ++k) {
        const ChangePatternTable t = ChangePatternsOfSize(k);
        // The count is C(14, k) * 2^k, for example 91 * 4 = 364 for two changes.
        ASSERT_EQ(t.Rows, NeighbourCounts[size_t(k)]);
        std::set<std::vector<uint8_t>> seen;
        for (int r = 0; r < t.Rows; ++r) {
            const auto row = rowOf(t, r);
            int changed = 0;
            for (uint8_t v : row) {
                ASSERT_LE(v, 2);
                changed += v != 0;
            }
            ASSERT_EQ(changed, k);
            seen.insert(row);
        }
        EXPECT_EQ(int(seen.size()), t.Rows);
    }
    // Size 1: the first subset is match 0 with both steps, then match 1.
    const ChangePatternTable one = ChangePatternsOfSize(1);
    EXPECT_EQ(one.at(0, 0), 1);
    EXPECT_EQ(one.at(0, 1), 2);
    EXPECT_EQ(one.at(1, 2), 1);
    // 14 matches with two steps give 28 rows, so the last row, 27, holds step 2 on match 13.
    EXPECT_EQ(one.at(13, 27), 2);
}

TEST_F(ChangePatternsTest, NeighbourStakesCoverEveryBetWithinNChanges) {
    EXPECT_TRUE(NeighbourStakes(-1).isEmpty());
    EXPECT_TRUE(NeighbourStakes(15).isEmpty());
    EXPECT_EQ(NeighbourStakes(0).Rows, 1);
    EXPECT_EQ(NeighbourStakes(1).Rows, 29);

    // Adding every pattern to one bet reaches each bet within n changes exactly once.
    const Stake base = Code2Stake(1234567);
    for (int n : {2, 14}) {
        const ChangePatternTable t = NeighbourStakes(n);
        // The entry at n + 1 is the number of rows with n changes or fewer: 1 + 28 + 364 = 393 for
        // n = 2. For n = 14 the rows cover every bet.
        ASSERT_EQ(t.Rows, NeighbourOffsets[size_t(n) + 1]);
        std::vector<uint8_t> hit(size_t(kStakeCount), 0);
        for (int r = 0; r < t.Rows; ++r) {
            const uint8_t* p = t.row(r);
            StakeCode code = 0;
            // Steps wrap around, so outcome 2 plus step 1 becomes 0. Steps 1 and 2 thus reach the
            // two other outcomes, whatever the base has.
            for (int m = 0; m < 14; ++m) code = code * 3 + (base[size_t(m)] + p[m]) % 3;
            ++hit[size_t(code)];
        }
        int64_t reached = 0;
        for (StakeCode c = 0; c < kStakeCount; ++c) {
            const Stake s = Code2Stake(c);
            int diff = 0;
            for (int m = 0; m < 14; ++m) diff += s[size_t(m)] != base[size_t(m)];
            // Exactly 1 within reach and 0 beyond it, so a bet reached twice fails just like a
            // missing one.
            ASSERT_EQ(hit[size_t(c)], diff <= n ? 1 : 0) << "code " << c;
            reached += hit[size_t(c)];
        }
        EXPECT_EQ(reached, t.Rows);
    }

    // The rows of each change count follow one another in count order.
    const ChangePatternTable three = NeighbourStakes(3);
    const ChangePatternTable size2 = ChangePatternsOfSize(2);
    for (int r = 0; r < size2.Rows; ++r) ASSERT_EQ(rowOf(three, NeighbourOffsets[2] + r), rowOf(size2, r));

    const ChangePatternTable& cached = CachedNeighbourStakes(2);
    // Compares addresses: the call must hand out the cache entry itself and not a copy.
    EXPECT_EQ(&cached, &NeighbourCache[2]);
    EXPECT_EQ(cached.Rows, 29 + 364);
    EXPECT_TRUE(CachedNeighbourStakes(15).isEmpty());
}

}  // namespace test_changepatterns
