/*
 * Checks two containers of fourteen-match bets, one that packs each bet into bytes and one that
 * hands bets out as plain vectors, together with the loaders that fill them from text files. Small
 * helpers turn digit texts into bets, build mask arrays and catch raised errors, so that a test
 * can state its input and its expected result on a few lines. Bets are numbered from 1, and a pick
 * is held as 0 for "3", 1 for "1", 2 for "0" and 3 for an open match. File tests write their input
 * into temporary folders or read fixtures, then compare the loaded bets and the load reports. The
 * tests of odds and of merge turns set program-wide state and reset it before they end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "model/IssueTable.h"
#include "model/StakeFiles.h"
#include "model/cStakeLite.h"
#include "model/cStakeSet.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace test_stakeset {

using namespace model;

namespace {

// Runs the call and hands back a copy of the vb::Error it raises. When nothing is raised the
// result is a default-made Error, so a missing error shows up as a wrong number in the
// expectation. Exceptions of other types pass through and fail the test.
vb::Error errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e;
    }
    return {};
}

// Takes the first four of an item's bytes, the ones that hold the fourteen picks at two bits each.
// The other bytes are checked separately where they matter.
std::array<uint8_t, 4> bytesOf(const cStakeSet& s, int index) {
    const auto item = s.Item(index);
    return {item[0], item[1], item[2], item[3]};
}

// Reads exactly kMatches characters without looking for the end of the text, so the literal must
// hold at least fourteen. Characters other than 3, 1 and 0 become 3, an open match: "31*0" begins
// 0, 1, 3, 2.
Stake stakeOf(const char* digits) {
    Stake s{};
    for (int m = 0; m < kMatches; ++m)
        s[m] = digits[m] == '3' ? 0 : digits[m] == '1' ? 1 : digits[m] == '0' ? 2 : 3;
    return s;
}

// A mask admits picks by bit: 1 for "3", 2 for "1", 4 for "0". So 7 admits all three picks, 6
// admits "1" or "0", and 0 admits nothing.
MaskItems allMasks(uint8_t m) {
    MaskItems items;
    items.fill(m);
    return items;
}

}  // namespace

TEST(StakeSet, PackedBytesFollowTheLayout) {
    cStakeSet s;
    EXPECT_TRUE(s.AddLong(0));
    // Codes are numbers in base three with fourteen digits, so they run from 0 to 3^14 - 1 =
    // 4782968. The highest code is fourteen "0" picks, each stored as binary 10: three bytes of
    // 10101010 = 170 and a last byte of 10100000 = 160.
    EXPECT_TRUE(s.AddLong(4782968));
    EXPECT_EQ(bytesOf(s, 1), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(bytesOf(s, 2), (std::array<uint8_t, 4>{170, 170, 170, 160}));
    // One past either end of the code range is refused with false, and neither count moves.
    EXPECT_FALSE(s.AddLong(4782969));
    EXPECT_FALSE(s.AddLong(-1));
    EXPECT_EQ(s.TotalCount(), 2);
    EXPECT_EQ(s.StakeCount(), 2);

    // The first match sits in the highest two bits of the first byte. Picks 0, 1, 2, 3 give
    // 00011011 = 27, then 3, 2, 1, 0 give 228, four 1s give 85, and 2, 0 fill the upper half of
    // the last byte: 10000000 = 128.
    const Stake bet{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1, 2, 0};
    s.AddStake(bet);
    EXPECT_EQ(bytesOf(s, 3), (std::array<uint8_t, 4>{27, 228, 85, 128}));
    EXPECT_EQ(s.Stake(3), bet);
    const auto item = s.Item(3);
    EXPECT_EQ(item[4] | item[5] | item[6] | item[7] | item[8], 0);

    EXPECT_TRUE(s.AddLong(Stake2Code(stakeOf("31031031031031"))));
    EXPECT_EQ(s.StakeString(4, ""), "31031031031031");

    // Raw write acts only with nine bytes.
    const std::array<uint8_t, 9> raw{1, 2, 3, 4, 9, 9, 9, 9, 9};
    s.setItem(1, raw);
    EXPECT_EQ(bytesOf(s, 1), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    const std::array<uint8_t, 4> shortRaw{7, 7, 7, 7};
    s.setItem(1, shortRaw);
    EXPECT_EQ(bytesOf(s, 1), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    // AddBytes turns down the same nine bytes that setItem accepts for a bet already in the set.
    EXPECT_FALSE(s.AddBytes(raw));
}

TEST(StakeSet, StakeLetTextsAndRearrangement) {
    cStakeSet s;
    s.AddStake(stakeOf("31*03103103103"));
    const QString dashed = s.StakeString(1, "-");
    EXPECT_TRUE(dashed.startsWith("3-1-*-0-"));
    // Fourteen characters and thirteen separators make 27.
    EXPECT_EQ(dashed.size(), 27);
    EXPECT_EQ(s.StakeString(1, "").size(), 14);

    // An array that does not hold fourteen entries leaves the bet as it was, and no error is
    // raised.
    std::vector<int32_t> thirteen(13, 1);
    s.setStake(1, thirteen);
    EXPECT_EQ(s.StakeString(1, ""), "31*03103103103");

    // Entries outside 0 to 3 are replaced by 3, also in the caller's own vector, and their number
    // goes into the low four bits of the fourth byte. Here 5 and -1 are replaced, so that count is
    // 2, while the bits above it still hold the last two picks.
    std::vector<int32_t> v{0, 5, 2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    s.setStake(1, v);
    EXPECT_EQ(v[1], 3);
    EXPECT_EQ(v[3], 3);
    EXPECT_EQ(bytesOf(s, 1)[3] & 0x0F, 2);
    EXPECT_EQ(s.StakeString(1, ""), "3*0*3333333310");

    // Replace keeps the replaced count and the matches with entries of 4 and more.
    std::vector<int32_t> r(14, 4);
    r[0] = 2;
    r[13] = 3;
    s.Replace(1, r);
    EXPECT_EQ(s.StakeString(1, ""), "0*0*333333331*");
    EXPECT_EQ(bytesOf(s, 1)[3] & 0x0F, 2);

    // Swaps act in sequence: (0,1) then (1,2) turn 310 into 103; the count is cleared.
    s.AddStake(stakeOf("31033333333333"));
    // The order matters because each swap works on the result of the one before: 310 becomes 130
    // after (0,1) and 103 after (1,2).
    const std::vector<std::array<int32_t, 2>> swaps{{0, 1}, {1, 2}};
    s.StakeExchange(2, swaps);
    EXPECT_EQ(s.StakeString(2, ""), "10333333333333");
    s.StakeExchange(9, swaps);  // quietly nothing
    // Match positions run from 0 to 13, so 14 raises error 9, subscript out of range, and the bet
    // keeps its picks.
    const std::vector<std::array<int32_t, 2>> bad{{0, 14}};
    EXPECT_EQ(errorOf([&] { s.StakeExchange(2, bad); }).number, 9);
    EXPECT_EQ(s.StakeString(2, ""), "10333333333333");
}

TEST(StakeSet, BadIndexRaises9800) {
    cStakeSet s;
    // With a single bet in the set only index 1 is valid, so 0, 2 and -1 cover both sides of the
    // range.
    s.AddLong(0);
    std::vector<int32_t> fourteen(14, 0);
    const std::array<uint8_t, 9> raw{};
    const MaskItems masks = allMasks(7);
    // Each access by index is wrapped in its own function, so one loop can hold all of them to the
    // same number, source and text. StakeExchange is not among them because it ignores a bad index
    // instead of raising.
    const std::vector<std::function<void()>> calls{
        [&] { s.Stake(0); },
        [&] { s.Stake(2); },
        [&] { s.setStake(2, fourteen); },
        [&] { s.Item(2); },
        [&] { s.setItem(2, raw); },
        [&] { s.StakeString(-1, ""); },
        [&] { s.Replace(2, fourteen); },
        [&] { s.hits(2, masks); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const vb::Error e = errorOf(calls[i]);
        EXPECT_EQ(e.number, 9800) << "call " << i;
        EXPECT_EQ(e.source, "StakeSetClass") << "call " << i;
        EXPECT_EQ(e.description, QString::fromUtf8("超出数组边界。")) << "call " << i;
    }
    EXPECT_EQ(s.Stake(1), stakeOf("33333333333333"));
    // Masks are three bits wide, so 8 is the first value out of range. It raises error 9 both for
    // a single bet and for the whole set.
    MaskItems tooBig = allMasks(7);
    tooBig[5] = 8;
    EXPECT_EQ(errorOf([&] { s.hits(1, tooBig); }).number, 9);
    EXPECT_EQ(errorOf([&] { s.MatchRange(tooBig); }).number, 9);
}

TEST(StakeSet, CountsCapacityAndUpkeep) {
    cStakeSet s;
    s.setAllocSize(100);
    for (int i = 0; i < 3; ++i) s.AddLong(i);
    // Remove closes the gap, so the former second bet becomes bet 1. TotalCount falls to 2 while
    // StakeCount stays at 3: only TotalCount follows removals.
    s.Remove(1);
    EXPECT_EQ(s.TotalCount(), 2);
    EXPECT_EQ(s.StakeCount(), 3);
    EXPECT_EQ(s.Stake(1), Code2Stake(1));
    s.Remove(99);  // outside: the last bet goes
    EXPECT_EQ(s.TotalCount(), 1);
    EXPECT_EQ(s.Stake(1), Code2Stake(1));
    // Clear sets both counts and the capacity to 0 but keeps the allocation size that was set.
    // Removing from the empty set afterwards does nothing.
    s.Clear();
    EXPECT_EQ(s.TotalCount(), 0);
    EXPECT_EQ(s.StakeCount(), 0);
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_EQ(s.AllocSize(), 100);
    s.Remove(1);
    EXPECT_EQ(s.TotalCount(), 0);

    cStakeSet big;
    // The default capacity is full at exactly 4096 bets, and the next one takes it to 8192.
    // HeapMinimize then cuts it to the bets held, 4097, and the last bet must survive the move.
    for (int i = 0; i < 4096; ++i) big.AddLong(i);
    EXPECT_EQ(big.Capacity(), 4096);
    big.AddLong(4096);
    EXPECT_EQ(big.Capacity(), 8192);
    big.HeapMinimize();
    EXPECT_EQ(big.Capacity(), 4097);
    EXPECT_EQ(big.Stake(4097), Code2Stake(4096));

    EXPECT_EQ(cStakeSet().GetStakes().Count(), 0);
    const StakeTable t = big.GetStakes();
    ASSERT_EQ(t.Count(), 4097);
    // The table counts its bets from 0 while the set counts from 1, so bet 4097 is read at
    // position 4096.
    for (int m = 0; m < kMatches; ++m) EXPECT_EQ(t.at(m, 4096), Code2Stake(4096)[m]);
}

TEST(StakeSet, HitCountsAgainstMasks) {
    cStakeSet empty;
    // Start values that no hit count can have show that MatchAverage writes both outputs even when
    // the set is empty.
    int32_t lMin = -5, lMax = -5;
    // MatchRange packs two numbers into one: the fewest hits times 16 plus the most hits. An empty
    // set gives the starting bounds 14 and 0, so 14 * 16 + 0 = 224.
    EXPECT_EQ(empty.MatchRange(allMasks(7)), 224);
    EXPECT_EQ(empty.MatchAverage(allMasks(7), lMin, lMax), 0);
    EXPECT_EQ(lMin, 14);
    EXPECT_EQ(lMax, 0);

    // Masks admitting "3" only at the first nine matches: bets of fourteen 3s hit 9.
    MaskItems nine = allMasks(6);
    for (int m = 0; m < 9; ++m) nine[m] = 1;
    cStakeSet s;
    s.AddStake(stakeOf("33333333333333"));
    s.AddStake(stakeOf("33333333333333"));
    // Both bets hit nine times, so the fewest and the most are equal: 9 * 16 + 9 = 153.
    EXPECT_EQ(s.MatchRange(nine), 153);

    // An open match never hits, whatever the mask.
    s.AddStake(stakeOf("**************"));
    s.AddStake(stakeOf("10333333333333"));
    EXPECT_EQ(s.hits(3, allMasks(7)), 0);
    // The first two picks, "1" and "0", miss the masks that admit only "3". The next seven hit,
    // and the last five are "3" against masks that admit "1" or "0".
    EXPECT_EQ(s.hits(4, nine), 7);
    EXPECT_EQ(s.MatchRange(nine), 0 * 16 + 9);
    // The four bets hit 9, 9, 0 and 7 times, 25 in all, so the average over the set is 25 / 4 =
    // 6.25.
    EXPECT_FLOAT_EQ(s.MatchAverage(nine, lMin, lMax), 25.0f / 4.0f);
    EXPECT_EQ(lMin, 0);
    EXPECT_EQ(lMax, 9);
}

// Ave gives a bet's hits averaged over the group's media. Fourteen 1s miss the first media
// entirely and hit the second fourteen times, which averages 7; a group without media gives 0.
TEST(StakeSet, MatchAveAgainstGroupAverages) {
    MaskCountAverage group;
    group.addMedia(allMasks(1));  // every match "3"
    group.addMedia(allMasks(3));  // every match "3" or "1"
    EXPECT_FLOAT_EQ(group.Ave(stakeOf("33333333333333")), 14.0f);
    EXPECT_FLOAT_EQ(group.Ave(stakeOf("11111111111111")), 7.0f);
    EXPECT_EQ(MaskCountAverage().Ave(stakeOf("33333333333333")), 0);

    // Every bet has 14 hits: the fewest-hit pair keeps the caller's start values.
    cStakeSet s;
    s.AddStake(stakeOf("33333333333333"));
    s.AddStake(stakeOf("11111111111111"));
    int32_t lMin = 0, lMax = 0;
    // The four start values are chosen so that a kept value can be told from a written one. The
    // two averages are 14 and 7: min1 stays at 3, below both, max1 rises from 4 to 14, and min2
    // and max2 end at 7 and 14.
    float min1 = 3, max1 = 4, min2 = 99, max2 = -99;
    HitAverageTable table{};
    s.MatchAve(allMasks(7), group, lMin, lMax, min1, max1, min2, max2, table);
    EXPECT_EQ(lMin, 14);
    EXPECT_EQ(lMax, 14);
    EXPECT_FLOAT_EQ(min1, 3);
    EXPECT_FLOAT_EQ(max1, 14);
    EXPECT_FLOAT_EQ(min2, 7);
    EXPECT_FLOAT_EQ(max2, 14);
    // Row 0 holds the lowest group average among the bets with a given hit count, row 1 the
    // highest. No bet has 13 hits, so that column keeps its 0.
    EXPECT_FLOAT_EQ(table[0][14], 7);
    EXPECT_FLOAT_EQ(table[1][14], 14);
    EXPECT_EQ(table[0][13], 0);
}

// The same group seen only through Ave: MatchAve then scores bet by bet as it always did,
// the reference for the table-driven path on integer counts.
class AveOnly : public StakeGroupAverage {
public:
    explicit AveOnly(const MaskCountAverage& g) : g_(g) {}
    float Ave(const Stake& lStake) const override { return g_.Ave(lStake); }

private:
    // Held by reference, so the group must outlive this object. In the test below both the wrapper
    // and its group live until the end of each run.
    const MaskCountAverage& g_;
};

struct MatchAveOutputs {
    int32_t lMin = -1, lMax = -1;
    float min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    HitAverageTable table{};
};

// Works on a copy of the start values, so the same start can be given to both scoring paths and
// stays unchanged for the next case.
MatchAveOutputs runMatchAve(const cStakeSet& s, const MaskItems& masks, const StakeGroupAverage& g,
                            const MatchAveOutputs& start) {
    MatchAveOutputs o = start;
    s.MatchAve(masks, g, o.lMin, o.lMax, o.min1, o.max1, o.min2, o.max2, o.table);
    return o;
}

// The floats are compared with EXPECT_EQ, not EXPECT_FLOAT_EQ: both paths must give equal values,
// with no tolerance for rounding. A change in the order of float operations in one path may show
// up here.
void expectSameOutputs(const MatchAveOutputs& a, const MatchAveOutputs& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.lMin, b.lMin);
    EXPECT_EQ(a.lMax, b.lMax);
    EXPECT_EQ(a.min1, b.min1);
    EXPECT_EQ(a.max1, b.max1);
    EXPECT_EQ(a.min2, b.min2);
    EXPECT_EQ(a.max2, b.max2);
    for (int r = 0; r < 2; ++r)
        for (int h = 0; h <= 14; ++h) EXPECT_EQ(a.table[r][h], b.table[r][h]) << "row " << r << " hits " << h;
}

TEST(StakeSet, MatchAveOnCountsEqualsBetByBetScoring) {
    // A fixed seed makes the masks and bets the same on each run. The unsigned product wraps at 32
    // bits by rule, and the shift by 8 drops the low bits, which repeat quickly in a generator of
    // this kind.
    uint32_t seed = 20261218;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Gives masks from lowest to 7. With 1 as the lowest each match admits at least one pick; with
    // 0 some matches may admit none.
    auto randomMasks = [&](uint32_t lowest) {
        MaskItems m{};
        for (auto& x : m) x = uint8_t(lowest + next(8 - lowest));
        return m;
    };
    // Picks run from 0 to 2, or to 3 when open matches are wanted.
    auto randomSet = [&](int n, bool open) {
        cStakeSet s;
        for (int i = 0; i < n; ++i) {
            Stake b{};
            for (auto& x : b) x = int32_t(next(open ? 4 : 3));
            s.AddStake(b);
        }
        return s;
    };
    MaskCountAverage wide;  // thirty random media
    for (int i = 0; i < 30; ++i) wide.addMedia(randomMasks(1));
    MaskCountAverage onlyThree;  // admits "3" alone: a bet without a "3" averages 0
    onlyThree.addMedia(allMasks(1));
    onlyThree.addMedia(allMasks(1));
    const MaskCountAverage empty;

    // Bets whose sums on onlyThree are 0 between and after others, at every hit count.
    cStakeSet zeros;
    // On onlyThree a bet's average is simply its number of 3s, so this list yields 0, 1, 0, 2, 0,
    // 14, 0, 1. Zeros therefore come first, in the middle and after larger values.
    for (const char* b : {"11111111111111", "31111111111111", "00000000000000", "33111111111111",
                          "10101010101010", "33333333333333", "11111111111111", "31111111111111"})
        zeros.AddStake(stakeOf(b));
    cStakeSet allFourteen;
    allFourteen.AddStake(stakeOf("33333333333333"));
    allFourteen.AddStake(stakeOf("11111111111111"));

    MatchAveOutputs fresh;
    // Averages lie between 0 and 14, so starting with the minimums at 14 and the maximums at 0
    // leaves room for whatever value comes.
    fresh.min1 = 14, fresh.max1 = 0, fresh.min2 = 14, fresh.max2 = 0;
    MatchAveOutputs prefilled;
    prefilled.min1 = 3, prefilled.max1 = 4, prefilled.min2 = 99, prefilled.max2 = -99;
    // The table starts with zeros and nonzero values in each combination of its rows: both 0 at h
    // = 0, 0.25 and 0.5 at h = 1, 0 and 1.5 at h = 3, 1 and 0 at h = 4. Both paths must treat an
    // entry of 0 alike, whether or not the other row is filled.
    for (int h = 0; h <= 14; ++h) {
        prefilled.table[0][h] = h % 3 == 0 ? 0.0f : 0.25f * float(h);
        prefilled.table[1][h] = h % 2 ? 0.5f * float(h) : 0.0f;
    }

    const cStakeSet big = randomSet(6000, true), closed = randomSet(3000, false), none;
    const MaskItems hitNothing = allMasks(0);
    // Set and group are held by reference, so they have to be named objects that live as long as
    // the cases. The masks are held by value, since they come from calls that return temporaries.
    struct Case {
        const char* what;
        const cStakeSet& set;
        MaskItems masks;
        const MaskCountAverage& group;
    };
    const Case cases[] = {
        {"random bets with open matches", big, randomMasks(0), wide},
        {"random closed bets", closed, randomMasks(1), wide},
        {"averages of 0 among the bets", zeros, randomMasks(0), onlyThree},
        {"averages of 0, every bet 14 hits", zeros, allMasks(7), onlyThree},
        {"every bet 14 hits", allFourteen, allMasks(7), wide},
        {"every bet 0 hits", closed, hitNothing, wide},
        {"a group without media", closed, randomMasks(0), empty},
        {"no bets", none, randomMasks(0), wide},
    };
    for (const Case& c : cases)
        for (const MatchAveOutputs* start : {&fresh, &prefilled}) {
            // Hides the group's concrete type, so MatchAve can reach it only through the virtual
            // Ave. The next two runs then differ in nothing but the path taken.
            const AveOnly reference(c.group);
            const MatchAveOutputs want = runMatchAve(c.set, c.masks, reference, *start);
            const MatchAveOutputs got = runMatchAve(c.set, c.masks, c.group, *start);
            expectSameOutputs(got, want, std::string(c.what) + (start == &fresh ? "" : ", prefilled"));
            // A second media on the filled outputs, as a caller walking media does.
            const MaskItems second = randomMasks(0);
            expectSameOutputs(runMatchAve(c.set, second, c.group, got),
                              runMatchAve(c.set, second, reference, want),
                              std::string(c.what) + ", second media");
        }
}

TEST(StakeSet, DegreeAndExpectationUnderTheCurrentIssue) {
    SetIssueList({2009069});
    IssueRecord& rec = IssueTable()[0];
    rec.Probs.dim(14);
    rec.OddsRanks.dim(14);
    for (int m = 0; m < kMatches; ++m) {
        // "1" is the first choice everywhere, then "3", then "0".
        rec.Probs(0, m) = 0.25f;
        rec.Probs(1, m) = 0.5f;
        rec.Probs(2, m) = 0.25f;
        rec.OddsRanks(0, m) = 1;
        rec.OddsRanks(1, m) = 0;
        rec.OddsRanks(2, m) = 2;
    }
    setCurrentIssueIndex(0);

    cStakeSet s;
    s.AddStake(stakeOf("11111111111111"));
    s.AddStake(stakeOf("33000000000000"));
    s.AddStake(stakeOf("3*000000000000"));
    int32_t a = 9, b = 9, c = 9, d = 9, e = 9, f = 9;
    // Fourteen picks of probability 0.5 sum to 7, which the degree scales by 300 / 14 to 150. The
    // six outputs count the picks "3", "1" and "0", then the first, second and third choices by
    // odds rank.
    EXPECT_FLOAT_EQ(s.GetDegree(1, a, b, c, d, e, f), 7.0f * 300 / 14);
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d, e, f}), (std::vector<int32_t>{0, 14, 0, 14, 0, 0}));
    // Fourteen picks at 0.25 each sum to 3.5. In the third bet the open match adds nothing, which
    // leaves 13 * 0.25 = 3.25.
    EXPECT_FLOAT_EQ(s.GetExpect(2, a, b, c), 3.5f);
    EXPECT_EQ(std::vector<int32_t>({a, b, c}), (std::vector<int32_t>{2, 0, 12}));
    EXPECT_FLOAT_EQ(s.GetExpect(3, a, b, c), 3.25f);

    // Here a bad index does not raise: the degree is 0 and the outputs keep the 9s set just
    // before.
    a = b = c = d = e = f = 9;
    EXPECT_EQ(s.GetDegree(7, a, b, c, d, e, f), 0);
    EXPECT_EQ(std::vector<int32_t>({a, b, c, d, e, f}), (std::vector<int32_t>(6, 9)));
    // An open match has no odds rank.
    EXPECT_EQ(errorOf([&] { s.GetDegree(3, a, b, c, d, e, f); }).number, 9);
    // The issue list is shared by the whole process, so it is reset here to keep this issue out of
    // later tests.
    ResetIssueTable();
}

// Lines end in CR LF or in LF alone (the fixture has one LF line among CR LF lines); blank
// lines and text after the last line end are not read.
TEST(StakeFiles, LoadersReadLinesEndedByCrLfOrLf) {
    const QString path = testing_support::fixture("stakes/mixed.txt");
    StakeLoadReport plain;
    const cStakeSet a = LoadStakeSet(path, &plain);
    EXPECT_EQ(a.Filename(), path);
    // Five bets and three skipped lines account for the eight lines read. The dropped text after
    // the last line end is not among them; it is reported by its own flag.
    EXPECT_EQ(a.TotalCount(), 5);
    EXPECT_EQ(plain.linesRead, 8);
    EXPECT_EQ(plain.betsAdded, 5);
    EXPECT_EQ(plain.linesSkipped, 3);
    EXPECT_TRUE(plain.lastLineDropped);
    EXPECT_EQ(a.StakeString(1, ""), "31031031031031");
    EXPECT_EQ(a.StakeString(2, ""), "31031031031031");
    EXPECT_EQ(a.StakeString(3, ""), "31031031031031");
    EXPECT_EQ(a.StakeString(4, ""), "33333333333333");  // the LF line
    EXPECT_EQ(a.StakeString(5, ""), "3*0*3103103103");

    StakeLoadReport pattern;
    // The pattern loader accepts two more of the same eight lines, so bet numbers shift: the line
    // of fourteen 3s is bet 4 above and bet 5 here.
    const cStakeSet b = LoadStakePatternSet(path, &pattern);
    EXPECT_EQ(b.TotalCount(), 7);
    EXPECT_EQ(pattern.linesRead, 8);
    EXPECT_EQ(pattern.linesSkipped, 1);
    EXPECT_EQ(b.StakeString(4, ""), "31031031031031");
    EXPECT_EQ(b.StakeString(5, ""), "33333333333333");
    EXPECT_EQ(b.StakeString(7, ""), "00011133301301");

    StakeLoadReport none;
    // A file that cannot be found gives an empty set without a file name, and only the report's
    // found flag tells this from a file without bets.
    const cStakeSet missing = LoadStakeSet(testing_support::fixture("stakes/none.txt"), &none);
    EXPECT_EQ(missing.TotalCount(), 0);
    EXPECT_TRUE(missing.Filename().isEmpty());
    EXPECT_FALSE(none.found);

    // Leading text and commas between the picks are passed over here. In the next text the
    // characters #, ? and * each stand for one open match, and the text after the fourteenth
    // character does not count.
    EXPECT_EQ(ParseStakePattern(u"x 3,1,0,3,1,0,3,1,0,3,1,0,3,1"), stakeOf("31031031031031"));
    EXPECT_EQ(ParseStakePattern(u"#?*31031031031 y"), stakeOf("***31031031031"));
    EXPECT_FALSE(ParseStakePattern(u"3103").has_value());
}

// A character other than 3, 1 and 0 is an open match, whatever the low byte of its code (丰 is
// U+4E30, 丱 U+4E31, 丳 U+4E33), in a line of a pattern file too.
TEST(StakeFiles, PatternCharactersOtherThanPicksAreOpen) {
    EXPECT_EQ(ParseStakePattern(u"丰丱丳丰丱丳丰丱丳丰丱丳丰丱"), stakeOf("**************"));
    EXPECT_EQ(ParseStakePattern(u"3-1-0-3-1-0-3-1-0-3-1-0-3-1丰"), stakeOf("31031031031031"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("patterns.txt"));
    ASSERT_TRUE(text::writeLinesAtomic(path, {QStringLiteral("丰丱丳丰丱丳丰丱丳丰丱丳丰丱")}));
    const cStakeSet set = LoadStakePatternSet(path);
    ASSERT_EQ(set.TotalCount(), 1);
    EXPECT_EQ(set.StakeString(1, ""), "**************");
}

TEST(StakeLite, MergesPairsIntoMasks) {
    cStakeLite one;
    one.AddStake(stakeOf("33333333333333"));
    EXPECT_TRUE(one.Stakes2Merge().empty());
    EXPECT_TRUE(one.Stakes2MergeSequ().empty());

    cStakeLite s;
    s.AddStake(stakeOf("33*33333333333"));
    s.AddStake(stakeOf("0***3333333333"));
    s.AddStake(stakeOf("1*113333333333"));
    // Pairs come in the order (1,2), (1,3), (2,3). Each match of a result joins the mask bits of
    // both picks, 1 for "3", 2 for "1", 4 for "0" and nothing for an open match, so "3" with "0"
    // gives 1 + 4 = 5.
    const auto all = s.Stakes2Merge();
    ASSERT_EQ(all.size(), 3u);
    // (1,2): 3 with 0 gives 5, 3 with open 1, open with open 0.
    EXPECT_EQ(all[0][0], 5);
    EXPECT_EQ(all[0][1], 1);
    EXPECT_EQ(all[0][2], 0);
    EXPECT_EQ(all[1][0], 3);  // (1,3): 3 with 1
    EXPECT_EQ(all[2][0], 6);  // (2,3): 0 with 1
    EXPECT_EQ(all[2][3], 2);
    // Only neighbours are paired here, (1,2) and (2,3), so n bets give n - 1 results. These two
    // equal the first and the third of all pairs.
    const auto seq = s.Stakes2MergeSequ();
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(seq[0], all[0]);
    EXPECT_EQ(seq[1], all[2]);
}

TEST(StakeLite, TextsFilesAndHitStatistics) {
    const auto a = cStakeLite::String2Stake14(u"3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    const auto b = cStakeLite::String2Stake14(u"31031031031031");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), 14u);
    // Fifteen characters are not a bet, and the answer is an empty result instead of an error.
    EXPECT_TRUE(cStakeLite::String2Stake14(u"310310310310310").empty());
    EXPECT_EQ(cStakeLite::Stake2String(a, "-", "#"), "3-1-0-3-1-0-3-1-0-3-1-0-3-1");

    // This table maps each pick to itself at each match, so LongX2Stake must give the same picks
    // as Code2Stake. A table for thirteen matches is too small and raises error 9.
    LongTable identity(14);
    for (int m = 0; m < kMatches; ++m)
        for (int d = 0; d < 3; ++d) identity(d, m) = d;
    const LiteStake fromCode = cStakeLite::LongX2Stake(123456, identity);
    const Stake code = Code2Stake(123456);
    for (int m = 0; m < kMatches; ++m) EXPECT_EQ(fromCode[m], code[m]);
    EXPECT_EQ(errorOf([&] { cStakeLite::LongX2Stake(1, LongTable(13)); }).number, 9);

    QTemporaryDir dir;
    const QString out = dir.path() + "/out.txt";
    cStakeLite s;
    // An empty set reports false and does not even create the file.
    EXPECT_FALSE(s.StakeSet2TextFile(out));
    EXPECT_FALSE(QFileInfo::exists(out));
    s.AddStake(stakeOf("31*03333333333"));
    EXPECT_TRUE(s.StakeSet2TextFile(out));
    EXPECT_EQ(text::readBytes(out), QByteArray("31*03333333333\r\n"));

    // Missing file with clearing keeps the bets; a file's last line without CR LF is read.
    s.AddFile(dir.path() + "/none.txt", true);
    EXPECT_EQ(s.StakeCount(), 1);
    // With clearing on, the bet held before is gone and the four from the file take its place. The
    // return value is the number of bets added.
    EXPECT_EQ(s.AddFile(testing_support::fixture("stakes/lite.txt"), true), 4);
    EXPECT_EQ(s.StakeCount(), 4);
    EXPECT_EQ(s.Stake(3), (std::vector<int32_t>{0, 3, 2, 3, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    // Past the last bet this container returns an empty vector, where cStakeSet raises 9800.
    EXPECT_TRUE(s.Stake(5).empty());
    EXPECT_TRUE(s.StakeSet2TextFile(out));
    EXPECT_EQ(text::readBytes(out),
              QByteArray("31031031031031\r\n31031031031031\r\n3*0*3103103103\r\n00000000000000\r\n"));
    // A failed save over the file keeps it as it was.
    cStakeLite other;
    other.AddStake(stakeOf("11111111111111"));
    testing_support::expectFailedWritesKeepTarget(
        out, [] {}, [&] { return other.StakeSet2TextFile(out); });
    // The file still has the four lines saved before, not the single bet of the other set.
    EXPECT_EQ(text::readLines(out).size(), 4);

    const std::vector<int32_t> ref(b.begin(), b.end());
    // Compares each bet with the reference and groups bet numbers by hits. Bets 1 and 2 equal it,
    // bet 3 agrees only at its first and third match, and bet 4, all "0", hits at the reference's
    // four zeros.
    s.HitsStat(ref);
    EXPECT_EQ(s.HitHistogram()[14], 2);
    EXPECT_EQ(s.HitPositions(14), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(s.HitHistogram()[2], 1);
    EXPECT_EQ(s.HitPositions(2), (std::vector<int32_t>{3}));
    EXPECT_TRUE(s.HitPositions(13).empty());

    // Unlike in cStakeSet, StakeCount falls with the removal. Bet 2 moves up to place 1, and since
    // it had the same picks, bet 1 still equals the reference.
    s.Remove(1);
    EXPECT_EQ(s.StakeCount(), 3);
    EXPECT_EQ(s.Stake(1), (std::vector<int32_t>(ref)));
    s.Clear();
    EXPECT_EQ(s.StakeCount(), 0);
}

// AddFile reads every piece between line ends, whatever ends the lines (CR LF, a LF alone,
// both mixed), the piece after the last line end too, and past a UTF-8 byte-order mark.
TEST(StakeLite, AddFileReadsLinesWithAnyLineEnd) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/bets.txt";
    const struct {
        const char* what;
        QByteArray bytes;
    } files[] = {
        {"CR LF", "31031031031031\r\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n00000000000000"},
        {"LF", "31031031031031\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\n00000000000000"},
        {"mixed", "31031031031031\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n00000000000000\n"},
        {"blank lines between", "31031031031031\n\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n\r\n00000000000000\r\n"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "31031031031031\r\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\n00000000000000"},
    };
    const std::vector<int32_t> first = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        ASSERT_TRUE(text::writeBytesAtomic(path, file.bytes));
        cStakeLite s;
        // A bet added beforehand shows that AddFile without clearing appends: the file's bets
        // start at number 2, and the return value counts the three added, not the four held.
        s.AddStake(std::vector<int32_t>(14, 1));
        EXPECT_EQ(s.AddFile(path, false), 3);
        ASSERT_EQ(s.StakeCount(), 4);
        EXPECT_EQ(s.Stake(2), first);
        EXPECT_EQ(s.Stake(3), first);
        EXPECT_EQ(s.Stake(4), std::vector<int32_t>(14, 2));
    }
}

// A UTF-8 byte-order mark at the start of a bet file is no part of its first line.
TEST(StakeFiles, AByteOrderMarkLeavesTheFirstBetInPlace) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/bom.txt";
    // The mark and the digits are separate literals because a hex escape takes in each hex digit
    // that follows; written in one piece, \xBF would swallow the 31031... after it.
    ASSERT_TRUE(text::writeBytesAtomic(path,
                                       "\xEF\xBB\xBF"
                                       "31031031031031\r\n00000000000000\r\n"));
    for (const bool patterns : {false, true}) {
        SCOPED_TRACE(patterns ? "pattern loader" : "plain loader");
        StakeLoadReport r;
        const cStakeSet s = patterns ? LoadStakePatternSet(path, &r) : LoadStakeSet(path, &r);
        EXPECT_EQ(r.linesSkipped, 0);
        ASSERT_EQ(s.TotalCount(), 2);
        EXPECT_EQ(s.StakeString(1, ""), "31031031031031");
        EXPECT_EQ(s.StakeString(2, ""), "00000000000000");
    }
}

// The merges hand the message loop a turn after pair 1, 1025, 2049, ... of all pairs, and
// after each neighbouring pair whose first bet stands at a position 728 modulo 729.
TEST(StakeLite, MergesHandTurnsAtTheirIntervals) {
    // For 46 bets there are 46 * 45 / 2 = 1035 pairs, so turns fall after pairs 1 and 1025. Among
    // neighbours, 729 bets have one pair that starts at position 728, and 1458 bets have two, at
    // 728 and 1457.
    const struct {
        int bets;
        int allPairsTurns;  // (n(n-1)/2 - 1) / 1024 + 1
        int neighbourTurns;
    } cases[] = {{2, 1, 0}, {46, 2, 0}, {100, 5, 0}, {729, 260, 1}, {1458, 1038, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bets);
        cStakeLite s;
        for (int i = 0; i < c.bets; ++i) s.AddStake(Code2Stake(i));
        int turnsSeen = 0;
        turns::SetInsideTurnHook([&] { ++turnsSeen; });
        const auto all = s.Stakes2Merge();
        const int allTurns = turnsSeen;
        // The hook stays set for the second merge, so the counter has to start again from 0.
        turnsSeen = 0;
        const auto neighbours = s.Stakes2MergeSequ();
        const int neighbourTurns = turnsSeen;
        // The hook refers to turnsSeen, a local of this loop pass, so it must be taken out before
        // the pass ends. The checks come after this point for the same reason: none of them can
        // leave the hook behind.
        turns::SetInsideTurnHook({});
        EXPECT_EQ(all.size(), size_t(c.bets) * size_t(c.bets - 1) / 2);
        EXPECT_EQ(neighbours.size(), size_t(c.bets - 1));
        EXPECT_EQ(allTurns, c.allPairsTurns);
        EXPECT_EQ(neighbourTurns, c.neighbourTurns);
    }
}

TEST(StakeLite, AllPairsRefuseOversizedSets) {
    cStakeLite s;
    const std::vector<int32_t> bet(14, 0);
    // For 46342 bets n(n - 1) is 2,147,534,622, more than a signed 32-bit number holds, though
    // half of it would fit; the merge raises error 6, overflow. With 46341 bets the product is
    // 2,147,441,940 and still fits. Neighbour pairs have no such product and go through.
    for (int i = 0; i < 46342; ++i) s.AddStake(bet);
    EXPECT_EQ(errorOf([&] { s.Stakes2Merge(); }).number, 6);
    EXPECT_EQ(s.Stakes2MergeSequ().size(), 46341u);
}

// Files larger than one read block: a line cut by the block end, and a CR LF split between
// two blocks, are read like any other line.
TEST(StakeFiles, LinesAcrossReadBlocks) {
    QTemporaryDir dir;
    for (const QByteArray& head :
         {QByteArray("31031031031031 \r\n"), QByteArray("3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n")}) {
        QByteArray bytes = head;
        const int lines = 300000;  // about 4.8 MB
        char buf[16];
        for (int i = 0; i < lines; ++i) {
            Code2StakeChars(i, buf);
            buf[14] = '\r';
            buf[15] = '\n';
            bytes.append(buf, 16);
        }
        const QString path = dir.path() + "/big.txt";
        ASSERT_TRUE(text::writeBytesAtomic(path, bytes));

        StakeLoadReport r;
        const cStakeSet s = LoadStakeSet(path, &r);
        // The first head has a space after its fourteen picks and is no bet, while the second, 27
        // characters with dashes, is one. Both count as a line read, but only the second moves the
        // following bets up by one place.
        const bool headIsBet = head.size() == 29;
        EXPECT_EQ(r.linesRead, lines + 1);
        EXPECT_FALSE(r.lastLineDropped);
        ASSERT_EQ(s.TotalCount(), lines + (headIsBet ? 1 : 0));
        const int first = headIsBet ? 2 : 1;
        bool allSame = true;
        // Stops at the first difference, so a shifted file gives one failure instead of hundreds
        // of thousands.
        for (int i = 0; i < lines && allSame; ++i) allSame = s.Stake(first + i) == Code2Stake(i);
        EXPECT_TRUE(allSame);

        cStakeLite lite;
        EXPECT_EQ(lite.AddFile(path, true), lines + (headIsBet ? 1 : 0));
        auto codeVector = [](int code) {
            const Stake st = Code2Stake(code);
            return std::vector<int32_t>(st.begin(), st.end());
        };
        EXPECT_EQ(lite.Stake(lite.StakeCount()), codeVector(lines - 1));
        // The last bet that lies whole within the first 4,194,304 bytes, whichever head the file
        // has.
        EXPECT_EQ(lite.Stake(first + 262141), codeVector(262141));
    }
}

// A bet list written with LF line ends (as a script on Linux writes it), or with LF and CR LF
// lines mixed, loads every bet in both loaders, also across read blocks; a line holding
// two-byte characters or a CR of its own is read as it is between CR LFs.
TEST(StakeFiles, LfAndMixedLineEndsLoadEveryBet) {
    QTemporaryDir dir;
    const struct {
        // With the 4-byte head and 15 bytes for each LF line, 4 + 279,620 * 15 = 4,194,304, so in
        // the first file the next bet starts exactly at a new block.
        const char* what;
        const char* head;  // a line before the bets (4 bytes with its LF: the 279,620th bet then
                           // ends at the last byte of the first read block)
        int lines;
        bool mixed;  // every third line ends in CR LF
    } files[] = {
        {"LF, across read blocks", "abc\n", 300000, false},
        {"mixed, across read blocks", "abc\n", 300000, true},
        {"LF, one line", "", 1, false},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        QByteArray bytes = file.head;
        char buf[14];
        for (int i = 0; i < file.lines; ++i) {
            Code2StakeChars(i, buf);
            // The length is given because the buffer has room for the fourteen characters only,
            // with no zero at the end.
            bytes.append(buf, 14);
            bytes.append(file.mixed && i % 3 == 2 ? "\r\n" : "\n");
        }
        bytes.append("3-1-0-3-1-0-3-1-0-3-1-0-3-1\n");
        bytes.append(text::toGbk(QStringLiteral("胜平负31031031031\n")));  // 14 characters
        bytes.append("3103103\r1031031\n");                                // 15 bytes: no bet
        const QString path = dir.path() + "/lf.txt";
        ASSERT_TRUE(text::writeBytesAtomic(path, bytes));
        const int head = *file.head ? 1 : 0;
        for (const bool patterns : {false, true}) {
            SCOPED_TRACE(patterns ? "pattern loader" : "plain loader");
            StakeLoadReport r;
            const cStakeSet s = patterns ? LoadStakePatternSet(path, &r) : LoadStakeSet(path, &r);
            // The three lines after the numbered bets all count as read, but the one with a CR
            // inside gives no bet, hence lines + 2 below. The "abc" head is read without giving a
            // bet either.
            EXPECT_EQ(r.linesRead, head + file.lines + 3);
            EXPECT_FALSE(r.lastLineDropped);
            ASSERT_EQ(s.TotalCount(), file.lines + 2);
            bool allSame = true;
            for (int i = 0; i < file.lines && allSame; ++i) allSame = s.Stake(i + 1) == Code2Stake(i);
            EXPECT_TRUE(allSame);
            EXPECT_EQ(s.StakeString(file.lines + 1, ""), "31031031031031");
            // Counted in characters the GBK line has fourteen, though it takes 17 bytes. Its three
            // leading characters become open matches in both loaders.
            EXPECT_EQ(s.StakeString(file.lines + 2, ""), "***31031031031");
        }
    }
}

// The loaders open a bet file named in any letter case and with either separator; the folder
// must be named as it stands on disk, and a folder is no bet file.
TEST(StakeFiles, LoadersFindTheFileInAnyLetterCase) {
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("Sub"));
    ASSERT_TRUE(text::writeBytesAtomic(root + "/Sub/Bets.TXT", "31031031031031\r\n00011133301301\r\n"));
    QString backslashed = root + "/Sub/BETS.txt";
    backslashed.replace('/', '\\');
    // A count of 0 also means that the file must be reported as not found: the wrongly cased
    // folder, the folder itself and the empty path all give an empty set without an error.
    const struct {
        QString path;
        int bets;
    } cases[] = {
        {root + "/Sub/Bets.TXT", 2}, {root + "/Sub/bets.txt", 2}, {backslashed, 2},
        {root + "/sub/bets.txt", 0}, {root + "/Sub", 0},          {QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        StakeLoadReport plain;
        EXPECT_EQ(LoadStakeSet(c.path, &plain).TotalCount(), c.bets);
        EXPECT_EQ(plain.found, c.bets > 0);
        StakeLoadReport pattern;
        EXPECT_EQ(LoadStakePatternSet(c.path, &pattern).TotalCount(), c.bets);
        EXPECT_EQ(pattern.found, c.bets > 0);
        cStakeLite lite;
        EXPECT_EQ(lite.AddFile(c.path, true), c.bets);
    }
}

}  // namespace test_stakeset
