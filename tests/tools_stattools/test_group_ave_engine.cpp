// The group statistics of the working set without a window: the filter block, the selection,
// the groups forward and backward with their limit, the per-group values with and without a
// result, the longest runs, the cells and the numeric column sort.
#include "model/BetCodes.h"
#include "model/cQuarnelby.h"
#include "tools/stattools/GroupAveEngine.h"

namespace test_group_ave_engine {

using namespace stattools;

// The tests here build small media whose hits and bet counts are known beforehand, run them
// through `ComputeGroupStat` or `SelectGroupMedia`, and compare the outcome with numbers worked
// out by hand. `groupMedia` makes the media, `refs` turns them into the pointer list the engine
// takes, and `resultCodes` supplies the optional result. The bet count serves as a fingerprint of
// group membership, the hit count as the input for runs and breaks. Cells, filter texts and column
// sorting are checked on hand-filled values, without a grouping run. `kResult` is the one full
// result that `groupMedia` counts its hits against.
const QString kResult = QStringLiteral("31031031031031");

// A media that admits the result in its first `hits` matches and one other result in the
// rest; the first `doubles` matches of it also admit a second result (bet count 2^doubles).
model::cQuarnelby groupMedia(int hits, int doubles = 0) {
    // Each mask holds one bit per result: bit 0 for '3', bit 1 for '1', bit 2 for '0'. A miss
    // takes the next bit round, so '0' (2) becomes (2 + 1) % 3 = 0, a pick of '3'.
    model::MaskItems items{};
    for (int m = 0; m < 14; ++m) {
        const int r = kResult[m] == u'3' ? 0 : kResult[m] == u'1' ? 1 : 2;
        const int own = m < hits ? r : (r + 1) % 3;
        uint8_t mask = uint8_t(1 << own);
        // The second pick is two steps on from the first, so it differs from it. On a match past
        // `hits` it is the result itself, (r + 1 + 2) % 3 = r, and turns the miss into a hit. Keep
        // `doubles` within `hits` wherever hits are counted.
        if (m < doubles) mask |= uint8_t(1 << ((own + 2) % 3));
        items[size_t(m)] = mask;
    }
    model::cQuarnelby q;
    q.setMasks(items);
    return q;
}

// The pointers lead into the caller's vector, which must stay alive and must not grow while they
// are in use.
std::vector<const model::cQuarnelby*> refs(const std::vector<model::cQuarnelby>& media) {
    std::vector<const model::cQuarnelby*> out;
    for (const auto& m : media) out.push_back(&m);
    return out;
}

// Text that `Str2WildStake` turns down gives no result at all, the same as passing `nullopt` to
// the engine.
std::optional<std::vector<int32_t>> resultCodes(const QString& text) {
    const auto s = model::Str2WildStake(text);
    if (!s) return std::nullopt;
    return std::vector<int32_t>(s->begin(), s->end());
}

// Ten media, media i (1-based) with bet count 2^i: a group's average bet count names its members.
std::vector<model::cQuarnelby> tenMedia() {
    std::vector<model::cQuarnelby> v;
    for (int i = 1; i <= 10; ++i) v.push_back(groupMedia(9, i));
    return v;
}

// Sums of distinct powers of two differ for different members, so two groups of equal size cannot
// share an average by chance: media 1, 2, 3 give (2 + 4 + 8) / 3.
float averageAmount(const std::vector<int>& members) {
    double s = 0;
    for (int i : members) s += double(1 << i);
    return float(s / double(members.size()));
}

TEST(GroupAveEngine, ForwardAndBackwardGroupsTakeTheirPositions) {
    // Ten media in threes leave one over. Forward drops the tenth, backward the first, since
    // incomplete groups are not formed.
    const auto media = tenMedia();
    const GroupStat fwd = ComputeGroupStat(refs(media), 3, std::nullopt, std::nullopt, false);
    ASSERT_EQ(fwd.groups.size(), 3u);
    EXPECT_EQ(fwd.direction, 0);
    EXPECT_EQ(fwd.size, 3);
    const std::vector<std::vector<int>> forwardMembers = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(fwd.groups[j][gvFirst], float(3 * j + 1));
        EXPECT_EQ(fwd.groups[j][gvLast], float(3 * j + 3));
        EXPECT_FLOAT_EQ(fwd.groups[j][gvAmount], averageAmount(forwardMembers[j])) << j;
    }
    const GroupStat back = ComputeGroupStat(refs(media), 3, std::nullopt, std::nullopt, true);
    ASSERT_EQ(back.groups.size(), 3u);
    EXPECT_EQ(back.direction, 1);
    // Backward groups are taken from the end, yet first and last still read 1 to 3 for the first
    // group: they count positions from the end, where media 10 is position 1.
    const std::vector<std::vector<int>> backwardMembers = {{8, 9, 10}, {5, 6, 7}, {2, 3, 4}};
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(back.groups[j][gvFirst], float(3 * j + 1));
        EXPECT_EQ(back.groups[j][gvLast], float(3 * j + 3));
        EXPECT_FLOAT_EQ(back.groups[j][gvAmount], averageAmount(backwardMembers[j])) << j;
    }
    // The run keeps every selected media for the database, in selection order.
    ASSERT_EQ(back.media.size(), 10u);
    EXPECT_EQ(back.media[9].Amount, 1024);
    // Size equal to the count: one group.
    EXPECT_EQ(ComputeGroupStat(refs(media), 10, std::nullopt, std::nullopt, false).groups.size(), 1u);
}

TEST(GroupAveEngine, GroupCountLimit) {
    struct Case {
        QString text;
        int32_t groups;
    };
    // Thirty media in threes allow ten groups. Zero, a text that is no number and a number too
    // large for 32 bits all mean no limit; a limit above ten is capped, and "2.5" counts as 2.
    const Case cases[] = {{"2", 2}, {"0", 10}, {"20", 10}, {"自动", 10}, {"2.5", 2}, {"99999999999", 10}};
    std::vector<model::cQuarnelby> media(30, groupMedia(9));
    for (const Case& c : cases)
        EXPECT_EQ(
            ComputeGroupStat(refs(media), 3, GroupWholeNumber(c.text), std::nullopt, false).groups.size(),
            size_t(c.groups))
            << c.text.toStdString();
    EXPECT_EQ(GroupCountOf(25, 10, std::nullopt), 2);
    EXPECT_EQ(GroupCountOf(25, 10, 1), 1);
}

TEST(GroupAveEngine, HitValuesBreaksAndRuns) {
    // Hits per media are 9, 9, 10, 9: the value changes twice (two breaks), 9 runs for two at
    // most, and the average is 37 / 4 = 9.25.
    const std::vector<model::cQuarnelby> media = {groupMedia(9), groupMedia(9), groupMedia(10),
                                                  groupMedia(9)};
    const GroupStat run = ComputeGroupStat(refs(media), 4, std::nullopt, resultCodes(kResult), false);
    ASSERT_TRUE(run.withHits);
    const GroupStatValues& v = run.groups.at(0);
    EXPECT_EQ(v[gvBreaks], 2);
    // Hit counts and runs are stored from 14 down to 0, so the slot for h hits is the base plus 14
    // - h.
    EXPECT_EQ(v[gvLongestRun + 14 - 9], 2);   // C9
    EXPECT_EQ(v[gvLongestRun + 14 - 10], 1);  // C10
    EXPECT_EQ(v[gvLongestRun + 14 - 0], 0);   // C0
    EXPECT_EQ(v[gvHitCount + 14 - 9], 3);     // 中9
    EXPECT_EQ(v[gvHitCount + 14 - 10], 1);    // 中10
    EXPECT_FLOAT_EQ(v[gvHits], 9.25f);
    EXPECT_FLOAT_EQ(v[gvDeviation], 9.25f - v[gvExpect]);
    // A "*" hits everywhere, a "?" nowhere.
    const GroupStat wild =
        ComputeGroupStat(refs(media), 4, std::nullopt, resultCodes("*-*-*-*-*-*-*-*-*-*-*-*-*-?"), false);
    // Thirteen "*" and one "?" give every media 13 hits whatever it picks, hence one unbroken run
    // of four.
    EXPECT_EQ(wild.groups.at(0)[gvHitCount + 14 - 13], 4);
    EXPECT_EQ(wild.groups.at(0)[gvLongestRun + 14 - 13], 4);
    EXPECT_EQ(wild.groups.at(0)[gvBreaks], 0);
}

TEST(GroupAveEngine, WithoutResultTheHitValuesKeepTheirMarks) {
    const std::vector<model::cQuarnelby> media = {groupMedia(9), groupMedia(10), groupMedia(3)};
    // No text, one match too few, and three matches only: each must be treated as no result, not
    // as a partial one.
    for (const QString& text : {QString(), QStringLiteral("3103103103103"), QStringLiteral("3-1-0")}) {
        const GroupStat run = ComputeGroupStat(refs(media), 3, std::nullopt, resultCodes(text), false);
        ASSERT_FALSE(run.withHits);
        const GroupStatValues& v = run.groups.at(0);
        EXPECT_EQ(v[gvHits], 0);
        EXPECT_EQ(v[gvDeviation], 0);
        for (int i = gvHitCount; i < gvBreaks; ++i) EXPECT_EQ(v[size_t(i)], 0) << i;
        // -1 marks the breaks as not computed, since 0 is a real value for a run that never
        // changes.
        EXPECT_EQ(v[gvBreaks], -1);
        for (int i = gvLongestRun; i < gvLongestRun + 14; ++i) EXPECT_EQ(v[size_t(i)], 0) << i;
        EXPECT_EQ(v[gvLongestRun + 14], 3);  // C0 = n
        // The marks stay in the values but must not reach the screen: the hit columns come out
        // blank, while positions and average bet count are still shown.
        const QStringList cells = GroupStatCells(v, 0, false, 2);
        ASSERT_EQ(cells.size(), 42);
        EXPECT_EQ(cells[0], "1");
        EXPECT_EQ(cells[1], "1");
        EXPECT_EQ(cells[2], "3");
        EXPECT_EQ(cells[3], "");
        EXPECT_EQ(cells[10], "");
        for (int c = 11; c < 42; ++c) EXPECT_EQ(cells[c], "") << c;
        EXPECT_FALSE(cells[6].isEmpty());  // 均注数
    }
}

TEST(GroupAveEngine, CtnIsTheLongestRun) {
    EXPECT_EQ(Ctn({9, 9, 10, 9}, 9), 2);
    EXPECT_EQ(Ctn({9, 9, 10, 9}, 10), 1);
    EXPECT_EQ(Ctn({9, 9, 10, 9}, 8), 0);
    // The later run of two must not replace the earlier run of three.
    EXPECT_EQ(Ctn({1, 2, 2, 2, 1, 2, 2}, 2), 3);
    EXPECT_EQ(Ctn({}, 0), 0);
}

TEST(GroupAveEngine, CellsInFixedAndPlainForm) {
    GroupStatValues v{};
    v[gvFirst] = 101;
    v[gvLast] = 200;
    v[gvHits] = 9.256f;
    v[gvExpect] = 0.5f;
    v[gvAmount] = 1234567.f;
    v[gvDeviation] = -0.125f;
    v[gvBreaks] = 7;
    // Column 16 follows from the layout: 11 leading columns, then the hit counts from 14 down, so
    // 9 hits sit at 11 + 5.
    v[gvHitCount + 14 - 9] = 3;
    QStringList c = GroupStatCells(v, 1, true, 2);
    EXPECT_EQ(c[0], "2");
    EXPECT_EQ(c[1], "101");
    EXPECT_EQ(c[2], "200");
    EXPECT_EQ(c[3], "9.26");
    EXPECT_EQ(c[4], "0.50");
    EXPECT_EQ(c[6], "1234567.00");  // no thousands separators
    // -0.125 is exact in binary, so this is a true tie and shows that negative halves also round
    // away from zero.
    EXPECT_EQ(c[10], "-0.13");
    EXPECT_EQ(c[16], "3");  // 中9
    EXPECT_EQ(c[26], "7");  // 断点
    c = GroupStatCells(v, 1, true, 0);
    EXPECT_EQ(c[3], "9");
    EXPECT_EQ(c[4], "1");  // 0.5 rounds away from zero, as VB's Format does
    // The plain form keeps seven significant digits, which hides the float's inexact tail.
    EXPECT_EQ(GroupPlainNumber(22.f / 3), "7.333333");
    EXPECT_EQ(GroupStatColumnTitles().size(), 42);
    EXPECT_EQ(GroupStatColumnTitles()[11], "中14");
    EXPECT_EQ(GroupStatColumnTitles()[41], "C0");
}

TEST(GroupAveEngine, FilterBlockAndSelection) {
    // Ticked conditions with unusable texts make no condition.
    GroupFilterBlock b;
    b.chkStakes = true;
    b.txtStakes = "abc";
    b.chkDegree = true;
    b.txtDegree = "";
    b.chk310[0] = true;
    b.txt310[0] = "1,2,3";
    EXPECT_FALSE(BuildGroupFilter(b).FilterOK());
    // The two bounds may come in either order; the smaller becomes the minimum.
    b.txtStakes = "2048,128";
    filter::cFilter f = BuildGroupFilter(b);
    EXPECT_EQ(f.Stakes_Min, 128);
    EXPECT_EQ(f.Stakes_Max, 2048);
    b.chkExpect = true;
    b.txtExpect = "13.6,8.2";
    b.chk310[5] = true;  // ticked: its default "4,12"
    f = BuildGroupFilter(b);
    EXPECT_FLOAT_EQ(f.Expect_Min, 8.2f);
    EXPECT_FLOAT_EQ(f.Expect_Max, 13.6f);
    EXPECT_EQ(f.slc_min, 4);
    EXPECT_EQ(f.slc_max, 12);
    EXPECT_EQ(f.t3_min, 0);  // unusable text
    // An unticked condition is no condition, whatever its text.
    GroupFilterBlock off;
    off.txtStakes = "1,2";
    EXPECT_FALSE(BuildGroupFilter(off).FilterOK());

    // Bet counts are 2, 256 and 8. The range 4 to 256 keeps the second and third, so the upper
    // bound is inclusive, and a killed media is still selected. The selection holds 1-based
    // positions.
    std::vector<model::cQuarnelby> media = {groupMedia(9, 1), groupMedia(9, 8), groupMedia(9, 3)};
    media[1].setKilled(true);
    int starts = 0, yields = 0;
    GroupRunHooks h;
    h.startProgress = [&](int32_t, const QString& caption) {
        ++starts;
        EXPECT_EQ(caption, "媒体过滤");
    };
    h.yield = [&] { ++yields; };
    // Filter on without an active condition: all, no progress.
    EXPECT_EQ(SelectGroupMedia(media, true, BuildGroupFilter(off), h), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(starts, 0);
    GroupFilterBlock stakes;
    stakes.chkStakes = true;
    stakes.txtStakes = "4,256";
    EXPECT_EQ(SelectGroupMedia(media, true, BuildGroupFilter(stakes), h), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(yields, 1);
    // With the filter switched off, even an active condition is ignored.
    EXPECT_EQ(SelectGroupMedia(media, false, BuildGroupFilter(stakes), h), (std::vector<int32_t>{1, 2, 3}));
    stakes.txtStakes = "5000,6000";
    EXPECT_TRUE(SelectGroupMedia(media, true, BuildGroupFilter(stakes), h).empty());
}

TEST(GroupAveEngine, NumericColumnSort) {
    const std::vector<QStringList> rows = {
        {"1", "1", "3", "", "9.50"}, {"2", "4", "6", "", "8.25"}, {"3", "7", "9", "", "x"}};
    // The order holds row indexes. The row with "x" is left out rather than sorted as zero, in
    // both directions, so the list can be shorter than the rows.
    EXPECT_EQ(GroupStatSortOrder(rows, 4, false), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(GroupStatSortOrder(rows, 4, true), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(GroupStatSortOrder(rows, 0, true), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_TRUE(GroupStatSortOrder(rows, 3, false).empty());
    EXPECT_TRUE(GroupStatSortable(9, false));
    // Columns 3 and 10 depend on hits and are blank without a result, so they cannot be sorted
    // then; with a result, 41 is the last column.
    EXPECT_FALSE(GroupStatSortable(3, false));
    EXPECT_FALSE(GroupStatSortable(10, false));
    EXPECT_TRUE(GroupStatSortable(41, true));
    EXPECT_FALSE(GroupStatSortable(42, true));
}

TEST(GroupAveEngine, YieldsEveryThirtyTwoMedia) {
    // Seventy media reach the third yield at 65 without a fourth, and sevens divide them into ten
    // full groups.
    std::vector<model::cQuarnelby> media(70, groupMedia(9));
    int yields = 0, last = 0;
    GroupRunHooks h;
    h.yield = [&] { ++yields; };
    h.progress = [&](int32_t v) { last = v; };
    ComputeGroupStat(refs(media), 7, std::nullopt, std::nullopt, false, h);
    EXPECT_EQ(yields, 3);  // at 1, 33 and 65
    EXPECT_EQ(last, 70);
}

}  // namespace test_group_ave_engine
