// The fixed-field media condition: what is active, verdicts under odds and votes, patterns.
#include <gtest/gtest.h>

#include <functional>

#include "filter/cFilter.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/regexp/VbRegExp.h"

namespace test_cfilter {

using filter::cFilter;
using model::cQuarnelby;

namespace {

// Builds a media from one mask per match: bit 1 is "3", bit 2 is "1" and bit 4 is "0", so 7 holds
// all three results. Empty masks skip setItems, which leaves the media without picks and gives
// tests a way to ask for Amount -1.
cQuarnelby media(const QString& name, const QString& author, std::vector<uint8_t> masks) {
    cQuarnelby m;
    m.setName(name);
    m.setAuthor(author);
    if (!masks.empty()) m.setItems(masks);
    return m;
}

// A media has 14 matches, so the vector has to be exactly that long; 13 masks are judged as no
// picks.
std::vector<uint8_t> same(uint8_t mask) { return std::vector<uint8_t>(14, mask); }

// One current issue. By odds every match has "3" 0.5, "1" 0.3, "0" 0.2 (so "3" is the first
// choice); by votes "3" 0.2, "1" 0.3, "0" 0.5.
class FilterCondition : public ::testing::Test {
protected:
    // The issue table is global, so it is reset before the one issue is listed. The index must be
    // set before CurrentRecord() is dereferenced, since the record filled below is the one it
    // selects.
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::setCurrentIssueIndex(0);
        model::IssueRecord& r = *model::CurrentRecord();
        fill(r.Probs, 0.5f, 0.3f, 0.2f);
        fill(r.Votes, 0.2f, 0.3f, 0.5f);
        r.OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            // The first index is the rank and the value is a result index (0 is "3", 1 is "1", 2
            // is "0"), so here rank and result coincide in every match.
            r.OddsChoices(0, m) = 0;
            r.OddsChoices(1, m) = 1;
            r.OddsChoices(2, m) = 2;
        }
        // ExpectBasis is a global that some tests overwrite; it is saved here and put back in
        // TearDown so that a changed basis does not leak into later tests.
        savedBasis_ = model::ExpectBasis;
        model::ExpectBasis = 0;
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::ExpectBasis = savedBasis_;
    }
    // Gives every match the same three values, with the result as first index and the match as
    // second. The table has to be dimensioned for 14 matches before it is written.
    static void fill(model::SingleTable& t, float a, float b, float c) {
        t.dim(14);
        for (int m = 0; m < 14; ++m) {
            t(0, m) = a;
            t(1, m) = b;
            t(2, m) = c;
        }
    }
    int32_t savedBasis_ = 0;
};

}  // namespace

TEST_F(FilterCondition, NewConditionIsInactiveAndPassesEverything) {
    const cFilter f;
    EXPECT_FALSE(f.FilterOK());
    EXPECT_EQ(f.FilterCount(), 0);
    EXPECT_TRUE(f.Stake().empty());
    EXPECT_TRUE(f.Items().empty());
    EXPECT_EQ(f.Hits_Max(), 14);
    EXPECT_EQ(f.Match_Max(), 14);
    // The last media has no picks at all, and even that passes while no condition is active.
    for (const cQuarnelby& m : {media("a", "b", same(1)), media("a", "b", same(7)), media("", "", {})}) {
        EXPECT_TRUE(f.Eval(m));
        EXPECT_TRUE(f.EvalBat(m));
    }
    EXPECT_TRUE(f.Filter(same(7)));
    EXPECT_TRUE(f.FilterBat(same(0)));
}

// Verdicts of Eval and EvalBat on four media. Eval runs with the caller's basis set to votes,
// so its index and expectation come from votes while EvalBat's plain ranges use odds.
TEST_F(FilterCondition, VerdictsUnderOddsAndVotes) {
    // home: all "3"   odds Expect 7.0 Degree 150; votes Expect 2.8 Degree 60; Amount 1
    // away: all "0"   odds Expect 2.8 Degree 60;  votes Expect 7.0 Degree 150
    // full: all "310" Expect 14, Degree 100 under every basis; Amount 4782969
    // none: no picks  Amount -1, Expect and Degree 0, counts 0, hits and agreement -1
    const cQuarnelby home = media("甲", "A", same(1));
    const cQuarnelby away = media("乙", "B", same(4));
    const cQuarnelby full = media("丙", "C", same(7));
    const cQuarnelby none = media("丁", "D", {});

    // One expected verdict per sample media, in the order in which they are declared above.
    struct Verdicts {
        bool home, away, full, none;
    };
    // `ok` is the expected FilterOK and `count` the expected FilterCount. They are kept apart
    // because they can differ: a hits range without a bet is counted, yet FilterOK stays false.
    struct Case {
        const char* what;
        std::function<void(cFilter&)> set;
        Verdicts eval, evalBat;
        bool ok;
        int count;
    };
    // Some of the lambdas capture this by reference, so it has to outlive the loop that calls
    // them.
    const std::vector<uint8_t> allHome = same(1);
    const Case cases[] = {
        {"t3 10..14",
         [](cFilter& f) { f.t3_min = 10; },  //
         {true, false, true, false},
         {true, false, true, false},
         true,
         1},
        {"t0 0..3",
         [](cFilter& f) { f.t0_max = 3; },  //
         {true, false, false, true},
         {true, false, false, true},
         true,
         1},
        {"first choice at least 14",
         [](cFilter& f) { f.sla_min = 14; },  //
         {true, false, true, false},
         {true, false, true, false},
         true,
         1},
        {"last choice exactly 14",
         [](cFilter& f) { f.slc_min = 14; },  //
         {false, true, true, false},
         {false, true, true, false},
         true,
         1},
        {"bet count one below 3^14",
         [](cFilter& f) { f.Stakes_Max = 4782968; },  //
         {true, true, false, false},
         {true, true, false, false},
         true,
         1},
        {"bet count from below zero to 3^14 is no condition",
         [](cFilter& f) {
             // The range reaches below the Amount of -1 that a media without picks has, and up to
             // the largest possible bet count, so it excludes nothing and is not counted.
             f.Stakes_Min = -5;
             f.Stakes_Max = 4782969;
         },
         {true, true, true, true},
         {true, true, true, true},
         false,
         0},
        {"bet count 2..100",
         [](cFilter& f) {
             // The single bets have Amount 1, the full media 4782969 and the media without picks
             // -1, so the range rejects all four, from both sides.
             f.Stakes_Min = 2;
             f.Stakes_Max = 100;
         },
         {false, false, false, false},
         {false, false, false, false},
         true,
         1},
        {"degree 100..200",
         [](cFilter& f) {
             // Home and away swap verdicts between the two forms: by votes they have 60 and 150,
             // by odds 150 and 60. The full media has exactly 100 and passes, so the lower bound
             // is inclusive.
             f.Degree_Min = 100;
             f.Degree_Max = 200;
         },
         {false, true, true, false},
         {true, false, true, false},
         true,
         1},
        {"expect 5..8",
         [](cFilter& f) {
             f.Expect_Min = 5;
             f.Expect_Max = 8;
         },
         {false, true, false, false},
         {true, false, false, false},
         true,
         1},
        {"vote expect 5..8 (batch only)",
         [](cFilter& f) {
             // Eval ignores the vote ranges, so it passes all four media although the condition
             // counts as active. EvalBat keeps only away, with 7.0; home has 2.8, full 14 and none
             // 0.
             f.ExpectVote_Min = 5;
             f.ExpectVote_Max = 8;
         },
         {true, true, true, true},
         {false, true, false, false},
         true,
         1},
        {"vote degree up to 99 (batch only)",
         [](cFilter& f) { f.DegreeVote_Max = 99; },  //
         {true, true, true, true},
         {true, false, false, true},
         true,
         1},
        {"degree min exactly -1000 counts but tests nothing",
         [](cFilter& f) { f.Degree_Min = -1000; },  //
         {true, true, true, true},
         {true, true, true, true},
         true,
         1},
        {"degree max exactly 1000 is still wide",
         [](cFilter& f) { f.Degree_Max = 1000; },  //
         {true, true, true, true},
         {true, true, true, true},
         false,
         0},
        {"degree max 999.5 is tested",
         [](cFilter& f) { f.Degree_Max = 999.5f; },
         {true, true, true, true},
         {true, true, true, true},
         true,
         1},
        {"hits of all-3 bet 10..14",
         [](cFilter& f) {
             // A bet holds one result index per match, not a mask, so 0 stands for "3". Home and
             // full hit it 14 times, away 0 times.
             f.setStake(std::vector<int32_t>(14, 0));
             f.setHits_Min(10);
         },
         {true, false, true, false},
         {true, false, true, false},
         true,
         1},
        {"hits range without a bet counts but tests nothing",
         [](cFilter& f) { f.setHits_Min(5); },  //
         {true, true, true, true},
         {true, true, true, true},
         false,
         1},
        {"agreement with all-3 equal 14",
         [&](cFilter& f) {
             // With the default match type a match agrees only when both masks are equal, so the
             // full media scores 0 here although it contains "3" everywhere.
             f.setItems(allHome);
             f.setMatch_Min(14);
         },
         {true, false, false, false},
         {true, false, false, false},
         true,
         1},
        {"agreement, the media's mask contains the other",
         [&](cFilter& f) {
             f.setItems(allHome);
             // Type 1 asks for containment: mask 7 contains mask 1 in every match, which lifts the
             // full media from 0 to 14.
             f.setMatch_Type(1);
             f.setMatch_Min(14);
         },
         {true, false, true, false},
         {true, false, true, false},
         true,
         1},
        {"agreement at most 0, sharing a result",
         [&](cFilter& f) {
             f.setItems(allHome);
             // Type 3 counts matches that share at least one result, so home and full score 14 and
             // away 0. The media without picks has agreement -1 and is expected to fail even
             // though that is below the maximum.
             f.setMatch_Type(3);
             f.setMatch_Max(0);
         },
         {false, true, false, false},
         {false, true, false, false},
         true,
         1},
        {"two conditions: t1 none and vote expect 5..8",
         [](cFilter& f) {
             // The full media has 14 matches with a "1" and fails in both forms. The vote range
             // then matters to EvalBat alone, where home (2.8) and none (0) drop out as well.
             f.t1_max = 0;
             f.ExpectVote_Min = 5;
             f.ExpectVote_Max = 8;
         },
         {true, true, false, true},
         {false, true, false, false},
         true,
         2},
        {"name pattern",
         [](cFilter& f) { f.MediaPtrn = QStringLiteral("甲|丙"); },  //
         {true, false, true, false},
         {true, false, true, false},
         true,
         1},
        {"author pattern, case ignored",
         [](cFilter& f) { f.AuthorPtrn = QStringLiteral("^[bd]$"); },  //
         {false, true, false, true},
         {false, true, false, true},
         true,
         1},
    };
    for (const Case& c : cases) {
        cFilter f;
        c.set(f);
        EXPECT_EQ(f.FilterOK(), c.ok) << c.what;
        EXPECT_EQ(f.FilterCount(), c.count) << c.what;
        // Set after the condition is built and before any verdict. Eval reads this basis as it
        // stands, while EvalBat has to choose its own for each range and leave this value in
        // place, which is checked right after the calls.
        model::ExpectBasis = 1;
        const Verdicts e{f.Eval(home), f.Eval(away), f.Eval(full), f.Eval(none)};
        const Verdicts b{f.EvalBat(home), f.EvalBat(away), f.EvalBat(full), f.EvalBat(none)};
        EXPECT_EQ(model::ExpectBasis, 1) << c.what;
        EXPECT_EQ(e.home, c.eval.home) << c.what;
        EXPECT_EQ(e.away, c.eval.away) << c.what;
        EXPECT_EQ(e.full, c.eval.full) << c.what;
        EXPECT_EQ(e.none, c.eval.none) << c.what;
        EXPECT_EQ(b.home, c.evalBat.home) << c.what;
        EXPECT_EQ(b.away, c.evalBat.away) << c.what;
        EXPECT_EQ(b.full, c.evalBat.full) << c.what;
        EXPECT_EQ(b.none, c.evalBat.none) << c.what;
        // The bare-mask forms give the same verdicts without the patterns.
        if (f.MediaPtrn.isEmpty() && f.AuthorPtrn.isEmpty()) {
            // The basis is still votes here, so Filter must agree with Eval's column and FilterBat
            // with EvalBat's. Both argument types, the vector and MaskItems, are exercised.
            EXPECT_EQ(f.Filter(same(1)), c.eval.home) << c.what;
            EXPECT_EQ(f.Filter(model::MaskItems{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}), c.eval.away)
                << c.what;
            EXPECT_EQ(f.FilterBat(same(7)), c.evalBat.full) << c.what;
            EXPECT_EQ(f.FilterBat(same(4)), c.evalBat.away) << c.what;
        }
    }
}

// Narrows each condition just enough to make it count. The hits and agreement ranges are counted
// without a bet or items being set; FilterOK holds because other conditions are active.
TEST_F(FilterCondition, AllFifteenConditionsCount) {
    cFilter f;
    f.t3_min = 1;
    f.t1_min = 1;
    f.t0_min = 1;
    f.sla_max = 13;
    f.slb_max = 13;
    f.slc_max = 13;
    f.MediaPtrn = QStringLiteral("x");
    f.AuthorPtrn = QStringLiteral("y");
    f.Stakes_Min = 1;
    f.Degree_Max = 0;
    f.Expect_Max = 0;
    f.DegreeVote_Max = 0;
    f.ExpectVote_Max = 0;
    f.setHits_Max(13);
    f.setMatch_Max(13);
    EXPECT_EQ(f.FilterCount(), 15);
    EXPECT_TRUE(f.FilterOK());
}

TEST_F(FilterCondition, EvalBatPutsTheBasisBack) {
    cFilter f;
    f.DegreeVote_Max = 99;  // fails media with a vote degree of 100 or more
    const cQuarnelby away = media("x", "y", same(4));
    const cQuarnelby home = media("x", "y", same(1));
    // Both ways out of EvalBat are covered under each basis: away fails with a vote degree of 150
    // and home passes with 60. The values 2 and 7 show that the caller's number comes back
    // unchanged, whatever it is.
    for (int32_t basis : {0, 1, 2, 7}) {
        model::ExpectBasis = basis;
        EXPECT_FALSE(f.EvalBat(away));
        EXPECT_EQ(model::ExpectBasis, basis);
        EXPECT_TRUE(f.EvalBat(home));
        EXPECT_EQ(model::ExpectBasis, basis);
        EXPECT_FALSE(f.FilterBat(same(4)));
        EXPECT_EQ(model::ExpectBasis, basis);
    }
    // A media failing the first count range never reaches the basis switch.
    f.t3_min = 14;
    model::ExpectBasis = 2;
    EXPECT_FALSE(f.EvalBat(away));
    EXPECT_EQ(model::ExpectBasis, 2);
}

TEST_F(FilterCondition, NamePatternMatchesAnywhereIgnoringCase) {
    cFilter f;
    f.MediaPtrn = QStringLiteral("abc");
    EXPECT_TRUE(f.Eval(media("xxaBCyy", "", same(1))));
    EXPECT_FALSE(f.Eval(media("ab-c", "", same(1))));
    // The mask forms never test the patterns.
    EXPECT_TRUE(f.Filter(same(1)));
    // The name pattern is still set, but the mask forms judge by the count range alone: all "0"
    // has no "3" and fails, all "3" has 14 and passes.
    f.t3_min = 14;
    EXPECT_FALSE(f.Filter(same(4)));
    EXPECT_TRUE(f.FilterBat(same(1)));
}

// BadPattern gives 0 when both patterns compile, 1 for the name pattern and 2 for the author
// pattern, and can hand back the reason through an optional pointer.
TEST_F(FilterCondition, InvalidPatternPassesNothingAndIsReported) {
    cFilter f;
    EXPECT_EQ(f.BadPattern(), 0);
    f.MediaPtrn = QStringLiteral("abc");
    f.AuthorPtrn = QStringLiteral("(unclosed");
    QString why;
    EXPECT_EQ(f.BadPattern(&why), 2);
    EXPECT_FALSE(why.isEmpty());
    // The author equals the pattern text literally and still fails, so a pattern that does not
    // compile is not compared as plain text instead.
    EXPECT_FALSE(f.Eval(media("abc", "(unclosed", same(1))));
    EXPECT_FALSE(f.EvalBat(media("abc", "anything", same(1))));

    // Both patterns are invalid now, and the name pattern is the one reported.
    f.MediaPtrn = QStringLiteral("[");
    EXPECT_EQ(f.BadPattern(), 1);
    EXPECT_FALSE(f.Eval(media("[", "", same(1))));
    // The mask forms do not look at the patterns at all.
    EXPECT_TRUE(f.Filter(same(1)));

    // An empty pattern is no condition, so once the name pattern is cleared only the author
    // pattern decides, again ignoring case.
    f.MediaPtrn.clear();
    f.AuthorPtrn = QStringLiteral("b");
    EXPECT_EQ(f.BadPattern(), 0);
    EXPECT_TRUE(f.Eval(media("a", "B", same(1))));
}

// Setters keep their own copy and getters hand one out, so changing a vector before or after the
// call cannot alter the condition; a change has to go through the setter.
TEST_F(FilterCondition, StakeAndItemsAreCopies) {
    cFilter f;
    std::vector<int32_t> bet(14, 1);
    f.setStake(bet);
    bet[0] = 2;
    EXPECT_EQ(f.Stake()[0], 1);
    std::vector<int32_t> got = f.Stake();
    got[1] = 2;
    EXPECT_EQ(f.Stake()[1], 1);

    std::vector<uint8_t> masks = same(3);
    f.setItems(masks);
    masks[0] = 7;
    EXPECT_EQ(f.Items()[0], 3);
}

TEST_F(FilterCondition, MasksThatAreNoMediaAreJudgedAsWithoutPicks) {
    cFilter f;
    EXPECT_TRUE(f.Filter(std::vector<uint8_t>(13, 1)));  // nothing active
    // Too few masks, or a mask above 7, leave a media without picks, whose Amount of -1 is below
    // 1. Fourteen valid masks of 2 make one bet and pass.
    f.Stakes_Min = 1;
    EXPECT_FALSE(f.Filter(std::vector<uint8_t>(13, 1)));
    EXPECT_FALSE(f.Filter(same(9)));
    EXPECT_FALSE(f.FilterBat(model::MaskItems{9}));
    EXPECT_TRUE(f.Filter(same(2)));
}

TEST_F(FilterCondition, WithoutOddsTheChoicesRead310) {
    // With no choice table the ranks fall back to the fixed order "3", "1", "0", so mask 2 scores
    // 14 second choices and mask 1 none.
    model::CurrentRecord()->OddsChoices.clear();
    cFilter f;
    f.slb_min = 14;  // second choice "1"
    EXPECT_TRUE(f.Filter(same(2)));
    EXPECT_FALSE(f.Filter(same(1)));
}

// Batch tools test the records of a compact group either as bare masks or as media.
TEST_F(FilterCondition, GroupRecordsAsMasksOrMedia) {
    groups::cMediaGroupA g;
    const model::MaskItems rows[] = {
        {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
        {3, 1, 1, 1, 2, 1, 1, 4, 1, 1, 1, 1, 1, 1},
        {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7},
    };
    const QString names[] = {QStringLiteral("晨报"), QStringLiteral("晚报"), QStringLiteral("晨报2"),
                             QStringLiteral("周报")};
    for (int i = 0; i < 4; ++i) g.AddItems(rows[i], 1, names[i], QStringLiteral("x"));
    cFilter f;
    // The third row has "3" in 12 matches, just enough, and a vote expectation of 0.5 + 0.3 + 0.5
    // + 11 × 0.2 = 3.5, so it passes. The last row has "3" everywhere but a vote expectation of 14
    // and fails.
    f.t3_min = 12;
    f.ExpectVote_Max = 4;  // votes: "3" 0.2, "1" 0.3
    f.MediaPtrn = QStringLiteral("晨");
    std::vector<bool> masks, records;
    // masks() counts records from 0 while Media() counts from 1, so the two loops run over
    // different bounds to visit the same records.
    for (int32_t i = 0; i < g.Count(); ++i) masks.push_back(f.FilterBat(g.masks(i)));
    for (int32_t i = 1; i <= g.Count(); ++i) records.push_back(f.EvalBat(g.Media(i)));
    EXPECT_EQ(masks, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(records, (std::vector<bool>{true, false, true, false}));
    // The first record's name matches neither alternative, so the media form now rejects it, while
    // its bare masks, which carry no name, still pass.
    f.MediaPtrn = QStringLiteral("周|晚");
    EXPECT_FALSE(f.EvalBat(g.Media(1)));
    EXPECT_TRUE(f.FilterBat(g.masks(0)));
}

}  // namespace test_cfilter
