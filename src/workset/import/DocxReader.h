#pragma once
// Tables of Word documents without Word: .docx is read from its zip container
// (word/document.xml); a file named .doc that really is HTML or RTF is read as what it is; a
// binary .doc goes through the antiword program when it is installed.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/cQuarnelby.h"

namespace wsimport {

// One table: `columns` is the table's column count (its grid); each row holds its own cells,
// so a row with merged cells holds fewer (a cell spanning columns is one cell).
struct WordTable {
    int columns = 0;
    std::vector<QStringList> rows;
};

// The most bytes of a .docx's document part (word/document.xml) that are read: a container
// that claims or holds more is refused ("Word文件的正文超过256 MB，不能读取：" and the file).
inline constexpr qint64 kMaxWordDocumentBytes = qint64(256) << 20;

// The document's tables in order. False with `error` set when the file cannot be read.
bool ReadWordTables(const QString& path, std::vector<WordTable>& tables, QString& error);

struct WordImportResult {
    std::vector<model::cQuarnelby> media;  // one per tipster column ("足彩310", header, items)
    bool failed = false;                   // a table could not be read to its end
    QString error;
};
// One media per column of each table: the first row with exactly `columns` cells and a
// non-empty cell is the header; the 14 rows below it give the items. A column that a row among
// those 14 does not have (merged cells) stops the import as a failure; media of earlier columns
// and tables stay.
WordImportResult ImportWordTables(const std::vector<WordTable>& tables);
WordImportResult ImportWordTables(const QString& path);

// A match-by-tipster sheet as text (rows split at CR, cells at TAB): rows "nn TAB x TAB y TAB
// tipster cells..." give the items of each tipster column ("?" for an empty cell); headings
// such as "01博网名字" give the authors. The number of columns, 0 unless exactly 14 rows.
int ParseWordMediaTable(const QString& text, QStringList& authors, QStringList& lines);

struct WordExtractResult {
    int32_t written = 0;  // media files written
    QStringList files;
    bool failed = false;
    QString message;  // the Main panel text at the end
};
// One media file per tipster column of the document's first table ("顺" + column number as two
// digits + ".txt" in `folder`, the sheet folder when empty): "网络媒体", TAB, author ("佚名"
// without a heading), TAB, the 14 masks. Columns without a pick are skipped.
// `written`, when given, hears the running count after each file.
WordExtractResult ExtractWordMedia(const QString& path, const QString& folder = QString(),
                                   const std::function<void(int32_t written)>& written = {});

}  // namespace wsimport
