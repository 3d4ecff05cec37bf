/*
 * Shows the match rows in a media list and two grids, and takes the typed conditions back into the
 * rows. BuildMatchRows fixes the grid layout from the group count of the first row;
 * ShowMatchDetail then writes one row's texts into that layout, and GridToMatchRow reads column 5
 * back. All of them rely on the same row arithmetic: group g has its header at 2g and its values
 * at 2g + 1, and four label rows close the grid. The rows are held by reference, so their vector
 * must outlive this object.
 */
#include "tools/oddsmatch/ProMatchDisplay.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ListViewHelpers.h"
#include "tools/oddsmatch/MatchGrids.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "uikit/FlexGrid.h"

namespace oddsmatch {

using stats::MatchRecord;
using uikit::FlexGrid;

namespace ProMatchDisplay_detail {

void headerCell(FlexGrid* g, int r, int c) { MatchHeaderCell(g, r, c); }

}  // namespace ProMatchDisplay_detail

ProMatchDisplay::ProMatchDisplay(QWidget* parent, std::vector<MatchRecord>& rows) : rows_(rows) {
    lvwMedia = MakeMatchMediaList(parent, mediaModel);

    grdMatchExt = new FlexGrid(parent);
    grdMatchExt->setObjectName(QStringLiteral("grdMatchExt"));
    grdMatchExt->setRows(2);
    grdMatchExt->setCols(21);

    grdMatchSingle = new FlexGrid(parent);
    grdMatchSingle->setObjectName(QStringLiteral("grdMatchSingle"));
    grdMatchSingle->setCols(6);
    grdMatchSingle->setRows(5);
    // The editor asks CellEditable through this object, so the display must stay at its address
    // while the grid is in use.
    grdMatchSingle->setCellEditor([this](int r, int c) { return CellEditable(r, c); },
                                  QStringLiteral("0123456789-.,"));
}

bool ProMatchDisplay::GridEditOn() const { return grdMatchSingle->editOn(); }
void ProMatchDisplay::setGridEditOn(bool on) { grdMatchSingle->setEditOn(on); }

// With two groups R is 9: rows 5 and 6 (computed ranges) are refused, rows 1 and 3 pass as odd, 7
// and 8 pass through the last test, and the empty row 4 fails it.
bool ProMatchDisplay::CellEditable(int r, int c) const {
    const int R = grdMatchSingle->rows();
    if (c != 5 || r == R - 3 || r == R - 4) return false;
    if (grdMatchSingle->cellBackColor(r, c) == FlexGrid::kHeaderBack) return false;
    return r % 2 == 1 || r >= R - 4;
}

// The result points into `row`, so it is good only while that row stays in place. An even r above
// the label rows gives the group before it (2 gives group 0), so pass only rows that CellEditable
// accepts.
QString* ProMatchDisplay::EditedField(MatchRecord& row, int r) const {
    const int R = grdMatchSingle->rows();
    if (r == R - 1) return &row.AveCond;
    if (r == R - 2) return &row.SuperCond;
    const int g = (r - 1) / 2;
    // The test r >= 1 is needed because (0 - 1) / 2 is 0 in C++, which would turn row 0 into group
    // 0.
    return r >= 1 && g < row.StakeGroupTexts.size() ? &row.StakeGroupTexts[g] : nullptr;
}

int32_t ProMatchDisplay::BuildMatchRows(bool showHits) {
    using namespace ProMatchDisplay_detail;
    if (rows_.empty()) return 0;
    const MatchRecord& first = rows_.front();
    const int32_t n = HeadLineCount(first);
    // The namespace must be spelled out: the member of the same name hides the function here.
    MaxFileNumber = oddsmatch::MaxFileNumber(rows_);
    FillMatchMediaList(lvwMedia, mediaModel, rows_, n, showHits);
    setGridEditOn(false);

    // The extended grid.
    FlexGrid* ext = grdMatchExt;
    SetUpMatchExtGrid(ext, first, n);

    // The single-bet grid.
    FlexGrid* single = grdMatchSingle;
    const int32_t G = GroupCount(first);
    single->clear();
    single->setMergeCells(true);
    // Two rows per group, one empty row and four label rows: two groups give 9 rows, 0 to 8.
    single->setRows(2 * G + 5);
    for (int32_t g = 0; g < G; ++g) {
        for (int c = 0; c < 5; ++c) {
            headerCell(single, 2 * g, c);
            // Numbers run on across the groups: g = 1, c = 2 gives 8.
            single->setText(2 * g, c, QStringLiteral("匹配") + QString::number(5 * g + c + 1));
        }
        headerCell(single, 2 * g, 5);
        single->setText(2 * g, 5, GroupHeaderText(g));
    }
    const QString labels[4] = {QStringLiteral("差值："), QStringLiteral("原始："), QStringLiteral("超媒："),
                               QStringLiteral("平均：")};
    for (int k = 0; k < 4; ++k) {
        const int r = 2 * G + 1 + k;
        // The label goes into all five columns so that merging can join the equal neighbours into
        // one cell.
        for (int c = 0; c < 5; ++c) {
            headerCell(single, r, c);
            single->setText(r, c, labels[k]);
            single->setMergeCol(c, true);
        }
        single->setMergeRow(r, true);
    }

    SelectedRow = 1;
    // The values go in before the columns are fitted, so that the widths take them into account.
    ShowMatchDetail(0);
    ext->AutoFitGridColumns(0);
    single->AutoFitGridColumns(0);
    setGridEditOn(true);
    return int32_t(rows_.size());
}

// Leaves SelectedRow alone, so the caller keeps it in step. Positions come from this row's own
// group count, which must equal that of the first row, or the texts land in the wrong grid rows.
void ProMatchDisplay::ShowMatchDetail(int32_t index) {
    if (index < 0 || size_t(index) >= rows_.size()) return;
    const MatchRecord& r = rows_[size_t(index)];
    const QStringList values = ExtGridValues(r);
    for (int c = 0; c < values.size(); ++c) grdMatchExt->setText(1, c, values[c]);

    const int32_t G = GroupCount(r);
    FlexGrid* single = grdMatchSingle;
    for (int32_t g = 0; g < G; ++g) {
        for (int k = 0; k < 5; ++k) single->setText(2 * g + 1, k, TableRangeText(r, 5 * g + k));
        single->setText(2 * g + 1, 5, r.StakeGroupTexts.value(g));
    }
    single->setText(2 * G + 1, 5, ComputedRangeText(r.DiffMin, r.DiffMax));
    single->setText(2 * G + 2, 5, ComputedRangeText(r.RawMin, r.RawMax));
    single->setText(2 * G + 3, 5, r.SuperCond);
    single->setText(2 * G + 4, 5, r.AveCond);
}

// The grid does not know whose texts it holds: `index` must be the row shown last, or another
// row's conditions are overwritten.
void ProMatchDisplay::GridToMatchRow(int32_t index) {
    if (index < 0 || size_t(index) >= rows_.size()) return;
    MatchRecord& r = rows_[size_t(index)];
    const int32_t G = GroupCount(r);
    for (int32_t g = 0; g < G && g < r.StakeGroupTexts.size(); ++g)
        r.StakeGroupTexts[g] = grdMatchSingle->text(2 * g + 1, 5);
    r.SuperCond = grdMatchSingle->text(2 * G + 3, 5);
    r.AveCond = grdMatchSingle->text(2 * G + 4, 5);
}

}  // namespace oddsmatch
