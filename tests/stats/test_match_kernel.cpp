// The match-condition kernel: agreement by mode, counts and lists, positions without a
// value, the file-name number and the range join.
#include <gtest/gtest.h>

#include "model/cQuarnelby.h"
#include "stats/MatchKernel.h"

namespace test_match_kernel {

using model::cQuarnelby;
using stats::MatchConditionTable;

// Plain text of a mask ("3", "31", "310", ...).
QString plain(uint8_t m) {
    QString s;
    if (m & 1) s += u'3';
    if (m & 2) s += u'1';
    if (m & 4) s += u'0';
    return s;
}

QString dashText(const std::vector<uint8_t>& masks) {
    QStringList parts;
    for (uint8_t m : masks) parts << plain(m);
    return parts.join(u'-');
}

cQuarnelby mediaOf(const std::vector<uint8_t>& masks) {
    cQuarnelby q;
    q.setItems(masks);
    return q;
}

TEST(MatchKernel, ModeTableOnOneMatch) {
    // Match 1 differs, the other 13 are equal: the count is 14 when match 1 agrees, else 13.
    struct Case {
        uint8_t media, condition;
        std::array<int, 4> agrees;  // modes 0..3
    };
    const Case cases[] = {
        {1, 3, {0, 0, 1, 1}},  // media "3" against condition "31"
        {3, 1, {0, 1, 0, 1}},  // media "31" against condition "3"
        {1, 6, {0, 0, 0, 0}},  // media "3" against condition "10"
        {5, 5, {1, 1, 1, 1}},  // equal masks agree in every mode
    };
    const char* modeWords[] = {"", " 模糊", " 反向", " 相似"};
    for (const Case& c : cases) {
        std::vector<uint8_t> m(14, 2), cond(14, 2);
        m[0] = c.media;
        cond[0] = c.condition;
        const cQuarnelby media = mediaOf(m);
        for (int mode = 0; mode < 4; ++mode) {
            const auto table =
                MatchConditionTable::FromText(dashText(cond) + QString::fromUtf8(modeWords[mode]));
            ASSERT_EQ(table.Count(), 1);
            EXPECT_EQ(table.Conditions()[0].Mode, mode);
            EXPECT_EQ(stats::MatchConditionCount(media, table, 0), QString::number(13 + c.agrees[mode]))
                << int(c.media) << " vs " << int(c.condition) << " mode " << mode;
        }
    }
}

TEST(MatchKernel, CountRunAndList) {
    // Agreement on matches 1-3 and 6-10 only.
    std::vector<uint8_t> cond(14, 1), m(14, 4);
    for (int i : {0, 1, 2, 5, 6, 7, 8, 9}) m[size_t(i)] = 1;
    const cQuarnelby media = mediaOf(m);
    const auto table = MatchConditionTable::FromText(dashText(cond) + QStringLiteral("\r\n") +
                                                     dashText(cond) + QStringLiteral(" 精确 连续"));
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(stats::MatchConditionCount(media, table, 0), QStringLiteral("8"));
    EXPECT_EQ(stats::MatchConditionCount(media, table, 1), QStringLiteral("5"));
    EXPECT_EQ(stats::MatchConditionValue(media, table, 1), 5);
    const QString list = QStringLiteral("1,2,3,6,7,8,9,10");
    EXPECT_EQ(stats::MatchConditionList(media, table, 0), list);
    EXPECT_EQ(stats::MatchConditionList(media, table, 1), list);  // the run flag plays no part

    // No agreement: the count 0 and an empty list.
    const cQuarnelby other = mediaOf(std::vector<uint8_t>(14, 4));
    EXPECT_EQ(stats::MatchConditionCount(other, table, 0), QStringLiteral("0"));
    EXPECT_EQ(stats::MatchConditionCount(other, table, 1), QStringLiteral("0"));
    EXPECT_EQ(stats::MatchConditionList(other, table, 0), QString());
}

TEST(MatchKernel, PositionsWithoutValue) {
    const QString p = QStringLiteral("33333333333333");
    // A short line and a blank line between two patterns keep their places.
    const auto table = MatchConditionTable::FromText(p + QStringLiteral("\r\n3333\r\n\r\n") + p);
    ASSERT_EQ(table.Count(), 4);
    const cQuarnelby media = mediaOf(std::vector<uint8_t>(14, 1));
    EXPECT_EQ(stats::MatchConditionCount(media, table, 0), QStringLiteral("14"));
    EXPECT_EQ(stats::MatchConditionCount(media, table, 3), QStringLiteral("14"));
    for (int pos : {1, 2, 4, 15, -1}) {
        EXPECT_EQ(stats::MatchConditionCount(media, table, pos), QString()) << pos;
        EXPECT_EQ(stats::MatchConditionList(media, table, pos), QString()) << pos;
        EXPECT_EQ(stats::MatchConditionValue(media, table, pos), -1) << pos;
    }

    const auto three =
        MatchConditionTable::FromText(p + QStringLiteral("\r\n") + p + QStringLiteral("\r\n") + p);
    ASSERT_EQ(three.Count(), 3);
    for (int pos : {3, 15, -1}) EXPECT_EQ(stats::MatchConditionCount(media, three, pos), QString()) << pos;

    // A media without masks has no value anywhere; a line of 14 characters that is no
    // pattern gives no pick.
    EXPECT_EQ(stats::MatchConditionCount(cQuarnelby(), three, 0), QString());
    const auto junk = MatchConditionTable::FromText(QStringLiteral("abcdefghijklmn"));
    ASSERT_EQ(junk.Count(), 1);
    EXPECT_EQ(stats::MatchConditionCount(media, junk, 0), QString());
    EXPECT_EQ(MatchConditionTable().Count(), 0);
}

TEST(MatchKernel, MarkedLine) {
    const QString p = QStringLiteral("33333333333333");
    const auto table =
        MatchConditionTable::FromText(p + QStringLiteral("\r\n-") + p + QStringLiteral("\r\n") + p);
    EXPECT_EQ(table.MarkedIndex(), 1);
    EXPECT_EQ(stats::MatchConditionCount(mediaOf(std::vector<uint8_t>(14, 1)), table, 1),
              QStringLiteral("14"));
}

TEST(MatchKernel, ParseNumberAB) {
    struct Case {
        const char* text;
        int32_t number, letter;
    };
    const Case cases[] = {
        {"12A-媒体.zsm", 12, 65}, {"3b", 3, 98},     {"媒体.zsm", -1, -1}, {"1x23B", 23, 66},
        {"7|x", 7, 124},          {"0012a", 12, 97}, {"12C", -1, -1},      {"99999999999A", -1, -1},
    };
    for (const Case& c : cases) {
        int32_t n = 0, l = 0;
        stats::ParseNumberAB(QString::fromUtf8(c.text), n, l);
        EXPECT_EQ(n, c.number) << c.text;
        EXPECT_EQ(l, c.letter) << c.text;
    }
}

TEST(MatchKernel, JoinItemRange) {
    const QStringList items = {QString(), QStringLiteral("a"), QString(), QStringLiteral("b")};
    const QString tab = QStringLiteral("\t");
    EXPECT_EQ(stats::JoinItemRange(items, 0, 3, tab), QStringLiteral("a\t\tb"));
    EXPECT_EQ(stats::JoinItemRange(items, 1, 3, tab), QStringLiteral("a\t\tb"));
    EXPECT_EQ(stats::JoinItemRange(items, 2, 1, tab), QString());
    // Only an empty item at the start position itself is dropped.
    EXPECT_EQ(stats::JoinItemRange(items, -2, 9, tab), QStringLiteral("\ta\t\tb"));
    EXPECT_EQ(stats::JoinItemRange(items, 2, 2, tab), QString());
    EXPECT_EQ(stats::JoinItemRange({QStringLiteral("x")}, 0, 0, tab), QStringLiteral("x"));
}

}  // namespace test_match_kernel
