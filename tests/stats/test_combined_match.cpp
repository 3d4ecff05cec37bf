// The combined and average matching engines on small media files written by the tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "model/IssueRecord.h"
#include "model/cStakeSet.h"
#include "platform/text/TextFile.h"
#include "stats/CombinedMatch.h"
#include "stats/StakeTableScorer.h"

namespace test_combined_match {

using stats::MatchConditionTable;
using stats::MatchRecord;

// Runs the two matching engines, CombinedMatchFile and AveMatchFile, over media files written to a
// temporary folder and checks the MatchRecords they append. The free functions build the input:
// outcome masks (1 for "3", 2 for "1", 4 for "0") become media lines, while condition texts and
// bets become tables. Each test bundles two condition tables, their marked indexes and a
// StakeTableScorer into MatchRunTables and passes that to the engines. Both append to the caller's
// vector and number records by what it already holds, so it is cleared wherever numbering must
// start again at 1.
QString plainOf(uint8_t m) {
    QString s;
    if (m & 1) s += u'3';
    if (m & 2) s += u'1';
    if (m & 4) s += u'0';
    return s;
}

// A media line "name TAB author TAB items" of 14 masks.
QString mediaLine(const QString& author, const std::array<uint8_t, 14>& masks) {
    // A mask of 0 would leave an empty field between two dashes, so callers pass masks of 1 to 7;
    // the test that needs a match without a pick writes its line by hand.
    QStringList parts;
    for (uint8_t m : masks) parts << plainOf(m);
    return QStringLiteral("名\t") + author + u'\t' + parts.join(u'-');
}

// As a media line this is fourteen "3" picks, which makes hit counts easy to predict: a bet or
// condition scores one for each "3" it holds.
std::array<uint8_t, 14> allThree() {
    std::array<uint8_t, 14> m;
    m.fill(1);
    return m;
}

// A condition line whose exact-mode count against an all-"3" media is `count`.
QString conditionOf(int count) {
    QString s;
    // conditionOf(10) is ten "3" followed by four "1"; only the ten agree with the media, so its
    // count is 10.
    for (int m = 0; m < 14; ++m) s += m < count ? u'3' : u'1';
    return s;
}

QString tableText(const std::vector<QString>& lines) {
    QStringList l(lines.begin(), lines.end());
    return l.join(QStringLiteral("\r\n"));
}

// A table of single bets, each given as 14 outcome indices.
model::cStakeSet stakeTable(const std::vector<model::Stake>& bets) {
    model::cStakeSet t;
    for (const auto& b : bets) t.AddStake(b);
    return t;
}

model::Stake betOf(std::initializer_list<std::pair<int, int>> runs) {  // (outcome, length) runs
    model::Stake s{};
    // The position carries on from run to run, so {{1, 3}, {0, 11}} fills matches 0 to 2 with "1"
    // and 3 to 13 with "3". The lengths must add up to 14: a shorter total leaves outcome 0, which
    // is "3", in the rest, and a longer one would index past the bet.
    int m = 0;
    for (auto [o, n] : runs)
        for (int k = 0; k < n; ++k) s[size_t(m++)] = o;
    return s;
}

class CombinedMatchTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QStringList& lines) {
        const QString path = dir.path() + u'/' + name;
        // EXPECT is used because gtest's ASSERT macros can only stand in functions that return
        // void.
        EXPECT_TRUE(text::writeTextAtomic(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    QTemporaryDir dir;
    // Tests may fill in Results freely, since the next test gets a new fixture with an untouched
    // record.
    model::IssueRecord issue;  // no result, no odds order
    std::vector<MatchRecord> out;
};

TEST_F(CombinedMatchTest, ConditionCountsAndRangesAroundTheMarks) {
    struct Case {
        const char* what;
        std::vector<QString> first, second;
        std::vector<int32_t> conditionCounts;
        std::array<int32_t, 4> ranges;  // first lo, hi, second lo, hi
    };
    // Lines before the mark give single counts, and the marked line and those after it give one
    // range. In the first case 10 and 12 are single, and 7, 13, 9 become 7 to 13; in the second
    // table only the marked 11 counts towards the range. Without a mark the whole table is a
    // range. Lines without a pattern leave the range at 14 and 0, a low above the high.
    const Case cases[] = {
        {"first marked on line 3, second on its last line",
         {conditionOf(10), conditionOf(12), u'-' + conditionOf(7), conditionOf(13), conditionOf(9)},
         {conditionOf(5), u'-' + conditionOf(11)},
         {10, 12},
         {7, 13, 11, 11}},
        {"no marked line", {conditionOf(4), conditionOf(8)}, {conditionOf(6)}, {}, {4, 8, 6, 6}},
        {"range lines without a pattern",
         {conditionOf(3), QStringLiteral("-xyz"), QStringLiteral("abc")},
         {QStringLiteral("abcdef")},
         {3},
         {14, 0, 14, 0}},
    };
    const QString path = write(QStringLiteral("m.zsm"), {mediaLine(QStringLiteral("甲"), allThree())});
    const std::vector<model::cStakeSet> none;
    const stats::StakeTableScorer scorer(none);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto first = MatchConditionTable::FromText(tableText(c.first));
        const auto second = MatchConditionTable::FromText(tableText(c.second));
        const stats::MatchRunTables t{first, first.MarkedIndex(), second, second.MarkedIndex(), scorer};
        for (int engine = 0; engine < 2; ++engine) {
            out.clear();
            // AveMatchFile also takes the folder of its library files. Here that folder holds only
            // m.zsm, so both engines must produce the same values for the fields checked below.
            const int32_t failed = engine == 0 ? stats::CombinedMatchFile(path, t, issue, out)
                                               : stats::AveMatchFile(path, t, dir.path() + u'/', issue, out);
            EXPECT_EQ(failed, 0);
            ASSERT_EQ(out.size(), 1u) << engine;
            const MatchRecord& r = out[0];
            EXPECT_EQ(r.ConditionCounts, c.conditionCounts) << engine;
            // The first index of RangeCounts is the bound (0 low, 1 high) and the second is the
            // table, so the values are reordered to match the layout of the case.
            EXPECT_EQ((std::array<int32_t, 4>{r.RangeCounts[0][0], r.RangeCounts[1][0], r.RangeCounts[0][1],
                                              r.RangeCounts[1][1]}),
                      c.ranges)
                << engine;
            EXPECT_EQ(r.Author, QStringLiteral("甲"));
            EXPECT_EQ(r.ItemsText, QStringLiteral("33333333333333"));
            EXPECT_EQ(r.Hits, -1);              // no result
            EXPECT_EQ(r.FirstChoiceCount, 14);  // no odds order: "3" is the first choice
            EXPECT_EQ(r.SecondChoiceCount + r.ThirdChoiceCount, 0);
        }
    }
}

TEST_F(CombinedMatchTest, FilesNumberingNamesAndLinesWithoutMedia) {
    const auto one = MatchConditionTable::FromText(conditionOf(14));
    const std::vector<model::cStakeSet> none;
    const stats::StakeTableScorer scorer(none);
    const stats::MatchRunTables t{one, 0, one, 0, scorer};
    QStringList five;
    for (int i = 0; i < 5; ++i) five << mediaLine(QString::number(i), allThree());
    five.insert(2, QString());  // blank and junk lines take no number
    // The blank line is already in place, so position 4 falls between media 2 and 3: the file
    // reads 0, 1, blank, 2, junk, 3, 4.
    five.insert(4, QStringLiteral("垃圾"));
    const QString a = write(QStringLiteral("3A.zsm"), five);
    const QString b = write(QStringLiteral("12.zsm"), {mediaLine(QStringLiteral("x"), allThree()),
                                                       mediaLine(QStringLiteral("y"), allThree()),
                                                       mediaLine(QStringLiteral("z"), allThree())});
    // Result code 0 is the outcome "3", so each all-"3" media hits 14 instead of the -1 it gets
    // without a result.
    issue.Results.assign(14, 0);
    for (int engine = 0; engine < 2; ++engine) {
        out.clear();
        for (const QString& p : {a, b})
            engine == 0 ? stats::CombinedMatchFile(p, t, issue, out)
                        : stats::AveMatchFile(p, t, dir.path() + u'/', issue, out);
        ASSERT_EQ(out.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            // The second file continues the count of the first, so its three media get 6, 7 and 8.
            EXPECT_EQ(out[size_t(i)].Index, i + 1);
            EXPECT_EQ(out[size_t(i)].FileName, i < 5 ? QStringLiteral("3A.zsm") : QStringLiteral("12.zsm"));
            // "3A" splits into the number 3 and the letter code 65; "12" has no letter, and both
            // fields are then -1.
            EXPECT_EQ(out[size_t(i)].FileNumber, i < 5 ? 3 : -1);
            EXPECT_EQ(out[size_t(i)].FileLetter, i < 5 ? 65 : -1);
            EXPECT_EQ(out[size_t(i)].Hits, 14);
        }
        EXPECT_EQ(out[4].Author, QStringLiteral("4"));
    }
    // Missing file, empty file and an empty table add nothing.
    out.clear();
    const QString empty = dir.path() + QStringLiteral("/empty.zsm");
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    const MatchConditionTable blank;
    // One empty condition table is enough to suppress the records, even though the first table
    // holds a valid line.
    const stats::MatchRunTables noSecond{one, 0, blank, 0, scorer};
    EXPECT_EQ(stats::CombinedMatchFile(dir.path() + QStringLiteral("/gone.zsm"), t, issue, out), 0);
    stats::CombinedMatchFile(empty, t, issue, out);
    stats::CombinedMatchFile(a, noSecond, issue, out);
    stats::AveMatchFile(a, noSecond, dir.path() + u'/', issue, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(CombinedMatchTest, MediaFileThatCannotBeReadIsAFailedStep) {
    const auto one = MatchConditionTable::FromText(conditionOf(14));
    const std::vector<model::cStakeSet> none;
    const stats::StakeTableScorer scorer(none);
    const stats::MatchRunTables t{one, 0, one, 0, scorer};
    const MatchConditionTable blank;
    const stats::MatchRunTables noSecond{one, 0, blank, 0, scorer};
    // A folder stands where the media file should be: it exists but cannot be read. The
    // file is read before the tables are looked at, so an empty table does not hide it.
    const QString unreadable = dir.path() + QStringLiteral("/dir.zsm");
    ASSERT_TRUE(QDir().mkpath(unreadable));
    EXPECT_EQ(stats::CombinedMatchFile(unreadable, t, issue, out), 1);
    EXPECT_EQ(stats::AveMatchFile(unreadable, t, dir.path() + u'/', issue, out), 1);
    EXPECT_EQ(stats::CombinedMatchFile(unreadable, noSecond, issue, out), 1);
    EXPECT_EQ(stats::AveMatchFile(unreadable, noSecond, dir.path() + u'/', issue, out), 1);
    // A missing file is no failure.
    const QString gone = dir.path() + QStringLiteral("/gone.zsm");
    EXPECT_EQ(stats::CombinedMatchFile(gone, t, issue, out), 0);
    EXPECT_EQ(stats::AveMatchFile(gone, t, dir.path() + u'/', issue, out), 0);
    // The vector is not cleared between the calls, so this one check covers all six of them.
    EXPECT_TRUE(out.empty());
}

TEST_F(CombinedMatchTest, SingleBetTablesGiveHitRangesFromFiveTablesOn) {
    const auto one = MatchConditionTable::FromText(conditionOf(14));
    std::array<uint8_t, 14> masks = allThree();
    // These masks repeat by hand the line written below, (310) as 7 and # as 0, because the
    // expected ranges are computed from them. Change both together.
    masks[0] = 7;
    masks[1] = 0;  // an empty match
    // Compact items, where "#" is a match without a pick.
    const QString path = write(QStringLiteral("m.zsm"), {QStringLiteral("(310)#333333333333")});
    std::vector<model::cStakeSet> tables;
    // The media gives the all-"3" bet 13 hits and the all-"0" bet 1. The middle bet stays within
    // that, from 13 hits at k = 0 down to 5 at k = 9, so the range is 1 to 13 for every table.
    for (int k = 0; k < 10; ++k)
        tables.push_back(stakeTable({betOf({{0, 14}}), betOf({{1, k + 1}, {0, 13 - k}}), betOf({{2, 14}})}));
    // Four tables lie below the five needed for scoring; ten make two groups of five, hence two
    // group texts.
    for (int count : {4, 10}) {
        const stats::StakeTableScorer scorer(std::span<const model::cStakeSet>(tables.data(), size_t(count)));
        const stats::MatchRunTables t{one, 0, one, 0, scorer};
        out.clear();
        EXPECT_EQ(stats::CombinedMatchFile(path, t, issue, out), 0);
        ASSERT_EQ(out.size(), 1u);
        const MatchRecord& r = out[0];
        if (count == 4) {
            EXPECT_TRUE(r.StakeHitRanges[0].empty() && r.StakeHitRanges[1].empty());
            EXPECT_TRUE(r.StakeGroupTexts.isEmpty());
            continue;
        }
        ASSERT_EQ(r.StakeHitRanges[0].size(), 10u);
        EXPECT_EQ(r.StakeGroupTexts, QStringList({QString(), QString()}));
        const std::vector<uint8_t> items(masks.begin(), masks.end());
        for (int k = 0; k < 10; ++k) {
            // MatchRange packs both ends into one number, low times 16 plus high: 1 and 13 make
            // 29, and 29 / 16 = 1, 29 % 16 = 13. Counts up to 14 fit below 16.
            const int32_t range = tables[size_t(k)].MatchRange(items);
            EXPECT_EQ(r.StakeHitRanges[0][size_t(k)], range / 16);
            EXPECT_EQ(r.StakeHitRanges[1][size_t(k)], range % 16);
        }
        EXPECT_EQ(r.StakeHitRanges[0][0], 1);   // all "0": only match 1 (mask 7) admits it
        EXPECT_EQ(r.StakeHitRanges[1][0], 13);  // all "3": every match but the empty one
    }
}

// The worked example: bets with 9, 11 and 9 hits on an all-"3" media, library averages 8.5,
// 10.25 and 7.75 from a group of four media.
class AveMatchTest : public CombinedMatchTest {
protected:
    void SetUp() override {
        const model::cStakeSet worked = stakeTable({
            betOf({{0, 9}, {1, 5}}),   // 9 hits
            betOf({{0, 11}, {1, 3}}),  // 11 hits
            betOf({{1, 5}, {0, 9}}),   // 9 hits
        });
        // Five tables are the fewest that get scored.
        for (int k = 0; k < 5; ++k) tables.push_back(worked);
        // Per match: how many of the four group media admit "3", and "1".
        const int c3[14] = {4, 4, 4, 4, 2, 4, 4, 4, 4, 4, 3, 0, 0, 0};
        // A bet's average is the sum of the counts for its picks, divided by four. The first bet
        // takes c3 for matches 0 to 8, 34 / 4 = 8.5; the second c3 for 0 to 10, 41 / 4 = 10.25;
        // the third c1 for 0 to 4 and c3 for 5 to 13, (8 + 23) / 4 = 7.75.
        const int c1[14] = {2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            std::array<uint8_t, 14> m{};
            for (int j = 0; j < 14; ++j) {
                m[size_t(j)] = uint8_t((k < c3[j] ? 1 : 0) | (k < c1[j] ? 2 : 0));
                if (m[size_t(j)] == 0) m[size_t(j)] = 4;  // "0": no bet picks it
            }
            group << mediaLine(QString::number(k), m);
        }
    }
    std::vector<model::cStakeSet> tables;
    QStringList group;
};

TEST_F(AveMatchTest, WorkedExampleAndMissingLibraryFile) {
    const auto one = MatchConditionTable::FromText(conditionOf(14));
    const stats::StakeTableScorer scorer(tables);
    const stats::MatchRunTables t{one, 0, one, 0, scorer};
    QDir(dir.path()).mkdir(QStringLiteral("lib"));
    const QString lib = dir.path() + QStringLiteral("/lib/");
    // Library file of media 3; media 1 has none, media 2 an empty one.
    write(QStringLiteral("lib/3.zsm"), group);
    ASSERT_TRUE(text::writeTextAtomic(lib + QStringLiteral("2.zsm"), QString()));
    const QString a =
        write(QStringLiteral("a.zsm"), {mediaLine(QStringLiteral("甲"), allThree()), QString(),
                                        QStringLiteral("垃圾"), mediaLine(QStringLiteral("乙"), allThree())});
    const QString b = write(QStringLiteral("b.zsm"), {mediaLine(QStringLiteral("丙"), allThree())});
    EXPECT_EQ(stats::AveMatchFile(a, t, lib, issue, out), 0);
    EXPECT_EQ(stats::AveMatchFile(b, t, lib, issue, out), 0);
    ASSERT_EQ(out.size(), 3u);
    for (const MatchRecord& r : out) {
        SCOPED_TRACE(r.Index);
        const bool hasLibrary = r.Index == 3;
        ASSERT_EQ(r.StakeHitRanges[0].size(), 5u);
        EXPECT_EQ(r.StakeGroupTexts, QStringList{QString()});
        EXPECT_EQ(r.StakeGroupAveTexts, QStringList{QString()});
        model::HitAverageTable hitAve{};
        if (hasLibrary) {
            // The second index is a number of hits; row 0 holds the lowest library average among
            // bets with that many hits, row 1 the highest. Two bets have 9 hits, with averages
            // 7.75 and 8.5, while a single one has 11, so both rows agree there.
            hitAve[0][9] = 7.75f;
            hitAve[1][9] = 8.5f;
            hitAve[0][11] = hitAve[1][11] = 10.25f;
        }
        EXPECT_EQ(r.HitAveRanges, hitAve);
        for (int k = 0; k < 5; ++k) {
            // The hit range comes from the media itself and is the same with or without a library
            // file.
            EXPECT_EQ(r.StakeHitRanges[0][size_t(k)], 9);
            EXPECT_EQ(r.StakeHitRanges[1][size_t(k)], 11);
            // The rows are the low and high average for the lowest hit count, 9, then the same
            // pair for the highest, 11. All are quarters, which a float holds exactly, so they can
            // be compared for equality.
            const std::array<float, 4> want =
                hasLibrary ? std::array<float, 4>{7.75f, 8.5f, 10.25f, 10.25f} : std::array<float, 4>{};
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(r.StakeAveRanges[size_t(row)][size_t(k)], want[size_t(row)]);
        }
    }
}

TEST_F(AveMatchTest, FourTablesScoreNothingAndFailedStepsAreCounted) {
    const auto one = MatchConditionTable::FromText(conditionOf(14));
    const stats::StakeTableScorer four(std::span<const model::cStakeSet>(tables.data(), 4));
    const stats::MatchRunTables t{one, 0, one, 0, four};
    const QString a = write(QStringLiteral("a.zsm"), {mediaLine(QStringLiteral("甲"), allThree()),
                                                      mediaLine(QStringLiteral("乙"), allThree())});
    // Too few stake tables is not a failed step: both records are still written, with their stake
    // fields left empty.
    EXPECT_EQ(stats::AveMatchFile(a, t, dir.path() + u'/', issue, out), 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].StakeHitRanges[0].empty());
    EXPECT_TRUE(out[0].StakeAveRanges[0].empty());
    EXPECT_TRUE(out[0].StakeGroupAveTexts.isEmpty());
    EXPECT_EQ(out[0].HitAveRanges, model::HitAverageTable{});
    // A result code no media can be measured against: each media's hits step fails, the
    // record stays with -1 and the rest of it, and the failures reach the caller.
    issue.Results.assign(14, 0);
    issue.Results[5] = 9;
    out.clear();
    EXPECT_EQ(stats::AveMatchFile(a, t, dir.path() + u'/', issue, out), 2);
    EXPECT_EQ(stats::CombinedMatchFile(a, t, issue, out), 2);
    // Both engines ran without a clear between them, so the two media appear twice and index 3 is
    // the second media from CombinedMatchFile.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].Hits, -1);
    EXPECT_EQ(out[3].Author, QStringLiteral("乙"));
    EXPECT_EQ(out[3].FirstChoiceCount, 14);
}

}  // namespace test_combined_match
