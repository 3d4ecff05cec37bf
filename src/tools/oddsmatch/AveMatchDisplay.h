#pragma once
// The average matching window's view of its rows (stats::AveMatchTable()): the media list
// lvwMedia (one item per row), and for the shown row the extended grid grdMatchExt (header
// row and value row), the single-bet grid grdMatchSingle and the limit list lvwAveLimit
// (lowest and highest library average per hit count).
//
// grdMatchSingle, for G groups of five bet files (G of the first row, the layout):
//   rows 4g .. 4g+3   header "j匹配" per file and the group letter between seven blanks;
//                     the files' hit ranges and GroupRange(g) (editable); the averages at
//                     the lowest hit count (pale yellow) and GroupSpare(g); the averages at the
//                     highest hit count
//   rows 4G+1 ..      "差值：", "原始：", "超媒：" (editable), "平均：" (editable), "平均差值：",
//   4G+6              "平均加减：" (editable), the labels merged over columns 0-4, the values
//                     in column 5
// The editable cells (column 5 of the group value rows, 超媒, 平均 and 平均加减) take digits,
// "-", "." and ","; what is typed stays in the grid until StoreGridEdits copies it into a
// row. A row whose arrays are shorter than the layout shows empty cells.
//
// The window state that goes with the view: CurrentRow (1-based row shown, 0 for none),
// GridReady (the grid's editing on) and MaxFileNumber.
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/ui/ListViewHelpers.h"
#include "stats/MatchKernel.h"
#include "tools/oddsmatch/MatchRowsView.h"

class QTableView;
namespace ui {
class KeyedListModel;
}
namespace uikit {
class FlexGrid;
}

namespace oddsmatch {

class AveMatchDisplay : public QWidget, public MatchRowsView {
    Q_OBJECT
public:
    explicit AveMatchDisplay(std::vector<stats::AveMatchRow>& rows, QWidget* parent = nullptr);

    QTableView* lvwMedia;
    ui::KeyedListModel* mediaModel;
    uikit::FlexGrid* grdMatchExt;
    uikit::FlexGrid* grdMatchSingle;
    QTableView* lvwAveLimit;
    ui::KeyedListModel* limitModel;

    // Fills the list (彩果 only with withHits), lays both grids out for the first row's shape
    // and shows row 1. With no rows nothing on screen changes and the result is 0; else the
    // number of rows.
    int32_t ShowAveMatchTable(bool withHits);
    // Fills the value cells of both grids and the limit list for row `index` (0-based);
    // nothing outside the rows.
    void ShowAveMatchRow(int32_t index);
    // Copies the editable cells into row `index`: GroupRange(g) (the groups the row has),
    // SuperRange, AveRange, AveAdjRange. Nothing outside the rows.
    void StoreGridEdits(int32_t index);
    // The editable-cell rule of grdMatchSingle (R rows): column 5, R - r not 2, 5 or 6, a
    // back colour other than the header colour, and r >= R - 6 or r % 4 == 1.
    bool CellEditable(int r, int c) const override;
    // G of the layout: GroupRange(g) is edited in grid row 4g+1, SuperRange in 4G+3,
    // AveRange in 4G+4, AveAdjRange in 4G+6.
    int32_t LayoutGroups() const { return groups_; }

    // The view the window's frame uses.
    int32_t ShowRows(bool withHits) override { return ShowAveMatchTable(withHits); }
    void ShowRow(int32_t index) override { ShowAveMatchRow(index); }
    void StoreRow(int32_t index) override { StoreGridEdits(index); }
    // AveAdjRange (the last row), AveRange (R - 3), SuperRange (R - 4) or GroupRange(g) of
    // value row 4g + 1.
    QString* EditedField(stats::AveMatchRow& row, int r) const override;
    int32_t& ShownRow() override { return CurrentRow; }

    int32_t CurrentRow = 0;
    int32_t MaxFileNumber = -1;
    // The column and direction of the limit list's last header click; the window points it
    // at memory that outlives the window (the display's own by default).
    ui::ColumnSortMemory* LimitSort = &ownLimitSort_;
    bool GridReady() const;
    void setGridReady(bool on);

private:
    std::vector<stats::AveMatchRow>& rows_;
    int32_t groups_ = 0;     // G of the layout
    int32_t headLines_ = 0;  // S of the layout
    ui::ColumnSortMemory ownLimitSort_;
};

}  // namespace oddsmatch
