// Cover statistics: the fast pass against the plain one, the cases of the tree and the stake
// list, and the cover-set hits report.
#include <gtest/gtest.h>

#include <QStringList>
#include <random>

#include "model/IssueArrays.h"
#include "model/IssueRecord.h"
#include "model/ResultMasks.h"
#include "stats/CoverSetHits.h"
#include "stats/CoverStats.h"
#include "stats/CoverStatsReference.h"

namespace test_cover_stats {

using model::MaskItems;
using stats::CoverMediaItem;

// Wraps a mask set as a working-set row. Setting hasItems separates it from the
// default-constructed CoverMediaItem that one test appends as a media without items. The flags
// default to a live, unselected row, so the tests set them just where killing or selection
// matters.
CoverMediaItem mediaOf(const MaskItems& m, bool killed = false, bool selected = false) {
    CoverMediaItem c;
    c.masks = m;
    c.hasItems = true;
    c.killed = killed;
    c.selected = selected;
    return c;
}

// Gives every match the same picks. Bit 0 is "3", bit 1 is "1" and bit 2 is "0", so 1 makes the
// single bet of all "3", 5 allows "3" and "0", and 7 opens all three outcomes.
MaskItems allOf(uint8_t m) {
    MaskItems x;
    x.fill(m);
    return x;
}

// 6 bets: "31" in match 2, "310" in match 3, "3" elsewhere.
MaskItems sixBets() {
    // The bet count is the product of the picks per match: 2 for mask 3, 3 for mask 7 and 1
    // elsewhere, so 2 x 3 = 6. The bet of all "3" is one of them, which the selection test relies
    // on.
    MaskItems m = allOf(1);
    m[1] = 3;
    m[2] = 7;
    return m;
}

// Compares every entry element by element, so the bets must match in order as well as in number. A
// failed ASSERT leaves this helper but not the calling test, and the trace text tells which case
// failed.
void expectSame(const stats::CoverStatResult& a, const stats::CoverStatResult& b, const std::string& what) {
    SCOPED_TRACE(what);
    // The upper bounds must agree before the loop, because it indexes both tables up to a's bound.
    ASSERT_EQ(a.CoverSets.UBound(), b.CoverSets.UBound());
    for (int32_t n = 0; n <= a.CoverSets.UBound(); ++n) {
        const auto x = a.CoverSets.Set(n), y = b.CoverSets.Set(n);
        ASSERT_EQ(x.size(), y.size()) << "entry " << n;
        EXPECT_TRUE(std::equal(x.begin(), x.end(), y.begin())) << "entry " << n;
    }
    EXPECT_EQ(a.CoverBetTotal, b.CoverBetTotal);
    EXPECT_EQ(a.Covered, b.Covered);
}

// A random media: most matches single picks, a few doubles and triples, some left open.
MaskItems randomMasks(std::mt19937& rng, int open) {
    MaskItems m{};
    std::uniform_int_distribution<int> pick(1, 7), coin(0, 5);
    for (int i = 0; i < model::kMatches; ++i) {
        const int c = coin(rng);
        // Half of the draws force a single pick by shifting 1 by 0, 1 or 2. The other half take
        // any mask from 1 to 7, three of which (1, 2 and 4) are singles again. Neither branch
        // gives 0, so a match is left open just by the loop below.
        m[size_t(i)] = c < 3 ? uint8_t(1 << (pick(rng) % 3)) : uint8_t(pick(rng));
    }
    // The positions are drawn independently and may repeat, so open is the highest number of open
    // matches, not the exact one.
    for (int k = 0; k < open; ++k) m[size_t(std::uniform_int_distribution<int>(0, 13)(rng))] = 0;
    return m;
}

TEST(CoverStatsTest, FastPassEqualsPlainPass) {
    // The fixed seed repeats the same media on each run with the same standard library. All cases
    // draw from this one generator, so adding or reordering cases changes the media of those after
    // it.
    std::mt19937 rng(20240601);
    struct Case {
        const char* name;
        int media;
        int selected;  // rows selected
        bool local;
        bool kill;
        int copies;  // copies of the first media appended (saturation)
    };
    const Case cases[] = {
        {"none selected", 12, 0, true, false, 0},
        {"one selected", 12, 1, true, true, 0},
        {"two selected", 14, 2, true, true, 0},
        {"three selected, local off", 14, 3, false, true, 0},
        {"local off", 12, 0, false, false, 0},
        {"saturation", 6, 0, true, false, 300},
        {"saturation, two selected", 6, 2, true, false, 270},
    };
    for (const Case& c : cases) {
        std::vector<CoverMediaItem> media;
        // Media 3, 7 and 11 get up to two open matches, so the local flag has something to act on
        // in every case, even those with six media.
        for (int i = 0; i < c.media; ++i) media.push_back(mediaOf(randomMasks(rng, i % 4 == 3 ? 2 : 0)));
        for (int i = 0; i < c.copies; ++i) media.push_back(media.front());
        // Indices 2 and 5 exist in every case, as the smallest list has six media. The copies are
        // appended earlier and come from media 0, so killing these two does not touch them.
        if (c.kill) media[2].killed = media[5].killed = true;
        // Selected rows spread over the list, one of them killed when media are killed.
        for (int k = 0; k < c.selected; ++k) media[size_t(1 + 3 * k) % media.size()].selected = true;
        media.push_back(CoverMediaItem{});  // a media without items
        const auto fast = stats::MediaCoverStat(media, c.local);
        const auto plain = stats::MediaCoverStatReference(media, c.local);
        expectSame(fast, plain, c.name);
        // Without this check two passes that both returned nothing would count as equal.
        EXPECT_GT(fast.Covered, 0) << c.name;
    }
}

TEST(CoverStatsTest, LargeMediaFilledByRunsEqualsPlainPass) {
    // Full low halves (one run of 2,187), partial ones (runs of 3 and 9) and scattered ones.
    MaskItems a = allOf(7);
    // Four fixed matches leave ten open ones, 3^10 = 59,049 bets. Match 14 is the lowest base-3
    // digit of a code, so the last seven matches form the low half, and here it is completely
    // filled.
    a[0] = a[1] = a[2] = a[3] = 1;
    MaskItems b = allOf(7);
    b[0] = b[1] = b[2] = 2;
    b[8] = 3;
    // A single pick on match 12 breaks the run: just matches 13 and 14 stay open below it, which
    // gives 9 consecutive codes at a time.
    b[11] = 4;
    // Picks "3" and "0" without "1" are digits 0 and 2, so neighbouring codes are rarely both
    // present. Nine such matches make 2^9 = 512 scattered bets.
    MaskItems c = allOf(5);
    c[0] = c[1] = c[2] = c[3] = c[4] = 1;
    std::vector<CoverMediaItem> media = {mediaOf(a), mediaOf(b), mediaOf(c), mediaOf(a)};
    expectSame(stats::MediaCoverStat(media, true), stats::MediaCoverStatReference(media, true), "runs");
    // Whole rows of 2,187 counters past 255.
    MaskItems row = allOf(7);
    // Fixing the first seven matches leaves exactly one full low half, 3^7 = 2,187 bets.
    for (int i = 0; i < 7; ++i) row[size_t(i)] = 2;
    media.assign(300, mediaOf(row));
    const auto fast = stats::MediaCoverStat(media, true);
    expectSame(fast, stats::MediaCoverStatReference(media, true), "saturated rows");
    // The comparison above shows just that both passes agree. This pins the value itself: 300
    // covers stop at 255 rather than wrapping round, for every bet of the row.
    EXPECT_EQ(fast.CoverSets.Size(255), 2187);
}

TEST(CoverStatsTest, TheStatedCases) {
    {  // one media of "3" everywhere
        const auto r = stats::MediaCoverStat(std::vector{mediaOf(allOf(1))}, true);
        EXPECT_EQ(r.Covered, 1);
        EXPECT_EQ(r.CoverBetTotal, 1);
        ASSERT_EQ(r.CoverSets.UBound(), 1);
        ASSERT_EQ(r.CoverSets.Size(1), 1);
        EXPECT_EQ(r.CoverSets.Set(1)[0], 0);
        // The text shows the bets in the entry, then 0.455 x total x 2 / covers with the fraction
        // dropped: 0.455 x 1 x 2 / 1 = 0.91 gives 0. Entry 0 gets no node.
        const auto nodes = stats::CoverTreeNodes(r.CoverSets, r.CoverBetTotal, 0.455f);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].text, QStringLiteral("覆盖1次(1；0)"));
        EXPECT_EQ(nodes[0].key, QStringLiteral("Cover-1"));
    }
    {  // two identical media of 6 bets
        const auto r = stats::MediaCoverStat(std::vector{mediaOf(sixBets()), mediaOf(sixBets())}, true);
        EXPECT_EQ(r.Covered, 6);
        EXPECT_EQ(r.CoverBetTotal, 12);
        EXPECT_EQ(r.CoverSets.UBound(), 2);
        EXPECT_EQ(r.CoverSets.Size(1), 0);
        EXPECT_EQ(r.CoverSets.Size(2), 6);
        const auto nodes = stats::CoverTreeNodes(r.CoverSets, r.CoverBetTotal, 0.455f);
        // Entry 1 exists but is empty, so it gets no node; the list holds a node for entry 2
        // alone.
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].text, QStringLiteral("覆盖2次(6；5)"));  // 0.455 x 12 x 2 / 2
    }
    {  // 300 identical media: 255 or more
        const std::vector<CoverMediaItem> media(300, mediaOf(sixBets()));
        const auto r = stats::MediaCoverStat(media, true);
        // Counts are capped at 255 while the bet total is not. A capped total of 6 x 255 = 1,530
        // would give 5.46 and show 5, so the 6 expected below depends on the full 1,800.
        EXPECT_EQ(r.CoverSets.UBound(), 255);
        EXPECT_EQ(r.CoverSets.Size(255), 6);
        const auto nodes = stats::CoverTreeNodes(r.CoverSets, r.CoverBetTotal, 0.455f);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].text, QStringLiteral("覆盖255+次(6；6)"));  // 0.455 x 1800 x 2 / 255
    }
    {  // nine picked matches: 3^5 times the bets, or skipped
        MaskItems m = sixBets();
        for (int i = 9; i < 14; ++i) m[size_t(i)] = 0;
        // With the local flag on, an open match stands for all three outcomes, so five of them
        // multiply the 6 bets by 243, giving 1,458. With it off, the media is skipped as a whole.
        const auto on = stats::MediaCoverStat(std::vector{mediaOf(m)}, true);
        EXPECT_EQ(on.Covered, 6 * 243);
        EXPECT_EQ(on.CoverBetTotal, 6 * 243);
        const auto off = stats::MediaCoverStat(std::vector{mediaOf(m)}, false);
        EXPECT_EQ(off.Covered, 0);
        EXPECT_EQ(off.CoverBetTotal, 0);
        // A working set whose media are all skipped still yields a table with entry 0, unlike the
        // empty working set below, whose upper bound is -1.
        EXPECT_EQ(off.CoverSets.UBound(), 0);  // only the empty entry 0
        EXPECT_TRUE(stats::CoverTreeNodes(off.CoverSets, off.CoverBetTotal, 0.455f).empty());
    }
    // An empty working set builds nothing.
    EXPECT_EQ(stats::MediaCoverStat(std::vector<CoverMediaItem>{}, true).CoverSets.UBound(), -1);
}

TEST(CoverStatsTest, SelectionRestrictsOnlyFromTwoRowsAndTheTotalFollowsTheSetsShown) {
    MaskItems other = allOf(2);
    other[13] = 7;  // 3 bets
    std::vector<CoverMediaItem> media = {mediaOf(other), mediaOf(sixBets()), mediaOf(allOf(1))};
    media[1].selected = true;
    // A single selected row does not restrict the pass, so all three media count. The total adds
    // up bets per media, 3 + 6 + 1 = 10, while Covered counts distinct bets, 9.
    auto one = stats::MediaCoverStat(media, true);
    EXPECT_EQ(one.Covered, 3 + 6);  // the one "3" bet is among the six
    EXPECT_EQ(one.CoverBetTotal, 3 + 6 + 1);
    media[2].selected = true;
    auto two = stats::MediaCoverStat(media, true);
    EXPECT_EQ(two.Covered, 6);
    EXPECT_EQ(two.CoverBetTotal, 7);  // the unselected media's 3 bets are not counted
    // The bet of all "3" is in both selected media and so is covered twice; the other five of the
    // six are covered once.
    EXPECT_EQ(two.CoverSets.Size(2), 1);
    EXPECT_EQ(two.CoverSets.Size(1), 5);
    const auto nodes = stats::CoverTreeNodes(two.CoverSets, two.CoverBetTotal, 0.455f);
    ASSERT_EQ(nodes.size(), 2u);
    // Nodes run from the lowest cover count up. The restricted total matters here: 6.37 shows 6,
    // whereas the unrestricted total of 10 would give 9.1 and show 9.
    EXPECT_EQ(nodes[0].text, QStringLiteral("覆盖1次(5；6)"));  // 0.455 x 7 x 2 / 1
}

TEST(CoverStatsTest, StakeListRows) {
    std::vector<model::StakeCode> twelve(12);
    for (int i = 0; i < 12; ++i) twelve[size_t(i)] = i;
    const auto rows = stats::CoverSetRows(twelve);
    // These are ten bet rows plus the dots and the total row; that this equals the number of bets
    // is a coincidence. A list of exactly ten, tested below, gets neither closing row.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    EXPECT_EQ(rows[1], QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-1"));
    EXPECT_EQ(rows[9], QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-1-3-3"));  // code 9 = 100 in base 3
    EXPECT_EQ(rows[10], QStringLiteral("......"));
    EXPECT_EQ(rows[11], QStringLiteral("总计：12注。"));
    const std::span<const model::StakeCode> ten(twelve.data(), 10);
    EXPECT_EQ(stats::CoverSetRows(ten).size(), 10u);
    EXPECT_EQ(stats::CoverSetRows(ten).back(), rows[9]);
}

// ---- result masks ----

TEST(ResultMasksTest, TextToMasksAndBack) {
    struct Row {
        const char16_t* text;
        bool ok;
        const char16_t* back;
    };
    // Separators are optional and the way back uses one fixed spelling: "#" becomes "?", and "310"
    // becomes "*". Anything other than 14 matches is refused. Refused rows carry a null back text,
    // which is never read.
    const Row rows[] = {
        {u"3-1-0-3-1-0-3-1-0-3-1-0-3-1", true, u"3-1-0-3-1-0-3-1-0-3-1-0-3-1"},
        {u"31031031031031", true, u"3-1-0-3-1-0-3-1-0-3-1-0-3-1"},
        {u"*-31-?-#-310-3-1-0-3-1-0-3-1-0", true, u"*-31-?-?-*-3-1-0-3-1-0-3-1-0"},
        {u"**????????????", true, u"*-*-?-?-?-?-?-?-?-?-?-?-?-?"},
        {u"3-1-0", false, nullptr},
        {u"x3103103103103", false, nullptr},  // first character not "?", "*", "#" or a digit
        {u"", false, nullptr},
        {u"3-1-0-3-1-0-3-1-0-3-1-0-3-1-0", false, nullptr},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf16(r.text);
        const auto m = model::ResultText2Masks(text);
        ASSERT_EQ(m.has_value(), r.ok) << text.toStdString();
        if (m) {
            EXPECT_EQ(model::Masks2ResultText(*m), QString::fromUtf16(r.back)) << text.toStdString();
        }
    }
    // "30" sets bit 0 for "3" and bit 2 for "0", so the first mask is 1 + 4 = 5.
    EXPECT_EQ(model::ResultText2Masks(u"30-1-0-3-1-0-3-1-0-3-1-0-3-1")->at(0), 5);
}

// ---- cover-set hits ----

// Rows of the report after its header line and the empty line.
QStringList reportRows(const QString& text) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // EXPECT is used because ASSERT needs a function that returns void. Three pieces are the least
    // a report can have: the header, the empty line and the empty piece after the closing line
    // break.
    EXPECT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    return lines.mid(2);
}

stats::CoverHitsHeader header() {
    stats::CoverHitsHeader h;
    h.issueText = QStringLiteral("2009069");
    // The cases below work out the second report column from these 12 stakes as 12 x 1.3 = 15.6
    // divided by the cover count, fraction dropped. Changing the number changes those expected
    // cells.
    h.mediaCount = 2;
    h.mediaStakes = 12;
    h.prize = 0;
    return h;
}

// Match i, counted from 0, has outcome digit i % 3, so tests can build the winning bet by
// arithmetic.
const QString kResult = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");

TEST(CoverSetHitsTest, ReportLinesAndTheResultsOwnBet) {
    const MaskItems masks = *model::ResultText2Masks(kResult);
    model::Stake own{};
    for (int i = 0; i < 14; ++i) own[size_t(i)] = i % 3;
    // The position of a list is its cover count, so both bets here are covered twice and the two
    // empty lists before them produce no report row.
    const auto sets = stats::CoverSetTable::FromLists({{}, {}, {0, model::Stake2Code(own)}});
    const QString text = stats::CoverSetHitsText(sets, masks, header());
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("期号：2009069\t开奖：3-1-0-3-1-0-3-1-0-3-1-0-3-1\t媒体：2\t注数：12\t奖金：0"
                       "\r\n\r\n")));
    const QStringList rows = reportRows(text);
    ASSERT_EQ(rows.size(), 1);
    const QStringList f = rows[0].split(QLatin1Char('\t'));
    // Three leading cells, then 15 hit columns from 14 hits down to 0, then the average. Cell 3 +
    // k therefore holds the bets with 14 - k hits.
    ASSERT_EQ(f.size(), 3 + 15 + 1);
    EXPECT_EQ(f[0], QStringLiteral("2"));
    EXPECT_EQ(f[1], QStringLiteral("7"));  // 12 x 1.3 / 2 = 7.8
    EXPECT_EQ(f[2], QStringLiteral("2"));
    EXPECT_EQ(f[3], QStringLiteral("1"));  // the result's own bet: 14 hits
    // Code 0 ("3" everywhere) hits matches 1, 4, 7, 10, 13: 5 hits, D(9).
    EXPECT_EQ(f[3 + 9], QStringLiteral("1"));
    // The average number of hits over both bets: (14 + 5) / 2.
    EXPECT_EQ(f[18], QStringLiteral("9.50"));
}

TEST(CoverSetHitsTest, EveryBetAgainstAFullCoverTable) {
    // Every bet in one of three sets; the counts of each row add up and a "*" result leaves
    // no bet with 0 hits.
    std::vector<std::vector<model::StakeCode>> lists(256);
    // The loop deals out every code exactly once, in ascending order within each list. Hence each
    // report row can be checked against its own bet count and the rows together against
    // kStakeCount.
    for (model::StakeCode c = 0; c < model::kStakeCount; ++c)
        lists[c % 3 == 0 ? 1 : (c % 3 == 1 ? 4 : 255)].push_back(c);
    const auto sets = stats::CoverSetTable::FromLists(lists);
    MaskItems masks = *model::ResultText2Masks(kResult);
    // Mask 7 on match 5 accepts any outcome, so every bet scores at least one hit and the last hit
    // column must be 0.
    masks[4] = 7;
    const QStringList rows = reportRows(stats::CoverSetHitsText(sets, masks, header()));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("255\t0\t")));  // 12 x 1.3 / 255 < 1
    int64_t all = 0;
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char('\t'));
        int64_t sum = 0;
        for (int k = 0; k < 15; ++k) sum += f[3 + k].toLongLong();
        EXPECT_EQ(sum, f[2].toLongLong());
        EXPECT_EQ(f[3 + 14], QStringLiteral("0"));  // no bet with 0 hits
        all += sum;
    }
    EXPECT_EQ(all, model::kStakeCount);
    // The half tables agree with counting match by match.
    stats::HitDist D;
    int64_t u = 0;
    stats::CoverSetHitDist(sets.Set(4), masks, D, u);
    int64_t plain = 0;
    for (model::StakeCode c : sets.Set(4)) {
        const model::Stake s = model::Code2Stake(c);
        // Shifting the mask right by the bet's outcome digit brings that outcome's bit to the
        // bottom: mask 2 with digit 1 gives 1, a hit, and with digit 0 gives 0.
        for (int i = 0; i < 14; ++i) plain += (masks[size_t(i)] >> s[size_t(i)]) & 1;
    }
    EXPECT_EQ(u, plain);
}

model::IssueRecord issueWithOdds() {
    model::IssueRecord r;
    r.Odds.dim(14);
    for (int m = 0; m < 14; ++m) {
        // Match m's favourite has odds 1.1 + 0.1 m except match 0, the weakest favourite.
        const float fav = m == 0 ? 2.6f : 1.1f + 0.1f * float(m);
        r.Odds(0, m) = fav;
        r.Odds(1, m) = 3.2f;
        r.Odds(2, m) = 4.5f;
    }
    // Runs last, when all the odds are in place.
    model::CalcIssueArrays(r);
    return r;
}

TEST(CoverSetHitsTest, NineMatchesBlankTheFiveWeakestFavourites) {
    const MaskItems masks = *model::ResultText2Masks(kResult);
    const model::IssueRecord issue = issueWithOdds();
    const MaskItems nine = stats::BlankOutsideNine(masks, issue);
    // Blanked: match 1 (odds 2.6) and matches 11..14 (2.1 .. 2.4).
    EXPECT_EQ(model::Masks2ResultText(nine), QStringLiteral("?-1-0-3-1-0-3-1-0-3-?-?-?-?"));
    std::vector<std::vector<model::StakeCode>> lists(2);
    for (model::StakeCode c = 0; c < model::kStakeCount; c += 7) lists[1].push_back(c);
    const auto sets = stats::CoverSetTable::FromLists(lists);
    const QStringList rows = reportRows(stats::CoverSetHitsText(sets, nine, header()));
    ASSERT_EQ(rows.size(), 1);
    const QStringList f = rows[0].split(QLatin1Char('\t'));
    // Nine matches still hold a pick, so 14 down to 10 hits cannot occur.
    for (int k = 0; k <= 4; ++k) EXPECT_EQ(f[3 + k], QStringLiteral("0")) << k;
    // A bet with nine hits is sure to be in the list: matches 11 to 14 are blank and are the four
    // lowest digits, so the fitting codes come in blocks of 81 consecutive ones, and each block
    // contains at least 11 multiples of 7.
    EXPECT_NE(f[3 + 5], QStringLiteral("0"));
    // Without odds nothing is blanked.
    EXPECT_EQ(stats::BlankOutsideNine(masks, model::IssueRecord{}), masks);
}

TEST(CoverSetHitsTest, AnyNinePrizeForSevenAndEightEntries) {
    EXPECT_EQ(stats::AnyNinePrize({1, 2, 3, 4, 5, 6, 777}), 777);
    // The prize is the seventh entry in both lengths, not the last one; a list too short to have
    // it gives 0.
    EXPECT_EQ(stats::AnyNinePrize({1, 2, 3, 4, 5, 6, 888, 9}), 888);
    EXPECT_EQ(stats::AnyNinePrize({}), 0);
    EXPECT_EQ(stats::AnyNinePrize({1, 2, 3}), 0);
}

TEST(CoverSetHitsTest, ProgressFollowsTheBetsAndTheBarSteps) {
    std::vector<std::vector<model::StakeCode>> lists(3);
    // Codes alternate between covers 1 and 2, 2,500 each, so the progress values must keep
    // counting across both sets to reach 5,000.
    for (model::StakeCode c = 0; c < 5000; ++c) lists[1 + c % 2].push_back(c);
    const auto sets = stats::CoverSetTable::FromLists(lists);
    std::vector<int32_t> values;
    int turns = 0, starts = 0, stops = 0;
    stats::CoverRunHooks hooks;
    hooks.start = [&](int32_t max, const QString& caption) {
        ++starts;
        EXPECT_EQ(max, 5000);
        EXPECT_EQ(caption, QStringLiteral("媒体覆盖集合对奖"));
    };
    hooks.progress = [&](int32_t v) { values.push_back(v); };
    hooks.yield = [&] { ++turns; };
    hooks.stop = [&] { ++stops; };
    // The report text is dropped; the hooks' counters are what is checked. They capture locals by
    // reference, so the run has to take place inside this scope.
    stats::CoverSetHitsText(sets, *model::ResultText2Masks(kResult), header(), hooks);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(values.size(), 100u);  // every 50 bets
    EXPECT_EQ(values.front(), 50);
    EXPECT_EQ(values.back(), 5000);
    // The turns are 1,561 bets apart, beginning with the first bet; the next would fall on bet
    // 6,245, beyond the 5,000 here.
    EXPECT_EQ(turns, 4);  // bets 1, 1562, 3123, 4684
}

}  // namespace test_cover_stats
