/*
 * Exercises the drawing of one media at a time from an outcome table, and the steps a run puts
 * around it: resetting the random source, building the table of a basis, and finishing a group
 * into a text file. An IntBuildRun carries state from call to call: its key set decides whether a
 * media is new, and its draw counter only grows. Most tests pass their own table and generator, so
 * a seed fixes the result. Where a call takes neither, the test relies on model::OutcomeTable and
 * the global random source, which must be prepared first.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "filter/cFilter.h"
#include "generate/IntMediaBuilder.h"
#include "groups/cMediaGroupA.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"

namespace test_int_media_builder {

using generate::BuildIntMedia;
using generate::IntBuildResult;
using generate::IntBuildRun;

// Row 0 holds the share of "3", row 1 of "1" and row 2 of "0". No share is 0, since a zero share
// yields no table.
model::OutcomeShares evenShares() {
    model::OutcomeShares s(14);
    for (int m = 0; m < 14; ++m) {
        s(0, m) = 0.45f;
        s(1, m) = 0.30f;
        s(2, m) = 0.25f;
    }
    return s;
}

// Every match admits "3" only in pass 1 and the other results in later passes: with no
// multiple matches every draw is the same media.
model::DrawTable oneResultTable() {
    model::DrawTable t(model::kDrawTableSize);
    // An entry is match * 16 + result, with 1000 entries per match. Entries 0..997 carry result 0,
    // entry 998 carries 1 and entry 999 carries 2, so t[2999] is 2 * 16 + 2 = 34.
    for (int k = 0; k < 14; ++k)
        for (int i = 0; i < 1000; ++i) t[size_t(k * 1000 + i)] = int16_t(k * 16 + (i < 998 ? 0 : 1 + i % 2));
    return t;
}

// Bit 0 of a mask stands for "3", so a match counts whether "3" is its only result or one of
// several (masks 1, 3, 5 and 7).
int threes(const model::IntMasks& m) {
    int n = 0;
    for (uint8_t x : m) n += (x & 1) ? 1 : 0;
    return n;
}

TEST(IntMediaBuilder, NoConditionDrawsOncePerTryAndRepeatsComeBack) {
    const model::DrawTable table = oneResultTable();
    vb::RndGenerator rnd;
    rnd.setSeed(7);
    filter::cFilter open;  // sets no condition
    IntBuildRun run;
    run.filter = &open;
    model::IntMasks m{};
    // The table allows one single-bet media in practice: the first is new.
    rnd.setSeed(1);
    // The two numbers after the table are the matches with three and with two results. With 0 and
    // 0 the media is a single bet.
    ASSERT_EQ(BuildIntMedia(table, 0, 0, 14, {}, 5, run, m, rnd), IntBuildResult::New);
    EXPECT_EQ(run.draws, 1);
    const model::IntMasks first = m;
    // Every later call repeats it: all five tries are used, one draw each, and the repeat
    // is returned without entering the set twice.
    rnd.setSeed(1);
    EXPECT_EQ(BuildIntMedia(table, 0, 0, 14, {}, 5, run, m, rnd), IntBuildResult::Repeat);
    EXPECT_EQ(run.draws, 6);
    EXPECT_EQ(m, first);
    EXPECT_EQ(run.keys.size(), 1u);
    // Tries 1 returns the repeat from its only try; tries below 1 count as 1.
    rnd.setSeed(1);
    EXPECT_EQ(BuildIntMedia(table, 0, 0, 14, {}, 1, run, m, rnd), IntBuildResult::Repeat);
    rnd.setSeed(1);
    EXPECT_EQ(BuildIntMedia(table, 0, 0, 14, {}, 0, run, m, rnd), IntBuildResult::Repeat);
    // The total is 1 + 5 + 1 + 1, because the counter runs on over the four calls that share this
    // run.
    EXPECT_EQ(run.draws, 8);
    EXPECT_EQ(m, first);
}

TEST(IntMediaBuilder, EveryMediaPassesTheFilterAndIsNewInTheRun) {
    const model::DrawTable table = model::BuildOutcomeTable(evenShares(), false, false);
    ASSERT_EQ(table.size(), size_t(model::kDrawTableSize));
    vb::RndGenerator rnd;
    rnd.setSeed(99);
    filter::cFilter f;
    f.t3_min = 0;
    f.t3_max = 5;  // at most 5 matches admitting "3", rarer than not with these shares
    IntBuildRun run;
    run.filter = &f;
    model::IntMasks m{};
    for (int i = 0; i < 200; ++i) {
        // One triple and five doubles make 3 * 2^5 = 96 bets. A media already in run.keys is drawn
        // again within the 100 tries, so New is expected in each round.
        ASSERT_EQ(BuildIntMedia(table, 1, 5, 14, {}, 100, run, m, rnd), IntBuildResult::New);
        EXPECT_LE(threes(m), 5);
    }
    EXPECT_EQ(run.keys.size(), 200u);
    EXPECT_GT(run.draws, 200);  // some draws failed and were drawn again
}

// A draw the filter rejects does not use up a try: the call allows 10 tries yet makes 200 draws.
// With a filter that nothing can pass, the stop flag is therefore what ends the loop.
TEST(IntMediaBuilder, EscEndsAFilterNoDrawPassesWithoutAMedia) {
    const model::DrawTable table = model::BuildOutcomeTable(evenShares(), false, false);
    vb::RndGenerator rnd;
    rnd.setSeed(3);
    filter::cFilter f;
    f.Stakes_Min = 3;
    f.Stakes_Max = 3;  // no media of 2048 bets passes
    bool stop = false;
    int yields = 0;
    IntBuildRun run;
    run.filter = &f;
    run.stop = &stop;
    run.yield = [&] {
        // The window takes Esc during its second yield.
        if (++yields == 2) stop = true;
    };
    model::IntMasks m{};
    // 9 lies outside the masks 1 to 7 a drawn match can have, so it shows whether the output was
    // touched.
    m.fill(9);
    EXPECT_EQ(BuildIntMedia(table, 0, 11, 14, {}, 10, run, m, rnd), IntBuildResult::Stopped);
    EXPECT_EQ(yields, 2);
    EXPECT_EQ(run.draws, 200);  // a yield every 100 draws, the flag read after the draw
    EXPECT_EQ(m[0], 9);         // nothing handed out
    EXPECT_EQ(run.keys.size(), 0u);
}

TEST(IntMediaBuilder, FixedMatchesLeaveTheOthersEmpty) {
    model::DrawTable table = model::BuildOutcomeTable(evenShares(), false, false);
    const std::vector<int32_t> fixed = {2, 5, 6, 9, 13};
    // The match indexes count from 0. The table is prepared for the listed matches before drawing,
    // and the later calls pass the same list together with its length, 5.
    ASSERT_TRUE(model::SelectMatchDraws(table, fixed));
    vb::RndGenerator rnd;
    rnd.setSeed(11);
    IntBuildRun run;
    model::IntMasks m{};
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(generate::HasMedia(BuildIntMedia(table, 1, 2, 5, fixed, 10, run, m, rnd)));
        for (int k = 0; k < 14; ++k) {
            const bool listed = std::find(fixed.begin(), fixed.end(), k) != fixed.end();
            // A mask of 0 means the match has no pick at all, which is how a match outside the
            // list appears.
            EXPECT_EQ(m[size_t(k)] != 0, listed) << k;
        }
    }
}

TEST(IntMediaBuilder, AnUnusableTableGivesNoDraw) {
    vb::RndGenerator rnd;
    IntBuildRun run;
    model::IntMasks m{};
    EXPECT_EQ(BuildIntMedia(model::DrawTable{}, 0, 11, 14, {}, 10, run, m, rnd), IntBuildResult::NoDraw);
    const model::DrawTable table = model::BuildOutcomeTable(evenShares(), false, false);
    // Eleven doubles cannot fit into 10 matches, so even a full table gives no draw.
    EXPECT_EQ(BuildIntMedia(table, 0, 11, 10, {}, 10, run, m, rnd), IntBuildResult::NoDraw);
}

// Uses the overload without a table or generator, which works on model::OutcomeTable and the
// global random source.
TEST(IntMediaBuilder, AFixedStartRepeatsTheRun) {
    model::OutcomeTable = model::BuildOutcomeTable(evenShares(), false, false);
    auto runOnce = [] {
        generate::ResetRunRandom(true);
        // A fresh run has an empty key set. If the set were kept, the second pass would meet the
        // first pass's media as repeats and draw on, and the two lists would differ.
        IntBuildRun run;
        std::vector<model::IntMasks> out;
        model::IntMasks m{};
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(BuildIntMedia(1, 5, 14, {}, 10, run, m), IntBuildResult::New);
            out.push_back(m);
        }
        return out;
    };
    const auto a = runOnce();
    vb::Rnd();  // other draws in between do not matter after the reset
    const auto b = runOnce();
    EXPECT_EQ(a, b);
    generate::ResetRunRandom(false);
}

// The overload without a match count must equal a call with 14. Each side has its own generator
// with the same seed and its own key set, because sharing either would let the first call
// influence the second.
TEST(IntMediaBuilder, UniqueBetsWithoutAGameCountSpanFourteenMatches) {
    const model::DrawTable table = model::BuildOutcomeTable(evenShares(), false, false);
    vb::RndGenerator r1, r2;
    r1.setSeed(5);
    r2.setSeed(5);
    generate::DrawnKeySet k1, k2;
    model::IntMasks a{}, b{};
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(generate::GenUniqueBets(table, 2, 3, 100, k1, a, r1));
        ASSERT_TRUE(generate::GenUniqueBets(table, 2, 3, 14, 100, k2, b, r2));
        EXPECT_EQ(a, b);
        EXPECT_TRUE(std::none_of(a.begin(), a.end(), [](uint8_t x) { return x == 0; }));
    }
}

// Basis 2 reads model::StakeDistribution. Missing data leaves the old table alone, while data that
// is present but unusable replaces it with an empty one. The saved distribution is put back at the
// end because it is global.
TEST(IntMediaBuilder, RunTableOfTheBasisWithTheWindowsMessages) {
    const model::OutcomeShares saved = model::StakeDistribution;
    QString msg;
    // The five-entry table is a marker: its size reveals whether the refused call replaced it.
    model::OutcomeTable = model::DrawTable(5, 0);
    model::StakeDistribution = model::OutcomeShares();
    EXPECT_FALSE(generate::BuildRunOutcomeTable(2, &msg));
    EXPECT_EQ(msg, QStringLiteral("没有有效的注码分布数据。"));
    EXPECT_EQ(model::OutcomeTable.size(), 5u);  // untouched

    model::StakeDistribution = evenShares();
    model::StakeDistribution(2, 4) = 0;  // a share of 0 gives no table
    EXPECT_FALSE(generate::BuildRunOutcomeTable(2, &msg));
    EXPECT_EQ(msg, QStringLiteral("赔率/投票/注码分布数据错误。"));
    EXPECT_TRUE(model::OutcomeTable.empty());  // the empty table is kept

    model::StakeDistribution = evenShares();
    EXPECT_TRUE(generate::BuildRunOutcomeTable(2, &msg));
    EXPECT_EQ(model::OutcomeTable.size(), size_t(model::kDrawTableSize));
    model::StakeDistribution = saved;
}

TEST(IntMediaBuilder, GroupFinisherSortsNamesAndWritesOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    groups::cMediaGroupA g;
    const model::IntMasks big = {3, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1};    // 32 bets
    const model::IntMasks small = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};  // 1 bet
    g.AddItems(big, 32, QString(), QString());
    g.AddItems(small, 1, QString(), QString());
    g.AddItems(big, 32, QString(), QString());
    generate::GroupFinish how;
    how.exclude = true;
    how.total = 15;
    int32_t running = 4;
    const QString path = dir.filePath(QStringLiteral("01.txt"));
    // Exclusion drops the second copy of the 32-bet media, and sorting puts the 1-bet media first
    // although it was added later. Numbering starts at the 4 passed in, and the total of 15 pads
    // it to two digits: 04 and 05.
    ASSERT_TRUE(generate::FinishIntGroup(g, how, running, path));
    // The running number moves on by the two media written, not the three added, and is the first
    // number for a following group.
    EXPECT_EQ(running, 6);
    EXPECT_EQ(text::readText(path),
              QStringLiteral("智能媒体\t智能媒体04\t3-3-3-3-3-3-3-3-3-3-3-3-3-1\r\n"
                             "智能媒体\t智能媒体05\t31-31-31-31-31-3-3-3-3-3-3-3-3-3\r\n"));

    // A failed write leaves the running number and reports the failure.
    groups::cMediaGroupA h;
    h.AddItems(small, 1, QString(), QString());
    QString err;
    EXPECT_FALSE(
        generate::FinishIntGroup(h, how, running, dir.filePath(QStringLiteral("no/such/02.txt")), &err));
    EXPECT_EQ(running, 6);
    EXPECT_FALSE(err.isEmpty());
}

// The pattern has one zero per decimal digit: 15 gives two, 1200 gives four, and 0 still gives
// one.
TEST(IntMediaBuilder, ZeroPatternHasTheDigitsOfTheTotal) {
    EXPECT_EQ(generate::ZeroPattern(15), QStringLiteral("00"));
    EXPECT_EQ(generate::ZeroPattern(1200), QStringLiteral("0000"));
    EXPECT_EQ(generate::ZeroPattern(0), QStringLiteral("0"));
}

}  // namespace test_int_media_builder
