// The grouping steps of the Tromsel pipeline: Tromsel processing, special processing, the
// agreeing-media pick and the match-list helpers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/tromsel/TromselSteps.h"
#include "tools_tromsel/TromselTestMedia.h"

namespace test_tromsel_steps {

using namespace tromsel;
using tromsel_test_media::WorkingSetFixture;

namespace {

TromselCandidates all(const WorkingSetFixture& f) {
    TromselCandidates c;
    for (int32_t i = 1; i <= f.ws.Count(); ++i) c.push_back(i);
    return c;
}

}  // namespace

TEST(TromselSteps, ComplementMatches) {
    struct Case {
        MatchList in, out;
    };
    MatchList rest3, rest1, fourteen;
    for (int g = 3; g < 14; ++g) rest3.push_back(g);
    for (int g = 1; g < 14; ++g) rest1.push_back(g);
    for (int g = 0; g < 14; ++g) fourteen.push_back(g);
    const Case cases[] = {
        {{0, 1, 2}, rest3},
        {fourteen, {}},
        {{0, 0, 20}, rest1},
        {{}, fourteen},
        {{-1, 13, 13},
         [] {
             MatchList m;
             for (int g = 0; g < 13; ++g) m.push_back(g);
             return m;
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(ComplementMatches(c.in), c.out);
    std::array<bool, 14> boxes{};
    EXPECT_TRUE(CheckedMatches(boxes).empty());
    boxes[0] = boxes[4] = boxes[13] = true;
    EXPECT_EQ(CheckedMatches(boxes), (MatchList{0, 4, 13}));
}

TEST(TromselSteps, AllGroupsOfOneKeepTheFirstCandidate) {
    WorkingSetFixture f;
    f.add("12411111111111");
    f.add("14211111111111");
    f.add("21411111111111");
    f.add("41211111111111");
    const TromselCandidates c{3, 1, 4, 2};
    LargestGroup rec;
    EXPECT_TRUE(TromselStep(f.ws, c, {0, 1, 2, 3, 4}, 2, 10, rec, {}).empty());
    EXPECT_EQ(rec.count, 1);
    EXPECT_EQ(rec.key, QStringLiteral("1-3-0-3-3"));  // the first candidate's picks
    rec.clear();
    EXPECT_EQ(TromselStep(f.ws, c, {0, 1, 2, 3, 4}, -1, 10, rec, {}), (TromselCandidates{3}));
    EXPECT_EQ(rec.toolTip(), QStringLiteral("1：1-3-0-3-3"));
    EXPECT_TRUE(TromselStep(f.ws, {}, {0}, -1, 10, rec, {}).empty());
}

TEST(TromselSteps, GroupReachingTheSizeFirstWins) {
    WorkingSetFixture f;
    // B A A B A B: A reaches 3 at the fifth candidate, B at the sixth.
    for (const char* d : {"21111111111111", "11111111111111", "11111111111111", "21111111111111",
                          "11111111111111", "21111111111111"})
        f.add(d);
    LargestGroup rec;
    int turns = 0;
    const StepContext ctx{&f.rec, [&] { ++turns; }};
    EXPECT_EQ(TromselStep(f.ws, all(f), {0}, 2, 2000000000, rec, ctx), (TromselCandidates{2, 3, 5}));
    EXPECT_EQ(rec.count, 3);
    EXPECT_EQ(rec.key, QStringLiteral("3"));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:6:1:Tromsel处理")));
    EXPECT_EQ(turns, 1);                                                  // candidate 2 (0-based 1)
    EXPECT_TRUE(TromselStep(f.ws, all(f), {0}, 4, 0, rec, ctx).empty());  // minimum above every group
}

TEST(TromselSteps, MaximumCutsTheLargestGroup) {
    WorkingSetFixture f;
    for (int i = 0; i < 16; ++i) f.add(i % 8 == 7 ? "41111111111111" : "11111111111111");  // 14 + 2
    TromselCandidates c = all(f);
    std::reverse(c.begin(), c.end());
    LargestGroup rec;
    const TromselCandidates ten = TromselStep(f.ws, c, {0, 5}, -1, 10, rec, {});
    EXPECT_EQ(ten, (TromselCandidates{15, 14, 13, 12, 11, 10, 9, 7, 6, 5}));
    EXPECT_EQ(TromselStep(f.ws, c, {0, 5}, -1, 0, rec, {}).size(), 14u);
    EXPECT_EQ(TromselStep(f.ws, c, {0, 5}, -1, -5, rec, {}).size(), 14u);
    EXPECT_EQ(rec.toolTip(), QStringLiteral("14：3-3"));
}

// Four media on one special pick, agreeing less and less with the modal picks.
struct AgreementFixture : WorkingSetFixture {
    AgreementFixture() {
        add("11111111111111");  // A: 13 of the other matches on the modal pick
        add("12111111111111");  // B: 12
        add("11221111111111");  // C: 11
        add("11112221111111");  // D: 10
    }
};

TEST(TromselSteps, SpecialStepOrdersByAgreementAndPicksGreedily) {
    AgreementFixture f;
    const TromselCandidates c{4, 3, 1, 2};
    LargestGroup rec;
    // same <= the number of special matches: every pair passes, the group comes out whole.
    EXPECT_EQ(SpecialStep(f.ws, c, {0}, 1, -1, 2000000000, rec, {}), (TromselCandidates{1, 2, 3, 4}));
    EXPECT_EQ(SpecialStep(f.ws, c, {0}, 0, -1, 3, rec, {}), (TromselCandidates{1, 2, 3}));
    // same 13: at least 12 equal picks with every media picked before.
    EXPECT_EQ(SpecialStep(f.ws, c, {0}, 13, -1, 2000000000, rec, {}), (TromselCandidates{1, 2}));
    EXPECT_EQ(SelectAgreeingMedia(f.ws, c, ComplementMatches({0}), 12), (TromselCandidates{1, 2}));
    // maximum 0 adds nothing; a minimum above the pick drops the group.
    EXPECT_TRUE(SpecialStep(f.ws, c, {0}, 1, -1, 0, rec, {}).empty());
    EXPECT_TRUE(SpecialStep(f.ws, c, {0}, 13, 3, 10, rec, {}).empty());
    EXPECT_EQ(rec.count, 4);
    EXPECT_TRUE(SelectAgreeingMedia(f.ws, {}, {1}, 0).empty());
    EXPECT_TRUE(SelectAgreeingMedia(f.ws, c, {}, 0).empty());
}

TEST(TromselSteps, SpecialMatchesCoveringAllLeaveNothing) {
    AgreementFixture f;
    MatchList fourteen;
    for (int g = 0; g < 14; ++g) fourteen.push_back(g);
    LargestGroup rec;
    EXPECT_TRUE(SpecialStep(f.ws, all(f), fourteen, 11, -1, 33, rec, {}).empty());
    EXPECT_EQ(rec.count, 1);  // the grouping pass still raised the record
}

TEST(TromselSteps, SpecialGroupsBelowTheMinimumGiveNothing) {
    WorkingSetFixture f;
    // Group X (special picks "3-3-3") of 40 and group Y ("1-3-3") of 20, interleaved.
    for (int i = 0; i < 60; ++i) f.add(i % 3 == 2 ? "21111111111111" : "11111111111111");
    LargestGroup rec;
    int turns = 0;
    const StepContext ctx{&f.rec, [&] { ++turns; }};
    const TromselCandidates out = SpecialStep(f.ws, all(f), {0, 1, 2}, 11, 21, 33, rec, ctx);
    ASSERT_EQ(out.size(), 33u);
    for (int32_t p : out) EXPECT_NE(p % 3, 0) << p;  // all from X
    EXPECT_EQ(rec.count, 40);
    EXPECT_EQ(rec.key, QStringLiteral("3-3-3"));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:2:1:特殊处理")));
    EXPECT_EQ(turns, 2 + 2);  // grouping pass (candidates 2 and 34) and one per group
}

}  // namespace test_tromsel_steps
