/*
 * Checks the small helpers around a generation run at their edges: reading number texts, restoring
 * the current issue, fitting progress into 32 bits and shortening a list of skipped issues.
 */
#include <gtest/gtest.h>

#include <limits>

#include "generate/RunSupport.h"
#include "model/IssueTable.h"

namespace test_run_support {

TEST(RunSupportTest, WholeNumberReadsLikeTheTextBoxes) {
    struct Case {
        const char* text;
        bool nonNegative;
        std::optional<int32_t> want;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 3000000000 is above
    // 2147483647 and yields no value instead of wrapping.
    const Case cases[] = {
        {"12", true, 12},          {" 7 ", true, 7},         {"2.5", true, 2},   {"3.5", true, 4},
        {"0", true, 0},            {"", true, std::nullopt}, {"ab", true, std::nullopt},
        {"-1", true, std::nullopt}, {"-1", false, -1},       {"3000000000", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(generate::RunWholeNumber(QString::fromUtf8(c.text), c.nonNegative), c.want) << c.text;
}

TEST(RunSupportTest, IssueKeeperPutsTheCurrentIssueBack) {
    const int32_t before = model::CurrentIssueIndex();
    {
        // The inner block ends the keeper's life before the check below, since its destructor does
        // the restoring.
        generate::RunIssueKeeper keeper;
        model::setCurrentIssueIndex(before + 3);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), before);
}

TEST(RunSupportTest, ProgressScaleKeepsTheMaximumWithinALong) {
    EXPECT_EQ(generate::RunProgressScale(1000).of(1000), 1000);
    // Widened before multiplying, as 2147483647 * 3 + 5 = 6442450946 would overflow 32 bits.
    const int64_t big = int64_t(std::numeric_limits<int32_t>::max()) * 3 + 5;
    const generate::RunProgressScale scale(big);
    EXPECT_LE(int64_t(scale.of(big)), int64_t(std::numeric_limits<int32_t>::max()));
    EXPECT_GT(scale.of(big), 0);
}

TEST(RunSupportTest, SkippedIssuesNamesTenThenCounts) {
    EXPECT_EQ(generate::RunSkippedIssuesText({2009001, 2009002}), QStringLiteral("2009001、2009002"));
    std::vector<int32_t> many;
    for (int32_t i = 1; i <= 12; ++i) many.push_back(2009000 + i);
    const QString text = generate::RunSkippedIssuesText(many);
    EXPECT_TRUE(text.startsWith(QStringLiteral("2009001、")));
    // The closing number counts all twelve issues, not the two left unnamed.
    EXPECT_TRUE(text.endsWith(QStringLiteral("2009010等12期"))) << text.toStdString();
}

}  // namespace test_run_support
