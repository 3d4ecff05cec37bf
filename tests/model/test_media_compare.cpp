// Comparison, replacement, hits, distribution, classes and expansion of a media.
#include <gtest/gtest.h>

#include <random>

#include "model/IssueTable.h"
#include "model/MediaCompare.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"

namespace test_media_compare {

using model::cQuarnelby;

namespace {

cQuarnelby mediaOf(const std::vector<uint8_t>& masks) {
    cQuarnelby q;
    q.setItems(masks);
    return q;
}

// With the default mask the media holds one outcome per match and so exactly one bet; singles(7)
// picks all three outcomes everywhere.
std::vector<uint8_t> singles(uint8_t m = 1) { return std::vector<uint8_t>(14, m); }

// Returns 0 when f finishes normally, so an expected 9 (VB's "Subscript out of range") also fails
// if nothing is raised. Exceptions of other types pass through and fail the test.
long errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

// The expansion decoded bet by bet by divisions, as the record's documentation states it:
// from match 14 down to match 1, a picked match takes digit n mod c and continues with n div c;
// an open match gives 3 (or, with `openIsFull`, counts as a full match).
std::vector<std::array<int, 14>> bruteExpansion(const std::vector<uint8_t>& masks, bool openIsFull) {
    std::vector<uint8_t> m = masks;
    int64_t count = 1;
    bool any = false;
    for (auto& x : m) {
        // Must be read before the next line turns an open match into 7. Otherwise a media with no
        // picks at all would expand to 3^14 bets under openIsFull instead of none.
        any = any || x != 0;
        if (x == 0 && openIsFull) x = 7;
        // The number of bets is the product of the picks per match; two doubles and one triple
        // give 2 x 2 x 3 = 12. Open matches are left out of the product, as they do not multiply
        // the bets.
        if (x) count *= model::MaskCount[x];
    }
    std::vector<std::array<int, 14>> out;
    if (!any) return out;
    for (int64_t n = 0; n < count; ++n) {
        std::array<int, 14> bet{};
        int64_t r = n;
        for (int i = 13; i >= 0; --i) {
            // An open match uses up no digit of n, so r goes on undivided to the match before it.
            if (m[i] == 0) {
                bet[i] = 3;
                continue;
            }
            const int c = model::MaskCount[m[i]];
            // Match 14 takes the lowest digit and changes fastest. With mask 3 on matches 13 and
            // 14, n = 2 gives outcome 0 for match 14 (2 mod 2), then r = 1 gives outcome 1 for
            // match 13.
            bet[i] = model::MaskTable(m[i]).Outcomes[r % c];
            r /= c;
        }
        out.push_back(bet);
    }
    return out;
}

}  // namespace

TEST(MediaCompare, CompareMaskModes) {
    struct Case {
        uint8_t a, b;
        bool mode[5];  // modes 0, 1, 2, 3 and an unknown mode 9
    };
    // Mode 0 expects equal masks, mode 1 that b lies within a, mode 2 that a lies within b, and
    // mode 3 a shared outcome. Masks 5 (binary 101) and 6 (110) share one bit but neither contains
    // the other, so only mode 3 accepts them. Two empty masks are equal and pass in all the modes,
    // although they share nothing.
    const Case cases[] = {
        {3, 1, {false, true, false, true, false}},   {1, 3, {false, false, true, true, false}},
        {1, 2, {false, false, false, false, false}}, {0, 0, {true, true, true, true, true}},
        {7, 7, {true, true, true, true, true}},      {7, 0, {false, true, false, false, false}},
        {5, 6, {false, false, false, true, false}},
    };
    // The unknown mode 9 gives the same answers as mode 0 in these rows: equality decides.
    const int modes[5] = {0, 1, 2, 3, 9};
    for (const Case& c : cases)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(cQuarnelby::CompareMask(c.a, c.b, modes[k]), c.mode[k])
                << int(c.a) << " vs " << int(c.b) << " mode " << modes[k];
}

TEST(MediaCompare, IsFullAndReversals) {
    // A media without items counts as full, and so does one that mixes no-pick matches with
    // triples. A single double is enough to end that.
    EXPECT_TRUE(cQuarnelby().isFull());
    std::vector<uint8_t> m = {0, 7, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0};
    EXPECT_TRUE(mediaOf(m).isFull());
    m[5] = 3;
    EXPECT_FALSE(mediaOf(m).isFull());

    std::vector<uint8_t> r = {0, 7, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    cQuarnelby a = mediaOf(r), b = mediaOf(r);
    // Reverse takes the complement, 7 minus the mask: 0 becomes 7, 7 becomes 0, 3 becomes 4 and 1
    // becomes 6. Only match 2 ends without a pick, which leaves 13 games.
    a.Reverse();
    EXPECT_EQ(a.Items(), (std::vector<uint8_t>{7, 0, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(a.Games(), 13);
    // MediaReverse differs in one point: a match with no pick stays without one instead of
    // becoming a triple. Matches 1 and 2 are then both empty, and one single with eleven doubles
    // gives 2^11 = 2048 bets.
    b.MediaReverse();
    EXPECT_EQ(b.Items(), (std::vector<uint8_t>{0, 0, 4, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(b.Games(), 12);
    EXPECT_EQ(b.Amount(), 2048);

    std::vector<uint8_t> f = singles();
    f[0] = 7;
    cQuarnelby c = mediaOf(f);
    // The triple turns into no pick and the 13 singles into doubles: 13 x 2 = 26 picks and 2^13 =
    // 8192 bets.
    c.MediaReverse();
    EXPECT_EQ(c.Games(), 13);
    EXPECT_EQ(c.Length(), 26);
    EXPECT_EQ(c.Amount(), 8192);

    for (int k = 0; k < 2; ++k) {
        cQuarnelby none;
        // Both reversals must leave a media without items as it is; its Amount is -1 there, while
        // Length and Games are 0.
        k ? none.MediaReverse() : none.Reverse();
        EXPECT_FALSE(none.hasItems());
        EXPECT_EQ(none.Amount(), -1);
        EXPECT_EQ(none.Length(), 0);
        EXPECT_EQ(none.Games(), 0);
    }
}

TEST(MediaCompare, MediaMatchAndList) {
    // The masks 1 to 7 appear twice and 0 does not, so a 0 in the other list can never agree by
    // equality.
    const std::vector<uint8_t> base = {1, 2, 4, 3, 5, 6, 7, 1, 2, 4, 3, 5, 6, 7};
    const cQuarnelby q = mediaOf(base);
    for (int mode = 0; mode <= 4; ++mode) {
        EXPECT_EQ(q.MediaMatch(base, mode, false), 14);
        EXPECT_EQ(q.MediaMatch(base, mode, true), 14);
    }
    // A list that is not 14 long, or a media without items, gives -1. That keeps "cannot compare"
    // apart from 0, which means that no match agrees.
    EXPECT_EQ(q.MediaMatch(std::vector<uint8_t>(13, 1), 0, false), -1);
    EXPECT_EQ(q.MediaMatchList(std::vector<uint8_t>(13, 1), 0), QString());
    EXPECT_EQ(cQuarnelby().MediaMatch(base, 0, false), -1);

    // Matches 1-3, 5 and 8-12 agree.
    std::vector<uint8_t> other(14, 0);
    for (int i : {0, 1, 2, 4, 7, 8, 9, 10, 11}) other[i] = base[i];
    EXPECT_EQ(q.MediaMatch(other, 0, false), 9);
    // With the last argument true the result is the longest unbroken run, not the total. The runs
    // here are 3, 1 and 5 long, so 5 comes back instead of 9.
    EXPECT_EQ(q.MediaMatch(other, 0, true), 5);
    EXPECT_EQ(q.MediaMatchList(other, 0), QStringLiteral("1,2,3,5,8,9,10,11,12"));
    // Mode 2: a no-pick match of this media lies within anything; here none do.
    std::vector<uint8_t> some(14, 0);
    some[0] = base[0];
    some[1] = base[1];
    some[13] = base[13];
    EXPECT_EQ(q.MediaMatchList(some, 0), QStringLiteral("1,2,14"));
    EXPECT_EQ(q.MediaMatchList(std::vector<uint8_t>(14, 0), 0), QString());
    EXPECT_EQ(q.MediaMatch(std::vector<uint8_t>(14, 0), 0, true), 0);
    // Under mode 1 the no-pick masks of the other media lie within every mask.
    EXPECT_EQ(q.MediaMatch(std::vector<uint8_t>(14, 0), 1, false), 14);
}

TEST(MediaCompare, ReplaceAndExchange) {
    cQuarnelby q = mediaOf(singles());
    // The positions count from 0 while Item counts from 1, so position 3 is Item(4). Positions -1
    // and 20 are skipped without an error, and one triple among singles makes 3 bets.
    q.MediaReplace({-1, 3, 20}, 7);
    EXPECT_EQ(q.Item(4), 7);
    EXPECT_EQ(q.Amount(), 3);
    // 8 is above the largest mask, 7, and the call changes nothing; 0 is accepted and takes the
    // matches out of the game count.
    q.MediaReplace({0, 1, 2}, 8);
    EXPECT_EQ(q.Item(1), 1);
    q.MediaReplace({0, 1}, 0);
    EXPECT_EQ(q.Games(), 12);
    cQuarnelby none;
    none.MediaReplace({0}, 1);
    EXPECT_FALSE(none.hasItems());

    std::vector<uint8_t> m = singles();
    m[0] = 3;
    m[1] = 4;
    cQuarnelby x = mediaOf(m);
    // A pair is (destination, source), and sources are read from the masks as they were before the
    // call, so two pairs can swap two matches. Destinations that no pair names become 0, hence 2
    // games, 1 + 2 = 3 picks and 2 bets.
    x.MediaExchange({{0, 1}, {1, 0}});
    EXPECT_EQ(x.Items(), (std::vector<uint8_t>{4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(x.Games(), 2);
    EXPECT_EQ(x.Length(), 3);
    EXPECT_EQ(x.Amount(), 2);
    // A later pair with the same destination wins.
    x.MediaExchange({{5, 0}, {5, 1}});
    EXPECT_EQ(x.Item(6), 3);
    EXPECT_EQ(x.Games(), 1);

    const std::vector<uint8_t> before = x.Items();
    // Unlike MediaReplace, a position outside 0..13 raises error 9 here, whether it is the source
    // or the destination, and the masks stay as they were.
    EXPECT_EQ(errorNumber([&] { x.MediaExchange({{0, 14}}); }), 9);
    EXPECT_EQ(errorNumber([&] { x.MediaExchange({{-1, 0}}); }), 9);
    EXPECT_EQ(x.Items(), before);
    EXPECT_EQ(errorNumber([&] { none.MediaExchange({{0, 1}}); }), 9);
}

TEST(MediaCompare, HitsAgainstASingleBet) {
    std::vector<uint8_t> m = {1, 2, 4, 3, 5, 6, 7, 0, 1, 1, 1, 1, 1, 1};
    const cQuarnelby q = mediaOf(m);
    struct Case {
        std::vector<int32_t> bet;
        int32_t hits, hitsArray;
    };
    // hits counts an open result (3) as a hit even on the no-pick match, whereas HitsArray leaves
    // it out. In the fourth row only the two open results count, hence 2 and 0; in the last, the
    // "?" on match 7 and the empty match 8 cost one hit each, hence 12.
    const Case cases[] = {
        {std::vector<int32_t>(14, 3), 14, 0},                  // every match open
        {std::vector<int32_t>(14, 4), 0, 0},                   // "?" never counts
        {{0, 1, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 13, 13},  // all but the no-pick match
        {{1, 0, 0, 2, 1, 0, 3, 3, 1, 1, 1, 1, 1, 1}, 2, 0},
        {{0, 1, 2, 1, 2, 2, 4, 0, 0, 0, 0, 0, 0, 0}, 12, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(q.hits(c.bet), c.hits);
        // The list starts with a wrong size and a stale 9, so the size and sum checks show that
        // HitsArray rebuilds it rather than adding to it.
        std::vector<int32_t> list = {9};
        EXPECT_EQ(q.HitsArray(c.bet, list), c.hitsArray);
        ASSERT_EQ(list.size(), 14u);
        int sum = 0;
        for (int x : list) sum += x;
        EXPECT_EQ(sum, c.hitsArray);
    }
    EXPECT_EQ(q.hits(std::vector<int32_t>(13, 0)), -1);
    EXPECT_EQ(cQuarnelby().hits(std::vector<int32_t>(14, 0)), -1);
    std::vector<int32_t> list;
    // The same bad input that makes hits return -1 raises an error in HitsArray.
    EXPECT_EQ(errorNumber([&] { q.HitsArray(std::vector<int32_t>(13, 0), list); }), 9);
    EXPECT_EQ(errorNumber([&] { cQuarnelby().HitsArray(std::vector<int32_t>(14, 0), list); }), 9);
    // Outcome codes outside 0..4 have no row in the hit tables.
    std::vector<int32_t> bad(14, 0);
    bad[6] = 5;
    EXPECT_EQ(errorNumber([&] { q.hits(bad); }), 9);
    EXPECT_EQ(errorNumber([&] { q.HitsArray(bad, list); }), 9);
}

TEST(MediaCompare, Distribute) {
    std::vector<uint8_t> m = singles(4);
    m[0] = 3;  // "31"
    m[1] = 7;
    m[2] = 2;
    const cQuarnelby q = mediaOf(m);
    model::OutcomeShares d(14);
    // The masks give 2 x 3 = 6 bets, and the result is the count of this call alone, although the
    // shares in d build up.
    EXPECT_EQ(q.Distribute(d), 6);
    EXPECT_EQ(q.Distribute(d), 6);  // sums over calls
    // Shares are addressed by outcome, then match. A picked outcome gets the bets divided by the
    // picks of its match: per call 6 / 2 = 3 on match 1, 6 / 3 = 2 on match 2 and 6 on a single.
    // Two calls double these.
    EXPECT_EQ(d(0, 0), 6);
    EXPECT_EQ(d(1, 0), 6);
    EXPECT_EQ(d(2, 0), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d(k, 1), 4);
    EXPECT_EQ(d(1, 2), 12);
    EXPECT_EQ(d(2, 13), 12);
    EXPECT_EQ(d(0, 13), 0);

    model::OutcomeShares e(14);
    EXPECT_EQ(cQuarnelby().Distribute(e), 0);
    EXPECT_EQ(mediaOf(std::vector<uint8_t>(14, 0)).Distribute(e), 0);
    EXPECT_EQ(e, model::OutcomeShares(14));
}

TEST(MediaCompare, GetStakesAndStakes) {
    std::vector<uint8_t> m = singles();
    m[0] = 3;
    const model::StakeTable t = mediaOf(m).GetStakes();
    ASSERT_EQ(t.Count(), 2);
    // The table is addressed by match, then bet. The two bets differ only in match 1, which goes
    // through its outcomes in ascending order.
    EXPECT_EQ(t.at(0, 0), 0);
    EXPECT_EQ(t.at(0, 1), 1);
    EXPECT_EQ(t.at(13, 1), 0);

    EXPECT_EQ(cQuarnelby().GetStakes().Count(), 0);
    EXPECT_EQ(mediaOf(std::vector<uint8_t>(14, 0)).GetStakes().Count(), 0);
    EXPECT_TRUE(cQuarnelby().Stakes().empty());
    EXPECT_TRUE(mediaOf(std::vector<uint8_t>(14, 0)).Stakes().empty());
    // A code reads the outcomes as base-3 digits, so outcome 2 in all 14 matches gives the highest
    // one, 3^14 - 1 = 4782968.
    EXPECT_EQ(mediaOf(singles(4)).Stakes(), (std::vector<int32_t>{4782968}));

    // Stakes expands an open match to its three outcomes, so five open matches give 3^5 = 243
    // codes. GetStakes would keep the 3 as a mark and return a single bet.
    std::vector<uint8_t> open = singles(2);
    for (int i = 9; i < 14; ++i) open[i] = 0;
    const std::vector<int32_t> codes = mediaOf(open).Stakes();
    ASSERT_EQ(codes.size(), 243u);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

// The odometer gives the same bets in the same order as the decoding by divisions.
TEST(MediaCompare, ExpansionEqualsDecodingByDivisions) {
    // The fixed seed repeats the same medias on each run with the same library, so a failure can
    // be reproduced.
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int n = 0; n < 200; ++n) {
        std::vector<uint8_t> m(14);
        for (auto& x : m) {
            // Values 0 to 4 give singles, 5 and 6 the doubles 3 and 5, 7 a triple, 8 the double 6
            // and 9 no pick. The weight on singles keeps the expansions small, as each triple
            // multiplies the bets by three.
            const int r = pick(gen);  // mostly singles, some doubles, triples and no picks
            x = static_cast<uint8_t>(r < 5   ? 1 << (r % 3)
                                     : r < 7 ? 3 + (r - 5) * 2
                                     : r < 8 ? 7
                                     : r < 9 ? 6
                                             : 0);
        }
        // The first two rounds are replaced by fixed extremes: a media with no pick, which expands
        // to nothing, and one with exactly one bet.
        if (n == 0) m.assign(14, 0);
        if (n == 1) m = singles(2);
        const cQuarnelby q = mediaOf(m);
        SCOPED_TRACE(q.GetString(0).toStdString());

        const auto want = bruteExpansion(m, false);
        const model::StakeTable t = q.GetStakes();
        ASSERT_EQ(t.Count(), static_cast<int32_t>(want.size()));
        if (q.Amount() > 0) EXPECT_EQ(t.Count(), q.Amount());
        for (int32_t b = 0; b < t.Count(); ++b)
            for (int i = 0; i < 14; ++i) ASSERT_EQ(t.at(i, b), want[b][i]) << "bet " << b << " match " << i;

        // Stakes is checked against the decoding that treats open matches as full, so the outcomes
        // put into s are 0 to 2 and can be coded.
        const auto wantCodes = bruteExpansion(m, true);
        const std::vector<int32_t> codes = q.Stakes();
        ASSERT_EQ(codes.size(), wantCodes.size());
        for (size_t b = 0; b < codes.size(); ++b) {
            model::Stake s;
            for (int i = 0; i < 14; ++i) s[i] = wantCodes[b][i];
            ASSERT_EQ(codes[b], model::Stake2Code(s));
        }
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    }
}

TEST(MediaCompare, FullMediaExpandsToEveryBet) {
    const cQuarnelby full = mediaOf(singles(7));
    int32_t expected = 0;
    bool inOrder = true;
    // The codes of a full media must be 0, 1, 2 and so on without a gap. One flag gathers the
    // result over 3^14 calls, and after the first mismatch expected is no longer advanced.
    const int64_t n = full.forEachStakeCode([&](int32_t c) { inOrder = inOrder && c == expected++; });
    EXPECT_EQ(n, 4782969);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(full.forEachStake([](const uint8_t*) {}), full.Amount());
}

class MediaClass : public ::testing::Test {
protected:
    void SetUp() override {
        // The issue and class tables are globals, so they are set up before each test here and
        // emptied afterwards; rows left behind would change the classes seen by other tests.
        model::ResetIssueTable();
        model::SetIssueList({2009068, 2009069});
        model::AmountClassTable = {{0, 0}, {1, 10}, {11, 100}};
        // The ranges leave gaps, such as between 6.99 and 7, so the row found depends on rounding
        // the expectation to two decimals first.
        model::ExpectClassTable = {{0, 5}, {5.01f, 6.99f}, {7, 8}};
    }
    void TearDown() override {
        model::ResetIssueTable();
        model::AmountClassTable.clear();
        model::ExpectClassTable.clear();
    }
};

TEST_F(MediaClass, XClassCombinesBothRanges) {
    model::SingleTable& p = model::RecordAt(1)->Probs;
    p.dim(14);
    // Only outcome 0 is filled, since a media of mask 1 picks nothing else.
    for (int i = 0; i < 14; ++i) p(0, i) = 0.5f;
    p(0, 13) = 0.497f;  // 6.5 + 0.497 = 6.997 rounds to 7.00: the third row
    const cQuarnelby q = mediaOf(singles(1));
    // The class is the bet-count row times 10000 plus the expectation row, both counted from 1.
    // One bet lies in row 2 and 7.00 in row 3, which gives 20003. A value that fits no row adds 0,
    // so 243 bets leave just the 1 of the expectation row.
    EXPECT_EQ(q.XClass(1), 20003);
    // The issue at position 0 has no probabilities: v is 0.
    EXPECT_EQ(q.XClass(0), 20001);
    std::vector<uint8_t> m = singles(1);
    m[0] = m[1] = m[2] = m[3] = m[4] = 7;  // 243 bets: no bet-count row
    EXPECT_EQ(mediaOf(m).XClass(0), 1);
    model::ExpectClassTable.clear();
    EXPECT_EQ(q.XClass(1), 20000);
    // Only positions 0 and 1 exist; a position past the list raises error 9 instead of giving
    // class 0.
    EXPECT_EQ(errorNumber([&] { q.XClass(5); }), 9);
}

}  // namespace test_media_compare
