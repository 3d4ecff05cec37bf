// Counters, choice measures, short texts, expectation, degree and the intelligent fill of a
// media, and the reading of match-set arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "model/ChoiceCounts.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbRnd.h"

namespace test_media_measures {

using model::cQuarnelby;
using model::kAllMatches;
using model::MatchSet;
using model::MatchSetOfNumber;
using model::MatchSetOfText;

namespace {

cQuarnelby mediaOf(const std::vector<uint8_t>& masks) {
    cQuarnelby q;
    q.setItems(masks);
    return q;
}

MatchSet text(const char16_t* t) { return MatchSetOfText(QString::fromUtf16(t)); }

// Joins the single sets by OR, so order and repeats do not matter. A number outside 1..14 adds
// nothing: {1, 3, 20} is the same set as {1, 3}.
MatchSet matches(std::initializer_list<int> numbers) {
    MatchSet s = 0;
    for (int n : numbers) s |= MatchSetOfNumber(n);
    return s;
}

// A fixture with one current issue whose tables the tests fill, and the shared switches and
// tables restored afterwards.
class MediaMeasures : public ::testing::Test {
protected:
    // Index 0 makes the only issue the current one, whose record the measures read. The basis, the
    // stake distribution and the draw table are globals outside the issue table, so they are saved
    // here and put back in TearDown.
    void SetUp() override {
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::setCurrentIssueIndex(0);
        savedBasis_ = model::ExpectBasis;
        savedDist_ = model::StakeDistribution;
        savedDraws_ = model::OutcomeTable;
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::ExpectBasis = savedBasis_;
        model::StakeDistribution = savedDist_;
        model::OutcomeTable = savedDraws_;
    }
    // Dereferences the pointer without a check, so call it only while an issue is current, not
    // after the index has been set to -1.
    model::IssueRecord& issue() { return *model::CurrentRecord(); }
    // Outcome order per match: first, second, last choice.
    void setChoices(int first, int second, int last) {
        // A row is the rank of the choice and a column the match; the cell holds the outcome, 0
        // for "3", 1 for "1" and 2 for "0".
        issue().OddsChoices.dim(14);
        for (int m = 0; m < 14; ++m) {
            issue().OddsChoices(0, m) = first;
            issue().OddsChoices(1, m) = second;
            issue().OddsChoices(2, m) = last;
        }
    }
    // Gives all 14 matches the same three values, one per outcome, so that expected results can be
    // worked out as a multiple of one match.
    static void fill(model::SingleTable& t, float a, float b, float c) {
        t.dim(14);
        for (int m = 0; m < 14; ++m) {
            t(0, m) = a;
            t(1, m) = b;
            t(2, m) = c;
        }
    }
    int32_t savedBasis_ = 0;
    model::OutcomeShares savedDist_;
    model::DrawTable savedDraws_;
};

}  // namespace

TEST(MediaMatchSet, NumbersAndTexts) {
    struct Case {
        MatchSet got, want;
        const char* what;
    };
    // Halves round to the even number, so "2.5" means match 2 and "3.5" match 4. A range may run
    // backwards and is cut to 1..14, as "12.6-20" becomes 13 to 14. Text that is not one number or
    // one range, or that lies wholly outside, gives the empty set instead of an error.
    const Case cases[] = {
        {text(u"1-14"), kAllMatches, "1-14"},
        {text(u"14-1"), kAllMatches, "14-1"},
        {text(u"3-5"), matches({3, 4, 5}), "3-5"},
        {text(u"5-3"), matches({3, 4, 5}), "5-3"},
        {text(u"0-3"), matches({1, 2, 3}), "0-3"},
        {text(u" 3 - 5 "), matches({3, 4, 5}), "blanks"},
        {text(u"5"), matches({5}), "5"},
        {text(u"5-5"), matches({5}), "5-5"},
        {text(u"2.5"), matches({2}), "2.5"},
        {text(u"3.5"), matches({4}), "3.5"},
        {text(u"12.6-20"), matches({13, 14}), "12.6-20"},
        {text(u""), 0, "empty"},
        {text(u"15"), 0, "15"},
        {text(u"0"), 0, "0"},
        {text(u"-3"), 0, "-3"},
        {text(u"3-"), 0, "3-"},
        {text(u"1-2-3"), 0, "1-2-3"},
        {text(u"a"), 0, "a"},
        {text(u"1-x"), 0, "1-x"},
        {static_cast<MatchSet>(MatchSetOfNumber(5) | MatchSetOfNumber(5)), matches({5}), "5 and 5"},
        {static_cast<MatchSet>(MatchSetOfNumber(1) | MatchSetOfNumber(3) | MatchSetOfNumber(20)),
         matches({1, 3}), "1, 3, 20"},
        {MatchSetOfNumber(0), 0, "number 0"},
        {MatchSetOfNumber(15), 0, "number 15"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(MediaMeasures, CountersFollowTheMatchSet) {
    // Masks 7, 1, 3, 5, 1 and 1 contain "3", which makes t3 equal to 6; t1 and t0 also come to 6
    // by their own bits.
    const cQuarnelby q = mediaOf({7, 1, 2, 3, 4, 5, 6, 0, 1, 1, 2, 2, 4, 4});
    EXPECT_EQ(q.t3(), 6);
    EXPECT_EQ(q.t1(), 6);
    EXPECT_EQ(q.t0(), 6);
    EXPECT_EQ(q.t3(text(u"1-14")), q.t3());
    // Of matches 1 and 3 only the first contains "3": match 3 has mask 2.
    EXPECT_EQ(q.t3(matches({1, 3, 20})), 1);
    EXPECT_EQ(q.t3(0), 0);
    EXPECT_EQ(q.t0(text(u"5-7")), 3);
    // Without an outcome order the choices read "3", "1", "0".
    EXPECT_EQ(q.sla(), q.t3());
    EXPECT_EQ(q.slb(text(u"2-9")), q.t1(text(u"2-9")));
    EXPECT_EQ(q.slc(), q.t0());
    // The pair counters want exactly the two named choices. The triple on match 1 contains all the
    // pairs but adds to none of them.
    EXPECT_EQ(q.sl_ab(), 1);  // mask 3
    EXPECT_EQ(q.sl_ac(), 1);  // mask 5
    EXPECT_EQ(q.sl_bc(), 1);  // mask 6
    // The only "10" sits on match 7, just outside this set.
    EXPECT_EQ(q.sl_bc(text(u"1-6")), 0);

    // A media without items counts as 0 here, not as -1.
    const cQuarnelby none;
    EXPECT_EQ(none.t3(), 0);
    EXPECT_EQ(none.sla(), 0);
    EXPECT_EQ(none.sl_ab(), 0);

    const cQuarnelby full = mediaOf(std::vector<uint8_t>(14, 7));
    // Calling through member pointers leaves out the default argument, so the match set has to be
    // passed explicitly.
    for (auto f : {&cQuarnelby::t3, &cQuarnelby::t1, &cQuarnelby::t0, &cQuarnelby::sla, &cQuarnelby::slb,
                   &cQuarnelby::slc})
        EXPECT_EQ((full.*f)(kAllMatches), 14);
    for (auto f : {&cQuarnelby::sl_ab, &cQuarnelby::sl_ac, &cQuarnelby::sl_bc})
        EXPECT_EQ((full.*f)(kAllMatches), 0);
}

TEST_F(MediaMeasures, ChoiceCountersFollowTheCurrentIssue) {
    const cQuarnelby q = mediaOf(std::vector<uint8_t>(14, 3));  // "31" everywhere
    // The masks stay the same throughout; only the order of the issue changes. "31" is first plus
    // second choice here, but first plus last once the order is 1, 2, 0, and the count of 14 moves
    // from sl_ab to sl_ac.
    setChoices(0, 1, 2);                                        // first "3", second "1"
    EXPECT_EQ(q.sl_ab(), 14);
    EXPECT_EQ(q.sl_ac(), 0);
    EXPECT_EQ(q.sl_bc(), 0);
    setChoices(1, 2, 0);  // first "1", second "0", last "3"
    EXPECT_EQ(q.sl_ab(), 0);
    EXPECT_EQ(q.sl_ac(), 14);
    EXPECT_EQ(q.sla(), 14);
    EXPECT_EQ(q.slb(), 0);
    // The last choice is now "3", which all the masks contain, so the two matches of the set both
    // count.
    EXPECT_EQ(q.slc(text(u"3-4")), 2);

    // Derived tables of an issue without odds: every choice reads "3".
    issue().OddsChoices.dim(14);
    const cQuarnelby mixed = mediaOf({7, 1, 2, 3, 4, 5, 6, 0, 1, 1, 2, 2, 4, 4});
    // All three ranks point at outcome 0, so the three counters agree on the six masks that
    // contain it.
    EXPECT_EQ(mixed.sla(), mixed.t3());
    EXPECT_EQ(mixed.slb(), mixed.t3());
    EXPECT_EQ(mixed.slc(), mixed.t3());
    EXPECT_EQ(mixed.sl_ab(), 5);  // admits "3", not 7: masks 1, 3, 5, 1, 1
    EXPECT_EQ(mixed.sl_ab(), mixed.sl_ac());
    EXPECT_EQ(mixed.sl_bc(), 5);

    // The current issue moves: no record means the fixed order.
    model::setCurrentIssueIndex(-1);
    // The issue's table still says "3" for all ranks, but it is no longer consulted: the fixed
    // order makes "31" first plus second again.
    EXPECT_EQ(q.sl_ab(), 14);
    EXPECT_EQ(mixed.slb(), mixed.t1());
}

// The three choice counts in one go equal sla, slb and slc, under each choice order the
// issue can give (including an order that differs match by match and one with gaps).
TEST_F(MediaMeasures, ChoiceCountsInOneGoEqualTheSingleCounters) {
    // The medias cover a mix of all eight masks, only triples, no picks at all, and only singles.
    const std::vector<std::vector<uint8_t>> medias = {
        {7, 1, 2, 3, 4, 5, 6, 0, 1, 1, 2, 2, 4, 4},
        std::vector<uint8_t>(14, 7),
        std::vector<uint8_t>(14, 0),
        {1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2},
    };
    // CountChoices and the single counters read the same global state at the time of the call, so
    // the check is repeated after each change of order. The text names the order that failed.
    auto check = [&](const char* order) {
        for (const auto& masks : medias) {
            const cQuarnelby q = mediaOf(masks);
            const model::ChoiceCounts c = model::CountChoices(q);
            EXPECT_EQ(c.first, q.sla()) << order;
            EXPECT_EQ(c.second, q.slb()) << order;
            EXPECT_EQ(c.third, q.slc()) << order;
        }
        const model::ChoiceCounts none = model::CountChoices(cQuarnelby());
        EXPECT_EQ(none.first + none.second + none.third, 0) << order;
    };
    check("fixed order");
    setChoices(1, 2, 0);
    check("one order for all matches");
    for (int m = 0; m < 14; ++m) {
        // The order turns by one outcome per match: match 1 has 0, 1, 2 and match 2 has 1, 2, 0.
        // At index 5 the last choice is -1, which names no outcome, so code that used it unchecked
        // as a bit position would go wrong there.
        issue().OddsChoices(0, m) = m % 3;
        issue().OddsChoices(1, m) = (m + 1) % 3;
        issue().OddsChoices(2, m) = m == 5 ? -1 : (m + 2) % 3;
    }
    check("an order per match, one gap");
    model::setCurrentIssueIndex(-1);
    check("no current issue");
}

TEST_F(MediaMeasures, RowMeasuresInOnePassEqualTheSingleMeasures) {
    std::vector<cQuarnelby> medias = {mediaOf({7, 1, 2, 3, 4, 5, 6, 0, 1, 1, 2, 2, 4, 4}),
                                      mediaOf(std::vector<uint8_t>(14, 7)),
                                      mediaOf(std::vector<uint8_t>(14, 0)),
                                      mediaOf({1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}), cQuarnelby()};
    uint32_t seed = 11;
    for (int n = 0; n < 200; ++n) {
        std::vector<uint8_t> masks(14);
        // A small generator with fixed constants gives the same 200 medias on each run. The
        // unsigned product wraps at 32 bits, which is well defined, and the remainder by 8 covers
        // all masks from 0 to 7.
        for (uint8_t& m : masks) m = uint8_t((seed = seed * 1103515245u + 12345u) >> 16) % 8;
        medias.push_back(mediaOf(masks));
    }
    // Compares the bits, not the values: == would take -0 for 0 and would reject two equal NaNs.
    // MeasureRow must therefore reach exactly the same float as Degree and Expect, and a sum added
    // up in another order may already differ in the last bit.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    auto check = [&](const char* what) {
        for (const cQuarnelby& q : medias) {
            const model::RowMeasures r = model::MeasureRow(q);
            EXPECT_EQ(r.t3, q.t3()) << what;
            EXPECT_EQ(r.t1, q.t1()) << what;
            EXPECT_EQ(r.t0, q.t0()) << what;
            EXPECT_EQ(r.first, q.sla()) << what;
            EXPECT_EQ(r.second, q.slb()) << what;
            EXPECT_EQ(r.third, q.slc()) << what;
            EXPECT_TRUE(same(r.degree, q.Degree())) << what << " " << r.degree << " " << q.Degree();
            EXPECT_TRUE(same(r.expect, q.Expect())) << what << " " << r.expect << " " << q.Expect();
        }
    };
    check("no tables");
    for (int m = 0; m < 14; ++m) {
        issue().OddsChoices.dim(14);
        issue().OddsChoices(0, m) = m % 3;
        issue().OddsChoices(1, m) = (m + 1) % 3;
        issue().OddsChoices(2, m) = m == 5 ? -1 : m == 6 ? 3 : (m + 2) % 3;
    }
    fill(issue().Probs, 0.5f, 0.3f, 0.2f);
    fill(issue().Votes, 0.1f, 0.2f, 0.7f);
    // One value breaks the pattern, so a pass that read the column of another match would be
    // noticed.
    issue().Probs(1, 3) = 0.123f;
    check("an order per match with gaps, probabilities");
    // Basis 1 switches the expectation from the probabilities to the votes, which were filled with
    // other values.
    model::ExpectBasis = 1;
    check("votes");
    // A value changed in place between two rows counts from the next row on.
    issue().Votes(2, 13) = 0.9f;
    issue().OddsChoices(0, 13) = 2;
    check("votes and the order changed in place");
    model::ExpectBasis = 2;
    // Basis 2 reads the global stake distribution, which does not belong to the issue.
    fill(model::StakeDistribution, 0.2f, 0.45f, 0.35f);
    check("the stake distribution");
    // A negative share, a share of -0 and an infinite one (whose zero multiples are not zero).
    model::StakeDistribution(1, 4) = -0.25f;
    model::StakeDistribution(2, 5) = -0.0f;
    check("a negative share and -0");
    // Zero times infinity is NaN, so a sum that multiplies shares by 0 or 1 differs from one that
    // skips outcomes not picked. Both ways of measuring have to treat this alike.
    model::StakeDistribution(0, 7) = std::numeric_limits<float>::infinity();
    check("an infinite share");
    // Back to the probabilities as basis, but without an issue that could supply them.
    model::ExpectBasis = 0;
    model::setCurrentIssueIndex(-1);
    check("no current issue");
}

TEST_F(MediaMeasures, ShortTexts) {
    const cQuarnelby q = mediaOf({7, 1, 2, 3, 4, 5, 6, 0, 1, 1, 2, 2, 4, 4});
    // One part per match, joined by hyphens, with "?" for a match without a pick.
    EXPECT_EQ(q.Combo(), QStringLiteral("310-3-1-31-0-30-10-?-3-3-1-1-0-0"));
    // The parts follow the match numbers, not the order in which the set was written, so {3, 1}
    // gives match 1 first.
    EXPECT_EQ(q.Combo(matches({3, 1})), QStringLiteral("310-1"));
    EXPECT_EQ(q.Combo(matches({20})), QString());
    EXPECT_EQ(q.Combo(text(u"7-8")), QStringLiteral("10-?"));
    EXPECT_EQ(cQuarnelby().Combo(), QString());
    // The letters stand for first, second and last choice. No order is set for the issue, so A is
    // "3", B is "1" and C is "0".
    EXPECT_EQ(q.ComboABC(), QStringLiteral("ABC,A,B,AB,C,AC,BC,?,A,A,B,B,C,C"));
    // The set passed here does not narrow the text: the result is still all 14 matches.
    EXPECT_EQ(q.Combo1to14(matches({2})), q.Combo());
    EXPECT_EQ(q.Combo14to1(), QStringLiteral("0-0-1-1-3-3-?-10-30-0-31-1-3-310"));
}

TEST_F(MediaMeasures, ExpectationUnderEachBasis) {
    fill(issue().Probs, 0.5f, 0.3f, 0.2f);
    fill(issue().Votes, 0.2f, 0.2f, 0.6f);
    fill(issue().Odds, 1.8f, 3.2f, 4.5f);
    fill(model::StakeDistribution, 0.1f, 0.1f, 0.8f);

    const cQuarnelby full = mediaOf(std::vector<uint8_t>(14, 7));
    const cQuarnelby zeros = mediaOf(std::vector<uint8_t>(14, 0));
    const cQuarnelby threes = mediaOf(std::vector<uint8_t>(14, 1));
    const cQuarnelby pairs = mediaOf(std::vector<uint8_t>(14, 6));  // "10"
    struct Basis {
        int32_t basis;
        float threes, pairs;
    };
    // The expectation is the sum of the shares of the picked outcomes. Under basis 0, "3" gives 14
    // x 0.5 = 7 and "10" gives 14 x (0.3 + 0.2) = 7; under basis 1 they give 14 x 0.2 = 2.8 and 14
    // x 0.8 = 11.2. Basis 3 has no table and uses a third per outcome.
    const Basis bases[] = {{0, 7.0f, 7.0f}, {1, 2.8f, 11.2f}, {2, 1.4f, 12.6f}, {3, 14 / 3.0f, 28 / 3.0f}};
    for (const Basis& b : bases) {
        SCOPED_TRACE(b.basis);
        model::ExpectBasis = b.basis;
        // The three shares of a match add up to 1 under all four bases, so a full media expects 14
        // right results whichever one is set.
        EXPECT_EQ(full.Expect(), 14);
        EXPECT_EQ(full.Degree(), 100);
        EXPECT_NEAR(threes.Expect(), b.threes, 1e-4);
        EXPECT_NEAR(pairs.Expect(), b.pairs, 1e-4);
        // Degree sets the expectation against even thirds: expectation x 300 / picks. Under basis
        // 0 the singles get 7 x 300 / 14 = 150 and the doubles 7 x 300 / 28 = 75.
        EXPECT_NEAR(threes.Degree(), b.threes * 300 / 14, 1e-3);
        EXPECT_NEAR(pairs.Degree(), b.pairs * 300 / 28, 1e-3);
        EXPECT_EQ(zeros.Expect(), 0);
        // Without a pick there is nothing to divide by, and the degree is then the neutral 100.
        // The same holds for an empty match set, while a media without items gives 0 further down.
        EXPECT_EQ(zeros.Degree(), 100);
        EXPECT_EQ(threes.Degree(0), 100);
        EXPECT_EQ(threes.Expect(0), 0);
        EXPECT_NEAR(threes.Expect(text(u"1-2")), b.threes / 7, 1e-5);
    }
    EXPECT_EQ(full.MathExp(), 14);
    // MathExp counts a third per pick: three doubles are 6 picks, hence 2.
    EXPECT_FLOAT_EQ(pairs.MathExp(text(u"1-3")), 2);
    EXPECT_EQ(zeros.MathExp(), 0);
    // ExpOdds adds up the odds of the picked outcomes: 14 x 9.5 = 133 for the full media, and 10 x
    // 1.8 = 18 for "3" on ten matches.
    EXPECT_NEAR(full.ExpOdds(), 14 * (1.8 + 3.2 + 4.5), 1e-3);
    EXPECT_NEAR(threes.ExpOdds(text(u"1-10")), 18, 1e-4);
    EXPECT_EQ(zeros.ExpOdds(), 0);

    const cQuarnelby none;
    EXPECT_EQ(none.Expect(), 0);
    EXPECT_EQ(none.Degree(), 0);
    EXPECT_EQ(none.MathExp(), 0);
    EXPECT_EQ(none.ExpOdds(), 0);
}

TEST_F(MediaMeasures, MissingTablesFallBackToEvenShares) {
    const cQuarnelby q = mediaOf({1, 2, 4, 3, 5, 6, 1, 2, 4, 1, 2, 4, 1, 2});
    model::StakeDistribution.clear();
    // A basis without a table of its own means even thirds. The media has 17 picks, so the
    // expectation is 17 / 3, about 5.67, and the degree 5.67 x 300 / 17 = 100.
    model::ExpectBasis = 7;
    const float even = q.Expect();
    const float evenDegree = q.Degree();
    EXPECT_NEAR(evenDegree, 100, 1e-4);
    for (int32_t basis : {0, 1, 2}) {
        model::ExpectBasis = basis;
        // The comparison is exact, so a missing table has to lead to the same sum of thirds as the
        // unknown basis, not merely to a close one.
        EXPECT_EQ(q.Expect(), even) << basis;
        EXPECT_EQ(q.Degree(), evenDegree) << basis;
    }
    // Votes over 13 matches do not count as present.
    issue().Votes.dim(13);
    model::ExpectBasis = 1;
    EXPECT_EQ(q.Expect(), even);
    EXPECT_EQ(q.ExpOdds(), 0);  // no odds
}

TEST_F(MediaMeasures, DegreeOfFirstAndLastChoices) {
    // Shares differ per match; the first choice is the likeliest result.
    issue().Probs.dim(14);
    std::vector<uint8_t> first(14), last(14);
    double sumFirst = 0, sumLast = 0;
    for (int m = 0; m < 14; ++m) {
        // Outcome 0 rises with the match as outcome 2 falls. They cross between index 7 (0.34
        // against 0.36) and index 8 (0.36 against 0.34), so the first choice changes sides within
        // the media.
        const float p[3] = {0.2f + 0.02f * m, 0.3f, 0.5f - 0.02f * m};
        for (int k = 0; k < 3; ++k) issue().Probs(k, m) = p[k];
        const int hi = p[0] >= p[2] ? 0 : 2;
        first[m] = static_cast<uint8_t>(1 << hi);
        // 2 - hi swaps outcomes 0 and 2, so the last choice is always the other end of the same
        // match and the middle outcome is never picked.
        last[m] = static_cast<uint8_t>(1 << (2 - hi));
        sumFirst += p[hi];
        sumLast += p[2 - hi];
    }
    model::ExpectBasis = 0;
    // The share of the likeliest (least likely) result per match, against an even third:
    // sum x 300 / 14 choices. Here 126.43 and 83.57 (together 210: p0 + p2 = 0.7 in every match).
    EXPECT_NEAR(mediaOf(first).Degree(), sumFirst * 300.0 / 14.0, 1e-3);
    EXPECT_NEAR(mediaOf(last).Degree(), sumLast * 300.0 / 14.0, 1e-3);
    // The eight falling shares add up to 3.44 and the six rising ones to 2.46, together 5.90; 5.90
    // x 300 / 14 = 126.43.
    EXPECT_NEAR(mediaOf(first).Degree(), 126.4286, 1e-3);
    EXPECT_NEAR(mediaOf(first).Degree() + mediaOf(last).Degree(), 210.0, 1e-3);
}

TEST_F(MediaMeasures, IntelligenceLayouts) {
    model::OutcomeTable = model::BuildOutcomeTable(model::EvenProbTable(), false, false);
    // 14 blocks of 1000 entries, one block per match, from which Intelligence draws its results.
    ASSERT_EQ(model::OutcomeTable.size(), 14000u);
    vb::globalRnd().setSeed(12345);

    cQuarnelby a;
    // The first two arguments are the numbers of triples and doubles; the other matches get
    // singles, here all 14. An empty name and author are replaced by default texts.
    a.Intelligence(0, 0, QString(), QString());
    EXPECT_EQ(a.Amount(), 1);
    EXPECT_EQ(a.Length(), 14);
    EXPECT_EQ(a.Games(), 14);
    EXPECT_EQ(a.Name(), QStringLiteral("未知"));
    EXPECT_EQ(a.Author(), QStringLiteral("佚名"));

    cQuarnelby b;
    b.Intelligence(14, 0, QStringLiteral("n"), QStringLiteral("冷1:1-2-3"));
    EXPECT_EQ(b.Items(), std::vector<uint8_t>(14, 7));
    EXPECT_EQ(b.Amount(), 4782969);
    EXPECT_EQ(b.Author(), QStringLiteral("冷1:1-2-3"));
    EXPECT_EQ(b.TromselType(), 0);  // stored straight, without the class

    // The draws decide which matches become triples or doubles, but not how many, so the counts
    // must hold in each of the 50 runs.
    for (int run = 0; run < 50; ++run) {
        cQuarnelby c;
        c.Intelligence(3, 4, QStringLiteral("432"), QStringLiteral("3-4"));
        int triples = 0, doubles = 0;
        for (uint8_t m : c.Items()) {
            triples += m == 7;
            doubles += model::MaskCount[m] == 2;
        }
        EXPECT_EQ(triples, 3);
        EXPECT_EQ(doubles, 4);
        // Three triples and four doubles give 3^3 x 2^4 = 27 x 16 = 432 bets.
        EXPECT_EQ(c.Amount(), 432);
        EXPECT_EQ(c.Games(), 14);
    }

    // The same seed gives the same media.
    vb::globalRnd().setSeed(99);
    cQuarnelby x, y;
    x.Intelligence(2, 5, QString(), QString());
    // The first fill has moved the shared generator on, so the seed must be set again before the
    // second one; without this y would go on from where x stopped.
    vb::globalRnd().setSeed(99);
    y.Intelligence(2, 5, QString(), QString());
    EXPECT_EQ(x.Items(), y.Items());
}

TEST_F(MediaMeasures, IntelligenceWithoutAUsableTable) {
    cQuarnelby q;
    // The media starts with 14 picks, so the checks below show that a failed fill drops the old
    // items instead of keeping them.
    q.Init(QStringLiteral("名"), QStringLiteral("作者"), QStringLiteral("31031031031031"));
    model::OutcomeTable.clear();
    q.Intelligence(0, 0, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_FALSE(q.hasItems());
    // After a failed fill Amount, Length and Games are all -1, while the name and author stay as
    // they were and the ones passed in are not taken over.
    EXPECT_EQ(q.Amount(), -1);
    EXPECT_EQ(q.Length(), -1);
    EXPECT_EQ(q.Games(), -1);
    EXPECT_EQ(q.Name(), QStringLiteral("名"));
    EXPECT_EQ(q.Author(), QStringLiteral("作者"));

    // Every block holds only "3": no second result can ever be drawn.
    model::DrawTable only3(14000);
    // An entry is the block number times 16 plus the outcome. Entry 2500 lies in block 2 and holds
    // 32, that is match 3 with outcome 0.
    for (int k = 0; k < 14000; ++k) only3[k] = static_cast<int16_t>((k / 1000) * 16);
    model::OutcomeTable = only3;
    cQuarnelby s;
    s.Intelligence(0, 0, QString(), QString());
    EXPECT_EQ(s.Items(), std::vector<uint8_t>(14, 1));
    // A double needs two different results for one match. The fill must give up instead of drawing
    // for ever, and the singles of the call before are lost as well.
    s.Intelligence(0, 1, QString(), QString());
    EXPECT_FALSE(s.hasItems());
    EXPECT_EQ(s.Amount(), -1);

    // Two results per match: doubles are possible, triples are not.
    model::DrawTable two(14000);
    // The first half of a block holds outcome 0 and the second half outcome 2: entry 2700 is 2 x
    // 16 + 2 = 34.
    for (int k = 0; k < 14000; ++k) two[k] = static_cast<int16_t>((k / 1000) * 16 + (k % 1000 < 500 ? 0 : 2));
    model::OutcomeTable = two;
    cQuarnelby d;
    d.Intelligence(0, 14, QString(), QString());
    // Outcomes 0 and 2 are the bits 1 and 4, so the only double that can come up is mask 5.
    EXPECT_EQ(d.Items(), std::vector<uint8_t>(14, 5));
    // A single triple is already too much, as outcome 1 is nowhere in the table.
    d.Intelligence(1, 0, QString(), QString());
    EXPECT_FALSE(d.hasItems());

    // More matches than there are.
    model::OutcomeTable = model::BuildOutcomeTable(model::EvenProbTable(), false, false);
    // 10 triples and 5 doubles would need 15 matches. The table was rebuilt first, so the request
    // itself is what makes this fill fail.
    d.Intelligence(10, 5, QString(), QString());
    EXPECT_FALSE(d.hasItems());
}

}  // namespace test_media_measures
