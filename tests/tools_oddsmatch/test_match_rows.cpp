// The combined matching window's presentation of its rows: the list, the extended grid with
// its headers and colours, the single-bet grid with its groups and merged label rows, the
// shown row, and the tab-separated row text of the exports.
#include <gtest/gtest.h>

#include <QTableView>
#include <QWidget>

#include "MatchRowsFixture.h"
#include "platform/ui/KeyedListModel.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "tools/oddsmatch/ProMatchDisplay.h"
#include "uikit/FlexGrid.h"

namespace test_match_rows {

using match_rows_fixture::MakeRow;
using match_rows_fixture::MakeRows;
using oddsmatch::ProMatchDisplay;
using stats::MatchRecord;

// Reads as many cells as the grid has columns, so comparing the result with a list also catches a
// wrong column count.
QStringList rowTexts(const uikit::FlexGrid* g, int r) {
    QStringList t;
    for (int c = 0; c < g->cols(); ++c) t << g->text(r, c);
    return t;
}

TEST(MatchRowText, GroupLettersGoOnAfterZ) {
    // The letters count without a zero digit: 25 is Z, 26 starts the two-letter names at AA, and
    // these run out at 26 + 26 * 26 - 1 = 701, so 702 is AAA. A negative group gives an empty
    // text.
    const std::pair<int, const char*> cases[] = {{0, "A"},     {1, "B"},   {25, "Z"},  {26, "AA"},
                                                 {27, "AB"},   {51, "AZ"}, {52, "BA"}, {701, "ZZ"},
                                                 {702, "AAA"}, {-1, ""}};
    for (const auto& [g, want] : cases) EXPECT_EQ(oddsmatch::GroupLetter(g), QLatin1String(want)) << g;
    EXPECT_EQ(oddsmatch::GroupHeaderText(27), QStringLiteral("    AB    "));
}

TEST(MatchRowText, HeadLineHeadersAndColours) {
    const MatchRecord r = MakeRow(1);
    const QStringList h = oddsmatch::ExtGridHeaders(r);
    ASSERT_EQ(h.size(), 21);
    // The column order that the colour checks index into: the result at 0, fourteen head lines at
    // 1 to 14 (7 and 11 have empty headers), the three 胆 at 15 to 17, then 差值1, 最小值 and 差值2 at 18
    // to 20.
    const QStringList want = {QStringLiteral("彩果"),
                              QStringLiteral("1赔"),
                              QStringLiteral("2赔"),
                              QStringLiteral("3赔"),
                              "1",
                              "2",
                              "3",
                              "",
                              "1",
                              "2",
                              "3",
                              "",
                              " 1",
                              " 2",
                              " 3",
                              QStringLiteral("1胆"),
                              QStringLiteral("2胆"),
                              QStringLiteral("3胆"),
                              QStringLiteral("差值1"),
                              QStringLiteral("最小值"),
                              QStringLiteral("差值2")};
    EXPECT_EQ(h, want);

    QList<int> blue, red;
    for (int c = 0; c < 21; ++c) {
        const oddsmatch::ExtColour k = oddsmatch::ExtColumnColour(14, c);
        if (k == oddsmatch::ExtColour::Blue) blue << c;
        if (k == oddsmatch::ExtColour::Red) red << c;
    }
    EXPECT_EQ(blue, QList<int>({4, 5, 8, 9, 19}));
    EXPECT_EQ(red, QList<int>({0, 6, 10, 15, 16, 17}));
    // Another number of head lines: the fixed colours alone.
    blue.clear();
    red.clear();
    // Ten head lines make 10 + 7 = 17 columns. The fixed colours move with that count: the red 胆
    // go from 15-17 to 11-13 and the blue 最小值 from 19 to 15, while the colours inside the head
    // lines drop out.
    for (int c = 0; c < 17; ++c) {
        const oddsmatch::ExtColour k = oddsmatch::ExtColumnColour(10, c);
        if (k == oddsmatch::ExtColour::Blue) blue << c;
        if (k == oddsmatch::ExtColour::Red) red << c;
    }
    EXPECT_EQ(blue, QList<int>({15}));
    EXPECT_EQ(red, QList<int>({0, 11, 12, 13}));
}

TEST(MatchRowText, RowTextLayouts) {
    std::vector<MatchRecord> rows = MakeRows(2);
    rows[0].StakeGroupTexts[0] = QStringLiteral("5-9");
    rows[0].Hits = 11;
    // The 21 extended-grid values with their empty fields kept, so a field's position still tells
    // its column; two more tabs then stand before the groups.
    const QString head =
        QStringLiteral("11\t9\t4\t2\t8\t7\t6\t\t5\t4\t3\t\t10\t11\t12\t9\t8\t7\t3-9\t5\t2-6\t\t");
    // A group is five table ranges followed by the group's own text. The first group has 5-9
    // there; the second has none, so the line ends on a tab.
    const QString groups = QStringLiteral("0-5\t1-6\t2-7\t3-8\t0-5\t5-9\t1-6\t2-7\t3-8\t0-5\t1-6\t");
    EXPECT_EQ(oddsmatch::GetMatchRowText(rows, 0, false), QStringLiteral("老周\t") + head + groups);
    EXPECT_EQ(oddsmatch::GetMatchRowText(rows, 0, true), head + groups);
    // The index counts from 0, so 2 is already one past the end of two rows; it gives an empty
    // text, as a negative index does.
    EXPECT_EQ(oddsmatch::GetMatchRowText(rows, 2, false), QString());
    EXPECT_EQ(oddsmatch::GetMatchRowText(rows, -1, false), QString());

    // No groups: the 差值2 field and two tabs end it; negative hits are empty.
    const std::vector<MatchRecord> bare = {MakeRow(1, 4)};
    EXPECT_EQ(oddsmatch::GetMatchRowText(bare, 0, true),
              QStringLiteral("\t9\t4\t2\t8\t7\t6\t\t5\t4\t3\t\t10\t11\t12\t9\t8\t7\t3-9\t5\t2-6\t\t"));
    // Twelve tables: the two whole groups only.
    std::vector<MatchRecord> twelve = {MakeRow(1, 12)};
    // 12 / 5 leaves two whole groups, as ten tables do, so both texts hold 22 + 11 = 33 tabs; the
    // two left-over tables add no fields.
    EXPECT_EQ(oddsmatch::GetMatchRowText(twelve, 0, true).count(u'\t'),
              oddsmatch::GetMatchRowText(rows, 0, true).count(u'\t'));
}

class MatchDisplayTest : public ::testing::Test {
protected:
    // The order matters: the view is built on the parent and on the rows, so both must be declared
    // before it, and they outlive it on destruction. The view works on this very vector: tests
    // refill it after construction and find grid edits in it.
    QWidget parent;
    std::vector<MatchRecord> rows;
    ProMatchDisplay view{&parent, rows};
};

TEST_F(MatchDisplayTest, StandardRowsFillListAndGrids) {
    rows = MakeRows(3);
    // The largest number sits in the middle row, so taking it from the first or the last row would
    // not give 107.
    rows[1].FileNumber = 107;
    rows[2].Hits = 12;
    rows[0].DiffMin = 0;
    rows[0].DiffMax = 3;
    rows[0].SuperCond = QStringLiteral("4-11");
    rows[0].StakeGroupTexts[1] = QStringLiteral("2-5");
    ASSERT_EQ(view.BuildMatchRows(true), 3);
    // SelectedRow counts from 1, while ShowMatchDetail and GridToMatchRow take an index from 0.
    EXPECT_EQ(view.SelectedRow, 1);
    EXPECT_EQ(view.MaxFileNumber, 107);
    EXPECT_TRUE(view.GridEditOn());

    // The list.
    ASSERT_EQ(view.mediaModel->count(), 3);
    EXPECT_EQ(view.mediaModel->columnCount(), 23);
    // The list puts the row number and the name before the 21 grid values, hence 23 columns: list
    // column c + 2 holds what the extended grid shows in column c. Negative hits leave column 2
    // empty.
    EXPECT_EQ(view.mediaModel->row(0).texts.mid(0, 10),
              QStringList({"1", QStringLiteral("老周"), "", "9", "4", "2", "8", "7", "6", ""}));
    EXPECT_EQ(view.mediaModel->row(0).texts.mid(20), QStringList({"3-9", "5", "2-6"}));
    EXPECT_EQ(view.mediaModel->text(2, 2), QStringLiteral("12"));

    // The extended grid: headers, colours, values of row 1.
    const uikit::FlexGrid* ext = view.grdMatchExt;
    ASSERT_EQ(ext->cols(), 21);
    EXPECT_EQ(rowTexts(ext, 0), oddsmatch::ExtGridHeaders(rows[0]));
    EXPECT_EQ(rowTexts(ext, 1).mid(0, 8), QStringList({"", "9", "4", "2", "8", "7", "6", ""}));
    EXPECT_EQ(rowTexts(ext, 1).mid(18), QStringList({"3-9", "5", "2-6"}));
    // Header and value row carry the same text colours; column 7, a head line with an empty
    // header, has none in either.
    for (int r = 0; r < 2; ++r) {
        for (int c : {4, 5, 8, 9, 19}) EXPECT_EQ(ext->cellForeColor(r, c), QColor(0, 0, 255)) << r << c;
        for (int c : {0, 6, 10, 15, 16, 17}) EXPECT_EQ(ext->cellForeColor(r, c), QColor(255, 0, 0)) << r << c;
        EXPECT_FALSE(ext->cellForeColor(r, 7).isValid());
    }
    EXPECT_EQ(ext->cellBackColor(0, 20), uikit::FlexGrid::kHeaderBack);
    EXPECT_FALSE(ext->cellBackColor(1, 20).isValid());

    // The single-bet grid: two groups.
    const uikit::FlexGrid* s = view.grdMatchSingle;
    // Two rows for each of the two groups, one blank row and four label rows: 2 * 2 + 1 + 4 = 9.
    ASSERT_EQ(s->rows(), 9);
    // A group is a header row above a value row. Columns 0 to 4 hold its tables and column 5 its
    // letter, with the group's text below, so StakeGroupTexts[1] appears at row 3, column 5.
    EXPECT_EQ(rowTexts(s, 0),
              QStringList({QStringLiteral("匹配1"), QStringLiteral("匹配2"), QStringLiteral("匹配3"),
                           QStringLiteral("匹配4"), QStringLiteral("匹配5"), QStringLiteral("    A    ")}));
    EXPECT_EQ(rowTexts(s, 1), QStringList({"0-5", "1-6", "2-7", "3-8", "0-5", ""}));
    EXPECT_EQ(s->text(2, 0), QStringLiteral("匹配6"));
    EXPECT_EQ(s->text(2, 5), QStringLiteral("    B    "));
    EXPECT_EQ(rowTexts(s, 3), QStringList({"1-6", "2-7", "3-8", "0-5", "1-6", "2-5"}));
    EXPECT_EQ(rowTexts(s, 4), QStringList({"", "", "", "", "", ""}));
    const QString labels[4] = {QStringLiteral("差值："), QStringLiteral("原始："), QStringLiteral("超媒："),
                               QStringLiteral("平均：")};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(s->text(5 + k, 0), labels[k]);
        EXPECT_EQ(s->columnSpan(5 + k, 0), 5) << k;  // the five label cells show as one
        EXPECT_EQ(s->cellBackColor(5 + k, 4), uikit::FlexGrid::kHeaderBack);
    }
    EXPECT_EQ(s->columnSpan(1, 0), 1);
    // A range is left empty when both ends are 0; a zero lower end alone does not hide it.
    EXPECT_EQ(s->text(5, 5), QStringLiteral("0-3"));  // 差值 0-3 shown
    EXPECT_EQ(s->text(6, 5), QString());              // 原始 0-0 empty
    EXPECT_EQ(s->text(7, 5), QStringLiteral("4-11"));
    // Editable: the group value cells, 超媒 and 平均.
    QList<int> editable;
    for (int r = 0; r < 9; ++r)
        if (view.CellEditable(r, 5)) editable << r;
    // 差值 and 原始 in rows 5 and 6 are display only, and so are the table ranges in columns 0 to 4.
    EXPECT_EQ(editable, QList<int>({1, 3, 7, 8}));
    EXPECT_FALSE(view.CellEditable(1, 4));

    // Another row shown; the layout stays.
    view.ShowMatchDetail(2);
    EXPECT_EQ(ext->text(1, 0), QStringLiteral("12"));
    EXPECT_EQ(s->text(5, 5), QString());
    EXPECT_EQ(s->text(7, 5), QString());
    view.ShowMatchDetail(3);  // outside: nothing
    EXPECT_EQ(ext->text(1, 0), QStringLiteral("12"));
}

TEST_F(MatchDisplayTest, GroupCountsFollowTheTables) {
    // Rows follow 2 * (tables / 5) + 5 with whole division: 12 tables give 9, 4 give 5 and 15 give
    // 11.
    rows = MakeRows(1, 12);
    view.BuildMatchRows(false);
    EXPECT_EQ(view.grdMatchSingle->rows(), 9);  // the last two tables are not shown
    rows = MakeRows(1, 4);
    view.BuildMatchRows(false);
    const uikit::FlexGrid* s = view.grdMatchSingle;
    ASSERT_EQ(s->rows(), 5);
    // Without a whole group the blank row comes first and the labels take rows 1 to 4.
    EXPECT_EQ(rowTexts(s, 0), QStringList({"", "", "", "", "", ""}));
    EXPECT_EQ(s->text(1, 0), QStringLiteral("差值："));
    EXPECT_EQ(s->text(4, 2), QStringLiteral("平均："));
    EXPECT_EQ(s->columnSpan(4, 0), 5);
    rows = MakeRows(1, 15);
    view.BuildMatchRows(false);
    EXPECT_EQ(view.grdMatchSingle->rows(), 11);
    EXPECT_EQ(view.grdMatchSingle->text(4, 5), QStringLiteral("    C    "));
    EXPECT_EQ(view.grdMatchSingle->columnSpan(7, 0), 5);
    // Row 3 was a merged label row in the five-row layout and is now the second group's value row,
    // so a rebuild has to undo old spans as well as set new ones.
    EXPECT_EQ(view.grdMatchSingle->columnSpan(3, 0), 1);  // the label rows of the layout before moved
}

TEST_F(MatchDisplayTest, TailLessTableAndOtherHeadLineCounts) {
    rows = MakeRows(1);
    rows[0].RangeCounts = {{{14, 2}, {0, 6}}};  // the first table without tail lines
    view.BuildMatchRows(false);
    // 差值1 joins the first numbers of the two pairs, 14 and 0. The 16 expected under 最小值 equals 14
    // + 2, although 0 + 6 is smaller.
    EXPECT_EQ(view.grdMatchExt->text(1, 18), QStringLiteral("14-0"));
    EXPECT_EQ(view.grdMatchExt->text(1, 19), QStringLiteral("16"));

    rows[0].ConditionCounts = {8, 7, 6, 5, 4, 3, 2, 1, 0, 9};
    view.BuildMatchRows(true);
    EXPECT_EQ(view.grdMatchExt->cols(), 17);
    const QStringList t = view.mediaModel->row(0).texts;
    ASSERT_EQ(t.size(), 23);
    // The grid shrinks to 17 columns but the list keeps its 23 fields; from field 6 on they are
    // empty, the 胆 and 差值 fields included.
    for (int c = 6; c < 23; ++c) EXPECT_EQ(t[c], QString()) << c;
    EXPECT_EQ(view.grdMatchExt->text(0, 11), QStringLiteral("1胆"));
    EXPECT_EQ(view.grdMatchExt->cellForeColor(0, 11), QColor(255, 0, 0));
    EXPECT_FALSE(view.grdMatchExt->cellForeColor(0, 4).isValid());
}

TEST_F(MatchDisplayTest, NoRowsLeaveTheScreenAlone) {
    rows = MakeRows(2);
    view.BuildMatchRows(false);
    // Set to 2 because a build with rows was seen to select 1, so a selection reset by the empty
    // build would show.
    view.SelectedRow = 2;
    rows.clear();
    EXPECT_EQ(view.BuildMatchRows(false), 0);
    EXPECT_EQ(view.mediaModel->count(), 2);
    EXPECT_EQ(view.grdMatchSingle->rows(), 9);
    EXPECT_EQ(view.grdMatchExt->text(0, 0), QStringLiteral("彩果"));
    EXPECT_EQ(view.SelectedRow, 2);
}

TEST_F(MatchDisplayTest, GridEditsGoBackIntoTheRow) {
    rows = MakeRows(2);
    view.BuildMatchRows(false);
    uikit::FlexGrid* s = view.grdMatchSingle;
    s->setText(1, 5, QStringLiteral("3-7"));
    s->setText(3, 5, QStringLiteral("2.5-6"));
    s->setText(7, 5, QStringLiteral("5-9"));
    s->setText(8, 5, QStringLiteral("3.5-7.2"));
    // The argument decides which record receives the cells: the texts land in rows[1] and rows[0]
    // keeps its empty SuperCond. A caller must pass the index of the row whose values the grid
    // holds.
    view.GridToMatchRow(1);
    EXPECT_EQ(rows[1].StakeGroupTexts, QStringList({QStringLiteral("3-7"), QStringLiteral("2.5-6")}));
    EXPECT_EQ(rows[1].SuperCond, QStringLiteral("5-9"));
    EXPECT_EQ(rows[1].AveCond, QStringLiteral("3.5-7.2"));
    EXPECT_EQ(rows[0].SuperCond, QString());
    // One past the end and below the start; no expectation follows, the calls just have to return
    // without writing to a row.
    view.GridToMatchRow(2);  // outside: nothing
    view.GridToMatchRow(-1);
}

}  // namespace test_match_rows
