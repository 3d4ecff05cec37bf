/*
 * Turns command line, second-start and drop inputs into an ImportRequest and checks its fields.
 * ImportType tells which field holds the payload: 0 goes with Files, 1 with Text and 2 with Tasks.
 * A refused input returns false, so the result is tested before the fields are read.
 */
#include <gtest/gtest.h>

#include "platform/regexp/VbRegExp.h"
#include "support/TestSupport.h"
#include "workset/import/ImportRequest.h"

namespace test_import_request {

using namespace wsimport;

TEST(ImportRequests, CommandLineAndSecondStart) {
    ImportRequest r;
    ASSERT_TRUE(RequestFromCommand("http://a.b.c/x+^_^+extra+^_^+unused", 1, r));
    EXPECT_EQ(r.ImportType, 2);
    ASSERT_EQ(r.Tasks.size(), 1u);
    EXPECT_EQ(r.Tasks[0].PageUrl, "http://a.b.c/x");
    EXPECT_EQ(r.Tasks[0].Extra, "extra");
    EXPECT_EQ(r.Source, 1);

    ImportRequest same;
    // Three parts joined by +^_^+ passed above; two parts, four parts and the bare wake-up word
    // are refused, and no task is left behind.
    EXPECT_FALSE(RequestFromCommand("a+^_^+b", 1, same));
    EXPECT_FALSE(RequestFromCommand("a+^_^+b+^_^+c+^_^+d", 1, same));
    EXPECT_FALSE(RequestFromCommand("WakeUpLastInstance", 1, same));
    EXPECT_TRUE(same.Tasks.empty());

    const QString file = testing_support::fixture("import/media_a.txt");
    ASSERT_TRUE(RequestFromCommand(file, 0, r));
    EXPECT_EQ(r.ImportType, 0);
    EXPECT_EQ(r.Files, QStringList{file});
}

TEST(ImportRequests, Drops) {
    ImportRequest r;
    EXPECT_FALSE(RequestFromDrop(QString(), 1, r));
    ASSERT_TRUE(RequestFromDrop(QStringLiteral("看看这里 www.example.com.cn/page 的媒体"), 1, r));
    EXPECT_EQ(r.ImportType, 2);
    // The whole dropped sentence is kept as the page, not just the address found in it.
    EXPECT_EQ(r.Tasks[0].PageUrl, QStringLiteral("看看这里 www.example.com.cn/page 的媒体"));
    EXPECT_EQ(r.Source, 3);
    EXPECT_TRUE(regexp::SharedRegExp().MultiLine());

    ASSERT_TRUE(RequestFromDrop(QStringLiteral("3-1-0 媒体"), 1, r));
    EXPECT_EQ(r.ImportType, 1);
    EXPECT_EQ(r.Text, QStringLiteral("3-1-0 媒体"));

    ASSERT_TRUE(RequestFromDrop("/a/x.txt|/a/y.txt", 15, r));
    EXPECT_EQ(r.ImportType, 0);
    EXPECT_EQ(r.Files, (QStringList{"/a/x.txt", "/a/y.txt"}));
}

}  // namespace test_import_request
