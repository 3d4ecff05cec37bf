#pragma once
// The combined matching window's view of its rows: the media list (one item per row) and
// the two statistics grids of the chosen row, the extended grid grdMatchExt (header row and
// value row) and the single-bet grid grdMatchSingle (per group of five single-bet tables a
// header row and a value row, an empty row, then the label rows "差值：", "原始：", "超媒："
// and "平均："). The texts come from MatchRowText.h; this class places them, colours the
// cells and keeps the window state that goes with them (SelectedRow, GridEditOn,
// MaxFileNumber).
//
// The editable cells of grdMatchSingle (R its row count, the cell at row r, column c): c = 5,
// r neither R - 3 nor R - 4, a back colour other than the header colour, and r odd or
// r >= R - 4: column 5 of every group's value row (TableCond), of the 超媒 row (R - 2,
// SuperCond) and of the 平均 row (R - 1, AveCond). They take digits, "-", "." and ",".
#include <cstdint>
#include <vector>

#include "stats/MatchKernel.h"
#include "tools/oddsmatch/MatchRowsView.h"

class QTableView;
class QWidget;
namespace ui {
class KeyedListModel;
}
namespace uikit {
class FlexGrid;
}

namespace oddsmatch {

class ProMatchDisplay : public MatchRowsView {
public:
    // The widgets are made as children of `parent`; `rows` is the window's row list.
    ProMatchDisplay(QWidget* parent, std::vector<stats::MatchRecord>& rows);

    QTableView* lvwMedia;
    ui::KeyedListModel* mediaModel;
    uikit::FlexGrid* grdMatchExt;
    uikit::FlexGrid* grdMatchSingle;

    // Fills the list and lays both grids out for the shape of the first row, then shows row
    // 1. With no rows nothing changes and the result is 0; else the number of rows.
    int32_t BuildMatchRows(bool showHits);
    // Writes the value cells of both grids for row `index` (0-based); nothing outside the rows.
    void ShowMatchDetail(int32_t index);
    // Copies the condition cells of grdMatchSingle (column 5 of the group value rows, of the
    // 超媒 and the 平均 row) into row `index`; nothing outside the rows.
    void GridToMatchRow(int32_t index);
    // The editable-cell rule above.
    bool CellEditable(int r, int c) const override;

    // The view the window's frame uses.
    int32_t ShowRows(bool withHits) override { return BuildMatchRows(withHits); }
    void ShowRow(int32_t index) override { ShowMatchDetail(index); }
    void StoreRow(int32_t index) override { GridToMatchRow(index); }
    // 平均 (the last row), 超媒 (the one before) or the group condition of value row 2g + 1.
    QString* EditedField(stats::MatchRecord& row, int r) const override;
    int32_t& ShownRow() override { return SelectedRow; }

    // 1-based number of the row the grids show; 0 for none.
    int32_t SelectedRow = 0;
    // The largest FileNumber of the rows when they were last listed; -1 for none.
    int32_t MaxFileNumber = -1;
    bool GridEditOn() const;
    void setGridEditOn(bool on);

private:
    std::vector<stats::MatchRecord>& rows_;
};

}  // namespace oddsmatch
