// The list file of the file-list panel: layouts, the reader's table, count texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/panel/FileListFile.h"

namespace test_file_list_file {

using testing_support::putBytes;

using namespace panel;

TEST(FileListFile, EachLayoutRoundTrips) {
    QTemporaryDir d;
    struct Case {
        ListLayout layout;
        QStringList titles;
        int width;
        std::vector<ListRow> rows;
        QString text;
    };
    const std::vector<ListRow> pair{{"/m/a.txt", {"   123"}}, {"/m/b.txt", {"7"}}};
    const Case cases[] = {
        {ListLayout::Pair, {"文件名", "行数"}, 2, pair, "/m/a.txt\t   123\r\n/m/b.txt\t7\r\n"},
        {ListLayout::Titled,
         {"文件名", "注数"},
         2,
         pair,
         "文件名\t注数\r\n\r\n/m/a.txt\t   123\r\n/m/b.txt\t7\r\n"},
        {ListLayout::TitleOnly,
         {"文件名", "行数"},
         2,
         pair,
         "文件名\t行数\r\n/m/a.txt\t   123\r\n/m/b.txt\t7\r\n"},
        {ListLayout::Titled3,
         {"文件名", "行数", "命中12场"},
         3,
         {{"/m/a.txt", {"5", "3"}}},
         "文件名\t行数\t命中12场\r\n\r\n/m/a.txt\t5\t3\r\n"},
        {ListLayout::Five, {}, 5, {{"/m/a.txt", {"5", "1.5", "2.5", "-1"}}}, "/m/a.txt\t5\t1.5\t2.5\t-1\r\n"},
        {ListLayout::Three, {}, 3, {{"/m/a.txt", {"     5", "50%"}}}, "/m/a.txt\t     5\t50%\r\n"},
    };
    for (const Case& c : cases) {
        const QString p = d.path() + "/list.lst";
        ASSERT_TRUE(SaveFileList(p, c.layout, c.titles, c.rows));
        EXPECT_EQ(text::readText(p), c.text);
        std::vector<ListRow> back;
        int64_t total = -1;
        ASSERT_TRUE(LoadFileList(p, ListReader{c.width}, back, total));
        EXPECT_EQ(back, c.rows) << c.text.toStdString();
    }
    // A frmFilterCorvel row (six columns) keeps four cells; the sixth is not written.
    EXPECT_EQ(FileListText(ListLayout::Five, {}, {{"/a", {"1", "2", "3", "4", "5"}}}), "/a\t1\t2\t3\t4\r\n");
    // No rows: the file goes.
    const QString p = d.path() + "/list.lst";
    EXPECT_TRUE(SaveFileList(p, ListLayout::Pair, {}, {}));
    EXPECT_FALSE(QFile::exists(p));
    EXPECT_TRUE(SaveFileList(p, ListLayout::Pair, {}, {}));  // nothing to delete is no failure
}

TEST(FileListFile, ReaderTable) {
    struct Case {
        const char* line;
        int width;
        bool atLeast;
        int rows;
        int64_t total;
    };
    const Case cases[] = {
        {"文件名\t行数", 2, false, 0, 0},  // the header line
        {"/a\t   123", 2, false, 1, 123},
        {"/a\t12.7", 2, false, 1, 12},
        {"/a\t-2.5", 2, false, 1, -3},
        {"/a\tabc", 2, false, 0, 0},
        {"/a\t", 2, false, 0, 0},
        {"/a\t5\t", 2, false, 0, 0},  // a trailing TAB makes three fields
        {"/a\t5\t", 2, true, 1, 5},   // ... which a reader of two or more takes
        {"/a\t5\tx\ty", 2, true, 1, 5},
        {"\t5", 2, false, 1, 5},  // an empty path
        {"/a\t5\t1", 3, false, 1, 5},
        {"/a\t5", 3, false, 0, 0},
        {"/a\t5\t1\t2\t3", 5, false, 1, 5},
        // The total is a Long: the row that would carry it past one ends the reading, listed
        // and not counted.
        {"/a\t3000000000", 2, false, 1, 0},
        {"/a\t2147483647\r\n/b\t1\r\n/c\t2", 2, false, 2, 2147483647LL},
        {"/a\t-2147483648\r\n/b\t-1\r\n/c\t2", 2, false, 2, -2147483648LL},
        {"/a\t2147483646\r\n/b\t1\r\n/c\t-5", 2, false, 3, 2147483642LL},
    };
    for (const Case& c : cases) {
        int64_t total = -1;
        const auto rows = ParseFileList(QString::fromUtf8(c.line), ListReader{c.width, c.atLeast}, total);
        EXPECT_EQ(static_cast<int>(rows.size()), c.rows) << c.line;
        EXPECT_EQ(total, c.total) << c.line;
        if (!rows.empty()) EXPECT_EQ(rows[0].cells.size(), c.width - 1) << c.line;
    }
}

TEST(FileListFile, LoadingLineEndsMissingAndEmptyFiles) {
    QTemporaryDir d;
    const QString p = d.path() + "/l.lst";
    std::vector<ListRow> rows{{"keep", {"1"}}};
    int64_t total = 1;
    EXPECT_FALSE(LoadFileList(p, {}, rows, total));  // missing: untouched
    putBytes(p, "");
    EXPECT_FALSE(LoadFileList(p, {}, rows, total));  // empty: untouched
    EXPECT_EQ(rows.size(), 1u);
    // LF ends are line ends as well.
    putBytes(p, "/a\t1\n/b\t2\n");
    ASSERT_TRUE(LoadFileList(p, {}, rows, total));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(total, 3);
    // Rows whose file is gone are kept unless the reader drops them.
    const QString real = d.path() + "/real.txt";
    putBytes(real, "x\r\n");
    putBytes(p, (real + "\t1\r\n" + d.path() + "/gone.txt\t2\r\n").toUtf8());
    ASSERT_TRUE(LoadFileList(p, {}, rows, total));
    EXPECT_EQ(rows.size(), 2u);
    ListReader dropping;
    dropping.dropVanished = true;
    ASSERT_TRUE(LoadFileList(p, dropping, rows, total));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(total, 1);
}

TEST(FileListFile, CountTextsAndValues) {
    EXPECT_EQ(CountText(123, 6), "   123");
    EXPECT_EQ(CountText(123, 7), "    123");
    EXPECT_EQ(CountText(0, 6), "     0");
    EXPECT_EQ(CountText(1234567, 6), "1234567");
    EXPECT_EQ(CountText(7, 0), "7");
    EXPECT_EQ(CountText(7, 6, true), "7     ");
    EXPECT_EQ(CountValue("   123"), 123);
    EXPECT_EQ(CountValue("12.5x"), 12.5);
    EXPECT_EQ(CountValue("-3"), -3);
    EXPECT_EQ(CountValue("x12"), 0);
    EXPECT_EQ(CountValue(""), 0);
}

}  // namespace test_file_list_file
