#pragma once
// The list file of a file-list panel: its rows (path, then the count text and any further
// cells) written in one of five layouts and read back by a reader of a fixed row width.
// No widgets: the panel hands rows in and takes rows back.
//
// Lines end in CR LF when written; the reader takes CR LF or LF as a line end.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace panel {

// One row of a list: the path (column 1) and the texts of columns 2, 3, ...
struct ListRow {
    QString path;
    QStringList cells;
    bool operator==(const ListRow&) const = default;
};

enum class ListLayout {
    Pair,       // path TAB count
    Titled,     // titles of all columns, an empty line, then every column of each row
    TitleOnly,  // titles of all columns, then every column of each row (no empty line)
    Titled3,    // titles of columns 1 to 3, an empty line, then path TAB cell 1 TAB cell 2
    Five,       // path and cells 1 to 4
    Three,      // path and cells 1 and 2
};

// The list file's text for the rows (empty for no rows). `titles` are the column titles
// (for the titled layouts).
QString FileListText(ListLayout layout, const QStringList& titles, const std::vector<ListRow>& rows);
// Writes the rows to path (replaced atomically), or deletes path when there are none.
// False when the file could not be written or deleted, with the reason in `why` (when given).
bool SaveFileList(const QString& path, ListLayout layout, const QStringList& titles,
                  const std::vector<ListRow>& rows, QString* why = nullptr);

struct ListReader {
    int width = 2;              // fields a row line must have
    bool atLeast = false;       // true: `width` or more fields, only the first `width` are kept
    bool dropVanished = false;  // rows whose file no longer exists are left out
    bool keepTotalRow = false;  // a line whose first field is "合计" gives the row "合计" with
                                // empty cells, whatever its second field
    QStringList skipLabels;     // lines whose first field is one of these are left out
};
// Rows of the text: a non-empty line that has the reader's number of fields, whose second
// field is a number and whose first field is none of the reader's skip labels; every row
// gets `width - 1` cells. `total` gets the sum of the greatest integers not above the
// second fields (a "合计" row adds nothing). The sum is a Long: the row that would carry it
// past one is the last row, and its count is not added.
std::vector<ListRow> ParseFileList(const QString& text, const ListReader& reader, int64_t& total);
// Reads path: false (rows and total untouched) when it does not exist, cannot be read or is
// empty; else rows and total are replaced by what it holds.
bool LoadFileList(const QString& path, const ListReader& reader, std::vector<ListRow>& rows, int64_t& total);

// The count text: the digits, padded with blanks to `width` GBK bytes (0: plain), in front
// (PadRightB) or, with `blanksAfter`, behind (PadLeftB).
QString CountText(int64_t count, int width, bool blanksAfter = false);
// The value of a count text: the number it begins with (leading blanks skipped), 0 without one.
double CountValue(const QString& text);

}  // namespace panel
