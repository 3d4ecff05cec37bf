/*
 * Checks how a keyed list model sorts, summarises, exports and sizes its rows for a report view.
 * Each test puts the same three rows into a fresh model and judges the result by the cell texts,
 * mostly those of the first column. The model remembers its sort column, direction, sort kinds and
 * summary block between calls, so the steps within a test build on each other and cannot be
 * reordered freely. A tree view is attached only for column widths and the redraw lock.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>

#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"

namespace test_report_list {

using ui::KeyedListModel;

// Three files with a count and an average; the keys are the paths.
void fill(KeyedListModel& m) {
    m.setHeaders({QStringLiteral("文件名"), QStringLiteral("条数"), QStringLiteral("平均")});
    // The counts 12, 9 and 100 order differently as text and as numbers, so a sort of the wrong
    // kind shows up.
    m.addRow(QStringLiteral("a.txt"),
             {QStringLiteral("a.txt"), QStringLiteral("12"), QStringLiteral("7.50")});
    m.addRow(QStringLiteral("b.txt"), {QStringLiteral("b.txt"), QStringLiteral("9"), QStringLiteral("8.25")});
    m.addRow(QStringLiteral("c.txt"), {QStringLiteral("c.txt"), QStringLiteral("100"), QStringLiteral("6")});
}

QStringList firstColumn(const KeyedListModel& m) { return m.columnTexts(0); }

TEST(ReportList, TextAndNumericSorts) {
    KeyedListModel m;
    fill(m);
    m.sortBy(1, Qt::AscendingOrder);  // text: "100" < "12" < "9"
    EXPECT_EQ(firstColumn(m), (QStringList{"c.txt", "a.txt", "b.txt"}));
    // The kind belongs to the column and is used by the next sort: 9, 12, 100 now gives b, a, c.
    m.setSortKind(1, KeyedListModel::SortKind::Numeric);
    m.sortBy(1, Qt::AscendingOrder);
    EXPECT_EQ(firstColumn(m), (QStringList{"b.txt", "a.txt", "c.txt"}));
    m.sortBy(1, Qt::DescendingOrder);
    EXPECT_EQ(firstColumn(m), (QStringList{"c.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(m.rowOf(QStringLiteral("b.txt")), 2);  // keys follow the rows
}

TEST(ReportList, HeaderClicksReverseTheSameColumnAndKeepTheDirectionForAnother) {
    // If the first and third arguments name the same column, the order flips between 0 (ascending)
    // and 1 (descending). If they differ, the middle argument is returned unchanged.
    EXPECT_EQ(ui::NextSortOrder(0, 0, 0), 1);
    EXPECT_EQ(ui::NextSortOrder(0, 1, 0), 0);
    EXPECT_EQ(ui::NextSortOrder(0, 1, 2), 1);
    EXPECT_EQ(ui::NextSortOrder(2, 0, 1), 0);

    KeyedListModel m;
    EXPECT_EQ(m.clickSort(0), Qt::AscendingOrder);  // an empty list remembers nothing
    EXPECT_EQ(m.sortOrderIndex(), 0);
    fill(m);
    m.setSortKind(2, KeyedListModel::SortKind::Numeric);
    // A new model remembers column 0 as ascending, and the click on the empty list did not change
    // that, so this click turns it to descending.
    EXPECT_EQ(m.clickSort(0), Qt::DescendingOrder);  // first click on the remembered column
    EXPECT_EQ(firstColumn(m), (QStringList{"c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(m.clickSort(2), Qt::DescendingOrder);  // another column keeps descending
    EXPECT_EQ(firstColumn(m), (QStringList{"b.txt", "a.txt", "c.txt"}));
    EXPECT_EQ(m.clickSort(2), Qt::AscendingOrder);  // the same column again reverses
    EXPECT_EQ(firstColumn(m), (QStringList{"c.txt", "a.txt", "b.txt"}));
}

TEST(ReportList, SummaryRowsHoldHandValues) {
    KeyedListModel m;
    fill(m);
    // The block has four rows: an empty separator, minimum, maximum and mean. With the three data
    // rows that makes 7.
    m.appendSummary({1, 2}, 2);
    ASSERT_EQ(m.count(), 7);
    EXPECT_TRUE(m.hasSummary());
    EXPECT_EQ(m.row(3).texts.value(0), QString());
    // The extremes appear without padding to two decimals: "6", not "6.00".
    EXPECT_EQ(m.row(4).texts, (QStringList{"最小值", "9", "6"}));
    EXPECT_EQ(m.row(5).texts, (QStringList{"最大值", "100", "8.25"}));
    // The means are rounded to the requested two decimals: 121 / 3 gives 40.33 and 21.75 / 3 gives
    // 7.25.
    EXPECT_EQ(m.row(6).texts, (QStringList{"平均值", "40.33", "7.25"}));
    // Sorting keeps the block at the end; a second summary replaces the first.
    m.setSortKind(1, KeyedListModel::SortKind::Numeric);
    m.sortBy(1, Qt::AscendingOrder);
    EXPECT_EQ(firstColumn(m).mid(0, 3), (QStringList{"b.txt", "a.txt", "c.txt"}));
    m.sortBy(0, Qt::DescendingOrder);
    EXPECT_EQ(m.row(6).texts.value(0), QStringLiteral("平均值"));
    // Still 7 rows, and the mean is 121 / 3 with one decimal, so the old block is neither kept nor
    // counted as data. Column 2 was not asked for and stays empty.
    m.appendSummary({1}, 1);
    ASSERT_EQ(m.count(), 7);
    EXPECT_EQ(m.row(6).texts, (QStringList{"平均值", "40.3", ""}));
    EXPECT_TRUE(m.removeSummary());
    EXPECT_EQ(m.count(), 3);
    EXPECT_FALSE(m.removeSummary());
    KeyedListModel empty;
    // With no data rows there is nothing to summarise, so no block is added.
    empty.appendSummary({1});
    EXPECT_EQ(empty.count(), 0);
}

TEST(ReportList, TabExportAndGbkPadding) {
    KeyedListModel m;
    fill(m);
    EXPECT_EQ(m.tabText(),
              QStringLiteral("文件名\t条数\t平均\r\na.txt\t12\t7.50\r\nb.txt\t9\t8.25\r\nc.txt\t100\t6\r\n"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    // Passing false leaves out the header line. The file is written as GBK, and its last row also
    // ends in CRLF.
    ASSERT_TRUE(m.saveTabFile(path, false));
    EXPECT_EQ(text::readBytes(path),
              text::toGbk(QStringLiteral("a.txt\t12\t7.50\r\nb.txt\t9\t8.25\r\nc.txt\t100\t6\r\n")));
    // The subfolder does not exist, so the write fails and is reported by the return value.
    EXPECT_FALSE(m.saveTabFile(dir.filePath(QStringLiteral("no/list.txt"))));

    // Width counts GBK bytes, not characters: 中文 takes 4 of 6, which leaves two spaces. Padding
    // goes in front unless the third argument is true, and a text that is too long is not cut.
    EXPECT_EQ(KeyedListModel::padCell(QStringLiteral("中文"), 6), QStringLiteral("  中文"));
    EXPECT_EQ(KeyedListModel::padCell(QStringLiteral("中文"), 6, true), QStringLiteral("中文  "));
    EXPECT_EQ(KeyedListModel::padCell(QStringLiteral("12"), 6), QStringLiteral("    12"));
    EXPECT_EQ(KeyedListModel::padCell(QStringLiteral("1234567"), 6), QStringLiteral("1234567"));
}

TEST(ReportList, WidthCapAndRedrawLock) {
    KeyedListModel m;
    fill(m);
    // 300 letters need far more than 120 pixels, so the cap decides the width of column 0.
    m.addRow(QStringLiteral("long"),
             {QString(300, QLatin1Char('x')), QStringLiteral("1"), QStringLiteral("1")});
    QTreeView view;
    view.setModel(&m);
    ui::AutoSizeColumnsCapped(&view, 0, 120);
    EXPECT_EQ(view.header()->sectionSize(0), 120);
    EXPECT_GT(view.header()->sectionSize(1), 0);
    {
        // Updates are off only while the lock lives; its destructor turns them on again.
        ui::RedrawLock lock(&view);
        EXPECT_FALSE(view.updatesEnabled());
    }
    EXPECT_TRUE(view.updatesEnabled());
}

}  // namespace test_report_list
