/*
 * Checks the text rules around media tasks without any network: filling placeholders in addresses,
 * converting between combination text and 14 numeric items, choosing the smallest of three values,
 * and recognising built-in task pages. Most tests run a table of inputs and expected results
 * through one function. The page test also swaps the global task table for the built-in one and
 * puts it back at the end.
 */
#include <gtest/gtest.h>

#include "model/GlobalTables.h"
#include "web/MediaItemText.h"
#include "web/VoteJson.h"
#include "web/UrlPlaceholders.h"
#include "web/cDocument.h"

namespace test_task_text {

using namespace web;

// Holds each placeholder once, with bars between them, so one comparison shows both what was
// filled and what was left alone.
const QString kAll = QStringLiteral("<issue>|<isu>|<issu>|<iu>|<idx>|<num>");

TEST(UrlPlaceholders, EachCallerFillsItsOwn) {
    struct Case {
        int32_t issue;
        uint32_t fills;
        int32_t page;
        QString result;
    };
    // Placeholders outside the given fills stay as written. The channel fill drops the leading
    // zero of <isu>, giving 5001 instead of 05001. <num> is the issue less 2005990, so 2005001
    // gives -989.
    const QList<Case> cases = {
        {2005001, kBrowserUrlFills, 1, "2005001|05001|200501|0501|1|-989"},
        {2005001, kJobUrlFills, 1, "2005001|05001|200501|0501|<idx>|<num>"},
        {2005001, kChannelUrlFills, 1, "2005001|5001|200501|0501|<idx>|<num>"},
        {2005001, UrlIsu, 1, "<issue>|05001|<issu>|<iu>|<idx>|<num>"},
        {2005001, UrlIdx, 7, "<issue>|<isu>|<issu>|<iu>|7|<num>"},
        // A number of 100 or more within the year overlaps the year's last digits.
        {2009123, kBrowserUrlFills, 1, "2009123|09123|201023|0923|1|3133"},
        {2010069, kBrowserUrlFills, 2, "2010069|10069|201069|1069|2|4079"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillUrlPlaceholders(kAll, c.issue, c.fills, c.page), c.result) << c.issue << " " << c.fills;
    // Every occurrence is filled, and the default is the browser's fill.
    EXPECT_EQ(FillUrlPlaceholders(QStringLiteral("<isu>/<isu>"), 2005001), QStringLiteral("05001/05001"));
}

TEST(MediaItemText, Text2Items) {
    struct Case {
        QString text;
        std::vector<int32_t> items;
    };
    // Items add up 1 for "3", 2 for "1" and 4 for "0", so "31" is 3 and "310" or "*" is 7. Without
    // separators each character is one match. Anything but 14 matches gives an empty list, not a
    // partial one.
    const QList<Case> cases = {
        {"31031031031031", {1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}},
        {"3-1-0-31-30-10-310-3-1-0-3-1-0-*", {1, 2, 4, 3, 5, 6, 7, 1, 2, 4, 1, 2, 4, 7}},
        {"?*#31031031031", {0, 7, 0, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}},
        {"*-(31)-0-3-1-0-3-1-0-3-1-0-3-1", {7, 3, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}},
        {"a3103103103103", {}},                 // a letter first
        {"3-1-0-3-1-0-3-1-0-3-1-0-3", {}},      // 13 groups
        {"3-1-0-3-1-0-3-1-0-3-1-0-3-1-0", {}},  // 15 groups
        {"3103103103103", {}},                  // 13 characters
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Text2Items(c.text), c.items) << c.text.toStdString();
}

TEST(MediaItemText, Items2Text) {
    // Item 7 is written as "*", so "310" does not come back in that spelling. One value outside
    // 0..7 empties the whole text.
    const std::vector<int32_t> items = {7, 1, 2, 4, 3, 5, 6, 0, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(Items2Text(items), QStringLiteral("*-3-1-0-31-30-10-?-3-3-3-3-3-3"));
    EXPECT_EQ(Items2Text(std::vector<int32_t>{7}), QStringLiteral("*"));
    EXPECT_TRUE(Items2Text({}).isEmpty());
    EXPECT_TRUE(Items2Text(std::vector<int32_t>{1, 8}).isEmpty());
    EXPECT_TRUE(Items2Text(std::vector<int32_t>{-1}).isEmpty());
    // The two forms go round.
    EXPECT_EQ(Text2Items(Items2Text(Text2Items(QStringLiteral("3-1-0-31-30-10-310-3-1-0-3-1-0-*")))),
              (std::vector<int32_t>{1, 2, 4, 3, 5, 6, 7, 1, 2, 4, 1, 2, 4, 7}));
}

TEST(MediaItemText, Max3IsTheSmallest) {
    struct Case {
        float a, b, c, result;
    };
    const QList<Case> cases = {{1, 1, 1, 1}, {2, 5, 5, 2}, {5, 2, 3, 2}, {3, 4, 1.5f, 1.5f}};
    for (const Case& c : cases) EXPECT_EQ(Max3(c.a, c.b, c.c), c.result);
}

// Pages of the built-in media tasks are recognised, with the issue the page states.
TEST(BuiltInTaskPages, RecognisedByTheDocument) {
    // The table is global, so it is saved here and restored after the loop. The checks are
    // non-fatal, so the restore is reached even when one fails.
    const std::vector<model::TaskDef> saved = model::TaskDefs;
    model::TaskDefs = model::BuiltInTaskDefs();
    struct Case {
        QString page;
        int32_t index, code, issue;
    };
    const QList<Case> cases = {
        {"<body><h1>胜负彩媒体擂台09069期</h1><td>a</td></body>", 14, 605, 2009069},
        {"<BODY><td>猜猜猜PK赛</td> 共<span>12</span>页</BODY>", 13, 604, -1},
        {"2009069|||3-1-0", 0, 100, -1},
        {"<body>别的页面</body>", -1, 0, -1},
    };
    // An unrecognised page gives index -1 and code 0. The issue is -1 unless the page is
    // recognised as stating one, even where the text begins with 2009069.
    for (const Case& c : cases) {
        web::cDocument d;
        d.setSource(c.page);
        EXPECT_EQ(d.FileType(), 1) << c.page.toStdString();
        EXPECT_EQ(d.MediaIndex(), c.index) << c.page.toStdString();
        EXPECT_EQ(d.MediaType(), c.code) << c.page.toStdString();
        EXPECT_EQ(d.Issue(), c.issue) << c.page.toStdString();
    }
    model::TaskDefs = saved;
}

}  // namespace test_task_text
