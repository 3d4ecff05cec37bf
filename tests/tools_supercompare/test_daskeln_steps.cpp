/*
 * Checks the steps that narrow a set of media: picking by rank, by cover and uniqueness, by the
 * holders of a largest value, by expectation and by runs of close values. The tests build small
 * sets whose authors encode the input position, pass them through a step and mostly compare the
 * authors that come back. Because the comparison is an ordered list, a wrong selection and a wrong
 * order both fail. Empty sets go through the same calls and must come back empty.
 */
#include <gtest/gtest.h>

#include "DaskelnTestMedia.h"
#include "tools/supercompare/pipeline/DaskelnSteps.h"

using namespace daskeln;
using daskeln_test_media::md;
using daskeln_test_media::MediaShape;
using daskeln_test_media::names;

namespace test_daskeln_steps {

// Twenty media "a1".."a20" whose bet counts run 20 down to 1.
MediaSet twenty() {
    MediaSet s;
    for (int i = 1; i <= 20; ++i) {
        MediaShape sp;
        sp.amount = 21 - i;
        s.push_back(md(sp, QStringLiteral("a%1").arg(i)));
    }
    return s;
}

// Authors m1, m2 and so on follow the argument order, so media with equal sla values can still be
// told apart in the expected lists.
MediaSet bySla(std::initializer_list<int> slas) {
    MediaSet s;
    int k = 0;
    for (int v : slas) {
        MediaShape sp;
        sp.sla = v;
        s.push_back(md(sp, QStringLiteral("m%1").arg(++k)));
    }
    return s;
}

MediaSet byExpect(std::initializer_list<float> es) {
    MediaSet s;
    int k = 0;
    for (float e : es) {
        MediaShape sp;
        sp.expect = e;
        s.push_back(md(sp, QStringLiteral("e%1").arg(++k)));
    }
    return s;
}

}  // namespace test_daskeln_steps

using namespace test_daskeln_steps;

TEST(DaskelnSteps, SelectRangeTable) {
    struct Case {
        bool sort;
        int from, to;
        QStringList want;
    };
    const std::vector<Case> cases = {
        {true, 30, 40, {"a1"}},             // both ends lowered to 20: the largest bet count
        {false, 30, 40, {"a20"}},           // set order: the 20th media
        {false, 3, 1, {"a1", "a2", "a3"}},  // reversed ends exchanged
        {true, 1, 2, {"a20", "a19"}},       // the fewest bets first
        {false, 0, 5, names(twenty())},     // a bound below 1: every rank
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(SelectRange(twenty(), c.sort, c.from, c.to)), c.want) << c.from;
    // Two bounds of 0 select all ranks. The sort puts the fewest bets first, so position i must
    // hold i + 1 bets. The size is asserted first because the loop would pass unseen on an empty
    // result.
    const MediaSet all = SelectRange(twenty(), true, 0, 0);
    ASSERT_EQ(all.size(), 20u);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Amount, int(i + 1));
    EXPECT_TRUE(SelectRange({}, true, 1, 5).empty());
}

TEST(DaskelnSteps, CoverAndUniqueness) {
    // ref (2 bets) admits "3" everywhere and "31" at match 1; b contains it at all 14, c at 13.
    MediaSet s = {md({4, 0, 0, 0, 0, "71111111111111"}, "b"), md({2, 0, 0, 0, 0, "31111111111111"}, "ref"),
                  md({3, 0, 0, 0, 0, "14111111111111"}, "c"), md({2, 0, 0, 0, 0, "31111111111111"}, "dup")};
    EXPECT_EQ(names(MediaCoverMin(s, 14)), (QStringList{"b", "ref", "dup"}));
    EXPECT_EQ(names(MediaCoverMin(s, 13)), (QStringList{"b", "ref", "dup"}));
    // The texts cover 14 matches, so a minimum of 15 is out of reach even for ref against itself.
    EXPECT_TRUE(MediaCoverMin(s, 15).empty());
    // Of two equal texts the first holder stays: dup repeats ref and goes, and the others keep
    // their set order.
    EXPECT_EQ(names(MediaUnique(s)), (QStringList{"b", "ref", "c"}));
    EXPECT_EQ(names(CoverStep(s, false, 0)), names(s));
    MediaSet u = {md({2, 0, 0, 0, 0, "31111111111111"}, "x"), md({2, 0, 0, 0, 0, "31111111111111"}, "x2"),
                  md({3, 0, 0, 0, 0, "14111111111111"}, "c")};
    // Both parts act here: the cover drops c and uniqueness drops x2. With uniqueness off, the
    // next check keeps x2.
    EXPECT_EQ(names(CoverStep(u, true, 14)), (QStringList{"x"}));
    EXPECT_EQ(names(CoverStep(u, false, 14)), (QStringList{"x", "x2"}));
    EXPECT_TRUE(CoverStep({}, true, 8).empty());
}

TEST(DaskelnSteps, DeleteMaxTable) {
    struct Case {
        MediaSet set;
        int n;
        QStringList want;
    };
    const std::vector<Case> cases = {
        {bySla({9, 5, 9, 9, 2}), 3, {"m2", "m5"}},                    // three holders of 9 go
        {bySla({9, 5, 9, 9, 9}), 3, {"m1", "m2", "m3", "m4", "m5"}},  // four holders: none goes
        {bySla({7, 7, 7}), 3, {}},                                    // everyone holds it
        {bySla({}), 3, {}},
    };
    // The holders of the largest value go when there are at most n of them, so a group of exactly
    // n still goes, even if that empties the set.
    for (const Case& c : cases) EXPECT_EQ(names(DeleteMaxChoice(c.set, Choice::First, c.n)), c.want);
    // The three choices in turn, each on the result of the one before.
    MediaSet s = {md({1, 0, 9, 1, 1}, "a"), md({1, 0, 5, 8, 1}, "b"), md({1, 0, 5, 3, 1}, "c"),
                  md({1, 0, 5, 3, 6}, "d")};
    // Trace: a alone holds sla 9 and goes, b then holds slb 8 and goes, d holds slc 6 and goes,
    // leaving c. A limit of 0 switches a choice off, so the next check loses just d.
    EXPECT_EQ(names(DeleteMaxStep(s, 1, 1, 1)), (QStringList{"c"}));
    EXPECT_EQ(names(DeleteMaxStep(s, 0, 0, 1)), (QStringList{"a", "b", "c"}));
}

TEST(DaskelnSteps, ExpectOffsetTable) {
    auto sized = [](int n) {
        MediaSet s;
        for (int i = 0; i < n; ++i) {
            MediaShape sp;
            sp.expect = float(i);
            s.push_back(md(sp, QStringLiteral("e%1").arg(i)));
        }
        return s;
    };
    // The count is a percentage of the set, with halves rounded to the even number, and it is
    // filled from the highest expectation down.
    EXPECT_EQ(names(ExpectOffset(sized(5), true, 30)), (QStringList{"e4", "e3"}));  // 1.5 -> 2
    EXPECT_EQ(ExpectOffset(sized(15), true, 30).size(), 4u);                        // 4.5 -> 4
    EXPECT_TRUE(ExpectOffset(sized(1), true, 30).empty());                          // 0.3 -> 0
    EXPECT_EQ(ExpectOffset(sized(5), true, 100).size(), 5u);
    const MediaSet s = byExpect({6.0f, 5.5f, 5.5f, 7.2f, 6.9f});
    EXPECT_EQ(names(ExpectOffset(s, false, 0)).size(), 2);  // e2, e3  // exactly the lowest
    // The limit is the lowest expectation plus the width, 5.5 + 1.4 = 6.9, and it is inclusive: e5
    // at 6.9 stays while e4 at 7.2 goes.
    const MediaSet off = ExpectOffset(s, false, 1.4f);
    ASSERT_EQ(off.size(), 4u);
    EXPECT_EQ(off.back().Author, "e5");
    EXPECT_TRUE(ExpectOffset({}, false, 1).empty());
}

TEST(DaskelnSteps, TakeRunByChoiceTable) {
    // In expectation order: sla 3, 4, 9, 9, 10 (slb, slc equal).
    MediaSet s = {md({1, 3.0f, 9, 2, 1}, "c"), md({1, 1.0f, 3, 2, 1}, "a"), md({1, 4.0f, 9, 2, 1}, "d"),
                  md({1, 2.0f, 4, 2, 1}, "b"), md({1, 5.0f, 10, 2, 1}, "e")};
    // A tolerance of 1 on sla gives the runs 3, 4 and 9, 9, 10, and the longer one is taken. A
    // tolerance of 0 leaves the equal pair c and d; a negative one accepts nothing.
    EXPECT_EQ(names(TakeRunByChoice(s, 1, 15, 15)), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(names(TakeRunByChoice(s, 14, 15, 15)), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(names(TakeRunByChoice(s, 0, 0, 0)), (QStringList{"c", "d"}));
    EXPECT_TRUE(TakeRunByChoice(s, -1, 15, 15).empty());
    // Position 5 is one past the last of the five media and must give length 0.
    EXPECT_EQ(ChoiceRunLength(s, 5, 1, 1, 1), 0);
    EXPECT_TRUE(TakeRunByChoice({}, 1, 1, 1).empty());
}
