/*
 * Checks the selection steps of the super comparison one at a time, on small media sets built in
 * memory. The helpers fill one or two fields of a MediaShape and let md() turn it into a summary
 * whose author serves as its name. Most tests then compare the names of the surviving media, in
 * order, with a list worked out by hand. No files or global tables are set up, so the tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "DaskelnTestMedia.h"
#include "tools/supercompare/pipeline/DaskelnExtraSteps.h"

using namespace daskeln;
using daskeln_test_media::md;
using daskeln_test_media::MediaShape;
using daskeln_test_media::names;

namespace test_daskeln_extra {

formats::MediaSummaryD amountExpect(int amount, float expect, const char* name) {
    MediaShape s;
    s.amount = amount;
    s.expect = expect;
    return md(s, name);
}

formats::MediaSummaryD measure(Measure which, int v, const QString& name) {
    MediaShape s;
    (which == Measure::Sla   ? s.sla
     : which == Measure::Slb ? s.slb
     : which == Measure::Slc ? s.slc
                             : s.author) = v;
    return md(s, name);
}

MediaSet expects(std::initializer_list<float> es) {
    MediaSet s;
    int k = 0;
    // The names e1, e2 and so on follow the order of the list. The temporary behind constData()
    // lives until the end of the full expression, by which time md() has copied the name.
    for (float e : es) s.push_back(amountExpect(1, e, QStringLiteral("e%1").arg(++k).toUtf8().constData()));
    return s;
}

}  // namespace test_daskeln_extra

using namespace test_daskeln_extra;

TEST(DaskelnExtra, SortAndTakeKeys) {
    MediaShape hi;
    hi.t3 = 1;
    MediaShape lo;
    lo.t1 = 14;
    lo.t0 = 14;
    const MediaSet s = {md(lo, "lo"), md(hi, "hi"), md(lo, "lo2")};
    // Key 9: t3 = 1 outranks any t1 and t0 with t3 = 0 (225 > 15 * 14 + 14).
    EXPECT_EQ(SortAndTake(s, 9, true, 0, 0).front().Author, "hi");
    // The last two arguments are a zero-based start and how many positions to go beyond it. In
    // ascending order "hi" is at position 2, and the range 2 to 4 is cut off at the end of the
    // set.
    EXPECT_EQ(SortAndTake(s, 9, false, 2, 2).front().Author, "hi");
    const MediaSet a = {amountExpect(4, 1, "b"), amountExpect(1, 2, "a"), amountExpect(9, 3, "c")};
    // Positions 0 to 2 are taken with both ends included, so a size of 2 gives three media. By the
    // same count, start 0 and size 0 still keep one.
    EXPECT_EQ(names(SortAndTake(a, 0, false, 0, 2)), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(names(SortAndTake(a, 0, true, 1, 2)), (QStringList{"b", "a"}));
    EXPECT_EQ(names(SortAndTake(a, 8, true, 0, 0)), (QStringList{"c"}));
    EXPECT_TRUE(SortAndTake({}, 0, false, 0, 0).empty());
}

TEST(DaskelnExtra, CompareByAmountTable) {
    const MediaSet s = {amountExpect(12, 6.75f, "b675"), amountExpect(2, 6.0f, "a6"),
                        amountExpect(12, 7.0f, "b7"), amountExpect(2, 6.5f, "a65"),
                        amountExpect(12, 4.0f, "b4")};
    // Of the media with 12 bets only b7 leaves: it lies 1.0 above a6, more than the 0.8 allowed.
    // b675 is 0.75 above a6 and stays, and b4 stays because it lies below both media of A.
    EXPECT_EQ(names(CompareByAmount(s, 2, 12, 0.8f)), (QStringList{"a6", "a65", "b675", "b4"}));
    EXPECT_TRUE(CompareByAmount(s, 2, 5, 0.8f).empty());  // no media of B
    EXPECT_TRUE(CompareByAmount(s, 3, 12, 0.8f).empty());
    // A = B: the group once, never more media than given.
    EXPECT_EQ(names(CompareByAmount(s, 12, 12, 0.8f)), (QStringList{"b675", "b7", "b4"}));
    EXPECT_TRUE(CompareByAmount({}, 2, 12, 0.8f).empty());
}

TEST(DaskelnExtra, MajorityAndCombo) {
    auto withMask = [](const char* masks, const char* name) {
        MediaShape s;
        s.masks = masks;
        return md(s, name);
    };
    MediaSet five;
    for (int i = 0; i < 5; ++i) five.push_back(withMask("41111111111111", "x"));
    for (int i = 0; i < 5; ++i) five.push_back(withMask("11111111111111", "y"));
    MaskMajority m = MatchMaskMajority(five, 1, 4);
    EXPECT_TRUE(m.qualifies);
    // Both masks occur five times. The tie goes to the lower mask 1, although the media with 4
    // come first in the set.
    EXPECT_EQ(m.mask, 1);
    EXPECT_EQ(m.count, 5);
    MediaSet sixThree;
    for (int i = 0; i < 6; ++i) sixThree.push_back(withMask("11111111111111", "y"));
    for (int i = 0; i < 3; ++i) sixThree.push_back(withMask("21111111111111", "z"));
    // The limit applies to the smaller group. It has three media, so a limit of 4 fails and the
    // limit of 3 below passes.
    EXPECT_FALSE(MatchMaskMajority(sixThree, 1, 4).qualifies);
    EXPECT_FALSE(MatchMaskMajority(sixThree, 2, 1).qualifies);  // one mask value only
    EXPECT_TRUE(MatchMaskMajority(sixThree, 1, 3).qualifies);

    // Match 1 is the same everywhere: the search moves to match 2 (3 of "1", 2 of "4"), then
    // from match 14 down among the chosen: match 13 splits them 2 : 1.
    const MediaSet s = {withMask("11111111111111", "a"), withMask("14111111111111", "b"),
                        withMask("11111111111121", "c"), withMask("14111111111111", "d"),
                        withMask("11111111111111", "e")};
    EXPECT_EQ(names(ComboStep(s, 1)), (QStringList{"a", "e"}));
    // No match qualifies at a limit of 3: the smaller group has two media at match 2 and one at
    // match 13.
    EXPECT_TRUE(ComboStep(s, 3).empty());
    EXPECT_TRUE(ComboStep({}, 1).empty());
}

TEST(DaskelnExtra, BestWindowTable) {
    MediaSet s;
    int k = 0;
    for (int v : {5, 5, 6, 9, 9, 9}) s.push_back(measure(Measure::Sla, v, QStringLiteral("m%1").arg(++k)));
    // A band of 3 spans four values. The window 6 to 9 holds four media, while 5 to 8 holds three,
    // so both media with 5 leave.
    EXPECT_EQ(names(KeepBestWindow(s, Measure::Sla, 3)), (QStringList{"m3", "m4", "m5", "m6"}));
    const auto h = ChoiceHistogram(s, Measure::Sla);
    EXPECT_EQ(h[5], 2);
    EXPECT_EQ(h[9], 3);
    const Window w = BestWindow(h, 4);
    EXPECT_EQ(w.start, 6);
    EXPECT_EQ(w.total, 4);
    EXPECT_EQ(BestWindow(h, 0).total, 6);   // width 15
    EXPECT_EQ(BestWindow({}, 3).total, 0);  // all zero: start 0, total 0
    EXPECT_EQ(BestWindow({}, 3).start, 0);
    // The first window of the largest total wins: 5..6 (3) before 8..9 and 9..10 (3).
    EXPECT_EQ(BestWindow(h, 2).start, 5);

    MediaSet authors;
    k = 0;
    for (int v : {0, 3, 14, 15, 200})
        authors.push_back(measure(Measure::Author, v, QStringLiteral("a%1").arg(++k)));
    // Only the values 0 to 14 are counted, so authors 15 and 200 drop out whatever the band. The
    // band of 20 on the next line is cut to the same 15 values.
    EXPECT_EQ(names(KeepBestWindow(authors, Measure::Author, 14)), (QStringList{"a1", "a2", "a3"}));
    EXPECT_EQ(names(KeepBestWindow(authors, Measure::Author, 20)), (QStringList{"a1", "a2", "a3"}));
    EXPECT_TRUE(KeepBestWindow({measure(Measure::Slb, 20, "x")}, Measure::Slb, 2).empty());
    // A negative band names no value: the window is counted over all 15 values, and none stays.
    EXPECT_TRUE(KeepBestWindow(s, Measure::Sla, -1).empty());
    EXPECT_TRUE(KeepBestWindow(s, Measure::Sla, -5).empty());
}

TEST(DaskelnExtra, ParseCountSetTable) {
    EXPECT_EQ(ParseCountSet("5,6,7,8"), (std::vector<int32_t>{5, 6, 7, 8}));
    EXPECT_EQ(ParseCountSet("9,12"), (std::vector<int32_t>{9, 12}));
    // A range is expanded and a number named twice is kept once, so the extra 4 does not appear
    // again.
    EXPECT_EQ(ParseCountSet("3-5,4"), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_TRUE(ParseCountSet("").empty());
    EXPECT_TRUE(ParseCountSet("abc").empty());
    EXPECT_TRUE(CountSetHas(ParseCountSet("5,6,7,8"), 7));
    EXPECT_FALSE(CountSetHas(ParseCountSet("5,6,7,8"), 9));
}

TEST(DaskelnExtra, ExpectGapTrimTable) {
    struct Case {
        MediaSet set;
        float gap, zone1, zone2;
        QStringList want;
    };
    // In the first case 3.2 is cut off by a gap of 1.3, and the rest starts at 4.5. With zone2 =
    // 0.6 the limit is 5.1 and e5 at 5.3 leaves; with 1.0 it is 5.5 and e5 stays. In these cases
    // zone1 applies when the whole parts are all 4, zone2 when they are 4 and 5, and with 4, 5 and
    // 6 only the lowest remains.
    const std::vector<Case> cases = {
        {expects({3.2f, 4.5f, 4.6f, 4.9f, 5.3f}), 0.8f, 0.5f, 0.6f, {"e2", "e3", "e4"}},
        {expects({3.2f, 4.5f, 4.6f, 4.9f, 5.3f}), 0.8f, 0.5f, 1.0f, {"e2", "e3", "e4", "e5"}},
        {expects({4.1f, 4.2f, 4.9f}), 0.8f, 0.5f, 0.6f, {"e1", "e2"}},  // one zone
        {expects({4.1f, 4.8f, 5.5f, 6.2f}), 0.8f, 9.0f, 9.0f, {"e1"}},  // three zones
        {expects({5.0f}), 0.8f, 0.5f, 0.6f, {}},                        // a single media
        {expects({1.0f, 3.0f, 5.0f}), 0.8f, 0.5f, 0.6f, {}},            // every gap too wide
        {{}, 0.8f, 0.5f, 0.6f, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(ExpectGapTrim(c.set, c.gap, c.zone1, c.zone2)), c.want);
}

TEST(DaskelnExtra, AmountTrimExpectTable) {
    const MediaSet three = {amountExpect(5, 4.0f, "a"), amountExpect(3, 4.2f, "b"),
                            amountExpect(1, 4.4f, "c")};
    // One media from the top and two from the bottom use up all three, so nothing is left to
    // compare by expectation.
    EXPECT_TRUE(AmountTrimExpect(three, 1, 2, 0.5f, 0.6f).empty());
    // The most bets (a) and the fewest (f) leave; the rest by expectation, within 0.5 of 4.1.
    const MediaSet s = {amountExpect(9, 4.0f, "a"), amountExpect(5, 4.7f, "b"), amountExpect(4, 4.1f, "c"),
                        amountExpect(3, 4.5f, "d"), amountExpect(1, 4.2f, "f")};
    EXPECT_EQ(names(AmountTrimExpect(s, 1, 1, 0.5f, 0.6f)), (QStringList{"c", "d"}));
    // Three zones keep one media: the lowest expectation.
    const MediaSet z = {amountExpect(9, 1.0f, "a"), amountExpect(5, 3.5f, "b"), amountExpect(4, 2.1f, "c"),
                        amountExpect(3, 4.5f, "d"), amountExpect(1, 4.2f, "f")};
    // The remaining expectations are 2.1, 3.5 and 4.5. The wide limits of 9 would admit all of
    // them, so it is the three zones that reduce the set.
    EXPECT_EQ(names(AmountTrimExpect(z, 1, 1, 9, 9)), (QStringList{"c"}));
    EXPECT_TRUE(AmountTrimExpect({}, 0, 0, 1, 1).empty());
}
