// The average matching window's display: the list, the extended grid, the single-bet grid
// with its groups, averages and merged summary rows, the limit list, other layouts, rows of
// a foreign file with short arrays, the editable cells and the grid edits, and a picture.
#include <gtest/gtest.h>

#include <QTableView>

#include "AveRowsFixture.h"
#include "PictureChecks.h"
#include "model/GlobalTables.h"
#include "platform/ui/KeyedListModel.h"
#include "tools/oddsmatch/AveMatchDisplay.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "uikit/FlexGrid.h"

namespace test_ave_match_display {

using ave_rows_fixture::MakeAveRow;
using ave_rows_fixture::MakeAveRows;
using ave_rows_fixture::SetAveGroup;
using oddsmatch::AveMatchDisplay;
using stats::AveMatchRow;
using uikit::FlexGrid;

// Collects the texts of one grid row over all its columns, so that comparing the whole list also
// checks the column count; a comparison through mid() leaves that open.
QStringList gridRow(const FlexGrid* g, int r) {
    QStringList t;
    for (int c = 0; c < g->cols(); ++c) t << g->text(r, c);
    return t;
}

// Each test gets an empty table and a display bound to it. A test fills `rows` first and then
// calls ShowAveMatchTable, which fills the list and shows the first row in the grids;
// ShowAveMatchRow changes the row shown, and StoreGridEdits carries cell texts back into a row.
class AveMatchDisplayTest : public ::testing::Test {
protected:
    // The precision is a global that one test sets to 3. It is set before and after each test so
    // that the expected two-decimal texts do not depend on the test order.
    void SetUp() override { model::MatchPrecision = 2; }
    void TearDown() override { model::MatchPrecision = 2; }
    std::vector<AveMatchRow> rows;
    // The display sees later changes of `rows` without being told of a new table, so the vector
    // must outlive it. Members are destroyed in reverse order, so `rows` has to stay declared
    // above `view`.
    AveMatchDisplay view{rows};
};

TEST_F(AveMatchDisplayTest, TwoGroupsFillListGridsAndLimits) {
    rows = MakeAveRows(3);
    // A smaller number in the middle row: MaxFileNumber must still come out as 12.
    rows[1].FileNumber = 7;
    rows[0].GroupRange()[1] = QStringLiteral("3-5");
    rows[0].SuperRange() = QStringLiteral("5-14");
    rows[0].AveRange() = QStringLiteral("4.7-12.8");
    rows[0].AveAdjRange() = QStringLiteral("1.95-8.40");
    // A lowest value of 0 with a highest of 8 must show as "0-8"; only the pair 0-0 is left empty.
    rows[0].AllMin() = 0;
    rows[0].AllMax() = 8;
    rows[0].AveMin = 1.5f;
    rows[0].AveMax = 7.25f;
    rows[2].Hits = 12;
    ASSERT_EQ(view.ShowAveMatchTable(false), 3);
    // CurrentRow counts from 1, while ShowAveMatchRow and StoreGridEdits take an index from 0.
    EXPECT_EQ(view.CurrentRow, 1);
    EXPECT_TRUE(view.GridReady());
    EXPECT_EQ(view.MaxFileNumber, 12);

    // The list: 彩果 stays empty when shown without hits.
    ASSERT_EQ(view.mediaModel->count(), 3);
    // Columns 0 to 5 are serial number, author, hits and the three choice counts; the 14 single
    // lines follow, so the extended ranges start at column 6 + 14 = 20.
    EXPECT_EQ(view.mediaModel->row(0).texts.mid(0, 8),
              QStringList({"1", QStringLiteral("老周"), "", "9", "4", "2", "8", "7"}));
    EXPECT_EQ(view.mediaModel->text(2, 2), QString());
    EXPECT_EQ(view.mediaModel->row(0).texts.mid(20), QStringList({"3-9", "5", "2-6"}));
    ASSERT_EQ(view.ShowAveMatchTable(true), 3);
    EXPECT_EQ(view.mediaModel->text(2, 2), QStringLiteral("12"));

    // The extended grid: S + 7 columns, headers, the S = 14 colours.
    const FlexGrid* ext = view.grdMatchExt;
    ASSERT_EQ(ext->cols(), 21);
    EXPECT_EQ(gridRow(ext, 0), oddsmatch::ExtGridHeaders(rows[0]));
    EXPECT_EQ(gridRow(ext, 1).mid(0, 8), QStringList({"", "9", "4", "2", "8", "7", "6", ""}));
    EXPECT_EQ(ext->cellForeColor(1, 4), QColor(0, 0, 255));
    EXPECT_EQ(ext->cellForeColor(1, 6), QColor(255, 0, 0));
    EXPECT_EQ(ext->cellBackColor(0, 3), FlexGrid::kHeaderBack);

    // The single-bet grid: 4G + 7 rows.
    const FlexGrid* s = view.grdMatchSingle;
    // With ten files G is 2, so 4 * 2 + 7 = 15 rows. Group g starts at row 4g with its headers,
    // followed by the hits, the averages at the lowest hit count and those at the highest.
    ASSERT_EQ(s->rows(), 15);
    EXPECT_EQ(gridRow(s, 0), QStringList({QStringLiteral("1匹配"), QStringLiteral("2匹配"),
                                          QStringLiteral("3匹配"), QStringLiteral("4匹配"),
                                          QStringLiteral("5匹配"), QStringLiteral("       A       ")}));
    EXPECT_EQ(s->text(4, 0), QStringLiteral("6匹配"));
    EXPECT_EQ(s->text(4, 5), QStringLiteral("       B       "));
    // File j has j % 4 to j % 4 + 5, so the fifth file (j = 4) starts again at 0-5.
    EXPECT_EQ(gridRow(s, 1), QStringList({"0-5", "1-6", "2-7", "3-8", "0-5", ""}));
    EXPECT_EQ(gridRow(s, 2),
              QStringList({"2.50-3.00", "2.50-3.00", "2.50-3.00", "2.50-3.00", "2.50-3.00", ""}));
    EXPECT_EQ(gridRow(s, 3).mid(0, 5), QStringList(5, QStringLiteral("4.00-6.25")));
    // The text of group 1 stands in the hits row of its block, 4 * 1 + 1 = 5, in the column after
    // the five files.
    EXPECT_EQ(s->text(5, 5), QStringLiteral("3-5"));
    EXPECT_EQ(s->cellBackColor(2, 0), QColor(255, 255, 232));
    EXPECT_FALSE(s->cellBackColor(2, 5).isValid());
    EXPECT_EQ(s->cellBackColor(4, 5), FlexGrid::kHeaderBack);
    const QString labels[6] = {QStringLiteral("差值："),     QStringLiteral("原始："),
                               QStringLiteral("超媒："),     QStringLiteral("平均："),
                               QStringLiteral("平均差值："), QStringLiteral("平均加减：")};
    for (int k = 0; k < 6; ++k) {
        // The six summary rows start at 4G + 1 = 9. The label is read at both ends of the merged
        // cell, so it must be found from any column the merge covers.
        EXPECT_EQ(s->text(9 + k, 0), labels[k]);
        EXPECT_EQ(s->text(9 + k, 4), labels[k]);
        EXPECT_EQ(s->columnSpan(9 + k, 0), 5) << k;  // one merged label
        EXPECT_EQ(s->cellBackColor(9 + k, 2), FlexGrid::kHeaderBack);
    }
    EXPECT_EQ(s->columnSpan(1, 0), 1);
    const QStringList values = {"0-8", "", "5-14", "4.7-12.8", "1.50-7.25", "1.95-8.40"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(s->text(9 + k, 5), values[k]) << k;

    // Editable: the group cells, 超媒, 平均 and 平均加减.
    QList<int> editable;
    // Each editable cell is noted as row * 10 + column, which stays unambiguous because the
    // columns end at 5: 115 is row 11, column 5.
    for (int r = 0; r < s->rows(); ++r)
        for (int c = 0; c < 6; ++c)
            if (view.CellEditable(r, c)) editable << r * 10 + c;
    EXPECT_EQ(editable, QList<int>({15, 55, 115, 125, 145}));

    // The limit list: the hit counts that occurred, padded after the text.
    ASSERT_EQ(view.limitModel->count(), 2);
    // The averages are padded to precision + 3 characters, here 5: "1.50" gets one blank and
    // "12.75" none. The hit count is padded to 2.
    EXPECT_EQ(view.limitModel->row(0).texts, QStringList({"3 ", "1.50 ", "2.25 "}));
    EXPECT_EQ(view.limitModel->row(1).texts, QStringList({"9 ", "12.75", "13.50"}));
    EXPECT_EQ(view.limitModel->headers(),
              QStringList({QStringLiteral("中"), QStringLiteral("最小"), QStringLiteral("最大")}));
    const auto alignment = [&](int c) {
        return view.limitModel->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1), Qt::AlignRight);  // the averages right-aligned
    EXPECT_EQ(alignment(2), Qt::AlignRight);
    EXPECT_EQ(alignment(0), Qt::Alignment());
    // The first click on the first column sorts it descending.
    EXPECT_EQ(view.limitModel->clickSort(0), Qt::DescendingOrder);
    EXPECT_EQ(view.limitModel->text(0, 0), QStringLiteral("9 "));

    // Another row: the values follow it, the layout stays.
    view.ShowAveMatchRow(2);
    EXPECT_EQ(ext->text(1, 0), QStringLiteral("12"));
    // The third row has no text for group 1, so the "3-5" of the first row must be cleared and not
    // left standing.
    EXPECT_EQ(s->text(5, 5), QString());
    EXPECT_EQ(s->text(13, 5), QString());
    view.ShowAveMatchRow(3);  // outside: nothing
    EXPECT_EQ(ext->text(1, 0), QStringLiteral("12"));
}

TEST_F(AveMatchDisplayTest, MissingLibraryZeroHitsAndPrecision) {
    rows = {MakeAveRow(1, 5)};
    SetAveGroup(rows[0], 0, 0, 0);
    for (auto& v : rows[0].SetAve()) std::fill(v.begin(), v.end(), 0.0f);  // an empty library
    rows[0].HitAve() = {};
    ASSERT_EQ(view.ShowAveMatchTable(false), 1);
    const FlexGrid* s = view.grdMatchSingle;
    // One group gives 4 * 1 + 7 = 11 rows, which moves the summary rows to 5 through 10.
    ASSERT_EQ(s->rows(), 11);
    EXPECT_EQ(s->text(2, 0), QStringLiteral("0.00-0.00"));
    EXPECT_EQ(s->text(3, 4), QStringLiteral("0.00-0.00"));
    EXPECT_EQ(s->text(5, 5), QString());  // 差值 of 0-0 stays empty
    EXPECT_EQ(s->text(9, 5), QString());  // so does 平均差值
    EXPECT_EQ(view.limitModel->count(), 0);

    // The precision is read whenever a row is shown, so ShowAveMatchRow alone brings the new
    // decimals into the grid and the limit list.
    model::MatchPrecision = 3;
    rows[0].HitAve()[0][14] = 1.5f;
    rows[0].HitAve()[1][14] = 2.0f;
    view.ShowAveMatchRow(0);
    EXPECT_EQ(s->text(2, 0), QStringLiteral("0.000-0.000"));
    ASSERT_EQ(view.limitModel->count(), 1);
    // With three decimals the averages are padded to 6 characters; the two-digit hit count needs
    // no blank.
    EXPECT_EQ(view.limitModel->row(0).texts, QStringList({"14", "1.500 ", "2.000 "}));
}

TEST_F(AveMatchDisplayTest, OtherLayoutsAndForeignRows) {
    // Nine single lines: six list columns, no S = 14 colours.
    rows = MakeAveRows(2, 5);
    for (AveMatchRow& r : rows) r.SingleMatch().resize(9);
    ASSERT_EQ(view.ShowAveMatchTable(false), 2);
    // The list keeps its 23 columns. With any line count tested here other than 14, the 14
    // single-line and 3 extended columns stay empty.
    EXPECT_EQ(view.mediaModel->row(0).texts.mid(6), QStringList(17, QString()));
    EXPECT_EQ(view.mediaModel->row(0).texts.mid(0, 6),
              QStringList({"1", QStringLiteral("老周"), "", "9", "4", "2"}));
    const FlexGrid* ext = view.grdMatchExt;
    // S + 7 with S = 9. The colours at the fixed columns 4 and 6 belong to S = 14, whereas the two
    // checked below move with S.
    ASSERT_EQ(ext->cols(), 16);
    EXPECT_FALSE(ext->cellForeColor(1, 4).isValid());
    EXPECT_FALSE(ext->cellForeColor(1, 6).isValid());
    EXPECT_EQ(ext->cellForeColor(1, 10), QColor(255, 0, 0));  // 1胆 at S + 1
    EXPECT_EQ(ext->cellForeColor(1, 14), QColor(0, 0, 255));  // 最小值 at S + 5

    // A foreign file: the second row's arrays are shorter than the layout.
    rows = MakeAveRows(2, 10);
    // A reference into the vector: `rows` must not be reassigned or grown while it is in use.
    AveMatchRow& shortRow = rows[1];
    shortRow.SingleMatch().resize(5);
    // The two ends get different lengths: the file with index 6 has a lowest but no highest value,
    // and index 5 is the last that has both.
    shortRow.SetHits()[0].resize(7);
    shortRow.SetHits()[1].resize(6);
    shortRow.SetAve()[2].resize(3);
    shortRow.GroupRange() = QStringList{QStringLiteral("1-2")};
    shortRow.GroupSpare().clear();
    ASSERT_EQ(view.ShowAveMatchTable(false), 2);
    view.ShowAveMatchRow(1);
    // The layout comes from the first row with S = 14. The fourth line is empty because its value
    // is -1, the sixth because the row's array ends after five.
    EXPECT_EQ(gridRow(ext, 1).mid(4, 6), QStringList({"8", "7", "6", "", "5", ""}));
    EXPECT_EQ(gridRow(ext, 1).mid(18), QStringList({"3-9", "5", "2-6"}));  // in their columns
    const FlexGrid* s = view.grdMatchSingle;
    EXPECT_EQ(s->text(1, 4), QStringLiteral("0-5"));
    EXPECT_EQ(s->text(5, 0), QStringLiteral("1-6"));  // file 5: both ends present
    EXPECT_EQ(s->text(5, 1), QString());              // file 6: no highest value
    EXPECT_EQ(s->text(3, 3), QString());              // no average at the highest count
    EXPECT_EQ(s->text(3, 2), QStringLiteral("4.00-6.25"));
    EXPECT_EQ(s->text(1, 5), QStringLiteral("1-2"));
    EXPECT_EQ(s->text(5, 5), QString());

    // Edits go only into the groups the row has.
    view.grdMatchSingle->setText(1, 5, QStringLiteral("3-4"));
    // This row has only one group text, so the edit for group 1 must be dropped and the list must
    // not grow.
    view.grdMatchSingle->setText(5, 5, QStringLiteral("5-6"));
    view.grdMatchSingle->setText(11, 5, QStringLiteral("7-9"));
    view.grdMatchSingle->setText(12, 5, QStringLiteral("2.5-4"));
    view.grdMatchSingle->setText(14, 5, QStringLiteral("1.00-2.00"));
    view.StoreGridEdits(1);
    EXPECT_EQ(shortRow.GroupRange(), QStringList{QStringLiteral("3-4")});
    EXPECT_EQ(shortRow.SuperRange(), QStringLiteral("7-9"));
    EXPECT_EQ(shortRow.AveRange(), QStringLiteral("2.5-4"));
    EXPECT_EQ(shortRow.AveAdjRange(), QStringLiteral("1.00-2.00"));
    view.StoreGridEdits(2);  // outside: nothing
    // The argument only picks the row written to; the texts are whatever the grid holds, here
    // still those of the other row. Row 0 has two groups and so takes both. A caller must
    // therefore pass the row on show, or another row is overwritten.
    view.StoreGridEdits(0);
    EXPECT_EQ(rows[0].GroupRange(), QStringList({QStringLiteral("3-4"), QStringLiteral("5-6")}));
}

TEST_F(AveMatchDisplayTest, AnEmptyTableLeavesThePreviousDisplay) {
    rows = MakeAveRows(2);
    ASSERT_EQ(view.ShowAveMatchTable(false), 2);
    // Set away from 1, the value a filled table gives, so that a reset by the empty table would be
    // noticed.
    view.CurrentRow = 2;
    rows.clear();
    EXPECT_EQ(view.ShowAveMatchTable(false), 0);
    EXPECT_EQ(view.mediaModel->count(), 2);
    EXPECT_EQ(view.grdMatchSingle->rows(), 15);
    EXPECT_EQ(view.grdMatchSingle->text(1, 0), QStringLiteral("0-5"));
    EXPECT_EQ(view.CurrentRow, 2);
    view.ShowAveMatchRow(0);  // no rows: nothing
    view.StoreGridEdits(0);
}

TEST_F(AveMatchDisplayTest, Picture) {
    rows = MakeAveRows(12);
    rows[0].SuperRange() = QStringLiteral("5-14");
    rows[0].AveAdjRange() = QStringLiteral("1.95-8.40");
    // The size is fixed before the window is shown, since both the cut-text checks and the row
    // heights below depend on it.
    view.resize(1100, 520);
    ASSERT_EQ(view.ShowAveMatchTable(false), 12);
    view.show();
    // Compared with an empty list, so that a failure prints every fault found by name.
    EXPECT_EQ(picture_checks::PictureProblems(view), QStringList());
    // Both grids are shown with every row in sight.
    for (const FlexGrid* g : {view.grdMatchExt, view.grdMatchSingle}) {
        EXPECT_TRUE(g->isVisibleTo(&view));
        int height = 0;
        // The heights are summed and held against the viewport, so a grid that needs vertical
        // scrolling fails.
        for (int r = 0; r < g->rows(); ++r) height += g->rowHeight(r);
        EXPECT_LE(height, g->viewport()->height()) << g->objectName().toStdString();
    }
    // The picture is written only when the environment variable names a file; a normal run leaves
    // none behind.
    const QString png = QString::fromLocal8Bit(qgetenv("QC_AVEDISPLAY_PNG"));
    if (!png.isEmpty()) EXPECT_TRUE(view.grab().save(png));
}

}  // namespace test_ave_match_display
