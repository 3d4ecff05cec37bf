/*
 * Feeds small hand-built pages to three board parsers and compares the returned lists in full, so
 * the order and number of entries count as well as their text. An entry is the board title, the
 * player's name and fourteen picks joined by hyphens, with tabs between the three parts. Each test
 * ends with a fragment that must give an empty list.
 */
#include <gtest/gtest.h>

#include "web/MediaBoards.h"

namespace test_media_boards {

using namespace web;

namespace {

// A board row: the styled name cell, a spacer, then the pick cells.
QString sinaRow(const QString& name, int picks) {
    QString row =
        QStringLiteral("<tr><td style=\"height:25px;\">") + name + QStringLiteral("</td><td>&nbsp;</td>");
    // Picks of one to three digits, repeated by i % 5, so the fourteenth (i = 13) is 31.
    const QStringList digits = {"3", "1", "0", "31", "310"};
    for (int i = 0; i < picks; ++i) row += QStringLiteral("<td>") + digits[i % 5] + QStringLiteral("</td>");
    return row + QStringLiteral("<td>合计</td></tr>\r\n");
}

}  // namespace

TEST(WebMediaBoards, SinaRowsNeedFourteenPickCells) {
    const QString page = QStringLiteral("<table>") + sinaRow(QStringLiteral("十三"), 13) +
                         sinaRow(QStringLiteral("十四"), 14) + sinaRow(QStringLiteral("十六"), 16) +
                         QStringLiteral("</table>");
    // The sixteen-pick row must give this same text: its last two cells, 310 and 3, are dropped,
    // while the thirteen-pick row gives no entry.
    const QString picks = QStringLiteral("3-1-0-31-310-3-1-0-31-310-3-1-0-31");
    EXPECT_EQ(Html2Sina(page), QStringList({QStringLiteral("新浪媒体擂台\t十四\t") + picks,
                                            QStringLiteral("新浪媒体擂台\t十六\t") + picks}));
    EXPECT_TRUE(Html2Sina(QStringLiteral("<table><tr><td>3</td></tr></table>")).isEmpty());
}

TEST(WebMediaBoards, Board500DecodesNicknames) {
    const QString page = QStringLiteral(
        "{\"rows\":[{\"code\\\":\\\"3,1,0,3,1,0,3,1,0,3,1,0,3,10\\\",\\\"n\\\":1,\"nickname\":"
        "\"\\u5f20\\u4e09\"},"
        "{\"code\\\":\\\"31,1,0,3,1,0,3,1,0,3,1,0,3,1\\\",\\\"n\\\":2,\"nickname\":\"abc\"}]}");
    struct Case {
        int32_t type;
        QString board;
    };
    // Type 0 shares the title of type 2.
    for (const Case& c :
         {Case{1, QStringLiteral("500彩票网足彩擂台")}, Case{2, QStringLiteral("500彩票网任9场擂台")},
          Case{0, QStringLiteral("500彩票网任9场擂台")}}) {
        EXPECT_EQ(Html2Media500(page, c.type),
                  QStringList({c.board + QStringLiteral("\t张三\t3-1-0-3-1-0-3-1-0-3-1-0-3-10"),
                               c.board + QStringLiteral("\tabc\t31-1-0-3-1-0-3-1-0-3-1-0-3-1")}));
    }
    EXPECT_TRUE(Html2Media500(QStringLiteral("{\"code\":\"3,1\"}"), 1).isEmpty());
}

TEST(WebMediaBoards, DiYiCaiKeepsDigitsAndCommasOfThePicks) {
    // The tab and line break inside the first name must go, since a tab separates the parts of an
    // entry; the bold tags and the trailing x must not reach the picks.
    const QString page = QStringLiteral(
        "<tr><td><a href=\"u?username=zs\">张\t三\r\n</a></td>"
        "<td>3,1,<b>0</b>,3,1,0,3,1,0,3,1,0,3,1x</td><td>方案号 1</td></tr>"
        "<tr><td><a href=\"u?username=ls\">李四</a></td><td>310,3,1,0,3,1,0,3,1,0,3,1,0,3</td><td>方案号 "
        "2</td></tr>");
    EXPECT_EQ(Html2DiYiCai(page),
              QStringList({QStringLiteral("第一彩PK赛\t张三\t3-1-0-3-1-0-3-1-0-3-1-0-3-1"),
                           QStringLiteral("第一彩PK赛\t李四\t310-3-1-0-3-1-0-3-1-0-3-1-0-3")}));
    EXPECT_TRUE(Html2DiYiCai(QStringLiteral("username=x>y<z")).isEmpty());
}

}  // namespace test_media_boards
