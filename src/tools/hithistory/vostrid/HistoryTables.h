#pragma once
// The table files of the hit-history window: the grids as TAB tables (one line per row, each
// ended by CR LF), and the per-file list with a header line. Widget-free: grids travel as
// GridCells, the list is its ui::KeyedListModel.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "tools/hithistory/vostrid/GridCells.h"

class MainServices;
namespace ui {
class KeyedListModel;
}

namespace hithistory {

// Every row, cells joined by TAB, each line ended by CR LF.
QString GridToText(const GridCells& grid, MainServices* main = nullptr,
                   const std::function<void()>& yield = {});
// The cells of a grid text: only lines ended by CR LF or LF and not empty are read; the first line's
// field count fixes the columns and lines with another count are skipped. Nothing when no
// line was kept. The progress bar runs twice: "解析文本" over the lines, then "显示表格" over
// the rows kept, while the cells are filled and `show` puts them into the grid.
std::optional<GridCells> TextToGrid(const QString& text, MainServices* main = nullptr,
                                    const std::function<void()>& yield = {},
                                    const std::function<void(const GridCells&)>& show = {});

// The header line and every row of the list ("" when it has no column or no row); `yield`
// runs after row 728, 1457, ... (row position mod 729 = 728, counted from 1).
QString ListViewToText(const ui::KeyedListModel& list, const std::function<void()>& yield = {});
// Deletes the file of a list that has no row; true when it is gone or was not there. A file
// that cannot be deleted gives false with "无法删除文件：" + path in `error`.
bool RemoveListFile(const QString& path, QString* error = nullptr);
// Writes ListViewToText in one atomic write, or deletes the file when the list has no row.
// The row count; -1 when the write or the deletion failed (`error` says which file).
int32_t SaveListViewFile(const ui::KeyedListModel& list, const QString& path, QString* error = nullptr,
                         const std::function<void()>& yield = {});
// Replaces the rows by those of a list file: a line that is empty once its TABs are gone
// gives an empty row; a line with as many fields as the list has columns and a number in its
// second field gives a row with `icon`; others (the header) are skipped. The rows counted
// (empty rows not); 0 and the list unchanged when the file does not exist. `yield` runs after
// piece 242, 485, ... of the file (piece position mod 243 = 242, counted from 0).
int32_t LoadListViewFile(ui::KeyedListModel& list, const QString& path, int icon,
                         const std::function<void()>& yield = {});

}  // namespace hithistory
