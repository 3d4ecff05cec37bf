// Same-match counts and the same-right / same-wrong statistics.
#include <gtest/gtest.h>

#include "model/cQuarnelby.h"
#include "stats/HitsSameMatch.h"

namespace test_hits_samematch {

model::cQuarnelby mediaOf(const QString& items) {
    model::cQuarnelby m;
    m.Init(QStringLiteral("m"), QStringLiteral("a"), items);
    return m;
}

// Keeps the order of list, so entry i of a result belongs to list[i]. The pointers refer to the
// caller's elements. A temporary list passed in lasts only to the end of the full expression,
// which is enough for a call made inside it.
stats::MediaRefs refsOf(const std::vector<model::cQuarnelby>& list) {
    stats::MediaRefs r;
    for (const auto& m : list) r.push_back(&m);
    return r;
}

const QString kAll3 = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");

TEST(SameMatches, NeighboursAndEmptyMasks) {
    std::vector<model::cQuarnelby> list = {
        mediaOf(kAll3),
        mediaOf(kAll3),                                          // identical: 14
        mediaOf(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-#-#")),  // two empty masks
        mediaOf(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-#-#")),  // identical, still 12
        mediaOf(QStringLiteral("31-3-3-3-3-3-3-3-3-3-3-3-0-0")),
    };
    // Each media is compared with the one before it, so the first has no neighbour and gets -1.
    // Masks must be equal, not just overlap, and two empty masks don't count as the same. The last
    // media therefore gets 11: "31" differs from "3" in match 1, and "0" differs from "#" in
    // matches 13 and 14.
    const std::vector<int16_t> same = stats::SameMatchCounts(refsOf(list));
    EXPECT_EQ(same, (std::vector<int16_t>{-1, 14, 12, 12, 11}));
    // A single media has no neighbour to compare with, so the result is empty and not a lone -1.
    EXPECT_TRUE(stats::SameMatchCounts(refsOf({list[0]})).empty());
}

// Turns one character per match into a result code: "3" is 0, "1" is 1, "0" is 2, and any other
// character, such as "*", is 3.
std::vector<int32_t> result(const char* text) {
    const QString t = QString::fromLatin1(text);
    std::vector<int32_t> r;
    for (QChar c : t) r.push_back(c == u'3' ? 0 : c == u'1' ? 1 : c == u'0' ? 2 : 3);
    return r;
}

TEST(SimuHits, SelectionDecidesTheMediaCounted) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3), mediaOf(kAll3), mediaOf(kAll3),
                                           mediaOf(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"))};
    // The result is "3" in every match, so the three all-"3" media are right everywhere and the
    // last one is wrong everywhere.
    const std::vector<int32_t> r = result("33333333333333");
    // No selection or one row: all four; the "1" media breaks every same-right match.
    EXPECT_EQ(stats::RunSimuHits(refsOf(list), {}, r), 0);
    // SameHitMediaCount and SameHitCounts are shared state that the next successful run
    // overwrites, so they are read straight after the call they belong to.
    EXPECT_EQ(stats::SameHitMediaCount, 4);
    EXPECT_EQ(stats::RunSimuHits(refsOf(list), {4}, r), 0);
    EXPECT_EQ(stats::SameHitMediaCount, 4);
    // Three selected rows: only those three.
    EXPECT_EQ(stats::RunSimuHits(refsOf(list), {1, 2, 3}, r), 14);
    // Rows count from 1: rows 1 to 3 are the all-"3" media. SameHitCounts[0] equals the media
    // count, which makes match 1 a same-right match.
    EXPECT_EQ(stats::SameHitMediaCount, 3);
    EXPECT_EQ(stats::SameHitCounts[0], 3);
}

TEST(SimuHits, OpenResultIsSameWrongAndListsReadAscending) {
    // Both media hit matches 1, 5 and 14 and miss the others; match 2 has "*" in the result.
    std::vector<model::cQuarnelby> list = {mediaOf(QStringLiteral("3-1-1-1-3-1-1-1-1-1-1-1-1-3")),
                                           mediaOf(QStringLiteral("3-0-0-0-3-0-0-0-0-0-0-0-0-31"))};
    std::vector<int32_t> r = result("3*333333333333");
    // Makes sure match 2 really carries the open code 3. Here it counts as wrong for both media,
    // while RunHitsCheck takes the same code as a hit.
    ASSERT_EQ(r[1], 3);
    // The return value covers both kinds of agreement: 3 same-right matches and 11 same-wrong ones
    // make 14.
    EXPECT_EQ(stats::RunSimuHits(refsOf(list), {}, r), 14);
    const stats::SimuHitsLists l = stats::SimuHitsListsOf(stats::SameHitCounts, stats::SameHitMediaCount);
    EXPECT_EQ(l.hits, QStringLiteral("1,5,14"));
    EXPECT_EQ(l.hitsCount, 3);
    EXPECT_EQ(l.miss, QStringLiteral("2,3,4,6,7,8,9,10,11,12,13"));
    EXPECT_EQ(l.missCount, 11);
}

TEST(SimuHits, NothingFoundAndRefusals) {
    std::vector<model::cQuarnelby> list = {mediaOf(kAll3),
                                           mediaOf(QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1")),
                                           mediaOf(QStringLiteral("0-0-0-0-0-0-0-0-0-0-0-0-0-0"))};
    // In each match exactly one of the three media is right, so no match is right for all or wrong
    // for all. That is a valid run with result 0, while the refusals below, one media or 13
    // results, return -1.
    EXPECT_EQ(stats::RunSimuHits(refsOf(list), {}, result("31031031031031")), 0);
    EXPECT_EQ(stats::RunSimuHits(refsOf({list[0]}), {}, result("33333333333333")), -1);
    EXPECT_EQ(stats::RunSimuHits(refsOf(list), {}, std::vector<int32_t>(13, 0)), -1);
}

TEST(SimuHits, CopyTexts) {
    stats::SimuHitsLists both{QStringLiteral("1,5"), 2, QStringLiteral("3"), 1};
    stats::SimuHitsLists missOnly{QString(), 0, QStringLiteral("3,4"), 2};
    struct Case {
        const stats::SimuHitsLists* lists;
        bool missButton;
        int shift;
        QString want;
    };
    // Without shift the button's own list is copied bare. With a non-zero shift (1, 2 and 4 here)
    // both lists are copied with labels whichever button was used, and an empty list loses its
    // whole line.
    const Case cases[] = {
        {&both, false, 0, QStringLiteral("1,5")},
        {&both, true, 0, QStringLiteral("3")},
        {&both, false, 1, QStringLiteral("同对场次：1,5\r\n同错场次：3\r\n")},
        {&both, true, 4, QStringLiteral("同对场次：1,5\r\n同错场次：3\r\n")},
        {&missOnly, true, 2, QStringLiteral("同错场次：3,4\r\n")},
    };
    for (const Case& c : cases) EXPECT_EQ(stats::SimuHitsCopyText(*c.lists, c.missButton, c.shift), c.want);
}

}  // namespace test_hits_samematch
