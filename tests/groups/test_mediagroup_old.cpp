// The plain media group: appends and running counts, the hit distribution (the average-hits
// path against the table path), text forms, names and the games list, the table loader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "groups/cMediaGroup.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "test_mediagroup_old_table.h"

namespace test_mediagroup_old {

using groups::cMediaGroup;
using mediagroup_old_test::errorOf;
using mediagroup_old_test::measureOf;
using mediagroup_old_test::SyntheticTable;
using Ints = std::vector<int32_t>;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes fill(uint8_t v) { return Bytes(14, v); }

model::cQuarnelby media(const QString& name, const QString& author, const Bytes& masks) {
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(author);
    q.setItems(masks);
    return q;
}

// A repeatable group of `count` records with masks 0..7 of every kind.
cMediaGroup randomGroup(int count, uint32_t seed) {
    cMediaGroup g;
    // A fixed seed makes each run build the same masks, so a failing comparison can be repeated.
    uint32_t x = seed;
    for (int i = 0; i < count; ++i) {
        Bytes m(14);
        for (auto& b : m) {
            // Unsigned arithmetic wraps at 2^32 by definition, which this generator relies on. The
            // mask is taken from bits 16 to 18 because the low bits of such a generator repeat
            // after very few steps. The result lies in 0..7, so empty masks occur too.
            x = x * 1103515245u + 12345u;
            b = uint8_t((x >> 16) & 7);
        }
        g.AddItems(m);
    }
    return g;
}

// The distribution computed record by record from the definitions of the synthetic table.
Ints referenceBins(const cMediaGroup& g, int measure, const Ints& stake, const Ints& games) {
    // One bin for each value 0 to 14, the range a measure can take over at most 14 matches.
    Ints bins(15, 0);
    for (int i = 0; i < g.Count(); ++i) {
        uint32_t p = 0;
        for (const int32_t m : games) {
            const int32_t s = stake[size_t(m)];
            // Stakes 3 and 4 ("*" and "?") stop at the first test and count as misses. Otherwise
            // the stake picks the mask bit: mask 5 (binary 101) hits with stake 0 or 2 and misses
            // with stake 1.
            const bool hit = s <= 2 && (g.masks(i)[size_t(m)] >> s) & 1;
            // The first listed match ends up as the highest bit, so the order of games matters:
            // hit, miss, hit gives binary 101, which is 5.
            p = (p << 1) | (hit ? 1 : 0);
        }
        ++bins[size_t(measureOf(measure, p, int(games.size())))];
    }
    return bins;
}

}  // namespace

TEST(MediaGroupOld, EmptyGroup) {
    const cMediaGroup g;
    const Ints stake(14, 0);
    EXPECT_TRUE(g.Distribute(0, 3, stake, Ints{0, 1}).empty());
    // Measure 1 needs the table when there are records; an empty group returns the empty result
    // without an error.
    EXPECT_TRUE(g.Distribute(1, 0, stake, Ints{0, 1}).empty());
    EXPECT_EQ(g.Ave(stake), 0.0f);
    EXPECT_EQ(g.Expect(), 0.0f);
    EXPECT_EQ(g.Range(), QString());
    EXPECT_EQ(g.MediaText(), QString());
    EXPECT_EQ(g.MediaSummary(), QString());
    EXPECT_EQ(g.MediaTextX(0), QString());
    for (const auto& row : g.Dist())
        for (const int32_t c : row) EXPECT_EQ(c, 0);
    // The default list names all matches. The text counts them from 1, while Games() holds them
    // from 0.
    EXPECT_EQ(g.GamesList(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
    EXPECT_EQ(g.AllocationSize(), 1);
    EXPECT_EQ(g.Name(), QString());
}

TEST(MediaGroupOld, AppendsKeepCountsAndRange) {
    cMediaGroup g;
    // 96 = 2^5 x 3 (two empty matches left out of the product); 324 = 2^2 x 3^4.
    g.AddItems(Bytes{3, 5, 6, 3, 5, 7, 1, 1, 1, 1, 0, 0, 2, 4});
    // With a single record the lowest and highest products are equal, and Range shows one number
    // instead of a pair.
    EXPECT_EQ(g.Range(), QStringLiteral("96"));
    g.AddMedia(
        media(QStringLiteral("报"), QStringLiteral("甲"), Bytes{3, 6, 7, 7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(g.Range(), QStringLiteral("96-324"));
    EXPECT_EQ(g.Count(), 2);
    // Rows are results in the order "3", "1", "0", matching mask bits 1, 2 and 4; columns are
    // matches from 0.
    const auto& d = g.Dist();
    EXPECT_EQ(d[0][0], 2);  // both admit "3" at match 1
    EXPECT_EQ(d[1][0], 2);
    EXPECT_EQ(d[2][0], 0);
    EXPECT_EQ(d[2][1], 2);   // 5 and 6 both hold "0"
    EXPECT_EQ(d[0][10], 1);  // the empty mask admits nothing
    // A column summed over the three results. Match index 5 has mask 7 in both records, so its sum
    // is 3 + 3 = 6.
    EXPECT_EQ(g.ResultSums()[10], 1);
    EXPECT_EQ(g.ResultSums()[5], 6);
    // Admitted results: 19 + 24 = 43 over 2 records.
    EXPECT_FLOAT_EQ(g.Expect(), 43.0f / 6.0f);
    QString name, author;
    // Record numbers start at 1, and the name and author come back through the two reference
    // arguments. With two records, 0 and 3 are both outside the range.
    EXPECT_EQ(g.MediaItems(2, name, author), (Bytes{3, 6, 7, 7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(name, QStringLiteral("报"));
    EXPECT_EQ(author, QStringLiteral("甲"));
    EXPECT_TRUE(g.Name(1).isEmpty());
    EXPECT_EQ(errorOf([&] { g.MediaItems(3, name, author); }), 9);
    EXPECT_EQ(errorOf([&] { g.MediaItems(0, name, author); }), 9);

    // Bad appends raise 9 and add nothing.
    EXPECT_EQ(errorOf([&] { g.AddItems(Bytes(13, 1)); }), 9);
    // Mask 8 has a bit beyond the three results; 7 is the largest mask accepted.
    EXPECT_EQ(errorOf([&] { g.AddItems(Bytes{8, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); }), 9);
    EXPECT_EQ(errorOf([&] { g.AddMedia(model::cQuarnelby()); }), 9);
    EXPECT_EQ(g.Count(), 2);

    g.Clear();
    EXPECT_EQ(g.Count(), 0);
    EXPECT_EQ(g.Range(), QString());
    // Clear must reset the running counts along with the records, or later appends would add to
    // stale totals.
    EXPECT_EQ(g.Dist()[0][0], 0);
}

TEST(MediaGroupOld, GrowthStep) {
    cMediaGroup g;
    g.setAllocationSize(3);
    g.AddItems(fill(1));
    // Slots are added a whole step at a time and only when none is free: 0 to 3 on the first
    // append, 3 to 6 on the fourth.
    EXPECT_EQ(g.Capacity(), 3);
    g.AddItems(fill(1));
    g.AddItems(fill(1));
    EXPECT_EQ(g.Capacity(), 3);
    g.AddItems(fill(1));
    EXPECT_EQ(g.Capacity(), 6);
    // A step below 1 cannot make room once the slots are used up.
    g.setAllocationSize(0);
    // Four of six slots are in use, so these two appends still fit without growing; the third
    // needs new slots and fails.
    g.AddItems(fill(2));
    g.AddItems(fill(2));
    EXPECT_EQ(errorOf([&] { g.AddItems(fill(2)); }), 9);
    EXPECT_EQ(g.Count(), 6);
    // Only the two successful "1" records are counted, so a failed append leaves the running
    // counts as they were.
    EXPECT_EQ(g.Dist()[1][0], 2);
    // Clear keeps the step and the names.
    g.setFilename(QStringLiteral("x.txt"));
    g.Clear();
    EXPECT_EQ(g.AllocationSize(), 0);
    EXPECT_EQ(g.Filename(), QStringLiteral("x.txt"));
    EXPECT_EQ(g.Capacity(), 0);
}

TEST(MediaGroupOld, AverageHits) {
    cMediaGroup g;
    g.AddItems(fill(1));  // "3" everywhere
    g.AddItems(fill(3));  // "31" everywhere
    Ints stake(14, 0);    // all "3": 14 + 14 hits
    EXPECT_FLOAT_EQ(g.Ave(stake), 14.0f);
    stake[0] = 1;  // "1": only the second record
    stake[1] = 3;  // "*" and "?" never hit
    stake[2] = 4;
    // The first record loses matches 0, 1 and 2 and keeps 11 hits. The second still hits match 0,
    // because "31" admits "1", and keeps 12.
    EXPECT_FLOAT_EQ(g.Ave(stake), (11.0f + 12.0f) / 2.0f);
    // A stake line of the wrong length gives 0 without an error, unlike the negative stake below,
    // which is a subscript error.
    EXPECT_EQ(g.Ave(Ints(13, 0)), 0.0f);
    stake[3] = -1;
    EXPECT_EQ(errorOf([&] { g.Ave(stake); }), 9);
}

TEST(MediaGroupOld, AverageHitsPathEqualsTablePath) {
    // Statistic 0 reads the table, so it has to be in place before the two paths can be compared.
    SyntheticTable table;
    const cMediaGroup g = randomGroup(300, 7);
    const Ints all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const std::vector<Ints> stakes = {Ints(14, 0), Ints{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1},
                                      Ints{3, 4, 2, 2, 1, 0, 3, 0, 1, 4, 2, 1, 0, 0}};
    // The lists cover all matches, a single match and unsorted selections, since the pattern is
    // built in list order.
    const std::vector<Ints> gameLists = {all, Ints{13, 0, 6}, Ints{5}, Ints{2, 9, 4, 11, 7, 1, 0}};
    for (const Ints& stake : stakes) {
        for (const Ints& games : gameLists) {
            const Ints fast = g.Distribute(0, 3, stake, games);
            const Ints full = g.Distribute(0, 0, stake, games);
            ASSERT_EQ(fast.size(), 20u);
            ASSERT_EQ(full.size(), 20u);
            // The average path fills only elements 17 to 19. The bins (0 to 14), the lowest value
            // (15) and the highest value (16) stay zero.
            for (int i = 0; i <= 16; ++i) EXPECT_EQ(fast[size_t(i)], 0);
            // Element 17 is the sum of the measure over the records, here the total hits; 18 is
            // the record count and 19 the admitted results.
            EXPECT_EQ(fast[17], full[17]);
            EXPECT_EQ(fast[18], 300);
            EXPECT_EQ(full[18], 300);
            EXPECT_EQ(fast[19], full[19]);
            const Ints ref = referenceBins(g, 0, stake, games);
            EXPECT_EQ(Ints(full.begin(), full.begin() + 15), ref);
        }
    }
    // Over all 14 matches the total hits are Ave x Count.
    EXPECT_FLOAT_EQ(float(g.Distribute(0, 3, stakes[1], all)[17]), g.Ave(stakes[1]) * 300);
    // Element 19: the admitted results at the chosen matches.
    EXPECT_EQ(g.Distribute(0, 3, stakes[0], Ints{2, 5})[19], g.ResultSums()[2] + g.ResultSums()[5]);
}

TEST(MediaGroupOld, TablePathEveryMeasure) {
    SyntheticTable table;
    const cMediaGroup g = randomGroup(200, 99);
    // Match 6 is staked "*" and is third in the list of games, so the third bit from the left is a
    // miss in each pattern.
    const Ints stake{0, 1, 2, 0, 1, 2, 3, 0, 1, 2, 0, 4, 2, 1};
    const Ints games{0, 3, 6, 7, 9, 12, 13, 2};
    for (int measure = 0; measure < 6; ++measure) {
        // Statistics 0, 1 and 2 are expected to give identical bins and summaries for each
        // measure.
        for (int stat = 0; stat < 3; ++stat) {
            const Ints r = g.Distribute(measure, stat, stake, games);
            const Ints ref = referenceBins(g, measure, stake, games);
            ASSERT_EQ(r.size(), 20u);
            EXPECT_EQ(Ints(r.begin(), r.begin() + 15), ref) << measure;
            // The starting values are the opposite ends of the range, so the first filled bin
            // replaces both. With 200 records at least one bin is filled.
            int lo = 14, hi = 0, sum = 0;
            for (int v = 0; v <= 14; ++v) {
                if (!ref[size_t(v)]) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                sum += v * ref[size_t(v)];
            }
            EXPECT_EQ(r[15], lo);
            EXPECT_EQ(r[16], hi);
            EXPECT_EQ(r[17], sum);
            EXPECT_EQ(r[18], 200);
        }
    }
    // Another order of the same matches gives other patterns: the first miss moves.
    Ints reversed(games.rbegin(), games.rend());
    // Measure 4 depends on where the first miss stands, so it shows whether list order is
    // respected.
    EXPECT_NE(g.Distribute(4, 0, stake, games), g.Distribute(4, 0, stake, reversed));
    // Hits do not depend on the order.
    const Ints h1 = g.Distribute(0, 0, stake, games), h2 = g.Distribute(0, 0, stake, reversed);
    EXPECT_EQ(Ints(h1.begin(), h1.begin() + 18), Ints(h2.begin(), h2.begin() + 18));
    // "*" at every chosen match: pattern 0 for every record.
    const Ints stars(14, 3);
    const Ints r = g.Distribute(4, 1, stars, games);
    EXPECT_EQ(r[size_t(measureOf(4, 0, int(games.size())))], 200);
    // With no hit at all the first miss is at position 1, so the lowest and highest values are
    // both 1.
    EXPECT_EQ(r[15], 1);
    EXPECT_EQ(r[16], 1);
}

TEST(MediaGroupOld, DistributeFailures) {
    const cMediaGroup g = randomGroup(5, 3);
    const Ints stake(14, 0);
    // Failed preconditions: the empty result, no error.
    EXPECT_TRUE(g.Distribute(6, 0, stake, Ints{0}).empty());
    EXPECT_TRUE(g.Distribute(-1, 0, stake, Ints{0}).empty());
    EXPECT_TRUE(g.Distribute(0, 4, stake, Ints{0}).empty());
    EXPECT_TRUE(g.Distribute(0, 3, Ints(13, 0), Ints{0}).empty());
    EXPECT_TRUE(g.Distribute(0, 3, stake, Ints{}).empty());
    // Subscript errors.
    EXPECT_EQ(errorOf([&] { g.Distribute(0, 3, stake, Ints{14}); }), 9);
    EXPECT_EQ(errorOf([&] { g.Distribute(0, 3, stake, Ints{-1}); }), 9);
    // Fifteen entries are one more than a pattern can hold. Too many is a subscript error, while
    // an empty list gives the empty result.
    EXPECT_EQ(errorOf([&] { g.Distribute(0, 3, stake, Ints(15, 0)); }), 9);
    Ints odd = stake;
    odd[0] = 5;
    EXPECT_EQ(g.Distribute(0, 3, odd, Ints{0})[17], 0);  // counts as a miss on the average path
    odd[0] = -1;
    EXPECT_EQ(errorOf([&] { g.Distribute(0, 3, odd, Ints{0}); }), 9);
    EXPECT_EQ(g.Distribute(0, 3, odd, Ints{1}).size(), 20u);  // only chosen matches are read

    // Without the table every other pair fails and names the missing file.
    groups::UnloadDistTable();
    try {
        g.Distribute(0, 0, stake, Ints{0});
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 9);
        EXPECT_TRUE(e.description.contains(QStringLiteral("QuarnelbyCenter.dist")));
    }
    // With the table back, the next error can only come from the stake. The table path rejects 5,
    // which the average path counted as a miss, but accepts 4.
    SyntheticTable table;
    odd[0] = 5;
    EXPECT_EQ(errorOf([&] { g.Distribute(1, 0, odd, Ints{0}); }), 9);
    odd[0] = 4;
    EXPECT_EQ(g.Distribute(1, 0, odd, Ints{0}).size(), 20u);
    // A table value with no bin is a damaged table.
    std::vector<uint8_t> bad = mediagroup_old_test::syntheticTable();
    bad[1] = 20;  // measure 1, pattern 0, one match
    groups::SetDistTable(bad);
    // Stake "*" gives pattern 0, and one chosen match gives length 1, so the lookup lands on the
    // altered value 20, above the last bin 14.
    EXPECT_EQ(errorOf([&] { g.Distribute(1, 0, Ints(14, 3), Ints{0}); }), 9);
}

TEST(MediaGroupOld, TableLoader) {
    groups::UnloadDistTable();
    const QString path = groups::DistTableFile();
    EXPECT_EQ(path, app::AppFolder() + QStringLiteral("QuarnelbyCenter.dist"));
    // The loader looks in the application folder, so a file left there would make the first load
    // succeed.
    QFile::remove(path);
    EXPECT_FALSE(groups::LoadDistTable());
    EXPECT_FALSE(groups::DistTableLoaded());
    EXPECT_EQ(errorOf([] { groups::DistTableValue(0, 0, 1); }), 9);

    const std::vector<uint8_t> table = mediagroup_old_test::syntheticTable();
    {
        // The inner block closes the file, which writes out buffered bytes before the loader reads
        // it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(table.data()), qint64(table.size()) - 1);  // one short
    }
    EXPECT_FALSE(groups::LoadDistTable());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(table.data()), qint64(table.size()));
    }
    EXPECT_TRUE(groups::LoadDistTable());
    // Seven matches with hits 1101110 have runs of 2 and 3, so measure 3 gives 3.
    EXPECT_EQ(groups::DistTableValue(3, 0b1101110, 7), 3);  // longest run of hits
    EXPECT_EQ(groups::DistTableValue(0, 16383, 14), 14);
    // Each of the three calls goes one step past a limit: measures end at 5, patterns at 16383 and
    // lengths at 14.
    EXPECT_EQ(errorOf([] { groups::DistTableValue(6, 0, 1); }), 9);
    EXPECT_EQ(errorOf([] { groups::DistTableValue(0, 16384, 1); }), 9);
    EXPECT_EQ(errorOf([] { groups::DistTableValue(0, 0, 15); }), 9);
    // A table of the wrong size is refused and the one already loaded stays in use.
    EXPECT_FALSE(groups::SetDistTable(std::vector<uint8_t>(10)));
    EXPECT_TRUE(groups::DistTableLoaded());
    // A longer file gives its first 1,376,256 bytes.
    groups::UnloadDistTable();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(table.data()), qint64(table.size()));
        f.write("\r\n");
    }
    ASSERT_TRUE(groups::LoadDistTable());
    EXPECT_EQ(groups::DistTableValue(3, 0b1101110, 7), 3);
    EXPECT_EQ(groups::DistTableValue(0, 16383, 14), 14);
    QFile::remove(path);
    groups::UnloadDistTable();
}

TEST(MediaGroupOld, MediaTextAndSummary) {
    cMediaGroup g;
    g.AddMedia(
        media(QStringLiteral("报"), QStringLiteral("甲"), Bytes{1, 2, 4, 3, 5, 6, 7, 0, 1, 1, 1, 1, 1, 1}));
    // Text lines for this author leave out the name and author columns, although the record has
    // both.
    g.AddMedia(media(QStringLiteral("报"), QStringLiteral("佚名"), fill(1)));
    g.AddItems(fill(4));
    const QString line1 = QStringLiteral("3-1-0-31-30-10-310-?-3-3-3-3-3-3");
    const QString all3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    const QString all0 = QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0");
    // MediaText ends each line with a line break; MediaSummary puts breaks only between lines.
    EXPECT_EQ(g.MediaText(), QStringLiteral("报\t甲\t") + line1 + "\r\n" + all3 + "\r\n" + all0 + "\r\n");
    EXPECT_EQ(g.MediaSummary(), QStringLiteral("甲|") + line1 + "\r\n" + all3 + "\r\n" + all0);

    cMediaGroup ten;
    for (int i = 0; i < 10; ++i) ten.AddItems(fill(1));
    EXPECT_EQ(ten.MediaSummary().count(QStringLiteral("\r\n")), 9);
    EXPECT_FALSE(ten.MediaSummary().endsWith(QStringLiteral("\r\n")));
    ten.AddItems(fill(2));
    // The summary shows ten records; an eleventh adds a single line of dots instead of its masks.
    EXPECT_EQ(ten.MediaSummary(), (QStringList(10, all3).join(QStringLiteral("\r\n"))) + "\r\n......");
}

TEST(MediaGroupOld, NamesAndGamesList) {
    cMediaGroup g;
    // Both kinds of slash end the folder part, and the extension is dropped whatever its case.
    g.setFilename(QStringLiteral("D:\\媒体\\a.TXT"));
    EXPECT_EQ(g.Name(), QStringLiteral("a"));
    g.setFilename(QStringLiteral("/home/u/媒体/b.zsm.txt"));
    EXPECT_EQ(g.Name(), QStringLiteral("b"));
    g.setName(QStringLiteral("组"));
    EXPECT_EQ(g.Name(), QStringLiteral("组"));

    // The list is sorted, repeats are merged, and "x" and 0 are dropped. A text with no usable
    // number leaves the previous list in place.
    g.setGamesList(QStringLiteral("14,3,3,x,0"));
    EXPECT_EQ(g.GamesList(), QStringLiteral("3,14"));
    g.setGamesList(QString());
    EXPECT_EQ(g.GamesList(), QStringLiteral("3,14"));
    g.setGamesList(QStringLiteral("0,15"));
    EXPECT_EQ(g.GamesList(), QStringLiteral("3,14"));
    g.setGamesList(QStringLiteral("2.5,0.6,13.5"));  // halves to even: 2, 1, 14
    EXPECT_EQ(g.Games(), (Ints{0, 1, 13}));
    g.Clear();
    EXPECT_EQ(g.GamesList(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14"));
}

TEST(MediaGroupOld, OddsChoiceText) {
    model::ResetIssueTable();
    cMediaGroup g;
    g.AddMedia(
        media(QStringLiteral("报"), QStringLiteral("甲"), Bytes{1, 2, 4, 3, 5, 6, 7, 0, 1, 1, 1, 1, 1, 1}));
    g.AddItems(fill(1));
    EXPECT_EQ(errorOf([&] { g.MediaTextX(0); }), 9);  // no current issue

    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    model::IssueRecord& rec = model::IssueTable()[0];
    rec.OddsChoices.dim(14);
    EXPECT_EQ(errorOf([&] { g.MediaTextX(0); }), 0);
    for (int j = 0; j < 14; ++j) {  // first choice "0", then "3", then "1"
        // The row is the rank and the value is the result holding it. The text writes ranks 0, 1,
        // 2 as "3", "1", "0", so result "3", ranked second here, is written "1".
        rec.OddsChoices(0, j) = 2;
        rec.OddsChoices(1, j) = 0;
        rec.OddsChoices(2, j) = 1;
    }
    // "3" -> "1", "1" -> "0", "0" -> "3", "31" -> "10", "30" -> "31", "10" -> "30".
    const QString plain = QStringLiteral("1-0-3-10-31-30-310-?-1-1-1-1-1-1");
    EXPECT_EQ(g.MediaTextX(0), QStringLiteral("报\t甲\t") + plain + "\r\n\t\t" +
                                   QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1\r\n"));
    EXPECT_EQ(g.MediaTextX(1).section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("Y|甲|103(10)(31)(30)(310)#111111|0-14|0-14|保留"));
    EXPECT_EQ(g.MediaTextX(2).section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("甲=") + plain);
    EXPECT_EQ(g.MediaTextX(3).section(QStringLiteral("\r\n"), 1, 1), QStringLiteral("11111111111111"));
    // Every code outside 0-3 gives an empty line per entry, 4 too.
    for (const int32_t code : {4, 5, -1}) EXPECT_EQ(g.MediaTextX(code), QStringLiteral("\r\n\r\n")) << code;
    EXPECT_EQ(g.Items(1), (Bytes{1, 2, 4, 3, 5, 6, 7, 0, 1, 1, 1, 1, 1, 1}));  // unchanged
    model::ResetIssueTable();
}

TEST(MediaGroupOld, MappedText) {
    cMediaGroup g;
    Bytes m = fill(1);
    m[12] = 2;
    m[13] = 4;
    g.AddMedia(media(QStringLiteral("报"), QStringLiteral("甲"), m));
    model::LongTable same(14), reversed(14);
    for (int j = 0; j < 14; ++j)
        for (int k = 0; k < 3; ++k) {
            same(k, j) = k;
            // Reversed ranks swap "3" and "0" and leave "1" as it is.
            reversed(k, j) = 2 - k;
        }
    // Entries pair up by index: position 0 takes match 13, which is "0", and position 1 takes
    // match 12, which is "1", giving "01".
    const Ints to{0, 1}, from{13, 12};
    // Two pairs onto a template of "310": match 14 to position 1, match 13 to position 2.
    EXPECT_EQ(g.MediaTextXX(to, same, from, same, 7, 2),
              QStringLiteral("01") + QString(QStringLiteral("(310)")).repeated(12) + "\r\n");
    // Without a template the line has only the pairs' positions.
    EXPECT_EQ(g.MediaTextXX(to, same, from, same, -1, 0), QStringLiteral("报\t甲\t0-1\r\n"));
    // The target table turns the ranks back into results, so "01" becomes "31" when its ranks are
    // reversed.
    EXPECT_EQ(g.MediaTextXX(to, reversed, from, same, -1, 1), QStringLiteral("Y|甲|31|0-14|0-14|保留\r\n"));
    EXPECT_EQ(g.MediaTextXX(to, same, from, same, -1, 7), QStringLiteral("\r\n"));
    // A full mapping of 14 pairs ignores the template.
    Ints all(14), back(14);
    for (int j = 0; j < 14; ++j) {
        all[size_t(j)] = j;
        // Mirrored sources put the two odd masks first and the twelve "3" masks after them.
        back[size_t(j)] = 13 - j;
    }
    EXPECT_EQ(g.MediaTextXX(all, same, back, same, 7, 2), QStringLiteral("01") + QString(12, u'3') + "\r\n");
    // Positions outside the line.
    EXPECT_EQ(errorOf([&] { g.MediaTextXX(Ints{2}, same, Ints{0}, same, -1, 0); }), 9);
    // Two target positions but only one source match, so the second pair has nothing to read.
    EXPECT_EQ(errorOf([&] { g.MediaTextXX(to, same, Ints{13}, same, -1, 0); }), 9);
    EXPECT_EQ(errorOf([&] { g.MediaTextXX(Ints{0}, same, Ints{14}, same, -1, 0); }), 9);
}

}  // namespace test_mediagroup_old
