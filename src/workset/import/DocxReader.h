#pragma once
// Tables of Word documents without Word: .docx is read from its zip container
// (word/document.xml); a file named .doc that really is HTML or RTF is read as what it is; a
// binary .doc goes through the antiword program when it is installed.
#include <QString>
#include <QStringList>
#include <vector>

#include "model/cQuarnelby.h"

namespace wsimport {

// One table: `columns` is the table's column count (its grid); each row holds its own cells,
// so a row with merged cells holds fewer (a cell spanning columns is one cell).
struct WordTable {
    int columns = 0;
    std::vector<QStringList> rows;
};

// The document's tables in order. False with `error` set when the file cannot be read.
bool ReadWordTables(const QString& path, std::vector<WordTable>& tables, QString& error);

struct WordImportResult {
    std::vector<model::cQuarnelby> media;  // one per tipster column ("足彩310", header, items)
    bool failed = false;                   // a table could not be read to its end
    QString error;
};
// One media per column of each table: the first row with exactly `columns` cells and a
// non-empty cell is the header; the 14 rows below it give the items. A row among those 14 with
// another cell count stops the import as a failure; media of earlier columns and tables stay.
WordImportResult ImportWordTables(const std::vector<WordTable>& tables);
WordImportResult ImportWordTables(const QString& path);

}  // namespace wsimport
