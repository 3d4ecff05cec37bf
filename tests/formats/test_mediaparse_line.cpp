// The media line parser: each of the eight line formats, the order that decides between
// formats that overlap, and lines that no format reads.
#include <gtest/gtest.h>

#include "formats/MediaLineParser.h"

namespace test_mediaparse_line {

using formats::ParseMediaTextLine;
using model::cQuarnelby;

namespace {

const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");
const QString kCompact = QStringLiteral("3(31)(310)3(31)3(10)3033(30)01");

struct LineCase {
    const char* what;
    QString line;
    QString name;    // expected Name ("" for an unread line)
    QString author;  // expected Author
    QString combo;   // expected masks as plain texts joined by "-" ("" for no items)
    int32_t amount;
    int32_t min1 = 0, max1 = 14, min2 = 0, max2 = 14;
};

class MediaLineFormats : public ::testing::TestWithParam<LineCase> {};

TEST_P(MediaLineFormats, ReadsNameAuthorItemsAndRanges) {
    const LineCase& c = GetParam();
    const cQuarnelby m = ParseMediaTextLine(c.line);
    EXPECT_EQ(m.Name(), c.name) << c.what;
    EXPECT_EQ(m.Author(), c.author) << c.what;
    EXPECT_EQ(m.Combo(), c.combo) << c.what;
    EXPECT_EQ(m.Amount(), c.amount) << c.what;
    EXPECT_EQ(m.Min1(), c.min1) << c.what;
    EXPECT_EQ(m.Max1(), c.max1) << c.what;
    EXPECT_EQ(m.Min2(), c.min2) << c.what;
    EXPECT_EQ(m.Max2(), c.max2) << c.what;
    EXPECT_TRUE(m.Source().isEmpty()) << c.what;  // callers set it
}

// 2 * 3 * 2 * 2 * 2 (the double and triple groups of kItems) = 48 bets
const QString kCombo = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");
constexpr int32_t kAmount = 48;

INSTANTIATE_TEST_SUITE_P(
    MediaLine, MediaLineFormats,
    ::testing::Values(
        // 1. name, author, items separated by TAB / "|" / "‖"; blanks dropped
        LineCase{"tabbed with blanks", QStringLiteral("体育 时报\t作 者\t") + kItems,
                 QStringLiteral("体育时报"), QStringLiteral("作者"), kCombo, kAmount},
        LineCase{"bars", QStringLiteral("足球报|老刘|") + kItems + QStringLiteral("|备注"),
                 QStringLiteral("足球报"), QStringLiteral("老刘"), kCombo, kAmount},
        LineCase{"double bar U+2016 mixed with TAB", QStringLiteral("彩报‖阿强\t") + kItems,
                 QStringLiteral("彩报"), QStringLiteral("阿强"), kCombo, kAmount},
        LineCase{"author runs to the last separator before the items", QStringLiteral("A|B|C|") + kItems,
                 QStringLiteral("A"), QStringLiteral("B|C"), kCombo, kAmount},
        LineCase{"wildcard groups have no pick", QStringLiteral("报\t人\t3-*-310-3-?-3-10-3-0-3-3-30-0-1"),
                 QStringLiteral("报"), QStringLiteral("人"),
                 QStringLiteral("3-?-310-3-?-3-10-3-0-3-3-30-0-1"), 12},
        // 2. super-media line, either case of the letter, anything after the second range ignored
        LineCase{"super media", QStringLiteral("Y|体坛投注|") + kCompact + QStringLiteral("|4-9|5-10|保留"),
                 QStringLiteral("大赢家超级媒体"), QStringLiteral("体坛投注"), kCombo, kAmount, 4, 9, 5, 10},
        LineCase{"super media small y",
                 QStringLiteral("y|体坛投注|") + kCompact + QStringLiteral("|4-9|5-10|保留"),
                 QStringLiteral("大赢家超级媒体"), QStringLiteral("体坛投注"), kCombo, kAmount, 4, 9, 5, 10},
        LineCase{"super media N with # unit", QStringLiteral("N|甲|3(31)#3(31)3(10)3033(30)01|0-14|12-13"),
                 QStringLiteral("大赢家超级媒体"), QStringLiteral("甲"),
                 QStringLiteral("3-31-?-3-31-3-10-3-0-3-3-30-0-1"), 16, 0, 14, 12, 13},
        // 3. items with one hit range
        LineCase{"condition line", kItems + QStringLiteral(",4,9"), QStringLiteral("Kelvara过滤条件"),
                 QStringLiteral("佚名"), kCombo, kAmount, 4, 9},
        LineCase{"condition line with trailing text", kItems + QStringLiteral(",10,13,x"),
                 QStringLiteral("Kelvara过滤条件"), QStringLiteral("佚名"), kCombo, kAmount, 10, 13},
        // 4. single bet
        LineCase{"single bet", QStringLiteral("31031031031031"), QStringLiteral("足彩单注"),
                 QStringLiteral("佚名"), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"), 1},
        LineCase{"single bet with #", QStringLiteral("3103103103103#"), QStringLiteral("足彩单注"),
                 QStringLiteral("佚名"), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-?"), 1},
        // 5. author@items
        LineCase{"at author", QStringLiteral("《某报》@") + kItems, QStringLiteral("Orlevant"),
                 QStringLiteral("某报"), kCombo, kAmount},
        LineCase{"at author with angle pairs and blanks", QStringLiteral("<<某 报>> @ ") + kItems,
                 QStringLiteral("Orlevant"), QStringLiteral("某报"), kCombo, kAmount},
        // 6. bare items, dashes and commas mixed
        LineCase{"bare dash items", kItems, QStringLiteral("足彩复式"), QStringLiteral("佚名"), kCombo,
                 kAmount},
        LineCase{"bare mixed items with #", QStringLiteral("3,31-310,3-31-3-10-#-0-3-3-30-0-1"),
                 QStringLiteral("足彩复式"), QStringLiteral("佚名"),
                 QStringLiteral("3-31-310-3-31-3-10-?-0-3-3-30-0-1"), 48},
        // 7. compact items
        LineCase{"compact", kCompact, QStringLiteral("足彩复式"), QStringLiteral("佚名"), kCombo, kAmount},
        LineCase{"compact with #", QStringLiteral("3(31)#3(31)3(10)3033(30)01"), QStringLiteral("足彩复式"),
                 QStringLiteral("佚名"), QStringLiteral("3-31-?-3-31-3-10-3-0-3-3-30-0-1"), 16},
        // 8. author=items with blanks, commas or dashes
        LineCase{"eq author blanks", QStringLiteral("体育时报=3 31 310 3 31 3 10 3 0 3 3 30 0 1"),
                 QStringLiteral("欢乐足彩媒体"), QStringLiteral("体育时报"), kCombo, kAmount},
        LineCase{"eq author mixed", QStringLiteral("某人=3,31-310 3-31-3-10-3-0-3-3-30-0-#"),
                 QStringLiteral("欢乐足彩媒体"), QStringLiteral("某人"),
                 QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-?"), 48},
        // not read
        LineCase{"empty", QString(), QString(), QString(), QString(), -1},
        LineCase{"free text", QStringLiteral("今天的比赛很精彩"), QString(), QString(), QString(), -1},
        LineCase{"bare items and one blank", kItems + QStringLiteral(" "), QString(), QString(), QString(),
                 -1},
        LineCase{"13 groups", QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0"), QString(), QString(),
                 QString(), -1},
        LineCase{"group of four", QStringLiteral("3-31-3100-3-31-3-10-3-0-3-3-30-0-1"), QString(), QString(),
                 QString(), -1},
        LineCase{"13 characters", QStringLiteral("3103103103103"), QString(), QString(), QString(), -1}));

// Where two formats could read a line, the earlier one decides.
TEST(MediaLineOverlap, EarlierFormatWins) {
    // 14 digits read as a compact text too: a single bet
    const cQuarnelby bet = ParseMediaTextLine(QStringLiteral("33333333333333"));
    EXPECT_EQ(bet.Name(), QStringLiteral("足彩单注"));
    // items followed by a range: a condition; the same items alone: a bare media
    EXPECT_EQ(ParseMediaTextLine(kItems + QStringLiteral(",4,9")).Name(), QStringLiteral("Kelvara过滤条件"));
    EXPECT_EQ(ParseMediaTextLine(kItems).Name(), QStringLiteral("足彩复式"));
    // a tabbed line whose items hold "#" is no format-1 line (and no other format reads it)
    const cQuarnelby hashed = ParseMediaTextLine(QStringLiteral("报\t人\t3-31-#-3-31-3-10-3-0-3-3-30-0-1"));
    EXPECT_EQ(hashed.Amount(), -1);
    EXPECT_TRUE(hashed.Name().isEmpty());
    // a super-media line also holds "|" separators, but format 1 needs dash items: format 2 reads it
    EXPECT_EQ(ParseMediaTextLine(QStringLiteral("Y|某|") + kCompact + QStringLiteral("|4-9|5-10")).Name(),
              QStringLiteral("大赢家超级媒体"));
    // author=items whose author holds a TAB pair with dash items: format 1 comes first
    const cQuarnelby tab = ParseMediaTextLine(QStringLiteral("甲\t乙\t") + kItems + QStringLiteral("=x"));
    EXPECT_EQ(tab.Name(), QStringLiteral("甲"));
    // a line with a range whose numbers have three digits is no condition; nothing else reads it
    EXPECT_EQ(ParseMediaTextLine(kItems + QStringLiteral(",4,100")).Name(),
              QStringLiteral("Kelvara过滤条件"));
    EXPECT_EQ(ParseMediaTextLine(kItems + QStringLiteral(",400,9")).Amount(), -1);
}

TEST(MediaLineOverlap, FiveTabbedFieldsGoToFormatOne) {
    // name = field 1, author = fields 2 to 4 with their TABs (blanks removed)
    const cQuarnelby m = ParseMediaTextLine(QStringLiteral("a b\tc d\te\tf\t") + kItems);
    EXPECT_EQ(m.Name(), QStringLiteral("ab"));
    EXPECT_EQ(m.Author(), QStringLiteral("cd\te\tf"));
    EXPECT_EQ(m.Amount(), kAmount);
}

}  // namespace

}  // namespace test_mediaparse_line
