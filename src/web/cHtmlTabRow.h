#pragma once
// One table row: the HTML between the row's opening tag and its "</TR>", and its cells, cut
// out on the first request and kept until the row text changes.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "web/cHtmlTabCell.h"

namespace web {

class cHtmlTabRow {
public:
    cHtmlTabRow() = default;
    explicit cHtmlTabRow(const QString& rowText) : rowStr_(rowText) {}

    const QString& RowStr() const { return rowStr_; }
    // Stores the row text and forgets the cells.
    void setRowStr(const QString& DocStr);

    // The cells' texts joined by DeliStr, every "&nbsp;" then removed; empty without cells.
    QString RowText(const QString& DeliStr);
    int32_t CellCount();
    // The cell at Index (0-based), shared with the row; null outside 0..CellCount-1.
    std::shared_ptr<cHtmlTabCell> Item(int32_t Index);
    // The plain texts of all cells in order (the form the media table reader takes).
    QStringList CellTexts();

    // The cells of a row text (its CR LF pairs removed first); returns their number.
    static int32_t GetTabCells(const QString& RowStr, std::vector<std::shared_ptr<cHtmlTabCell>>& Cells);
    static std::shared_ptr<cHtmlTabCell> GetCellObject(const QString& TdStr);

private:
    void parseWhenNeeded();

    QString rowStr_;
    std::vector<std::shared_ptr<cHtmlTabCell>> cells_;
    int32_t cellCount_ = -1;  // -1: not parsed
};

}  // namespace web
