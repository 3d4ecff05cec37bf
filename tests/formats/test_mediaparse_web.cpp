// Web-table rows and pasted texts to media and single bets.
#include <gtest/gtest.h>

#include "formats/WebTableReader.h"

namespace test_mediaparse_web {

using namespace formats;
using model::cQuarnelby;
using model::TaskDef;

namespace {

// Cell numbers count from 1: the author in cell 2 is list index 1, and cells 3 to 16 are the 14
// picks, one per cell. RowCells must equal the length that sinaRow builds.
TaskDef sinaTask() {
    TaskDef t;
    t.MediaClass = QStringLiteral("新浪媒体擂台");
    t.RowCells = 25;
    t.AuthorCell = 2;
    t.FirstPickCell = 3;
    t.LastPickCell = 16;
    return t;
}

// The first and last pick cell are the same, so cell 4 alone carries all 14 picks as one text. The
// name is a parameter because some site names bring their own cleaning rules.
TaskDef oneCellTask(const QString& name = QStringLiteral("第一彩PK赛")) {
    TaskDef t;
    t.MediaClass = name;
    t.RowCells = 6;
    t.AuthorCell = 2;
    t.FirstPickCell = 4;
    t.LastPickCell = 4;
    return t;
}

// A 25-cell row: serial, author, the 14 pick cells, then nine cells of counts.
QStringList sinaRow(const QString& author, const QStringList& picks) {
    // The row fits sinaTask only with exactly 14 picks: 1 serial + 1 author + 14 + 9 = 25 cells.
    QStringList row{QStringLiteral("1"), author};
    row += picks;
    for (int i = 0; i < 9; ++i) row << QStringLiteral("0");
    return row;
}

// The dash is the separator here, so a cell that itself holds a dash can't be written in the text;
// tests put such cells in by index afterwards. The number of groups is not checked.
QStringList picks14(const char* dashed) { return QString::fromUtf8(dashed).split(u'-'); }

// The parser keeps the last non-empty author in the global LastTableAuthor and gives it to rows
// whose author cell is empty. Clearing it on both sides of a test keeps one test's author out of
// the next.
class WebTableTest : public ::testing::Test {
protected:
    void SetUp() override { LastTableAuthor.clear(); }
    void TearDown() override { LastTableAuthor.clear(); }
};

TEST_F(WebTableTest, RowWithOtherCellCountIsNoMedia) {
    QStringList row = sinaRow(QStringLiteral("老王"), picks14("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    // The 25-cell row has to be accepted first, so that the two refusals below can only come from
    // the cell count, 26 and then 24.
    ASSERT_TRUE(ParseHtmlMediaTable(row, sinaTask()).has_value());
    QStringList longer = row;
    longer << QStringLiteral("x");
    EXPECT_FALSE(ParseHtmlMediaTable(longer, sinaTask()).has_value());
    row.removeLast();
    EXPECT_FALSE(ParseHtmlMediaTable(row, sinaTask()).has_value());
}

TEST_F(WebTableTest, DashesAndEmptyCellsHaveNoPickAtAnyPosition) {
    // Groups 2, 5, 8 and 13 (from 0) are overwritten below, covering one dash, two dashes, an
    // empty cell and the last position.
    QStringList picks = picks14("3-31-3-1-0-3-1-0-3-1-0-3-1-0");
    picks[2] = QStringLiteral("-");
    picks[5] = QStringLiteral("--");
    picks[8] = QString();
    picks[13] = QStringLiteral("--");  // the last pick cell too
    const auto m = ParseHtmlMediaTable(sinaRow(QStringLiteral("老王"), picks), sinaTask());
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Name(), QStringLiteral("新浪媒体擂台"));
    EXPECT_EQ(m->Author(), QStringLiteral("老王"));
    EXPECT_EQ(m->Combo(), QStringLiteral("3-31-?-1-0-?-1-0-?-1-0-3-1-?"));
    // Only the group 31 offers two choices; a cell without a pick counts as a factor of 1, so the
    // product stays 2.
    EXPECT_EQ(m->Amount(), 2);
    // 14 cells less the four without a pick.
    EXPECT_EQ(m->Games(), 10);
}

TEST_F(WebTableTest, HeaderRowsAndHeaderAuthorsAreNoMedia) {
    // the row of match numbers
    EXPECT_FALSE(ParseHtmlMediaTable(
                     sinaRow(QStringLiteral("专家"), picks14("1-2-3-4-5-6-7-8-9-10-11-12-13-14")), sinaTask())
                     .has_value());
    // These picks pass with an ordinary author, so in the loop the author text alone causes the
    // refusal.
    const QStringList good = picks14("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    for (const char* header : {"发起人", "结果", "场次", "正确结果", "媒体个数", "所占比例", "face=宋体"}) {
        EXPECT_FALSE(ParseHtmlMediaTable(sinaRow(QString::fromUtf8(header), good), sinaTask()).has_value())
            << header;
    }
    // 3^14 = 4,782,969 bets: too many
    EXPECT_FALSE(
        ParseHtmlMediaTable(sinaRow(QStringLiteral("全包"), picks14("310-310-310-310-310-310-310-310-310-"
                                                                    "310-310-310-310-310")),
                            sinaTask())
            .has_value());
    // 3^13 * 1 = 1,594,323 bets: kept
    EXPECT_TRUE(
        ParseHtmlMediaTable(sinaRow(QStringLiteral("大包"), picks14("310-310-310-310-310-310-310-310-310-"
                                                                    "310-310-310-310-3")),
                            sinaTask())
            .has_value());
}

// Covers how the author cell is cleaned and then how the cleaned author is remembered. The second
// half depends on call order, since each row with an author replaces the remembered one.
TEST_F(WebTableTest, AuthorCleaningAndCarryOver) {
    const QStringList good = picks14("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    struct Case {
        const char* cell;
        const char* author;
    } cases[] = {
        {"老王(保底)", "老王"},    {"  ★老王...&nbsp;  ", "老王"}, {"老王(保满)", "老王"},
        {"老王(全保)-->", "老王"}, {"老王    (全保)", "老王"},     {"老(保)王", "老王"},
        {"老王 第二个词", "老王"}, {"老王\t附注", "老王"},
    };
    // A bracketed note goes even from the middle of a name, as in 老(保)王, and text after an inner
    // blank or TAB is cut. Leading blanks and the star must not count as the end of the name.
    for (const Case& c : cases) {
        const auto m = ParseHtmlMediaTable(sinaRow(QString::fromUtf8(c.cell), good), sinaTask());
        ASSERT_TRUE(m.has_value()) << c.cell;
        EXPECT_EQ(m->Author(), QString::fromUtf8(c.author)) << c.cell;
    }

    // an empty author cell takes the last author seen, also from an earlier page or task
    LastTableAuthor.clear();
    ASSERT_TRUE(ParseHtmlMediaTable(sinaRow(QStringLiteral("阿强"), good), sinaTask()).has_value());
    EXPECT_EQ(LastTableAuthor, QStringLiteral("阿强"));
    // The empty cell is filled from the call just before, so these two rows must stay in this
    // order.
    const auto second = ParseHtmlMediaTable(sinaRow(QString(), good), sinaTask());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->Author(), QStringLiteral("阿强"));
    const auto other =
        ParseHtmlMediaTable({"1", "", "x", "3-1-0-3-1-0-3-1-0-3-1-0-3-1", "5", "6"}, oneCellTask());
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->Author(), QStringLiteral("阿强"));
    // a header author is remembered too (the rule keeps any non-empty author)
    EXPECT_FALSE(ParseHtmlMediaTable(sinaRow(QStringLiteral("发起人"), good), sinaTask()).has_value());
    // The row was refused, yet its author replaced 阿强: the author is stored whether or not the row
    // becomes a media.
    EXPECT_EQ(LastTableAuthor, QStringLiteral("发起人"));

    // nothing seen yet: the author becomes 佚名
    LastTableAuthor.clear();
    // The clear above matters, because otherwise the header author from the previous call would be
    // carried into this row.
    const auto nobody = ParseHtmlMediaTable(sinaRow(QString(), good), sinaTask());
    ASSERT_TRUE(nobody.has_value());
    EXPECT_EQ(nobody->Author(), QStringLiteral("佚名"));
}

TEST_F(WebTableTest, OneCellPicksAndSiteCleaning) {
    // one cell with all picks, blanks read as separators, &nbsp; dropped
    const auto one = ParseHtmlMediaTable({"1", "甲", "x", "3 1 0 3 1 0&nbsp; 3 1 0 3 1 0 31 310", "5", "6"},
                                         oneCellTask());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->Name(), QStringLiteral("第一彩PK赛"));
    // Dropping &nbsp; leaves a single blank between 0 and 3, so no empty group appears and the
    // count stays at 14.
    EXPECT_EQ(one->Combo(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-31-310"));
    // 31 gives 2 choices and 310 gives 3, the other twelve groups one each: 2 * 3 = 6.
    EXPECT_EQ(one->Amount(), 6);

    // 搜狐: trailing digits of the author cut; the picks are what follows the author in the cell
    const auto sohu = ParseHtmlMediaTable({"1", "老张88", "x", "老张:3-1-0-3-1-0-3-1-0-3-1-0-3-10", "5", "6"},
                                          oneCellTask(QStringLiteral("搜狐媒体预测汇总")));
    ASSERT_TRUE(sohu.has_value());
    // The pick cell names 老张 without the 88, so it is the shortened author that matches the text
    // before the picks.
    EXPECT_EQ(sohu->Author(), QStringLiteral("老张"));
    EXPECT_EQ(sohu->Combo(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-10"));

    // 澳客: TABs, line ends and " -" removed from the author
    const auto okooo = ParseHtmlMediaTable({"1", " 老李 -\r\n", "x", "3-1-0-3-1-0-3-1-0-3-1-0-3-1", "5", "6"},
                                           oneCellTask(QStringLiteral("澳客合买复式")));
    ASSERT_TRUE(okooo.has_value());
    EXPECT_EQ(okooo->Author(), QStringLiteral("老李"));
}

TEST_F(WebTableTest, TaskByIndex) {
    // TaskDefs is a global list that the index overload reads. Index 0 is a blank task and index 1
    // the usable one, which makes 2 the first index past the end.
    model::TaskDefs = {TaskDef(), sinaTask()};
    const QStringList row = sinaRow(QStringLiteral("老王"), picks14("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    EXPECT_TRUE(ParseHtmlMediaTable(row, 1).has_value());
    EXPECT_FALSE(ParseHtmlMediaTable(row, 0).has_value());  // blank task: no cells expected
    EXPECT_FALSE(ParseHtmlMediaTable(row, 2).has_value());
    EXPECT_FALSE(ParseHtmlMediaTable(row, -1).has_value());
    // The fixture resets only the author, so the list is emptied here. The checks above are
    // EXPECT, which lets the test reach this line even when one fails.
    model::TaskDefs.clear();
}

// The codes are 3 to 0, 1 to 1, 0 to 2, and 3 for any other character. A result has 14 codes, one
// per match, or is empty when no single bet is found.
TEST(StakePattern, Codes) {
    using V = std::vector<int32_t>;
    // The star in fourth place becomes code 3, while the dashes are separators and give no code.
    EXPECT_EQ(ParseStakePattern(QStringLiteral("3-1-0-*-3-1-0-3-1-0-3-1-0-3")),
              (V{0, 1, 2, 3, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    // Commas separate as dashes do, and the words around the run are passed over. Both ? and #
    // give code 3.
    EXPECT_EQ(ParseStakePattern(QStringLiteral("单注：3,1,0,?,#,1,0,3,1,0,3,1,0,3 完")),
              (V{0, 1, 2, 3, 3, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    // a two-character group in the first run: no single bet
    EXPECT_TRUE(ParseStakePattern(QStringLiteral("x 31-1-0-3-1-0-3-1-0-3-1-0-3-1")).empty());
    // any 14-character text gives one code per character
    EXPECT_EQ(ParseStakePattern(QStringLiteral("ab310?*xyz3103")),
              (V{3, 3, 0, 1, 2, 3, 3, 3, 3, 3, 0, 1, 2, 0}));
    // 14 plain characters inside a longer text
    EXPECT_EQ(ParseStakePattern(QStringLiteral("bet: 3103103103103# ok")),
              (V{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 3}));
    // This text has 11 characters, so the rule for texts of exactly 14 characters doesn't apply to
    // it.
    EXPECT_TRUE(ParseStakePattern(QStringLiteral("no bet here")).empty());
    EXPECT_TRUE(ParseStakePattern(QString()).empty());
}

// Picks at the end of the text win over picks at its start, and the start is read only when the
// end has none.
TEST(PastedMedia, PicksAtEndOrStart) {
    const QString head = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3");
    const QString tail = QStringLiteral("31,0,1,3,310,0,1,3,1,0,3,1,0,3");
    const cQuarnelby both = MediaFromText(head + QStringLiteral(" 今日推荐 ") + tail);
    // The result is the tail, not the run of threes at the start, and its commas come out as
    // dashes.
    EXPECT_EQ(both.Combo(), QStringLiteral("31-0-1-3-310-0-1-3-1-0-3-1-0-3"));
    EXPECT_TRUE(both.Name().isEmpty());
    const cQuarnelby start = MediaFromText(head + QStringLiteral(" 以上仅供参考"));
    EXPECT_EQ(start.Combo(), head);
    // An amount of -1 marks a text in which no picks were found.
    EXPECT_EQ(MediaFromText(QStringLiteral("没有推荐")).Amount(), -1);
    // 15 groups at the end: the last 14 are read
    const cQuarnelby fifteen = MediaFromText(QStringLiteral("推荐 0-") + head);
    // The leading 0 is the group left out; reading the first 14 would have given a combo starting
    // with 0.
    EXPECT_EQ(fifteen.Combo(), head);
}

TEST(PastedMedia, HintsNeedFourteen) {
    QString text;
    // The match number also contains digits such as 1 and 3, but only those after the hint word
    // and its full-width colon are picks.
    for (int i = 1; i <= 13; ++i) text += QStringLiteral("第%1场 推介：31 理由……\r\n").arg(i);
    EXPECT_EQ(ParseMediaHints(text).Amount(), -1);
    text += QStringLiteral("第14场 参考：0\r\n第15场 推荐：1\r\n");
    const cQuarnelby m = ParseMediaHints(text);
    // The hints 推介 and 参考 both count, in text order. The fifteenth hint, with pick 1, is not used.
    EXPECT_EQ(m.Combo(), QStringLiteral("31-31-31-31-31-31-31-31-31-31-31-31-31-0"));
    // Thirteen groups of two choices and one single pick: 2^13 * 1 = 8192.
    EXPECT_EQ(m.Amount(), 8192);
    // digits other than 3, 1, 0 are ignored; a half-width colon is no hint
    QString odd;
    // Each 39 is reduced to the pick 3, since 9 is dropped without spoiling the hint.
    for (int i = 0; i < 14; ++i) odd += QStringLiteral("推荐：39 ");
    odd += QStringLiteral("推荐:1");
    EXPECT_EQ(ParseMediaHints(odd).Combo(), QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
}

}  // namespace

}  // namespace test_mediaparse_web
