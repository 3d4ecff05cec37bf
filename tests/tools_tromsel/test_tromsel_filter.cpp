// The common filter of the Tromsel window: its range readers, the 过 滤 run over the working
// set, the common filter step with the type rules, and the sort-and-take.
#include <gtest/gtest.h>

#include "groups/SortAndTake.h"
#include "support/TurnInterference.h"
#include "tools/kit/SharedHold.h"
#include "tools/tromsel/TromselCommonFilter.h"
#include "tools_tromsel/TromselTestMedia.h"

namespace test_tromsel_filter {

using namespace tromsel;
using tromsel_test_media::WorkingSetFixture;

// The name under which a filter run holds the shared things; a second command that finds them
// taken shows the holder's name to the user.
const QString kHolder = QStringLiteral("Tromsel过滤");

// Covers the reader for whole-number ranges. Reversed bounds are swapped, a missing bound becomes
// plus or minus 1000000000, and a single number is both bounds.
TEST(TromselCommonFilter, WholeNumberRangesReadLikeTheMediaFilter) {
    struct Case {
        const char* text;
        int32_t lo, hi;  // 0..14: the condition is left out
    };
    // The last five texts give no condition: three parts, no number at all, a word, and numbers
    // beyond 32 bits. A good second bound does not save a range whose first does not fit, as
    // "99999999999,3" shows.
    const Case cases[] = {
        {"13,5", 5, 13},
        {"5,13", 5, 13},
        {"5,", 5, 1000000000},
        {",13", -1000000000, 13},
        {"5", 5, 5},
        {"1,2,3", 0, 14},
        {",", 0, 14},
        {"a", 0, 14},
        {"99999999999", 0, 14},
        {"99999999999,3", 0, 14},
    };
    for (const Case& c : cases) {
        CommonFilterValues v;
        v.chk310[0] = true;
        v.t310[0] = QString::fromLatin1(c.text);
        const filter::cFilter f = BuildTromselFilter(v);
        EXPECT_EQ(f.t3_min, c.lo) << c.text;
        EXPECT_EQ(f.t3_max, c.hi) << c.text;
    }
    // An unticked box is not read into the condition.
    CommonFilterValues off;
    off.t310[0] = QStringLiteral("3,4");
    // The text is valid, so the low bound staying at 0 comes from the missing tick alone.
    EXPECT_EQ(BuildTromselFilter(off).t3_min, 0);
}

TEST(TromselCommonFilter, DecimalRangeOfTwoWordsIsTheOpenRange) {
    CommonFilterValues v;
    v.chkDegree = true;
    // Two words still make two parts, and each unreadable part counts as an open end. In the
    // whole-number reader a word gives no condition.
    v.degree = QStringLiteral("a,b");
    filter::cFilter f = BuildTromselFilter(v);
    EXPECT_FLOAT_EQ(f.Degree_Min, -1e9f);
    EXPECT_FLOAT_EQ(f.Degree_Max, 1e9f);
    EXPECT_FALSE(f.FilterOK());  // the open range rejects nothing
    // The media filter dialog refuses the same text (its condition keeps the defaults).
    EXPECT_FLOAT_EQ(mediafilter::BuildFilter(v).Degree_Min, -10000.0f);

    v.degree = QStringLiteral("8.5,");
    f = BuildTromselFilter(v);
    EXPECT_FLOAT_EQ(f.Degree_Min, 8.5f);
    // The empty part after the comma opens the upper end, just as in the whole-number reader.
    EXPECT_FLOAT_EQ(f.Degree_Max, 1e9f);
    v.degree = QStringLiteral("1,2,3");
    // Three parts are not a range, so the default of -10000 stays and not the open bound of -1e9.
    EXPECT_FLOAT_EQ(BuildTromselFilter(v).Degree_Min, -10000.0f);
}

TEST(TromselCommonFilter, AllSwitchesOffFilterNothing) {
    WorkingSetFixture f;
    f.add("11111111111111");
    CommonFilterValues v;
    // Ticked but without text, so this gives no condition either. Both inputs look like settings
    // yet leave nothing to filter by.
    v.chkHits = true;
    v.kai = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3");  // 13 items: no condition
    bool busy = false;
    const auto r = RunTromselFilter(f.ws, f.rec, BuildTromselFilter(v), busy, kHolder, [] {});
    // Without a condition the run ends before any medium is judged, and the user gets a message
    // instead of a count of 0.
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("未设置过滤条件，无法过滤。"));
    EXPECT_FALSE(f.ws.Item(1).Killed());
}

TEST(TromselCommonFilter, FilterRunKillsOnlyLiveFailingMediaAndCounts) {
    WorkingSetFixture f;
    // 100 media of one bet: positions 1..10 and every third after them fail "胜局：1,14".
    int failing = 0;
    for (int i = 1; i <= 100; ++i) {
        // After the first ten, the multiples of 3 from 12 to 99 fail. That is 30 more and 40 in
        // all, so 60 media pass.
        const bool fail = i <= 10 || (i % 3 == 0 && failing < 40);
        if (fail) ++failing;
        f.add(fail ? "22222222222222" : "11111222222222");
    }
    // These ten would fail the condition as well. Killing them first shows that the run counts
    // only what it kills itself.
    for (int i = 1; i <= 10; ++i) f.ws.KillMedia(i);
    // Cleared after the media have been set up, so that the mark checked below comes from the
    // filter run.
    f.ws.setMediaListDirty(false);
    const int32_t liveBefore = f.ws.MediaCount();
    ASSERT_EQ(liveBefore, 90);

    CommonFilterValues v;
    v.chk310[0] = true;
    v.t310[0] = QStringLiteral("1,14");
    bool busy = false;
    int yields = 0;
    const auto r = RunTromselFilter(f.ws, f.rec, BuildTromselFilter(v), busy, kHolder, [&] { ++yields; });
    // 40 media fail and 10 of them were dead already, which leaves 30; the live count goes from 90
    // to 60.
    EXPECT_EQ(r.killed, 30);
    EXPECT_EQ(f.ws.MediaCount(), 60);
    EXPECT_TRUE(f.ws.MediaListDirty());
    EXPECT_EQ(f.rec.panelText, QStringLiteral("滤掉媒体：30条。"));
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：60条，60注"));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:100:1:媒体过滤")));
    EXPECT_EQ(yields, 4);  // media 1, 33, 65, 97

    // A second run kills nothing; the change mark of the first stays (the dialog's rule).
    const auto again = RunTromselFilter(f.ws, f.rec, BuildTromselFilter(v), busy, kHolder, [] {});
    EXPECT_EQ(again.killed, 0);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("滤掉媒体：0条。"));
    EXPECT_TRUE(f.ws.MediaListDirty());

    // 删 除 removes the 40 killed media, 恢 复 goes to the main window.
    RunKilledCommand(f.rec, KilledCommand::Delete);
    // Deleting removes the 10 media killed by hand together with the 30 killed by the filter, so
    // 100 becomes 60.
    EXPECT_EQ(f.ws.Count(), 60);
    RunKilledCommand(f.rec, KilledCommand::Restore);
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("MediaRestore")));
}

TEST(TromselCommonFilter, FilterRunRefusedWhileTheSetOrTheIssueIsHeldElsewhere) {
    CommonFilterValues v;
    v.chk310[0] = true;
    v.t310[0] = QStringLiteral("1,14");
    // One condition serves the three parts below. It asks for at least one "3", which the all-2
    // medium does not have, so a run that was not refused would kill it.
    const filter::cFilter condition = BuildTromselFilter(v);
    {
        WorkingSetFixture f;
        f.add("22222222222222");
        // The first part holds the working set itself. The refusal must name the holder, leave the
        // medium alive and not leave the busy flag set.
        ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(f.ws, QStringLiteral("别的运行")));
        bool busy = false;
        const auto r = RunTromselFilter(f.ws, f.rec, condition, busy, kHolder, [] {});
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(f.rec.panelText, QStringLiteral("「别的运行」正在使用媒体列表，请等它完成后再试。"));
        EXPECT_FALSE(f.ws.Item(1).Killed());
        EXPECT_FALSE(busy);
        // This hold is given back by hand, before the fixture that owns the set goes away.
        f.ws.EndOuterRun();
    }
    {
        WorkingSetFixture f;
        f.add("22222222222222");
        // The second part leaves the set free and holds the current issue instead, which the
        // filter needs too. The hold lives until the end of the block, so the third part finds the
        // issue free.
        const auto hold =
            testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("别的运行"));
        ASSERT_TRUE(*hold);
        bool busy = false;
        const auto r = RunTromselFilter(f.ws, f.rec, condition, busy, kHolder, [] {});
        EXPECT_TRUE(r.refused);
        EXPECT_TRUE(f.rec.panelText.startsWith(QStringLiteral("「别的运行」")))
            << qPrintable(f.rec.panelText);
        EXPECT_FALSE(f.ws.Item(1).Killed());
    }
    // While the run goes on, it names this window to others.
    WorkingSetFixture f;
    f.add("22222222222222");
    f.add("11111222222222");
    bool busy = false;
    QString seen;
    // The hook runs in the middle of the filter, so it sees the holder's name as another command
    // would.
    const auto r = RunTromselFilter(f.ws, f.rec, condition, busy, kHolder,
                                    [&] { seen = kit::HolderOf(kit::Shared::CurrentIssue); });
    EXPECT_EQ(r.killed, 1);
    EXPECT_EQ(seen, kHolder);
}

TEST(TromselCommonFilter, KeepKilledRemovesTheLiveMedia) {
    WorkingSetFixture f;
    for (int i = 0; i < 4; ++i) f.add("11111111111111");
    f.ws.KillMedia(2);
    // The reverse delete removes the three live media and keeps the killed one, which comes back
    // live at position 1.
    RunKilledCommand(f.rec, KilledCommand::DelRev);
    ASSERT_EQ(f.ws.Count(), 1);
    EXPECT_EQ(f.ws.Item(1).Name(), QStringLiteral("m2"));
    EXPECT_FALSE(f.ws.Item(1).Killed());
}

TEST(TromselCommonFilter, TypeRulesOfTheCommonFilterStep) {
    WorkingSetFixture f;
    // The text in front of the colon gives the type and the three numbers after it, 12, 3 and 11,
    // are the values the rows test. The second medium has no such text, and the third belongs to
    // another type.
    f.add("11111111111111", QStringLiteral("冷1:12-3-11"));
    f.add("11111111111111", QStringLiteral("佚名"));
    f.add("11111111111111", QStringLiteral("热2:1-1-1"));
    const model::cQuarnelby& tagged = f.ws.Item(1);
    const model::cQuarnelby& untagged = f.ws.Item(2);
    ASSERT_EQ(tagged.TromselType(), 1);

    TromselTypeTable t = DefaultTromselTypeTable();
    // A row is its switch followed by three low and high pairs. This one asks for 10 to 14 three
    // times: 12 and 11 fit, 3 does not.
    t[0][0] = {1, 10, 14, 10, 14, 10, 14};
    CommonFilterState s = MakeCommonFilterState(false, true, CommonFilterValues(), t);
    EXPECT_FALSE(s.normalOn);
    EXPECT_FALSE(EvalCommonFilter(tagged, s));  // 3 is below 10
    EXPECT_TRUE(EvalCommonFilter(untagged, s));
    EXPECT_TRUE(EvalCommonFilter(f.ws.Item(3), s));  // 热2 has no row on

    // With the middle pair open at both ends the 3 no longer matters, and 12 and 11 still lie
    // within 10 to 14.
    s.types[0][0] = {1, 10, 14, kTromselOpenLow, kTromselOpenHigh, 10, 14};
    EXPECT_TRUE(EvalCommonFilter(tagged, s));
    s.types[0][0][0] = 0;  // no row of 冷1 on
    EXPECT_TRUE(EvalCommonFilter(tagged, s));

    // A lone sixth row applies: it rejects, then admits.
    s.types[0][5] = {1, 0, 11, 0, 14, 0, 14};
    // The row's first pair ends at 11 and the medium's first value is 12. The next row sets both
    // bounds of each pair to the value itself and passes, so bounds are inclusive.
    EXPECT_FALSE(EvalCommonFilter(tagged, s));
    s.types[0][5] = {1, 12, 12, 3, 3, 11, 11};
    EXPECT_TRUE(EvalCommonFilter(tagged, s));

    // With Tromsel过滤 off the rules play no part; a killed media never passes.
    s.types[0][5][0] = 1;
    // A low bound of 13 above a high bound of 12 can admit no value, so the pass below must come
    // from the switch being off.
    s.types[0][5][1] = 13;
    s.tromselOn = false;
    EXPECT_TRUE(EvalCommonFilter(tagged, s));
    f.ws.KillMedia(1);
    EXPECT_FALSE(EvalCommonFilter(f.ws.Item(1), s));
}

TEST(TromselCommonFilter, StepKeepsPositionsInSetOrderWithProgress) {
    WorkingSetFixture f;
    f.add("11111111111111");  // 14 x "3"
    f.add("22222222222222");  // no "3"
    f.add("11111111222222");  // 8 x "3"
    f.ws.KillMedia(1);
    CommonFilterValues v;
    v.chk310[0] = true;
    v.t310[0] = QStringLiteral("5,14");
    const CommonFilterState s = MakeCommonFilterState(true, false, v, DefaultTromselTypeTable());
    EXPECT_TRUE(s.normalOn);
    int turns = 0;
    const StepContext ctx{&f.rec, [&] { ++turns; }};
    // The result holds positions counted from 1. The first medium has enough "3"s but is killed,
    // the second has none, and the third has 8, within 5 to 14.
    EXPECT_EQ(CommonFilterPass(f.ws, s, ctx), (TromselCandidates{3}));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:3:1:Tromsel排序/过滤")));
    EXPECT_EQ(turns, 1);
    // The batch form reports nothing.
    f.rec.calls.clear();
    // An empty context has neither a window to report to nor a turn to give, and the result must
    // be the same.
    EXPECT_EQ(CommonFilterPass(f.ws, s, StepContext{}), (TromselCandidates{3}));
    EXPECT_TRUE(f.rec.calls.isEmpty());
    // 常规过滤 ticked with no usable condition is off.
    EXPECT_FALSE(
        MakeCommonFilterState(true, false, CommonFilterValues(), DefaultTromselTypeTable()).normalOn);
}

TEST(TromselSortAndTake, ExpectationDescendingAndOneRank) {
    std::vector<groups::SortMeasure> m(3);
    m[0].expect = 9.1f;
    m[1].expect = 12.5f;
    m[2].expect = 10.0f;
    // Key 8 sorts by expectation. The result lists indexes from 0 and the last two arguments are
    // the first and last rank, also from 0: 12.5, 10.0, 9.1 gives 1, 2, 0.
    EXPECT_EQ(groups::SortAndTakeOrder(m, 8, true, 0, 2), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(groups::SortAndTakeOrder(m, 8, true, 1, 1), (std::vector<int32_t>{2}));
    EXPECT_EQ(groups::SortAndTakeOrder(m, 8, false, 0, 2), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_TRUE(groups::SortAndTakeOrder({}, 8, true, 0, 0).empty());
}

TEST(TromselSortAndTake, KeyTable) {
    groups::SortMeasure m;
    m.amount = 48, m.t3 = 1, m.t1 = 2, m.t0 = 3, m.sla = 4, m.slb = 5, m.slc = 6;
    m.degree = 101.5f, m.expect = 9.25f;
    // The last two keys pack three counts into one number in base 15, since a count runs from 0 to
    // 14. Key 9 gives 225 + 30 + 3 = 258 and key 10 gives 900 + 75 + 6 = 981.
    const double want[] = {48, 1, 2, 3, 4, 5, 6, 101.5, 9.25, 1 * 225 + 2 * 15 + 3, 4 * 225 + 5 * 15 + 6};
    for (int k = 0; k < 11; ++k) EXPECT_DOUBLE_EQ(groups::MediaSortValue(m, k), want[k]) << k;
    // A key past the table measures 0 for any medium instead of reading beyond it.
    EXPECT_EQ(groups::MediaSortValue(m, 11), 0);
    EXPECT_EQ(groups::MediaSortKeyCaptions().size(), 11);
    EXPECT_EQ(groups::MediaSortKeyCaptions()[9], QStringLiteral("胜局、平局、负局"));
    // Key 9 ranks one more "3" above any number of draws and losses.
    groups::SortMeasure a, b;
    a.t3 = 1;
    b.t1 = 14, b.t0 = 14;
    // One "3" is worth 225, while 14 draws and 14 losses come to 14 * 15 + 14 = 224, so the first
    // still ranks higher.
    EXPECT_EQ(groups::SortAndTakeOrder({a, b}, 9, true, 0, 1), (std::vector<int32_t>{0, 1}));
}

TEST(TromselSortAndTake, CandidatesByBetCount) {
    WorkingSetFixture f;
    f.add("33111111111111");  // 4 bets
    f.add("11111111111111");  // 1
    f.add("73111111111111");  // 6
    f.add("31111111111111");  // 2
    // The candidates are positions in the set, given out of order so that the result cannot match
    // by chance.
    const TromselCandidates c{4, 1, 3, 2};
    // Bets of 6, 4, 2 and 1 belong to positions 3, 1, 4 and 2. In the ascending call below, ranks
    // 1 and 2 skip the smallest and take the media of 2 and 4 bets.
    EXPECT_EQ(SortSelectCandidates(f.ws, c, 0, true, 0, 3), (TromselCandidates{3, 1, 4, 2}));
    EXPECT_EQ(SortSelectCandidates(f.ws, c, 0, false, 1, 2), (TromselCandidates{4, 1}));
    EXPECT_TRUE(SortSelectCandidates(f.ws, {}, 0, false, 0, 0).empty());
}

}  // namespace test_tromsel_filter
